#pragma once
// AcGeSplitTriangle: subdivides a 3D triangle by halving its longest edge
// again and again until no resulting triangle has an edge longer than a given
// length.
//
// The triangles come out as index triples into the object's points: the three
// corners first, then every midpoint in the order it was made. The first half
// of every split is finished before the second (depth first), and each split
// makes its own midpoint, so an edge halved from both of its sides yields two
// points at the same place.
//
// A maximum length that is not positive and finite gives no triangle, and so
// does a split that would need more than kMaxTriangles triangles (estimated
// as 4 to the power of the halvings of the longest edge).

#include <vector>

#include "cad/surface/VxIndexTriples.h"
#include "core/geometry/VxPoint3d.h"

class AcGeSplitTriangle {
 public:
  static constexpr double kMaxTriangles = 1e7;

  AcGeSplitTriangle(const VxPoint3d& p0, const VxPoint3d& p1, const VxPoint3d& p2, double maxLength);
  virtual ~AcGeSplitTriangle() = default;

  int GetTriangleCount() const noexcept { return m_Triangles.Count(); }
  // The point indices of a triangle; false for an index out of range.
  bool GetTriangle(int index, int& a, int& b, int& c) const noexcept { return m_Triangles.Get(index, a, b, c); }
  // Appends the triangle's three points; false (nothing appended) for an
  // index out of range.
  bool GetTrianglePoints(std::vector<VxPoint3d>& out, int index) const {
    return m_Triangles.AppendPoints(out, m_Points, index);
  }
  // The edge lengths of the triangle (a, b, c) of this object's points.
  void GetEdgeLengths(int a, int b, int c, double& ab, double& bc, double& ca) const noexcept;

  const std::vector<VxPoint3d>& GetPoints() const noexcept { return m_Points; }
  double GetMaxLength() const noexcept { return m_MaxLength; }

 private:
  void Split(int a, int b, int c);
  int AddMidpoint(int a, int b);

  std::vector<VxPoint3d> m_Points;
  VxIndexTriples m_Triangles;
  double m_MaxLength;
};
