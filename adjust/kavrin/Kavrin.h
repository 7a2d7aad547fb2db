#pragma once
// Public entry of the bundle adjustment engine.
//
// One call of Run adjusts the bundle whose input files lie in the engine
// directory and returns the result code (0 = success, otherwise a code of
// the result table, see ResultText.h). Every file the engine reads, writes
// or deletes lies in that directory; the process's current directory is
// never changed, so runs in different directories may run at once.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kavrin {

struct RunContext;
struct MessageBlock;

// Receives the progress of a run. Called synchronously, on the engine's
// thread, each time "KAVRIN.MSG" has been rewritten completely.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void MessageFileWritten(const MessageBlock& block) = 0;
};

// Points of a run at which a test hook is called.
enum class RunPhase : std::int32_t {
  Init,       // the photo cache and the point working file are set up
  Iterate,    // the work arrays are set up; the passes start
  PassStart,  // a pass starts (pass = passes done so far)
  Solved,     // a pass has solved its normal equations (pass = passes done)
  Update,     // the update of a pass that is not the final one starts
  Updated,    // that update is done
  AdjOpen,    // the result file is opened with its header
  Results,    // the final pass writes the results
};

// Settings that only tests use.
struct TestOverrides {
  std::int32_t memoryBudget = 0;   // doubles for the block size; 0 = the engine's own
  std::int32_t cacheCapacity = 0;  // photo cache records; 0 = the engine's own
  // Called at each phase with the run's context and the pass number.
  std::function<void(RunContext&, RunPhase, std::int32_t pass)> onPhase;
};

struct RunOptions {
  std::string engineDirectory = ".";  // every engine file is joined to it
  ProgressSink* progress = nullptr;
  const std::atomic<bool>* cancel = nullptr;  // set → the run ends with 85
  TestOverrides test;
};

// What a run reports besides its code.
struct RunReport {
  std::int32_t code = 0;
  std::string mathErrorText;  // set when the run ended with 103
  // The file, the line and what is wrong when damaged input ended the run:
  // a damaged line (115, 116, 118, 119) or record (121), a size of the
  // parameter file that does not fit the input files (117), more than one
  // camera to calibrate (3); the file and the keyword of a missing keyword
  // (75).
  std::string inputErrorText;
  // Control points of "KAVRIN.GPS" that no image observation refers to:
  // how many, and the names of the first few.
  std::int32_t unobservedControlPoints = 0;
  std::vector<std::string> unobservedControlNames;
};

int Run(const RunOptions& options, RunReport* report = nullptr);

}  // namespace kavrin

// The engine's exported entry: one run in the current directory. The
// argument is not read.
extern "C" int kavrin_main(int unused);
