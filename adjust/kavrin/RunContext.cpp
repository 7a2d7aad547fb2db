#include "adjust/kavrin/RunContext.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

namespace kavrin {

RunContext::RunContext(const RunOptions& opts) : options(opts), units(opts.engineDirectory) {
  KavrinMessageInit(message);
}

void ERREXIT(RunContext& ctx, std::int32_t code) {
  ctx.resultCode = code;
  KavrinClose(ctx);
}

void KavrinAdjClose(RunContext& ctx) {
  // The final close is checked too: data that never reached the disk is a
  // write error, and the file goes.
  if (!ctx.units.Close(kUnitAdj, ctx.resultCode != 0) && ctx.resultCode == 0) ctx.resultCode = 114;
  // A result file is never left under a failure code, even when unit 1 was
  // closed before the failure.
  if (ctx.resultCode != 0) ::unlink(ctx.units.PathOf("KAVRIN.ADJ").c_str());
}

void KavrinRemoveMessageFile(RunContext& ctx) {
  ::unlink(ctx.units.PathOf("KAVRIN.MSG").c_str());
  ::unlink(ctx.units.PathOf("KAVRIN.MSG.TMP").c_str());
}

void KavrinClose(RunContext& ctx) {
  UnitTable& u = ctx.units;
  u.Close(kUnitGpu, true);
  u.Close(kUnitOru, true);
  u.Close(ctx.pointFileUnit, true);
  u.Close(kUnitIms, true);
  u.Close(ctx.observationFileUnit, true);
  for (const char* name : {"KAVRIN.PAR", "KAVRIN.GPS", "KAVRIN.IMS", "KAVRIN.OR"}) {
    ::unlink(u.PathOf(name).c_str());
  }
  u.Close(kUnitSchreiber, true);
  u.Close(kUnitPointWork, true);
  u.Close(kUnitBand, true);
  u.Close(kUnitBorder, true);
  KavrinAdjClose(ctx);
  KavrinRemoveMessageFile(ctx);
}

double KavrinSqrt(RunContext& ctx, double x) {
  if (std::isnan(x) || x < 0.0) {
    ctx.mathErrorFlag = EDOM;
    return 0.0;
  }
  if (std::isinf(x)) {
    ctx.mathErrorFlag = ERANGE;
    return 0.0;
  }
  return std::sqrt(x);
}

void KavrinMathErrorCheck(RunContext& ctx, std::string_view routine, std::int32_t line) {
  if (ctx.mathErrorFlag == 0) return;
  char text[81];
  std::snprintf(text, sizeof text, " Math error %6d in %-10.10s at line %6d", ctx.mathErrorFlag,
                std::string(routine).c_str(), line);
  ctx.mathErrorText = text;
  // The code first, so that the close removes a result file already begun.
  ctx.resultCode = 103;
  KavrinClose(ctx);
}

bool KavrinCheckInterrupt(RunContext& ctx) {
  if (ctx.options.cancel != nullptr && ctx.options.cancel->load(std::memory_order_relaxed)) {
    ERREXIT(ctx, 85);
  }
  return Failed(ctx);
}

bool KavrinPhaseHook(RunContext& ctx, RunPhase phase, std::int32_t pass) {
  if (ctx.options.test.onPhase) ctx.options.test.onPhase(ctx, phase, pass);
  return !Failed(ctx);
}

}  // namespace kavrin
