#pragma once
// Rotation matrices and angles of the bundle adjustment, in the three
// conventions its parts exchange:
//
// - the project's matrix R(ω, φ, κ) = Ry(φ)·Rx(ω)·Rz(κ), stored row by row
//   as R0 … R8 (the photo records of the engine input carry it);
// - the engine's matrix M = (Rx(ω)·Ry(φ)·Rz(κ))ᵀ with its own angles,
//   stored column by column (r11, r21, r31, r12, …); the engine reads the
//   stored R0 … R8 as M, so M is the transpose of the project's matrix;
// - the result angles ω′, φ′, κ′ with M = Ry(φ′)·Rx(ω′)·Rz(κ′); the bundle
//   driver builds the project matrix from them and transposes it.
//
// Rx, Ry, Rz are the active right-handed elementary rotations. Angles are
// radians unless the name says gon.

// Gon per radian (200/π).
inline constexpr double kKavrinRho = 63.66197723675813;

// An angle in gon, brought once into −200 … 200 (above 200: −400, below
// −200: +400), in radians.
double KavrinGonToRadians(double gon);

// The project's matrix R(ω, φ, κ), row by row.
void KavrinProjectMatrix(double omega, double phi, double kappa, double r[9]);

// What the input writer stores for a photo: the three angles (given in gon,
// in the order ω, φ, κ) in radians, R0 … R8, and the derivative terms D0 … D8.
struct KavrinPhotoRotation {
  double angles[3];
  double r[9];
  double d[9];
};
KavrinPhotoRotation KavrinProjectRotation(double omegaGon, double phiGon, double kappaGon);

// The engine's matrix M from its angles (column by column).
void KavrinRotationMatrix(double omega, double phi, double kappa, double m[9]);
// D = ∂M/∂φ from M and the angles. Element (i, j) of M lies at
// (j − 1)·ldm + (i − 1), of D at (j − 1)·ldd + (i − 1).
void KavrinDerivatives(const double* m, int ldm, double omega, double phi, double kappa, double* d, int ldd);
// The engine's angles from M: ω, κ in (−π, π], φ in [−π/2, π/2]. When
// φ = ±π/2 only ω + κ (φ = π/2) or ω − κ (φ = −π/2) is fixed by M; the
// incoming ω and κ then share the change in proportion to their sizes, so
// that the matrix rebuilt from the angles is M again.
void KavrinAnglesFromMatrix(const double m[9], double& omega, double& phi, double& kappa);
// The result angles of M = Ry(φ′)·Rx(ω′)·Rz(κ′).
void KavrinResultAngles(const double m[9], double& omega, double& phi, double& kappa);
