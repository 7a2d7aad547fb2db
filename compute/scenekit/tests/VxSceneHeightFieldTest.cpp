#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "compute/scenekit/VxSceneSurfaces.h"

namespace {

// The field of the terrain scenes (4 m of relief, 60 m wavelength), wider
// than every ray here reaches.
VxSceneHeightField Field() { return VxSceneHeightField(-500, 700, -500, 700, 0.0, 4.0, 60.0, 0.3, 7); }

// The ray parameter of the first crossing by marching in the field's steps
// and halving the step that holds it sixty times.
bool HalvedHit(const VxSceneHeightField& field, const double o[3], const double d[3], double& t) {
  const double step = 60.0 / 40 / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  const auto above = [&](double s) { return o[2] + s * d[2] - field.Height(o[0] + s * d[0], o[1] + s * d[1]); };
  double s0 = (4.0 - o[2]) / d[2], s1 = (-4.0 - o[2]) / d[2];
  if (s0 > s1) std::swap(s0, s1);
  s0 = std::max(s0, 0.0);
  double previous = above(s0);
  for (double s = s0 + step; s <= s1 + step; s += step) {
    const double now = above(s);
    if ((previous > 0) != (now > 0)) {
      double lo = s - step, hi = s;
      for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        ((above(mid) > 0) == (previous > 0) ? lo : hi) = mid;
      }
      t = (lo + hi) / 2;
      return true;
    }
    previous = now;
  }
  return false;
}

}  // namespace

// Rays from 60 m above the field, straight down to 70 degrees off the
// vertical in every direction: the hit is where halving the marching step
// sixty times finds it, to the last bit of the ray parameter but where the
// rounding of the height itself leaves a few bits in doubt, and the colour
// is the texture's there.
TEST(VxSceneHeightField, HitIsTheCrossingToTheLastBit) {
  const VxSceneHeightField field = Field();
  int hits = 0, differ = 0;
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 40; ++j) {
      const double o[3] = {20.0 + 3.7 * i, 15.0 + 4.1 * j, 60.0};
      const double tilt = 1.2 * (i * 40 + j) / 1600.0, azimuth = 0.37 * (i * 7 + j * 13);
      // Direction lengths like a camera's (millimetres of the image).
      const double d[3] = {24 * std::sin(tilt) * std::cos(azimuth), 24 * std::sin(tilt) * std::sin(azimuth),
                           -24 * std::cos(tilt)};
      double expected = 0, t = 0;
      VxBgra colour{};
      const bool reference = HalvedHit(field, o, d, expected);
      ASSERT_EQ(field.Hit(o, d, t, colour), reference) << i << " " << j;
      if (!reference) continue;
      ++hits;
      differ += t != expected;
      EXPECT_NEAR(t, expected, 1e-14 * expected) << i << " " << j;
      const VxBgra texture = VxScenePatchTexture(o[0] + expected * d[0], o[1] + expected * d[1], 0.3, 7);
      EXPECT_TRUE(colour.b == texture.b && colour.g == texture.g && colour.r == texture.r) << i << " " << j;
    }
  EXPECT_EQ(hits, 1600);
  EXPECT_LE(differ, hits / 100);
}
