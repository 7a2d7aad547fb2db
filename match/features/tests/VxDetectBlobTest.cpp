// The detector on rendered blobs, edges and small images.
#include "match/features/VxDetectFeaturePoints.h"

#include "VxRenderedImages.h"
#include "match/maps/VxImageOps.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vxtest;

namespace {

std::vector<KeypointN> DetectOn(const ImageMap<VxBgra>& image, int maxSize = 0, bool enhance = false) {
  const VxBgraView view(image);
  std::vector<KeypointN> out;
  VxDetectFeaturePoints detector(&view, maxSize, &out, false, enhance, false);
  EXPECT_EQ(detector.GetStatus(), VxDetectStatus::Ok);
  return out;
}

}  // namespace

TEST(VxDetectBlobs, OneKeypointAtTheCentreWithTheBlobScale) {
  // Bright and dark blobs in landscape and portrait images, on pixel
  // centres and 0.3 px off; blob sizes whose peak lies inside an octave.
  struct Case {
    int w, h;
    double cx, cy, sb, amplitude;
  };
  const Case cases[] = {
      {96, 72, 47.0, 35.0, 2.9, 100.0},
      {96, 72, 47.3, 35.3, 2.9, -100.0},
      {72, 96, 35.0, 47.0, 2.9, -100.0},
      {72, 96, 35.3, 46.7, 2.9, 100.0},
      {128, 96, 64.0, 48.0, 5.7, -90.0},
      {128, 96, 64.3, 47.7, 5.7, 90.0},
      {96, 128, 48.0, 64.0, 5.7, 90.0},
      {96, 128, 47.7, 64.3, 5.7, -90.0},
      {64, 48, 31.0, 23.0, 1.5, 120.0},
      {48, 64, 23.3, 31.3, 1.5, -120.0},
      // Near the last rows and columns of portrait and landscape images.
      {48, 64, 23.0, 60.0, 1.5, 120.0},
      {64, 48, 60.0, 23.0, 1.5, 120.0},
      {72, 96, 35.0, 88.0, 2.9, 100.0},
  };
  for (const Case& c : cases) {
    ImageMap<VxBgra> image;
    RenderBlob(image, c.w, c.h, c.cx, c.cy, c.sb, c.amplitude);
    const std::vector<KeypointN> out = DetectOn(image);
    const auto places = DistinctPlaces(out);
    ASSERT_EQ(places.size(), 1u) << c.w << "x" << c.h << " sigma " << c.sb;
    const KeypointN& k = *places[0];
    // y counts upward from the bottom edge, pixel centres at half-integers.
    EXPECT_NEAR(k.m_X, c.cx + 0.5, 0.1);
    EXPECT_NEAR(k.m_Y, c.h - c.cy - 0.5, 0.1);
    // The lower level's sigma at the peak of the difference of Gaussians.
    const double expected = std::sqrt(c.sb * c.sb - 0.25) * std::pow(2.0, -1.0 / 6.0);
    EXPECT_NEAR(k.m_Scale, expected, 0.06 * expected);
    EXPECT_LE(out.size(), 4u);
    for (const KeypointN& r : out) {
      EXPECT_EQ(r.m_Id, -1);
      EXPECT_FALSE(r.m_Valid);
      EXPECT_EQ(r.m_Descriptor.size(), 128u);
      EXPECT_GE(r.m_Angle, 0.0);
      EXPECT_LT(r.m_Angle, 2 * M_PI);
    }
  }
}

TEST(VxDetectBlobs, EdgesAndFlatImagesGiveNone) {
  ImageMap<VxBgra> edge;
  RenderEdge(edge, 120, 90);
  EXPECT_TRUE(DetectOn(edge).empty());
  ImageMap<VxBgra> flat(40, 30, false);
  flat.Fill(GreyPixel(90));
  EXPECT_TRUE(DetectOn(flat).empty());
}

TEST(VxDetectBlobs, ReducedImagesMapBackToSourcePixels) {
  // A 4 x 4 reduction: (0, 0) of the detection image is the centre of the
  // top-left block, (f / 2, H - f / 2) in the source.
  VxScaleSpaceKeypoint k;
  k.x = 0.0f;
  k.y = 0.0f;
  k.sigma = 2.0f;
  const float descriptor[128] = {0.5f, 0.2f, 0.0f};
  KeypointN r = VxDetectFeaturePoints::MakeRecord(k, 1.25, descriptor, 4.0, 300.0);
  EXPECT_EQ(r.m_X, 2.0);
  EXPECT_EQ(r.m_Y, 298.0);
  EXPECT_EQ(r.m_Scale, 2.0);  // in detection pixels
  EXPECT_EQ(r.m_Angle, 1.25);
  EXPECT_EQ(r.m_Descriptor[0], 255);
  EXPECT_EQ(r.m_Descriptor[1], 102);
  EXPECT_EQ(r.m_Descriptor[2], 0);
  // Height 100, column 20, row 10 at full size.
  k.x = 20.0f;
  k.y = 10.0f;
  r = VxDetectFeaturePoints::MakeRecord(k, 0.0, descriptor, 1.0, 100.0);
  EXPECT_EQ(r.m_X, 20.5);
  EXPECT_EQ(r.m_Y, 89.5);

  // A blob found in a 4 x 4 reduction lands on its source position.
  ImageMap<VxBgra> image;
  RenderBlob(image, 400, 300, 201.5, 149.5, 4 * 2.9, 100.0);
  const VxBgraView view(image);
  std::vector<KeypointN> out;
  VxDetectFeaturePoints detector(&view, 100, &out, false, false, false);
  EXPECT_EQ(detector.GetScaleFactor(), 4.0);
  const auto places = DistinctPlaces(out);
  ASSERT_EQ(places.size(), 1u);
  EXPECT_NEAR(places[0]->m_X, 202.0, 0.4);
  EXPECT_NEAR(places[0]->m_Y, 300 - 149.5 - 0.5, 0.4);
  EXPECT_NEAR(places[0]->m_Scale, 2.55, 0.15);
}

TEST(VxDetectBlobs, SizeLimitsHalveTheImage) {
  // 6000 x 4000 gives 750 x 500 (factor 8) for both 900 and 1280; 4000 x 3000
  // gives factor 8 for 900 and 4 for 1280. Checked on tiny stand-ins with
  // the same ratios of side and limit.
  struct Case {
    int w, h, limit;
    double factor;
  };
  const Case cases[] = {{600, 400, 90, 8.0},  {600, 400, 128, 8.0}, {400, 300, 90, 8.0},
                        {400, 300, 128, 4.0}, {80, 60, 80, 1.0},    {80, 60, 0, 1.0}};
  for (const Case& c : cases) {
    ImageMap<VxBgra> image(c.w, c.h, true);
    const VxBgraView view(image);
    std::vector<KeypointN> out;
    VxDetectFeaturePoints detector(&view, c.limit, &out, false, false, false);
    EXPECT_EQ(detector.GetScaleFactor(), c.factor) << c.w << " " << c.limit;
    EXPECT_EQ(detector.GetImageHeight(), c.h);
  }
  // A limit below 1 halves the image away: nothing to detect.
  ImageMap<VxBgra> image(40, 30, true);
  const VxBgraView view(image);
  std::vector<KeypointN> out;
  VxDetectFeaturePoints detector(&view, -1, &out, false, false, false);
  EXPECT_EQ(detector.GetStatus(), VxDetectStatus::EmptyImage);
  EXPECT_TRUE(out.empty());
}

TEST(VxDetectBlobs, ColoursAreSampledFromTheSource) {
  ImageMap<VxBgra> image;
  RenderBlob(image, 96, 72, 47.3, 35.3, 2.9, 100.0);
  for (int y = 0; y < 72; ++y)
    for (int x = 0; x < 96; ++x) image.At(x, y).r = static_cast<std::uint8_t>(x);  // a red ramp
  const std::vector<KeypointN> out = DetectOn(image);
  ASSERT_FALSE(out.empty());
  for (const KeypointN& k : out) {
    VxBgra expected;
    ASSERT_TRUE(VxSampleBilinearRKS(VxBgraView(image), k.m_X, k.m_Y, expected));
    EXPECT_EQ(k.m_Color, expected);
    EXPECT_EQ(k.m_Color.a, 0);
    EXPECT_NEAR(k.m_Color.r, k.m_X, 1.0);
  }
}

TEST(VxDetectBlobs, EnhancementWorksOnAPrivateCopy) {
  // A faint texture: equalised and sharpened it gives more keypoints.
  ImageMap<VxBgra> image;
  RenderTexture(image, 160, 120, 3, 150);
  for (std::size_t i = 0; i < image.CellCount(); ++i) image[i] = GreyPixel(100 + image[i].g / 8);
  ImageMap<VxBgra> before(image);
  const std::size_t plain = DetectOn(image, 0, false).size();
  const std::size_t enhanced = DetectOn(image, 0, true).size();
  EXPECT_GT(enhanced, plain);
  for (std::size_t i = 0; i < image.CellCount(); ++i) ASSERT_EQ(image[i], before[i]);
}

TEST(VxDetectBlobs, FloatMapEntry) {
  // The grey map of a blob, as a program hands it over.
  ImageMap<float> grey(90, 70, false);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 90; ++x)
      grey.At(x, y) = 0.5f + 0.4f * std::exp(-((x - 40.0) * (x - 40.0) + (y - 30.0) * (y - 30.0)) / (2 * 2.9 * 2.9));
  std::vector<KeypointN> out;
  VxDetectFeaturePoints detector(nullptr, 0, &out, false, false, false);
  EXPECT_EQ(detector.GetStatus(), VxDetectStatus::NoInput);
  EXPECT_TRUE(out.empty());
  detector.SetImageHeight(70);
  const int n = detector.Detect(grey);
  EXPECT_EQ(n, static_cast<int>(out.size()));
  const auto places = DistinctPlaces(out);
  ASSERT_EQ(places.size(), 1u);
  EXPECT_NEAR(places[0]->m_X, 40.5, 0.1);
  EXPECT_NEAR(places[0]->m_Y, 70 - 30.5, 0.1);
}
