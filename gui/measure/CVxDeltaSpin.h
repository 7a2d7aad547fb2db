#pragma once
// The arrows beside an edit of the point tool dialogs: each click is one
// step, reported as the delta of a spin control whose up arrow counts down
// (up: -1, down: +1); the owner decides what a step does to its edit.

#include <QAbstractSpinBox>

class CVxDeltaSpin : public QAbstractSpinBox {
  Q_OBJECT

 public:
  explicit CVxDeltaSpin(QWidget* parent = nullptr);
  void stepBy(int steps) override;
  QSize sizeHint() const override;

 signals:
  void deltaPos(int delta);

 protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};
