/*
 * Guards one settings object with a mutex; callers exchange whole copies, never a reference into
 * it.
 */
#include "imaging/attributes/VxImageSettings.h"

#include <mutex>

namespace {
std::mutex gMutex;
VxImageSettings gSettings;
}  // namespace

VxImageSettings VxGetImageSettings() {
  std::lock_guard lock(gMutex);
  return gSettings;
}

void VxSetImageSettings(const VxImageSettings& settings) {
  std::lock_guard lock(gMutex);
  gSettings = settings;
}
