/*
 * Checks how scoped profilers indent, trace and time a stretch of code, and how their elapsed
 * seconds add up under an entry name. The fixture installs a hand-driven clock and collects the
 * debug lines, so the expected times and texts are exact. Indent and totals are static state that
 * outlives a profiler, so the tests use entry names of their own, and a total grows when a
 * profiler goes out of scope.
 */
#include "core/base/VxClock.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxProfiler.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <thread>
#include <vector>

namespace {

class ProfilerTest : public testing::Test {
 protected:
  VxManualClock clock;
  std::vector<std::string> debugTexts;
  void SetUp() override {
    VxSetClock(&clock);
    VxSetDebugSink([this](const char* text) { debugTexts.emplace_back(text); });
  }
  // Both hooks refer to members of this fixture, so they must be removed before it is destroyed.
  void TearDown() override {
    VxResetDebugSink();
    VxSetClock(nullptr);
  }
};

}  // namespace

TEST_F(ProfilerTest, NestingIndentAndDebugLines) {
  EXPECT_EQ(VxProfiler::GetIndentSpaceNbr(), 0);
  {
    VxProfiler outer(String("Bündel"));
    EXPECT_EQ(VxProfiler::GetIndentSpaceNbr(), 2);
    {
      VxProfiler inner("Bild %d", 3);
      EXPECT_EQ(VxProfiler::GetIndentSpaceNbr(), 4);
      EXPECT_EQ(std::string(VxProfiler::GetIndentSpaceStr().chars()), "    ");
      clock.AdvanceSeconds(0.25);
    }
    VxProfiler silent;  // no text: no lines
    EXPECT_EQ(VxProfiler::GetIndentSpaceNbr(), 4);
  }
  EXPECT_EQ(VxProfiler::GetIndentSpaceNbr(), 0);
  // A line is indented by the count that includes its own profiler: 2 for outer, 4 for inner. Both
  // report 0.25 s because the clock moved just once, while both were alive.
  EXPECT_EQ(debugTexts, (std::vector<std::string>{"  >> Bündel", "    >> Bild 3", "    << Bild 3: 0.250000 s",
                                                  "  << Bündel: 0.250000 s"}));
}

TEST_F(ProfilerTest, TotalsPerEntryName) {
  const String name("ProfilerTest.Totals");
  EXPECT_EQ(VxProfilerSum::GetSum(name), 0.0);
  for (double seconds : {1.5, 2.25}) {
    VxProfiler p;
    p.SetProfilerEntry(name);
    clock.AdvanceSeconds(seconds);
  }
  EXPECT_DOUBLE_EQ(VxProfilerSum::GetSum(name), 3.75);
  VxProfilerSum::Add(String("ProfilerTest.New"), 0.5);
  EXPECT_DOUBLE_EQ(VxProfilerSum::GetSum(String("ProfilerTest.New")), 0.5);
  {
    VxProfiler unnamed;  // no entry name: nothing is added
    clock.AdvanceSeconds(9.0);
  }
  EXPECT_DOUBLE_EQ(VxProfilerSum::GetSum(name), 3.75);

  // Several threads adding to one total.
  std::vector<std::thread> threads;
  // 4 threads x 1000 additions x 0.5 give 2000. Multiples of 0.5 this small are exact in a double,
  // so a different sum would mean a lost update, not rounding.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 1000; ++i) VxProfilerSum::Add(String("ProfilerTest.Threads"), 0.5);
    });
  for (auto& th : threads) th.join();
  EXPECT_DOUBLE_EQ(VxProfilerSum::GetSum(String("ProfilerTest.Threads")), 2000.0);

  debugTexts.clear();
  VxProfilerSum::Dump();
  ASSERT_FALSE(debugTexts.empty());
  // Searched for rather than compared as a whole list, since the dump also holds the other totals
  // of the process.
  EXPECT_NE(std::find(debugTexts.begin(), debugTexts.end(), "VxProfilerSum ProfilerTest.Totals: 3.750000 s"),
            debugTexts.end());
}

TEST_F(ProfilerTest, CopyHasItsOwnTimerAndCount) {
  const String name("ProfilerTest.Copy");
  {
    VxProfiler original;
    original.SetProfilerEntry(name);
    clock.AdvanceSeconds(1.0);
    {
      // The copy takes over entry name and start time: begun at 0 and ended at 2 it adds 2 s. The
      // original ends at 3 and adds 3 s, which makes 5.
      VxProfiler copy(original);
      EXPECT_EQ(VxProfiler::GetIndentSpaceNbr(), 4);
      clock.AdvanceSeconds(1.0);
    }  // the copy adds its own 2 s
    EXPECT_EQ(VxProfiler::GetIndentSpaceNbr(), 2);
    EXPECT_DOUBLE_EQ(VxProfilerSum::GetSum(name), 2.0);
    clock.AdvanceSeconds(1.0);
  }
  EXPECT_DOUBLE_EQ(VxProfilerSum::GetSum(name), 5.0);
  EXPECT_EQ(VxProfiler::GetIndentSpaceNbr(), 0);
}

TEST_F(ProfilerTest, TextLimitIs599Characters) {
  std::string umlauts;
  // Each of these characters takes two bytes, so the 599 that are kept fill 1198 bytes; the ">>"
  // prefix does not count towards the limit.
  for (int i = 0; i < 700; ++i) umlauts += "\xc3\xb6";
  debugTexts.clear();
  { VxProfiler p("%s", umlauts.c_str()); }
  ASSERT_EQ(debugTexts.size(), 2u);
  EXPECT_EQ(debugTexts[0], "  >> " + umlauts.substr(0, 2 * 599));
}
