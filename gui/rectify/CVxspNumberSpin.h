#pragma once
// The point-number spin of the plane dialogs: typing edits the number, the
// arrows hand their step to the dialog, which steps the number its own way
// (never below 1) and writes it back.

#include <QSpinBox>

#include <functional>

class CVxspNumberSpin : public QSpinBox {
 public:
  CVxspNumberSpin(std::function<void(int)> step, QWidget* parent) : QSpinBox(parent), m_Step(std::move(step)) {
    setRange(1, 999999);
    setKeyboardTracking(false);
  }
  void stepBy(int steps) override {
    if (m_Step) m_Step(steps);
  }

 private:
  std::function<void(int)> m_Step;
};
