#pragma once
// The working scale of a surface run, from the extent of its selection.

#include "core/geometry/VxAffinMap3d.h"
#include "core/geometry/VxBoundingBox3d.h"

struct VxSurfaceScale {
  // The point spacing of the sampling.
  double m_PointSpacing = 0.1;
  // Into the working space of the reconstruction programs.
  VxAffinMap3d m_ScaleMatrix;
};

// With d the length of the box's diagonal (1 when 0): the spacing d / 250
// (0.1 when that is 0), and the matrix that moves the box's centre to the
// origin and scales its diagonal to 1732.05 (1000 times the diagonal of the
// unit cube). An empty box gives values that no run with points uses.
VxSurfaceScale ComputeScaleMatrix(const VxBoundingBox3d& selectionBox) noexcept;

// The density of the written points: count / (largest extent of the box)^2
// / 100, at most 1 (a count of 0 and an extent of 0 count as 1).
double GetPointDensity(const VxBoundingBox3d& pointBox, int pointCount) noexcept;
