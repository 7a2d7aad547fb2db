// The in-place image operations of the target tools and the y-up pixel
// access.
#include "match/maps/VxImageAdjust.h"
#include "match/maps/VxImageOps.h"
#include "match/maps/VxYUpPixels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

VxBgra Rgb(int r, int g, int b) {
  return VxBgra{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r), 7};
}

}  // namespace

TEST(VxImageAdjust, GreyKeepsOpacity) {
  ImageMap<VxBgra> image(2, 1, false);
  image.At(0, 0) = Rgb(200, 10, 30);
  image.At(1, 0) = Rgb(0, 0, 255);
  const std::uint8_t g0 = VxGreyValue(image.At(0, 0)), g1 = VxGreyValue(image.At(1, 0));
  VxConvertToGrey(image);
  EXPECT_EQ(image.At(0, 0), (VxBgra{g0, g0, g0, 7}));
  EXPECT_EQ(image.At(1, 0), (VxBgra{g1, g1, g1, 7}));
}

TEST(VxImageAdjust, ContrastStretchPerChannel) {
  // 1000 pixels: red runs 100 ... 199 ten times each; green has two levels;
  // blue is constant.
  ImageMap<VxBgra> image(100, 10, false);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 100; ++x) image.At(x, y) = Rgb(100 + x, y < 3 ? 60 : 90, 77);
  VxContrastStretch(image);
  // Red: 0.1 % of the pixels (1) lies below the first level, 99.9 % is
  // reached at the last one: 100 ... 199 go to 0 ... 255.
  EXPECT_EQ(image.At(0, 0).r, 0);
  EXPECT_EQ(image.At(99, 0).r, 255);
  EXPECT_EQ(image.At(50, 0).r, 129);  // 255 * 50 / 99, rounded
  EXPECT_EQ(image.At(0, 0).g, 0);
  EXPECT_EQ(image.At(0, 5).g, 255);
  EXPECT_EQ(image.At(0, 0).b, 77);
  EXPECT_EQ(image.At(0, 0).a, 7);

  // One outlier in 2000 pixels lies beyond the 0.1 % point: it is clamped.
  ImageMap<VxBgra> spots(100, 20, false);
  spots.Fill(Rgb(50, 50, 50));
  for (int x = 0; x < 50; ++x) spots.At(x, 0) = Rgb(150, 150, 150);
  spots.At(0, 1) = Rgb(255, 0, 255);
  VxContrastStretch(spots);
  EXPECT_EQ(spots.At(5, 5).r, 0);
  EXPECT_EQ(spots.At(5, 0).r, 255);
  EXPECT_EQ(spots.At(0, 1).r, 255);
  EXPECT_EQ(spots.At(0, 1).g, 0);
}

TEST(VxImageAdjust, CopyRectangleFillsWhiteAndKeepsTheOffset) {
  ImageMap<VxBgra> source(10, 8, false);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) source.At(x, y) = Rgb(x, y, 0);
  ImageMap<VxBgra> clip(6, 5, false);
  // The rectangle starts 2 columns left of and 1 row above the source.
  ASSERT_TRUE(VxCopyImageRect(source, -2, -1, 6, 5, clip, 0, 0));
  EXPECT_EQ(clip.At(0, 0), VX_WHITE_PIXEL);
  EXPECT_EQ(clip.At(1, 3), VX_WHITE_PIXEL);
  EXPECT_EQ(clip.At(5, 0), VX_WHITE_PIXEL);
  EXPECT_EQ(clip.At(2, 1), Rgb(0, 0, 0));
  EXPECT_EQ(clip.At(5, 4), Rgb(3, 3, 0));
  // Past the lower right corner, and placed at an offset in the target.
  ASSERT_TRUE(VxCopyImageRect(source, 8, 6, 6, 5, clip, 1, 2));
  EXPECT_EQ(clip.At(1, 2), Rgb(8, 6, 0));
  EXPECT_EQ(clip.At(2, 3), Rgb(9, 7, 0));
  EXPECT_EQ(clip.At(3, 3), VX_WHITE_PIXEL);
  EXPECT_EQ(clip.At(0, 2), VX_WHITE_PIXEL);
  // Wholly outside: all white; an empty image: false, target unchanged.
  ASSERT_TRUE(VxCopyImageRect(source, 100, 100, 6, 5, clip, 0, 0));
  EXPECT_EQ(clip.At(2, 3), VX_WHITE_PIXEL);
  clip.At(0, 0) = Rgb(1, 2, 3);
  EXPECT_FALSE(VxCopyImageRect(ImageMap<VxBgra>(), 0, 0, 6, 5, clip, 0, 0));
  EXPECT_EQ(clip.At(0, 0), Rgb(1, 2, 3));
}

TEST(VxYUpPixels, RowsCountFromTheLowerEdge) {
  ImageMap<int> map(3, 4, true);
  map.At(1, 0) = 5;  // top row
  map.At(2, 3) = 9;  // bottom row
  EXPECT_EQ(VxAtYUp(map, 1, 4), 5);
  EXPECT_EQ(VxAtYUp(map, 2, 1), 9);
  EXPECT_TRUE(VxIsInsideYUp(map, 0, 1));
  EXPECT_TRUE(VxIsInsideYUp(map, 2, 4));
  EXPECT_FALSE(VxIsInsideYUp(map, 0, 0));
  EXPECT_FALSE(VxIsInsideYUp(map, 0, 5));
  EXPECT_FALSE(VxIsInsideYUp(map, 3, 2));
  EXPECT_FALSE(VxIsInsideYUp(map, -1, 2));
}

TEST(VxImageAdjust, GammaPerChannelAndClampedValues) {
  ImageMap<VxBgra> image(3, 1, false);
  image.At(0, 0) = VxBgra{0, 128, 255, 1};
  image.At(1, 0) = VxBgra{64, 64, 64, 2};
  image.At(2, 0) = VxBgra{200, 10, 100, 3};
  // v' = round(255 (v / 255)^(1 / gamma)): red brightened, blue darkened,
  // green left (1.0); an unusable gamma leaves its channel.
  ImageMap<VxBgra> gamma(image);
  VxContrastGamma(gamma, 2.0, 1.0, 0.5);
  struct Case {
    int i;
    VxBgra expected;
  } cases[] = {{0, {0, 128, 255, 1}}, {1, {16, 64, 128, 2}}, {2, {157, 10, 160, 3}}};
  for (const Case& c : cases) EXPECT_EQ(gamma[std::size_t(c.i)], c.expected) << c.i;
  ImageMap<VxBgra> same(image);
  VxContrastGamma(same, 0.0, -2.0, std::nan(""));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(same[i], image[i]);
  // Deltas on red, green, blue and opacity, clamped to 0..255.
  VxModifyPixelValue(image, 100, -20, 60, 253);
  EXPECT_EQ(image[0], (VxBgra{60, 108, 255, 254}));
  EXPECT_EQ(image[1], (VxBgra{124, 44, 164, 255}));
  EXPECT_EQ(image[2], (VxBgra{255, 0, 200, 255}));
}
