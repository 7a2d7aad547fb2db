// How many observations a pass of the automatic global orientation
// removes, and which.

#include "compute/autoorient/VxAutoGlobalRemoval.h"

#include <gtest/gtest.h>

TEST(VxAutoGlobalRemoval, CountsWithCapAndPasses) {
  struct Case {
    int n, collected, pass;
    bool doubled;
    int k;
  };
  const Case cases[] = {
      {10000, 300, 1, false, 21},                           // int(ln 10000 / 1.5 + 1) = 7, p = 3 %: int(7 x 3.0)
      {10000, 300, 1, true, 42},                            // int(14 x 3)
      {10000, 100, 1, false, 7},                            // p = 1 %: the basic count
      {1000, 100, 1, false, 5},                             // p = 10 %, but n not above 1000
      {10000, 1000, 1, false, 70},                          // p = 10 %: 70, below the cap of 200
      {10000, 5000, 1, false, 200},                         // int(7 x 50) = 350, capped at n / 50
      {49, 49, 1, false, 0},                                // the cap n / 50 is 0
      {49, 49, 3, false, 0},        {49, 10, 4, false, 2},  // pass 4: e = int(10 x 0.2) = 2 > 0
      {2000, 100, 4, false, 50},                            // basic 6, p = 5 %: 30 (cap 40); e = 20, not above: 30 + 20
      {2000, 10, 4, false, 8},                              // basic 6, p = 0.5 %; e = 2: 6 + 2
      {2000, 10, 5, false, 8},      {2000, 10, 6, false, 7},    // e = int(7.5) = 7 > 6: e
      {2000, 10, 12, false, 7},     {2000, 10, 13, false, 11},  // e = int(11.0) = 11
      {2000, 100, 13, false, 110},                              // e = 110 > 30
      {0, 0, 1, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VxAutoGlobalRemovalCount(c.n, c.collected, c.pass, c.doubled), c.k)
        << c.n << " " << c.collected << " pass " << c.pass << (c.doubled ? " doubled" : "");
}

TEST(VxAutoGlobalRemoval, LargestFirstTiesInListOrder) {
  // 60 observations, four at or above the limit 1.0; the first pass may
  // remove int(ln 60 / 1.5 + 1) = 3, capped at 60 / 50 = 1.
  std::vector<double> d(60, 0.25);
  d[5] = 4.0;
  d[9] = 9.0;
  d[20] = 4.0;
  d[33] = 1.0;
  EXPECT_EQ(VxAutoGlobalPickRemovals(d, 1.0, 1, false), (std::vector<std::size_t>{9}));
  // Pass 13: e = int(4 x 1.1) = 4 > 1: all four, largest first, equal
  // values in list order, the limit itself included.
  EXPECT_EQ(VxAutoGlobalPickRemovals(d, 1.0, 13, false), (std::vector<std::size_t>{9, 5, 20, 33}));
  // Nothing reaches the limit: nothing to remove.
  EXPECT_TRUE(VxAutoGlobalPickRemovals(std::vector<double>(60, 0.5), 1.0, 20, true).empty());
}
