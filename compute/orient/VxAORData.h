#pragma once
// VxAORData: the exterior orientation of one photo as an orientation
// computation holds it: the rotation R (camera to object frame, 3 x 3) and
// the projection centre. Angles follow core/geometry/VxRotAOR.h.

#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxVector.h"

class VxAORData {
 public:
  // R the identity, the centre (0, 0, 0).
  VxAORData();
  VxAORData(const VxAORData&) = default;
  VxAORData& operator=(const VxAORData&) = default;

  void GetPosAOR(double* x, double* y, double* z) const;
  void SetPosAOR(double x, double y, double z);
  // R from the angles (radians) and back.
  void SetRotAOR(double omega, double phi, double kappa);
  void GetRotAOR(double* omega, double* phi, double* kappa) const;

  VxMatrix m_RotAOR;
  VxVector m_PosAOR;
};
