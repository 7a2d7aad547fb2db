#pragma once
// The direction angle of an epipolar line (VxFastPinholeEpipolarLine): the
// undirected line at twice its inclination, mirrored. With m the inclination
// of the direction (dx, dy) in (-pi/2, pi/2] (atan(dy / dx), pi/2 for a
// vertical line, 0 for no direction), o = (m + pi) 360 / pi reduced by 360
// while above 360, the angle is 360 - o, in [0, 360).
//
// Every line of a grid needs one, so it is computed for several lines at once
// (VxEpipolarLanes.h), with our own arctangent, inline and without branches
// or table look-ups: atan(t) = atan(c) + atan(r) for t = low / high in
// [0, 1], with c the nearest quarter and r = (low - c high) / (high + c low)
// = (t - c) / (1 + t c), |r| <= 1/8, whose series r - r^3/3 + ... + r^17/17
// leaves less than 1e-18. One division; exact at t = 0 and t = 1, elsewhere
// within a few units in the last place.

#include "compute/orient/VxEpipolarLanes.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // see VxEpipolarLanes.h

namespace vx_epipolar_direction {

using vx_epipolar_lanes::Lanes;

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kHalfPi = 1.5707963267948966;
// 360 / pi: o = (m + pi) 360 / pi as one multiplication (the same results at
// the special inclinations 0, +-pi/4 and +-pi/2; elsewhere within an ulp).
inline constexpr double kDegreesOfTwiceTheAngle = 360.0 / kPi;

// atan(k / 4), k = 1 ... 4, each the double nearest the true value.
inline constexpr double kAtanOfQuarter = 0.24497866312686414;
inline constexpr double kAtanOfHalf = 0.4636476090008061;
inline constexpr double kAtanOfThreeQuarters = 0.6435011087932844;
inline constexpr double kAtanOfOne = 0.7853981633974483;

// atan(low / high) in each lane for 0 <= low <= high, 0 when high is 0.
template <int N>
[[gnu::always_inline]] inline typename Lanes<N>::Values AtanOfQuotient(typename Lanes<N>::Values low,
                                                                       typename Lanes<N>::Values high) {
  using L = Lanes<N>;
  using Values = typename L::Values;
  // The nearest quarter c: the last of the midpoints 1/8, 3/8, 5/8, 7/8
  // that t exceeds, compared without dividing.
  typename L::Mask beyond = low > 0.125 * high;
  Values c = beyond ? L::Fill(0.25) : L::Fill(0.0), atanC = beyond ? L::Fill(kAtanOfQuarter) : L::Fill(0.0);
  beyond = low > 0.375 * high;
  c = beyond ? L::Fill(0.5) : c;
  atanC = beyond ? L::Fill(kAtanOfHalf) : atanC;
  beyond = low > 0.625 * high;
  c = beyond ? L::Fill(0.75) : c;
  atanC = beyond ? L::Fill(kAtanOfThreeQuarters) : atanC;
  beyond = low > 0.875 * high;
  c = beyond ? L::Fill(1.0) : c;
  atanC = beyond ? L::Fill(kAtanOfOne) : atanC;

  const Values denominator = high + c * low;
  const Values r = denominator > 0.0 ? (low - c * high) / denominator : L::Fill(0.0);
  // The series in z = r^2 by Estrin's scheme: short chains of dependent
  // operations.
  const Values z = r * r, z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
  const Values p01 = 1.0 - (1.0 / 3.0) * z, p23 = 1.0 / 5.0 - (1.0 / 7.0) * z;
  const Values p45 = 1.0 / 9.0 - (1.0 / 11.0) * z, p67 = 1.0 / 13.0 - (1.0 / 15.0) * z;
  const Values p = (p01 + p23 * z2) + (p45 + p67 * z2) * z4 + (1.0 / 17.0) * z8;
  return atanC + r * p;
}

// The angles of the directions (dx, dy), lane by lane.
template <int N>
[[gnu::always_inline]] inline typename Lanes<N>::Values DirectionAngle(typename Lanes<N>::Values dx,
                                                                       typename Lanes<N>::Values dy) {
  using L = Lanes<N>;
  const typename L::Values ax = L::Abs(dx), ay = L::Abs(dy);
  const typename L::Mask steep = ay > ax;
  typename L::Values m = AtanOfQuotient<N>(steep ? ax : ay, steep ? ay : ax);
  m = steep ? kHalfPi - m : m;
  m = (dx != 0.0) & (dy != 0.0) & ((dx < 0.0) ^ (dy < 0.0)) ? -m : m;
  const typename L::Values o = (m + kPi) * kDegreesOfTwiceTheAngle;
  return 360.0 - (o > 360.0 ? o - 360.0 : o);  // o <= 540: one turn at most
}

}  // namespace vx_epipolar_direction

#pragma GCC diagnostic pop
