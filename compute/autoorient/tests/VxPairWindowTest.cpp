// The windows of pair work: plan and merge in pair order on the calling
// thread, every pair worked once in between, a stop ends the work.

#include "compute/autoorient/VxPairWindow.h"
#include "core/base/VxParallelFor.h"
#include "core/base/VxRand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

TEST(VxPairWindow, PlansWorksAndMergesEveryPairOnceInItsWindow) {
  for (const int threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    const int pairs = 70;
    // 0 unplanned, 1 planned, 2 worked, 3 merged; a step on a pair in
    // another state counts as a fault.
    std::vector<std::atomic<int>> state(pairs);
    std::atomic<int> faults{0};
    std::vector<std::pair<int, int>> planned, merged;
    std::vector<std::thread::id> worked(pairs);
    const std::thread::id caller = std::this_thread::get_id();
    VxPairWindowSteps steps;
    steps.plan = [&](int begin, int end) {
      planned.emplace_back(begin, end);
      faults += std::this_thread::get_id() != caller;
      for (int i = begin; i < end; ++i) faults += state[i].exchange(1) != 0;
    };
    steps.work = [&](int i, int) { faults += state[i].exchange(2) != 1; };
    steps.merge = [&](int begin, int end) {
      merged.emplace_back(begin, end);
      faults += std::this_thread::get_id() != caller;
      for (int i = begin; i < end; ++i) faults += state[i].exchange(3) != 2;
    };
    VxRunPairWindows(pairs, threads, steps);
    const std::vector<std::pair<int, int>> windows{{0, 32}, {32, 64}, {64, 70}};
    EXPECT_EQ(planned, windows);
    EXPECT_EQ(merged, windows);
    EXPECT_EQ(faults.load(), 0);
    for (int i = 0; i < pairs; ++i) EXPECT_EQ(state[i].load(), 3) << i;
  }
}

TEST(VxPairWindow, StopKeepsLaterPairsFromWorkAndStartsNoWindow) {
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    std::atomic<bool> stop{false};
    std::atomic<int> worked{0}, plans{0}, merges{0};
    std::vector<std::atomic<bool>> done(40);
    VxPairWindowSteps steps;
    steps.stop = [&] { return stop.load(); };
    steps.plan = [&](int, int) { ++plans; };
    steps.work = [&](int i, int) {
      done[i] = true;
      ++worked;
      if (i == 5) stop = true;
    };
    steps.merge = [&](int, int) { ++merges; };
    VxRunPairWindows(40, threads, steps, 16);
    EXPECT_EQ(plans.load(), 1);
    EXPECT_EQ(merges.load(), 1);  // the window under way is still merged
    EXPECT_TRUE(done[5].load());
    // One pair at most in flight per other thread when the stop came.
    EXPECT_LE(worked.load(), 6 + threads - 1);
    if (threads == 1) EXPECT_FALSE(done[6].load());
  }
}

// Each pair seeds its own random sequence and runs its loops on the threads
// a window leaves over; the calling thread, which works pairs too, keeps
// its sequence (the plan's draws) and its parallel count.
TEST(VxPairWindow, CallingThreadKeepsItsRandomSequenceAndParallelCount) {
  VxSrand(77);
  const int expected[3] = {VxRand(), VxRand(), VxRand()};
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    VxSrand(77);
    VxSetParallelCount(5);
    std::vector<int> drawsInPlan;
    std::vector<int> inner(3, 0), first(3, -1);
    VxPairWindowSteps steps;
    steps.plan = [&](int, int) { drawsInPlan.push_back(VxRand()); };
    steps.work = [&](int i, int threads) {
      inner[static_cast<std::size_t>(i)] = VxGetParallelCount() == threads ? threads : -1;
      VxSrand(1000u + static_cast<unsigned int>(i));
      first[static_cast<std::size_t>(i)] = VxRand();
      VxSetParallelCount(1);
    };
    VxRunPairWindows(3, threads, steps, 1);
    EXPECT_EQ(drawsInPlan, std::vector<int>(std::begin(expected), std::end(expected)));
    EXPECT_EQ(VxGetParallelCount(), 5);
    for (int i = 0; i < 3; ++i) {
      VxSrand(1000u + static_cast<unsigned int>(i));
      EXPECT_EQ(first[static_cast<std::size_t>(i)], VxRand());
      // One pair per window: all threads are its own.
      EXPECT_EQ(inner[static_cast<std::size_t>(i)], threads);
    }
  }
}
