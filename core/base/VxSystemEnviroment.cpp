/*
 * Keeps two process-wide settings in atomics, so threads may read and set them without a lock; the
 * two are independent, and each reads as unknown until set.
 */
#include "core/base/VxSystemEnviroment.h"

#include <atomic>

namespace {
std::atomic<int> g_os{eOperatingSystemUnknown};
std::atomic<int> g_mode{eVexaRunningModeUnknown};
}  // namespace

eOperatingSystem VxSystemEnviroment::GetOperatingSystem() { return static_cast<eOperatingSystem>(g_os.load()); }
void VxSystemEnviroment::SetOperatingSystem(eOperatingSystem os) { g_os.store(os); }
eVexaRunningMode VxSystemEnviroment::GetRunningMode() { return static_cast<eVexaRunningMode>(g_mode.load()); }
void VxSystemEnviroment::SetRunningMode(eVexaRunningMode mode) { g_mode.store(mode); }
