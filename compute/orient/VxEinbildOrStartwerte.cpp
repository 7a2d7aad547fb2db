/*
 * Converts angles by one shared factor, dividing on the way in and multiplying on the way out, so
 * a set value reads back up to rounding.
 */
#include "compute/orient/VxEinbildOrStartwerte.h"

#include "compute/orient/VxOrientMathHelper.h"

VxEinbildOrStartwerte::VxEinbildOrStartwerte() = default;
VxEinbildOrStartwerte::~VxEinbildOrStartwerte() = default;

void VxEinbildOrStartwerte::SetOmega(double gon) { m_dOmega = gon / kVxRhoGon; }
void VxEinbildOrStartwerte::SetPhi(double gon) { m_dPhi = gon / kVxRhoGon; }
void VxEinbildOrStartwerte::SetKappa(double gon) { m_dKappa = gon / kVxRhoGon; }
double VxEinbildOrStartwerte::GetOmega() const { return m_dOmega * kVxRhoGon; }
double VxEinbildOrStartwerte::GetPhi() const { return m_dPhi * kVxRhoGon; }
double VxEinbildOrStartwerte::GetKappa() const { return m_dKappa * kVxRhoGon; }

void VxEinbildOrStartwerte::ValuesForStep(int step) {
  // The point's other fields keep what SetPos stored.
  if (step == 0) m_Pos.X = m_Pos.Y = m_Pos.Z = 0.0;
  // Unconditional: angles set before this call are lost, so set them afterwards.
  m_dOmega = m_dPhi = m_dKappa = 0.0;
}
