// The fast arctangent against the standard library's.
#include "match/features/VxFastMath.h"

#include <gtest/gtest.h>

#include <cmath>

// Sweeps a grid across all four quadrants and both axes for the largest absolute gap to std::atan2
// in radians, skipping the origin, then checks the origin, the axes and a tiny negative y one at a
// time.
TEST(VxFastMath, Atan2MatchesTheStandardLibrary) {
  double worst = 0.0;
  for (int i = -300; i <= 300; ++i)
    for (int j = -300; j <= 300; ++j) {
      const float y = i * 0.37f, x = j * 0.53f;
      if (x == 0.0f && y == 0.0f) continue;
      worst = std::max(worst, std::fabs(double(VxAtan2f(y, x)) - std::atan2(double(y), double(x))));
    }
  EXPECT_LT(worst, 4e-7);
  EXPECT_EQ(VxAtan2f(0.0f, 0.0f), 0.0f);
  EXPECT_NEAR(VxAtan2f(0.0f, -1.0f), M_PI, 1e-6);
  EXPECT_NEAR(VxAtan2f(-1e-20f, 1.0f), 0.0, 1e-6);
  EXPECT_NEAR(VxAtan2f(1.0f, 0.0f), M_PI / 2, 1e-6);
  EXPECT_NEAR(VxAtan2f(-1.0f, -1.0f), -3 * M_PI / 4, 1e-6);
}
