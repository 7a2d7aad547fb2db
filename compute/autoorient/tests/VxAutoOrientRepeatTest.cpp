/*
 * Checks when a repeated orientation stops, with the count of photos oriented by each pass as the
 * only input to AfterPass. The verdict depends on the required share and on the passes before, so
 * each sequence gets an object of its own and is fed in order. The table covers the verdicts and
 * their limits, the second test the best pass and the log line written on giving up.
 */
#include "compute/autoorient/VxAutoOrientRepeat.h"

#include <gtest/gtest.h>

#include <vector>

#include "compute/project/tests/ProjectTestSupport.h"

namespace {

using Verdict = VxAutoOrientRepeat::eVerdict;
constexpr Verdict kDone = VxAutoOrientRepeat::Done;
constexpr Verdict kImproved = VxAutoOrientRepeat::Improved;
constexpr Verdict kUnchanged = VxAutoOrientRepeat::Unchanged;
constexpr Verdict kGaveUp = VxAutoOrientRepeat::GaveUp;

struct RepeatCase {
  const char* name;
  int photos;
  double percent;
  bool repeatUntil;
  int required;
  std::vector<int> oriented;  // photos oriented by each pass
  std::vector<Verdict> verdicts;
};

TEST(AutoOrientRepeat, VerdictsOfPassSequences) {
  // Required is the share cut to a whole number: 7 x 95 / 100 = 6.65 gives 6. Only a count above
  // the best so far is a gain, and the best starts at 0, so a first pass with 0 photos is already
  // one without gain. The third such pass in a row gives up, and so does the tenth pass overall,
  // unless it reaches the share.
  const RepeatCase cases[] = {
      {"one pass without repetition", 40, 95.0, false, 38, {3}, {kDone}},
      {"40 photos at 95 percent", 40, 95.0, true, 38, {30, 30, 37, 38}, {kImproved, kUnchanged, kImproved, kDone}},
      {"more than asked", 40, 95.0, true, 38, {40}, {kDone}},
      {"share above 100 taken as 100", 40, 150.0, true, 40, {39, 40}, {kImproved, kDone}},
      {"share truncated", 7, 95.0, true, 6, {5, 6}, {kImproved, kDone}},
      {"no share asked", 40, 0.0, true, 0, {0}, {kDone}},
      {"negative share not clamped from below", 40, -20.0, true, -8, {0}, {kDone}},
      {"three passes in a row without gain",
       40,
       95.0,
       true,
       38,
       {20, 20, 19, 20},
       {kImproved, kUnchanged, kUnchanged, kGaveUp}},
      {"a gain restarts the count",
       40,
       95.0,
       true,
       38,
       {20, 20, 20, 21, 21, 21, 21},
       {kImproved, kUnchanged, kUnchanged, kImproved, kUnchanged, kUnchanged, kGaveUp}},
      {"a pass orienting nothing is no gain", 40, 95.0, true, 38, {0, 0, 0}, {kUnchanged, kUnchanged, kGaveUp}},
      {"ten passes at most",
       40,
       95.0,
       true,
       38,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       {kImproved, kImproved, kImproved, kImproved, kImproved, kImproved, kImproved, kImproved, kImproved, kGaveUp}},
      {"the tenth pass may still finish",
       40,
       95.0,
       true,
       38,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 38},
       {kImproved, kImproved, kImproved, kImproved, kImproved, kImproved, kImproved, kImproved, kImproved, kDone}},
  };
  for (const RepeatCase& c : cases) {
    SCOPED_TRACE(c.name);
    VxAutoOrientRepeat repeat(c.photos, c.percent, c.repeatUntil);
    EXPECT_EQ(repeat.Required(), c.required);
    // The loop reads both lists with the same index, so unequal lengths must stop the test here.
    ASSERT_EQ(c.oriented.size(), c.verdicts.size());
    for (std::size_t i = 0; i < c.oriented.size(); ++i)
      EXPECT_EQ(repeat.AfterPass(c.oriented[i]), c.verdicts[i]) << "pass " << i + 1;
    EXPECT_EQ(repeat.Passes(), static_cast<int>(c.oriented.size()));
  }
}

TEST(AutoOrientRepeat, BestPassAndTheLineWhenGivingUp) {
  projecttest::CaptureLog log;
  VxAutoOrientRepeat repeat(40, 95.0, true);
  EXPECT_EQ(repeat.AfterPass(25), kImproved);
  EXPECT_TRUE(repeat.LastPassWasBest());
  EXPECT_EQ(repeat.AfterPass(24), kUnchanged);
  EXPECT_FALSE(repeat.LastPassWasBest());
  // 25 again only equals the best and is the second pass without gain; the 12 below is the third.
  EXPECT_EQ(repeat.AfterPass(25), kUnchanged);
  EXPECT_FALSE(repeat.LastPassWasBest());
  EXPECT_FALSE(log.Has("repetition stopped"));
  EXPECT_EQ(repeat.AfterPass(12), kGaveUp);
  EXPECT_EQ(repeat.BestOriented(), 25);
  EXPECT_TRUE(log.Has("2:Automatic orientation: 25 of 38 photos oriented at best after 4 passes, repetition stopped"))
      << log.all;
}

}  // namespace
