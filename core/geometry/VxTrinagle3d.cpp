/*
 * Shoots a ray at a triangle by first finding where it meets the plane and then testing that point
 * in edge coordinates. Both Intersect methods end in one shared routine; one derives edges and
 * normal per call, the other passes stored ones.
 */
#include "core/geometry/VxTrinagle3d.h"

#include <cmath>

#include "core/geometry/VxLine3d.h"

namespace {

int RayTriangle(const VxPoint3d& p0, const VxVector3d& u, const VxVector3d& v, const VxVector3d& n,
                const VxLine3d& line, VxPoint3d& point, double* t) noexcept {
  const VxVector3d w0 = line.getStart() - p0;
  const double a = -(n * w0);
  const double b = n * line.getDirection();
  if (std::fabs(b) < 1e-6) return a == 0.0 ? 2 : 0;  // in the plane, or beside it
  const double r = a / b;
  if (r < 0.0) return 0;  // the ray points away from the plane
  point = line.getStart() + r * line.getDirection();

  const double uu = u * u, uv = u * v, vv = v * v;
  const VxVector3d w = point - p0;
  const double wu = w * u, wv = w * v;
  // Solves w = s*u + tt*v. With u = (1,0,0), v = (0,1,0), w = (0.25,0.5,0), d is -1, s 0.25, tt
  // 0.5: a hit, since s + tt <= 1.
  const double d = uv * uv - uu * vv;
  const double s = (uv * wv - vv * wu) / d;
  if (s < 0.0 || s > 1.0) return 0;
  const double tt = (uv * wu - uu * wv) / d;
  if (tt < 0.0 || s + tt > 1.0) return 0;
  if (t) *t = r;
  return 1;
}

}  // namespace

int VxTrinagle3d::Intersect(const VxLine3d& line, VxPoint3d& point, double* t) const noexcept {
  const VxVector3d u = p1 - p0;
  const VxVector3d v = p2 - p0;
  const VxVector3d n = u % v;
  if (n.IsDegenerate(1e-6)) return -1;
  return RayTriangle(p0, u, v, n, line, point, t);
}

int VxTrinagle3d_uvn::Intersect(const VxLine3d& line, VxPoint3d& point, double* t) const noexcept {
  return RayTriangle(p0, u, v, n, line, point, t);
}
