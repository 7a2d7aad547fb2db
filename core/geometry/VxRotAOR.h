#pragma once
// The project's angle convention of an exterior orientation: the rotation
// matrix R (camera frame to object frame) is R = Ry(phi) * Rx(omega) *
// Rz(kappa), angles in radians, right-handed active elementary rotations.
// Every place that turns (omega, phi, kappa) into R or back uses this pair.
//
// r[i][j] is row i, column j (counted from 0).

class VxMatrix;

// R from the angles.
void VxRotFromOmegaPhiKappa(double omega, double phi, double kappa, double r[3][3]) noexcept;
// The angles of R: omega = asin(-r12) (the argument clamped to [-1, 1]),
// phi = atan2(r02, r22), kappa = atan2(r10, r11), both divided by cos omega.
// At |cos omega| < 1e-12 (gimbal lock) kappa is 0 and phi =
// atan2(sin omega * r01, r00), so VxRotFromOmegaPhiKappa of the result gives
// R back there too.
void VxOmegaPhiKappaFromRot(const double r[3][3], double* omega, double* phi, double* kappa) noexcept;

// The same on the top-left 3 x 3 block of a VxMatrix (made 3 x 3 when it is
// smaller).
void VxRotFromOmegaPhiKappa(double omega, double phi, double kappa, VxMatrix& r);
void VxOmegaPhiKappaFromRot(const VxMatrix& r, double* omega, double* phi, double* kappa) noexcept;
