/*
 * Brings an engine context to the state where passes can run, then steps it through them for
 * tests. The set-up calls stop at the first failure and leave it in ctx, where Ok() sees it. After
 * that a test calls StartPass, reads points until HarnessReadPoint returns 0 or -1, and calls
 * EndFirstPass before starting the second pass.
 */
#include "adjust/kavrin/tests/support/EngineHarness.h"

#include "adjust/kavrin/KeywordFiles.h"
#include "adjust/kavrin/ObservationEquations.h"
#include "adjust/kavrin/ObservationInput.h"
#include "adjust/kavrin/RunFrame.h"
#include "adjust/kavrin/ScratchFiles.h"

namespace kavrin_test {

using namespace kavrin;

namespace {
RunOptions Options(const std::string& dir, std::int32_t capacity) {
  RunOptions o;
  o.engineDirectory = dir;
  o.test.cacheCapacity = capacity;
  return o;
}
}  // namespace

EngineHarness::EngineHarness(const std::string& dir, std::int32_t cacheCapacity) : ctx(Options(dir, cacheCapacity)) {
  DIALOG(ctx);
  if (Failed(ctx)) return;
  KVPARM(ctx);
  if (Failed(ctx)) return;
  KVREXC(ctx, borderSize);
  if (Failed(ctx)) return;
  SEQINI(ctx, kUnitGpu, kUnitPointWork, kKavrinPointRecordLength, ctx.input.pointFile);
  if (Failed(ctx)) return;
  KavrinCacheInit(ctx);
  if (Failed(ctx)) return;
  KavrinObservationArrays(ctx);
}

void EngineHarness::StartPass() {
  ObservationState& st = ctx.input;
  st.currentName = kKavrinNoPoint;
  st.previousName = kKavrinNoPoint;
  st.currentKind = st.previousKind = 1;
  st.lookaheadHeld = false;
  st.pointCode = 0;
  st.ll = 0.0;
  st.imageCount = st.controlCount = st.calibCount = st.pointUnknownCount = 0;
  // A zero pointFileUnit, as EndFirstPass leaves it, marks a later pass: the image observations
  // are read again from the start and the working file is opened as INPU instead of OUTP.
  if (ctx.pointFileUnit == 0) ctx.units.Rewind(kUnitIms);
  SEQOPN(ctx, st.pointFile, ctx.pointFileUnit != 0 ? "OUTP" : "INPU");
}

void EngineHarness::EndFirstPass() {
  // Compared with kUnitOru so that the working copy is not itself closed once it has taken over.
  if (ctx.observationFileUnit != kUnitOru) {
    ctx.units.Close(ctx.observationFileUnit, true);
    ctx.observationFileUnit = kUnitOru;
  }
  if (ctx.pointFileUnit != 0) {
    SEQEND(ctx, ctx.input.pointFile);
    ctx.units.Close(ctx.pointFileUnit, true);
    ctx.pointFileUnit = 0;
  }
  ++ctx.input.pass;
}

std::int32_t HarnessReadPoint(RunContext& ctx) {
  const std::int32_t got = KVROBS(ctx);
  // Failure is tested before the count, so an error that comes with 0 is not taken for the end of
  // the data.
  if (Failed(ctx)) return -1;
  if (got == 0) return 0;
  KVRPTN(ctx);
  if (Failed(ctx)) return -1;
  KVBEQS(ctx);
  if (Failed(ctx)) return -1;
  return 1;
}

}  // namespace kavrin_test
