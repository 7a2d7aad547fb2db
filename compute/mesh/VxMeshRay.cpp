// The ray-triangle test with tolerances relative to the triangle's size.

#include "compute/mesh/VxMeshRay.h"

#include <cmath>

#include "core/geometry/VxLine3d.h"

namespace {

constexpr double kTolerance = 1e-6;

double Dot(const _MVector& a, const _MVector& b) noexcept { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

bool VxMeshIsDegenerate(const VxTrinagle3d_uvn& t) noexcept {
  // Squared on both sides: no square roots per triangle.
  return Dot(t.n, t.n) <= kTolerance * kTolerance * Dot(t.u, t.u) * Dot(t.v, t.v);
}

int VxMeshIntersectRay(const VxTrinagle3d_uvn& tri, const VxLine3d& ray, VxPoint3d& point, double* t) noexcept {
  const double uu = Dot(tri.u, tri.u), uv = Dot(tri.u, tri.v), vv = Dot(tri.v, tri.v);
  if (Dot(tri.n, tri.n) <= kTolerance * kTolerance * uu * vv) return -1;
  const VxVector3d& d = ray.getDirection();
  const VxVector3d w0 = ray.getStart() - tri.p0;
  const double a = -Dot(tri.n, w0);
  const double b = Dot(tri.n, d);
  if (b * b <= kTolerance * kTolerance * uu * vv * Dot(d, d)) return a == 0.0 ? 2 : 0;  // in the plane, or beside it
  const double r = a / b;
  if (r < 0.0) return 0;  // the ray points away from the plane
  point = ray.getStart() + r * d;

  const VxVector3d w = point - tri.p0;
  const double wu = Dot(w, tri.u), wv = Dot(w, tri.v);
  const double den = uv * uv - uu * vv;
  const double s = (uv * wv - vv * wu) / den;
  if (s < 0.0 || s > 1.0) return 0;
  const double tt = (uv * wu - uu * wv) / den;
  if (tt < 0.0 || s + tt > 1.0) return 0;
  if (t) *t = r;
  return 1;
}
