#pragma once
// Border reduction and solution: the band is reduced into the border (Schur
// complement), the geodetic observations are added, the border system is
// solved, the calibration is corrected, [vv], the redundancy and σ0 are
// formed, and the band right-hand sides are prepared for the back
// substitution. The final pass inverts the whole band-border system.

#include <cstdint>

#include "adjust/kavrin/RunContext.h"

namespace kavrin {

// Once per pass after the band factorisation. Code 30.
void KVBORD(RunContext& ctx);
// Adds the calibration corrections x(2) … (border order: c, xh, yh, K1, K2
// as switched on) to the calibration and clears the calibration-converged
// flag for a correction above its threshold: 0.001 for the first three
// positions, 2e-5 for the fourth and fifth (by position, not by parameter).
void KavrinApplyCalibration(RunContext& ctx, const double* x);
// Keeps the photo corrections of column 1 of the border blocks (after the
// back substitution) for GetSolution. Code 101.
void KavrinKeepPhotoSolution(RunContext& ctx);
// The six corrections (dω, dφ, dκ, dX0, dY0, dZ0) of a photo from the last
// solution; zeros for a photo number outside the block.
void GetSolution(const RunContext& ctx, std::int32_t photo, double d[6]);
// Replaces a symmetric positive definite matrix, given by its upper Cholesky
// factor (A = RᵀR), by its inverse, both triangles filled. 0 on success, the
// failing row otherwise.
std::int32_t KavrinFactorInverse(double* a, std::int32_t lda, std::int32_t n);
// The final inversion of the band-border system; non-zero on failure (the
// driver then ends the run with 98). Codes 96, 97 from the kernels.
std::int32_t KavrinFinalInverse(RunContext& ctx);

}  // namespace kavrin
