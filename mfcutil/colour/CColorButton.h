#pragma once
// A button that paints a fixed horizontal colour ramp from black towards
// orange-brown over its whole width; its text and state are not drawn.

#include "mfcutil/gdi/VxColorRef.h"

#include <QAbstractButton>

// The ramp's colour of pixel column x in a button width pixels wide.
COLORREF VxColourRampAt(int x, int width);

class CColorButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit CColorButton(QWidget* parent = nullptr);
  ~CColorButton() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
