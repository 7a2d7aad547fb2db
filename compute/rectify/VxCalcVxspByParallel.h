#pragma once
// VxCalcVxspByParallel: the rectification of a photo from image lines on the
// plane and their relations (parallel, perpendicular, equal length, given
// lengths, the x-axis line) without object coordinates, as one 3 x 3 matrix
// image -> plane coordinates in three stages:
//   projective  sends the vanishing points of the parallel pairs to infinity;
//   affine      enforces perpendicularity, equal lengths and given lengths
//               by passes of shears and stretches (at most 25);
//   origin      puts the x-axis line's first point at (0, 0) and its second
//               on +x.
// The definition belongs to the caller's trafo; only the lines' residuals
// are written into it.

#include "compute/rectify/VxCalcVxspStatus.h"
#include "compute/rectify/VxVxspCamera.h"
#include "core/geometry/VxMatrix.h"

class VxVector;
class VxVector3d;
class VxVxspDefLine;
class VxVxspParallelDef;

class VxCalcVxspByParallel {
 public:
  static constexpr int MaxAffinePasses = 25;

  explicit VxCalcVxspByParallel(VxVxspParallelDef* def);
  VxCalcVxspByParallel(const VxCalcVxspByParallel&) = default;
  VxCalcVxspByParallel& operator=(const VxCalcVxspByParallel&) = default;
  virtual ~VxCalcVxspByParallel() = default;

  // The three stages in order, stopping at the first failure; on success
  // result = origin * affine * projective. Status 6 when that is not
  // finite.
  bool Calc(eCalcVxspStatus& status);

  const VxMatrix& GetResult() const { return m_Result; }
  const VxMatrix& GetProjective() const { return m_Projective; }
  const VxMatrix& GetAffine() const { return m_Affine; }
  const VxMatrix& GetOrigin() const { return m_Origin; }
  const VxVxspCamera& GetCamera() const { return m_Camera; }

 protected:
  bool CalcProjectiv(eCalcVxspStatus& status);
  bool CalcAffin(eCalcVxspStatus& status);
  // Always true; the status stays.
  bool CalcOrigin(eCalcVxspStatus& status);
  // m := the identity turning v (x, y) onto the positive x axis.
  static void RotateToX(VxMatrix& m, const VxVector& v);
  static void RotateToX(VxMatrix& m, const VxVector3d& v);

 private:
  // The line's two points through m; false when the line does not resolve.
  bool TransformedLine(const VxVxspDefLine* line, const VxMatrix& m, VxVector3d& start, VxVector3d& end) const;
  const VxVxspDefLine* FindLine(unsigned int id) const;
  // The final check of the affine stage: the first line of every
  // perpendicular constraint runs along the reference line (the first line
  // of the first parallel pair) or across it, within 3 degrees, after q.
  bool OnlyReferenceDirections(const VxMatrix& q) const;

  VxVxspParallelDef* m_pDef;
  VxMatrix m_Result;
  VxVxspCamera m_Camera;
  VxMatrix m_Projective;
  VxMatrix m_Affine;
  VxMatrix m_Origin;
};
