#pragma once
// The final pass: after the last solution the band-border system has been
// replaced by its inverse, and KVOPTS writes the result records: the photos
// (before their final correction), every point with its final corrections
// and standard deviations followed by its image observations with residuals
// and redundancy numbers, the camera record and the summary.
//
// Reported values, kept as the result file's readers expect them:
//  - photo records carry the values the final solution started from, the
//    result angles and the calibrated principal distance;
//  - points carry their last-update values (control points their input
//    values), with the final corrections beside them, not applied;
//  - residuals and redundancy numbers use the photos after the final
//    correction and the points before it; the calibration includes its
//    final correction;
//  - a border point's standard deviations come from its block of the
//    inverse of the reduced system, like those of every other point;
//  - with calibration every redundancy number is f / n_obs.

#include <cstdint>

#include "adjust/common/KavrinOrRecord.h"
#include "adjust/kavrin/BandAssembly.h"
#include "adjust/kavrin/RunContext.h"

namespace kavrin {

// The final pass. Codes 47, 65, 79, 85, 100, 102, 103, 114 and those of
// KVAPPR and of the readers.
void KVOPTS(RunContext& ctx);

// A photo of the final pass: writes its result record (values before the
// final correction) and then applies the final correction in memory. Once
// per photo.
void KavrinFinalPhotoUpdate(RunContext& ctx, KavrinOrRecord& rec);

// The cofactor rows of an eliminated point (ResultState::cofactor): its
// covariance with the photos of its observations and the calibration, and
// its own 3 × 3 block, including the uncertainty of the unknowns it was
// eliminated against. Code 79 when its factor cannot be inverted.
void KavrinPointInverse(RunContext& ctx, const KavrinPointView& v);

// Residuals v = observed − computed of one observation on a photo, at the
// photo's current values and the point's coordinates p.
void KavrinImageResiduals(RunContext& ctx, const ObservationSlot& obs, const KavrinOrRecord& photo, const double p[3],
                          double v[2]);

// Redundancy numbers r = 1 − a·Q·aᵀ of the x and y rows of observation k of
// the current point (rebuilt error equations, photo columns 1–6 and point
// columns 8–10). q9 is the 9 × 9 cofactor matrix of the photo's six and the
// point's three unknowns, column by column.
void KavrinRedundancyNumbers(const KavrinPointView& v, std::int32_t k, const double q9[81], double r[2]);

// Calibration accuracies and the camera record; code 51 for a negative
// redundancy, or a negative [vv] (beyond rounding) with a positive one.
// Nothing happens when the redundancy is 0.
void KVAPPR(RunContext& ctx);

}  // namespace kavrin
