// Keyword text form and debug output of VxMatrix and VxVector.
#include <cstdarg>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxFormatText.h"
#include "core/base/VxParser.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/geometry/VxMatrix.h"

namespace {

// Enough significant digits for every double to read back exactly.
constexpr int kExactDigits = 17;

// Writes value with a leading blank in a field of 24, exactly.
void WriteValue(std::ostream& os, double value) { os << w19 << value; }

// Runs write with the stream's precision set for exact doubles and restores
// the caller's precision and alignment afterwards.
template <class F>
std::ostream& WithExactPrecision(std::ostream& os, F write) {
  const VxStreamFormatGuard keep(os);
  os.precision(kExactDigits);
  write();
  return os;
}

}  // namespace

// Writes both counts, then one line per matrix row. Read(VxParser&, ...) takes the values in this
// same order, so the two must change together.
std::ostream& VxMatrix::Write(std::ostream& os) const {
  return WithExactPrecision(os, [&] {
    os << w4 << m_nRows << w4 << m_nCols;
    for (int r = 1; r <= m_nRows; ++r) {
      os << Vxendl;
      for (int c = 1; c <= m_nCols; ++c) WriteValue(os, *Elem(r, c));
    }
  });
}

std::ostream& VxVector::Write(std::ostream& os) const {
  return WithExactPrecision(os, [&] {
    os << w4 << m_nCount;
    for (int i = 0; i < m_nCount; ++i) WriteValue(os, m_pElem[i]);
  });
}

void VxMatrix::DbgPrintf() const {
  // Leaves before any row is formatted, so the call costs little when nobody listens.
  if (!VxIsDebugOutputActive()) return;
  for (int r = 1; r <= m_nRows; ++r) {
    std::string line;
    for (int c = 1; c <= m_nCols; ++c) line += VxFormatText("%11.7f ", *Elem(r, c));
    dbgprintf("%s", line.c_str());
  }
}

void VxMatrix::DbgPrintf(const char* format, ...) const {
  if (!VxIsDebugOutputActive()) return;
  va_list args;
  va_start(args, format);
  const std::string caption = VxVFormatTextLimited(1500, format, args);
  va_end(args);
  // The finished caption is passed as an argument to "%s", so a percent sign in it is not taken as
  // a format directive again.
  dbgprintf("%s", caption.c_str());
  DbgPrintf();
}

void VxVector::DbgPrintf(const char* title) const {
  if (!VxIsDebugOutputActive()) return;
  std::string line;
  if (title && *title) {
    line = title;
    line += ' ';
  }
  for (int i = 0; i < m_nCount; ++i) line += VxFormatText("%.7f   ", m_pElem[i]);
  line += VxFormatText(" (%.7f)", Abs());
  dbgprintf("%s", line.c_str());
}

namespace {

[[noreturn]] void RaiseInvalidNumber(const VxParser& parser) {
  // Throws a changed copy of the parser's status; the parser's own status is not touched here.
  VxParserStatus status = parser.GetStatus();
  status.SetStatus(ParserErrorInvalidNumber);
  throw status;
}

}  // namespace

int VxMatrix::Read(VxReaderObject* reader) {
  if (!reader) return 0;
  const VxStreamParser sp = reader->GetStreamParser();
  return Read(*sp.GetParser(), *sp.GetStream());
}

int VxMatrix::Read(VxParser& parser, std::istream& is) {
  // The parser must already stand on the row count. Each value is taken first and then advanced
  // past, so on return the parser is one token beyond the last element.
  const int rows = parser.GetTokenInt();
  parser.Advance(is);
  const int cols = parser.GetTokenInt();
  parser.Advance(is);
  // Must come before the product: −2 rows by −3 columns would otherwise give a plausible count of
  // 6.
  if (rows < 0 || cols < 0) RaiseInvalidNumber(parser);
  // Computed in 64 bits because 100000 × 100000 already exceeds an int. The count is checked
  // before Allocate, so a bad header cannot trigger the allocation first.
  const long long n = static_cast<long long>(rows) * cols;
  parser.CheckCount(is, n);
  if (n > INT32_MAX)  // a stream that cannot tell its size
    RaiseInvalidNumber(parser);
  // A matrix of the right size keeps its buffer. Elements are replaced one by one, so an exception
  // midway leaves new and old values mixed.
  if (rows != m_nRows || cols != m_nCols) {
    Allocate(rows, cols);
    Clear();
  }
  for (long long i = 0; i < n; ++i) {
    m_pElem[i] = parser.GetTokenNumber();
    parser.Advance(is);
  }
  return 1;
}

VxVector::VxVector(VxReaderObject* reader) : m_pElem(m_aInline), m_aInline{}, m_nCount(0) {
  try {
    Read(reader);
  } catch (...) {
    // The destructor does not run when a constructor throws, so a heap buffer obtained during Read
    // must be released here. The inline array is part of the object and must not be deleted.
    if (m_pElem != m_aInline) delete[] m_pElem;
    throw;
  }
}

int VxVector::Read(VxReaderObject* reader) {
  if (!reader) return 0;
  const VxStreamParser sp = reader->GetStreamParser();
  return Read(*sp.GetParser(), *sp.GetStream());
}

int VxVector::Read(VxParser& parser, std::istream& is) {
  const int count = parser.GetTokenInt();
  parser.Advance(is);
  // Has to precede Resize, so that the count is checked against the stream before storage is sized
  // by it.
  parser.CheckCount(is, count);
  Resize(count);
  for (int i = 0; i < count; ++i) {
    m_pElem[i] = parser.GetTokenNumber();
    parser.Advance(is);
  }
  return 1;
}
