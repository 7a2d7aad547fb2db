#include "adjust/kavrin/RunDriver.h"

namespace kavrin {

// The passes are not built yet: both steps only offer their hooks.
void KVINIT(RunContext& ctx) { KavrinPhaseHook(ctx, RunPhase::Init, 0); }

void KVIMTR(RunContext& ctx, std::int32_t& blockSize, std::int32_t /*borderSize*/) {
  blockSize = 0;
  KavrinPhaseHook(ctx, RunPhase::Iterate, 0);
}

}  // namespace kavrin
