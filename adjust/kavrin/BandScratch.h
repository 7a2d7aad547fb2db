#pragma once
// The band kernels and block drivers on the run's scratch units: block
// transfers go through RNDREA/RNDWRI, a kernel's bad square-root argument
// becomes the run's math-error report (103), allocation failures their codes.

#include <cstdint>
#include <string_view>

#include "adjust/kavrin/BandBlocks.h"
#include "adjust/kavrin/BandKernels.h"
#include "adjust/kavrin/RunContext.h"
#include "adjust/kavrin/ScratchDescriptors.h"

namespace kavrin {

// A random-access scratch unit as a block file.
class KavrinScratchBlockFile final : public KavrinBlockFile {
 public:
  KavrinScratchBlockFile(RunContext& ctx, const RndDescriptor& d) : ctx_(ctx), d_(d) {}
  bool Read(int record, double* buf, int count) override;
  bool Write(int record, const double* buf, int count) override;

 private:
  RunContext& ctx_;
  const RndDescriptor& d_;
};

// After a kernel: a recorded bad square-root argument ends the run with 103
// (the math-error check with the routine's name and line).
void KavrinReportRootFault(RunContext& ctx, const KavrinRootFault& fault, std::string_view routine);

// Blocked factorisation with forward substitution on units band and border.
// Returns 1 for a singular band (the caller ends the run with 4), else 0;
// transfer failures and math errors have set the result code.
std::int32_t KavrinBandFactor(RunContext& ctx, KavrinBandSlots& slots, std::int32_t nb, std::int32_t bw,
                              std::int32_t nr, std::int32_t n, const RndDescriptor& band, const RndDescriptor& border);
void KavrinBandBackSubstitute(RunContext& ctx, KavrinBandSlots& slots, std::int32_t nb, std::int32_t bw,
                              std::int32_t nr, std::int32_t n, const RndDescriptor& band, const RndDescriptor& border);
// Code 96 when the conversion buffer cannot be allocated.
void BOCONV(RunContext& ctx, std::int32_t nb, std::int32_t bw, std::int32_t n, std::int32_t nblk,
            const RndDescriptor& band);
// 0, the global row of a failing pivot, or a negative allocation status (the
// caller ends the run with 98); code 97 when BOAMB's buffer fails.
std::int32_t KavrinBandInverse(RunContext& ctx, std::int32_t nb, std::int32_t w, std::int32_t n, std::int32_t nr,
                               const double* qbb, const RndDescriptor& band, const RndDescriptor& border);

}  // namespace kavrin
