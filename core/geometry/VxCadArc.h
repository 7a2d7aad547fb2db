#pragma once
// VxCadArc: the circle or arc through three points, for CAD drawing commands.
//
// The constructor does the whole calculation; CalcArc may be called again.
// The arc lies in the plane of the three points and runs counterclockwise
// about the unit normal from the start angle (first point) to the end angle
// (third point); the middle point always lies on that sweep. Angles are
// measured in the plane system that MapEcsToWcs builds from the normal
// (origin at the world origin), from its x axis, in 0 ... 2 pi.
//
// Status: 1 until a calculation succeeds (also after a call with fewer than
// three points), 0 after success, 2 for collinear or coincident points.

#include "core/geometry/VxVector.h"
#include "core/model/VxPoint.h"

class VxPointList;

class VxCadArc {
 public:
  explicit VxCadArc(VxPointList* list);
  VxCadArc(const VxCadArc&) = default;
  VxCadArc& operator=(const VxCadArc&) = default;
  virtual ~VxCadArc() = default;

  // The first three points of the list (the second is the middle point).
  // 1 when the arc was made; 0 otherwise, leaving the earlier results (and,
  // for too few points, the status) in place.
  int CalcArc(VxPointList* list);

  int IsOk() const { return m_iStatus == 0 ? 1 : 0; }
  int GetStatus() const { return m_iStatus; }
  const VxPoint& GetCenterWCS() const { return m_CenterWCS; }
  // X, Y in the plane system; Z the plane's height along the normal.
  const VxPoint& GetCenterUCS() const { return m_CenterUCS; }
  const VxVector& GetNormal() const { return m_Normal; }
  double GetRadius() const { return m_dRadius; }
  double GetStartAngle() const { return m_dStartAngle; }
  double GetEndAngle() const { return m_dEndAngle; }

  // Lengths and areas; 0 unless the status is 0.
  double GetArcLength() const;     // sweep * radius
  double GetCircleLength() const;  // 2 pi * radius
  double GetArcArea() const;       // sector: sweep * radius^2 / 2
  double GetCircleArea() const;    // pi * radius^2

 private:
  double Sweep() const;

  int m_iStatus;
  VxPoint m_CenterWCS;
  VxPoint m_CenterUCS;
  VxVector m_Normal;
  double m_dRadius;
  double m_dStartAngle;
  double m_dEndAngle;
};
