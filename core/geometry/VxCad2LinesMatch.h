#pragma once
// VxCad2LinesMatch: where two lines, each given by two points, meet (trim or
// extend both to their meeting point).
//
// Lines crossing at more than the given angle (degrees) meet at their
// closest points, each new end passing the crossing by its extension; lines
// crossing at a smaller angle count as parallel and end at the feet of the
// midpoint of their closest pair of end points. The plane modes set one
// coordinate aside during the calculation and restore it in the results: the
// first far end takes P1's, the second far end P4's, both meeting points the
// mean of P2's and P3's. A line whose two points coincide (in the plane of
// the mode) makes the match invalid.

#include "core/geometry/VxPoint3d.h"

class VxCad2LinesMatch {
 public:
  enum eMatchMode { Space = 0, PlaneXY = 1, PlaneXZ = 2, PlaneYZ = 3 };

  VxCad2LinesMatch(const VxPoint3d& p1, const VxPoint3d& p2, const VxPoint3d& p3, const VxPoint3d& p4,
                   double extension1, double extension2, double angle, eMatchMode mode);
  VxCad2LinesMatch(const VxCad2LinesMatch&) = default;
  VxCad2LinesMatch& operator=(const VxCad2LinesMatch&) = default;
  virtual ~VxCad2LinesMatch() = default;

  bool IsValid() const { return m_bValid; }
  // Distance between the two meeting points.
  double Distance() const;
  // 0 the lines meet exactly, 1 a gap of at most 5 % of the shorter
  // resulting line, 2 a larger gap.
  int ValueDistance() const;
  VxPoint3d MiddlePoint() const;

  VxPoint3d m_P1, m_P2, m_P3, m_P4;
  double m_dExtension1;
  double m_dExtension2;
  VxPoint3d m_FarEnd1;
  VxPoint3d m_Match1;
  VxPoint3d m_FarEnd2;
  VxPoint3d m_Match2;
  bool m_bValid = false;
  bool m_bParallel = false;

 private:
  bool Calc(double threshold);
};
