/*
 * Paints the button as a colour ramp, one vertical line per pixel column, with the colours
 * computed by VxColourRampAt.
 */
#include "mfcutil/colour/CColorButton.h"

#include <QPainter>

#include <algorithm>

COLORREF VxColourRampAt(int x, int width) {
  if (x <= 0) return RGB(0, 0, 0);
  const int w = std::max(width, 1);
  // At width 256, x = 129 gives (128, 64, 32); any x below the width keeps red under 256.
  return RGB((x - 1) * 256 / w, (x - 1) * 128 / w, (x - 1) * 64 / w);
}

CColorButton::CColorButton(QWidget* parent) : QAbstractButton(parent) {}

CColorButton::~CColorButton() = default;

void CColorButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = std::max(width(), 1);
  // Every row of a column has one colour: one line per column.
  for (int x = 0; x < width(); ++x) {
    painter.setPen(VxColor(VxColourRampAt(x, w)));
    painter.drawLine(x, 0, x, height() - 1);
  }
}
