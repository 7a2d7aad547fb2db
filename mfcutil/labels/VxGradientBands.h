#pragma once
// The hand-made gradient of caption strips: 255 bands across the extent,
// band i from i × step to (i + 1) × step (step = extent / 255 in single
// precision, truncated to pixels) in start + (end − start) × i / 255 per
// channel.

#include "mfcutil/gdi/VxColorRef.h"

#include <vector>

struct VxGradientBand {
  int from = 0;  // first pixel
  int to = 0;    // one past the last pixel (equal to from: empty)
  COLORREF colour = 0;
};

std::vector<VxGradientBand> VxGradientBands(int extent, COLORREF start, COLORREF end);
