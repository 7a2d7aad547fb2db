#pragma once
// The ray-triangle test of the mesh operations (nearest hits, the view table
// of a photo, the depth maps).
//
// It keeps the hit rule and the hit point of VxTrinagle3d::Intersect, but
// its tolerances grow with the triangle, so that a mesh in metres with
// millimetre cells behaves like one in kilometres:
//   degenerate: |u x v| <= 1e-6 |u| |v|     (u = B - A, v = C - A)
//   parallel:   |n . d| <= 1e-6 |u| |v| |d| (n = u x v, d the direction)
// For a triangle with |u| |v| = 1 these are the absolute tolerances of
// VxTrinagle3d.
//
// Results: -1 degenerate triangle, 0 no hit (the ray misses, points away, or
// runs parallel beside the plane), 1 hit, 2 the ray lies in the triangle's
// plane. A point on an edge or a vertex counts as inside. Once the ray has
// met the plane at or in front of its start, point receives that meeting
// point even when the result is 0.

#include "core/geometry/VxTrinagle3d.h"

class VxLine3d;

// True for a triangle too thin to be hit (the first rule above).
bool VxMeshIsDegenerate(const VxTrinagle3d_uvn& triangle) noexcept;

// The test above; *t (when given) receives the ray parameter of a hit, in
// units of the direction's length.
int VxMeshIntersectRay(const VxTrinagle3d_uvn& triangle, const VxLine3d& ray, VxPoint3d& point,
                       double* t = nullptr) noexcept;
