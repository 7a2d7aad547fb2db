/*
 * Measures a font into base units and scales layouts from dialog units to pixels with them. The
 * caller keeps the base units and passes them to each mapping call, so one layout should use one
 * measurement throughout.
 */
#include "mfcutil/gdi/VxDialogUnits.h"

#include <QFontMetrics>

#include <cmath>

namespace {

// The product is formed in double, so it cannot overflow int; halves round away from zero, so 1 ×
// 6 / 4 = 1.5 gives 2.
int MulDiv(int value, int numerator, int denominator) {
  return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

}  // namespace

QFont VxDialogFont() { return QFont(QStringLiteral("MS Sans Serif"), 8); }

VxDialogBaseUnits VxDialogBaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Adding 26, half of 52, makes the integer division round to nearest: 390 pixels give 8, 389
  // give 7.
  return {(letters + 26) / 52, metrics.height()};
}

QRect VxMapDialogRect(const QRect& units, VxDialogBaseUnits base) {
  // The width is scaled by itself, not taken from a mapped right edge. With base.x 6, x = 1 and
  // width 1 each become 2 and end at 4, while 2 units map to 3.
  return QRect(MulDiv(units.x(), base.x, 4), MulDiv(units.y(), base.y, 8), MulDiv(units.width(), base.x, 4),
               MulDiv(units.height(), base.y, 8));
}

QSize VxMapDialogSize(const QSize& units, VxDialogBaseUnits base) {
  return QSize(MulDiv(units.width(), base.x, 4), MulDiv(units.height(), base.y, 8));
}

QPoint VxCentredCorner(const QRect& area, const QSize& size) {
  // A size larger than the area gives a negative offset, so the corner then lies left of or above
  // the area.
  return QPoint(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}
