#pragma once
// The grid of an overview page: a page holds n pictures (one of the counts of
// the layout table), laid out in a columns x b rows on a portrait rectangle
// and b columns x a rows on a landscape one, with a gap between neighbours in
// percent of the rectangle's width and height. Cells are numbered column by
// column (left column first, top to bottom). Rectangles have the origin at
// the top-left with y downwards; right and bottom are exclusive.

#include "imaging/GearRect.h"

#include <array>

// The row of count n in the layout table, -1 when n is not a valid count.
int OverviewLayoutFindIndex(int n);
// The next larger count; 40 when n is not in the table or is already 40.
int OverviewLayoutNextCount(int n);
// The next smaller count; 1 when n is not in the table or is the first.
int OverviewLayoutPrevCount(int n);
// A count typed by the user: itself when valid, else the smallest valid count
// above it, clamped to 1 ... 40 (7 gives 8, 41 gives 40, 0 gives 1).
int OverviewLayoutRoundCount(int n);
// ceil(a / b), b = 0 taken as 1.
int DivCeil(int a, int b);

class CCalcOverviewLayout {
 public:
  static constexpr int kMaxCount = 40;

  // n above 40 becomes 40, below 1 becomes 1; a count that is not in the table
  // leaves every cell empty.
  CCalcOverviewLayout(const GearRect& rect, int n, int gapPercent);
  virtual ~CCalcOverviewLayout();

  int GetCount() const { return m_nCount; }
  // Cell k of a page (0-based), empty outside 0 ... n - 1.
  GearRect GetCellRect(int k) const;
  // The cell of picture i (1-based) and the page it falls on (1-based).
  GearRect GetCell(int i, int& page) const;
  // The extent (width or height 0 taken as 1) scaled uniformly into the cell
  // of picture i and centred in it.
  GearRect FitCell(int i, int& page, const GearRect& extent) const;

 private:
  void Build();

  int m_nCount;
  int m_nGap;
  GearRect m_Rect;
  std::array<GearRect, kMaxCount> m_Cells{};
};
