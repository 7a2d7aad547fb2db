#pragma once
// Rectified coded targets rendered for the ring analysis: a square grey
// image whose half-width is 455 target units, a dark dot of radius 100
// units, a light ring, and the code ring of the 16-cell (200 ... 300 units)
// or 12-cell design (225 ... 375 units). Cell 0 begins at the start angle;
// the cells follow in the given direction (+1: increasing angle in the
// row-down image, the direction in which the analysis samples). Bands paint
// rings of their own over everything. Each pixel on an edge is the mean of
// 4 x 4 samples; then optional blur, gamma and noise (seeded).

#include "core/base/VxRand.h"
#include "match/maps/ValArray2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vxtest {

struct RingBand {
  double inner = 0.0, outer = 0.0;  // units
  double value = 0.0;
  // Only over the angles from begin to end (radians); a full ring when equal.
  double begin = 0.0, end = 0.0;
  // When set, the value runs linearly to rampTo over the angles.
  bool ramp = false;
  double rampTo = 0.0;
};

struct RingTarget {
  int size = 101;
  int cellCount = 16;  // 16, 12, or 0 for no code ring
  std::vector<std::uint8_t> cells;
  double startAngle = 0.0;
  int direction = 1;
  bool dot = true;
  double dark = 30.0, light = 220.0;
  std::vector<RingBand> bands;
  double blurSigma = 0.0;  // pixels
  double noiseSigma = 0.0;
  double gamma = 1.0;
  unsigned seed = 7;
};

// The value at (dx, dy) units from the centre (row-down); the angle is
// computed only where a ring needs it.
inline double RingValueAt(const RingTarget& t, double dx, double dy) {
  constexpr double twoPi = 2.0 * 3.141592653589793;
  const double r2 = dx * dx + dy * dy;
  double v = t.light;
  if (r2 < 100.0 * 100.0 && t.dot) v = t.dark;
  const double inner = t.cellCount == 12 ? 225.0 : 200.0, outer = t.cellCount == 12 ? 375.0 : 300.0;
  if (t.cellCount > 0 && r2 >= inner * inner && r2 < outer * outer) {
    double a = std::fmod(t.direction * (std::atan2(dy, dx) - t.startAngle), twoPi);
    if (a < 0) a += twoPi;
    const int cell = std::min(static_cast<int>(a / (twoPi / t.cellCount)), t.cellCount - 1);
    if (t.cells[static_cast<std::size_t>(cell)]) v = t.dark;
  }
  for (const RingBand& b : t.bands) {
    if (r2 < b.inner * b.inner || r2 >= b.outer * b.outer) continue;
    if (b.begin == b.end) {
      v = b.value;
      continue;
    }
    double a = std::fmod(std::atan2(dy, dx) - b.begin, twoPi);
    if (a < 0) a += twoPi;
    const double span = std::fmod(b.end - b.begin + twoPi, twoPi);
    if (a < span) v = b.ramp ? b.value + (b.rampTo - b.value) * a / span : b.value;
  }
  return v;
}

inline ImageMap<unsigned char> RenderRingTarget(const RingTarget& t) {
  const int n = t.size;
  const double half = n / 2.0, unitsPerPixel = 455.0 / half;
  // Values at the pixel corners; a pixel whose corners and centre agree is
  // plain, the others are the mean of 4 x 4 samples.
  auto at = [&](double x, double y) { return RingValueAt(t, (x - half) * unitsPerPixel, (y - half) * unitsPerPixel); };
  std::vector<double> corner(static_cast<std::size_t>(n + 1) * (n + 1));
  for (int r = 0; r <= n; ++r)
    for (int c = 0; c <= n; ++c) corner[static_cast<std::size_t>(r) * (n + 1) + c] = at(c, r);
  std::vector<double> v(static_cast<std::size_t>(n) * n);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      const double v00 = corner[static_cast<std::size_t>(r) * (n + 1) + c];
      const bool plain = at(c + 0.5, r + 0.5) == v00 && corner[static_cast<std::size_t>(r) * (n + 1) + c + 1] == v00 &&
                         corner[static_cast<std::size_t>(r + 1) * (n + 1) + c] == v00 &&
                         corner[static_cast<std::size_t>(r + 1) * (n + 1) + c + 1] == v00;
      double sum = 0.0;
      if (plain) {
        sum = 16.0 * v00;
      } else {
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) sum += at(c + (sx + 0.5) / 4.0, r + (sy + 0.5) / 4.0);
      }
      v[static_cast<std::size_t>(r) * n + c] = sum / 16.0;
    }
  if (t.blurSigma > 0.0) {
    const int k = static_cast<int>(std::ceil(3.0 * t.blurSigma));
    std::vector<double> w(static_cast<std::size_t>(2 * k + 1));
    double total = 0.0;
    for (int i = -k; i <= k; ++i)
      total += w[static_cast<std::size_t>(i + k)] = std::exp(-i * i / (2 * t.blurSigma * t.blurSigma));
    for (double& x : w) x /= total;
    std::vector<double> tmp(v.size());
    for (int pass = 0; pass < 2; ++pass) {
      for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
          double s = 0.0;
          for (int i = -k; i <= k; ++i) {
            const int rr = pass == 0 ? r : std::clamp(r + i, 0, n - 1),
                      cc = pass == 0 ? std::clamp(c + i, 0, n - 1) : c;
            s += w[static_cast<std::size_t>(i + k)] * v[static_cast<std::size_t>(rr) * n + cc];
          }
          tmp[static_cast<std::size_t>(r) * n + c] = s;
        }
      v.swap(tmp);
    }
  }
  VxSrand(t.seed);
  auto gaussian = [] {
    // Box-Muller from two uniform numbers in (0, 1].
    const double u1 = (VxRand() + 1.0) / (VX_RAND_MAX + 1.0), u2 = (VxRand() + 1.0) / (VX_RAND_MAX + 1.0);
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * 3.141592653589793 * u2);
  };
  ImageMap<unsigned char> image(n, n, false);
  for (std::size_t i = 0; i < v.size(); ++i) {
    double x = 255.0 * std::pow(std::clamp(v[i], 0.0, 255.0) / 255.0, t.gamma);
    if (t.noiseSigma > 0.0) x += t.noiseSigma * gaussian();
    image[i] = static_cast<unsigned char>(std::clamp(std::lround(x), 0L, 255L));
  }
  return image;
}

inline std::vector<std::uint8_t> Cells(const char* text) {
  std::vector<std::uint8_t> cells;
  for (const char* p = text; *p; ++p)
    if (*p == '0' || *p == '1') cells.push_back(*p == '1');
  return cells;
}

}  // namespace vxtest
