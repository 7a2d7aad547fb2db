// The photo grid of the automatic orientation and its AUTOORIENTGRID block.

#include "compute/orient/VxPhotoGrid.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <istream>
#include <map>
#include <ostream>
#include <string>

#include "core/base/VxAtomicSave.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxLogger.h"
#include "core/base/VxParser.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/model/VxPhoto.h"

namespace {

// Affects the layout of the written text only: Read counts cells and not lines, so this value need
// not match the grid's width.
constexpr int kCellsPerLine = 21;
// Grids up to this many cells (256 KiB) are allocated whatever the input size.
constexpr long long kCellsWithoutCheck = 65536;

// Throws a changed copy of the parser's status. It does not return, so Read needs no exit of its
// own after a call.
[[noreturn]] void RaiseInvalidNumber(const VxParser& parser) {
  VxParserStatus status = parser.GetStatus();
  status.SetStatus(ParserErrorInvalidNumber);
  throw status;
}

bool AtBlockEnd(const VxParser& parser) { return parser.GetToken().GetType() == VxTokenBlockEnd; }

}  // namespace

VxPhotoGrid::VxPhotoGrid() = default;

VxPhotoGrid::VxPhotoGrid(const VxPhotoGrid& other)
    : LinkHdl(), m_nXOverlap(other.m_nXOverlap), m_nYOverlap(other.m_nYOverlap), m_Selection(other.m_Selection) {
  CopyCells(other);
}

VxPhotoGrid& VxPhotoGrid::operator=(const VxPhotoGrid& other) {
  // CopyCells recreates this grid's cells before it reads the other's, so assigning a grid to
  // itself must stop here.
  if (this == &other) return *this;
  CopyCells(other);
  m_nXOverlap = other.m_nXOverlap;
  m_nYOverlap = other.m_nYOverlap;
  m_Selection = other.m_Selection;
  return *this;
}

VxPhotoGrid::~VxPhotoGrid() = default;

// The cells are created in the other grid's size first, so the copy fits exactly; an empty source
// leaves an empty grid and nothing to copy.
void VxPhotoGrid::CopyCells(const VxPhotoGrid& other) {
  CreateGrid(other.GetXDim(), other.GetYDim());
  if (IsSet()) std::copy(other.m_Cells.GetData(), other.m_Cells.GetData() + m_Cells.CellCount(), m_Cells.GetData());
  m_Cells.SetMaxValue(other.m_Cells.GetMaxValue());
}

void VxPhotoGrid::CreateGrid(int width, int height) {
  // The product is formed in 64 bits: 50000 x 50000 is 2500000000, above INT_MAX, and gives an
  // empty grid instead of an overflow. This limit also lets Read multiply the dimensions as int.
  const long long n = static_cast<long long>(width) * height;
  if (width <= 0 || height <= 0 || n > INT_MAX) {
    m_Cells.Create(0, 0, false);
    return;
  }
  m_Cells.Create(width, height, true);
}

// Outside the grid the result is 0, the same as for an empty cell, and GetRelorPairs skips both.
unsigned int VxPhotoGrid::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= GetXDim() || y >= GetYDim()) return 0;
  return m_Cells.At(x, y);
}

void VxPhotoGrid::Set(int x, int y, unsigned int id) {
  if (x < 0 || y < 0 || x >= GetXDim() || y >= GetYDim()) return;
  m_Cells.At(x, y) = id;
}

int VxPhotoGrid::LnkHdlRead(void* reader) { return Read(static_cast<VxReaderObject*>(reader)); }

int VxPhotoGrid::Read(VxReaderObject* reader) {
  VxStreamParser sp = reader->GetStreamParser();
  return Read(*sp.GetParser(), *sp.GetStream());
}

// Expects the parser on the first token of the block's content: x overlap, y overlap, width,
// height, then the cells. Each value is taken from the current token before Advance moves on, and
// the block end is tested before each value. The result is the cell count of the header, even when
// the block ends before its last cell.
int VxPhotoGrid::Read(VxParser& parser, std::istream& is) {
  // A block cut inside the header keeps the overlaps read so far and the
  // old cells.
  int* overlaps[2] = {&m_nXOverlap, &m_nYOverlap};
  for (int* target : overlaps) {
    if (AtBlockEnd(parser)) return GetXDim() * GetYDim();
    *target = parser.GetTokenInt();
    parser.Advance(is);
  }
  if (AtBlockEnd(parser)) return GetXDim() * GetYDim();
  const int width = parser.GetTokenInt();
  parser.Advance(is);
  if (AtBlockEnd(parser)) return GetXDim() * GetYDim();
  const int height = parser.GetTokenInt();
  parser.Advance(is);
  // Both dimensions are checked before CreateGrid, which would quietly turn bad ones into an empty
  // grid. Zero passes and gives a grid without cells.
  if (width < 0 || height < 0) RaiseInvalidNumber(parser);
  const long long n = static_cast<long long>(width) * height;
  if (n > INT_MAX) RaiseInvalidNumber(parser);
  // A block may end before its last cells, so small grids are taken as
  // they come; a large grid must fit the rest of the input before its
  // cells are allocated.
  if (n > kCellsWithoutCheck) parser.CheckCount(is, n);
  CreateGrid(width, height);
  for (long long i = 0; i < n; ++i) {
    // The cells not reached keep what CreateGrid gave them.
    if (AtBlockEnd(parser)) break;
    m_Cells[static_cast<std::size_t>(i)] = parser.GetTokenUnsigned();
    parser.Advance(is);
  }
  return static_cast<int>(n);
}

// Writes the values in the order in which Read takes them. The cells run on as one sequence: a 10
// x 5 grid gives two lines of 21 cells and a last one of 8, which gets no line end here.
std::ostream& VxPhotoGrid::Write(std::ostream& os) const {
  os << w4 << m_nXOverlap << ' ' << w4 << m_nYOverlap << Vxendl;
  os << w4 << GetXDim() << ' ' << w4 << GetYDim() << Vxendl;
  const long long n = static_cast<long long>(GetXDim()) * GetYDim();
  for (long long i = 0; i < n; ++i) {
    os << w4 << m_Cells[static_cast<std::size_t>(i)] << ' ';
    if ((i + 1) % kCellsPerLine == 0) os << Vxendl;
  }
  return os;
}

namespace {

// Reads the block into the grid and notes that there was one.
struct GridBlockReader : LinkHdl {
  explicit GridBlockReader(VxPhotoGrid& grid) : grid(grid) {}
  // The flag is set before the cells are read, so a faulty block still counts as found and
  // ReadFile judges it by the error count.
  int LnkHdlFound(void* reader) {
    found = true;
    return grid.LnkHdlRead(reader);
  }
  VxPhotoGrid& grid;
  bool found = false;
};

}  // namespace

bool VxPhotoGrid::ReadFile(const char* path) {
  if (!path) return false;
  VxReader reader(path);
  GridBlockReader block(*this);
  VxReaderObject keyword("AUTOORIENTGRID", Link(&block, &GridBlockReader::LnkHdlFound));
  reader.RegisterObject(keyword);
  reader.DoProcess(true);
  reader.LogErrorsToApplicationLogger();
  // A file without the keyword may be read without an error, so both tests are needed. After a
  // false the grid can already be changed, because Read writes straight into it.
  return block.found && reader.GetReadErrorCount() == 0;
}

bool VxPhotoGrid::WriteFile(const char* path) const {
  if (!path) return false;
  const bool saved = VxSaveFileAtomic(path, [this](std::ostream& os) {
    os << "AUTOORIENTGRID" << Vxendl << VxBeginBlockNL;
    Write(os);
    os << VxEndBlockNL << Vxendl << Vxendl << Vxendl;
    return true;
  });
  if (!saved) VxApplicationLogger::Log(1, "Photo grid not saved: %s could not be written", path);
  return saved;
}

void VxPhotoGrid::DbgPrintf(const char* title) const {
  if (!VxIsDebugOutputActive()) return;
  if (title) dbgprintf("%s\n", title);
  dbgprintf("VxPhotoGrid\n");
  dbgprintf("x %d, y %d:\n", GetXDim(), GetYDim());
  // A row goes out as one text of its own, however wide the grid.
  std::string row;
  // An id has at most 10 digits; with two blanks and the closing zero a cell needs 13 characters.
  char cell[32];
  for (int y = 0; y < GetYDim(); ++y) {
    row.clear();
    for (int x = 0; x < GetXDim(); ++x) {
      std::snprintf(cell, sizeof cell, "%6u  ", Get(x, y));
      row += cell;
    }
    row += '\n';
    VxOutputDebugString(row.c_str());
  }
}

int VxPhotoGrid::GetRelorPairs(VxIdPairTable& table) {
  table.Clear();
  if (!IsSet()) return 0;
  // Two photos can find each other from both cells. With the smaller id as key and the larger one
  // in a set, each pair is kept once, and the table is filled in ascending order.
  std::map<unsigned int, std::set<unsigned int>> pairs;
  for (int x = 0; x < GetXDim(); ++x) {
    for (int y = 0; y < GetYDim(); ++y) {
      const unsigned int f = Get(x, y);
      // An empty selection admits every photo. Only the photo at the window's centre is tested, so
      // its partner may lie outside the selection.
      if (f == 0 || (!m_Selection.empty() && !m_Selection.contains(f))) continue;
      // The window clipped to the grid (cells outside are skipped).
      const long long x2End = std::min<long long>(GetXDim(), static_cast<long long>(x) + m_nXOverlap);
      const long long y2End = std::min<long long>(GetYDim(), static_cast<long long>(y) + m_nYOverlap);
      // The lower bound belongs to the window, the upper one does not: x = 5 with an overlap of 2
      // searches columns 3 to 6. The sums are 64-bit because the overlaps come unchecked from the
      // file and could overflow an int.
      for (long long x2 = std::max<long long>(0, static_cast<long long>(x) - m_nXOverlap); x2 < x2End; ++x2) {
        for (long long y2 = std::max<long long>(0, static_cast<long long>(y) - m_nYOverlap); y2 < y2End; ++y2) {
          const unsigned int o = Get(static_cast<int>(x2), static_cast<int>(y2));
          if (o != 0 && o != f) pairs[std::min(f, o)].insert(std::max(f, o));
        }
      }
    }
  }
  for (const auto& [first, seconds] : pairs)
    for (unsigned int second : seconds) table.Add(VxIdPair(first, second));
  return table.Size();
}

// A null or empty list leaves the selection empty, which means all photos of the grid. The
// selection stays in the object and also holds for later calls that pass just the table.
int VxPhotoGrid::GetRelorPairs(VxIdPairTable& table, const VxPhotoList* photos) {
  m_Selection.clear();
  if (photos)
    for (const VxPhoto* photo = photos->First(); photo; photo = photo->Next()) m_Selection.insert(photo->GetId());
  return GetRelorPairs(table);
}

int VxPhotoGrid::GetRelorPairs(VxIdPairTable& table, const std::vector<VxPhoto*>& photos) {
  m_Selection.clear();
  // Null entries are skipped, so a vector holding nothing else also selects all photos.
  for (const VxPhoto* photo : photos)
    if (photo) m_Selection.insert(photo->GetId());
  return GetRelorPairs(table);
}
