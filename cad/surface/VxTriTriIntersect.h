#pragma once
// Whether two triangles in space intersect, and the segment they have in
// common: Möller's interval overlap test (1997) in double precision, with
// signed distances below 1e-6 (not normalised: in units of the plane
// normal's length) counting as 0.

#include "core/geometry/VxPoint3d.h"

// Returns 1 when the triangles V and U intersect, 0 otherwise.
// coplanar is written on every call that gets past the two plane rejections:
// 1 when the triangles lie in one plane (then the end points are left as
// they were), 0 otherwise. The end points are written only for a result of 1
// with coplanar 0: the common segment, in the direction in which the
// parameter along the intersection line grows.
// A triangle with a zero normal (collinear or repeated corners) gives 0 with
// coplanar 0, and so does a pair in which only U's distances to V's plane
// all fall below the tolerance.
int TriTriIntersectWithSegment(const VxPoint3d& v0, const VxPoint3d& v1, const VxPoint3d& v2, const VxPoint3d& u0,
                               const VxPoint3d& u1, const VxPoint3d& u2, int& coplanar, VxPoint3d& start,
                               VxPoint3d& end) noexcept;
