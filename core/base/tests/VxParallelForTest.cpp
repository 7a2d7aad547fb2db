// The parallel-loop helper: chunks, results independent of the thread count,
// the per-thread parallel count and exceptions of loop bodies.
#include "core/base/VxParallelFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct Chunk {
  std::ptrdiff_t begin, end;
  bool operator<(const Chunk& o) const { return begin < o.begin; }
};

// Every chunk of one call, sorted by begin.
std::vector<Chunk> ChunksOf(int threads, std::ptrdiff_t count) {
  std::mutex mutex;
  std::vector<Chunk> chunks;
  VxParallelFor(threads, count, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    std::lock_guard<std::mutex> lock(mutex);
    chunks.push_back({begin, end});
  });
  std::sort(chunks.begin(), chunks.end());
  return chunks;
}

}  // namespace

TEST(VxParallelFor, SameResultForEveryThreadCount) {
  const std::ptrdiff_t sizes[] = {0, 1, 2, 3, 7, 8, 9, 1000, 100003};
  for (std::ptrdiff_t n : sizes) {
    std::vector<double> reference;
    for (int threads : {1, 2, 8}) {
      std::vector<double> out(static_cast<size_t>(n), -1.0);
      std::vector<int> visits(static_cast<size_t>(n), 0);
      VxParallelFor(threads, n, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
        for (std::ptrdiff_t i = begin; i < end; ++i) {
          out[static_cast<size_t>(i)] = std::sin(0.001 * static_cast<double>(i)) * static_cast<double>(i);
          ++visits[static_cast<size_t>(i)];
        }
      });
      for (std::ptrdiff_t i = 0; i < n; ++i) ASSERT_EQ(visits[static_cast<size_t>(i)], 1) << n << " " << threads;
      if (threads == 1)
        reference = out;
      else
        EXPECT_EQ(out, reference) << n << " " << threads;

      // Contiguous chunks, one per thread but never more than indices, whose
      // lengths differ by at most one, the longer ones first.
      const std::vector<Chunk> chunks = ChunksOf(threads, n);
      const size_t expected = n == 0 ? 0 : static_cast<size_t>(std::min<std::ptrdiff_t>(threads, n));
      ASSERT_EQ(chunks.size(), expected) << n << " " << threads;
      std::ptrdiff_t next = 0;
      for (const Chunk& c : chunks) {
        EXPECT_EQ(c.begin, next);
        EXPECT_GT(c.end, c.begin);
        EXPECT_LE(c.end - c.begin, n / static_cast<std::ptrdiff_t>(expected) + 1);
        EXPECT_GE(c.end - c.begin, n / static_cast<std::ptrdiff_t>(expected));
        if (&c != &chunks.front()) {
          EXPECT_LE(c.end - c.begin, (&c - 1)->end - (&c - 1)->begin);
        }
        next = c.end;
      }
      EXPECT_EQ(next, n);
    }
  }
}

TEST(VxParallelFor, ChunksRunAtTheSameTime) {
  // Every chunk waits until all four have started: this finishes only when
  // four threads run them at once (the wait gives up after ten seconds).
  for (int round = 0; round < 20; ++round) {
    std::mutex mutex;
    std::condition_variable all;
    int started = 0;
    bool met = true;
    VxParallelFor(4, 4, [&](std::ptrdiff_t, std::ptrdiff_t) {
      std::unique_lock<std::mutex> lock(mutex);
      if (++started == 4) all.notify_all();
      if (!all.wait_for(lock, std::chrono::seconds(10), [&] { return started == 4; })) met = false;
    });
    ASSERT_TRUE(met) << round;
  }
  // A thread count below 1 runs the whole range once on the caller.
  for (int threads : {0, -3}) {
    const std::vector<Chunk> chunks = ChunksOf(threads, 10);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].begin, 0);
    EXPECT_EQ(chunks[0].end, 10);
  }
}

TEST(VxParallelFor, ParallelCountIsPerThreadAndOneInsideChunks) {
  std::thread([] {
    EXPECT_GE(VxGetParallelCount(), 1);  // processors
    VxSetParallelCount(0);
    EXPECT_EQ(VxGetParallelCount(), 1);
    VxSetParallelCount(-5);
    EXPECT_EQ(VxGetParallelCount(), 1);
    VxSetParallelCount(6);
    EXPECT_EQ(VxGetParallelCount(), 6);
    // Another thread keeps its own count.
    const int processors = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    std::thread([processors] { EXPECT_EQ(VxGetParallelCount(), processors); }).join();

    std::atomic<int> insideAboveOne{0};
    std::atomic<int> nestedChunks{0};
    VxParallelFor(VxGetParallelCount(), 6, [&](std::ptrdiff_t, std::ptrdiff_t) {
      if (VxGetParallelCount() != 1) ++insideAboveOne;
      // A nested loop runs on this chunk's thread as one chunk.
      VxParallelFor(VxGetParallelCount(), 100, [&](std::ptrdiff_t, std::ptrdiff_t) { ++nestedChunks; });
    });
    EXPECT_EQ(insideAboveOne.load(), 0);
    EXPECT_EQ(nestedChunks.load(), 6);
    EXPECT_EQ(VxGetParallelCount(), 6);  // restored on the caller
  }).join();
}

TEST(VxParallelFor, ConcurrentCallersAndNestedLoopsAllFinish) {
  // Eight threads loop at once, and each chunk raises its own parallel count
  // for a nested loop: the shared workers must never leave a loop waiting for
  // a chunk nobody runs.
  std::atomic<long> sum{0};
  std::vector<std::thread> callers;
  for (int c = 0; c < 8; ++c) {
    callers.emplace_back([&sum] {
      for (int round = 0; round < 50; ++round) {
        VxParallelFor(4, 8, [&sum](std::ptrdiff_t begin, std::ptrdiff_t end) {
          VxSetParallelCount(3);
          VxParallelFor(VxGetParallelCount(), end - begin,
                        [&sum](std::ptrdiff_t b, std::ptrdiff_t e) { sum += e - b; });
        });
      }
    });
  }
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(sum.load(), 8L * 50 * 8);
}

TEST(VxParallelFor, ExceptionOfTheLowestChunkReachesTheCallerAfterAllChunks) {
  std::atomic<int> finished{0};
  try {
    VxParallelFor(8, 8, [&](std::ptrdiff_t begin, std::ptrdiff_t) {
      if (begin == 5) throw std::runtime_error("chunk 5");
      if (begin == 2) throw std::runtime_error("chunk 2");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ++finished;
    });
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "chunk 2");
  }
  EXPECT_EQ(finished.load(), 6);
  // The caller's own chunk throwing: the same.
  EXPECT_THROW(VxParallelFor(3, 30,
                             [](std::ptrdiff_t begin, std::ptrdiff_t) {
                               if (begin == 0) throw std::logic_error("first");
                             }),
               std::logic_error);
}
