/*
 * Ranks the eight box corners by signed distance from the plane, keeps the first four, puts them
 * in number order and moves each along the normal. Corners and distances are swapped together in
 * both sorts, because the projection needs each corner's own distance.
 */
#include "opengl/GlSipPlane.h"

#include <cmath>
#include <utility>

#include "core/geometry/VxPlane.h"

bool GlSipPlaneCorners(const VxPlane& plane, const VxBoundingBox3d& box, GlSipCorner out[4]) {
  const double a = plane.A();
  const double b = plane.B();
  const double c = plane.C();
  const double length = std::sqrt(a * a + b * b + c * c);
  // Written as a negated comparison so that a NaN length is refused too.
  if (!(length > 0.0) || !std::isfinite(length) || !std::isfinite(plane.D()) || !box.IsValid()) return false;
  const double x0 = box.Xmin(), x1 = box.Xmax();
  const double y0 = box.Ymin(), y1 = box.Ymax();
  const double z0 = box.Zmin(), z1 = box.Zmax();
  GlSipCorner corners[8] = {
      {11, {x0, y0, z0}}, {12, {x1, y0, z0}}, {13, {x1, y1, z0}}, {14, {x0, y1, z0}},
      {24, {x0, y0, z1}}, {23, {x1, y0, z1}}, {22, {x1, y1, z1}}, {21, {x0, y1, z1}},
  };
  double distance[8];
  for (int i = 0; i < 8; ++i) {
    const VxPoint3d& p = corners[i].p;
    distance[i] = (a * p.x + b * p.y + c * p.z + plane.D()) / length;
  }
  // The exchange sort over every pair (i, j): descending distance first,
  // then the first four by ascending number; ties keep this scheme's order.
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j)
      if (distance[i] > distance[j]) {
        std::swap(distance[i], distance[j]);
        std::swap(corners[i], corners[j]);
      }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (corners[i].id < corners[j].id) {
        std::swap(distance[i], distance[j]);
        std::swap(corners[i], corners[j]);
      }
  // Projected along the unit normal.
  const double nx = a / length, ny = b / length, nz = c / length;
  for (int i = 0; i < 4; ++i) {
    out[i].id = corners[i].id;
    const VxPoint3d& p = corners[i].p;
    // For box heights 0 to 10 and the plane z = 4 (C = 1, D = -4), the upper corners have distance
    // 6 and win over -4; they come out as 21, 22, 23, 24 at z = 10 - 6 = 4.
    out[i].p = VxPoint3d(p.x - nx * distance[i], p.y - ny * distance[i], p.z - nz * distance[i]);
  }
  return true;
}
