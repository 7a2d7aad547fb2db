/*
 * Computes the bands of a gradient without drawing them.
 */
#include "mfcutil/labels/VxGradientBands.h"

std::vector<VxGradientBand> VxGradientBands(int extent, COLORREF start, COLORREF end) {
  std::vector<VxGradientBand> bands;
  bands.reserve(255);
  const float step = static_cast<float>(extent) / 255.0f;
  // Integer steps from start towards end: from 0 to 255, band 254 gets 254, so the end colour
  // itself is not reached.
  auto channel = [](int from, int to, int i) { return from + (to - from) * i / 255; };
  for (int i = 0; i < 255; ++i) {
    VxGradientBand band;
    band.from = static_cast<int>(static_cast<float>(i) * step);
    band.to = static_cast<int>(static_cast<float>(i + 1) * step);
    band.colour = RGB(channel(GetRValue(start), GetRValue(end), i), channel(GetGValue(start), GetGValue(end), i),
                      channel(GetBValue(start), GetBValue(end), i));
    bands.push_back(band);
  }
  return bands;
}
