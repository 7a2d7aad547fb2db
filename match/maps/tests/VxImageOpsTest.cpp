// Image operations on BGRA images: grey values, reduction, equalisation,
// sharpening and the bilinear sample.
#include "match/maps/VxImageOps.h"

#include "core/base/VxParallelFor.h"
#include "match/maps/VxIntPt2d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

ImageMap<VxBgra> Image(int w, int h, VxBgra (*pixel)(int x, int y)) {
  ImageMap<VxBgra> image(w, h, false);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.At(x, y) = pixel(x, y);
  return image;
}

VxBgra Grey(int v) { return VxBgra{std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), 0}; }

}  // namespace

TEST(VxImageOps, GreyValues) {
  struct Case {
    VxBgra p;
    int grey;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, 0},     {{255, 255, 255, 0}, 255}, {{0, 0, 255, 0}, 76},  // red: 9798 * 255 / 32768
      {{0, 255, 0, 0}, 149}, {{255, 0, 0, 0}, 29},      {{10, 200, 30, 7}, 127},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VxGreyValue(c.p), c.grey) << int(c.p.r) << " " << int(c.p.g) << " " << int(c.p.b);
}

TEST(VxImageOps, ReductionAveragesBlocksAndDropsTheRest) {
  // 7 x 5 pixels, value x + 10 y in blue; the reduction by 2 is 3 x 2.
  ImageMap<VxBgra> image = Image(7, 5, [](int x, int y) { return VxBgra{std::uint8_t(x + 10 * y), 0, 0, 255}; });
  ImageMap<VxBgra> reduced;
  VxReduceImage(VxBgraView(image), 2, reduced);
  ASSERT_EQ(reduced.GetWidth(), 3);
  ASSERT_EQ(reduced.GetHeight(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      // Mean of (2x, 2y), (2x+1, 2y), (2x, 2y+1), (2x+1, 2y+1): 2x + 0.5 + 10 (2y + 0.5), rounded.
      EXPECT_EQ(reduced.At(x, y).b, std::lround(2 * x + 0.5 + 10 * (2 * y + 0.5)));
      EXPECT_EQ(reduced.At(x, y).a, 255);
    }
  // The grey map is the grey of the reduction, over 255.
  ImageMap<float> grey;
  VxGreyFloatMap(VxBgraView(image), 2, grey);
  ASSERT_EQ(grey.GetWidth(), 3);
  EXPECT_FLOAT_EQ(grey.At(2, 1), VxGreyValue(reduced.At(2, 1)) / 255.0f);
  // An empty view gives an empty map.
  VxGreyFloatMap(VxBgraView(), 1, grey);
  EXPECT_TRUE(grey.IsEmpty());
}

TEST(VxImageOps, EqualisationSpreadsEachChannel) {
  // Blue takes the levels 100 and 110, green is constant.
  ImageMap<VxBgra> image = Image(4, 2, [](int x, int) {
    return VxBgra{std::uint8_t(x < 2 ? 100 : 110), 50, std::uint8_t(10 * x), 9};
  });
  VxEqualizeChannels(image);
  EXPECT_EQ(image.At(0, 0).b, 0);
  EXPECT_EQ(image.At(3, 0).b, 255);
  EXPECT_EQ(image.At(0, 0).g, 50);  // a single level stays
  EXPECT_EQ(image.At(0, 0).r, 0);
  EXPECT_EQ(image.At(1, 0).r, 85);
  EXPECT_EQ(image.At(2, 0).r, 170);
  EXPECT_EQ(image.At(3, 0).r, 255);
  EXPECT_EQ(image.At(3, 1).a, 9);
}

TEST(VxImageOps, SharpeningKeepsFlatAreasAndStretchesEdges) {
  ImageMap<VxBgra> image = Image(12, 9, [](int x, int) { return x < 6 ? Grey(100) : Grey(160); });
  VxSetParallelCount(4);
  VxSharpenImage(image, 1.0, 1.0);
  VxSetParallelCount(0);
  EXPECT_EQ(image.At(0, 4).g, 100);
  EXPECT_EQ(image.At(11, 4).g, 160);
  EXPECT_LT(image.At(5, 4).g, 100);  // undershoot before the edge
  EXPECT_GT(image.At(6, 4).g, 160);  // overshoot after it
  EXPECT_EQ(image.At(5, 0).g, image.At(5, 8).g);

  // A strong edge clamps to 0 and 255.
  ImageMap<VxBgra> hard = Image(6, 3, [](int x, int) { return x < 3 ? Grey(0) : Grey(255); });
  VxSharpenImage(hard, 0.0, 1.0);
  EXPECT_EQ(hard.At(2, 1).r, 0);
  EXPECT_EQ(hard.At(3, 1).r, 255);
}

TEST(VxImageOps, BilinearSampleWithUpwardY) {
  // Pixel (x, row) holds blue 10 x + row; y counts upward: row = 4 - y.
  ImageMap<VxBgra> image = Image(5, 4, [](int x, int row) { return VxBgra{std::uint8_t(10 * x + row), 0, 0, 0}; });
  const VxBgraView view(image);
  struct Case {
    double x, y;
    bool ok;
    int blue;
  };
  const Case cases[] = {
      {1.0, 3.0, true, 11},                         // whole pixel (1, row 1)
      {1.5, 3.5, true, 15},                         // (1, row 1), (2, row 1), (2, row 0), (1, row 0): 11, 21, 20, 10
      {0.5, 3.5, true, 5},                          // a half-integer centre mixes columns 0, 1 of rows 1 and 0
      {4.5, 2.0, true, 42},                         // last column: the pixel itself
      {1.0, 4.0, true, 10},                         // top row
      {1.0, 0.0, false, -1},                        // row 4 is outside
      {5.0, 2.0, false, -1}, {-0.5, 2.0, true, 2},  // int(-0.5) is column 0
  };
  for (const Case& c : cases) {
    VxBgra out{0, 0, 0, 77};
    EXPECT_EQ(VxSampleBilinearRKS(view, c.x, c.y, out), c.ok) << c.x << "," << c.y;
    if (c.ok) {
      EXPECT_EQ(out.b, c.blue) << c.x << "," << c.y;
    }
    EXPECT_EQ(out.a, 77);
  }
}

TEST(VxIntPt2d, PairsSwap) {
  VxIntPt2dPair pair(VxIntPt2d(1, 2), VxIntPt2d(-3, 4));
  pair.Swap();
  EXPECT_EQ(pair.first, VxIntPt2d(-3, 4));
  EXPECT_EQ(pair.second, VxIntPt2d(1, 2));
  EXPECT_EQ(VxIntPt2dPair().first, VxIntPt2d(0, 0));
}
