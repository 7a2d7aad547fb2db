#pragma once
// Polygons given as point lists: the centre of gravity, the ordering of loose
// points into a simple closed path, the projection of a roughly planar
// outline into the 2D system of its best-fit plane, and the triangulation of
// a simple polygon by clipping ears. The 2D steps use X and Y only.

#include "core/base/TVxArray.h"
#include "core/model/VxPointList.h"

// One triangle of a triangulation: three pointers to points held by the
// triangulation that made it (not owned), and a visible flag per corner.
class VxPointTripel {
 public:
  VxPointTripel() noexcept = default;

  // Point i (0 to 2), unchecked.
  VxPoint* operator[](int i) const noexcept { return points[i]; }
  void Set(VxPoint* p, int i) noexcept { points[i] = p; }
  bool IsVisible(int i) const noexcept { return visible[i]; }
  void SetVisible(int i, bool on) noexcept { visible[i] = on; }
  // Whether p is one of the three (identity, not coordinates).
  bool IsInTripel(const VxPoint* p) const noexcept { return p == points[0] || p == points[1] || p == points[2]; }
  // None of the three pointers is null.
  bool IsValid() const noexcept { return points[0] && points[1] && points[2]; }

  VxPoint* points[3] = {nullptr, nullptr, nullptr};
  bool visible[3] = {false, false, false};
};

// Ear-clipping triangulation of a simple polygon that runs counter-clockwise
// in x and y (z is ignored). All work is done in the constructor; the caller
// then reads points and triangles. A simple counter-clockwise polygon of
// n >= 3 vertices gives n - 2 triangles.
//
// Other input gives fewer triangles or none, and never hangs: fewer than three
// points, a clockwise convex outline (no vertex counts as convex) or collinear
// points; a self-intersecting outline stops once every convex vertex has been
// tried as an ear without success. In every case all input points end up in
// points.
class VxTriangulatePolygon {
 public:
  // The polygon is not changed.
  explicit VxTriangulatePolygon(const VxPointList& polygon);
  // Copies the points; the copied triangles point at the copy's own points
  // (the ones at the same positions in points).
  VxTriangulatePolygon(const VxTriangulatePolygon& other);
  VxTriangulatePolygon& operator=(const VxTriangulatePolygon& other);
  virtual ~VxTriangulatePolygon() = default;

  // Copies of all vertices, in the order in which the triangulation
  // released them: each ear tip as it was cut off, then the rest in polygon
  // order.
  VxPointList points;
  // The triangles in the order in which they were cut off; their pointers
  // stay valid as long as this object lives.
  TVxArray<VxPointTripel> triangles;

 private:
  void Triangulate(const VxPointList& polygon);
  // Re-points the triangles from the points of source at the points at the
  // same positions in this object's list.
  void RepointTriangles(const VxPointList& source);
};

// The mean of the points' X, Y, Z; Dx, Dy, Dz are the sums of the points'
// accuracies (added, never scaled); every other field 0. An empty list gives
// the zero point.
VxPoint VxCalcGravitycenter(const VxPointList& list);

// Orders copies of the points of in into a simple closed path in out: seen
// from the anchor (the first point with the smallest Y) they wind
// counter-clockwise by their pseudo-angle, which each point keeps in Redu1
// (0 to 360, 0 for the anchor). Points of equal pseudo-angle keep their input
// order. out is emptied first (in may be out itself). Returns the number of
// points; 0 for an empty input or a null out.
int VxSimpleClosedPath(const VxPointList& in, VxPointList* out);

// The points of in expressed in the 2D system of their best-fit plane
// (VxCalcPlane): out is emptied and receives copies of the points moved onto
// the plane, with x along Ax and y along Ay (the arbitrary-axis rule for the
// unit normal N), measured from the foot of the world origin on the plane
// (not a point of the polygon), and z 0. in may be out itself. False, with
// out untouched, for a null out, fewer than three points or a failed fit.
bool VxProjectPointListTo2d(VxPointList* out, const VxPointList& in);
