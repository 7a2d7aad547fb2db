/*
 * Derives the sampling spacing and the working matrix from a box's diagonal, and a point density
 * from its largest extent. A diagonal or squared extent of 0 is replaced by 1 before it divides.
 */
#include "cad/surface/VxSurfaceScale.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kWorkingDiagonal = 1732.05;
constexpr double kSpacingDivisor = 250.0;

}  // namespace

VxSurfaceScale ComputeScaleMatrix(const VxBoundingBox3d& box) noexcept {
  VxPoint3d min, max;
  box.GetMinMaxPoints(min, max);
  double d = min.Distance(max);
  if (d == 0.0) d = 1.0;
  VxSurfaceScale scale;
  scale.m_PointSpacing = std::fabs(d) / kSpacingDivisor;
  if (scale.m_PointSpacing == 0.0) scale.m_PointSpacing = 0.1;
  // A diagonal of 500 gives spacing 2 and s = 3.4641.
  const double s = kWorkingDiagonal / d;
  const VxPoint3d centre((min.x + max.x) / 2.0, (min.y + max.y) / 2.0, (min.z + max.z) / 2.0);
  // The right factor acts first, so the centre reaches the origin before scaling.
  scale.m_ScaleMatrix = VxAffinMap3d::Scale(s, s, s) * VxAffinMap3d::Translate(-centre.x, -centre.y, -centre.z);
  return scale;
}

double GetPointDensity(const VxBoundingBox3d& box, int pointCount) noexcept {
  const double m = box.GetMax();
  const double n = pointCount == 0 ? 1.0 : pointCount;
  double q = m * m;
  if (q == 0.0) q = 1.0;
  return std::min(n / q / 100.0, 1.0);
}
