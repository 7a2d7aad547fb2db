#include "core/geometry/VxFace2d.h"

#include <cmath>

#include "core/geometry/VxLine2d.h"

VxFace2d::VxFace2d() : m_bTriangle(false), m_bSet(false) {}

VxFace2d::VxFace2d(const VxVector2d& a, const VxVector2d& b, const VxVector2d& c) { set(a, b, c); }

VxFace2d::VxFace2d(const VxVector2d& a, const VxVector2d& b, const VxVector2d& c, const VxVector2d& d) {
  set(a, b, c, d);
}

VxFace2d& VxFace2d::set(const VxVector2d& a, const VxVector2d& b, const VxVector2d& c) {
  m_corner[0] = a;
  m_corner[1] = b;
  m_corner[2] = c;
  m_corner[3] = VxVector2d::kIdentity;
  m_bTriangle = true;
  m_bSet = true;
  return *this;
}

VxFace2d& VxFace2d::set(const VxVector2d& a, const VxVector2d& b, const VxVector2d& c, const VxVector2d& d) {
  m_corner[0] = a;
  m_corner[1] = b;
  m_corner[2] = c;
  m_corner[3] = d;
  m_bTriangle = false;
  m_bSet = true;
  return *this;
}

// Barycentric test of p in the triangle a, b, c; edges and corners count as
// inside. A degenerate triangle gives non-finite u, v and fails every
// comparison.
static bool InsideTriangle(const VxVector2d& a, const VxVector2d& b, const VxVector2d& c, const VxPoint2d& p) {
  const VxVector2d e1 = b - a, e2 = c - a, q(p.x - a.x, p.y - a.y);
  const double e11 = e1.dotProduct(e1), e22 = e2.dotProduct(e2), e12 = e2.dotProduct(e1);
  const double q1 = q.dotProduct(e1), q2 = q.dotProduct(e2);
  const double d = e22 * e11 - e12 * e12;
  const double u = (e22 * q1 - q2 * e12) / d;
  const double v = (q2 * e11 - q1 * e12) / d;
  return u >= 0.0 && v >= 0.0 && u + v <= 1.0;
}

bool VxFace2d::isInside(const VxPoint2d& p) const {
  if (!m_bSet) return false;
  if (InsideTriangle(m_corner[0], m_corner[1], m_corner[2], p)) return true;
  if (m_bTriangle) return false;
  return InsideTriangle(m_corner[2], m_corner[3], m_corner[0], p);
}

void VxFace2d::DbgPrintf(const char*) const {}

bool Vx2d_DbgPrintfSelftest() {
  const VxFace2d triangle({0, 0}, {2, 0}, {2, 2});
  const VxFace2d square({0, 0}, {2, 0}, {2, 2}, {0, 2});
  // Corners, edge midpoints and two interior points: every one lies in the
  // square (edges count as inside), the triangle holds those with y <= x.
  const VxPoint2d probes[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0}, {2, 1}, {1, 2}, {0, 1}, {1.5, 1}, {1, 1.5}};
  bool ok = true;
  for (const VxPoint2d& p : probes) ok = ok && triangle.isInside(p) == (p.y <= p.x) && square.isInside(p);

  // The diagonal's line meets the other diagonal at (5, 5) and the y axis at
  // the origin; its parallel it never meets.
  const VxLine2d diagonal(0, 0, 10, 10);
  const struct {
    VxLine2d other;
    bool meets;
    double at;  // x = y of the meeting point
  } lines[] = {{{0, 10, 10, 0}, true, 5}, {{0, 1, 0, 10}, true, 0}, {{0, 1, 10, 11}, false, 0}};
  for (const auto& l : lines) {
    VxPoint2d hit;
    const bool meets = diagonal.interSect(l.other, hit);
    ok = ok && meets == l.meets && (!meets || (std::fabs(hit.x - l.at) < 1e-12 && std::fabs(hit.y - l.at) < 1e-12));
  }
  return ok;
}
