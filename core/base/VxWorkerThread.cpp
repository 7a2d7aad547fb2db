/*
 * Runs one body at a time on a std::thread; an exception caught there waits in m_Error until the
 * owner has joined the thread and Join rethrows it.
 */
#include "core/base/VxWorkerThread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

VxWorkerThread::~VxWorkerThread() {
  RequestCancel();
  if (m_Thread.joinable()) m_Thread.join();
}

void VxWorkerThread::Start(std::function<void()> body, int nice) {
  // Assigning to a joinable std::thread would terminate the program. An old error rethrown here
  // keeps the new body from starting.
  Join();
  m_Cancel.store(false);
  m_Error = nullptr;
  m_Thread = std::thread([this, body = std::move(body), nice] {
    try {
      if (nice != kKeepPriority) LowerThisThreadPriority(nice);
      body();
    } catch (...) {
      m_Error = std::current_exception();
    }
  });
}

void VxWorkerThread::Join() {
  if (!m_Thread.joinable()) return;
  m_Thread.join();
  if (m_Error) std::rethrow_exception(std::exchange(m_Error, nullptr));
}

void VxWorkerThread::LowerThisThreadPriority(int nice) {
  const id_t self = static_cast<id_t>(::gettid());
  // -1 is also a legal nice value, so only errno tells it from a failure.
  errno = 0;
  const int current = ::getpriority(PRIO_PROCESS, self);
  if (errno == 0) nice = std::max(nice, current);
  (void)::setpriority(PRIO_PROCESS, self, nice);
}
