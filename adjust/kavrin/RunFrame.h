#pragma once
// The frame of a run: start-up (DIALOG) and the floating-point set-up.
// The order of a run is in Run (Kavrin.h).

#include "adjust/kavrin/RunContext.h"

namespace kavrin {

// The banner line of message field 1 (a blank and the 67-character title)
// and the version line of field 2.
extern const char* const kBannerTitle;
extern const char* const kVersionText;

// The engine changes no floating-point control setting: bad square roots
// are caught by KavrinSqrt instead.
void KavrinFpuSetup(RunContext& ctx);
// Message texts, scratch-file names, opening of the input and scratch
// files. Codes 93, 94, 95 (input missing), 114 (a scratch file cannot be
// created).
void DIALOG(RunContext& ctx);

}  // namespace kavrin
