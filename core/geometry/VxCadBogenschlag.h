#pragma once
// VxCadBogenschlag: the intersection of two circles given by centre and
// radius (the arc intersection of a CAD drawing).
//
// P1 and P2 lie on either side of the line of centres, Base is the foot of
// the common chord on it. For centres at the same height the solutions lie in
// that horizontal plane; the z of the centre direction is carried into the
// perpendicular (callers rely on it). No solution: invalid; the same circle
// twice: invalid and concentric (any point of it: GetConcentricPx).

#include "core/geometry/VxPoint3d.h"

class VxCadBogenschlag {
 public:
  VxCadBogenschlag(const VxPoint3d& c1, double r1, const VxPoint3d& c2, double r2, double tolerance);
  VxCadBogenschlag(const VxCadBogenschlag&) = default;
  VxCadBogenschlag& operator=(const VxCadBogenschlag&) = default;
  virtual ~VxCadBogenschlag() = default;

  bool IsValid() const { return m_bValid; }
  bool IsConcentric() const { return m_bConcentric; }
  const VxPoint3d& P1() const { return m_P1; }
  const VxPoint3d& P2() const { return m_P2; }
  const VxPoint3d& Base() const { return m_Base; }
  // The solution nearer to p; P1 when both are equally far.
  VxPoint3d GetNearestPoint(const VxPoint3d& p) const;
  // (x1 + r1 cos angle, y1 + r1 sin angle, z1).
  VxPoint3d GetConcentricPx(double angle) const;

 protected:
  bool Calc(double tolerance);

  VxPoint3d m_C1;
  double m_dR1;
  VxPoint3d m_C2;
  double m_dR2;
  VxPoint3d m_P1;
  VxPoint3d m_P2;
  VxPoint3d m_Base;
  bool m_bValid = false;
  bool m_bConcentric = false;
};
