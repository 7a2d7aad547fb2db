/*
 * Runs the adjustment as repeated passes until the corrections settle or the pass limit is
 * reached, and closes with a final pass that adds the inverse and the results. KVINIT comes first,
 * because it measures the input and prepares the point file and photo cache that KVIMTR then works
 * with. Each pass reads the points, assembles and solves the band-border system, and is followed
 * by an update unless it was the final one. Failures travel as a code in the shared RunContext,
 * which is tested between the steps.
 */
#include "adjust/kavrin/RunDriver.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "adjust/kavrin/AdjFile.h"
#include "adjust/kavrin/BandAssembly.h"
#include "adjust/kavrin/BandScratch.h"
#include "adjust/kavrin/BorderSolution.h"
#include "adjust/kavrin/FinalPass.h"
#include "adjust/kavrin/KeywordFiles.h"
#include "adjust/kavrin/MessageChannel.h"
#include "adjust/kavrin/ObservationEquations.h"
#include "adjust/kavrin/ObservationInput.h"
#include "adjust/kavrin/ScratchFiles.h"
#include "adjust/kavrin/Update.h"

namespace kavrin {

namespace {

// Sizes the vector, or reports the code when the memory is not there.
bool Allocate(RunContext& ctx, std::vector<double>& v, std::int64_t count, std::int32_t code) {
  try {
    // A negative or oversized count takes the same path as exhausted memory, so the caller's code
    // covers both.
    if (count < 0 || static_cast<std::uint64_t>(count) > v.max_size()) throw std::bad_alloc();
    v.assign(static_cast<std::size_t>(count), 0.0);
  } catch (const std::bad_alloc&) {
    ERREXIT(ctx, code);
    return false;
  } catch (const std::length_error&) {
    ERREXIT(ctx, code);
    return false;
  }
  return true;
}

// Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
void Release(std::vector<double>& v) { std::vector<double>().swap(v); }

// The driver and the observation readers hold separate pass numbers, which must change together.
void SetPass(RunContext& ctx, std::int32_t k) {
  ctx.iter.pass = k;
  ctx.input.pass = k;
}

// Work arrays, block layout, buffers and scratch descriptors.
void SetUp(RunContext& ctx, std::int32_t& blockSize, std::int32_t nr) {
  IterationState& it = ctx.iter;
  const ParameterValues& par = ctx.par;
  it.nr = nr;
  it.band = par.BAND;
  it.n = 6 * std::clamp(par.NBLD, 0, 1000);
  // Allocate stores 107 itself, but nr < 1 skips it, so the code is set below when none is there
  // yet.
  if (nr < 1 || !Allocate(ctx, it.border, std::int64_t{nr} * nr, 107) || !Allocate(ctx, it.borderSolution, nr, 107)) {
    if (!Failed(ctx)) ERREXIT(ctx, 107);
    return;
  }
  KavrinObservationArrays(ctx);
  if (Failed(ctx)) return;
  // A point's reduced equations hold its observations: no more than the
  // slots, whatever NBPP and NOPP say.
  it.schreiberSlots = std::max(std::min(std::max({par.NBPP, par.NOPP, 1}), KavrinObservationSlots(ctx)), 1);
  if (it.schreiberSlots > 1000000) {  // no memory holds the equations of such a point
    ERREXIT(ctx, 111);
    return;
  }
  // Columns count from 1: six per slot, the right-hand side, three for the point, then the border
  // without its first index. Four slots and nr = 11 put the right-hand side in column 25, the
  // point in 26 to 28 and the border in 29 to 38.
  it.rhsColumn = 6 * it.schreiberSlots + 1;
  it.schreiberColumns = it.rhsColumn + 3 + (nr - 1);
  if (!Allocate(ctx, it.schreiber, std::int64_t{3} * it.schreiberColumns, 111)) return;
  const std::int32_t budget = ctx.options.test.memoryBudget > 0 ? ctx.options.test.memoryBudget : kKavrinMemoryBudget;
  if (par.NBLD < 1 || par.BAND < 1) {  // nothing to adjust, or no band at all
    ERREXIT(ctx, 11);
    return;
  }
  KavrinChooseBlockLayout(ctx, par.NBLD, par.BAND, nr, budget, it.layout);
  if (Failed(ctx)) return;
  const std::int64_t nb = it.layout.nb;
  blockSize = it.layout.nb;
  // Two band records side by side (each NB × (BAND + NB)) with six spare
  // columns at either end, and two border records.
  const std::int64_t bandColumns = 2 * (std::int64_t{par.BAND} + nb) + 12;
  if (!Allocate(ctx, it.bandBuffer, nb * bandColumns, 11) || !Allocate(ctx, it.borderBuffer, nb * 2 * nr, 11)) {
    return;
  }
  it.slots.band[0] = it.bandBuffer.data() + 6 * nb;
  // Slot 1 starts behind the six spare columns and slot 0's record. With BAND = 60 and NB = 60
  // that is column 126 of 252, counted from 0, and six columns stay free at the end.
  it.slots.band[1] = it.bandBuffer.data() + (6 + par.BAND + nb) * nb;
  it.slots.border[0] = it.borderBuffer.data();
  it.slots.border[1] = it.borderBuffer.data() + nb * nr;
  const std::int64_t bandLength = nb * (par.BAND + nb);
  // The length is computed in 64 bits and tested here because the cast for RNDINI would cut it.
  if (bandLength > INT32_MAX) {
    ERREXIT(ctx, 11);
    return;
  }
  RNDINI(it.bandFile, kUnitBand, 1000, static_cast<std::int32_t>(bandLength));
  RNDINI(it.borderFile, kUnitBorder, 1000, static_cast<std::int32_t>(nb * nr));
}

// Resetting the slots also drops their pointers into the freed buffers.
void ReleaseBlocks(IterationState& it) {
  Release(it.bandBuffer);
  Release(it.borderBuffer);
  it.slots = KavrinBandSlots{};
}

// One pass from its start to its solution (steps 1 to 15 of a pass).
void Pass(RunContext& ctx, bool& thisPassFinal) {
  IterationState& it = ctx.iter;
  ObservationState& in = ctx.input;
  const ParameterValues& par = ctx.par;
  // Passes count from 0, so with MAXI = 5 the pass numbered 4 is final even without convergence.
  if (it.pass >= ctx.job.MAXI - 1 && !it.finalPass) {
    it.finalPass = true;
    KavrinAdjOpen(ctx);
    if (Failed(ctx)) return;
  }
  thisPassFinal = it.finalPass;
  KavrinPassInit(ctx);
  if (Failed(ctx)) return;
  // The points.
  if (!KavrinForEachPoint(ctx, [&] { Kavrin21(ctx); })) return;
  KavrinReadRemainingPoints(ctx);
  if (Failed(ctx)) return;
  if (par.NSAP > 0) {
    KavrinCalibWeights(ctx, it.border.data(), it.nr);
    if (Failed(ctx)) return;
  }
  // The reduced equations of this pass end here; the later phases read them.
  if (!ctx.units.EndFile(kUnitSchreiber)) {
    ERREXIT(ctx, 114);
    return;
  }
  REWIND(ctx, kUnitSchreiber);
  if (Failed(ctx)) return;
  Kavrin22(ctx);
  if (Failed(ctx)) return;
  KavrinBandWriteBack(ctx);
  if (Failed(ctx)) return;
  // Solution.
  if (KavrinBandFactor(ctx, it.slots, it.layout.nb, it.band, it.nr, it.n, it.bandFile, it.borderFile) != 0) {
    if (!Failed(ctx)) ERREXIT(ctx, 4);
    return;
  }
  if (Failed(ctx)) return;
  // Set before KVBORD, since KVIMTR accepts convergence only if this is still 1 after the update.
  it.calibConverged = 1;
  KVBORD(ctx);
  if (Failed(ctx)) return;
  KavrinBandBackSubstitute(ctx, it.slots, it.layout.nb, it.band, it.nr, it.n, it.bandFile, it.borderFile);
  if (Failed(ctx)) return;
  KavrinKeepPhotoSolution(ctx);
  if (Failed(ctx)) return;
  // The first two blocks resident again.
  for (int slot = 0; slot < 2; ++slot) {
    RNDREA(ctx, it.bandFile, slot + 1, it.slots.band[slot], it.layout.nb * it.band);
    if (Failed(ctx)) return;
    RNDREA(ctx, it.borderFile, slot + 1, it.slots.border[slot], it.layout.nb * it.nr);
    if (Failed(ctx)) return;
    it.slots.bandRecord[slot] = it.slots.borderRecord[slot] = slot + 1;
  }
  // After the first pass only the working copies are read.
  if (ctx.observationFileUnit != kUnitOru) {
    ctx.units.Close(ctx.observationFileUnit, true);
    ctx.observationFileUnit = kUnitOru;
  }
  // Only the first pass gets here with a unit: it wrote the point file, which is ended now. The 0
  // makes KavrinPassInit open that file for input from then on.
  if (ctx.pointFileUnit != 0) {
    SEQEND(ctx, in.pointFile);
    if (Failed(ctx)) return;
    ctx.units.Close(ctx.pointFileUnit, true);
    ctx.pointFileUnit = 0;
  }
  RNDREW(ctx, it.bandFile);
  RNDREW(ctx, it.borderFile);
  if (Failed(ctx)) return;
  // The number advances before the update, so the Solved hook of the first pass already sees 1.
  SetPass(ctx, it.pass + 1);
  KavrinSetMessageInt(ctx.message, 7, it.pass);
  it.pointsConverged = 1;
  it.photosConverged = 1;
}

}  // namespace

// Takes the positive root of nb² + 2 · h · nb = budget, so that one band record and one border
// record, nb · (nb + band + nr) values, roughly fill the budget.
void KavrinChooseBlockLayout(RunContext& ctx, std::int32_t nbld, std::int32_t band, std::int32_t nr,
                             std::int32_t budget, BlockLayout& layout) {
  layout = BlockLayout{};
  const double h = static_cast<double>((std::int64_t{band} + nr) / 2);
  const double root = KavrinSqrt(ctx, h * h + budget);
  KavrinMathErrorCheck(ctx, "Kavrin11", 175);
  if (Failed(ctx)) return;
  const double nb0 = std::floor(root - h);
  layout.nb0 = nb0 > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(nb0);
  if (layout.nb0 < 6) {
    ERREXIT(ctx, 11);
    return;
  }
  const std::int32_t nb1 = layout.nb0 - layout.nb0 % 6;
  // With band 60, nr 21 and budget 10000, h is 40, nb0 is 67 and nb1 is 66, a whole number of
  // photos. Fifty photos then need 5 blocks of 10, so nb is 60. At least two blocks are laid out
  // because Pass reads back records 1 and 2.
  layout.blocks = std::max((6 * nbld - 1) / nb1 + 1, 2);
  layout.photosPerBlock = (nbld - 1) / layout.blocks + 1;
  layout.nb = 6 * layout.photosPerBlock;
}

void KavrinPassInit(RunContext& ctx) {
  IterationState& it = ctx.iter;
  ObservationState& in = ctx.input;
  // Records count from 1, so 0 marks both slots as holding none.
  for (int slot = 0; slot < 2; ++slot) it.slots.bandRecord[slot] = it.slots.borderRecord[slot] = 0;
  in.ll = 0.0;
  in.imageCount = 0;
  in.controlCount = 0;
  in.calibCount = 0;
  in.pointUnknownCount = 0;
  // The walk over "KAVRIN.IMS" starts again at its first point.
  KavrinRestartObservations(ctx);
  if (Failed(ctx)) return;
  std::fill(it.border.begin(), it.border.end(), 0.0);
  // Every pass writes its reduced equations from the start of unit 17.
  REWIND(ctx, kUnitSchreiber);
  if (Failed(ctx)) return;
  SEQOPN(ctx, in.pointFile, ctx.pointFileUnit != 0 ? "OUTP" : "INPU");
  if (Failed(ctx)) return;
  std::fill(in.errorEquations.begin(), in.errorEquations.end(), 0.0);
  KavrinBandStartPass(ctx);
}

void KVINIT(RunContext& ctx) {
  KavrinCheckSizes(ctx);
  if (Failed(ctx)) return;
  // The measured group size limits the observation slots, so it must be known before the cache and
  // the work arrays are sized.
  KavrinMeasureGroups(ctx);
  SEQINI(ctx, kUnitGpu, kUnitPointWork, kKavrinPointRecordLength, ctx.input.pointFile);
  if (Failed(ctx)) return;
  KavrinCacheInit(ctx);
  if (Failed(ctx)) return;
  ctx.input.photoCorrectionsPending = false;
  ctx.input.photoUpdate = [](RunContext& c, KavrinOrRecord& rec) { KavrinPhotoUpdate(c, rec, false); };
  (void)KavrinPhaseHook(ctx, RunPhase::Init, 0);  // the caller tests Failed
}

void KVIMTR(RunContext& ctx, std::int32_t& blockSize, std::int32_t borderSize) {
  IterationState& it = ctx.iter;
  // The caller gets 0 if the set-up fails before a layout is chosen.
  blockSize = 0;
  SetUp(ctx, blockSize, borderSize);
  if (Failed(ctx)) return;
  if (!KavrinPhaseHook(ctx, RunPhase::Iterate, 0)) return;
  SetPass(ctx, 0);
  for (;;) {
    if (KavrinCheckInterrupt(ctx)) return;
    if (!KavrinPhaseHook(ctx, RunPhase::PassStart, it.pass)) return;
    bool thisPassFinal = false;
    Pass(ctx, thisPassFinal);
    if (Failed(ctx)) return;
    if (!KavrinPhaseHook(ctx, RunPhase::Solved, it.pass)) return;
    if (!thisPassFinal) {
      if (!KavrinPhaseHook(ctx, RunPhase::Update, it.pass)) return;
      KVUPTS(ctx);
      if (Failed(ctx)) return;
      if (!KavrinPhaseHook(ctx, RunPhase::Updated, it.pass)) return;
      // Convergence does not end the loop: it makes the next pass the final one, solved again from
      // the updated values.
      if (it.pointsConverged == 1 && it.photosConverged == 1 && it.calibConverged == 1 && !it.finalPass) {
        it.finalPass = true;
        KavrinAdjOpen(ctx);
        if (Failed(ctx)) return;
      }
      continue;
    }
    ReleaseBlocks(it);
    // The inverse may report failure without a code, and 98 then stands for it.
    if (KavrinFinalInverse(ctx) != 0) {
      if (!Failed(ctx)) ERREXIT(ctx, 98);
      return;
    }
    if (Failed(ctx)) return;
    KVOPTS(ctx);
    if (Failed(ctx)) return;
    break;
  }
  unsigned char record[kKavrinPointRecordLength];
  SEQFIN(ctx, ctx.input.pointFile, record);
  if (Failed(ctx)) return;
  Release(it.border);
  Release(it.borderSolution);
  RNDDEL(ctx, kUnitBand);
  RNDDEL(ctx, kUnitBorder);
}

}  // namespace kavrin
