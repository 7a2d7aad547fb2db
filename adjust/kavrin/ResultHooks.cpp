/*
 * Marks the result file open and passes the current pass number to test hooks.
 */
#include "adjust/kavrin/ResultHooks.h"

namespace kavrin {

void KavrinAdjOpen(RunContext& ctx) {
  ctx.iter.resultFileOpen = true;
  KavrinPhaseHook(ctx, RunPhase::AdjOpen, ctx.iter.pass);
}

void KVOPTS(RunContext& ctx) { KavrinPhaseHook(ctx, RunPhase::Results, ctx.iter.pass); }

}  // namespace kavrin
