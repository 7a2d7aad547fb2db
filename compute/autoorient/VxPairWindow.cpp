#include "compute/autoorient/VxPairWindow.h"

#include <algorithm>
#include <atomic>

#include "core/base/VxParallelFor.h"
#include "core/base/VxRand.h"

namespace {

// A pair's work may seed the random sequence and set the parallel count of
// its thread, which can be the calling one: both come back afterwards.
class ThreadStateKeeper {
 public:
  ThreadStateKeeper() : m_Rand(VxRandState()), m_Parallel(VxGetParallelCount()) {}
  ~ThreadStateKeeper() {
    VxSrand(m_Rand);
    VxSetParallelCount(m_Parallel);
  }
  ThreadStateKeeper(const ThreadStateKeeper&) = delete;
  ThreadStateKeeper& operator=(const ThreadStateKeeper&) = delete;

 private:
  unsigned int m_Rand;
  int m_Parallel;
};

}  // namespace

void VxRunPairWindows(int pairs, int threads, const VxPairWindowSteps& steps, int windowSize) {
  threads = std::max(threads, 1);
  windowSize = std::max(windowSize, 1);
  const auto stopped = [&] { return steps.stop && steps.stop(); };
  for (int begin = 0; begin < pairs && !stopped(); begin += windowSize) {
    const int end = std::min(pairs, begin + windowSize);
    if (steps.plan) steps.plan(begin, end);
    const int workers = std::min(threads, end - begin);
    const int inner = std::max(1, threads / workers);
    // Each worker takes the next pair until none is left: pairs differ
    // much in cost, and which thread runs a pair changes nothing.
    std::atomic<int> next{begin};
    VxParallelFor(workers, workers, [&](std::ptrdiff_t, std::ptrdiff_t) {
      for (int pair = next++; pair < end; pair = next++) {
        if (stopped()) return;
        if (!steps.work) continue;
        const ThreadStateKeeper keeper;
        VxSetParallelCount(inner);
        steps.work(pair, inner);
      }
    });
    if (steps.merge) steps.merge(begin, end);
  }
}
