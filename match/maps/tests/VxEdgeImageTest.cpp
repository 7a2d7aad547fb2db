// The enhancement (3 x 3 median per channel) and the edge image (8 times the
// centre minus the neighbours, magnitude clamped), and the colour debug file.
#include "match/maps/VxEdgeImage.h"

#include "core/base/VxParallelFor.h"
#include "match/maps/VxPgmWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A 5 x 4 image whose blue channel holds the given rows; green = 2 x blue
// (clamped), red 100, opacity x + 10 y.
ImageMap<VxBgra> Blue(const int (&rows)[4][5]) {
  ImageMap<VxBgra> image(5, 4, false);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      const int v = rows[y][x];
      image.At(x, y) = VxBgra{std::uint8_t(v), std::uint8_t(std::min(2 * v, 255)), 100, std::uint8_t(x + 10 * y)};
    }
  return image;
}

}  // namespace

TEST(VxEdgeImage, MedianPerChannelWithRepeatedBorder) {
  // A single outlier goes; a corner pixel sees its own value four times.
  const int rows[4][5] = {{9, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 200, 0, 0}, {0, 0, 0, 0, 0}};
  ImageMap<VxBgra> enhanced;
  VxEnhanceImage(VxBgraView(Blue(rows)), enhanced);
  ASSERT_EQ(enhanced.GetWidth(), 5);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      const VxBgra p = enhanced.At(x, y);
      // (0, 0) sees its 9 four times (repeated border) among five zeros.
      EXPECT_EQ(p.b, 0) << x << " " << y;
      EXPECT_EQ(p.g, 0);
      EXPECT_EQ(p.r, 100);
      EXPECT_EQ(p.a, x + 10 * y);  // opacity copied
    }
  // Five of nine at 50 in the corner (repeated border): the median is 50.
  const int corner[4][5] = {{50, 50, 0, 0, 0}, {50, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
  VxEnhanceImage(VxBgraView(Blue(corner)), enhanced);
  EXPECT_EQ(enhanced.At(0, 0).b, 50);
  EXPECT_EQ(enhanced.At(1, 1).b, 0);
  EXPECT_EQ(enhanced.At(0, 0).g, 100);

  VxEnhanceImage(VxBgraView(), enhanced);
  EXPECT_TRUE(enhanced.IsEmpty());
}

TEST(VxEdgeImage, EightTimesTheCentreMinusTheNeighbours) {
  const int rows[4][5] = {{0, 0, 0, 0, 0}, {0, 0, 10, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 40}};
  ImageMap<VxBgra> edges;
  VxEdgeImage(VxBgraView(Blue(rows)), edges);
  struct Case {
    int x, y, blue, green;
  } cases[] = {
      {2, 1, 80, 160},   // the bright pixel: 8 x 10 (green 8 x 20)
      {1, 0, 10, 20},    // its neighbours: |0 - 10|
      {3, 2, 50, 100},   // beside both: |0 - 10 - 40|
      {0, 2, 0, 0},      // far away
      {4, 3, 200, 255},  // the corner sees itself 3 more times: 8 x 40 - 3 x 40; green 400 -> 255
  };
  for (const Case& c : cases) {
    EXPECT_EQ(edges.At(c.x, c.y).b, c.blue) << c.x << " " << c.y;
    EXPECT_EQ(edges.At(c.x, c.y).g, c.green) << c.x << " " << c.y;
  }
  // The definition with the border repeated, for every pixel and channel.
  const ImageMap<VxBgra> image = Blue(rows);
  auto at = [&](int x, int y) { return image.At(std::clamp(x, 0, 4), std::clamp(y, 0, 3)); };
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      for (int ch = 0; ch < 3; ++ch) {
        auto value = [&](int dx, int dy) {
          const VxBgra p = at(x + dx, y + dy);
          return ch == 0 ? p.b : ch == 1 ? p.g : p.r;
        };
        int around = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) around += value(dx, dy);
        const int expected = std::min(std::abs(8 * value(0, 0) - around), 255);
        const VxBgra p = edges.At(x, y);
        EXPECT_EQ(ch == 0 ? p.b : ch == 1 ? p.g : p.r, expected) << x << " " << y << " " << ch;
      }
  EXPECT_EQ(edges.At(4, 3).a, 34);
}

TEST(VxEdgeImage, SameForEveryThreadCount) {
  ImageMap<VxBgra> image(300, 260, false);
  for (int y = 0; y < 260; ++y)
    for (int x = 0; x < 300; ++x)
      image.At(x, y) =
          VxBgra{std::uint8_t((x * 37 + y * 11) % 251), std::uint8_t((x * y) % 253), std::uint8_t(x ^ y), 255};
  ImageMap<VxBgra> one, eight, edgesOne, edgesEight;
  VxSetParallelCount(1);
  VxEnhanceImage(VxBgraView(image), one);
  VxEdgeImage(VxBgraView(one), edgesOne);
  VxSetParallelCount(8);
  VxEnhanceImage(VxBgraView(image), eight);
  VxEdgeImage(VxBgraView(eight), edgesEight);
  VxSetParallelCount(0);
  for (std::size_t i = 0; i < image.CellCount(); ++i) {
    ASSERT_EQ(one[i], eight[i]) << i;
    ASSERT_EQ(edgesOne[i], edgesEight[i]) << i;
  }
}

TEST(VxPgmWriter, ColourImagesAsBinaryPpm) {
  const std::string path = (std::filesystem::temp_directory_path() / "vx_colour.ppm").string();
  const VxBgra pixels[6] = {{1, 2, 3, 0},    {4, 5, 6, 0},    {7, 8, 9, 0},
                            {10, 11, 12, 0}, {13, 14, 15, 0}, {16, 17, 18, 0}};
  ASSERT_TRUE(VxSaveBgraAsPpm(path, 3, 2, pixels));
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, std::string("P6\n3 2\n255\n") + "\3\2\1\6\5\4\11\10\7\14\13\12\17\16\15\22\21\20");
  std::remove(path.c_str());
  // Nothing to write from, or a folder in the way: false.
  EXPECT_FALSE(VxSaveBgraAsPpm(path, 3, 2, nullptr));
  EXPECT_FALSE(VxSaveBgraAsPpm(std::filesystem::temp_directory_path().string(), 3, 2, pixels));
  EXPECT_TRUE(VxSaveBgraAsPpm(path, 0, 0, nullptr));
  std::remove(path.c_str());
}
