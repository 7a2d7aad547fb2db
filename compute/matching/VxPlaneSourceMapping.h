#pragma once
// Where an output pixel of a rectified plane takes its colour in the plane's
// photo. The plane's resampling matrix (GetMosaicMat after
// CalcVxspMatrixes) maps output pixels straight to photo pixels when the
// photo's image coordinates are an affine image of its pixels and the
// plane's transformation removes no lens distortion (the fast mapping).
// Otherwise the matrix ends in image coordinates free of distortion, and the
// exact mapping goes on from there: the camera's distortion is put back on
// (VxCamera::InvAdjust) when the transformation removes it, and the photo's
// own conversion from image coordinates to pixels (a polynomial réseau
// transformation included) gives the pixel.
//
// Photo positions follow the photo's digitised region (y up); the plane and
// its photo must outlive the mapping.

class VxCamera;
class VxRectPlane;

class VxPlaneSourceMapping {
 public:
  explicit VxPlaneSourceMapping(VxRectPlane& plane);

  // False when the position cannot be computed (a point at infinity, a
  // failed inverse of the distortion).
  bool ToSource(double x, double y, double& u, double& v) const;

  bool IsExact() const { return m_bPolynomial || m_pDistortion; }
  bool IsPolynomial() const { return m_bPolynomial; }
  bool RemovesDistortion() const { return m_pDistortion != nullptr; }

 private:
  VxRectPlane& m_Plane;
  const double* m_Resample;
  const double* m_PixelToImage;
  bool m_bPolynomial;
  const VxCamera* m_pDistortion = nullptr;
};
