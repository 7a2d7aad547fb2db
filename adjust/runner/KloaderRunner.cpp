/*
 * Starts kloader as a child and hands its notify lines to a callback on the calling thread. Run
 * keeps calling ProcessPending until the exit callback has filled in how the child ended. Cancel
 * only sets bits in an atomic, and Run's loop acts on them, so other threads do not touch the
 * child. Peak memory lines feed a maximum for the whole process, and a missing end line is
 * supplied before Run returns.
 */
#include "adjust/runner/KloaderRunner.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/ipc/VxChildProcess.h"

namespace {

// The descriptor number the child writes its notify lines to.
constexpr int kNotifyFd = 3;

constexpr int kDeleteBit = 1;
constexpr int kTerminateBit = 2;

// How often cancel requests from other threads are looked at.
constexpr std::chrono::milliseconds kCancelCheck{50};

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

constexpr const char* kPeakLine = "MSG_KPEAKRSS ";

std::atomic<long> gLargestPeakKiB{0};

// Keeps the figure of a peak memory line.
void NotePeak(const std::string& line) {
  const long kib = std::strtol(line.c_str() + std::strlen(kPeakLine), nullptr, 10);
  long seen = gLargestPeakKiB.load();
  // A failed exchange reloads seen, so the loop stops once another thread has stored more: with
  // 1500 to store over 1000, a 2000 stored meanwhile stays.
  while (kib > seen && !gLargestPeakKiB.compare_exchange_weak(seen, kib)) {}
}

VxChildOptions LoaderOptions(const KloaderInvocation& how) {
  VxChildOptions options;
  options.program = how.program;
  options.arguments = {"--notify-fd", std::to_string(kNotifyFd)};
  if (how.summary) options.arguments.push_back("--summary");
  if (!how.inputFrom.empty()) {
    options.arguments.push_back("--input-from");
    options.arguments.push_back(how.inputFrom);
  }
  options.arguments.push_back(how.engineDirectory);
  // kloader accepts options after the directory as well.
  options.arguments.push_back("--peak-line");
  options.messageFd = kNotifyFd;
  options.killAfter.reset();  // SIGTERM lets the engine stop at its next cancel test
  return options;
}

}  // namespace

long KloaderRunner::LargestEnginePeakKiB() { return gLargestPeakKiB.load(); }

void KloaderRunner::Cancel(KloaderCancel how) {
  cancelRequests_.fetch_or(how == KloaderCancel::DeleteMessageFile ? kDeleteBit : kTerminateBit);
}

int KloaderRunner::Run(const KloaderInvocation& how, const LineHandler& onLine) {
  // Requests left from an earlier run would otherwise stop the new child at once.
  cancelRequests_ = 0;
  bool sawEnd = false;
  auto deliver = [&](const std::string& line) {
    if (StartsWith(line, kPeakLine)) return NotePeak(line);
    if (StartsWith(line, "KAVRYNTHREADEND")) sawEnd = true;
    if (onLine) onLine(line);
  };
  auto finish = [&](int status) {
    // For a child that could not be started this delivers "MSG_KSETUPERROR 127" and then
    // "KAVRYNTHREADEND 0".
    if (!sawEnd) {
      deliver("MSG_KSETUPERROR " + std::to_string(status));
      deliver("KAVRYNTHREADEND 0");
    }
    return status;
  };

  VxChildProcess child;
  std::optional<VxChildExit> exit;
  const bool started = child.Start(
      LoaderOptions(how), [&](const VxIpcMessage& message) { deliver(VxIpcEncodeLine(message)); },
      [&](const VxChildExit& end) { exit = end; });
  if (!started) return finish(kKloaderNotStarted);
  pid_ = child.Pid();

  // Lines until the child ends; cancel requests between them.
  int applied = 0;
  while (!exit) {
    const int requests = cancelRequests_.load();
    // The request bits stay set for the rest of the run; applied keeps each from being carried out
    // again on every pass.
    if ((requests & kDeleteBit) && !(applied & kDeleteBit)) {
      applied |= kDeleteBit;
      std::string path = how.engineDirectory;
      if (!path.empty() && path.back() != '/') path += '/';
      ::unlink((path + "KAVRIN.MSG").c_str());
    }
    if ((requests & kTerminateBit) && !(applied & kTerminateBit)) {
      applied |= kTerminateBit;
      child.Cancel();
    }
    child.ProcessPending(kCancelCheck);
  }
  pid_ = 0;
  return finish(exit->Status());
}
