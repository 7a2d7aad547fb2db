/*
 * Maps menu numbers to builder functions under a mutex and runs the matching builder on request.
 */
#include "mfcutil/resources/VxMenuResource.h"

#include <map>
#include <mutex>

namespace {

std::mutex g_Mutex;

std::map<unsigned, VxMenuBuilder>& Builders() {
  static std::map<unsigned, VxMenuBuilder> builders;
  return builders;
}

}  // namespace

void VxRegisterMenuResource(unsigned id, VxMenuBuilder builder) {
  std::lock_guard lock(g_Mutex);
  if (builder)
    Builders()[id] = std::move(builder);
  else
    Builders().erase(id);
}

QMenu* VxLoadMenuResource(unsigned id, QWidget* owner) {
  VxMenuBuilder builder;
  {
    std::lock_guard lock(g_Mutex);
    auto it = Builders().find(id);
    if (it == Builders().end()) return nullptr;
    // Copied so that the builder runs without the lock and may itself register or load menus.
    builder = it->second;
  }
  return builder(owner);
}
