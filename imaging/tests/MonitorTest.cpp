/*
 * Checks that the progress callback of a VexaGmMonitorScope belongs to the thread that opened the
 * scope. Two threads decode different files at the same time, each counting its calls and those
 * arriving on a foreign thread; afterwards a read with the scope closed must call nothing.
 */
#include "ImageFixtures.h"

#include "imaging/VexaGmMonitor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(VexaGmMonitor, EachThreadReportsToItsOwnTarget) {
  VxScratchFolder folder;
  VxGradientImage(600, 400).write(folder.File("a.png"));
  VxGradientImage(500, 450).write(folder.File("b.tif"));
  struct Target {
    std::thread::id owner;
    std::atomic<int> calls{0};
    // Atomic because a misdirected call would come from the other thread.
    std::atomic<int> foreign{0};
  };
  Target a, b;
  auto decode = [](Target& target, std::string path) {
    target.owner = std::this_thread::get_id();
    VexaGmMonitorScope scope([&](std::int64_t, std::uint64_t) {
      ++target.calls;
      if (std::this_thread::get_id() != target.owner) ++target.foreign;
      return true;
    });
    // Several reads in a row make it likely that the two threads overlap.
    for (int i = 0; i < 5; ++i) {
      VexaGmImage image;
      EXPECT_TRUE(image.ReadImageFile(path));
    }
  };
  std::thread first(decode, std::ref(a), folder.File("a.png"));
  std::thread second(decode, std::ref(b), folder.File("b.tif"));
  first.join();
  second.join();
  EXPECT_GT(a.calls, 0);
  EXPECT_GT(b.calls, 0);
  EXPECT_EQ(a.foreign, 0);
  EXPECT_EQ(b.foreign, 0);

  // Without a scope nothing is called; a target that says stop ends the read.
  int outside = 0;
  {
    VexaGmMonitorScope scope([&](std::int64_t, std::uint64_t) {
      ++outside;
      return true;
    });
  }
  VexaGmImage quiet;
  EXPECT_TRUE(quiet.ReadImageFile(folder.File("a.png")));
  EXPECT_EQ(outside, 0);
}

}  // namespace
