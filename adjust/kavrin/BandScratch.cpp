/*
 * Binds the storage-neutral band drivers to the scratch units and the error state of a run. Each
 * wrapper puts a KavrinScratchBlockFile around the unit descriptors, calls the driver of the same
 * name and turns its status into a run code or a return value. Transfer failures travel through
 * the RunContext, so callers have to test Failed(ctx) as well as the result.
 */
#include "adjust/kavrin/BandScratch.h"

#include "adjust/kavrin/ScratchFiles.h"

namespace kavrin {

// Once the run has failed no further transfer is started, so the first error stays the reported
// one.
bool KavrinScratchBlockFile::Read(int record, double* buf, int count) {
  if (Failed(ctx_)) return false;
  RNDREA(ctx_, d_, record, buf, count);
  return !Failed(ctx_);
}

bool KavrinScratchBlockFile::Write(int record, const double* buf, int count) {
  if (Failed(ctx_)) return false;
  RNDWRI(ctx_, d_, record, buf, count);
  return !Failed(ctx_);
}

void KavrinReportRootFault(RunContext& ctx, const KavrinRootFault& fault, std::string_view routine) {
  if (fault.flag == 0) return;
  ctx.mathErrorFlag = fault.flag;
  KavrinMathErrorCheck(ctx, routine, fault.line);
}

// A stopped factorisation also returns 0; it shows up as a failure in ctx alone.
std::int32_t KavrinBandFactor(RunContext& ctx, KavrinBandSlots& slots, std::int32_t nb, std::int32_t bw,
                              std::int32_t nr, std::int32_t n, const RndDescriptor& band, const RndDescriptor& border) {
  KavrinScratchBlockFile bandFile(ctx, band), borderFile(ctx, border);
  KavrinRootFault fault;
  const KavrinBandStatus s = KavrinBandFactor(slots, nb, bw, nr, n, bandFile, borderFile, fault);
  KavrinReportRootFault(ctx, fault, "Kvband");
  return s == KavrinBandStatus::Singular ? 1 : 0;
}

void KavrinBandBackSubstitute(RunContext& ctx, KavrinBandSlots& slots, std::int32_t nb, std::int32_t bw,
                              std::int32_t nr, std::int32_t n, const RndDescriptor& band, const RndDescriptor& border) {
  KavrinScratchBlockFile bandFile(ctx, band), borderFile(ctx, border);
  KavrinBandBackSubstitute(slots, nb, bw, nr, n, bandFile, borderFile);
}

void BOCONV(RunContext& ctx, std::int32_t nb, std::int32_t bw, std::int32_t n, std::int32_t nblk,
            const RndDescriptor& band) {
  KavrinScratchBlockFile bandFile(ctx, band);
  // A failed transfer needs no code here, since the block file has already reported it.
  if (BOCONV(nb, bw, n, nblk, bandFile) == kKavrinNoMemory) ERREXIT(ctx, 96);
}

std::int32_t KavrinBandInverse(RunContext& ctx, std::int32_t nb, std::int32_t w, std::int32_t n, std::int32_t nr,
                               const double* qbb, const RndDescriptor& band, const RndDescriptor& border) {
  KavrinScratchBlockFile bandFile(ctx, band), borderFile(ctx, border);
  const int r = KavrinBandInverse(nb, w, n, nr, qbb, bandFile, borderFile);
  if (r == kKavrinNoColumnBuffer) ERREXIT(ctx, 97);
  return r;
}

}  // namespace kavrin
