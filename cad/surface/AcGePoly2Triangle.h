#pragma once
// AcGePoly2Triangle: cuts a simple polygon into triangles by clipping ears.
//
// The polygon is given in 2D, or in 3D as a planar polygon. Either way the
// triangles come out as index triples into the polygon's own points, each
// walked counter-clockwise in the plane of the triangulation, whatever the
// orientation of the input. A simple polygon of n points gives n - 2
// triangles. Input that is not simple (or degenerate) stops the clipping when
// no ear has been found for a whole turn: the triangles found so far remain,
// so a failed triangulation shows as fewer than n - 2 triangles.

#include <vector>

#include "cad/surface/VxIndexTriples.h"
#include "core/geometry/VxPoint3d.h"
#include "core/geometry/VxVector2d.h"

class AcGePoly2Triangle {
 public:
  // Copies the points and triangulates them.
  explicit AcGePoly2Triangle(const std::vector<VxPoint2d>& points);
  // Copies the points and triangulates them in their plane: the plane of
  // the first three points, or, when these lie on one line, the plane whose
  // normal is the Newell normal of the whole polygon. A polygon without any
  // area (zero Newell normal) gives no triangle.
  explicit AcGePoly2Triangle(const std::vector<VxPoint3d>& points);
  virtual ~AcGePoly2Triangle() = default;

  int GetTriangleCount() const noexcept { return m_Triangles.Count(); }
  // The vertex indices of a triangle; false for an index out of range.
  bool GetTriangle(int index, int& a, int& b, int& c) const noexcept { return m_Triangles.Get(index, a, b, c); }
  // Append the triangle's three points; false (nothing appended) for an
  // index out of range or a polygon given in the other dimension.
  bool GetTrianglePoints(std::vector<VxPoint3d>& out, int index) const;
  bool GetTrianglePoints2d(std::vector<VxPoint2d>& out, int index) const;

 private:
  void Triangulate(const std::vector<VxPoint2d>& polygon);

  std::vector<VxPoint2d> m_Points2d;  // empty after the 3D constructor
  std::vector<VxPoint3d> m_Points3d;  // empty after the 2D constructor
  VxIndexTriples m_Triangles;
};

// Twice the signed area of a 2D polygon (positive counter-clockwise).
double VxSignedArea2(const std::vector<VxPoint2d>& polygon) noexcept;
