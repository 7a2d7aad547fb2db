#pragma once
// How a computation without a user interface has the bundle engine run: a
// callable that runs the engine's loader program on an engine directory and
// returns when it has ended. The computation library does not start
// processes itself; a program binds the callable to the loader kloader
// (MakeKloaderEngineRunner, KloaderEngine.h) and hands it over.
//
//   status = runner(engineDirectory, onLine, cancel, wallTimeLimitSeconds);
//
// - onLine receives every line of the loader's notify channel without its
//   line end, on the calling thread: "MSG_KAVRINDATA1" ("KAVRIN.MSG" was
//   rewritten), "MSG_KSETUPERROR <n>", "MSG_KAVRINERROR <code>" and last
//   "KAVRYNTHREADEND 1|0";
// - cancel (may be empty) is asked about every 100 ms, possibly on another
//   thread (so it must be safe to call from there); when it answers true, or
//   when wallTimeLimitSeconds (0: none) has passed, the run is stopped;
// - the status is the loader's exit status (the engine's code), 127 when it
//   could not be started, 128 + n when signal n ended it.

#include <functional>
#include <string>

using VxKavrinLineHandler = std::function<void(const std::string& line)>;
using VxKavrinCancelPredicate = std::function<bool()>;
using VxKavrinEngineRunner = std::function<int(const std::string& engineDirectory, const VxKavrinLineHandler& onLine,
                                               const VxKavrinCancelPredicate& cancel, double wallTimeLimitSeconds)>;

// The status of a loader that could not be started.
inline constexpr int kKavrinRunnerNotStarted = 127;

// The loader ran to its end (whatever code the engine ended with): not
// unstartable, not ended by a signal.
inline bool KavrinRunnerRanToEnd(int status) {
  return status >= 0 && status != kKavrinRunnerNotStarted && status < 128;
}
