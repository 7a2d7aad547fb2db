/*
 * Sounds the warning by calling a replaceable hook that a mutex guards.
 */
#include "mfcutil/helpers/VxBeep.h"

#include <mutex>

namespace {

std::mutex g_Mutex;
std::function<void()> g_Hook;

}  // namespace

bool VxMessageBeep() {
  // The hook is copied under the lock and called after its release, so it may itself call
  // VxSetBeepHook without a deadlock.
  std::function<void()> hook;
  {
    std::lock_guard lock(g_Mutex);
    hook = g_Hook;
  }
  if (!hook) return false;
  hook();
  return true;
}

std::function<void()> VxSetBeepHook(std::function<void()> hook) {
  std::lock_guard lock(g_Mutex);
  std::swap(g_Hook, hook);
  return hook;
}
