#pragma once
// Triangles in space that rays are shot into (mesh picking, rays onto
// surfaces): VxTrinagle3d with its three vertices, and VxTrinagle3d_uvn with
// the edge vectors and the normal precomputed for many ray tests.
//
// Tolerances are absolute: a triangle counts as degenerate, and a ray as
// parallel to it, when the unnormalised normal u x v (or its dot product with
// the ray direction) is below 1e-6 in magnitude. u x v scales with the square
// of the edge lengths, so in metre units triangles with edges below about
// 1 mm count as degenerate or parallel. Mesh code with finer detail must work
// in smaller units.
//
// Ray test results: -1 degenerate triangle (VxTrinagle3d only), 0 no hit (the
// ray misses, points away, or runs parallel beside the plane), 1 hit, 2 the
// ray lies in the triangle's plane. The ray is the line's start and direction;
// its end is not used. Points on an edge or a vertex count as inside. Once the
// ray has met the plane in front of its start, point receives that meeting
// point even when the result is 0 (outside the triangle).

#include "core/geometry/VxPoint3d.h"

class VxLine3d;

class VxTrinagle3d {
 public:
  VxTrinagle3d() noexcept = default;
  VxTrinagle3d(const VxTrinagle3d&) noexcept = default;
  VxTrinagle3d& operator=(const VxTrinagle3d&) noexcept = default;
  virtual ~VxTrinagle3d() = default;

  // See the file comment; *t (when given) receives the ray parameter of a
  // hit, in units of the direction's length.
  int Intersect(const VxLine3d& line, VxPoint3d& point, double* t = nullptr) const noexcept;

  VxPoint3d p0, p1, p2;
};

class VxTrinagle3d_uvn {
 public:
  // Copies the vertices (with their w) and computes u = p1 - p0,
  // v = p2 - p0 and n = u x v (not normalised).
  VxTrinagle3d_uvn(const VxTrinagle3d& t) noexcept
      : p0(t.p0), p1(t.p1), p2(t.p2), u(t.p1 - t.p0), v(t.p2 - t.p0), n(u % v) {}

  // |n.x|, |n.y| and |n.z| all below 1e-6.
  bool IsDegenerate() const noexcept { return n.IsDegenerate(1e-6); }

  // The ray test with the stored vectors. It has no degenerate test and
  // never returns -1: callers test IsDegenerate first.
  int Intersect(const VxLine3d& line, VxPoint3d& point, double* t = nullptr) const noexcept;

  VxPoint3d p0, p1, p2;
  VxVector3d u, v, n;
};
