/*
 * Fits a circle through three points in space and keeps the arc that passes through the middle
 * one. CalcArc derives the plane, rotates the points into it, solves the planar centre and maps
 * that back to world coordinates. Results and status are stored at the end, and the length and
 * area methods use them only while the status is 0.
 */
#include "core/geometry/VxCadArc.h"

#include <cmath>

#include "core/geometry/VxAffinMap3d.h"
#include "core/geometry/VxPoint3d.h"
#include "core/model/VxPointList.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

VxPoint3d Coords(const VxPoint* p) { return {p->X, p->Y, p->Z}; }

// Whether angle a lies on the counterclockwise sweep from s to e.
bool OnSweep(double a, double s, double e) {
  // When s is greater than e the sweep passes through zero: from 5 to 1 it holds 6 and 0.5 but not
  // 3.
  if (s <= e) return s <= a && a <= e;
  return a >= s || a <= e;
}

}  // namespace

VxCadArc::VxCadArc(VxPointList* list)
    : m_iStatus(1), m_Normal(0.0, 0.0, 0.0), m_dRadius(0.0), m_dStartAngle(0.0), m_dEndAngle(0.0) {
  // The return value is dropped here; callers learn the outcome from the status.
  CalcArc(list);
}

int VxCadArc::CalcArc(VxPointList* list) {
  if (!list || list->Count() < 3) return 0;
  const VxPoint3d P0 = Coords(list->Get(0));
  const VxPoint3d P1 = Coords(list->Get(1));
  const VxPoint3d P2 = Coords(list->Get(2));

  const VxVector3d d0 = P0 - P1;
  const VxVector3d d2 = P2 - P1;
  // Its length is |d0| |d2| times the sine of the angle at the middle point, so the test below
  // does not depend on the drawing's scale.
  const VxVector3d cross = d0 % d2;
  // Collinear points whose coordinates are not exactly representable leave
  // a tiny non-zero normal through rounding, which would pass a huge arc as
  // valid; a relative test catches them (and coincident points).
  if (!(cross.Norm() > 1e-12 * d0.Norm() * d2.Norm())) {
    m_iStatus = 2;
    return 0;
  }
  VxVector3d n = cross / cross.Norm();
  n = Normalized(n);

  const VxAffinMap3d M = MapEcsToWcs(n);
  const VxAffinMap3d Minv = VxAffinMap3d::Inv(M);
  const VxPoint3d q0 = Minv * P0;
  const VxPoint3d q1 = Minv * P1;
  const VxPoint3d q2 = Minv * P2;
  const double x0 = q0.x, y0 = q0.y, x1 = q1.x, y1 = q1.y, x2 = q2.x, y2 = q2.y;
  const double z1 = q1.z;

  // With the middle point as origin, a centre equally far from all three satisfies a0 * cx + b0 *
  // cy = s0 and a2 * cx + b2 * cy = s2. Points (1, 0), (0, 1), (-1, 0) give (0, -1), hence radius
  // 1 and centre (0, 0).
  const double a0 = x0 - x1, b0 = y0 - y1, a2 = x2 - x1, b2 = y2 - y1;
  const double s0 = (a0 * a0 + b0 * b0) / 2.0;
  const double s2 = (a2 * a2 + b2 * b2) / 2.0;
  if (std::isnan(a0)) {
    m_iStatus = 2;
    return 0;
  }

  double cx, cy;
  // Elimination divides by a0, so a vanishing a0 switches to a2; both cannot be zero unless the
  // points are collinear.
  if (std::fabs(a0) >= 1e-10) {
    cy = (s2 - s0 * a2 / a0) / (b2 - a2 * b0 / a0);
    cx = (s0 - cy * b0) / a0;
  } else {
    cy = (s0 - s2 * a0 / a2) / (b0 - a0 * b2 / a2);
    cx = (s2 - cy * b2) / a2;
  }
  m_dRadius = std::sqrt(cx * cx + cy * cy);
  const double Cx = cx + x1, Cy = cy + y1;

  double start = NormAngle(std::atan2(y0 - Cy, x0 - Cx));
  double end = NormAngle(std::atan2(y2 - Cy, x2 - Cx));
  const double middle = NormAngle(std::atan2(y1 - Cy, x1 - Cx));
  // Angles 3, 2, 1 fail, since the sweep from 3 to 1 misses 2; swapped, it runs from 1 to 3. The
  // start angle then belongs to the third point.
  if (!OnSweep(middle, start, end)) {
    const double t = start;
    start = end;
    end = t;
  }
  m_dStartAngle = start;
  m_dEndAngle = end;

  m_CenterUCS.X = Cx;
  m_CenterUCS.Y = Cy;
  m_CenterUCS.Z = z1;
  const VxPoint3d w = M * VxPoint3d(Cx, Cy, z1);
  m_CenterWCS.X = w.x;
  m_CenterWCS.Y = w.y;
  m_CenterWCS.Z = w.z;
  m_Normal = VxVector(n.x, n.y, n.z);
  m_iStatus = 0;
  return 1;
}

double VxCadArc::Sweep() const {
  double s = m_dEndAngle - m_dStartAngle;
  // Start 5 and end 1 give -4 + 2 pi, about 2.28.
  if (m_dEndAngle < m_dStartAngle) s += kTwoPi;
  return s;
}

// The status test matters because a failed recalculation leaves the old radius and angles in
// place.
double VxCadArc::GetArcLength() const { return m_iStatus == 0 ? Sweep() * m_dRadius : 0.0; }

double VxCadArc::GetCircleLength() const { return m_iStatus == 0 ? kTwoPi * m_dRadius : 0.0; }

double VxCadArc::GetArcArea() const { return m_iStatus == 0 ? Sweep() * m_dRadius * m_dRadius / 2.0 : 0.0; }

double VxCadArc::GetCircleArea() const { return m_iStatus == 0 ? kPi * m_dRadius * m_dRadius : 0.0; }
