/*
 * Keeps the process-wide hooks through which a GUI can supply progress windows, and falls back to
 * a base class whose methods do nothing, so callers never have to test for a null progress.
 */
#include "imaging/ortho/VxOrthoProgress.h"

#include <mutex>

namespace {

std::mutex gMutex;
VxOrthoGuiHooks gHooks;

}  // namespace

VxOrthoProgress::~VxOrthoProgress() = default;
void VxOrthoProgress::SetText(int, const std::string&) {}
void VxOrthoProgress::Show() {}
void VxOrthoProgress::SetBars(int, int) {}
void VxOrthoProgress::Close() {}

VxOrthoGuiHooks VxSetOrthoGuiHooks(VxOrthoGuiHooks hooks) {
  std::lock_guard lock(gMutex);
  VxOrthoGuiHooks previous = std::move(gHooks);
  gHooks = std::move(hooks);
  return previous;
}

const VxOrthoGuiHooks& VxGetOrthoGuiHooks() { return gHooks; }

std::unique_ptr<VxOrthoProgress> VxMakeOrthoProgress(int bars) {
  // A hook that is unset or returns null leads to the silent progress.
  if (const auto& make = VxGetOrthoGuiHooks().makeProgress)
    if (std::unique_ptr<VxOrthoProgress> progress = make(bars)) return progress;
  return std::make_unique<VxOrthoProgress>();
}

// 1 of 3 gives 33; 0 of 0 gives 0.
int VxOrthoPercent(long long current, long long total) {
  if (total == 0) total = 1;
  return static_cast<int>((1.0 - static_cast<double>(total - current) / static_cast<double>(total)) * 100.0);
}
