/*
 * Computes fractions, pixel widths and percentages in double and truncates them toward zero.
 * Clamping before each conversion keeps the value within the range of int.
 */
#include "mfcutil/progress/VxProgressMath.h"

#include <algorithm>

double VxProgressFraction(int position, int lower, int upper) {
  if (lower >= upper) return 0.0;
  // Converting before subtracting avoids int overflow on very wide ranges.
  return (static_cast<double>(position) - lower) / (static_cast<double>(upper) - lower);
}

int VxProgressBarWidth(int width, double fraction) {
  // Far outside the range the width only needs to stay beyond the widget.
  const double bar = std::clamp(width * fraction, -1e9, 1e9);
  return static_cast<int>(bar);
}

QString VxProgressText(const QString& stored, double fraction) {
  if (!stored.isEmpty()) return stored;
  const double percent = std::clamp(fraction * 100.0, -2e9, 2e9);
  return QString::number(static_cast<int>(percent)) + QLatin1Char('%');
}

int VxCalcPercent(int current, int total) {
  const double t = total == 0 ? 1.0 : total;
  // 1 of 4 gives (1 - 3 / 4) × 100 = 25.
  const double percent = (1.0 - (t - current) / t) * 100.0;
  return static_cast<int>(std::clamp(percent, -2e9, 2e9));
}

int VxProgressCounter::Set(int current, int total) {
  m_nStep = current;
  m_nTotal = total;
  return VxCalcPercent(current, total);
}

int VxProgressCounter::Increment() {
  // After Set(5, 0) this computes 6 of 1, which is 600.
  const int percent = VxCalcPercent(m_nStep + 1, m_nTotal == 0 ? 1 : m_nTotal);
  ++m_nStep;
  return percent;
}
