/*
 * Holds the colour measures the scanner decides with: brightness, a smoothed value, likeness to a
 * reference and greyness. All use integer arithmetic and truncate.
 */
#include "match/targets/scanner/VxTargetPixels.h"

#include "match/maps/VxYUpPixels.h"

#include <cstdlib>

unsigned VxTargetIntensity(const VxBgra& p) {
  // 765 is 3 * 255, so white gives exactly 255.
  return (static_cast<unsigned>(p.r) * p.r + static_cast<unsigned>(p.g) * p.g + static_cast<unsigned>(p.b) * p.b) /
         765u;
}

VxBgra VxTargetMedianPixel(const ImageMap<VxBgra>& image, int x, int y) {
  unsigned sum[3] = {0, 0, 0}, n = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      if (!VxIsInsideYUp(image, x + dx, y + dy)) continue;
      const VxBgra& p = VxAtYUp(image, x + dx, y + dy);
      sum[0] += p.b;
      sum[1] += p.g;
      sum[2] += p.r;
      ++n;
    }
  // The extra one in the divisor also covers a position with no pixel inside, which gives black; a
  // full white block gives 2295 / 10 = 229.
  return VxBgra{static_cast<std::uint8_t>(sum[0] / (n + 1)), static_cast<std::uint8_t>(sum[1] / (n + 1)),
                static_cast<std::uint8_t>(sum[2] / (n + 1)), 0};
}

std::uint8_t VxTargetPixelDiff(const VxBgra& pixel, const VxBgra& reference) {
  if (pixel.r == reference.r || pixel.g == reference.g || pixel.b == reference.b ||
      pixel.r + pixel.g + pixel.b == reference.r + reference.g + reference.b)
    return 255;
  const int d = std::abs(static_cast<int>(VxTargetIntensity(pixel)) - static_cast<int>(VxTargetIntensity(reference)));
  if (d < 15) return 255;
  if (d < 25) return static_cast<std::uint8_t>(255 - d);
  if (d < 30) return 128;
  return 0;
}

bool VxIsGreyTargetPixel(const VxBgra& p) {
  const int mean = (p.r + p.g + p.b) / 3;
  const int dr = std::abs(p.r - mean), dg = std::abs(p.g - mean), db = std::abs(p.b - mean);
  // (100, 110, 90) has distances 0, 10 and 10 and just passes; (100, 112, 90) reaches 22 and
  // fails.
  return dr <= 15 && dg <= 15 && db <= 15 && dr + dg + db <= 20;
}
