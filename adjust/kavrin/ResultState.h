#pragma once
// What the final pass keeps: the records written to the result file, the
// two resident blocks of the inverse of the band-border system and the
// cofactor rows of the current point. Owned by the run's RunContext.

#include <cstdint>
#include <vector>

namespace kavrin {

struct ResultState {
  std::int32_t adjRecords = 0;  // records written to "KAVRIN.ADJ"

  // Two blocks of the inverse: band records (NB × (BAND + NB), row-aligned)
  // and border records (NB × NR) side by side; the block each slot holds
  // (0 = none) and which slot was used last.
  std::vector<double> bandBuffer;
  std::vector<double> borderBuffer;
  std::int32_t slotBlock[2] = {0, 0};
  std::int32_t lastSlot = 0;

  // Cofactor rows of the current point: 3 rows, column by column, laid out
  // like its reduced equations (photo columns of each observation, the
  // right-hand-side column unused, Q_pp in the next three, then border
  // indices 2 … NR).
  std::vector<double> cofactor;
  // Work arrays of the point inverse.
  std::vector<double> h;    // U⁻¹·T, 3 rows
  std::vector<double> qoo;  // the blocks of the inverse the point was eliminated against
};

}  // namespace kavrin
