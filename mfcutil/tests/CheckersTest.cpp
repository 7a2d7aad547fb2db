// The state-cell grid: layout, hit test, scrolling, items, colours, clicks.

#include "mfcutil/checkers/CCheckersCtrl.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Equal limits pin the cell size, so that only columns, rows and the scroll bar are left to
// compute. The bar width is set by hand to be independent of the style.
VxCheckersLayout Fixed(int size, int items, int width, int height) {
  VxCheckersLayout layout;
  layout.minSize = layout.maxSize = size;
  layout.itemCount = items;
  layout.clientWidth = width;
  layout.clientHeight = height;
  layout.scrollBarWidth = 17;
  return layout;
}

TEST(CheckersLayout, FixedSizeShowsTheBarAndNarrowsTheColumns) {
  VxCheckersLayout layout = Fixed(7, 200, 100, 50);
  // Before the bar: 11 columns, 19 rows, 171 pixels.
  EXPECT_EQ(layout.UsableWidth() / 9, 11);
  // The 171 pixels exceed the client height of 50, so a scroll bar is needed.
  EXPECT_EQ((200 + 10) / 11 * 9, 171);
  bool tooltips = false;
  layout.RecalcSizes(&tooltips);
  EXPECT_TRUE(tooltips);
  EXPECT_TRUE(layout.barShown);
  EXPECT_EQ(layout.cellSize, 7);
  // The bar takes 17 pixels, leaving 83 and thus 9 columns. 200 items then need 23 rows of 9
  // pixels, 207 in all, and the last scroll position is 157.
  EXPECT_EQ(layout.Columns(), (100 - 17) / 9);
  EXPECT_EQ(layout.NeededHeight(), 23 * 9);
  EXPECT_EQ(layout.page, 50);
  EXPECT_EQ(layout.MaxScrollPos(), 207 - 50);
  // Everything fits again: the bar goes.
  layout.itemCount = 10;
  layout.RecalcSizes(&tooltips);
  EXPECT_FALSE(layout.barShown);
  EXPECT_TRUE(tooltips);
}

// The size is sqrt(width × height / items) − 2, held between the limits. Four items in 200 × 200
// would give 98, cut to 24, while 20000 items give a negative value, raised to 6.
TEST(CheckersLayout, AutomaticSizeBetweenTheLimits) {
  struct Row {
    int items, width, height, minSize, maxSize;
    int size;
    bool bar;
  };
  const Row rows[] = {
      {4, 200, 200, 6, 24, 24, false},    // few items: the maximum
      {100, 200, 200, 6, 24, 18, false},  // sqrt(400) − 2 = 18 fits 10 × 10
      {10000, 200, 200, 6, 24, 6, true},  // s = 0: the minimum and a bar
      {20000, 200, 200, 6, 24, 6, true},  // s < 0 likewise
      {0, 200, 200, 6, 24, 8, false},     // no items: nothing laid out
      {50, 5, 200, 6, 24, 6, true},       // narrower than one pitch: no column
  };
  for (const Row& r : rows) {
    VxCheckersLayout layout;
    layout.minSize = r.minSize;
    layout.maxSize = r.maxSize;
    layout.itemCount = r.items;
    layout.clientWidth = r.width;
    layout.clientHeight = r.height;
    layout.RecalcSizes();
    EXPECT_EQ(layout.cellSize, r.size) << r.items;
    // A bar is expected only where at least one column exists. With a width of 5 and a pitch of 6
    // + 2 there is none, so nothing can scroll or be hit.
    EXPECT_EQ(layout.barShown, r.bar && layout.Columns() > 0) << r.items;
    if (r.width < 8) {
      EXPECT_EQ(layout.Columns(), 0);
      EXPECT_EQ(layout.Rows(), 0);
      EXPECT_EQ(layout.HitTest({1, 1}), -1);
    }
  }
}

// Within each pitch of 10 the offsets 1 to 8 belong to the cell, 0 and 9 to the gap. The point
// (45, 25) is column 4 in row 2, item 2 × 10 + 4 = 24.
TEST(CheckersLayout, HitTestCellsGapsAndScrolling) {
  VxCheckersLayout layout = Fixed(8, 25, 100, 200);  // pitch 10, 10 columns
  layout.RecalcSizes();
  struct Row {
    QPoint point;
    int item;
  };
  const Row rows[] = {
      {{1, 1}, 0},  {{8, 8}, 0},    {{9, 5}, -1},   {{10, 5}, -1},   // the gap between cells
      {{11, 5}, 1}, {{5, 11}, 10},  {{45, 25}, 24}, {{55, 25}, -1},  // beyond the last item
      {{0, 5}, -1}, {{105, 5}, -1},
  };
  for (const Row& r : rows) EXPECT_EQ(layout.HitTest(r.point), r.item) << r.point.x() << "," << r.point.y();
  // Item 11 lies in row 1, column 1, and starts one pixel into its pitch.
  EXPECT_EQ(layout.ItemRect(11), QRect(11, 11, 8, 8));

  VxCheckersLayout tall = Fixed(8, 500, 100, 50);
  tall.RecalcSizes();
  ASSERT_TRUE(tall.barShown);
  const int columns = tall.Columns();  // 8
  tall.ScrollTo(20);
  // Scrolled by 20, the point at y 1 stands for y 21 in the content. With 8 columns the first item
  // of that row is 16.
  EXPECT_EQ(tall.HitTest({1, 1}), 2 * columns);  // row 2 begins at 20
}

TEST(CheckersLayout, EnsureVisible) {
  VxCheckersLayout layout = Fixed(8, 500, 100, 50);  // pitch 10
  layout.RecalcSizes();
  const int columns = layout.Columns();
  // Scrolls only as far as needed for the last line of the row to appear at the bottom, to 60. The
  // repeated call returns false because nothing has to move.
  EXPECT_TRUE(layout.EnsureVisible(10 * columns, false));  // row 10: 100 … 109
  EXPECT_EQ(layout.scrollPos, 109 - 50 + 1);
  EXPECT_FALSE(layout.EnsureVisible(10 * columns, false));
  EXPECT_TRUE(layout.EnsureVisible(0, false));
  EXPECT_EQ(layout.scrollPos, 0);
  // Partly visible rows count with partialOK.
  layout.ScrollTo(5);
  // At position 5 the upper part of row 0 is cut off. That suffices when partial visibility is
  // accepted, otherwise the grid scrolls back.
  EXPECT_FALSE(layout.EnsureVisible(0, true));
  EXPECT_TRUE(layout.EnsureVisible(0, false));
  // The bar hidden: nothing to do.
  VxCheckersLayout small = Fixed(8, 5, 100, 50);
  small.RecalcSizes();
  EXPECT_FALSE(small.EnsureVisible(4, false));
}

// Capacity moves in blocks of 64 and shrinks only when more than 64 places are free, so that
// adding and removing a few items around a block limit does not reallocate each time.
TEST(CheckersLayout, CapacityGrowsAndShrinksInSteps) {
  EXPECT_EQ(VxCheckersCapacity(0, 1), 64);
  EXPECT_EQ(VxCheckersCapacity(64, 64), 64);
  EXPECT_EQ(VxCheckersCapacity(64, 65), 128);
  EXPECT_EQ(VxCheckersCapacity(256, 192), 256);  // 64 free: kept
  EXPECT_EQ(VxCheckersCapacity(256, 191), 192);  // 65 free: shrunk
}

TEST(Checkers, ItemOperations) {
  CCheckersCtrl grid;
  grid.resize(120, 80);
  EXPECT_FALSE(grid.ResetState(1));  // no items
  EXPECT_TRUE(grid.SetItemCount(10, 2, 7));
  EXPECT_TRUE(grid.SetItemCount(10));  // the same count changes nothing
  // The second call repeated the count of 10 without a state, and the items kept the state 2 given
  // by the first.
  EXPECT_EQ(grid.GetItemState(9), 2);
  EXPECT_FALSE(grid.SetItemCount(16385));
  // A refused count leaves the items as they were.
  EXPECT_EQ(grid.GetItemCount(), 10);
  EXPECT_TRUE(grid.InsertItems(10, 2, 5));  // at the count: appends
  EXPECT_EQ(grid.GetItemState(11), 5);
  // There are 12 items now, so 12 would still append, while 13 would leave a hole and is refused.
  EXPECT_FALSE(grid.InsertItems(13, 1));
  EXPECT_TRUE(grid.DeleteItems(5, 100));  // cut at the end
  EXPECT_EQ(grid.GetItemCount(), 5);
  // A bad index gives fallback values instead of an error: state 0 and data −1.
  EXPECT_EQ(grid.GetItemState(99), 0);
  EXPECT_EQ(grid.GetItemData(99), -1);
  int flag = 0;
  EXPECT_TRUE(grid.SetItemDataPtr(3, &flag));
  EXPECT_EQ(grid.GetItemDataPtr(3), &flag);
  EXPECT_EQ(grid.FindItem(reinterpret_cast<intptr_t>(&flag)), 3);
  const uint8_t states[] = {1, 2, 3, 4, 5, 6, 7};
  // The count −1 stands for all items, so only the first 5 of the 7 states are used.
  EXPECT_TRUE(grid.SetItemStateArray(states, -1));
  uint8_t back[5] = {};
  // The request for 100 is cut to the 5 items present, which is just what the buffer holds.
  EXPECT_EQ(grid.GetItemStateArray(back, 100), 5);
  EXPECT_EQ(back[4], 5);
  EXPECT_TRUE(grid.DeleteAllItems());
  EXPECT_EQ(grid.GetCapacity(), 0);
}

TEST(Checkers, ColourTablesAndWrappingStates) {
  CCheckersCtrl grid;
  EXPECT_EQ(grid.StateColor(20), RGB(0, 0, 255));  // 20 mod 16 = 4
  std::vector<COLORREF> twenty(20, RGB(1, 2, 3));
  // Twenty colours make the grid use a table of its own, eight do not. A state wraps at the
  // current number of colours, so with eight, state 10 takes entry 2.
  grid.SetColorsArray(twenty.data(), 20);
  EXPECT_TRUE(grid.UsesOwnedColorTable());
  EXPECT_EQ(grid.GetColorCount(), 20);
  std::vector<COLORREF> eight(8, RGB(9, 9, 9));
  grid.SetColorsArray(eight.data(), 8);
  EXPECT_FALSE(grid.UsesOwnedColorTable());
  EXPECT_EQ(grid.StateColor(10), RGB(9, 9, 9));
  grid.SetDefaultColors();
  // State 9 would wrap to 1 if the count were still 8, so this also shows that the default count
  // is back.
  EXPECT_EQ(grid.StateColor(9), RGB(0, 128, 0));
}

TEST(Checkers, PaintsCellsInTheirStateColours) {
  CCheckersCtrl grid;
  // Without a frame the viewport starts at the widget's corner, so the image coordinates are those
  // of the layout.
  grid.setFrameShape(QFrame::NoFrame);
  grid.resize(100, 40);
  grid.SetSizeLimits(8, 8);
  grid.SetItemCount(3, 0);
  grid.SetItemState(1, 20);  // colour 4: blue
  const QImage image = VxRenderWidget(&grid);
  // With 8-pixel cells and a pitch of 10, cell 1 covers x 11 to 18.
  EXPECT_TRUE(VxPixelIs(image, 15, 5, QColor(0, 0, 255)));  // inside cell 1
  EXPECT_TRUE(VxPixelIs(image, 5, 5, QColor(255, 255, 255)));
  EXPECT_EQ(VxCountPixels(image, QColor(0, 0, 255)), 6 * 6);  // inside its one-pixel outline

  CCheckersCtrl empty;
  empty.setFrameShape(QFrame::NoFrame);
  empty.resize(50, 20);
  const QImage background = VxRenderWidget(&empty);
  EXPECT_EQ(VxCountPixels(background, VxColor(GetSysColor(COLOR_WINDOW))), 50 * 20);
}

// The return value of OnLeftClick decides whether the parent still hears of the click: true
// suppresses NM_CLICK. The counter shows when the handler runs at all.
struct ClickGrid : CCheckersCtrl {
  int lefts = 0;
  bool handle = false;
  bool OnLeftClick(bool, unsigned, QPoint, int item, uint8_t state, intptr_t) override {
    ++lefts;
    if (handle) SetItemState(item, state == 9 ? 0 : 9);
    return handle;
  }
  bool OnGetToolTipText(int item, uint8_t state, intptr_t value, QString& text) const override {
    if (item == 2) {
      text = QStringLiteral("Durchmesser %1").arg(value);
      return true;
    }
    return CCheckersCtrl::OnGetToolTipText(item, state, value, text);
  }
};

TEST(Checkers, ClicksNotifyUnlessHandledAndTooltips) {
  ClickGrid grid;
  grid.setFrameShape(QFrame::NoFrame);
  grid.resize(100, 40);
  grid.SetDlgCtrlID(321);
  grid.SetSizeLimits(8, 8);
  grid.SetItemCount(5, 0, 42);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  QSignalSpy clicks(&grid, &CCheckersCtrl::NM_CLICK);
  QSignalSpy rights(&grid, &CCheckersCtrl::NM_RCLICK);
  QSignalSpy doubles(&grid, &CCheckersCtrl::NM_DBLCLK);
  QWidget* area = grid.viewport();

  QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(15, 5));
  ASSERT_EQ(clicks.count(), 1);
  const auto info = clicks.at(0).at(0).value<NMCHECKERS>();
  EXPECT_EQ(info.item, 1);
  EXPECT_EQ(info.value, 42);
  EXPECT_EQ(info.idFrom, 321);
  // Between the cells there is no item, so the notification carries −1 for item and value, and the
  // handler is skipped.
  QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(10, 5));  // the gap
  ASSERT_EQ(clicks.count(), 2);
  EXPECT_EQ(clicks.at(1).at(0).value<NMCHECKERS>().item, -1);
  EXPECT_EQ(clicks.at(1).at(0).value<NMCHECKERS>().value, -1);
  EXPECT_EQ(grid.lefts, 1);  // no handler call for a gap

  QTest::mouseDClick(area, Qt::RightButton, {}, QPoint(15, 5));
  // A right double click arrives as right clicks and never as NM_DBLCLK, which is kept for the
  // left button.
  EXPECT_EQ(doubles.count(), 0);
  EXPECT_GE(rights.count(), 1);

  grid.handle = true;
  QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(25, 5));
  EXPECT_EQ(clicks.count(), 2);  // handled: no notification
  EXPECT_EQ(grid.GetItemState(2), 9);

  EXPECT_EQ(grid.ToolTipText(2), "Durchmesser 42");
  // The fallback text of the base class shows the data in decimal and hexadecimal: 42 is 0x2a.
  EXPECT_EQ(grid.ToolTipText(3), "Item 3: dwData=(42,0x0000002a)");
  EXPECT_TRUE(grid.SetItemToolTip(3, "drei"));
  QString text;
  EXPECT_TRUE(grid.GetItemToolTip(3, text));
  EXPECT_EQ(text, "drei");
  // The result is the new setting, not the previous one. While tooltips are off, even a stored
  // text is not returned.
  EXPECT_EQ(grid.EnableToolTips(true), 1);
  EXPECT_EQ(grid.EnableToolTips(false), 0);
  EXPECT_FALSE(grid.GetItemToolTip(3, text));
}

}  // namespace
