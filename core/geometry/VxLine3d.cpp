/*
 * Projects points onto lines in space and finds the closest approach of two lines. The
 * constructors and setters that take a vector or two points store a normalised direction, and the
 * projections rely on it: a dot product with it is directly a distance from the start. The
 * direction is stored apart from the end point, so setStart, or setEnd without the update, can
 * leave the two disagreeing. The getNormDistance overloads share one cross-product formula, and
 * Intersect solves a 3 x 3 system with GaussLoeserRelMax.
 */
#include "core/geometry/VxLine3d.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/VxMatrix.h"

VxLine3d::VxLine3d(const VxPoint3d& p, const VxPoint3d& q) noexcept : start(p), end(q), direction(Normalized(q - p)) {}

VxLine3d::VxLine3d(const VxPoint3d& p, const VxVector3d& dir) noexcept : start(p), direction(Normalized(dir)) {
  end = start + direction;
}

void VxLine3d::setEnd(const VxPoint3d& p, bool updateDirection) noexcept {
  end = p;
  if (updateDirection) direction = Normalized(end - start);
}

void VxLine3d::setDirection(const VxVector3d& dir) noexcept {
  direction = dir;
  direction.Normalize();
}

bool VxLine3d::getClosestPointTo(const VxPoint3d& p, VxPoint3d& foot, bool unbounded) const noexcept {
  const double t = (p - start) * direction;
  foot = start + t * direction;
  if (unbounded) return true;
  // foot is written even when the result is false: with a length of 3 and t = 5 it lies 2 beyond
  // the end.
  return !(t < 0.0 || t > getLength());
}

double VxLine3d::getNormDistance(const VxPoint3d& p) const noexcept { return ((p - start) % direction).Norm(); }

double VxLine3d::getNormDistance(const VxPoint3d& p, VxPoint3d& foot) const noexcept {
  foot = start + ((p - start) * direction) * direction;
  return getNormDistance(p);
}

double VxLine3d::getNormDistance(const VxPoint3d& p, bool& onSegment) const noexcept {
  const VxPoint3d foot = start + ((p - start) * direction) * direction;
  onSegment = true;
  for (int k = 0; k < 3; ++k) {
    const double lo = std::min(start[k], end[k]);
    const double hi = std::max(start[k], end[k]);
    if (!(lo <= foot[k] && foot[k] <= hi)) onSegment = false;
  }
  return getNormDistance(p);
}

bool VxLine3d::getDistAtPoint(const VxPoint3d& p, double& dist) const noexcept {
  dist = start.Distance(p);
  return getNormDistance(p) < 1e-10;
}

double VxLine3d::Intersect(const VxLine3d& other, VxPoint3d& point) const noexcept {
  // A zero direction becomes NaN here, and the negated comparison below then rejects it with -1.
  const VxVector3d d1 = Normalized(direction);
  const VxVector3d d2 = Normalized(other.direction);
  const VxVector3d n = d1 % d2;
  // Lines within one degree of parallel (|sin| <= sin 1 degree = cos 89
  // degrees) have no reliable closest approach.
  if (!(n.Norm() > std::cos(1.5533430342749532))) return -1.0;

  // Columns n, d1, -d2; solution (k, s, t) of
  // start + s d1 + k n = other.start + t d2.
  const VxVector3d rhs = other.start - start;
  const double a[9] = {n.x, d1.x, -d2.x,  //
                       n.y, d1.y, -d2.y,  //
                       n.z, d1.z, -d2.z};
  VxMatrix A(a, 3, 3);
  const double b[3] = {rhs.x, rhs.y, rhs.z};
  VxMatrix B(b, 3, 1);
  if (GaussLoeserRelMax(A, B) != 0) return -1.0;
  // The solver has overwritten B with (k, s, t); k only measures the gap along n and is not
  // needed.
  const double s = B[2][1];
  const double t = B[3][1];
  const VxPoint3d q1 = start + s * d1;
  const VxPoint3d q2 = other.start + t * d2;
  point = q1.MiddlePoint(q2);
  return q1.Distance(q2);
}

void VxLine3d::DbgPrintf(const char*) const noexcept {}
