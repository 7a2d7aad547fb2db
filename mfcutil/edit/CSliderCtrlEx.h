#pragma once
// A trackbar that works in real values (VxSliderMapping). Like the
// trackbars the dialogs were designed with, a vertical one has its minimum
// at the top, and the up key moves towards it.

#include "mfcutil/edit/VxSliderMapping.h"

#include <QSlider>

class CSliderCtrlEx : public QSlider {
  Q_OBJECT

 public:
  explicit CSliderCtrlEx(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
  ~CSliderCtrlEx() override;

  // A scale of 0 counts as 1; the trackbar runs from 0 to
  // (maximum − minimum) × scale with a tick every scale positions.
  void SetRangeEx(int minimum, int maximum, int scale, bool reversed);
  void SetPosEx(double value);
  double GetPosEx() const;

  const VxSliderMapping& Mapping() const { return m_Mapping; }

 private:
  VxSliderMapping m_Mapping;
};
