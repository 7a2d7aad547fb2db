/*
 * Reads and writes id lists, id pair lists and a two-dimensional id table as number text. The
 * lists carry no count: their readers loop until fetching a number throws, and take that as the
 * normal end if the current token closes the block. The two-dimensional table states its columns
 * and rows first and then its cells row by row. Each parser-based Read expects the first value to
 * be the current token already and, on success, leaves the token after its data current for the
 * caller.
 */
#include "core/base/VxIdTable.h"

#include <cassert>
#include <cstddef>
#include <istream>
#include <ostream>

#include "core/base/VxParser.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"

namespace {

// Raises the parser's status with the given code.
[[noreturn]] void Raise(const VxParser& parser, eVxParserStatus code) {
  // Works on a copy of the parser's status, so whatever else it records is kept and only the code
  // changes.
  VxParserStatus status = parser.GetStatus();
  status.SetStatus(code);
  throw status;
}

bool AtBlockEnd(const VxParser& parser) { return parser.GetToken().GetType() == VxTokenBlockEnd; }

}  // namespace

// Runs read on the reader's parser and stream; 0 without a reader.
template <class Table>
int ReadFromReader(Table& table, VxReaderObject* reader) {
  if (!reader) return 0;
  const VxStreamParser sp = reader->GetStreamParser();
  return table.Read(*sp.GetParser(), *sp.GetStream());
}

// --- VxIdPair -----------------------------------------------------------

VxIdPair::~VxIdPair() = default;

bool VxIdPair::Sort() {
  // Swaps only when the second id is smaller: (7, 3) becomes (3, 7) and gives true, while equal
  // ids stay and give false.
  if (m_nSecond < m_nFirst) {
    const unsigned int t = m_nFirst;
    m_nFirst = m_nSecond;
    m_nSecond = t;
    return true;
  }
  return false;
}

// --- VxIdTable ----------------------------------------------------------

VxIdTable::~VxIdTable() = default;

int VxIdTable::Read(VxReaderObject* reader) { return ReadFromReader(*this, reader); }

int VxIdTable::Read(VxParser& parser, std::istream& is) {
  try {
    for (;;) {
      // Fetched before Advance, which replaces the current token with the next one.
      const unsigned int id = parser.GetTokenUnsigned();
      parser.Advance(is);
      Add(id);
    }
  } catch (const VxParserStatus&) {
    // Any other cause, such as a word among the numbers, goes on to the caller; the ids read up to
    // then stay in the table.
    if (!AtBlockEnd(parser)) throw;
  }
  // The table is not cleared before reading, so this is its total size and not just the number of
  // ids read now.
  return Size();
}

std::ostream& VxIdTable::Write(std::ostream& os) const {
  for (int i = 0; i < Size(); ++i) {
    os << s10 << (*this)[i] << ' ';
    // Starts a new line after ten ids; the line end after the loop closes the last line.
    if ((i + 1) % 10 == 0) os << Vxendl;
  }
  return os << Vxendl;
}

void VxIdTable::DbgPrintf(const char*) const {}

// --- VxIdPairTable ------------------------------------------------------

VxIdPairTable::~VxIdPairTable() = default;

void VxIdPairTable::SortIdPairs() {
  for (int i = 0; i < Size(); ++i) (*this)[i].Sort();
}

int VxIdPairTable::Read(VxReaderObject* reader) { return ReadFromReader(*this, reader); }

int VxIdPairTable::Read(VxParser& parser, std::istream& is) {
  try {
    for (;;) {
      const unsigned int first = parser.GetTokenUnsigned();
      parser.Advance(is);
      const unsigned int second = parser.GetTokenUnsigned();
      parser.Advance(is);
      // A pair is stored only once both of its ids have been read.
      Add(VxIdPair(first, second));
    }
  } catch (const VxParserStatus&) {
    if (!AtBlockEnd(parser)) throw;
  }
  return Size();
}

std::ostream& VxIdPairTable::Write(std::ostream& os) const {
  os << s12;
  for (int i = 0; i < Size(); ++i) {
    const VxIdPair& p = (*this)[i];
    os << s10 << p.GetFirst() << ' ' << s10 << p.GetSecond() << "  ";
    // Five pairs make ten ids on a line, as in the plain id table.
    if ((i + 1) % 5 == 0) os << Vxendl;
  }
  return os << Vxendl;
}

void VxIdPairTable::DbgPrintf(const char*) const {}

// --- VxIdTable2D --------------------------------------------------------

VxIdTable2D::VxIdTable2D(int columns, int rows) { Allocate(columns, rows); }

VxIdTable2D::VxIdTable2D(const VxIdTable2D& other) = default;

VxIdTable2D& VxIdTable2D::operator=(const VxIdTable2D& other) = default;

VxIdTable2D::~VxIdTable2D() = default;

void VxIdTable2D::Allocate(int columns, int rows) {
  m_Cells.clear();
  // The size becomes zero before the arguments are checked, so a refused size, or an allocation
  // that throws, leaves a consistent empty table.
  m_nColumns = m_nRows = 0;
  assert(columns >= 0 && rows >= 0);
  if (columns < 0 || rows < 0) return;
  // Widened before multiplying, since the product of two ints may not fit an int. New cells hold
  // id 0.
  m_Cells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0u);
  m_nColumns = columns;
  m_nRows = rows;
}

unsigned int VxIdTable2D::Get(int column, int row) const {
  assert(column >= 0 && column < GetColumns() && row >= 0 && row < GetRows());
  // Cells lie row by row: with 4 columns, column 1 of row 2 is at 2 * 4 + 1 = 9. The range is
  // checked by the assertion alone, so callers must pass valid positions.
  return m_Cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(GetColumns()) +
                 static_cast<std::size_t>(column)];
}

void VxIdTable2D::Set(int column, int row, unsigned int id) {
  assert(column >= 0 && column < GetColumns() && row >= 0 && row < GetRows());
  m_Cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(GetColumns()) + static_cast<std::size_t>(column)] =
      id;
}

int VxIdTable2D::Read(VxReaderObject* reader) { return ReadFromReader(*this, reader); }

int VxIdTable2D::Read(VxParser& parser, std::istream& is) {
  const int columns = parser.GetTokenInt();
  parser.Advance(is);
  const int rows = parser.GetTokenInt();
  parser.Advance(is);
  // Has to come before the product, because two negative sizes would give a positive count: -2 and
  // -3 give 6.
  if (columns < 0 || rows < 0) Raise(parser, ParserErrorInvalidNumber);
  // Computed in 64 bits: 100,000 by 100,000 is 10,000,000,000, too large for an int.
  const long long n = static_cast<long long>(columns) * rows;
  // Comes before Allocate, so that a count can be refused before memory is reserved for it.
  parser.CheckCount(is, n);
  if (n > INT32_MAX)  // a stream that cannot tell its size
    Raise(parser, ParserErrorInvalidNumber);
  // The old contents survive an error up to here. If a later cell fails, the table keeps its new
  // size, with 0 in the cells not yet read.
  Allocate(columns, rows);
  for (long long i = 0; i < n; ++i) {
    // The text lists the cells in storage order, so the running index needs no column and row.
    m_Cells[static_cast<std::size_t>(i)] = parser.GetTokenUnsigned();
    parser.Advance(is);
  }
  // Reports success, not a number of entries as the list readers do.
  return 1;
}

std::ostream& VxIdTable2D::Write(std::ostream& os) const {
  // Columns before rows, the order in which Read takes them.
  os << w4 << GetColumns() << w4 << GetRows();
  for (int r = 0; r < GetRows(); ++r) {
    // The line end comes before each row, so the text ends without one and the caller has to add
    // it if needed.
    os << Vxendl;
    for (int c = 0; c < GetColumns(); ++c) os << w8 << Get(c, r);
  }
  return os;
}
