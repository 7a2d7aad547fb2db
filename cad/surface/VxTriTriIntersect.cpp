#include "cad/surface/VxTriTriIntersect.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kTolerance = 1e-6;

double Coordinate(const VxPoint3d& p, int k) noexcept { return k == 0 ? p.x : (k == 1 ? p.y : p.z); }

double Flush(double d) noexcept { return std::fabs(d) < kTolerance ? 0.0 : d; }

bool IsZero(const VxVector3d& n) noexcept { return n.x == 0.0 && n.y == 0.0 && n.z == 0.0; }

// One triangle's stretch of the intersection line: two parameters and their
// points.
struct Interval {
  double a0, a1;
  VxPoint3d p0, p1;
};

// The interval of triangle T (projections p, distances e to the other
// plane); false when T lies in the other plane.
bool TriangleInterval(const VxPoint3d* t, const double* p, const double* e, Interval& out) noexcept {
  int lone, first, second;
  if (e[0] * e[1] > 0.0) {
    lone = 2, first = 0, second = 1;
  } else if (e[0] * e[2] > 0.0) {
    lone = 1, first = 0, second = 2;
  } else if (e[1] * e[2] > 0.0 || e[0] != 0.0) {
    lone = 0, first = 1, second = 2;
  } else if (e[1] != 0.0) {
    lone = 1, first = 0, second = 2;
  } else if (e[2] != 0.0) {
    lone = 2, first = 0, second = 1;
  } else {
    return false;
  }
  const double tFirst = e[lone] / (e[lone] - e[first]);
  out.a0 = p[lone] + (p[first] - p[lone]) * tFirst;
  out.p0 = t[lone] + (t[first] - t[lone]) * tFirst;
  const double tSecond = e[lone] / (e[lone] - e[second]);
  out.a1 = p[lone] + (p[second] - p[lone]) * tSecond;
  out.p1 = t[lone] + (t[second] - t[lone]) * tSecond;
  return true;
}

// The coordinate pair (i0, i1) that keeps most of the area of a plane with
// normal n.
void ProjectionPlane(const VxVector3d& n, int& i0, int& i1) noexcept {
  const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  if (ax > ay) {
    if (ax > az)
      i0 = 1, i1 = 2;
    else
      i0 = 0, i1 = 1;
  } else {
    if (az > ay)
      i0 = 0, i1 = 1;
    else
      i0 = 0, i1 = 2;
  }
}

struct Point2 {
  double x, y;
};

Point2 Project(const VxPoint3d& p, int i0, int i1) noexcept { return {Coordinate(p, i0), Coordinate(p, i1)}; }

// Whether edge p -> q of one triangle crosses edge r -> s of the other (end
// points count).
bool EdgesCross(Point2 p, Point2 q, Point2 r, Point2 s) noexcept {
  const Point2 a{q.x - p.x, q.y - p.y};
  const Point2 b{r.x - s.x, r.y - s.y};
  const Point2 c{p.x - r.x, p.y - r.y};
  const double f = a.y * b.x - a.x * b.y;
  const double d = b.y * c.x - b.x * c.y;
  if ((f > 0.0 && d >= 0.0 && d <= f) || (f < 0.0 && d <= 0.0 && d >= f)) {
    const double e = a.x * c.y - a.y * c.x;
    if (f > 0.0) return e >= 0.0 && e <= f;
    return e <= 0.0 && e >= f;
  }
  return false;
}

// Strictly inside the triangle: a point on an edge is not.
bool IsInside(Point2 x, const Point2* t) noexcept {
  double g[3];
  for (int j = 0; j < 3; ++j) {
    const Point2 s = t[j], s1 = t[(j + 1) % 3];
    const double a = s1.y - s.y;
    const double b = -(s1.x - s.x);
    const double c = -a * s.x - b * s.y;
    g[j] = a * x.x + b * x.y + c;
  }
  return g[0] * g[1] > 0.0 && g[0] * g[2] > 0.0;
}

int CoplanarTriangles(const VxVector3d& n, const VxPoint3d* v, const VxPoint3d* u) noexcept {
  int i0, i1;
  ProjectionPlane(n, i0, i1);
  Point2 pv[3], pu[3];
  for (int i = 0; i < 3; ++i) {
    pv[i] = Project(v[i], i0, i1);
    pu[i] = Project(u[i], i0, i1);
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (EdgesCross(pv[i], pv[(i + 1) % 3], pu[j], pu[(j + 1) % 3])) return 1;
  return IsInside(pv[0], pu) || IsInside(pu[0], pv) ? 1 : 0;
}

}  // namespace

int TriTriIntersectWithSegment(const VxPoint3d& v0, const VxPoint3d& v1, const VxPoint3d& v2, const VxPoint3d& u0,
                               const VxPoint3d& u1, const VxPoint3d& u2, int& coplanar, VxPoint3d& start,
                               VxPoint3d& end) noexcept {
  const VxPoint3d v[3] = {v0, v1, v2};
  const VxPoint3d u[3] = {u0, u1, u2};

  const VxVector3d n1 = (v1 - v0) % (v2 - v0);
  const VxVector3d n2 = (u1 - u0) % (u2 - u0);
  if (IsZero(n1) || IsZero(n2)) {
    coplanar = 0;
    return 0;
  }
  const double d1 = -(n1 * v0.AsVector());
  double du[3];
  for (int i = 0; i < 3; ++i) du[i] = Flush(n1 * u[i].AsVector() + d1);
  if (du[0] * du[1] > 0.0 && du[0] * du[2] > 0.0) return 0;

  const double d2 = -(n2 * u0.AsVector());
  double dv[3];
  for (int i = 0; i < 3; ++i) dv[i] = Flush(n2 * v[i].AsVector() + d2);
  if (dv[0] * dv[1] > 0.0 && dv[0] * dv[2] > 0.0) return 0;

  // The intersection line's largest component gives the parameter.
  const VxVector3d dir = n1 % n2;
  int k = 0;
  double largest = std::fabs(dir.x);
  if (std::fabs(dir.y) > largest) {
    largest = std::fabs(dir.y);
    k = 1;
  }
  if (std::fabs(dir.z) > largest) k = 2;

  double vp[3], up[3];
  for (int i = 0; i < 3; ++i) {
    vp[i] = Coordinate(v[i], k);
    up[i] = Coordinate(u[i], k);
  }
  Interval a, b;
  if (!TriangleInterval(v, vp, dv, a)) {
    coplanar = 1;
    return CoplanarTriangles(n1, v, u);
  }
  coplanar = 0;
  // U's distances can all fall below the tolerance while V's do not (a tiny
  // V beside a large U): then U has no interval and nothing is found.
  if (!TriangleInterval(u, up, du, b)) return 0;

  if (a.a0 > a.a1) {
    std::swap(a.a0, a.a1);
    std::swap(a.p0, a.p1);
  }
  if (b.a0 > b.a1) {
    std::swap(b.a0, b.a1);
    std::swap(b.p0, b.p1);
  }
  if (a.a1 < b.a0 || b.a1 < a.a0) return 0;
  if (b.a0 < a.a0) {
    start = a.p0;
    end = b.a1 < a.a1 ? b.p1 : a.p1;
  } else {
    start = b.p0;
    end = b.a1 > a.a1 ? a.p1 : b.p1;
  }
  return 1;
}
