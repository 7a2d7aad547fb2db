#pragma once
// One worker thread that an object starts for a long job and waits for:
//
//   VxWorkerThread m_Worker;
//   m_Worker.Start([this] { while (!m_Worker.CancelRequested()) Step(); });
//   ...
//   m_Worker.RequestCancel();
//   m_Worker.Join();   // rethrows what escaped the body
//
// Start waits for a previous run, clears the cancel flag and starts the body
// on a new thread, optionally at a lowered priority (a nice value, never a
// higher priority than the starting thread has: a program started niced
// stays niced, also where it could raise its priority). An exception that
// escapes the body ends the thread and is rethrown by the next Join on the
// joining thread. The destructor asks the body to stop and waits for it
// (an exception nobody joined is dropped there). Start, Join and the
// destructor belong to the owner's thread; the cancel flag may be set and
// read from any thread.

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

class VxWorkerThread {
 public:
  // Start's nice value that leaves the thread's priority as it is.
  static constexpr int kKeepPriority = -100;

  VxWorkerThread() = default;
  ~VxWorkerThread();
  VxWorkerThread(const VxWorkerThread&) = delete;
  VxWorkerThread& operator=(const VxWorkerThread&) = delete;

  // Waits for a previous run, then starts body. Throws std::system_error
  // when no thread can be started (nothing runs then).
  void Start(std::function<void()> body, int nice = kKeepPriority);
  // Waits for the thread (nothing when none runs); rethrows, once, the
  // exception that escaped its body.
  void Join();
  // True from Start until Join: the thread may still be running.
  bool Joinable() const { return m_Thread.joinable(); }

  void RequestCancel() { m_Cancel.store(true); }
  bool CancelRequested() const { return m_Cancel.load(); }
  // The flag itself, for code that takes a cancel flag.
  const std::atomic<bool>& CancelFlag() const { return m_Cancel; }

  // Gives the calling thread the nice value, unless it runs at a lower
  // priority (higher nice value) already. A refusal leaves it as it was.
  static void LowerThisThreadPriority(int nice);

 private:
  std::thread m_Thread;
  std::atomic<bool> m_Cancel{false};
  std::exception_ptr m_Error;  // written by the thread, read after its join
};
