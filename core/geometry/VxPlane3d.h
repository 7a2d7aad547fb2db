#pragma once
// VxPlane3d: the plane of all X with n . X + d = 0 in normal form.
//
// The normal is normalised by every constructor and by SetNorm, so Dist(P) is
// the signed distance of P (positive on the side into which the normal
// points) and d the signed distance of the origin. Normalising a zero vector
// gives NaN components; nothing guards against it.
//
// Orientation: the constructors from a point with a normal, and from a point
// with two spanning vectors, turn the normal towards the origin (so d >= 0);
// the constructor from three points keeps the normal of the plane fit as it
// comes. Callers rely on both.

#include "core/geometry/VxPoint3d.h"

class VxLine3d;

class VxPlane3d {
 public:
  // normal := n normalised, dist := d.
  VxPlane3d(const VxVector3d& n, double d) noexcept;
  // The plane through p with the normal n, turned so that it points from
  // the plane towards the origin (a plane through the origin keeps n's
  // sense); dist is then the distance of the origin and not negative.
  VxPlane3d(const VxPoint3d& p, const VxVector3d& n) noexcept;
  // The plane through p spanned by a and b: normal b x a, then as above.
  VxPlane3d(const VxPoint3d& p, const VxVector3d& a, const VxVector3d& b) noexcept;
  // The plane through three points by the plane fit (VxCalcPlane): the
  // fitted plane's unit normal, not re-oriented, and its constant. When the
  // fit fails (coincident or collinear points) normal and dist stay 0.
  VxPlane3d(const VxPoint3d& p1, const VxPoint3d& p2, const VxPoint3d& p3);

  // normal := n normalised; dist unchanged.
  void SetNorm(const VxVector3d& n) noexcept;
  void SetDist(double d) noexcept { dist = d; }
  const VxVector3d& GetNorm() const noexcept { return normal; }
  double GetDist() const noexcept { return dist; }

  // n . P + d (x, y, z of P only).
  double Dist(const VxPoint3d& p) const noexcept { return normal * p.AsVector() + dist; }
  // The foot of p on the plane.
  VxPoint3d Projection(const VxPoint3d& p) const noexcept { return p - Dist(p) * normal; }

  // Intersection with the infinite line: 0 and the point (the line
  // parameter may be negative), or 1 when |n . direction| < 1e-6 (point
  // unchanged).
  int Intersect(const VxLine3d& line, VxPoint3d& point) const noexcept;
  // Line of intersection of two planes: 0 and the line's start and unit
  // direction (its end is not set), or -1 for parallel planes and when no
  // start can be found (opposite normals).
  //
  // The start lies in z = 0 when that 2 x 2 system is regular, otherwise
  // in y = 0, otherwise in x = 0 (the first system whose determinant is
  // not exactly 0).
  int Intersect(const VxPlane3d& other, VxLine3d& line) const noexcept;

  // The caller's message (when not empty) as one debug text; nothing of the
  // plane is printed.
  [[gnu::format(printf, 2, 3)]] void DbgPrintf(const char* format, ...) const;

 private:
  VxVector3d normal;
  double dist = 0.0;
};
