/*
 * Keeps the strips as a rectangle of texts, one inner vector per strip, and converts them to and
 * from a VxPhotoGrid and tab-separated text. Cells hold what was typed; ReadCell makes an id of it
 * when a grid is built or a cell is checked against the known ids. Resize keeps m_Cells in step
 * with m_nStrips and m_nLength, and the direct accesses rely on that.
 */
#include "gui2/grid/VxPhotoGridTable.h"

#include "compute/orient/VxPhotoGrid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
// Cell returns a reference, so a position outside the table needs a string that outlives the call.
const std::string kEmpty;
}  // namespace

VxPhotoGridTable::VxPhotoGridTable() { Resize(1, 1); }

// The whole part of the square root less one, but at least 4: 50 photos give 7 - 1 = 6, and 10
// give 5 - 1 = 4.
unsigned VxPhotoGridTable::InitialSide(std::size_t photoCount) {
  const auto side = static_cast<unsigned>(std::sqrt(static_cast<double>(photoCount)));
  return std::max(side, 5u) - 1;
}

// Counts from 1; the leading blank in kLetters makes index 1 the A. There is no zero digit, so a
// remainder of 0 stands for Z: 28 gives "AB", and 52 gives Z with (52 - 26) / 26 = 1 left, hence
// "AZ".
std::string VxPhotoGridTable::ColumnLetters(unsigned column) {
  static const char kLetters[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  if (column == 0) return std::string();
  std::string text;
  while (column > 26) {
    unsigned rest = column % 26;
    if (rest == 0) rest = 26;
    text.insert(text.begin(), kLetters[rest]);
    column = (column - rest) / 26;
  }
  text.insert(text.begin(), kLetters[column]);
  return text;
}

// Skips leading blanks and tabs and stops at the first non-digit, so "12a" gives 12. Text without
// a leading number, such as "-3", and numbers too large for unsigned give 0.
unsigned VxPhotoGridTable::ReadCell(const std::string& text) {
  std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return 0;
  unsigned long long value = 0;
  const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
  if (error != std::errc() || value > std::numeric_limits<unsigned>::max()) return 0;
  return static_cast<unsigned>(value);
}

// from and to are positions in listIds, both included, and may run backwards. A ring repeats its
// first photos: 1 2 3 4 with overlap 2 becomes 1 2 3 4 1 2.
std::vector<unsigned> VxPhotoGridTable::StripIds(const std::vector<unsigned>& listIds, int from, int to, bool ring,
                                                 int overlap) {
  std::vector<unsigned> ids;
  const int count = static_cast<int>(listIds.size());
  if (from == to || from < 0 || to < 0 || from >= count || to >= count) return ids;
  const int step = from < to ? 1 : -1;
  for (int i = from; i != to + step; i += step) ids.push_back(listIds[static_cast<std::size_t>(i)]);
  if (ring && overlap > 0) {
    const std::size_t again = std::min(static_cast<std::size_t>(overlap), ids.size());
    for (std::size_t i = 0; i < again; ++i) ids.push_back(ids[i]);
  }
  return ids;
}

void VxPhotoGridTable::SetLength(unsigned length) { Resize(length, m_nStrips); }

void VxPhotoGridTable::SetStrips(unsigned strips) { Resize(m_nLength, strips); }

void VxPhotoGridTable::Resize(unsigned length, unsigned strips) {
  // At least one row and column remain, so the "- 1" in Copy cannot wrap around.
  m_nLength = std::max(length, 1u);
  m_nStrips = std::max(strips, 1u);
  m_Cells.resize(m_nStrips);
  for (std::vector<std::string>& row : m_Cells) row.resize(m_nLength);
}

const std::string& VxPhotoGridTable::Cell(unsigned row, unsigned column) const {
  if (row >= m_nStrips || column >= m_nLength) return kEmpty;
  return m_Cells[row][column];
}

void VxPhotoGridTable::SetCell(unsigned row, unsigned column, const std::string& text) {
  if (row < m_nStrips && column < m_nLength) m_Cells[row][column] = text;
}

bool VxPhotoGridTable::PlaceStrip(unsigned row, unsigned column, const std::vector<unsigned>& ids) {
  if (row >= m_nStrips || column >= m_nLength || ids.empty()) return false;
  // Length 4, column 2 and three ids leave 2 places for 3, so every strip is widened to 5.
  const bool widen = m_nLength - column < ids.size();
  if (widen) SetLength(column + static_cast<unsigned>(ids.size()));
  for (std::size_t i = 0; i < ids.size(); ++i) SetCell(row, column + static_cast<unsigned>(i), std::to_string(ids[i]));
  return widen;
}

bool VxPhotoGridTable::IsUnknown(unsigned row, unsigned column) const { return IsUnknownText(Cell(row, column)); }

// Text that reads as 0 counts as unknown too, unless 0 is a known id.
bool VxPhotoGridTable::IsUnknownText(const std::string& text) const {
  return !text.empty() && m_KnownIds.count(ReadCell(text)) == 0;
}

void VxPhotoGridTable::Load(const VxPhotoGrid& grid) {
  m_nXOverlap = grid.GetXOverlap();
  m_nYOverlap = grid.GetYOverlap();
  if (!grid.IsSet()) return;
  // Ids of 0 are skipped below, so old text would survive in those places without this.
  m_Cells.clear();
  Resize(static_cast<unsigned>(grid.GetXDim()), static_cast<unsigned>(grid.GetYDim()));
  for (int y = 0; y < grid.GetYDim(); ++y)
    for (int x = 0; x < grid.GetXDim(); ++x)
      if (const unsigned id = grid.Get(x, y)) m_Cells[y][x] = std::to_string(id);
}

void VxPhotoGridTable::Build(VxPhotoGrid& grid) const {
  grid.SetXOverlap(m_nXOverlap);
  grid.SetYOverlap(m_nYOverlap);
  grid.CreateGrid(static_cast<int>(m_nLength), static_cast<int>(m_nStrips));
  for (unsigned y = 0; y < m_nStrips; ++y)
    for (unsigned x = 0; x < m_nLength; ++x)
      grid.Set(static_cast<int>(x), static_cast<int>(y), ReadCell(m_Cells[y][x]));
}

std::string VxPhotoGridTable::Copy(unsigned firstRow, unsigned firstColumn, unsigned lastRow,
                                   unsigned lastColumn) const {
  std::string text;
  lastRow = std::min(lastRow, m_nStrips - 1);
  lastColumn = std::min(lastColumn, m_nLength - 1);
  for (unsigned row = firstRow; row <= lastRow; ++row) {
    for (unsigned column = firstColumn; column <= lastColumn; ++column) {
      if (column > firstColumn) text += '\t';
      text += m_Cells[row][column];
    }
    text += '\n';
  }
  return text;
}

void VxPhotoGridTable::Clear(unsigned firstRow, unsigned firstColumn, unsigned lastRow, unsigned lastColumn) {
  for (unsigned row = firstRow; row <= lastRow && row < m_nStrips; ++row)
    for (unsigned column = firstColumn; column <= lastColumn && column < m_nLength; ++column)
      m_Cells[row][column].clear();
}

// Empty fields empty their cells; carriage returns are skipped, so Windows line ends work.
// "1\t2\n3" fills two cells and the first one below.
void VxPhotoGridTable::Paste(unsigned row, unsigned column, const std::string& text) {
  unsigned r = row, c = column;
  std::string cell;
  auto flush = [&] {
    SetCell(r, c, cell);
    cell.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\t') {
      flush();
      ++c;
    } else if (ch == '\n') {
      flush();
      ++r;
      c = column;
    } else if (ch != '\r') {
      cell += ch;
    }
  }
  // A last line without its line break.
  if (!text.empty() && text.back() != '\n') flush();
}
