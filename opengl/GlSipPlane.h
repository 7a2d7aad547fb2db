#pragma once
// The quad by which the coordinate painter shows a single-image measurement
// plane: of the eight corners of a box, the four lying furthest on the
// plane's positive side, in ascending corner number, projected onto the
// plane. Corners are numbered 11 (x0, y0, z0), 12 (x1, y0, z0),
// 13 (x1, y1, z0), 14 (x0, y1, z0), 24 (x0, y0, z1), 23 (x1, y0, z1),
// 22 (x1, y1, z1), 21 (x0, y1, z1), so the ascending numbers of the corners
// of any face follow its outline. For a plane parallel to a face this is
// that face projected onto the plane.

#include "core/geometry/VxBoundingBox3d.h"
#include "core/geometry/VxPoint3d.h"

class VxPlane;

struct GlSipCorner {
  unsigned int id = 0;
  VxPoint3d p;
};

// The four projected corners, in order; false (out unchanged) for a plane
// with a zero or non-finite normal or an empty box.
bool GlSipPlaneCorners(const VxPlane& plane, const VxBoundingBox3d& box, GlSipCorner out[4]);
