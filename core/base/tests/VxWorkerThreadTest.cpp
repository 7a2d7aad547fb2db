// The worker thread: runs, cancel, join on destruction, lowered priority and
// exceptions carried to the joiner.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "core/base/VxWorkerThread.h"

namespace {

TEST(VxWorkerThread, RunsTheBodyAndStartsAgainAfterACancel) {
  VxWorkerThread worker;
  EXPECT_FALSE(worker.Joinable());
  worker.Join();  // nothing to wait for

  // A body that runs until asked to stop.
  std::atomic<int> steps{0};
  worker.Start([&] {
    while (!worker.CancelRequested()) {
      ++steps;
      std::this_thread::yield();
    }
  });
  EXPECT_TRUE(worker.Joinable());
  while (steps.load() == 0) std::this_thread::yield();
  worker.RequestCancel();
  worker.Join();
  EXPECT_FALSE(worker.Joinable());
  EXPECT_TRUE(worker.CancelRequested());

  // The next start clears the flag; Start waits for the run before it.
  bool sawCancel = true;
  worker.Start([&] { sawCancel = worker.CancelFlag().load(); });
  worker.Start([] {});
  worker.Join();
  EXPECT_FALSE(sawCancel);
}

TEST(VxWorkerThread, ExceptionReachesTheJoinerOnce) {
  VxWorkerThread worker;
  worker.Start([] { throw std::runtime_error("no memory for the tiles"); });
  try {
    worker.Join();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "no memory for the tiles");
  }
  EXPECT_NO_THROW(worker.Join());
  // A thrown exception does not keep the next run from starting.
  int runs = 0;
  worker.Start([&] { ++runs; });
  EXPECT_NO_THROW(worker.Join());
  EXPECT_EQ(runs, 1);
}

TEST(VxWorkerThread, DestructionCancelsAndWaits) {
  std::atomic<bool> ended{false};
  {
    VxWorkerThread worker;
    worker.Start([&] {
      while (!worker.CancelRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ended = true;
    });
  }
  EXPECT_TRUE(ended.load());
}

TEST(VxWorkerThread, LowersThePriorityButNeverRaisesIt) {
  const int processNice = ::getpriority(PRIO_PROCESS, 0);
  struct Case {
    int nice;
    int expected;
  };
  const Case cases[] = {{10, std::max(10, processNice)},
                        {-5, processNice},  // never above the starting thread's priority
                        {VxWorkerThread::kKeepPriority, processNice}};
  for (const Case& c : cases) {
    VxWorkerThread worker;
    int seen = -100;
    worker.Start([&] { seen = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); }, c.nice);
    worker.Join();
    EXPECT_EQ(seen, c.expected) << c.nice;
  }
}

}  // namespace
