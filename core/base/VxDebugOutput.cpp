#include "core/base/VxDebugOutput.h"

#include "core/base/VxFormatText.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace {

constexpr std::size_t kDbgPrintfMaxChars = 2499;

void WriteToStderr(const char* text) {
  std::string line(text);
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  // One write per text, so lines of several threads do not interleave.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

bool DebugRequestedByEnvironment() {
  const char* value = std::getenv("VEXA_DEBUG");
  return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

struct Channel {
  std::mutex mutex;
  std::shared_ptr<const VxDebugSink> sink;  // null: silent
  std::atomic<bool> active{false};

  Channel() { SetDefault(); }

  void Set(std::shared_ptr<const VxDebugSink> s) {
    std::lock_guard<std::mutex> lock(mutex);
    sink = std::move(s);
    active.store(sink != nullptr, std::memory_order_release);
  }
  void SetDefault() {
    Set(DebugRequestedByEnvironment() ? std::make_shared<const VxDebugSink>(WriteToStderr) : nullptr);
  }
  std::shared_ptr<const VxDebugSink> Get() {
    std::lock_guard<std::mutex> lock(mutex);
    return sink;
  }
};

Channel& TheChannel() {
  static Channel channel;
  return channel;
}

}  // namespace

void VxSetDebugSink(VxDebugSink sink) {
  TheChannel().Set(sink ? std::make_shared<const VxDebugSink>(std::move(sink)) : nullptr);
}

void VxResetDebugSink() { TheChannel().SetDefault(); }

bool VxIsDebugOutputActive() { return TheChannel().active.load(std::memory_order_acquire); }

void VxOutputDebugString(const char* text) {
  if (text == nullptr || !VxIsDebugOutputActive()) return;
  // The sink runs outside the lock: it may write to the channel itself or be
  // replaced meanwhile; the shared pointer keeps it alive for this call.
  if (auto sink = TheChannel().Get()) (*sink)(text);
}

int dbgprintf(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const std::string text = VxVFormatTextLimited(kDbgPrintfMaxChars, fmt, args);
  va_end(args);
  VxOutputDebugString(text.c_str());
  return static_cast<int>(VxUtf8CharCount(text.data(), text.size()));
}
