#pragma once
// Point elimination and normal-equation assembly: each object point's error
// equations become its reduced equations (the Schreiber block, kept on
// scratch unit 17 for the update), its three unknowns are eliminated by a
// 3 × 3 Cholesky reduction, and the reduced contributions go into the band
// (photo unknowns, blocks on unit 15), the border blocks (unit 16) and the
// border matrix. A border point is not eliminated: its own terms go into the
// border matrix.

#include <cstdint>
#include <string_view>

#include "adjust/kavrin/RunContext.h"

namespace kavrin {

// The current point as the assembly sees it.
struct KavrinPointView {
  const double* a = nullptr;             // error equations, column by column
  std::int32_t lda = 0;                  // their leading dimension
  std::int32_t n = 0;                    // observations (rows 2k − 1, 2k)
  const std::int32_t* group = nullptr;   // record number of each observation
  const std::int32_t* camera = nullptr;  // > 0 calibrated camera, 0 photo, −1 not a photo
  bool borderPoint = false;
  std::int32_t borderPosition = 0;  // border columns position + 1 … + 3
  std::string_view name;            // 12 characters
};

// Element (p, column) of the Schreiber block (3 rows, column by column).
inline double& SchreiberAt(double* s, std::int32_t p, std::int32_t column) {
  return s[static_cast<std::size_t>(column - 1) * 3 + static_cast<std::size_t>(p - 1)];
}
// The Schreiber column of border index n (2 … NR).
inline std::int32_t SchreiberBorderColumn(const RunContext& ctx, std::int32_t n) { return ctx.iter.rhsColumn + n + 2; }

// Band blocks: zeroes every block on the scratch units and makes blocks 1
// and 2 resident (start of a pass).
void KavrinBandStartPass(RunContext& ctx);
// Makes a block the primary resident block; the slot (0).
void KavrinBandPrimary(RunContext& ctx, std::int32_t block);
// The slot that holds a block, loading it into the secondary slot (which is
// written back first) when neither holds it. −1 after a failure.
std::int32_t KavrinBandResident(RunContext& ctx, std::int32_t block);
// Writes back both resident blocks (end of the assembly).
void KavrinBandWriteBack(RunContext& ctx);
// The block and its first row (from 1) of a photo.
std::int32_t KavrinPhotoBlock(const RunContext& ctx, std::int32_t photo);
std::int32_t KavrinPhotoRow(const RunContext& ctx, std::int32_t photo);

// Adds a 6 × 6 block (column by column) to the band of a resident block at
// its row `row0`: the upper triangle of a photo's diagonal block (dist 0) or
// a full coupling block `dist` columns right of the diagonal. A block that
// would reach beyond the band width ends the run with 113.
void KavrinAddBandBlock(RunContext& ctx, double* band, std::int32_t row0, const double b[36], std::int32_t dist);

// Builds and reduces the point's Schreiber block; a border point's own terms
// go into the border matrix. Code 28 (singular is then true), 14, 20, 26.
void KVBSCH(RunContext& ctx, const KavrinPointView& v, bool& singular);
// Adds the reduced contributions of observation k (a photo observation).
// Codes 26, 106, 113.
void KVNEBL(RunContext& ctx, const KavrinPointView& v, std::int32_t k);
// Makes the primary block resident and calls KVNEBL for every photo
// observation.
void KavrinBandAccumulate(RunContext& ctx, const KavrinPointView& v);
// Reduction of the border matrix by an eliminated point.
void KavrinBorderReduce(RunContext& ctx);
// Appends the point's Schreiber records to unit 17. Code 114.
void KavrinWriteSchreiber(RunContext& ctx, const KavrinPointView& v);
// Reads the point's Schreiber records back into the Schreiber block.
// Codes 44 (observation), 45 (point name), 46 (border record, read error).
void KVRSCH(RunContext& ctx, const KavrinPointView& v);

// The view of the current point of the observation readers.
KavrinPointView KavrinCurrentPoint(RunContext& ctx);
// All work on the current point after its observations and record are read.
void Kavrin21(RunContext& ctx);
// Statistics after all points: observation and unknown counts, redundancy,
// m_l; message fields 3 and 4. A pass without image observations keeps the
// figures of the pass before; a pass whose misclosures are all exactly 0
// sets m_l to 0.
void Kavrin22(RunContext& ctx);

}  // namespace kavrin
