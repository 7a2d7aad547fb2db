/*
 * Keeps the state of one progress bar for the whole process and tells a target about changes by
 * posted messages. The setters store their values first and post afterwards, so a receiver that
 * reads them back finds these values or newer ones. The text is guarded by a mutex, while the
 * numbers are separate atomics.
 */
#include "core/base/VxProgressBarRouter.h"

#include "core/base/VxFormatText.h"
#include "core/base/VxMsgTarget.h"

#include <atomic>
#include <mutex>

namespace {

constexpr std::size_t kMaxTextChars = 1199;

std::atomic<VxMsgTarget*> g_target{nullptr};
std::mutex g_textMutex;
std::string g_text;
std::atomic<int> g_lower{0};
std::atomic<int> g_upper{0};
std::atomic<int> g_pos{0};

int PostToTarget(unsigned int msg, VxWParam wParam, VxLParam lParam) {
  // Read once, so the null test and the call use the same pointer even if SetMsgHWND runs in
  // between.
  VxMsgTarget* target = g_target.load();
  if (target == nullptr) return 0;
  return target->Post(msg, wParam, lParam) ? 1 : 0;
}

}  // namespace

VxProgressBarRouter::~VxProgressBarRouter() = default;

void VxProgressBarRouter::SetMsgHWND(VxMsgTarget* target) { g_target.store(target); }

VxMsgTarget* VxProgressBarRouter::GetMsgHWND() { return g_target.load(); }

unsigned int VxProgressBarRouter::GetMsgShowProgressBar() {
  static const unsigned int id = VxRegisterMessage("MsgVxShowProgressbar");
  return id;
}

unsigned int VxProgressBarRouter::GetMsgHideProgresBar() {
  static const unsigned int id = VxRegisterMessage("MsgVxHideProgresBar");
  return id;
}

unsigned int VxProgressBarRouter::GetMsgSetProgressBarPos() {
  static const unsigned int id = VxRegisterMessage("MsgVxSetProgressBarPos");
  return id;
}

int VxProgressBarRouter::ShowProgressBar(const char* text, int lower, int upper) {
  {
    std::string cut(text != nullptr ? text : "");
    VxUtf8Cut(cut, kMaxTextChars);
    std::lock_guard<std::mutex> lock(g_textMutex);
    // Swapping keeps the lock short; the old text is freed with cut, after the lock is released.
    g_text.swap(cut);
  }
  g_lower.store(lower);
  g_upper.store(upper);
  // Bounds travel as signed values in the unsigned wParam, as window messages carry them.
  return PostToTarget(GetMsgShowProgressBar(), static_cast<VxWParam>(static_cast<VxLParam>(lower)),
                      static_cast<VxLParam>(upper));
}

int VxProgressBarRouter::HideProgressBar() { return PostToTarget(GetMsgHideProgresBar(), 0, 0); }

int VxProgressBarRouter::SetProgressBarPos(int pos) {
  // Not checked against the bounds. ShowProgressBar leaves the position alone, so an earlier one
  // remains until this call.
  g_pos.store(pos);
  return PostToTarget(GetMsgSetProgressBarPos(), static_cast<VxWParam>(static_cast<VxLParam>(pos)), 0);
}

std::string VxProgressBarRouter::GetProgressBarText() {
  std::lock_guard<std::mutex> lock(g_textMutex);
  // The copy is made while the lock is still held.
  return g_text;
}

int VxProgressBarRouter::GetProgressBarLower() { return g_lower.load(); }
int VxProgressBarRouter::GetProgressBarUpper() { return g_upper.load(); }
int VxProgressBarRouter::GetProgressBarPos() { return g_pos.load(); }
