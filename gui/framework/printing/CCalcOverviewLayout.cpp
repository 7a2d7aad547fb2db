/*
 * Divides a page rectangle into a grid of equal picture cells and fits pictures into them. The
 * table holds the supported counts with their grids, and the free functions look up, step through
 * or round to those counts. The constructor lays out the cells of one page; GetCell then maps a
 * running picture number to a page and a cell, and FitCell scales an extent into that cell. A
 * count missing from the table leaves the cells empty, so it should be rounded with
 * OverviewLayoutRoundCount first.
 */
#include "gui/framework/printing/CCalcOverviewLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Pictures per page, rows along the short side, rows along the long side.
struct LayoutRow {
  // The count equals a times b, and a is never larger than b.
  int count, a, b;
};

// Ascending order of count matters: stepping takes the neighbouring row and rounding the first row
// that is large enough. From 9 the next count is 10 and the previous 8, while 11 rounds to 12.
constexpr LayoutRow kLayoutTable[] = {
    {1, 1, 1},  {2, 1, 2},  {3, 1, 3},   {4, 2, 2},  {6, 2, 3},  {8, 2, 4},   {9, 3, 3},  {10, 2, 5}, {12, 3, 4},
    {15, 3, 5}, {16, 4, 4}, {18, 3, 6},  {20, 4, 5}, {21, 3, 7}, {24, 4, 6},  {25, 5, 5}, {27, 3, 9}, {28, 4, 7},
    {30, 5, 6}, {32, 4, 8}, {33, 3, 11}, {35, 5, 7}, {36, 6, 6}, {39, 3, 13}, {40, 5, 8},
};
constexpr int kRows = static_cast<int>(std::size(kLayoutTable));

}  // namespace

int OverviewLayoutFindIndex(int n) {
  for (int i = 0; i < kRows; ++i)
    if (kLayoutTable[i].count == n) return i;
  return -1;
}

int OverviewLayoutNextCount(int n) {
  const int i = OverviewLayoutFindIndex(n);
  // An unlisted count jumps straight to the maximum; OverviewLayoutPrevCount answers it with 1.
  if (i < 0 || i + 1 >= kRows) return CCalcOverviewLayout::kMaxCount;
  return kLayoutTable[i + 1].count;
}

int OverviewLayoutPrevCount(int n) {
  const int i = OverviewLayoutFindIndex(n);
  if (i <= 0) return 1;
  return kLayoutTable[i - 1].count;
}

int OverviewLayoutRoundCount(int n) {
  for (const LayoutRow& row : kLayoutTable)
    if (row.count >= n) return row.count;
  return CCalcOverviewLayout::kMaxCount;
}

int DivCeil(int a, int b) {
  if (b == 0) b = 1;
  return static_cast<int>(std::ceil(static_cast<double>(a) / b));
}

CCalcOverviewLayout::CCalcOverviewLayout(const GearRect& rect, int n, int gapPercent)
    : m_nCount(std::clamp(n, 1, kMaxCount)), m_nGap(gapPercent), m_Rect(rect) {
  Build();
}

CCalcOverviewLayout::~CCalcOverviewLayout() = default;

void CCalcOverviewLayout::Build() {
  m_Cells.fill(GearRect());
  const int row = OverviewLayoutFindIndex(m_nCount);
  if (row < 0) return;
  const double width = m_Rect.right - m_Rect.left;
  const double height = m_Rect.bottom - m_Rect.top;
  const bool portrait = height >= width;
  // The longer side of the page gets the larger number of cells.
  const int columns = portrait ? kLayoutTable[row].a : kLayoutTable[row].b;
  const int rows = portrait ? kLayoutTable[row].b : kLayoutTable[row].a;
  const double gapX = m_nGap * width / 100.0;
  const double gapY = m_nGap * height / 100.0;
  // Six pictures on 200 by 300 with a gap of 10 percent give two columns, three rows, gaps of 20
  // and 30, and cells of (200 - 20) / 2 = 90 by (300 - 60) / 3 = 80.
  const double cellWidth = (width - (columns - 1) * gapX) / columns;
  const double cellHeight = (height - (rows - 1) * gapY) / rows;
  for (int column = 0; column < columns; ++column) {
    for (int r = 0; r < rows; ++r) {
      const double left = m_Rect.left + column * (cellWidth + gapX);
      const double top = m_Rect.top + r * (cellHeight + gapY);
      // Cells are numbered down a column before moving right: with three rows, index 3 is the top
      // of the second column.
      m_Cells[column * rows + r] = GearRect(static_cast<int>(left), static_cast<int>(top),
                                            static_cast<int>(left + cellWidth), static_cast<int>(top + cellHeight))
                                       .GetOrdered();
    }
  }
}

GearRect CCalcOverviewLayout::GetCellRect(int k) const {
  if (k < 0 || k >= m_nCount) return GearRect();
  return m_Cells[k];
}

GearRect CCalcOverviewLayout::GetCell(int i, int& page) const {
  // Picture numbers start at 1. With four cells to a page, picture 5 gives page 2 and cell 5 - 4 -
  // 1 = 0.
  page = DivCeil(i, m_nCount);
  return GetCellRect(i - (page - 1) * m_nCount - 1);
}

GearRect CCalcOverviewLayout::FitCell(int i, int& page, const GearRect& extent) const {
  const GearRect cell = GetCell(i, page);
  const double extentWidth = extent.Width() == 0 ? 1.0 : extent.Width();
  const double extentHeight = extent.Height() == 0 ? 1.0 : extent.Height();
  const double cellWidth = cell.right - cell.left;
  const double cellHeight = cell.bottom - cell.top;
  // The smaller ratio keeps the proportions and holds both sides within the cell. An extent of 300
  // by 200 in a cell of 90 by 80 takes the smaller of 0.4 and 0.3 and becomes 90 by 60, centred.
  const double scale = std::min(cellHeight / extentHeight, cellWidth / extentWidth);
  const double centreX = std::abs(cellWidth / 2.0 + cell.left);
  const double centreY = std::abs(cellHeight / 2.0 + cell.top);
  const double halfWidth = scale * extentWidth / 2.0;
  const double halfHeight = scale * extentHeight / 2.0;
  return GearRect(static_cast<int>(centreX - halfWidth), static_cast<int>(centreY - halfHeight),
                  static_cast<int>(centreX + halfWidth), static_cast<int>(centreY + halfHeight))
      .GetOrdered();
}
