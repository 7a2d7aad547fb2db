/*
 * Keeps a process-wide map from tool bar number to builder, guarded by one mutex; buttons are
 * built anew at each load.
 */
#include "mfcutil/resources/VxToolBarResource.h"

#include <map>
#include <mutex>

namespace {

std::mutex g_Mutex;

std::map<unsigned, VxToolBarBuilder>& Builders() {
  static std::map<unsigned, VxToolBarBuilder> builders;
  return builders;
}

}  // namespace

void VxRegisterToolBarResource(unsigned id, VxToolBarBuilder builder) {
  std::lock_guard lock(g_Mutex);
  if (builder)
    Builders()[id] = std::move(builder);
  else
    Builders().erase(id);
}

bool VxLoadToolBarResource(unsigned id, std::vector<VxToolButton>& buttons) {
  VxToolBarBuilder builder;
  {
    std::lock_guard lock(g_Mutex);
    auto it = Builders().find(id);
    if (it == Builders().end()) return false;
    // Copied so that the builder runs outside the lock and may itself register or load tool bars.
    builder = it->second;
  }
  buttons = builder();
  return true;
}
