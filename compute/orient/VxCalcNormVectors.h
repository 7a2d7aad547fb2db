#pragma once
// VxCalcNormVectors: gives every object point of a project a unit normal
// (DirX, DirY, DirZ) that points towards the photos that measured it, for
// the display of oriented point sets: the normalised sum of the viewing axes
// R (0, 0, 1) of the oriented photos in which the point has an image
// measurement. Points without such a measurement receive the mean normal of
// the others. A sum that cancels (or is not finite) gives (0, 0, 0), never
// NaN; such a point then receives the mean normal as well.
//
// Computed once, in the constructor.

#include "core/geometry/VxBoundingBox3d.h"

class VxProject;

class VxCalcNormVectors {
 public:
  // Nothing computed.
  VxCalcNormVectors();
  // Calculate(project); a null project computes nothing.
  explicit VxCalcNormVectors(VxProject* project);
  VxCalcNormVectors(const VxCalcNormVectors&) = default;
  VxCalcNormVectors& operator=(const VxCalcNormVectors&) = default;

  // The normals of all object points; false for null.
  bool Calculate(VxProject* project);

  // The box of the points that received a normal.
  const VxBoundingBox3d& GetBox() const { return m_Box; }
  // Points without an image measurement in an oriented photo.
  int GetMissing() const { return m_nMissing; }

 private:
  VxBoundingBox3d m_Box;
  int m_nMissing = 0;
};
