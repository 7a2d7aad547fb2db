#pragma once
// A planar segment from a start point to an end point.

#include "core/geometry/VxVector2d.h"

class VxLine2d {
 public:
  VxPoint2d start;
  VxPoint2d end;

  VxLine2d() = default;
  VxLine2d(const VxPoint2d& s, const VxPoint2d& e) : start(s), end(e) {}
  VxLine2d(double x1, double y1, double x2, double y2) : start(x1, y1), end(x2, y2) {}
  VxLine2d(const VxLine2d&) = default;
  VxLine2d& operator=(const VxLine2d&) = default;
  virtual ~VxLine2d() = default;

  VxLine2d& setStart(const VxPoint2d& p) {
    start = p;
    return *this;
  }
  VxLine2d& setEnd(const VxPoint2d& p) {
    end = p;
    return *this;
  }
  // The start for 0, the end for any other value.
  const VxPoint2d& operator[](int i) const { return i == 0 ? start : end; }
  VxPoint2d& operator[](int i) { return i == 0 ? start : end; }

  double length() const { return start.distanceTo(end); }

  // Intersection of the two infinite lines through the segments; the point may
  // lie outside either segment. False, and out unchanged, when the lines are
  // parallel or a segment has zero length.
  bool interSect(const VxLine2d& other, VxPoint2d& out) const;

  // With d the unit direction start → end: returns (p − start)·d, the distance
  // from the start along the line. offset (when given) receives the signed
  // perpendicular distance, positive left of the direction (y axis up).
  // A segment of zero length gives 0 for both.
  double DistanceFromP1(const VxPoint2d& p, double* offset = nullptr) const;
  double DistanceFromP1(const double& x, const double& y, double* offset = nullptr) const;
};
