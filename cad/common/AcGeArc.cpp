/*
 * Turns a polyline segment's two points and bulge into a circular arc, and an arc into a row of
 * points. AcGeArcFromBulge checks its input before it assigns any output, so the caller's values
 * stay as they were on a non-zero return. Its angles come from AcGeAtan2 and can go straight to
 * AcGeArcToPoints.
 */
#include "cad/common/AcGeArc.h"

#include <algorithm>
#include <cmath>

#include "cadhost/db/GeConvert.h"
#include "core/geometry/VxAffinMap3d.h"

double AcGeAtan2(double y, double x) {
  constexpr double kTiny = 1e-300;
  const double halfPi = M_PI / 2;
  if (std::fabs(x) < kTiny) {
    if (std::fabs(y) < kTiny) return 0;
    return y > 0 ? halfPi : -halfPi;
  }
  // Comparing decades avoids a quotient that overflows: y = 1e200 over x = 1e-150 would be 1e350.
  if (std::fabs(y) >= kTiny && std::log10(std::fabs(y)) - std::log10(std::fabs(x)) > 300)
    return y > 0 ? halfPi : -halfPi;
  double angle = std::atan(y / x);
  if (x < 0 && y >= 0)
    angle += M_PI;
  else if (x < 0 && y < 0)
    angle -= M_PI;
  return angle;
}

int AcGeArcFromBulge(const AcGePoint3d& first, const AcGePoint3d& second, double bulge, AcGePoint3d& centre,
                     double& radius, double& startAngle, double& endAngle) {
  if (bulge == 0) return 1;
  constexpr double kHeight = 1e-10;
  if (std::fabs(first.z) <= kHeight) {
    if (std::fabs(second.z) > kHeight) return -2;
  } else if (!(std::fabs(first.z / second.z - 1) <= kHeight)) {
    // Larger heights are compared by ratio. The negated test also rejects a second height of 0,
    // where the quotient is infinite.
    return -2;
  }
  const double dx = second.x - first.x, dy = second.y - first.y;
  const double chord = std::sqrt(dx * dx + dy * dy);
  if (chord == 0) return -1;
  radius = std::fabs((1 / bulge + bulge) * chord * 0.25);
  // For a half circle rounding can push the difference just below zero; the clamp keeps sqrt from
  // giving NaN.
  const double h = std::sqrt(std::max(radius * radius - chord * chord / 4, 0.0));
  const double ox = h / chord * dy, oy = h / chord * dx;
  const double mx = (first.x + second.x) / 2, my = (first.y + second.y) / 2;
  // The centre lies left of the chord for a bulge between 0 and 1 or below -1. From (0,0) to (2,0)
  // with bulge 0.5 the radius is 1.25, h is 0.75 and the centre is (1, 0.75).
  if (bulge < -1 || (bulge > 0 && bulge < 1))
    centre.set(mx - ox, my + oy, (first.z + second.z) / 2);
  else
    centre.set(mx + ox, my - oy, (first.z + second.z) / 2);
  double a1 = AcGeAtan2(first.y - centre.y, first.x - centre.x);
  double a2 = AcGeAtan2(second.y - centre.y, second.x - centre.x);
  if (a1 < 0) a1 += 2 * M_PI;
  if (a2 < 0) a2 += 2 * M_PI;
  // A clockwise segment swaps its ends, so the angles always describe a counter-clockwise arc. The
  // end is smaller than the start when the arc crosses angle 0.
  startAngle = bulge > 0 ? a1 : a2;
  endAngle = bulge > 0 ? a2 : a1;
  return 0;
}

void AcGeArcToPoints(AcGePoint3dArray& points, int segments, const AcGePoint3d& centre, const AcGeVector3d& normal,
                     double radius, double startAngle, double endAngle) {
  points.removeAll();
  if (segments < 0) return;
  const VxAffinMap3d placement = VxAffinMap3d::Translate(cadhost::ToVx(centre - AcGePoint3d::kOrigin)) *
                                 MapEcsToWcs(cadhost::ToVx(normal.normal()));
  double sweep = endAngle - startAngle;
  // From 3/2 pi to 1/2 pi the difference is -pi, which becomes a sweep of pi through angle 0.
  if (sweep < 0) sweep += 2 * M_PI;
  for (int k = 0; k <= segments; ++k) {
    // Zero segments give the start point alone, without dividing by zero.
    const double angle = segments ? startAngle + k * sweep / segments : startAngle;
    const VxPoint3d p = placement * VxPoint3d(radius * std::cos(angle), radius * std::sin(angle), 0);
    points.append(cadhost::ToAcGe(p));
  }
}
