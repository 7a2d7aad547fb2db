/*
 * Turns a spin box into a bare, square pair of arrows that takes no focus; stepBy(3) emits
 * deltaPos(-1) three times, not one -3.
 */
#include "gui/measure/CVxDeltaSpin.h"

#include <QLineEdit>

#include <cstdlib>

CVxDeltaSpin::CVxDeltaSpin(QWidget* parent) : QAbstractSpinBox(parent) {
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  setFocusPolicy(Qt::NoFocus);
  lineEdit()->setReadOnly(true);
}

void CVxDeltaSpin::stepBy(int steps) {
  for (int i = 0; i < std::abs(steps); ++i) emit deltaPos(steps > 0 ? -1 : 1);
}

QSize CVxDeltaSpin::sizeHint() const {
  QSize size = QAbstractSpinBox::sizeHint();
  size.setWidth(size.height());
  return size;
}
