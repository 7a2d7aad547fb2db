/*
 * Copies host points into VxPoint3d values for the triangulation and splitting classes, and copies
 * their triangles back into host arrays. Both AcGeGetTrianglePoints overloads fetch into a local
 * vector first, so the output array is touched only after the lookup succeeded.
 */
#include "cad/common/AcGeSurfaceHost.h"

#include <vector>

namespace {

// Appends behind whatever the array already holds; an empty input counts as failure.
bool appendPoints(const std::vector<VxPoint3d>& points, AcGePoint3dArray& out) {
  for (const VxPoint3d& p : points) out.append(AcGePoint3d(p.x, p.y, p.z));
  return !points.empty();
}

}  // namespace

AcGePoly2Triangle AcGeMakePoly2Triangle(const AcGePoint3dArray& polygon) {
  std::vector<VxPoint3d> points;
  points.reserve(static_cast<std::size_t>(polygon.length()));
  for (const AcGePoint3d& p : polygon) points.emplace_back(p.x, p.y, p.z);
  return AcGePoly2Triangle(points);
}

AcGeSplitTriangle AcGeMakeSplitTriangle(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2,
                                        double maxLength) {
  return AcGeSplitTriangle(VxPoint3d(p0.x, p0.y, p0.z), VxPoint3d(p1.x, p1.y, p1.z), VxPoint3d(p2.x, p2.y, p2.z),
                           maxLength);
}

bool AcGeGetTrianglePoints(const AcGePoly2Triangle& triangles, AcGePoint3dArray& out, int index) {
  std::vector<VxPoint3d> points;
  // The short circuit keeps a failed lookup from appending anything.
  return triangles.GetTrianglePoints(points, index) && appendPoints(points, out);
}

bool AcGeGetTrianglePoints(const AcGeSplitTriangle& triangles, AcGePoint3dArray& out, int index) {
  std::vector<VxPoint3d> points;
  return triangles.GetTrianglePoints(points, index) && appendPoints(points, out);
}
