/*
 * Intersects two circles once, on construction, and keeps both solutions and the foot of their
 * chord for the getters.
 */
#include "core/geometry/VxCadBogenschlag.h"

#include <cmath>

VxCadBogenschlag::VxCadBogenschlag(const VxPoint3d& c1, double r1, const VxPoint3d& c2, double r2, double tolerance)
    : m_C1(c1), m_dR1(r1), m_C2(c2), m_dR2(r2) {
  m_bValid = Calc(tolerance);
}

bool VxCadBogenschlag::Calc(double t) {
  const double d = m_C1.Distance(m_C2);
  const double r1 = m_dR1, r2 = m_dR2;
  if (d <= t && std::fabs(r1 - r2) <= t) {
    m_bConcentric = true;
    return false;
  }
  if (d < r1 && d < r2 && std::fabs(d - std::fabs(r1 - r2)) < t) return false;
  if (r1 + r2 < d) return false;
  // Centres (0, 0) and (8, 0) with both radii 5 give a = 4 and h = 3, so P1 is (4, -3) and P2 is
  // (4, 3).
  const double a = (d * d + r1 * r1 - r2 * r2) / (2.0 * d);
  // One circle wholly inside the other ends here: radii 5 and 1 with centres 2 apart give a = 7.
  if (r1 * r1 - a * a < 0.0) return false;
  const double h = std::sqrt(r1 * r1 - a * a);
  const VxVector3d u = (m_C2 - m_C1) / d;
  m_Base = m_C1 + a * u;
  const VxVector3d p = Normalized(VxVector3d(u.y, -u.x, u.z));
  m_P1 = m_Base + h * p;
  m_P2 = m_Base - h * p;
  return true;
}

VxPoint3d VxCadBogenschlag::GetNearestPoint(const VxPoint3d& p) const {
  return p.Distance(m_P2) < p.Distance(m_P1) ? m_P2 : m_P1;
}

VxPoint3d VxCadBogenschlag::GetConcentricPx(double angle) const {
  return {m_C1.x + m_dR1 * std::cos(angle), m_C1.y + m_dR1 * std::sin(angle), m_C1.z};
}
