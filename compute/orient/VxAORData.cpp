/*
 * Keeps a photo's rotation only as a matrix, so angles are converted on each call and those read
 * back are computed, not the ones once set.
 */
#include "compute/orient/VxAORData.h"

#include "core/geometry/VxRotAOR.h"

VxAORData::VxAORData() : m_RotAOR(3, 3), m_PosAOR(0.0, 0.0, 0.0) { m_RotAOR.SetIdent(); }

void VxAORData::GetPosAOR(double* x, double* y, double* z) const {
  // Vector elements count from 1; null outputs are skipped.
  if (x) *x = m_PosAOR[1];
  if (y) *y = m_PosAOR[2];
  if (z) *z = m_PosAOR[3];
}

void VxAORData::SetPosAOR(double x, double y, double z) { m_PosAOR = VxVector(x, y, z); }

void VxAORData::SetRotAOR(double omega, double phi, double kappa) {
  VxRotFromOmegaPhiKappa(omega, phi, kappa, m_RotAOR);
}

void VxAORData::GetRotAOR(double* omega, double* phi, double* kappa) const {
  VxOmegaPhiKappaFromRot(m_RotAOR, omega, phi, kappa);
}
