#pragma once
// The geometry of the state-cell grid without a window: cell size between
// two limits, columns and rows, the vertical scroll bar, the cell under a
// point and scrolling an item into view. Cells are square; the pitch is
// the cell size + 2 and a cell's hit area is its square one pixel inside
// its pitch. A grid narrower than one pitch, or one without items, lays
// out no column.

#include <QPoint>
#include <QRect>

struct VxCheckersLayout {
  // Inputs.
  int minSize = 6;
  int maxSize = 24;
  int itemCount = 0;
  int clientWidth = 0;  // without the scroll bar
  int clientHeight = 0;
  int scrollBarWidth = 17;

  // State.
  int cellSize = 8;
  bool barShown = false;
  int scrollPos = 0;
  int scrollMax = 0;  // range 0 .. needed height − 1 …
  int page = 0;       // … of which one page is shown

  int Pitch() const { return cellSize + 2; }
  int UsableWidth() const;
  int Columns() const;
  int Rows() const;
  int NeededHeight() const;
  // The largest scroll position.
  int MaxScrollPos() const;

  // Lays the grid out. Returns whether the cell size changed; tooltips is
  // set when the tooltip rectangles must be recomputed.
  bool RecalcSizes(bool* tooltips = nullptr);
  // Shows or hides the bar for cell size s; true when it did either.
  bool CheckScrollBar(int s);

  // The item under a client point, −1 for none (gaps, beyond the last item,
  // outside the usable area).
  int HitTest(const QPoint& point) const;
  // The item's hit area in client coordinates (scrolled).
  QRect ItemRect(int item) const;
  // Scrolls so that the item's row is visible; true when it moved.
  bool EnsureVisible(int item, bool partialOK);
  // Sets the scroll position within its range.
  void ScrollTo(int position);
};

// The capacity of the item block for count items: kept while it is large
// enough and leaves at most 64 free, else count rounded down to a multiple
// of 64, plus 64.
int VxCheckersCapacity(int capacity, int count);
