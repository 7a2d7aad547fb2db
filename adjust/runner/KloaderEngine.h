#pragma once
// The bundle driver's engine runner (adjust/runner/VxKavrinEngineRunner.h)
// bound to the loader program kloader through its runner
// (adjust/runner/KloaderRunner.h): the one binding that the programs running
// bundle adjustments without a user interface share.
//
// While the loader runs, a watcher asks the cancel predicate every poll
// interval (on the watcher's thread) and watches the wall-time limit. When
// the predicate answers true or the limit has passed (logged at level 1), it
// has the engine stop at its next update by removing "KAVRIN.MSG"; when the
// loader is still running a grace time later, it terminates it.

#include <chrono>
#include <string>

#include "adjust/runner/VxKavrinEngineRunner.h"

struct KloaderEngineOptions {
  std::string program;                    // empty: "kloader" beside the running program
  std::chrono::milliseconds poll{100};    // how often the predicate is asked
  std::chrono::milliseconds grace{5000};  // from the stop request to termination
};

VxKavrinEngineRunner MakeKloaderEngineRunner(const KloaderEngineOptions& options = {});
