/*
 * Converts between three rotation angles in radians and a 3x3 rotation matrix, in both directions.
 * The array versions hold the mathematics; the VxMatrix versions copy to or from a local array and
 * shift the indices from base 0 to base 1.
 */
#include "core/geometry/VxRotAOR.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/VxMatrix.h"

void VxRotFromOmegaPhiKappa(double omega, double phi, double kappa, double r[3][3]) noexcept {
  const double so = std::sin(omega), co = std::cos(omega);
  const double sp = std::sin(phi), cp = std::cos(phi);
  const double sk = std::sin(kappa), ck = std::cos(kappa);
  // The matrix is the product R_y(phi) * R_x(omega) * R_z(kappa); the inverse function depends on
  // exactly this order.
  r[0][0] = ck * cp + sk * sp * so;
  r[0][1] = sp * so * ck - cp * sk;
  r[0][2] = co * sp;
  r[1][0] = co * sk;
  r[1][1] = co * ck;
  r[1][2] = -so;
  r[2][0] = cp * so * sk - ck * sp;
  r[2][1] = sk * sp + cp * so * ck;
  r[2][2] = co * cp;
}

void VxOmegaPhiKappaFromRot(const double r[3][3], double* omega, double* phi, double* kappa) noexcept {
  // Rounding can push |r12| a little beyond 1; asin would give NaN there.
  const double om = std::asin(std::clamp(-r[1][2], -1.0, 1.0));
  const double k = std::cos(om);
  double ph, ka;
  if (std::fabs(k) < 1e-12) {
    // Gimbal lock: only phi - kappa (omega = +pi/2) or phi + kappa
    // (omega = -pi/2) is defined; put all of it into phi.
    ka = 0.0;
    // With omega = pi/2, phi = 0.5 and kappa = 0.2 this yields phi = 0.3 and kappa = 0, which
    // describes the same rotation.
    ph = std::atan2(std::sin(om) * r[0][1], r[0][0]);
  } else {
    // The asin range keeps k positive here, so dividing by it preserves the quadrant.
    ph = std::atan2(r[0][2] / k, r[2][2] / k);
    ka = std::atan2(r[1][0] / k, r[1][1] / k);
  }
  if (omega) *omega = om;
  if (phi) *phi = ph;
  if (kappa) *kappa = ka;
}

void VxRotFromOmegaPhiKappa(double omega, double phi, double kappa, VxMatrix& r) {
  // A larger matrix keeps its size, and only its upper-left 3x3 block is written.
  if (r.GetZeilen() < 3 || r.GetSpalten() < 3) r = VxMatrix(3, 3);
  double m[3][3];
  VxRotFromOmegaPhiKappa(omega, phi, kappa, m);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i + 1][j + 1] = m[i][j];
}

void VxOmegaPhiKappaFromRot(const VxMatrix& r, double* omega, double* phi, double* kappa) noexcept {
  // A matrix that is too small leaves the zeros in place, and all three angles come out as 0.
  double m[3][3] = {};
  if (r.GetZeilen() >= 3 && r.GetSpalten() >= 3)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = r[i + 1][j + 1];
  VxOmegaPhiKappaFromRot(m, omega, phi, kappa);
}
