// Sobel gradient and non-maximum suppression.
#include "match/targets/ellipse/VxSobelGradient.h"

#include "core/base/VxParallelFor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Testing gx first keeps the division below from dividing by zero. The quotient drops the sign of
// the direction, so opposite gradients share a sector: (3, 3) and (-3, -3) both give t = 1,
// rising, while (2, -1) gives -0.5, falling. A zero gradient reports horizontal, which has no
// effect later because its magnitude is 0 and SuppressNonMaxima drops it.
int VxGradientSectorOf(int gx, int gy) {
  constexpr double kTan67 = 2.41421356237;
  constexpr double kTan22 = 0.414213562373;
  if (gx == 0) return gy == 0 ? VX_SECTOR_HORIZONTAL : VX_SECTOR_VERTICAL;
  const double t = static_cast<double>(gy) / static_cast<double>(gx);
  if (std::fabs(t) > kTan67) return VX_SECTOR_VERTICAL;
  if (t >= -kTan67 && t < -kTan22) return VX_SECTOR_FALLING;
  if (t > kTan22 && t <= kTan67) return VX_SECTOR_RISING;
  return VX_SECTOR_HORIZONTAL;
}

void CalcSobelGradient(const ImageMap<unsigned char>& s, ImageMap<int>& magnitude, ImageMap<int>& sector, int threads) {
  const int w = s.GetWidth(), h = s.GetHeight();
  magnitude.Create(w, h, true);
  sector.Create(w, h, true);
  // With a side of 6 the range 3 ... w - 4 is empty; with 7 it holds the single index 3. Returning
  // here also keeps the row count h - 6 positive.
  if (w < 7 || h < 7) return;
  VxParallelFor(threads, h - 6, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    // The parallel range counts from 0, so index 0 is row 3 and the last index, h - 7, is row h -
    // 4.
    for (int y = static_cast<int>(begin) + 3; y < static_cast<int>(end) + 3; ++y) {
      const unsigned char* up = s.Row(y - 1);
      const unsigned char* mid = s.Row(y);
      const unsigned char* down = s.Row(y + 1);
      int* mag = magnitude.Row(y);
      int* sec = sector.Row(y);
      for (int x = 3; x <= w - 4; ++x) {
        const int gx = 2 * (mid[x + 1] - mid[x - 1]) + up[x + 1] + down[x + 1] - up[x - 1] - down[x - 1];
        const int gy = 2 * (up[x] - down[x]) + up[x - 1] + up[x + 1] - down[x - 1] - down[x + 1];
        mag[x] = static_cast<int>(std::sqrt(static_cast<double>(gx * gx + gy * gy)));
        sec[x] = VxGradientSectorOf(gx, gy);
      }
    }
  });
}

void SuppressNonMaxima(const ImageMap<int>& magnitude, const ImageMap<int>& sector, ImageMap<unsigned char>& out,
                       int threads) {
  const int w = magnitude.GetWidth(), h = magnitude.GetHeight();
  // No clearing is needed, since every cell of every row is written below.
  if (out.GetWidth() != w || out.GetHeight() != h) out.Create(w, h, false);
  if (w == 0 || h == 0) return;
  VxParallelFor(threads, h, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    for (int y = static_cast<int>(begin); y < static_cast<int>(end); ++y) {
      unsigned char* o = out.Row(y);
      // The outermost rows have no row above or below to read, and a sector map of another size
      // cannot be indexed, so such rows become 0.
      if (y == 0 || y == h - 1 || sector.GetWidth() != w || sector.GetHeight() != h) {
        std::fill_n(o, w, static_cast<unsigned char>(0));
        continue;
      }
      const int* up = magnitude.Row(y - 1);
      const int* mid = magnitude.Row(y);
      const int* down = magnitude.Row(y + 1);
      const int* sec = sector.Row(y);
      o[0] = 0;
      o[w - 1] = 0;
      for (int x = 1; x < w - 1; ++x) {
        const int m = mid[x];
        int a = 0, b = 0;
        switch (sec[x]) {
          case VX_SECTOR_VERTICAL:
            a = up[x];
            b = down[x];
            break;
          case VX_SECTOR_FALLING:
            a = up[x - 1];
            b = down[x + 1];
            break;
          case VX_SECTOR_RISING:
            a = up[x + 1];
            b = down[x - 1];
            break;
          default:
            a = mid[x - 1];
            b = mid[x + 1];
            break;
        }
        // The clamp comes after the comparisons, so they see full magnitudes: 300 beside 300 and
        // 120 stays and is stored as 255, but beside 310 it becomes 0.
        o[x] = m > 0 && m >= a && m >= b ? static_cast<unsigned char>(std::min(m, 255)) : 0;
      }
    }
  });
}
