#pragma once
// VxLine3d: a line or ray in space with a start point, an end point and a
// unit direction (viewing rays, construction lines).
//
// The direction is normalised whenever it is set from points or from a
// vector; the operations below take it to be a unit vector, so parameters
// along the line are distances from the start. Normalising a zero vector (a
// line from two equal points, a zero direction) gives NaN components; nothing
// guards against it.

#include "core/geometry/VxPoint3d.h"

class VxLine3d {
 public:
  // Start and end (0, 0, 0), direction (0, 0, 0).
  VxLine3d() noexcept = default;
  // Start p, end q (each with its own w), direction (q - p) normalised.
  VxLine3d(const VxPoint3d& p, const VxPoint3d& q) noexcept;
  // Start p, direction dir normalised, end one unit from the start.
  VxLine3d(const VxPoint3d& p, const VxVector3d& dir) noexcept;

  // Replaces the start; end and direction stay.
  void setStart(const VxPoint3d& p) noexcept { start = p; }
  // Replaces the end; with updateDirection, direction := (end - start)
  // normalised.
  void setEnd(const VxPoint3d& p, bool updateDirection) noexcept;
  // direction := dir normalised (its w copied from dir); start and end stay.
  void setDirection(const VxVector3d& dir) noexcept;

  const VxPoint3d& getStart() const noexcept { return start; }
  const VxPoint3d& getEnd() const noexcept { return end; }
  const VxVector3d& getDirection() const noexcept { return direction; }
  double getLength() const noexcept { return start.Distance(end); }

  // start + t direction.
  VxPoint3d Evaluate(double t) const noexcept { return start + t * direction; }

  // foot := the foot of the perpendicular from p. Unbounded: true. Bounded:
  // false when the foot lies before the start or beyond the end (both ends
  // inclusive), else true.
  bool getClosestPointTo(const VxPoint3d& p, VxPoint3d& foot, bool unbounded) const noexcept;
  // Distance of p from the infinite line.
  double getNormDistance(const VxPoint3d& p) const noexcept;
  // The same, and the foot of the perpendicular.
  double getNormDistance(const VxPoint3d& p, VxPoint3d& foot) const noexcept;
  // The same, and whether the foot lies in the box spanned by start and end
  // (all bounds inclusive).
  double getNormDistance(const VxPoint3d& p, bool& onSegment) const noexcept;
  // dist := distance from start to p; true when p lies on the infinite line
  // (normal distance below 1e-10).
  bool getDistAtPoint(const VxPoint3d& p, double& dist) const noexcept;

  // Closest approach of two lines: point := the midpoint of the two closest
  // points; returns their distance (0 when the lines meet). Returns -1 and
  // leaves point unchanged when the lines are within 1 degree of parallel
  // (|d1 x d2| <= cos 89 degrees) or the system is singular.
  double Intersect(const VxLine3d& other, VxPoint3d& point) const noexcept;

  // Does nothing.
  void DbgPrintf(const char* format) const noexcept;

 private:
  VxPoint3d start;
  VxPoint3d end;
  VxVector3d direction;
};
