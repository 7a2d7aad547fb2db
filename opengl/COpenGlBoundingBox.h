#pragma once
// COpenGlBoundingBox: the extent and the centre of everything a scene draws.
// Painters add what they draw and then draw it translated by minus the
// centre, so the rotation centre is the centre point and the coordinates
// handed to OpenGL stay small even for survey coordinates.

#include "core/geometry/VxBoundingBox3d.h"
#include "core/geometry/VxPoint3d.h"

class COpenGlBoundingBox {
 public:
  // Empty box, centre (0, 0, 0) with count 0.
  void GlInitCenterBound();
  // Widens the box and adds the point to the mean; points with a
  // coordinate that is not finite are ignored.
  void GlAddCenterBound(double x, double y, double z);
  // Removes the point from the mean only; the box keeps its extent.
  void GlSubtractCenterBound(double x, double y, double z);
  VxBoundingBox3d& GlGetBoundingBox() { return m_BoundingBox; }
  const VxBoundingBox3d& GlGetBoundingBox() const { return m_BoundingBox; }
  VxCenterPoint3d& GlGetCenterPoint() { return m_CenterPoint; }
  const VxCenterPoint3d& GlGetCenterPoint() const { return m_CenterPoint; }

  VxBoundingBox3d m_BoundingBox;
  VxCenterPoint3d m_CenterPoint;
};
