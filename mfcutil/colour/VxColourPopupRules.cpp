/*
 * Works out the pop-up's geometry, hit testing and key moves as plain functions on integers and
 * rectangles, without touching a widget. VxLayoutColourPopup fills one VxColourPopupLayout, and
 * CellRect and CellAt then read the same margin, cell size and cell offset from it, so drawing and
 * mouse hits agree. Cells 0 to 39 index the colour table directly, while negative numbers stand
 * for the two text entries and for no cell. VxChosenColourCell, CellAt and VxColourPopupMove share
 * that numbering.
 */
#include "mfcutil/colour/VxColourPopupRules.h"

#include <algorithm>

const std::array<ColourTableEntry, kColourCount>& VxColourTable() {
  static const std::array<ColourTableEntry, kColourCount> table = {{
      {RGB(0, 0, 0), 408},       {RGB(165, 42, 0), 409},    {RGB(0, 64, 64), 410},     {RGB(0, 85, 0), 411},
      {RGB(0, 0, 94), 412},      {RGB(0, 0, 139), 413},     {RGB(75, 0, 130), 414},    {RGB(40, 40, 40), 415},
      {RGB(139, 0, 0), 416},     {RGB(255, 104, 32), 417},  {RGB(139, 139, 0), 418},   {RGB(0, 147, 0), 419},
      {RGB(56, 142, 142), 420},  {RGB(0, 0, 255), 421},     {RGB(123, 123, 192), 422}, {RGB(102, 102, 102), 423},
      {RGB(255, 0, 0), 424},     {RGB(255, 173, 91), 425},  {RGB(50, 205, 50), 426},   {RGB(60, 179, 113), 427},
      {RGB(127, 255, 212), 428}, {RGB(125, 158, 192), 429}, {RGB(128, 0, 128), 430},   {RGB(127, 127, 127), 431},
      {RGB(255, 192, 203), 432}, {RGB(255, 215, 0), 433},   {RGB(255, 255, 0), 434},   {RGB(0, 255, 0), 435},
      {RGB(64, 224, 208), 436},  {RGB(192, 255, 255), 437}, {RGB(72, 0, 72), 438},     {RGB(192, 192, 192), 439},
      {RGB(255, 228, 225), 440}, {RGB(210, 180, 140), 441}, {RGB(255, 255, 224), 442}, {RGB(152, 251, 152), 443},
      {RGB(175, 238, 238), 444}, {RGB(104, 131, 139), 445}, {RGB(230, 230, 250), 446}, {RGB(255, 255, 255), 447},
  }};
  return table;
}

int VxColourIndex(COLORREF colour) {
  const auto& table = VxColourTable();
  for (int i = 0; i < kColourCount; ++i)
    if (table[static_cast<std::size_t>(i)].crColour == colour) return i;
  return -1;
}

// CLR_DEFAULT without a default entry goes through the table search like any other colour. A
// colour that isn't found marks the custom entry if there is one, else no cell.
int VxChosenColourCell(COLORREF colour, bool hasDefault, bool hasCustom) {
  if (colour == CLR_DEFAULT && hasDefault) return kColourCellDefault;
  const int index = VxColourIndex(colour);
  if (index >= 0) return index;
  return hasCustom ? kColourCellCustom : kColourCellNone;
}

QRect VxColourPopupLayout::CellRect(int index) const {
  // Cells run row by row: index 10 is row 1, column 2, which with margin 2, cell size 18 and no
  // default entry starts at x = 38, y = 20. The index must be 0 to 39, as the negative entry
  // numbers have no place in the grid.
  const int row = index / kColourColumns, column = index % kColourColumns;
  return QRect(column * cellSize + margin, row * cellSize + margin + cellTop, cellSize, cellSize);
}

int VxColourPopupLayout::CellAt(const QPoint& point) const {
  if (customRect && customRect->contains(point)) return kColourCellCustom;
  if (defaultRect && defaultRect->contains(point)) return kColourCellDefault;
  const int x = point.x() - margin, y = point.y() - margin - cellTop;
  // The sign is tested before dividing because integer division rounds toward zero: x = -5 with
  // cell size 18 would give column 0 and hit a cell from the margin.
  if (x < 0 || y < 0 || cellSize <= 0) return kColourCellNone;
  const int column = x / cellSize, row = y / cellSize;
  if (column >= kColourColumns || row >= kColourRows) return kColourCellNone;
  const int index = row * kColourColumns + column;
  return index < kColourCount ? index : kColourCellNone;
}

VxColourPopupLayout VxLayoutColourPopup(int margin, int cellSize, std::optional<QSize> defaultText,
                                        std::optional<QSize> customText) {
  VxColourPopupLayout layout;
  const int m = margin;
  layout.margin = m;
  layout.cellSize = std::max(cellSize, 2 * m + 7);
  const int s = layout.cellSize;
  QSize text;
  if (defaultText || customText) {
    // A missing text counts as an invalid QSize of -1 by -1, so the maximum picks the one that is
    // present. Both entries get the same text size.
    const QSize a = defaultText.value_or(QSize()), b = customText.value_or(QSize());
    text = QSize(std::max(a.width(), b.width()) + 2 * m, std::max(a.height(), b.height()) + 4 * m + 2);
  }
  int width = kColourColumns * s + 2 * m;
  int height = kColourRows * s + 2 * m;
  if (defaultText) {
    width = std::max(width, text.width());
    // Corners of a QRect are inclusive, so the height here is the text height plus m, the same as
    // the custom entry gets below.
    const QRect rect(QPoint(m, m), QPoint(width - m - 1, text.height() + 2 * m - 1));
    layout.defaultRect = rect;
    height += rect.height() + 2 * m;
    // CellRect adds the margin again, which leaves a gap of m under the entry. With m = 2 and an
    // entry 25 high, cellTop is 27 and the cells start at y = 29.
    layout.cellTop = rect.height() + m;
  }
  if (customText) {
    width = std::max(width, text.width());
    const QRect rect(m, height, width - 2 * m, m + text.height());
    layout.customRect = rect;
    height += rect.height() + 2 * m;
  }
  // A default entry widened by the custom text keeps the window's width.
  if (layout.defaultRect) layout.defaultRect->setRight(width - m - 1);
  layout.window = QSize(width, height);
  return layout;
}

QRect VxPlaceColourPopup(const QRect& popup, const QRect& screen, int pickerHeight) {
  QRect placed = popup;
  // The left edge is corrected after the right one, so a pop-up wider than the screen keeps its
  // left side visible.
  if (placed.right() > screen.right()) placed.moveRight(screen.right());
  if (placed.left() < screen.left()) placed.moveLeft(screen.left());
  // With a picker 20 high and a pop-up 123 high whose top is at 700, the top moves to 557 and the
  // last row to 679, just above the picker.
  if (placed.bottom() > screen.bottom()) placed.translate(0, -(pickerHeight + placed.height()));
  if (placed.top() < screen.top()) placed.moveTop(screen.top());
  return placed;
}

namespace {

constexpr int kLast = kColourCount - 1;

// Past the last cell: the custom entry, else the default entry, else cell 0.
int AfterLast(bool hasDefault, bool hasCustom) {
  if (hasCustom) return kColourCellCustom;
  return hasDefault ? kColourCellDefault : 0;
}
// Before the first cell: the default entry, else the custom entry, else the
// last cell.
int BeforeFirst(bool hasDefault, bool hasCustom) {
  if (hasDefault) return kColourCellDefault;
  return hasCustom ? kColourCellCustom : kLast;
}

}  // namespace

int VxColourPopupMove(VxColourKey key, int current, bool hasDefault, bool hasCustom) {
  // An entry number counts only while that entry exists. Otherwise it falls to the range test
  // below and is treated like no hot cell, so the move starts at cell 0 or 39.
  const bool isDefault = current == kColourCellDefault && hasDefault;
  const bool isCustom = current == kColourCellCustom && hasCustom;
  const bool forward = key == VxColourKey::Down || key == VxColourKey::Right;
  if (isDefault) return forward ? 0 : (hasCustom ? kColourCellCustom : kLast);
  if (isCustom) return forward ? (hasDefault ? kColourCellDefault : 0) : kLast;
  if (current < 0 || current >= kColourCount) return forward ? 0 : kLast;
  switch (key) {
    case VxColourKey::Down:
      // Down from any cell of the last row leaves the grid without keeping the column: from 35 the
      // target 43 is too large, so AfterLast decides.
      return current + kColourColumns < kColourCount ? current + kColourColumns : AfterLast(hasDefault, hasCustom);
    case VxColourKey::Right: return current + 1 < kColourCount ? current + 1 : AfterLast(hasDefault, hasCustom);
    case VxColourKey::Up:
      return current >= kColourColumns ? current - kColourColumns : BeforeFirst(hasDefault, hasCustom);
    case VxColourKey::Left: return current > 0 ? current - 1 : BeforeFirst(hasDefault, hasCustom);
  }
  return current;
}
