#pragma once
// An ordered, growable set of triangles and quadrilaterals (VxFace2d) that
// answers whether a point lies in any of them.

#include "core/geometry/VxFace2d.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"

#include <vector>

class VxFace2dContainer {
 public:
  VxFace2dContainer() = default;
  VxFace2dContainer(const VxFace2dContainer&) = default;
  VxFace2dContainer& operator=(const VxFace2dContainer&) = default;
  ~VxFace2dContainer() = default;

  // A face from X and Y of the list's points in order: a triangle for 3
  // points, a quadrilateral for 4. False, and nothing added, otherwise.
  bool AddFace(const VxPointList& list);

  // True when any face contains the point (edges included); false when empty.
  bool isInside(const VxPoint2d& p) const;
  bool isInside(const VxPoint& p) const { return isInside(VxPoint2d(p.X, p.Y)); }

  int Count() const { return static_cast<int>(m_Faces.size()); }
  const VxFace2d& operator[](int i) const { return m_Faces[static_cast<std::size_t>(i)]; }

 private:
  std::vector<VxFace2d> m_Faces;
};
