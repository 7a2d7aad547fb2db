/*
 * Couples a QSlider, which holds whole positions, with a VxSliderMapping that turns them into real
 * values and back.
 */
#include "mfcutil/edit/CSliderCtrlEx.h"

CSliderCtrlEx::CSliderCtrlEx(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {
  if (orientation == Qt::Vertical) {
    setInvertedAppearance(true);
    setInvertedControls(true);
  }
}

CSliderCtrlEx::~CSliderCtrlEx() = default;

void CSliderCtrlEx::SetRangeEx(int minimum, int maximum, int scale, bool reversed) {
  m_Mapping.SetRange(minimum, maximum, scale, reversed);
  // A new range can move the current position; blocking keeps that from being signalled, and the
  // earlier blocking state is restored afterwards.
  const bool blocked = blockSignals(true);
  setRange(0, m_Mapping.TrackMaximum());
  blockSignals(blocked);
  setTickInterval(m_Mapping.TickFrequency());
}

void CSliderCtrlEx::SetPosEx(double value) { setValue(m_Mapping.Position(value)); }

double CSliderCtrlEx::GetPosEx() const { return m_Mapping.Value(value()); }
