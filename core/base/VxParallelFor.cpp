#include "core/base/VxParallelFor.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// 0 until the thread sets its count.
thread_local int t_parallelCount = 0;

int ProcessorCount() {
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

// Runs one chunk with the thread's parallel count at 1, keeping its
// exception for the caller.
void RunChunk(VxParallelBody body, void* context, std::ptrdiff_t begin, std::ptrdiff_t end,
              std::exception_ptr* failure) {
  const int saved = t_parallelCount;
  t_parallelCount = 1;
  try {
    body(context, begin, end);
  } catch (...) {
    *failure = std::current_exception();
  }
  t_parallelCount = saved;
}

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
  const std::ptrdiff_t size = count / chunks;
  const std::ptrdiff_t longer = count % chunks;
  auto begin = [&](std::ptrdiff_t t) { return t * size + std::min(t, longer); };

  std::vector<std::exception_ptr> failures(static_cast<size_t>(chunks));
  std::vector<std::thread> workers;
  workers.reserve(static_cast<size_t>(chunks - 1));
  for (std::ptrdiff_t t = 1; t < chunks; ++t) {
    std::exception_ptr* failure = &failures[static_cast<size_t>(t)];
    try {
      workers.emplace_back(RunChunk, body, context, begin(t), begin(t + 1), failure);
    } catch (const std::system_error&) {
      RunChunk(body, context, begin(t), begin(t + 1), failure);  // no thread to be had
    }
  }
  RunChunk(body, context, 0, begin(1), &failures[0]);
  for (std::thread& w : workers) w.join();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}
