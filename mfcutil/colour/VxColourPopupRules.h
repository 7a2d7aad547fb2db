#pragma once
// What the colour pop-up computes without a window: its table of 40 named
// colours, the layout of cells and text entries, the cell under a point,
// keyboard moves through the grid and its place near the screen's edges.

#include "mfcutil/gdi/VxColorRef.h"

#include <QRect>
#include <QSize>

#include <array>
#include <optional>

// The colour value that stands for "the default colour".
constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

struct ColourTableEntry {
  COLORREF crColour;
  unsigned nNameId;  // string number of the colour's name (module VexaMFC)
};

constexpr int kColourCount = 40;
constexpr int kColourColumns = 8;
constexpr int kColourRows = (kColourCount + kColourColumns - 1) / kColourColumns;

// Cells besides 0 … 39.
constexpr int kColourCellNone = -1;
constexpr int kColourCellCustom = -2;   // only while a custom text is set
constexpr int kColourCellDefault = -3;  // only while a default text is set

const std::array<ColourTableEntry, kColourCount>& VxColourTable();
// The index of a colour in the table, −1 when it is not there.
int VxColourIndex(COLORREF colour);

// The cell marked as chosen when the pop-up opens with colour.
int VxChosenColourCell(COLORREF colour, bool hasDefault, bool hasCustom);

// Where everything of the pop-up lies, in its client coordinates.
struct VxColourPopupLayout {
  QSize window;
  int margin = 2;
  int cellSize = 18;
  int cellTop = 0;  // the default entry's offset of the colour cells
  std::optional<QRect> defaultRect;
  std::optional<QRect> customRect;

  QRect CellRect(int index) const;
  // Custom, default, a colour cell, or kColourCellNone.
  int CellAt(const QPoint& point) const;
};

// Lays the pop-up out for the sizes of its two texts (no entry without one).
VxColourPopupLayout VxLayoutColourPopup(int margin, int cellSize, std::optional<QSize> defaultText,
                                        std::optional<QSize> customText);

// The pop-up's frame for one opened at the picker's lower-left corner:
// kept inside the screen, shifted left or right at the side edges, and
// opened above the picker (by its height plus its own) when it would pass
// the bottom edge; never above the screen's top.
QRect VxPlaceColourPopup(const QRect& popup, const QRect& screen, int pickerHeight);

enum class VxColourKey { Up, Down, Left, Right };
// The hot cell after a key, the default entry before cell 0 and the custom
// entry after cell 39.
int VxColourPopupMove(VxColourKey key, int current, bool hasDefault, bool hasCustom);
