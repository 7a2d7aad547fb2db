#include "core/geometry/VxIntervall.h"

#include <gtest/gtest.h>

TEST(VxIntervall, IntersectionTable) {
  struct Case {
    double a1, a2, b1, b2, low, high;
  };
  const Case cases[] = {
      {3, 5, 5, 7, 0, 0},                              // touching, a left of b: empty
      {5, 7, 3, 5, 5, 5},                              // touching, b left of a: the one point
      {7, 3, 4, 5, 4, 5},                              // a given downwards, b inside
      {0, 4, 2, 6, 2, 4},                              // overlapping
      {2, 6, 0, 4, 2, 4},      {0, 1, 5, 6, 0, 0},     // apart
      {5, 6, 1, 0, 0, 0},      {0, 10, 10, 0, 0, 10},  // the same interval
      {1, 1, 0, 2, 1, 1},                              // a point inside
      {-3, -1, -2, 8, -2, -1},
  };
  for (const Case& c : cases) {
    double low = -99, high = -99;
    VxIntervall(low, high, c.a1, c.a2, c.b1, c.b2);
    EXPECT_EQ(low, c.low) << c.a1 << " " << c.a2 << " / " << c.b1 << " " << c.b2;
    EXPECT_EQ(high, c.high) << c.a1 << " " << c.a2 << " / " << c.b1 << " " << c.b2;
  }
}
