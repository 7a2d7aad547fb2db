/*
 * Converts between angles, rotation matrices and the derivatives of a matrix by its second angle.
 * The nine-element arrays carry no mark of their convention, so a caller must pair each matrix
 * with the functions that use the same storage order and angles. Recovering angles works by atan2
 * on pairs of elements that share a cosine factor, which cancels in the quotient. Where that
 * factor vanishes for the engine's angles, the previous angles decide how the rotation is split.
 */
#include "adjust/common/KavrinRotation.h"

#include <cmath>
#include <numbers>

namespace {

// The engine's values of ±π/2 for a vertical axis.
constexpr double kHalfPi = 1.570796326794897;
constexpr double kPi = std::numbers::pi;

// Element (i, j), 1-based, of a matrix stored column by column.
inline double& At(double* a, int ld, int i, int j) { return a[(j - 1) * ld + (i - 1)]; }
inline double At(const double* a, int ld, int i, int j) { return a[(j - 1) * ld + (i - 1)]; }

}  // namespace

// 350 gon becomes -50 and then about -0.785 radians. One turn at most is taken off or added, so
// 700 gon leaves as 300 gon.
double KavrinGonToRadians(double gon) {
  if (gon > 200.0) {
    gon -= 400.0;
  } else if (gon < -200.0) {
    gon += 400.0;
  }
  return gon / kKavrinRho;
}

void KavrinProjectMatrix(double omega, double phi, double kappa, double r[9]) {
  const double s1 = std::sin(omega), c1 = std::cos(omega);
  const double s2 = std::sin(phi), c2 = std::cos(phi);
  const double s3 = std::sin(kappa), c3 = std::cos(kappa);
  r[0] = c2 * c3 + s1 * s2 * s3;
  r[1] = -c2 * s3 + s1 * s2 * c3;
  r[2] = c1 * s2;
  r[3] = c1 * s3;
  r[4] = c1 * c3;
  r[5] = -s1;
  r[6] = -s2 * c3 + s1 * c2 * s3;
  r[7] = s2 * s3 + s1 * c2 * c3;
  r[8] = c1 * c2;
}

KavrinPhotoRotation KavrinProjectRotation(double omegaGon, double phiGon, double kappaGon) {
  KavrinPhotoRotation out{};
  out.angles[0] = KavrinGonToRadians(omegaGon);
  out.angles[1] = KavrinGonToRadians(phiGon);
  out.angles[2] = KavrinGonToRadians(kappaGon);
  double* r = out.r;
  // The matrix has to be filled before the derivative terms, which are built from its elements
  // r[6], r[7] and r[8].
  KavrinProjectMatrix(out.angles[0], out.angles[1], out.angles[2], r);
  const double s1 = std::sin(out.angles[0]), c1 = std::cos(out.angles[0]);
  const double c2 = std::cos(out.angles[1]);
  const double s3 = std::sin(out.angles[2]), c3 = std::cos(out.angles[2]);
  double* d = out.d;
  d[0] = 0.0;
  d[1] = -r[7] * c3;
  d[2] = -r[8] * c3;
  d[3] = 0.0;
  d[4] = r[7] * s3;
  d[5] = r[8] * s3;
  d[6] = c2;
  d[7] = r[6] * s1;
  d[8] = -r[6] * c1;
  return out;
}

void KavrinRotationMatrix(double omega, double phi, double kappa, double m[9]) {
  const double so = std::sin(omega), co = std::cos(omega);
  const double sp = std::sin(phi), cp = std::cos(phi);
  const double sk = std::sin(kappa), ck = std::cos(kappa);
  m[0] = cp * ck;                 // r11
  m[1] = -cp * sk;                // r21
  m[2] = sp;                      // r31
  m[3] = co * sk + so * sp * ck;  // r12
  m[4] = co * ck - so * sp * sk;  // r22
  m[5] = -so * cp;                // r32
  m[6] = so * sk - co * sp * ck;  // r13
  m[7] = so * ck + co * sp * sk;  // r23
  m[8] = co * cp;                 // r33
}

// Uses the third row of M instead of computing it again: the φ derivative of row 1 is that row
// times -cos κ, and of row 2 that row times sin κ. This holds when M was built by
// KavrinRotationMatrix from the same angles.
void KavrinDerivatives(const double* m, int ldm, double omega, double phi, double kappa, double* d, int ldd) {
  const double s = std::sin(kappa), c = std::cos(kappa);
  const double r31 = At(m, ldm, 3, 1);
  for (int j = 1; j <= 3; ++j) {
    const double r3j = At(m, ldm, 3, j);
    At(d, ldd, 1, j) = -c * r3j;
    At(d, ldd, 2, j) = s * r3j;
  }
  At(d, ldd, 3, 1) = std::cos(phi);
  At(d, ldd, 3, 2) = std::sin(omega) * r31;
  At(d, ldd, 3, 3) = -std::cos(omega) * r31;
}

void KavrinAnglesFromMatrix(const double m[9], double& omega, double& phi, double& kappa) {
  const double r11 = m[0], r21 = m[1], r31 = m[2];
  const double r12 = m[3], r22 = m[4], r32 = m[5];
  const double r13 = m[6], r23 = m[7], r33 = m[8];
  // r11 and r21 are cos φ times cos κ and -sin κ, so g is close to zero just when cos φ is. Below
  // the limit the quotients for ω and κ would be mostly rounding noise.
  const double g = std::fmax(std::fabs(r11), std::fabs(r21));
  if (g >= 1e-8) {
    omega = std::atan2(-r32, r33);
    kappa = std::atan2(-r21, r11);
    // The second argument equals cos φ. It needs the new ω, so ω must be set before this line.
    phi = std::atan2(r31, std::cos(omega) * r33 - std::sin(omega) * r32);
    return;
  }
  // Vertical axis: ω and κ share the change of their sum (φ = π/2) or of
  // their difference (φ = −π/2) in proportion to their sizes.
  const double s = std::fabs(omega) + std::fabs(kappa);
  // With ω = 0.1 and κ = 0.3, a is 0.25; a change of 0.04 then gives 0.11 and 0.33. When both
  // angles are zero each takes half.
  const double a = s > 0.0 ? std::fabs(omega) / s : 0.5;
  if (r31 >= 0.0) {
    const double t = std::atan2(r12, r22);  // ω + κ
    const double d = std::fmod(t - (omega + kappa) + kPi, 2.0 * kPi) - kPi;
    omega += a * d;
    kappa += (1.0 - a) * d;
    phi = kHalfPi;
  } else {
    const double t = std::atan2(r23, r13);  // ω − κ
    const double d = std::fmod(t - (omega - kappa) + kPi, 2.0 * kPi) - kPi;
    omega += a * d;
    // The minus sign makes ω − κ change by a·d + (1 − a)·d = d.
    kappa -= (1.0 - a) * d;
    phi = -kHalfPi;
  }
}

// φ comes first because ω needs it: sin φ · r13 + cos φ · r33 gives cos ω. The incoming values of
// the three angles are not used.
void KavrinResultAngles(const double m[9], double& omega, double& phi, double& kappa) {
  const double r21 = m[1];
  const double r22 = m[4];
  const double r13 = m[6], r23 = m[7], r33 = m[8];
  phi = std::atan2(r13, r33);
  kappa = std::atan2(r21, r22);
  omega = std::atan2(-r23, std::sin(phi) * r13 + std::cos(phi) * r33);
}
