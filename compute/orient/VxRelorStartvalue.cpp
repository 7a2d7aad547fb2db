/*
 * Supplies the start values from which a relative orientation begins its computation. A constant
 * table is built once, with its angles converted from gon to radians, and SetStartValue lays one
 * of its rows over the current parameters. Fields marked as kept survive this, so the result of
 * such a row depends on what was set before it. The angle accessors convert between gon outside
 * and radians inside.
 */
#include "compute/orient/VxRelorStartvalue.h"

#include <array>

#include "compute/orient/VxOrientMathHelper.h"
#include "core/model/VxPhoto.h"

namespace {

constexpr double K = kVxRelorKeep;

// A row with its angles in gon (keep stays keep).
VxRelorStartValueElem Row(double o1, double p1, double k1, double o2, double p2, double k2, double bx, double by,
                          double bz) {
  // The marker must pass undivided, because Take recognises it by exact comparison.
  auto rad = [](double gon) { return gon == K ? K : gon / kVxRhoGon; };
  return VxRelorStartValueElem{rad(o1), rad(p1), rad(k1), rad(o2), rad(p2), rad(k2), bx, by, bz};
}

std::array<VxRelorStartValueElem, kVxRelorStartValueRows> MakeTable() {
  std::array<VxRelorStartValueElem, kVxRelorStartValueRows> t;
  t[0] = Row(0, 0, 0, 0, 5, 0, 1, 0, 0);
  t[1] = Row(0, 0, K, 0, 5, K, 1, 0, 0);
  t[2] = Row(0, 0, K, 0, 95, K, 2e-10, 0, -1);
  // Only phi2 and bz change here; the other seven values stay as the previous step left them.
  t[3] = Row(K, K, K, K, 95, K, K, K, -1);
  // Rows 4 ... 18: every pair of quarter turns of the two photos but (0, 0).
  int i = 4;
  // The 4 x 4 combinations without (0, 0) give 15 rows: k1 = 0, k2 = 1 fills row 4, k1 = 1, k2 = 0
  // fills row 7 and k1 = k2 = 3 fills row 18.
  for (int k1 = 0; k1 < 4; ++k1)
    for (int k2 = 0; k2 < 4; ++k2)
      if (k1 != 0 || k2 != 0) t[i++] = Row(0, 0, 100.0 * k1, 0, 5, 100.0 * k2, 1, 0, 0);
  t[19] = Row(0, 0, 0, 0, 45, 0, 1, -1, -1);
  return t;
}

const std::array<VxRelorStartValueElem, kVxRelorStartValueRows> kTable = MakeTable();

void Take(double& field, double value) {
  if (value != K) field = value;
}

}  // namespace

const VxRelorStartValueElem& GetRelorStartValueRow(int i) {
  // A bad index is not reported, so a loop over the rows must stop at kVxRelorStartValueRows by
  // itself.
  return kTable[i >= 0 && i < kVxRelorStartValueRows ? i : 0];
}

void VxRelorStartvalue::SetOmega1(double gon) { Omega1 = gon / kVxRhoGon; }
void VxRelorStartvalue::SetPhi1(double gon) { Phi1 = gon / kVxRhoGon; }
void VxRelorStartvalue::SetKappa1(double gon) { Kappa1 = gon / kVxRhoGon; }
void VxRelorStartvalue::SetOmega2(double gon) { Omega2 = gon / kVxRhoGon; }
void VxRelorStartvalue::SetPhi2(double gon) { Phi2 = gon / kVxRhoGon; }
void VxRelorStartvalue::SetKappa2(double gon) { Kappa2 = gon / kVxRhoGon; }
double VxRelorStartvalue::GetOmega1() const { return Omega1 * kVxRhoGon; }
double VxRelorStartvalue::GetPhi1() const { return Phi1 * kVxRhoGon; }
double VxRelorStartvalue::GetKappa1() const { return Kappa1 * kVxRhoGon; }
double VxRelorStartvalue::GetOmega2() const { return Omega2 * kVxRhoGon; }
double VxRelorStartvalue::GetPhi2() const { return Phi2 * kVxRhoGon; }
double VxRelorStartvalue::GetKappa2() const { return Kappa2 * kVxRhoGon; }

void VxRelorStartvalue::SetStartValue(const VxRelorStartValueElem& row) {
  Take(Omega1, row.Omega1);
  Take(Phi1, row.Phi1);
  Take(Kappa1, row.Kappa1);
  Take(Omega2, row.Omega2);
  Take(Phi2, row.Phi2);
  Take(Kappa2, row.Kappa2);
  Take(Bx, row.Bx);
  Take(By, row.By);
  Take(Bz, row.Bz);
}

// Row 0 has no kept field, so all nine values are set, which is why the constructor can rely on
// it.
void VxRelorStartvalue::Default() { SetStartValue(GetRelorStartValueRow(0)); }

// Leaves both kappas alone, so values from SetKappaStartValue survive this call, whereas Default
// would reset them to 0.
void VxRelorStartvalue::DefaultNoKappa() { SetStartValue(GetRelorStartValueRow(1)); }

void VxRelorStartvalue::SetKappaStartValue(const VxPhoto* left, const VxPhoto* right) {
  SetKappa1(left ? VxOrientMathHelper::GetKappaGon(left->GetRotation()) : 0.0);
  SetKappa2(right ? VxOrientMathHelper::GetKappaGon(right->GetRotation()) : 0.0);
}
