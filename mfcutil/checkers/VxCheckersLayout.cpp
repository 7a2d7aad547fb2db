/*
 * Computes a grid of square cells from the struct's own fields. RecalcSizes picks the cell size
 * and, partly through CheckScrollBar, decides on the vertical bar; Columns, Rows, HitTest,
 * ItemRect and EnsureVisible derive their answers from that state on each call. Cell size, bar and
 * scroll range are stored, so RecalcSizes has to run again after an input such as itemCount or
 * clientWidth changes.
 */
#include "mfcutil/checkers/VxCheckersLayout.h"

#include <algorithm>
#include <cmath>

int VxCheckersLayout::UsableWidth() const { return std::max(0, clientWidth - (barShown ? scrollBarWidth : 0)); }

int VxCheckersLayout::Columns() const {
  if (itemCount <= 0 || Pitch() <= 0) return 0;
  return UsableWidth() / Pitch();
}

int VxCheckersLayout::Rows() const {
  const int columns = Columns();
  return columns > 0 ? (itemCount + columns - 1) / columns : 0;
}

int VxCheckersLayout::NeededHeight() const { return Rows() * Pitch(); }

// scrollMax is the last pixel, not the height: 300 needed and a page of 200 give 299 + 1 - 200 =
// 100.
int VxCheckersLayout::MaxScrollPos() const { return std::max(0, scrollMax + 1 - page); }

void VxCheckersLayout::ScrollTo(int position) { scrollPos = std::clamp(position, 0, MaxScrollPos()); }

bool VxCheckersLayout::CheckScrollBar(int s) {
  const int old = cellSize;
  // The helpers read cellSize, so s stands in for it until the old value is put back at the end;
  // RecalcSizes stores the size it settles on.
  cellSize = s;
  bool changed = false;
  if (Columns() > 0 && NeededHeight() > clientHeight) {
    if (!barShown) {
      barShown = true;
      changed = true;
      scrollPos = 0;
    }
    // The columns and the height for the narrower width.
    scrollMax = std::max(0, NeededHeight() - 1);
    page = clientHeight;
    ScrollTo(scrollPos);
  } else if (barShown) {
    scrollPos = 0;
    scrollMax = 0;
    barShown = false;
    changed = true;
  }
  cellSize = old;
  return changed;
}

bool VxCheckersLayout::RecalcSizes(bool* tooltips) {
  const int old = cellSize;
  bool bar = false;
  if (minSize == maxSize) {
    bar = CheckScrollBar(maxSize);
    cellSize = maxSize;
  } else if (itemCount > 0) {
    const double area = static_cast<double>(UsableWidth()) * clientHeight / itemCount;
    // Starts from the side each item would get if the area divided evenly, less the 2 of the
    // pitch, and shrinks until whole rows fit. 30 items in 100 x 100 start at 18 - 2 = 16 (5
    // columns, 6 rows, 108 high) and end at 14 (6 columns, 5 rows, 80 high).
    int s = std::min(maxSize, static_cast<int>(std::floor(std::sqrt(area))) - 2);
    for (;;) {
      // Too many items for the area (s of 0 included): the minimum, scrolled.
      if (s < minSize) {
        bar = CheckScrollBar(minSize);
        cellSize = minSize;
        break;
      }
      const int columns = UsableWidth() / (s + 2);
      if (columns > 0 && (itemCount + columns - 1) / columns * (s + 2) <= clientHeight) {
        if (barShown) {
          barShown = false;
          scrollPos = 0;
          scrollMax = 0;
          bar = true;
        }
        cellSize = s;
        break;
      }
      --s;
    }
  } else if (barShown) {
    // No items: nothing to scroll.
    barShown = false;
    scrollPos = 0;
    scrollMax = 0;
    bar = true;
  }
  const bool sizeChanged = cellSize != old;
  if (tooltips) *tooltips = sizeChanged || bar;
  return sizeChanged;
}

int VxCheckersLayout::HitTest(const QPoint& point) const {
  const int pitch = Pitch(), columns = Columns();
  if (columns <= 0 || point.x() < 0 || point.y() < 0 || point.x() >= UsableWidth()) return -1;
  const int y = point.y() + (barShown ? scrollPos : 0);
  const int column = point.x() / pitch, row = y / pitch;
  if (column >= columns) return -1;
  const int dx = point.x() - column * pitch, dy = y - row * pitch;
  // With cell size 8 the pitch is 10: offsets 1 to 8 hit the cell, 0 and 9 are gap.
  if (dx < 1 || dx >= 1 + cellSize || dy < 1 || dy >= 1 + cellSize) return -1;
  const int item = row * columns + column;
  return item < itemCount ? item : -1;
}

QRect VxCheckersLayout::ItemRect(int item) const {
  const int columns = Columns();
  if (columns <= 0 || item < 0 || item >= itemCount) return {};
  const int pitch = Pitch(), offset = barShown ? scrollPos : 0;
  return QRect((item % columns) * pitch + 1, (item / columns) * pitch + 1 - offset, cellSize, cellSize);
}

bool VxCheckersLayout::EnsureVisible(int item, bool partialOK) {
  const int columns = Columns();
  if (!barShown || columns <= 0 || item < 0 || item >= itemCount) return false;
  const int viewTop = scrollPos, viewBottom = clientHeight + scrollPos;
  const int rowTop = (item / columns) * Pitch(), rowBottom = rowTop + cellSize + 1;
  int move = 0;
  if (rowTop < viewTop) {
    if (!(partialOK && rowBottom > viewTop - 2)) move = rowTop - viewTop;
  } else if (!(rowBottom < viewBottom || (partialOK && rowTop < viewBottom - 2))) {
    // Brings the end of the row's pitch to the lower edge. Cell size 8, height 50, unscrolled: row
    // 5 has top 50 and bottom 59, so the move is 59 - 50 + 1 = 10.
    move = rowBottom - viewBottom + 1;
  }
  if (move == 0) return false;
  const int before = scrollPos;
  ScrollTo(scrollPos + move);
  return scrollPos != before;
}

// For 100 items a capacity of 128 stays (28 free), while 200 becomes 100 / 64 * 64 + 64 = 128.
int VxCheckersCapacity(int capacity, int count) {
  if (capacity >= count && capacity - count <= 64) return capacity;
  return count / 64 * 64 + 64;
}
