/*
 * Evaluates and trims an array of 256 counts; the statistics are computed afresh on each call, so
 * they reflect earlier cuts.
 */
#include "match/targets/hough/VxImageHistogram.h"

#include "core/base/VxDebugOutput.h"

VxImageHistogram::~VxImageHistogram() = default;

int VxImageHistogram::GetMinValue(int* count) const {
  for (int v = 0; v < 256; ++v)
    if (m_Count[v] > 0) {
      if (count) *count = m_Count[v];
      return v;
    }
  if (count) *count = 0;
  return -1;
}

int VxImageHistogram::GetMaxValue(int* count) const {
  for (int v = 255; v >= 0; --v)
    if (m_Count[v] > 0) {
      if (count) *count = m_Count[v];
      return v;
    }
  if (count) *count = 0;
  return -1;
}

double VxImageHistogram::GetMean() const {
  double sum = 0.0, total = 0.0;
  for (int v = 0; v < 256; ++v) {
    sum += static_cast<double>(v) * m_Count[v];
    total += m_Count[v];
  }
  // A real mean is never negative, so -1 cannot be mistaken for one.
  return total > 0.0 ? sum / total : -1.0;
}

int VxImageHistogram::GetTotal() const {
  int total = 0;
  for (int c : m_Count) total += c;
  return total;
}

void VxImageHistogram::CutBelow(int n) {
  // With n = 10 a count of 25 becomes 15 and a count of 10 becomes 0. The test c > 0 keeps absent
  // values at zero even for a negative n.
  for (int& c : m_Count) c = c > 0 && c > n ? c - n : 0;
}

// The limit applies to each value separately: of 500 samples, 10 percent removes values seen 50
// times or less.
void VxImageHistogram::CutBelowPercent(double percent) { CutBelow(static_cast<int>(GetTotal() * percent / 100.0)); }

int VxImageHistogram::SelftestStep(const char* text) const {
  for (int v = 0; v < 256; ++v)
    if (m_Count[v] > 0) dbgprintf("%s %d %d\n", text ? text : "", v, m_Count[v]);
  return GetMinValue();
}
