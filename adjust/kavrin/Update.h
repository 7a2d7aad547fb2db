#pragma once
// Update of the unknowns after a solution: photo corrections with the
// rotation round trip and angle wrap, point corrections from the reduced
// equations, convergence tests, root mean squares of the corrections and the
// progress message.

#include <cstdint>

#include "adjust/common/KavrinOrRecord.h"
#include "adjust/kavrin/BandAssembly.h"
#include "adjust/kavrin/RunContext.h"

namespace kavrin {

// Thresholds of convergence.
inline constexpr double kKavrinAngleThreshold = 1e-4;
inline constexpr double kKavrinCentreThreshold = 5e-4;
inline constexpr double kKavrinPointThreshold = 5e-4;
// Angles stay within [−π/4, 1.75π].
inline constexpr double kKavrinAngleHigh = 5.497787143782138;
inline constexpr double kKavrinAngleLow = -0.785398163397448;

// Applies the photo's corrections of the last solution once per pass, and
// recomputes M, the angles (wrapped) and D. Tests the photo convergence
// when asked.
void KavrinPhotoUpdate(RunContext& ctx, KavrinOrRecord& rec, bool testConvergence);
// The corrections of an eliminated point from its reduced equations, the
// photo corrections and the calibration corrections. Code 40.
void KavrinPointSolution(RunContext& ctx, const KavrinPointView& v, double d[3]);
// Correction sums of an update: X, Y, Z of the free coordinates, then of the
// control coordinates (weighted).
struct KavrinUpdateSums {
  double sum[6] = {};
  std::int32_t count[6] = {};
  bool freeTooLarge = false;
};
// Applies a point's corrections: a control coordinate (weight factor of its
// group above 0.0005) keeps its value and adds F·d² to the control sums; a
// free coordinate moves, adds d², and one above 0.0005 notes that the points
// have not converged.
void KavrinApplyPointCorrection(const RunContext& ctx, std::int32_t group, double xyz[3], const double d[3],
                                KavrinUpdateSums& sums);
// The update phase of a pass that is not the final one. Codes 40, 44 … 46,
// 61, 104, 114 and the codes of the observation readers.
void KVUPTS(RunContext& ctx);

}  // namespace kavrin
