/*
 * Stores a range and converts between real values and track positions with it.
 */
#include "mfcutil/edit/VxSliderMapping.h"

void VxSliderMapping::SetRange(int minimum, int maximum, int scale, bool reversed) {
  m_nMin = minimum;
  m_nMax = maximum;
  m_dScale = scale == 0 ? 1.0 : scale;
  m_bReversed = reversed;
}

int VxSliderMapping::TrackMaximum() const { return static_cast<int>((m_nMax - m_nMin) * m_dScale); }

int VxSliderMapping::Position(double value) const {
  // For 2 … 10 at scale 10, the value 3.5 gives 100 − 35 = 65 here and 35 − 20 = 15 unreversed.
  if (m_bReversed) return static_cast<int>(m_nMax * m_dScale - static_cast<int>(value * m_dScale));
  return static_cast<int>(value * m_dScale) - static_cast<int>(m_nMin * m_dScale);
}

double VxSliderMapping::Value(int position) const {
  if (m_bReversed) return m_nMax - position / m_dScale;
  return m_nMin + position / m_dScale;
}
