/*
 * Checks a value histogram against small samples counted by hand. The first test adds nothing; the
 * second fills one histogram and copies it before each chain of cuts, so its 15 samples stay as
 * they were for the next one.
 */
#include "match/targets/hough/VxImageHistogram.h"

#include <gtest/gtest.h>

TEST(VxImageHistogram, EmptyHistogram) {
  VxImageHistogram h;
  // Starts at 5 so that the 0 below proves the call wrote it.
  int count = 5;
  EXPECT_EQ(h.GetMinValue(&count), -1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(h.GetMaxValue(), -1);
  EXPECT_EQ(h.GetMean(), -1.0);
  EXPECT_EQ(h.GetTotal(), 0);
  EXPECT_EQ(h.SelftestStep("empty"), -1);
}

TEST(VxImageHistogram, CountsMeanAndCuts) {
  VxImageHistogram h;
  for (int i = 0; i < 3; ++i) h.Add(10);
  for (int i = 0; i < 10; ++i) h.Add(100);
  h.Add(255);
  h.Add(0);
  int count = 0;
  EXPECT_EQ(h.GetMinValue(&count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(h.GetMaxValue(&count), 255);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(h.GetTotal(), 15);
  EXPECT_DOUBLE_EQ(h.GetMean(), (30.0 + 1000.0 + 255.0) / 15.0);
  EXPECT_EQ(h.SelftestStep("h"), 0);

  // Values whose count exceeds 1 stay, one less.
  VxImageHistogram cut = h;
  cut.CutBelow(1);
  EXPECT_EQ(cut.GetMinValue(&count), 10);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(cut.GetMaxValue(&count), 100);
  EXPECT_EQ(count, 9);
  // 10 keeps 3 - 1 = 2 and 100 keeps 10 - 1 = 9, together 11; 0 and 255, counted once, are gone.
  EXPECT_EQ(cut.GetTotal(), 11);
  // A count equal to n goes.
  cut.CutBelow(2);
  EXPECT_EQ(cut.GetMinValue(), 100);
  EXPECT_EQ(cut.GetCount(10), 0);

  // 20 % of 15 samples: trunc(3) removes the values counted 3 times or less.
  VxImageHistogram percent = h;
  percent.CutBelowPercent(20.0);
  EXPECT_EQ(percent.GetMinValue(&count), 100);
  // 100 keeps 10 - 3 = 7.
  EXPECT_EQ(count, 7);
  EXPECT_EQ(percent.GetTotal(), 7);
  // 10 % of 15: trunc(1.5) = 1.
  VxImageHistogram tenth = h;
  tenth.CutBelowPercent(10.0);
  EXPECT_EQ(tenth.GetTotal(), 11);
}
