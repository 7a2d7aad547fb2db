/*
 * Solves the border part of the normal equations and prepares the band part for its back
 * substitution. KVBORD expects border records that the band factorisation has already
 * forward-substituted, reduces the border matrix with them, solves it, and takes the known border
 * unknowns out of column 1 of each record. After the back substitution KavrinKeepPhotoSolution
 * collects that column for GetSolution. KavrinFinalInverse comes last, because it replaces the
 * border factor and the band and border records by parts of the inverse.
 */
#include "adjust/kavrin/BorderSolution.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "adjust/kavrin/BandKernels.h"
#include "adjust/kavrin/BandScratch.h"
#include "adjust/kavrin/MessageChannel.h"
#include "adjust/kavrin/ObservationEquations.h"
#include "adjust/kavrin/ScratchFiles.h"

namespace kavrin {

namespace {

inline double& At(double* m, std::int32_t ld, std::int32_t r, std::int32_t c) {
  return m[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(ld) + static_cast<std::size_t>(r - 1)];
}

// Rows of block k that lie inside the band.
std::int32_t BlockRows(const RunContext& ctx, std::int32_t k) {
  const std::int32_t nb = ctx.iter.layout.nb;
  // With n = 50 and nb = 24, block 3 has 50 - 48 = 2 rows and block 4 has none.
  return std::clamp(ctx.iter.n - (k - 1) * nb, 0, nb);
}

// Correction thresholds of the calibration unknowns, by position.
double CalibrationThreshold(std::int32_t i) { return i <= 3 ? 0.001 : 2e-5; }

}  // namespace

// Reads the border records twice: first to form the border matrix less G^T G, then to correct
// their right-hand sides with the solution. The two loops cannot be merged, as the solution needs
// the sums over all blocks.
void KVBORD(RunContext& ctx) {
  IterationState& it = ctx.iter;
  const std::int32_t nr = it.nr;
  const std::int32_t nb = it.layout.nb;
  double* border = it.border.data();
  std::vector<double> g;
  try {
    g.assign(static_cast<std::size_t>(nb) * static_cast<std::size_t>(nr), 0.0);
  } catch (const std::bad_alloc&) {
    ERREXIT(ctx, 101);
    return;
  }
  // 1. Schur complement of the band.
  for (std::int32_t k = 1; k <= it.layout.blocks; ++k) {
    const std::int32_t rows = BlockRows(ctx, k);
    if (rows == 0) continue;
    RNDREA(ctx, it.borderFile, k, g.data(), nb * nr);
    if (Failed(ctx)) return;
    // Just the upper triangle is reduced, the right-hand side in row 1 and the square sum at (1,
    // 1) included.
    for (std::int32_t j = 1; j <= nr; ++j) {
      for (std::int32_t i = 1; i <= j; ++i) {
        double sum = 0.0;
        for (std::int32_t r = 1; r <= rows; ++r) sum += At(g.data(), nb, r, i) * At(g.data(), nb, r, j);
        At(border, nr, i, j) -= sum;
      }
    }
  }
  const ParameterValues& par = ctx.par;
  double geodeticLl = 0.0;
  // The reduced right-hand side stands in row 1; it is copied to column 1 because Boinvrt takes a
  // contiguous vector.
  if (nr > 1) {
    // 2. The border system.
    for (std::int32_t i = 2; i <= nr; ++i) At(border, nr, i, 1) = At(border, nr, 1, i);
    if (ctx.input.borderCount > 0) {
      // The growth of element (1, 1) during KVGETR is the square sum of the geodetic observations,
      // needed below for the rounding limit.
      const double before = At(border, nr, 1, 1);
      KVGETR(ctx, border, nr);
      if (Failed(ctx)) return;
      geodeticLl = At(border, nr, 1, 1) - before;
    }
    // The matrix without row and column 1 is solved, so borderSolution[i - 1] belongs to border
    // index i. Its factor stays in the border array, where KavrinFinalInverse expects it.
    KavrinRootFault fault;
    const std::int32_t singular =
        Boinvrt(&At(border, nr, 2, 2), nr, nr - 1, &At(border, nr, 2, 1), &it.borderSolution[1], fault);
    if (fault.flag) {
      KavrinReportRootFault(ctx, fault, "Boinvrt");
      return;
    }
    if (singular > 0) {
      ERREXIT(ctx, 30);
      return;
    }
    KavrinApplyCalibration(ctx, it.borderSolution.data());
  }
  // 3. [vv]: column 1 now holds the forward-reduced right-hand side.
  double vv = At(border, nr, 1, 1);
  for (std::int32_t i = 2; i <= nr; ++i) vv -= At(border, nr, i, 1) * At(border, nr, i, 1);
  // A perfect fit leaves only rounding: a tiny negative [vv] is 0.
  const double ll = ctx.input.ll + geodeticLl;
  // With ll = 50000 the limit is 5e-8: a [vv] of -3e-8 becomes 0, while -1e-6 stays negative and
  // makes KVAPPR end the run with 51 unless the redundancy is 0.
  if (vv < 0.0 && vv >= -1e-12 * ll) vv = 0.0;
  At(border, nr, 1, 1) = vv;
  it.vv = vv;
  // 4.–6. Redundancy, σ0 and the message fields.
  const ObservationState& in = ctx.input;
  const std::int32_t unknowns = 6 * par.NBLD + in.pointUnknownCount + par.ncal;
  it.redundancy = in.imageCount + in.controlCount + in.calibCount - unknowns;
  it.sigma0 = 0.0;
  // Without redundancy or with [vv] = 0, σ0 stays 0; this avoids a division by zero and a negative
  // root.
  if (vv > 0.0 && it.redundancy > 0) {
    it.sigma0 = KavrinSqrt(ctx, vv / it.redundancy);
    KavrinMathErrorCheck(ctx, "Kavrin31", 260);
    if (Failed(ctx)) return;
  }
  KavrinSetMessageInt(ctx.message, 5, unknowns);
  KavrinSetMessageInt(ctx.message, 6, it.redundancy);
  KavrinSetMessageReal(ctx.message, 8, it.sigma0);
  // 7. The band right-hand sides without the border unknowns.
  if (nr > 1) {
    for (std::int32_t k = 1; k <= it.layout.blocks; ++k) {
      const std::int32_t rows = BlockRows(ctx, k);
      if (rows == 0) continue;
      RNDREA(ctx, it.borderFile, k, g.data(), nb * nr);
      if (Failed(ctx)) return;
      // Column 1 alone changes, but the whole record is written back, so its other columns must be
      // present in g.
      for (std::int32_t r = 1; r <= rows; ++r) {
        double sum = 0.0;
        for (std::int32_t i = 2; i <= nr; ++i)
          sum += it.borderSolution[static_cast<std::size_t>(i - 1)] * At(g.data(), nb, r, i);
        At(g.data(), nb, r, 1) -= sum;
      }
      RNDWRI(ctx, it.borderFile, k, g.data(), nb * nr);
      if (Failed(ctx)) return;
    }
  }
}

void KavrinApplyCalibration(RunContext& ctx, const double* x) {
  const ParameterValues& par = ctx.par;
  if (par.NSAP <= 0) return;
  CalibrationState& cal = ctx.input.calib;
  std::int32_t position = 1;
  // The position advances just for parameters that are switched on: with CALK off, xh takes x[1]
  // and yh takes x[2]. The order of the calls must therefore match the border order.
  auto apply = [&](double& value) {
    const double d = x[position];  // border index position + 1
    value += d;
    if (std::fabs(d) > CalibrationThreshold(position)) ctx.iter.calibConverged = 0;
    ++position;
  };
  if (par.CALK > -0.5) apply(cal.c);
  if (par.CALH > -0.5) {
    apply(cal.xh);
    apply(cal.yh);
  }
  if (par.CALR > -0.5) {
    apply(cal.k1);
    apply(cal.k2);
  }
}

void KavrinKeepPhotoSolution(RunContext& ctx) {
  IterationState& it = ctx.iter;
  const std::int32_t nb = it.layout.nb;
  // The flag stays false until every block has been copied, so an early return does not leave a
  // partial solution marked valid.
  it.photoSolutionValid = false;
  try {
    it.photoSolution.assign(static_cast<std::size_t>(std::max(it.n, 0)), 0.0);
  } catch (const std::bad_alloc&) {
    ERREXIT(ctx, 101);
    return;
  }
  std::vector<double> column(static_cast<std::size_t>(nb));
  for (std::int32_t k = 1; k <= it.layout.blocks; ++k) {
    const std::int32_t rows = BlockRows(ctx, k);
    if (rows == 0) continue;
    RNDREA(ctx, it.borderFile, k, column.data(), nb);  // column 1 of the record
    if (Failed(ctx)) return;
    // The last block may be short; its surplus rows are not copied.
    std::copy(column.begin(), column.begin() + rows,
              it.photoSolution.begin() + static_cast<std::ptrdiff_t>(k - 1) * nb);
  }
  it.photoSolutionValid = true;
}

void GetSolution(const RunContext& ctx, std::int32_t photo, double d[6]) {
  const IterationState& it = ctx.iter;
  // Photo 3 starts at index 12. The 64-bit product cannot overflow for a large photo number.
  const std::int64_t first = 6 * static_cast<std::int64_t>(photo - 1);
  for (int i = 0; i < 6; ++i) {
    const std::int64_t at = first + i;
    d[i] = (photo >= 1 && at < static_cast<std::int64_t>(it.photoSolution.size()))
               ? it.photoSolution[static_cast<std::size_t>(at)]
               : 0.0;
  }
}

// Uses A⁻¹ = R⁻¹·R⁻ᵀ. On failure the matrix is partly overwritten and no longer usable as a
// factor.
std::int32_t KavrinFactorInverse(double* a, std::int32_t lda, std::int32_t n) {
  const std::int32_t row = KavrinTriangularInverse(a, lda, n);
  if (row != 0) return row;
  KavrinTriangularGram(a, lda, n);
  return 0;
}

std::int32_t KavrinFinalInverse(RunContext& ctx) {
  IterationState& it = ctx.iter;
  const std::int32_t nr = it.nr;
  double* border = it.border.data();
  // The border is inverted first, because KavrinBandInverse builds the band's cofactors from it.
  if (nr > 1) {
    const std::int32_t row = KavrinFactorInverse(&At(border, nr, 2, 2), nr, nr - 1);
    if (row != 0) return row;
  }
  // This changes the band records from width BW to BW + NB, hence the larger width in the next
  // call.
  BOCONV(ctx, it.layout.nb, it.band, it.n, KavrinBlockCount(it.n, it.layout.nb), it.bandFile);
  if (Failed(ctx)) return -1;
  const std::int32_t status =
      KavrinBandInverse(ctx, it.layout.nb, it.band + it.layout.nb, it.n, nr, border, it.bandFile, it.borderFile);
  if (Failed(ctx)) return -1;
  return status;
}

}  // namespace kavrin
