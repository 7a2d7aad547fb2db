// MSER regions: dark and bright discs, area bounds, moments, ellipses and
// the region pool.
#include "match/dense/VxMser.h"

#include "VxDenseTestImages.h"
#include "match/dense/VxMserExtractor.h"
#include "match/maps/VxImageOps.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vxdense;

namespace {

struct Disc {
  double cx, cy, r;
};

// Discs of value inside on a background of value outside; count receives
// the pixels of all discs.
ImageMap<VxBgra> Discs(int w, int h, const std::vector<Disc>& discs, int inside, int outside, int* count = nullptr) {
  int n = 0;
  ImageMap<VxBgra> image = Colour(w, h, [&](int x, int y) {
    for (const Disc& d : discs)
      if (InDisc(x, y, d.cx, d.cy, d.r)) {
        ++n;
        return inside;
      }
    return outside;
  });
  if (count) *count = n;
  return image;
}

}  // namespace

TEST(VxMser, DiscsUniformImagesAndAreaBounds) {
  struct Case {
    const char* what;
    int w, h;
    std::vector<Disc> discs;
    int inside, outside;
    std::size_t n4, n8;  // regions expected in msr4 and msr8
  };
  // 1,000 x 1,000 pixels: areas between 100 and 500,000 pixels.
  const Case cases[] = {
      {"uniform", 300, 200, {}, 0, 90, 0, 0},
      {"black disc on white", 1000, 1000, {{500, 400, 17.85}}, 0, 255, 0, 1},
      {"white disc on black", 1000, 1000, {{300, 600, 17.85}}, 255, 0, 1, 0},
      {"disc below the minimum area", 1000, 1000, {{500, 500, 5.0}}, 0, 255, 0, 0},
      {"disc above half the image", 200, 200, {{100, 100, 90.0}}, 0, 255, 1, 0},
  };
  for (const Case& c : cases) {
    int area = 0;
    const ImageMap<VxBgra> image = Discs(c.w, c.h, c.discs, c.inside, c.outside, &area);
    std::vector<VxMserDescriptor> msr4, msr8;
    ASSERT_TRUE(VxMser().Calc(VxBgraView(image), msr4, msr8)) << c.what;
    ASSERT_EQ(msr4.size(), c.n4) << c.what;
    ASSERT_EQ(msr8.size(), c.n8) << c.what;
    if (c.discs.empty() || c.n4 + c.n8 == 0) continue;
    const VxMserDescriptor& region = c.n8 ? msr8[0] : msr4[0];
    if (c.discs[0].r > 50) continue;  // the bright rest around the large disc
    EXPECT_EQ(region.GetArea(), area) << c.what;
    EXPECT_NEAR(area, 1000, 5) << c.what;
    EXPECT_EQ(region.GetLevel(), 0) << c.what;
    double x = 0.0, y = 0.0;
    region.GetCenter(x, y);
    EXPECT_DOUBLE_EQ(x, c.discs[0].cx) << c.what;
    EXPECT_DOUBLE_EQ(y, c.discs[0].cy) << c.what;
    EXPECT_EQ(region.GetFlag(), 0);
  }
  // An empty image is refused and leaves the lists alone.
  std::vector<VxMserDescriptor> msr4(2), msr8;
  EXPECT_FALSE(VxMser().Calc(VxBgraView(), msr4, msr8));
  EXPECT_EQ(msr4.size(), 2u);
}

TEST(VxMser, SecondCalcAppendsTheRegionsAgain) {
  const ImageMap<VxBgra> image = Discs(120, 100, {{30, 30, 6}, {80, 60, 8}}, 40, 200);
  std::vector<VxMserDescriptor> msr4, msr8;
  VxMser(VxBgraView(image), msr4, msr8);
  ASSERT_EQ(msr8.size(), 2u);
  VxMser(VxBgraView(image), msr4, msr8);
  ASSERT_EQ(msr8.size(), 4u);
  EXPECT_EQ(msr8[2], msr8[0]);
  EXPECT_EQ(msr8[3], msr8[1]);
  // The level of a dark region is its grey value, of a bright one the value
  // in the inverted image.
  const ImageMap<VxBgra> bright = Discs(120, 100, {{60, 50, 8}}, 200, 40);
  VxMser(VxBgraView(bright), msr4, msr8);
  ASSERT_EQ(msr4.size(), 1u);
  EXPECT_EQ(msr4[0].GetLevel(), 255 - 200);
  EXPECT_EQ(msr8[0].GetLevel(), 40);
}

TEST(VxMser, GridOfDiscsGrowsThePool) {
  // 20 x 20 dark discs on 400 x 400 pixels (areas from 16 pixels on).
  std::vector<Disc> discs;
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j) discs.push_back({10.0 + 20 * j, 10.0 + 20 * i, 3.6});
  int total = 0;
  const ImageMap<VxBgra> image = Discs(400, 400, discs, 0, 255, &total);
  std::vector<VxMserDescriptor> msr4, msr8;
  ASSERT_TRUE(VxMser().Calc(VxBgraView(image), msr4, msr8));
  ASSERT_EQ(msr8.size(), 400u);
  const int area = total / 400;
  EXPECT_EQ(area * 400, total);
  for (const VxMserDescriptor& r : msr8) {
    EXPECT_EQ(r.GetArea(), area);
    double x = 0.0, y = 0.0;
    r.GetCenter(x, y);
    EXPECT_DOUBLE_EQ(std::fmod(x - 10.0, 20.0), 0.0);
    EXPECT_DOUBLE_EQ(std::fmod(y - 10.0, 20.0), 0.0);
  }
  ImageMap<unsigned char> grey;
  VxGreyByteMap(VxBgraView(image), grey);
  VxMserExtractor extractor(true, 2, 0.0001, 0.5, 0.5, 0.33);
  std::vector<VxMserRegion> regions;
  extractor.Extract(grey.GetData(), 400, 400, regions);
  EXPECT_EQ(regions.size(), 400u);
  EXPECT_GT(extractor.GetLastPoolRecords(), 256u);
}

TEST(VxMserDescriptor, CentreEllipseAndRecord) {
  // One pixel at (4, 7): centre there, both semi-axes 0.
  const double one[5] = {4.0, 7.0, 16.0, 28.0, 49.0};
  const VxMserDescriptor pixel(12, 1, one, 0.25);
  double x = 0.0, y = 0.0;
  pixel.GetCenter(x, y);
  EXPECT_EQ(x, 4.0);
  EXPECT_EQ(y, 7.0);
  std::vector<VxPoint2d> points;
  pixel.CalcEllipseVertex(points, 8);
  ASSERT_EQ(points.size(), 8u);
  for (const VxPoint2d& p : points) {
    EXPECT_DOUBLE_EQ(p.x, 4.5);
    EXPECT_DOUBLE_EQ(p.y, 7.5);
  }
  // cxx = 4, cyy = 1, cxy = 0 around (mx, my) = (10, 20), area 2.
  const double mx = 10.0, my = 20.0, a = 2.0;
  const double m[5] = {mx * a, my * a, (4.0 + mx * mx) * a, mx * my * a, (1.0 + my * my) * a};
  const VxMserDescriptor region(3, 2, m, 0.1);
  points.clear();
  region.CalcEllipseVertex(points, 4);
  const VxPoint2d expected[4] = {
      {mx + 4.5, my + 0.5}, {mx + 0.5, my + 2.5}, {mx - 3.5, my + 0.5}, {mx + 0.5, my - 1.5}};
  ASSERT_EQ(points.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(points[k].x, expected[k].x, 1e-9) << k;
    EXPECT_NEAR(points[k].y, expected[k].y, 1e-9) << k;
  }
  // The record: 57 bytes, read back equal.
  std::string bytes;
  region.Write(bytes);
  ASSERT_EQ(bytes.size(), VxMserDescriptor::kRecordBytes);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x03\0\0\0\x02\0\0\0", 8));
  VxMserDescriptor read;
  read.Read(reinterpret_cast<const unsigned char*>(bytes.data()));
  EXPECT_EQ(read, region);
  // The debug line and the ellipse drawn into an image.
  EXPECT_EQ(region.DbgInfo(false).substr(0, 31), "  10.00   20.00  -     3      2");
  ImageMap<VxBgra> image(30, 30, true);
  region.DrawEllipse(image);
  EXPECT_EQ(image.At(14, 20), (VxBgra{0, 0, 255, 255}));
  EXPECT_EQ(image.At(10, 20), VxBgra{});
}
