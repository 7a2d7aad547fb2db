/*
 * Intersects infinite planar lines and splits a point's position into a part along the line and a
 * part across it, working with unit directions so that the results are lengths.
 */
#include "core/geometry/VxLine2d.h"

bool VxLine2d::interSect(const VxLine2d& other, VxPoint2d& out) const {
  const VxVector2d d1 = (end - start).normal();
  const VxVector2d d2 = (other.end - other.start).normal();
  const double m = d1.y * d2.x - d1.x * d2.y;
  if (m == 0.0) return false;
  // Eliminating the other line's parameter leaves t, a length along d1.
  const double t = ((other.start.y - start.y) * d2.x - (other.start.x - start.x) * d2.y) / m;
  out = start + d1 * t;
  return true;
}

double VxLine2d::DistanceFromP1(const VxPoint2d& p, double* offset) const { return DistanceFromP1(p.x, p.y, offset); }

double VxLine2d::DistanceFromP1(const double& x, const double& y, double* offset) const {
  const VxVector2d d = (end - start).normal();  // (0, 0) for a zero-length segment
  const double px = x - start.x, py = y - start.y;
  if (offset) *offset = py * d.x - px * d.y;
  return px * d.x + py * d.y;
}
