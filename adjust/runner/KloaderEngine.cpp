// The bundle driver's engine runner bound to kloader (KloaderEngine.h).

#include "adjust/runner/KloaderEngine.h"

#include <condition_variable>
#include <mutex>

#include "adjust/runner/KloaderRunner.h"
#include "core/base/VxLogger.h"
#include "core/base/VxWorkerThread.h"
#include "platform/ipc/VxChildProcess.h"

namespace {

// Stops the runner's child when asked to or when the time is up, from a
// thread of its own, until Finish.
class Watcher {
 public:
  // Keeps references to the runner, the predicate and the options, so all three must outlive the
  // watcher. A limit of 0 or less means none.
  Watcher(KloaderRunner& runner, const VxKavrinCancelPredicate& cancel, double limitSeconds,
          const KloaderEngineOptions& options)
      : m_Runner(runner), m_Cancel(cancel), m_dLimit(limitSeconds), m_Options(options) {
    // With neither a predicate nor a limit there is nothing to watch, and no thread is started.
    if (m_Cancel || m_dLimit > 0) m_Worker.Start([this] { Watch(); });
  }
  ~Watcher() { Finish(); }

  // The run has ended.
  void Finish() {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_bDone = true;
    }
    m_Wake.notify_all();
    // The mutex must be free by now: WaitDone has to take it again to return, so a join under the
    // lock would never end.
    m_Worker.Join();
  }

 private:
  // Waits up to the time; true when the run ended meanwhile.
  bool WaitDone(std::chrono::milliseconds time) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The flag is tested before sleeping and after each wake-up, so neither an early Finish nor a
    // spurious wake-up misleads the wait.
    return m_Wake.wait_for(lock, time, [this] { return m_bDone; });
  }

  void Watch() {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
      // The wait comes first, so the predicate is first asked after one interval, and the limit is
      // noticed at the next wake-up: with 100 ms and a limit of 0.25 s, near 0.3 s.
      if (WaitDone(m_Options.poll)) return;
      const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (m_Cancel && m_Cancel()) {
        VxApplicationLogger::Log(1, "Bundle engine stopped: cancelled");
        break;
      }
      if (m_dLimit > 0 && elapsed >= m_dLimit) {
        VxApplicationLogger::Log(1, "Bundle engine stopped: its time limit of %g s has passed", m_dLimit);
        break;
      }
    }
    m_Runner.Cancel(KloaderCancel::DeleteMessageFile);
    // The same wait serves as the grace: a run that ends meanwhile cuts it short and is not
    // terminated.
    if (!WaitDone(m_Options.grace)) m_Runner.Cancel(KloaderCancel::Terminate);
  }

  KloaderRunner& m_Runner;
  const VxKavrinCancelPredicate& m_Cancel;
  double m_dLimit;
  const KloaderEngineOptions& m_Options;
  std::mutex m_Mutex;
  std::condition_variable m_Wake;
  bool m_bDone = false;
  VxWorkerThread m_Worker;
};

}  // namespace

VxKavrinEngineRunner MakeKloaderEngineRunner(const KloaderEngineOptions& options) {
  KloaderEngineOptions bound = options;
  if (bound.program.empty()) bound.program = VxProgramBesideThisOne("kloader");
  // Captured by value, because options may be a temporary, as the default argument is.
  return [bound](const std::string& engineDirectory, const VxKavrinLineHandler& onLine,
                 const VxKavrinCancelPredicate& cancel, double wallTimeLimitSeconds) {
    KloaderRunner runner;
    KloaderInvocation how;
    how.program = bound.program;
    how.engineDirectory = engineDirectory;
    Watcher watcher(runner, cancel, wallTimeLimitSeconds, bound);
    const int status = runner.Run(how, [&onLine](const std::string& line) {
      if (onLine) onLine(line);
    });
    watcher.Finish();
    return status;
  };
}
