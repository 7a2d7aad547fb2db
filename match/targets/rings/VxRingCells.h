#pragma once
// From the samples of a code ring to its cells, and from the cells to a
// code. Samples are one bit per angle step around the ring (1 dark); the
// ring is cyclic, so positions wrap around modulo the number of samples.

#include "match/targets/rings/VxRingCodeLists.h"

#include <cstdint>
#include <string>
#include <vector>

// The outcome of a decoder: the code (0 for none) and the verdict text,
// when the decoder writes one.
struct VxRingVerdict {
  int code = 0;
  bool hasMessage = false;
  std::string message;
};

// In place and in order around the ring: a dark sample between two light
// ones becomes light, a light one between two dark ones dark; earlier
// changes count for later samples (sample 0's neighbours are the last
// sample and sample 1).
void VxCleanIsolatedSamples(std::vector<std::uint8_t>& samples);

// The cells of the ring, cell length c = samples / cells: the cells start
// one sample past the first dark sample that follows a light one; cell i is
// dark when at least two of the samples at trunc(p - 1), trunc(p) and
// trunc(p + 1) around its centre p are dark.
std::vector<std::uint8_t> VxReadRingCells(const std::vector<std::uint8_t>& samples, int cells);

// Whether the cells read agree with the runs of the samples: every run of
// equal samples around the ring spans a whole number of cells (at least
// one) within `tolerance` of a cell, and the runs laid end to end give the
// cells, turned. A ring sampled with few samples a cell can be read out of
// step with its cells (the start falls a sample off, a short run is missed)
// and still give a word of the list.
bool VxCellsFollowSampleRuns(const std::vector<std::uint8_t>& samples, const std::vector<std::uint8_t>& cells,
                             double tolerance);

// The 16 cells read twice around are searched for the trigger (light,
// dark, dark, light); the 16 cells from the first trigger are looked up in
// the code list. Code 0 is no code.
VxRingVerdict VxDecodeCells16(const VxRingWord16& cells);

// The longest run of dark cells counted around the ring (two passes: all
// dark gives 24); 3 ... 6 is a word of the 12-cell design: it is turned
// until it begins with that run and looked up in the code list.
int VxLongestDarkRun12(const VxRingWord12& cells);
VxRingVerdict VxDecodeCells12(const VxRingWord12& cells);
