#pragma once
// The title strip of the docking bars: the bar's title on a strip of button
// face. The bar draws it docked and floating alike, so that a double click
// on it floats a docked bar and docks a floating one on every desktop;
// dragging it moves the bar.

#include <QWidget>

class VxBarTitle : public QWidget {
  Q_OBJECT

 public:
  explicit VxBarTitle(QWidget* bar);
  ~VxBarTitle() override;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Mouse presses, moves and double clicks go on to the bar.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};
