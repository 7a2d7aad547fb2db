/*
 * Passes the library's progress reports to the newest target on the calling thread's own stack,
 * which VexaGmMonitorScope pushes and pops.
 */
#include "imaging/VexaGmMonitor.h"

#include <Magick++.h>

#include <vector>

namespace {

// Points into the living scope objects, which is why a scope cannot be copied.
thread_local std::vector<const VexaGmMonitorTarget*> tTargets;

MagickPassFail Dispatch(const char* /*text*/, const MagickLib::magick_int64_t quantum,
                        const MagickLib::magick_uint64_t span, MagickLib::ExceptionInfo* /*exception*/) {
  // Without a target the operation simply goes on; only a target's false becomes MagickFail.
  if (tTargets.empty() || !*tTargets.back()) return MagickPass;
  try {
    return (*tTargets.back())(quantum, span) ? MagickPass : MagickFail;
  } catch (...) {
    // A target that throws must not unwind through the library's C code.
    return MagickPass;
  }
}

}  // namespace

VexaGmMonitorScope::VexaGmMonitorScope(VexaGmMonitorTarget target) : m_Target(std::move(target)) {
  tTargets.push_back(&m_Target);
}

VexaGmMonitorScope::~VexaGmMonitorScope() {
  if (!tTargets.empty() && tTargets.back() == &m_Target) tTargets.pop_back();
}

void VexaGmInstallMonitor() { MagickLib::SetMonitorHandler(&Dispatch); }
