#include "cad/surface/AcGePoly2Triangle.h"

#include <cmath>

#include "core/geometry/VxMatrix.h"

namespace {

// A corner whose turn is below this is reflex or degenerate. The value is
// 1e-10 as a float, which the drawings made so far were triangulated with.
const double kEarThreshold = static_cast<double>(1e-10f);

// Cross products below this fraction of |e1| |e2| count as collinear.
constexpr double kCollinear = 1e-12;

double Turn(const VxPoint2d& a, const VxPoint2d& b, const VxPoint2d& c) noexcept {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Inside or on the border of the counter-clockwise triangle a, b, c.
bool IsInsideOrOn(const VxPoint2d& a, const VxPoint2d& b, const VxPoint2d& c, const VxPoint2d& p) noexcept {
  return (c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x) >= 0.0 &&
         (a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x) >= 0.0 &&
         (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) >= 0.0;
}

bool IsEar(const std::vector<VxPoint2d>& pts, const std::vector<int>& v, int nv, int u, int vv, int w) {
  const VxPoint2d& a = pts[v[u]];
  const VxPoint2d& b = pts[v[vv]];
  const VxPoint2d& c = pts[v[w]];
  if (Turn(a, b, c) < kEarThreshold) return false;
  for (int p = 0; p < nv; ++p) {
    if (p == u || p == vv || p == w) continue;
    if (IsInsideOrOn(a, b, c, pts[v[p]])) return false;
  }
  return true;
}

// Newell's normal: exact for planar polygons, and defined for any that
// enclose an area, whatever their first corners do.
VxVector3d NewellNormal(const std::vector<VxPoint3d>& pts) noexcept {
  VxVector3d n;
  const VxPoint3d& o = pts.front();  // relative to a corner, for large coordinates
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const VxVector3d a = pts[i] - o;
    const VxVector3d b = pts[(i + 1) % pts.size()] - o;
    n += VxVector3d((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
  }
  return n;
}

// The normal of the polygon's plane, or the zero vector when it has none.
VxVector3d PlaneNormal(const std::vector<VxPoint3d>& pts) noexcept {
  const VxVector3d e1 = pts[1] - pts[0];
  const VxVector3d e2 = pts[2] - pts[0];
  const VxVector3d n = e1 % e2;
  if (n.Norm() > kCollinear * e1.Norm() * e2.Norm()) return n;
  return NewellNormal(pts);
}

}  // namespace

double VxSignedArea2(const std::vector<VxPoint2d>& polygon) noexcept {
  double a = 0.0;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const VxPoint2d& p = polygon[(i + n - 1) % n];
    const VxPoint2d& q = polygon[i];
    a += p.x * q.y - q.x * p.y;
  }
  return a;
}

AcGePoly2Triangle::AcGePoly2Triangle(const std::vector<VxPoint2d>& points) : m_Points2d(points) {
  Triangulate(m_Points2d);
}

AcGePoly2Triangle::AcGePoly2Triangle(const std::vector<VxPoint3d>& points) : m_Points3d(points) {
  if (points.size() < 3) return;
  VxVector3d n = PlaneNormal(points);
  const double length = n.Norm();
  if (!(length > 0.0) || !std::isfinite(length)) return;
  n /= length;
  VxVector3d ax, ay;
  ArbAxisAlg(n, ax, ay);
  std::vector<VxPoint2d> plane;
  plane.reserve(points.size());
  for (const VxPoint3d& p : points) {
    const VxVector3d d = p - points.front();
    plane.emplace_back(d * ax, d * ay);
  }
  Triangulate(plane);
}

void AcGePoly2Triangle::Triangulate(const std::vector<VxPoint2d>& pts) {
  const int n = static_cast<int>(pts.size());
  if (n < 3) return;
  // The walk runs counter-clockwise for either orientation of the input.
  std::vector<int> v(n);
  const bool ccw = VxSignedArea2(pts) > 0.0;
  for (int i = 0; i < n; ++i) v[i] = ccw ? i : n - 1 - i;

  m_Triangles.Reserve(static_cast<std::size_t>(n - 2));
  int nv = n;
  int guard = 2 * nv;  // a whole turn without an ear ends the clipping
  int vi = nv - 1;
  while (nv > 2) {
    if (guard-- <= 0) return;
    int u = vi;
    if (u >= nv) u = 0;
    vi = u + 1;
    if (vi >= nv) vi = 0;
    int w = vi + 1;
    if (w >= nv) w = 0;
    if (IsEar(pts, v, nv, u, vi, w)) {
      m_Triangles.Add(v[u], v[vi], v[w]);
      v.erase(v.begin() + vi);
      --nv;
      guard = 2 * nv;
    }
  }
}

bool AcGePoly2Triangle::GetTrianglePoints(std::vector<VxPoint3d>& out, int index) const {
  return !m_Points3d.empty() && m_Triangles.AppendPoints(out, m_Points3d, index);
}

bool AcGePoly2Triangle::GetTrianglePoints2d(std::vector<VxPoint2d>& out, int index) const {
  return !m_Points2d.empty() && m_Triangles.AppendPoints(out, m_Points2d, index);
}
