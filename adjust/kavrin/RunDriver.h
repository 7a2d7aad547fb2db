#pragma once
// The run driver: set-up of the photo cache and the point working file
// (KVINIT) and the adjustment passes (KVIMTR).

#include <cstdint>

#include "adjust/kavrin/RunContext.h"

namespace kavrin {

void KVINIT(RunContext& ctx);
// Runs the passes; returns the block size. borderSize is NR.
void KVIMTR(RunContext& ctx, std::int32_t& blockSize, std::int32_t borderSize);

}  // namespace kavrin
