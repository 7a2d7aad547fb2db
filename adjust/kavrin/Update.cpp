/*
 * Applies the solution of one pass to the unknowns. Cached photos are corrected first and written
 * back, while photos outside the cache are only tested for convergence. Then each point is read,
 * reduced again, corrected from the photo and border solutions and written out. Control
 * coordinates stay fixed but still feed their own weighted sums, and the sums become the root mean
 * squares of the progress message. Results travel through the run context: errors are checked
 * after the steps that can raise them, and the convergence flags are only ever cleared here.
 */
#include "adjust/kavrin/Update.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "adjust/common/KavrinRotation.h"
#include "adjust/kavrin/BorderSolution.h"
#include "adjust/kavrin/KeyList.h"
#include "adjust/kavrin/MessageChannel.h"
#include "adjust/kavrin/ObservationInput.h"
#include "adjust/kavrin/ScratchFiles.h"

namespace kavrin {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

double Wrap(double angle) {
  if (angle > kKavrinAngleHigh) return angle - kTwoPi;
  if (angle < kKavrinAngleLow) return angle + kTwoPi;
  return angle;
}

bool PhotoConverged(const double d[6]) {
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) > kKavrinAngleThreshold || std::fabs(d[i + 3]) > kKavrinCentreThreshold) return false;
  }
  return true;
}

// A coordinate is a control coordinate when its weight factor is above 0.0005.
bool IsControl(const RunContext& ctx, std::int32_t group, int axis) {
  if (group < 1 || group > ParameterValues::kWeightGroups) return false;
  // Compared in single precision, so a factor of exactly 0.0005 rounds to the limit itself and
  // counts as free.
  return static_cast<float>(ctx.par.groupFactor[static_cast<std::size_t>(group - 1)][static_cast<std::size_t>(axis)]) >
         0.0005f;
}

}  // namespace

void KavrinPhotoUpdate(RunContext& ctx, KavrinOrRecord& rec, bool testConvergence) {
  if (rec.kind != kKavrinOrPhoto) return;
  const std::int32_t counter = ctx.iter.pass;
  // Stands before the early return, so c is refreshed even for a record already corrected in this
  // pass.
  if (ctx.par.NSAP > 0 && ctx.par.CALK > -0.5 && KavrinIsCalibrated(rec.name)) rec.c = ctx.input.calib.c;
  // A photo is updated once per pass: a record loaded again after its
  // update is left exactly as it is.
  if (std::abs(static_cast<std::int32_t>(rec.updateMark)) == counter) return;
  double d[6];
  GetSolution(ctx, rec.record, d);
  for (int i = 0; i < 3; ++i) {
    rec.angles[i] += d[i];
    rec.x0[i] += d[i + 3];
  }
  // Through the matrix and back: the angles come out normalised.
  KavrinRotationMatrix(rec.angles[0], rec.angles[1], rec.angles[2], rec.m);
  KavrinAnglesFromMatrix(rec.m, rec.angles[0], rec.angles[1], rec.angles[2]);
  for (double& a : rec.angles) a = Wrap(a);
  if (testConvergence && !PhotoConverged(d)) ctx.iter.photosConverged = 0;
  // The derivatives need the new matrix and the wrapped angles, so they come last.
  KavrinDerivatives(rec.m, 3, rec.angles[0], rec.angles[1], rec.angles[2], rec.d, 3);
  // The test above takes the absolute value, so a mark of either sign blocks a second correction
  // in the same pass.
  rec.updateMark = static_cast<std::int16_t>(-counter);
}

// Expects the reduced equations of this same point in the Schreiber array, so KVRSCH must run
// first. Moves the known photo and calibration corrections to the right-hand side, then solves the
// remaining 3×3 triangle.
void KavrinPointSolution(RunContext& ctx, const KavrinPointView& v, double d[3]) {
  double* s = ctx.iter.schreiber.data();
  const std::int32_t c = ctx.iter.rhsColumn;
  double t[3];
  for (std::int32_t p = 1; p <= 3; ++p) t[p - 1] = SchreiberAt(s, p, c);
  for (std::int32_t k = 1; k <= v.n; ++k) {
    const std::int32_t slot = KavrinCacheFind(ctx, v.group[k - 1]);
    if (slot == 0) {
      ERREXIT(ctx, 40);
      return;
    }
    const KavrinOrRecord& rec = ctx.input.cache.records[static_cast<std::size_t>(slot - 1)];
    // Skipping leaves k counting, so the columns stay aligned with the position in the view: k = 3
    // uses columns 13 to 18.
    if (rec.kind != kKavrinOrPhoto) continue;
    double dp[6];
    GetSolution(ctx, v.group[k - 1], dp);
    for (std::int32_t p = 1; p <= 3; ++p) {
      for (std::int32_t i = 1; i <= 6; ++i) t[p - 1] -= dp[i - 1] * SchreiberAt(s, p, 6 * (k - 1) + i);
    }
  }
  for (std::int32_t n = 2; n <= ctx.par.lastCalibrationColumn; ++n) {
    const double x = ctx.iter.borderSolution[static_cast<std::size_t>(n - 1)];
    for (std::int32_t p = 1; p <= 3; ++p) t[p - 1] -= x * SchreiberAt(s, p, SchreiberBorderColumn(ctx, n));
  }
  auto u = [&](std::int32_t p, std::int32_t q) { return SchreiberAt(s, p, c + q); };
  // Back substitution, last coordinate first; the diagonal must not be zero. With t = (8, 7, 6),
  // u33 = 2, u23 = 1 and u22 = 4, d[2] is 3 and d[1] is (7 − 3) / 4 = 1.
  d[2] = t[2] / u(3, 3);
  d[1] = (t[1] - d[2] * u(2, 3)) / u(2, 2);
  d[0] = (t[0] - d[1] * u(1, 2) - d[2] * u(1, 3)) / u(1, 1);
}

void KavrinApplyPointCorrection(const RunContext& ctx, std::int32_t group, double xyz[3], const double d[3],
                                KavrinUpdateSums& sums) {
  for (int i = 0; i < 3; ++i) {
    // Decided per axis, so a point can be control in Z and free in X and Y.
    if (IsControl(ctx, group, i)) {
      // Control coordinates keep their input values.
      sums.sum[3 + i] +=
          ctx.par.groupFactor[static_cast<std::size_t>(group - 1)][static_cast<std::size_t>(i)] * d[i] * d[i];
      ++sums.count[3 + i];
    } else {
      xyz[i] += d[i];
      sums.sum[i] += d[i] * d[i];
      ++sums.count[i];
      if (std::fabs(d[i]) > kKavrinPointThreshold) sums.freeTooLarge = true;
    }
  }
}

void KVUPTS(RunContext& ctx) {
  if (KavrinCheckInterrupt(ctx)) return;
  ObservationState& in = ctx.input;
  IterationState& it = ctx.iter;
  // Photos: every photo record in the cache is updated and written back; a
  // photo that is not cached gets its correction when it is loaded next,
  // and its convergence is tested here.
  std::vector<bool> cached(static_cast<std::size_t>(std::max(ctx.par.NBLD, 0)) + 1, false);
  std::int32_t position = 0, key = 0;
  unsigned char bytes[kKavrinOrRecordSize];
  while (std::int32_t slot = KavrinKeyListNext(position, in.cache.queue, key)) {
    KavrinOrRecord& rec = in.cache.records[static_cast<std::size_t>(slot - 1)];
    if (rec.kind != kKavrinOrPhoto) continue;
    if (key >= 1 && key <= ctx.par.NBLD) cached[static_cast<std::size_t>(key)] = true;
    KavrinPhotoUpdate(ctx, rec, true);
    // Encoded after the update, so the stored record carries the mark.
    KavrinOrEncode(rec, bytes);
    if (!ctx.units.WriteDirect(kUnitOru, key, bytes, sizeof bytes)) {
      ERREXIT(ctx, 114);
      return;
    }
  }
  for (std::int32_t j = 1; j <= ctx.par.NBLD; ++j) {
    if (cached[static_cast<std::size_t>(j)]) continue;
    double d[6];
    GetSolution(ctx, j, d);
    if (!PhotoConverged(d)) it.photosConverged = 0;
  }
  in.photoCorrectionsPending = true;

  // Points, in file order.
  SEQOPN(ctx, in.pointFile, "UPDA");
  if (Failed(ctx)) return;
  KavrinRestartObservations(ctx);
  if (Failed(ctx)) return;
  KavrinUpdateSums sums;
  unsigned char pointBytes[kKavrinPointRecordLength];
  const bool walked = KavrinForEachPoint(ctx, [&] {
    const KavrinPointView v = KavrinCurrentPoint(ctx);
    KVRSCH(ctx, v);
    if (Failed(ctx)) return;
    double d[3];
    if (v.borderPoint) {
      // A border point was not eliminated, so its three corrections stand ready in the border
      // solution.
      for (int i = 0; i < 3; ++i) d[i] = it.borderSolution[static_cast<std::size_t>(v.borderPosition + i)];
    } else {
      KavrinPointSolution(ctx, v, d);
      if (Failed(ctx)) return;
    }
    PointRecord& point = in.point;
    KavrinApplyPointCorrection(ctx, in.pointCode, point.xyz, d, sums);
    if (v.borderPoint) {
      // Border points have a second copy of their coordinates in the border table, which must
      // follow the point record. Entries count from 1, and 0 means not found.
      const std::int32_t entry = KavrinFindBorderPoint(ctx, in.currentName);
      if (entry == 0) {
        ERREXIT(ctx, 61);
        return;
      }
      for (int i = 0; i < 3; ++i) in.border[static_cast<std::size_t>(entry - 1)].xyz[i] = point.xyz[i];
    }
    KavrinEncodePoint(point, pointBytes);
    SEQWRI(ctx, in.pointFile, pointBytes);
  });
  if (!walked) return;
  // Root mean squares in the unit of the job.
  for (int i = 0; i < 6; ++i) {
    // An empty class reports 0 and avoids a division by zero. Corrections of 3 and 4 give sqrt(25
    // / 2) = 3.536 before scaling by UUSC.
    it.rms[i] = 0.0;
    if (sums.count[i] > 0) {
      it.rms[i] = KavrinSqrt(ctx, sums.sum[i] / sums.count[i]) / ctx.job.UUSC;
      KavrinMathErrorCheck(ctx, "Kavrin32", 310);
      if (Failed(ctx)) return;
    }
    KavrinSetMessageReal(ctx.message, 9 + i, it.rms[i]);
  }
  if (it.pass > 1) {
    KavrinCheckMessageFile(ctx);
    if (Failed(ctx)) return;
  }
  KavrinSendMessage(ctx);
  // The freshly written side becomes the input of the next pass.
  SEQEND(ctx, in.pointFile);
  if (Failed(ctx)) return;
  // One free coordinate over the threshold is enough; control corrections have no say, however
  // large.
  if (sums.count[0] + sums.count[1] + sums.count[2] > 0 && sums.freeTooLarge) it.pointsConverged = 0;
}

}  // namespace kavrin
