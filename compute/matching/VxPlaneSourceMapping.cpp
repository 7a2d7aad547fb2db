// The photo position of a rectified plane's output pixel.
#include "compute/matching/VxPlaneSourceMapping.h"

#include "core/model/VxRectPlane.h"

#include <cmath>

namespace {

// The projective image of (x, y) under the row-major 3 x 3 matrix m.
bool Project(const double* m, double x, double y, double& u, double& v) {
  const double w = m[6] * x + m[7] * y + m[8];
  u = (m[0] * x + m[1] * y + m[2]) / w;
  v = (m[3] * x + m[4] * y + m[5]) / w;
  return std::isfinite(u) && std::isfinite(v);
}

}  // namespace

VxPlaneSourceMapping::VxPlaneSourceMapping(VxRectPlane& plane)
    : m_Plane(plane),
      m_Resample(plane.GetMosaicMat().Data()),
      m_PixelToImage(plane.GetInvBikoMat().Data()),
      m_bPolynomial(plane.GetBikoTransform().IsPolyTrafo()) {
  const VxVxspTrafo* trafo = plane.GetVxspTrafo();
  if (trafo && trafo->CompensateDistortion()) m_pDistortion = &trafo->GetDistortCameraParam();
}

bool VxPlaneSourceMapping::ToSource(double x, double y, double& u, double& v) const {
  if (!Project(m_Resample, x, y, u, v)) return false;
  if (!IsExact()) return true;
  // The matrix ended in pixels of the distortion-free image (its last step
  // is the pixel conversion's matrix); with a polynomial conversion that step
  // is the identity and the matrix ends in image coordinates.
  double bx = u, by = v;
  if (!m_bPolynomial && !Project(m_PixelToImage, u, v, bx, by)) return false;
  if (m_pDistortion && !m_pDistortion->InvAdjust(&bx, &by)) return false;
  if (!m_Plane.GetBikoTransform().Transform(&bx, &by, nullptr)) return false;
  u = bx;
  v = by;
  return std::isfinite(u) && std::isfinite(v);
}
