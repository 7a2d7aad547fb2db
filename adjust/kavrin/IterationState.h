#pragma once
// What the run driver keeps for the passes of a run: the block layout of the
// banded normal equations, the work arrays, the pass and convergence state,
// the statistics of the last solution and the figures of the last update.
// Owned by the run's RunContext.

#include <cstdint>
#include <vector>

#include "adjust/kavrin/BandBlocks.h"
#include "adjust/kavrin/ScratchDescriptors.h"

namespace kavrin {

// The memory budget of the block size, in doubles: three eighths of 2^20.
inline constexpr std::int32_t kKavrinMemoryBudget = 3 * (1 << 20) / 2 / 4;

struct BlockLayout {
  std::int32_t nb0 = 0;     // integer part of √(h² + Q) − h
  std::int32_t blocks = 0;  // number of blocks, at least 2
  std::int32_t photosPerBlock = 0;
  std::int32_t nb = 0;  // rows per block, 6 · photos per block
};

struct IterationState {
  // Sizes of the run.
  std::int32_t nr = 0;    // border size
  std::int32_t band = 0;  // band width BAND
  std::int32_t n = 0;     // band unknowns, 6 · NBLD
  BlockLayout layout;

  // Pass state.
  std::int32_t pass = 0;  // passes done (the iteration counter)
  bool finalPass = false;
  bool resultFileOpen = false;
  std::int32_t pointsConverged = 1;
  std::int32_t photosConverged = 1;
  std::int32_t calibConverged = 1;

  // Border matrix (NR × NR, column by column; upper triangle; row 1 the
  // right-hand side during assembly) and the border solution x (NR; x(1)
  // unused).
  std::vector<double> border;
  std::vector<double> borderSolution;

  // The reduced equations of the current point: 3 rows, column by column.
  // Columns 1 … 6·K: couplings with the photo of each observation slot
  // (K = observation slots per point); rhsColumn: right-hand side; the next
  // three: the 3 × 3 normal block and then its factor; then border indices
  // 2 … NR.
  std::vector<double> schreiber;
  std::int32_t schreiberSlots = 0;  // K
  std::int32_t rhsColumn = 0;       // 6 · K + 1
  std::int32_t schreiberColumns = 0;
  std::vector<std::int32_t> groups;  // record number of each observation of the point

  // Two band and two border blocks in memory and the scratch files.
  std::vector<double> bandBuffer;
  std::vector<double> borderBuffer;
  KavrinBandSlots slots;
  RndDescriptor bandFile;
  RndDescriptor borderFile;

  // Photo corrections of the last solution (6 per photo), kept until the
  // next solution so that a photo loaded late still gets its correction.
  std::vector<double> photoSolution;
  bool photoSolutionValid = false;

  // Statistics of the last normal-equation step and solution.
  std::int32_t observationCount = 0;
  std::int32_t unknownCount = 0;
  std::int32_t redundancy = 0;
  double ml = 0.0;  // from the misclosures
  double vv = 0.0;  // weighted sum of squared residuals
  double sigma0 = 0.0;

  // Root mean squares of the last update: X, Y, Z of the free coordinates,
  // then of the control coordinates.
  double rms[6] = {};
};

}  // namespace kavrin
