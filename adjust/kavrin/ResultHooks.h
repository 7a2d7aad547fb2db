#pragma once
// The result file's entry points that the run driver calls. Until the
// result file is written they only mark the file open and offer their test
// hooks.

#include "adjust/kavrin/RunContext.h"

namespace kavrin {

// Opens "KAVRIN.ADJ" with its header; called once per run, when the driver
// decides that the next pass is the final one.
void KavrinAdjOpen(RunContext& ctx);
// The final pass: residuals, accuracies and result records.
void KVOPTS(RunContext& ctx);

}  // namespace kavrin
