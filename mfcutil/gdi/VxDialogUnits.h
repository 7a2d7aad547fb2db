#pragma once
// Dialog layouts given in dialog units: a horizontal unit is a quarter of
// the dialog font's average character width, a vertical one an eighth of
// its height, so that a layout grows with its font.

#include <QFont>
#include <QRect>
#include <QSize>

struct VxDialogBaseUnits {
  int x = 0;  // average width of the 52 letters, rounded
  int y = 0;  // line height
};

// The font of the dialog templates: "MS Sans Serif", 8 points.
QFont VxDialogFont();
VxDialogBaseUnits VxDialogBaseUnitsOf(const QFont& font);
// Dialog units to pixels, each value rounded on its own.
QRect VxMapDialogRect(const QRect& units, VxDialogBaseUnits base);
QSize VxMapDialogSize(const QSize& units, VxDialogBaseUnits base);
// The top-left corner that centres a window of size on area (integer halves).
QPoint VxCentredCorner(const QRect& area, const QSize& size);
