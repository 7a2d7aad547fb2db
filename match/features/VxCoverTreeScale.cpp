/*
 * Converts between the integer scales of a cover tree and distances: powers of the base one way, a
 * rounded-up logarithm the other, with the small positive powers kept in a table that is filled on
 * first use.
 */
#include "match/features/VxCoverTreeScale.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace {

constexpr int kTableSize = 150;

// 1.3^|s| by repeated squaring.
double PowerOfBase(unsigned long long n) {
  double result = 1.0, square = VX_COVER_TREE_BASE;
  for (; n != 0; n >>= 1) {
    if (n & 1) result *= square;
    square *= square;
  }
  return result;
}

const std::array<double, kTableSize>& Table() {
  static const std::array<double, kTableSize> table = [] {
    std::array<double, kTableSize> t{};
    for (int i = 0; i < kTableSize; ++i) t[static_cast<std::size_t>(i)] = PowerOfBase(static_cast<unsigned>(i));
    return t;
  }();
  return table;
}

}  // namespace

double crDistOfScale(int s) {
  if (s >= 1 && s < kTableSize) return Table()[static_cast<std::size_t>(s)];
  // Widened to 64 bits before negating, because the magnitude of INT_MIN does not fit in an int.
  const unsigned long long magnitude =
      s < 0 ? 0ull - static_cast<unsigned long long>(static_cast<long long>(s)) : static_cast<unsigned long long>(s);
  const double power = PowerOfBase(magnitude);
  return s < 0 ? 1.0 / power : power;
}

int crScaleOfDist(double d) {
  static const double inverseLogBase = 1.0 / std::log(VX_COVER_TREE_BASE);
  if (!(d > 0.0)) return VX_COVER_TREE_ZERO_SCALE;
  // For d = 2 this is 0.693 / 0.262 = 2.64, so scale 3, whose distance of about 2.197 covers d.
  const double scale = std::ceil(std::log(d) * inverseLogBase);
  if (!(scale < static_cast<double>(INT_MAX))) return INT_MAX;
  return static_cast<int>(std::max(scale, static_cast<double>(VX_COVER_TREE_ZERO_SCALE + 1)));
}
