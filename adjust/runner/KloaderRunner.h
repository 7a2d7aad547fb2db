#pragma once
// Runs the bundle adjustment engine in its own process: starts the loader
// program kloader on an engine directory, hands every line of its notify
// channel to a callback, can stop it, and returns its exit status. No Qt;
// the child runs through the platform's VxChildProcess. This is the headless
// way to run the engine (a GUI starts the same program with VxChildProcess
// on its event loop and reads the same lines).
//
// The lines, one per event, in the order kloader writes them:
//   MSG_KAVRINDATA1          "KAVRIN.MSG" has been rewritten
//   MSG_KAVRINERROR <code>   the engine ended with a non-zero code
//   MSG_KSETUPERROR <n>      kloader could not do its job (36: its arguments or
//                            directories are unusable)
//   KAVRYNTHREADEND 1|0      last line: success or not
// The runner asks kloader for its peak memory line (MSG_KPEAKRSS) and keeps
// the figure instead of handing the line on (LargestEnginePeakKiB).
// When the child ends without its end line (it could not be started, or a
// signal killed it), the runner delivers "MSG_KSETUPERROR <n>" and
// "KAVRYNTHREADEND 0" itself, so the end line always comes. kloader's stderr
// goes to the debug channel; a notify line that is not a valid message is
// skipped.

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <string>

// What the runner starts.
struct KloaderInvocation {
  std::string program;          // path of the kloader executable
  std::string engineDirectory;  // the engine works there
  std::string inputFrom;        // when set: the input files are copied from here first
  bool summary = false;         // kloader prints a summary of the result file on its stdout
};

enum class KloaderCancel {
  DeleteMessageFile,  // remove "KAVRIN.MSG": the engine stops at its next update check (104)
  Terminate,          // SIGTERM: the engine stops at its next cancel test (85)
};

// Status of a child that could not be started.
inline constexpr int kKloaderNotStarted = 127;

class KloaderRunner {
 public:
  using LineHandler = std::function<void(const std::string& line)>;

  // Runs kloader to its end and returns its status: the exit status (the
  // engine's code, 120 for kloader's own failure), 127 when it could not be
  // started, 128 + the signal number when a signal ended it. Lines go to
  // onLine on the calling thread, without their line end.
  int Run(const KloaderInvocation& how, const LineHandler& onLine);

  // Asks the running child to stop. Safe from any thread and from onLine;
  // each way is applied once per run.
  void Cancel(KloaderCancel how);

  // The child's process id while Run runs, else 0.
  pid_t ChildPid() const { return pid_.load(); }

  // The largest peak resident memory, in KiB, that a kloader run of this
  // process reported (0 before the first).
  static long LargestEnginePeakKiB();

 private:
  std::atomic<pid_t> pid_{0};
  std::atomic<int> cancelRequests_{0};  // bit 0: delete the file, bit 1: terminate
};
