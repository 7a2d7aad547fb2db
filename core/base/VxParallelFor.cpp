#include "core/base/VxParallelFor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <pthread.h>

namespace {

// 0 until the thread sets its count.
thread_local int t_parallelCount = 0;

int ProcessorCount() {
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

// One call of VxParallelForChunks: its static partition and the chunks that
// are still to be claimed. Any thread may run any chunk; the partition, not
// the thread, decides what a chunk computes.
struct Job {
  VxParallelBody body = nullptr;
  void* context = nullptr;
  std::ptrdiff_t chunks = 0;
  std::ptrdiff_t size = 0;
  std::ptrdiff_t longer = 0;
  std::atomic<std::ptrdiff_t> next{0};
  std::vector<std::exception_ptr> failures;

  std::mutex mutex;
  std::condition_variable finished;
  std::ptrdiff_t done = 0;

  std::ptrdiff_t Begin(std::ptrdiff_t t) const { return t * size + std::min(t, longer); }

  // Claims and runs one chunk; false when none was left to claim.
  bool RunOne() {
    const std::ptrdiff_t t = next.fetch_add(1, std::memory_order_relaxed);
    if (t >= chunks) return false;
    const int saved = t_parallelCount;
    t_parallelCount = 1;  // a loop nested in a chunk runs on the chunk's thread
    try {
      body(context, Begin(t), Begin(t + 1));
    } catch (...) {
      failures[static_cast<size_t>(t)] = std::current_exception();
    }
    t_parallelCount = saved;
    std::lock_guard<std::mutex> lock(mutex);
    if (++done == chunks) finished.notify_all();
    return true;
  }

  bool Exhausted() const { return next.load(std::memory_order_relaxed) >= chunks; }
};

// Worker threads kept for the whole process, so a loop does not pay for
// starting threads. Workers take chunks of posted jobs; the posting thread
// works on its own job too and so never waits for a chunk nobody runs.
class WorkerPool {
 public:
  static WorkerPool& Instance() {
    static std::once_flag once;
    std::call_once(once, [] { pthread_atfork(nullptr, nullptr, [] { s_pool = nullptr; }); });
    WorkerPool* pool = s_pool.load(std::memory_order_acquire);
    if (pool) return *pool;
    std::lock_guard<std::mutex> lock(s_createMutex);
    if (!s_pool.load(std::memory_order_relaxed)) s_pool.store(new WorkerPool, std::memory_order_release);
    return *s_pool.load(std::memory_order_relaxed);
  }

  // Makes the job's chunks available to at most `helpers` workers.
  void Post(const std::shared_ptr<Job>& job, std::ptrdiff_t helpers) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Grow(helpers);
    m_jobs.push_back(job);
    m_wake.notify_all();
  }

 private:
  WorkerPool() = default;  // never destroyed: workers may still wait at exit

  // Starts workers until there are `wanted`; a thread that cannot be
  // started leaves its chunks to the other threads.
  void Grow(std::ptrdiff_t wanted) {
    while (static_cast<std::ptrdiff_t>(m_workers) < wanted) {
      try {
        std::thread(&WorkerPool::Work, this).detach();
      } catch (const std::system_error&) {
        return;
      }
      ++m_workers;
    }
  }

  void Work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      while (!m_jobs.empty() && m_jobs.front()->Exhausted()) m_jobs.pop_front();
      if (m_jobs.empty()) {
        m_wake.wait(lock);
        continue;
      }
      std::shared_ptr<Job> job = m_jobs.front();
      lock.unlock();
      while (job->RunOne()) {}
      lock.lock();
    }
  }

  static inline std::atomic<WorkerPool*> s_pool{nullptr};
  static inline std::mutex s_createMutex;

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::shared_ptr<Job>> m_jobs;
  size_t m_workers = 0;
};

}  // namespace

void VxSetParallelCount(int threads) { t_parallelCount = threads < 1 ? 1 : threads; }

int VxGetParallelCount() { return t_parallelCount > 0 ? t_parallelCount : ProcessorCount(); }

void VxParallelForChunks(int threads, std::ptrdiff_t count, VxParallelBody body, void* context) {
  if (count <= 0 || !body) return;
  const std::ptrdiff_t chunks = std::clamp<std::ptrdiff_t>(threads, 1, count);
  if (chunks == 1) {
    // No thread, and the body may use the caller's parallel count itself.
    body(context, 0, count);
    return;
  }
  auto job = std::make_shared<Job>();
  job->body = body;
  job->context = context;
  job->chunks = chunks;
  job->size = count / chunks;
  job->longer = count % chunks;
  job->failures.resize(static_cast<size_t>(chunks));

  WorkerPool::Instance().Post(job, chunks - 1);
  while (job->RunOne()) {}
  {
    std::unique_lock<std::mutex> lock(job->mutex);
    job->finished.wait(lock, [&] { return job->done == job->chunks; });
  }
  for (const std::exception_ptr& failure : job->failures)
    if (failure) std::rethrow_exception(failure);
}
