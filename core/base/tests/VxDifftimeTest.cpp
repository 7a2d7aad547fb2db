/*
 * Tests a stopwatch against a clock that moves only when told to, so elapsed times are known in
 * advance. The fixture installs its manual clock before each test. A watch runs from its
 * construction, so each test creates it first, then advances the clock and stops it.
 */
#include "core/base/VxClock.h"
#include "core/base/VxDifftime.h"

#include <gtest/gtest.h>

namespace {

class ClockTest : public testing::Test {
 protected:
  VxManualClock clock;
  void SetUp() override { VxSetClock(&clock); }
  // The clock is a member of the fixture, so its pointer must be withdrawn before the fixture is
  // destroyed.
  void TearDown() override { VxSetClock(nullptr); }
};

}  // namespace

TEST_F(ClockTest, StopwatchAcrossTheWeekend) {
  std::tm saturday{};
  saturday.tm_year = 2024 - 1900;
  saturday.tm_mon = 5;
  saturday.tm_mday = 15;  // a Saturday
  saturday.tm_hour = 23;
  saturday.tm_min = 59;
  saturday.tm_sec = 59;
  clock.SetWallLocal(saturday);
  clock.AdvanceSeconds(0.5);  // 23:59:59.500
  VxDifftime watch;
  EXPECT_TRUE(watch.IsRunning());
  clock.AdvanceSeconds(0.75);  // Sunday 00:00:00.250
  EXPECT_EQ(VxLocalTime(clock.WallNow()).tm_wday, 0);
  watch.Stop();
  EXPECT_FALSE(watch.IsRunning());
  EXPECT_DOUBLE_EQ(watch.Value(), 0.75);
  // Value does not read the clock; CurrentValue does and keeps running as is.
  clock.AdvanceSeconds(2.0);
  EXPECT_DOUBLE_EQ(watch.Value(), 0.75);
  EXPECT_DOUBLE_EQ(watch.CurrentValue(), 2.75);
  EXPECT_FALSE(watch.IsRunning());
}

TEST_F(ClockTest, SplitIntoHoursMinutesSeconds) {
  // Hours do not wrap into days: 8 * 86400 + 61 seconds give 192 hours, 1 minute and 1 second.
  const struct {
    double value;
    int h, m;
    double s;
  } cases[] = {{3725.5, 1, 2, 5.5},
               {0.0, 0, 0, 0.0},
               {59.25, 0, 0, 59.25},
               {7200.0, 2, 0, 0.0},
               {8 * 86400.0 + 61, 192, 1, 1.0}};
  for (const auto& c : cases) {
    VxDifftime watch;
    clock.AdvanceSeconds(c.value);
    watch.Stop();
    int h = -1, m = -1;
    double s = -1;
    watch.Value(h, m, s);
    EXPECT_EQ(h, c.h) << c.value;
    EXPECT_EQ(m, c.m) << c.value;
    EXPECT_NEAR(s, c.s, 1e-9) << c.value;
  }
}

TEST_F(ClockTest, CopiesKeepTheirOwnTimes) {
  VxDifftime a;
  clock.AdvanceSeconds(1.0);
  VxDifftime b(a);
  // Restarts only the copy at second 1, so at second 2 it shows 1.0 while a shows 2.0.
  b.Start();
  clock.AdvanceSeconds(1.0);
  a.Stop();
  b.Stop();
  EXPECT_DOUBLE_EQ(a.Value(), 2.0);
  EXPECT_DOUBLE_EQ(b.Value(), 1.0);
  VxDifftime c;
  c = a;
  EXPECT_DOUBLE_EQ(c.Value(), 2.0);
}
