/*
 * Keeps a progress position within its range, whichever setter changes it, and places the status
 * bar's progress bar.
 */
#include "mfcutil/bars/VxProgressRange.h"

#include <algorithm>
#include <limits>

void VxProgressRange::SetRange(int low, int high) {
  m_nLow = low;
  m_nHigh = high;
  m_nPos = Clamped(m_nPos);
}

int VxProgressRange::Clamped(int position) const {
  // std::clamp is undefined for reversed bounds, so such a range pins the position to its low end.
  if (m_nHigh < m_nLow) return m_nLow;
  return std::clamp(position, m_nLow, m_nHigh);
}

int VxProgressRange::SetPos(int position) {
  const int previous = m_nPos;
  m_nPos = Clamped(position);
  return previous;
}

int VxProgressRange::OffsetPos(int delta) {
  // Summed in 64 bits, so a huge delta stops at the int limits instead of overflowing.
  const long long next = static_cast<long long>(m_nPos) + delta;
  return SetPos(
      static_cast<int>(std::clamp<long long>(next, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

int VxProgressRange::StepIt() {
  const int previous = m_nPos;
  const long long next = static_cast<long long>(m_nPos) + m_nStep;
  // With 0 to 100 and step 10, 90 goes to 100 and stays there, while 95 would reach 105 and
  // restarts at 0.
  m_nPos = next > m_nHigh ? m_nLow : Clamped(static_cast<int>(next));
  return previous;
}

int VxProgressRange::SetStep(int step) {
  const int previous = m_nStep;
  m_nStep = step;
  return previous;
}

QRect VxStatusProgressRect(const QRect& pane, int textWidth, int barWidth) {
  return QRect(textWidth + 10, pane.top() + 1, barWidth, pane.height() - 2);
}
