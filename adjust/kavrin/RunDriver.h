#pragma once
// The run driver: set-up of the photo cache and the point working file
// (KVINIT), and the passes of the adjustment (KVIMTR): work arrays, block
// size, assembly, solution, update, final pass.

#include <cstdint>

#include "adjust/kavrin/RunContext.h"

namespace kavrin {

// The sizes of the parameter file checked against the input files (117),
// then the photo cache and the point working file.
void KVINIT(RunContext& ctx);
// Runs the passes; returns the block size. borderSize is NR.
void KVIMTR(RunContext& ctx, std::int32_t& blockSize, std::int32_t borderSize);
// The block layout for the budget (doubles). Code 11 when a block would
// have fewer than 6 rows.
void KavrinChooseBlockLayout(RunContext& ctx, std::int32_t nbld, std::int32_t band, std::int32_t nr,
                             std::int32_t budget, BlockLayout& layout);
// Start of a pass: buffers, statistics, point name, border matrix, point
// working file, error equations, band blocks.
void KavrinPassInit(RunContext& ctx);

}  // namespace kavrin
