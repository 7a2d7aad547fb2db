// The intro's animation and click logic without a context.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/base/VxRand.h"
#include "opengl/AnimateHelper.h"
#include "opengl/COpenGlVexaIntroCtrl.h"
#include "opengl/VxMidiPlayer.h"
#include "opengl/tests/GlTestSupport.h"

// The helper's value runs from 1 down to 0, and Step() returns true on the call that ends the run,
// after which the step size reads 0 as well.
TEST(AnimateHelper, Modes) {
  // Linear: n equal steps; the last reaches 0 exactly and ends.
  AnimateHelper linear(AnimateHelper::Linear, 4);
  for (double expected : {0.75, 0.5, 0.25}) {
    EXPECT_FALSE(linear.Step());
    EXPECT_DOUBLE_EQ(linear.GetValue(), expected);
    EXPECT_DOUBLE_EQ(linear.GetStep(), 0.25);
  }
  EXPECT_TRUE(linear.Step());
  EXPECT_EQ(linear.GetValue(), 0.0);
  EXPECT_EQ(linear.GetStep(), 0.0);

  struct Case {
    int mode;
    int steps;
    int maxFrames;  // it ends within this many steps
  };
  // With 550 steps the accelerating formula peaks at 3 / 550, about 0.0055, and stays under the
  // upper bound of 0.01. With 100 steps it would pass 0.01 once the value drops below about 0.667,
  // so that case exercises the bound.
  for (const Case& c : {Case{AnimateHelper::Slowing, 100, 2000}, Case{AnimateHelper::Accelerating, 550, 2000},
                        Case{AnimateHelper::Accelerating, 100, 2000}}) {
    SCOPED_TRACE(c.mode);
    AnimateHelper a(c.mode, c.steps);
    int frames = 0;
    double previous = 1.0;
    while (!a.Step()) {
      // ASSERT_LT leaves the test when the limit is reached, so a mode that never arrives at 0
      // fails here instead of looping forever.
      ASSERT_LT(++frames, c.maxFrames);
      EXPECT_GE(a.GetStep(), 0.0006 - 1e-15);
      EXPECT_LE(a.GetStep(), 0.01 + 1e-15);
      EXPECT_LT(a.GetValue(), previous);
      previous = a.GetValue();
    }
    EXPECT_EQ(a.GetValue(), 0.0);
    EXPECT_EQ(a.GetStep(), 0.0);
  }
  // Slowing: the first steps are the largest (0.01), the last the smallest.
  AnimateHelper slowing;
  EXPECT_EQ(slowing.GetMode(), AnimateHelper::Slowing);
  EXPECT_EQ(slowing.GetSteps(), 100);
  slowing.Step();
  EXPECT_DOUBLE_EQ(slowing.GetStep(), 0.01);
  // Accelerating: 3 (1 - value) / n, at least 0.0006.
  AnimateHelper accelerating(AnimateHelper::Accelerating, 550);
  accelerating.Step();
  // At the starting value of 1 the formula gives 3 (1 - 1) / 550 = 0. Without the lower bound of
  // 0.0006 the value would never leave 1.
  EXPECT_DOUBLE_EQ(accelerating.GetStep(), 0.0006);

  // Any other mode never moves.
  AnimateHelper still(7, 10);
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(still.Step());
  EXPECT_EQ(still.GetValue(), 1.0);

  // A step count of 0 counts as 1.
  AnimateHelper zero(AnimateHelper::Linear, 0);
  EXPECT_EQ(zero.GetSteps(), 1);
  EXPECT_TRUE(zero.Step());
  // Init() must also rewind a finished helper: the value was 0 after the step above and is 1 again
  // here, and -5 steps end after one step, as 0 steps did.
  zero.Init(AnimateHelper::Linear, -5);
  EXPECT_EQ(zero.GetValue(), 1.0);
  EXPECT_TRUE(zero.Step());
}

TEST(Intro, TitleThenTextLineStartsTheCredits) {
  gltest::App();
  struct Case {
    const char* name;
    std::vector<unsigned int> picks;
    bool starts;
  };
  const Case cases[] = {
      {"title, text line", {1, 2}, true},
      {"text line, title", {2, 1}, false},
      {"title twice", {1, 1}, false},
      {"title, nothing, text line", {1, 0, 2}, false},
      {"text line, title, text line", {2, 1, 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pick outlives the control, so it is cleared here; otherwise the last pick of one case
    // would count as the first pick of the next.
    COpenGlVexaIntroCtrl::SetPreviousPick(0);
    COpenGlVexaIntroCtrl intro;
    for (unsigned int name : c.picks) {
      // One pass stands for one click. The name 0 leaves the set empty, which is a click that hit
      // nothing.
      intro.m_SelectedIds.clear();
      if (name) intro.m_SelectedIds.insert(name);
      EXPECT_EQ(intro.GlOnSelect(), 1);
    }
    EXPECT_EQ(!intro.IsIntroShown(), c.starts);
    EXPECT_EQ(intro.GetPlayer() != nullptr, c.starts);
    if (c.starts) {
      // The credits: accelerating over 550 steps, the view straight.
      EXPECT_EQ(intro.GetMode(), AnimateHelper::Accelerating);
      EXPECT_EQ(intro.GetSteps(), 550);
      EXPECT_EQ(intro.AktView().GlGetRotX(), 0.0);
      EXPECT_TRUE(intro.GetPlayer()->IsLoaded());
    }
    // The last pick is remembered whether or not the credits started. An empty pick replaces it
    // too, which is why 1, 0, 2 does not start them.
    EXPECT_EQ(COpenGlVexaIntroCtrl::GetPreviousPick(), c.picks.back());
  }
  // The previous pick is one value for the whole process.
  COpenGlVexaIntroCtrl::SetPreviousPick(0);
  COpenGlVexaIntroCtrl first;
  COpenGlVexaIntroCtrl second;
  first.m_SelectedIds = {1};
  first.GlOnSelect();
  second.m_SelectedIds = {2};
  second.GlOnSelect();
  // The title was picked in the first control and the text line in the second, and the credits
  // start in the one that received the second pick.
  EXPECT_FALSE(second.IsIntroShown());
  EXPECT_TRUE(first.IsIntroShown());
  COpenGlVexaIntroCtrl::SetPreviousPick(0);
}

TEST(Intro, ScatteringFromTheProjectGenerator) {
  gltest::App();
  COpenGlVexaIntroCtrl a;
  COpenGlVexaIntroCtrl b;
  // Seeding with the same number before both calls makes the scatterings comparable: they match
  // exactly only if Randomize() draws its numbers from this generator.
  VxSrand(7);
  a.Randomize();
  VxSrand(7);
  b.Randomize();
  for (int i = 0; i < COpenGlVexaIntroCtrl::kPieces; ++i) {
    EXPECT_EQ(a.GetAngle(i), b.GetAngle(i));
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(a.GetTranslation(i)[k], b.GetTranslation(i)[k]);
      EXPECT_LE(std::abs(a.GetTranslation(i)[k]), 9.0);
      EXPECT_LE(std::abs(a.GetAxis(i)[k]), 49.0);
    }
    EXPECT_LE(std::abs(a.GetAngle(i)), 3599.0);
  }
}
