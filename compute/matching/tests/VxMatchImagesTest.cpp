// Colour adjustment between photos: the fit of two images, the colour
// adjustment and its attribute, common pixels, runs over a project with
// thumbnails, orthophoto seams and the orthophoto folder.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "compute/matching/VexaOrthoDepthMap.h"
#include "compute/matching/VxAttributeImageAdjust.h"
#include "compute/matching/VxMatchImageApperance.h"
#include "compute/matching/VxMatchImages.h"
#include "compute/matching/tests/support/MatchingScene.h"
#include "compute/project/VxProject.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/base/TextConversion.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxRand.h"
#include "match/maps/VxImageAdjust.h"

using namespace matching_test;

namespace {

// A 40 x 30 image of smooth colours within 20..235.
ImageMap<VxBgra> Base(uint64_t seed = 4) {
  ImageMap<VxBgra> image(40, 30, false);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) image.At(x, y) = TextureAt(x, y, 4.0, seed);
  return image;
}

ImageMap<VxBgra> Gamma(ImageMap<VxBgra> image, double r, double g, double b) {
  VxContrastGamma(image, r, g, b);
  return image;
}

// Every pixel of a 40 x 30 image as a pair of equal positions (y up).
void AllPixels(VxMatchImageApperance& match) {
  for (int row = 0; row < 30; ++row)
    for (int x = 0; x < 40; ++x) match.AddCommonPointPair(x, 30 - row, x, 30 - row);
}

// Mean of a - b per channel (red, green, blue).
std::array<double, 3> MeanDifference(const ImageMap<VxBgra>& a, const ImageMap<VxBgra>& b) {
  std::array<double, 3> d{};
  for (size_t i = 0; i < a.CellCount(); ++i) {
    d[0] += a[i].r - b[i].r;
    d[1] += a[i].g - b[i].g;
    d[2] += a[i].b - b[i].b;
  }
  for (double& v : d) v /= static_cast<double>(a.CellCount());
  return d;
}

}  // namespace

TEST(VxImgColorAdjust, AppliesGammasThenOffsets) {
  ImageMap<VxBgra> image(2, 1, false);
  image.At(0, 0) = VxBgra{64, 128, 250, 7};
  image.At(1, 0) = VxBgra{0, 255, 10, 9};
  VxImgColorAdjust adjust;
  EXPECT_TRUE(adjust.IsIdentity(0.0, 0.0));
  adjust.m_RedGamma = 2.0;   // brightens: 255 (250/255)^(1/2) = 252.5 -> 252, then + 5 -> 255
  adjust.m_BlueGamma = 0.5;  // darkens: 255 (64/255)^2 = 16.06 -> 16, then - 20 -> 0
  adjust.m_RedOffset = 5;
  adjust.m_BlueOffset = -20;
  EXPECT_FALSE(adjust.IsIdentity(0.1, 20));
  ASSERT_TRUE(adjust.Adjust(image));
  EXPECT_EQ(image.At(0, 0), (VxBgra{0, 128, 255, 7}));
  EXPECT_EQ(image.At(1, 0).r, std::lround(255 * std::sqrt(10 / 255.0)) + 5);
  EXPECT_EQ(image.At(1, 0).a, 9);  // opacity stays
  EXPECT_FALSE(adjust.Adjust(static_cast<ImageMap<VxBgra>*>(nullptr)));
}

TEST(VxAttributeImageAdjust, FindAddAndDelete) {
  auto a = MakePhoto(1, std::array{0.0, -1.0, 0.0}.data(), std::array{0.0, 0.0, 0.0}.data());
  EXPECT_EQ(VxAttributeImageAdjust::Find(a.get()), nullptr);
  EXPECT_EQ(VxAttributeImageAdjust::FindOrAdd(nullptr), nullptr);
  VxAttributeImageAdjust* adjust = VxAttributeImageAdjust::FindOrAdd(a.get());
  ASSERT_NE(adjust, nullptr);
  EXPECT_STREQ(adjust->GetName().chars(), "imgAdj");
  EXPECT_TRUE(adjust->GetAdjust().IsIdentity(0, 0));
  EXPECT_EQ(VxAttributeImageAdjust::FindOrAdd(a.get()), adjust);
  VxPhotoList photos;
  photos.Add(a.release());
  VxAttributeImageAdjust::FindOrAdd(photos.First());
  VxAttributeImageAdjust::Delete(&photos);
  EXPECT_EQ(VxAttributeImageAdjust::Find(photos.First()), nullptr);
  VxAttributeImageAdjust::Delete(static_cast<VxPhoto*>(nullptr));
}

TEST(VxMatchImageApperance, RecoversGammasAndOffsets) {
  const ImageMap<VxBgra> reference = Base();
  // The second image is the first under the inverse gammas: the fit of the
  // second to the first gives (0.8, 1.0, 1.25).
  {
    ImageMap<VxBgra> a(reference), b = Gamma(reference, 1 / 0.8, 1.0, 1 / 1.25);
    VxMatchImageApperance match(&a, &b);
    AllPixels(match);
    ASSERT_TRUE(match.CalcGammaAndRGBTransformation(VxMatchImageApperance::eAdjustSecond));
    EXPECT_NEAR(match.m_ColorAdjust.m_RedGamma, 0.8, 0.02);
    EXPECT_NEAR(match.m_ColorAdjust.m_GreenGamma, 1.0, 0.02);
    EXPECT_NEAR(match.m_ColorAdjust.m_BlueGamma, 1.25, 0.02);
    EXPECT_LE(std::abs(match.m_ColorAdjust.m_RedOffset), 1);
    EXPECT_LE(std::abs(match.m_ColorAdjust.m_GreenOffset), 1);
    EXPECT_LE(std::abs(match.m_ColorAdjust.m_BlueOffset), 1);
    // The sample images are only read.
    EXPECT_EQ(MeanDifference(a, reference), (std::array<double, 3>{0, 0, 0}));

    // The other way round: the first brought to the second's look.
    VxMatchImageApperance back(&b, &a);
    AllPixels(back);
    ASSERT_TRUE(back.CalcGammaAndRGBTransformation(VxMatchImageApperance::eAdjustFirst));
    EXPECT_NEAR(back.m_ColorAdjust.m_RedGamma, 0.8, 0.02);
  }
  // With offsets (-3, 0, 4) on top of the truth: the result, applied,
  // leaves a mean difference within one grey level.
  {
    ImageMap<VxBgra> shifted(reference);
    VxModifyPixelValue(shifted, 3, 0, -4, 0);
    ImageMap<VxBgra> a(reference), b = Gamma(shifted, 1 / 0.8, 1.0, 1 / 1.25);
    VxMatchImageApperance match(&a, &b);
    AllPixels(match);
    ASSERT_TRUE(match.CalcGammaAndRGBTransformation(VxMatchImageApperance::eAdjustSecond));
    match.m_ColorAdjust.Adjust(b);
    for (double d : MeanDifference(b, reference)) EXPECT_LE(std::fabs(d), 1.0);
  }
}

TEST(VxMatchImageApperance, EqualDarkerAndNoPairs) {
  const ImageMap<VxBgra> reference = Base();
  std::vector<std::string> lines;
  VxSetDebugSink([&](const char* text) { lines.emplace_back(text); });
  {
    ImageMap<VxBgra> a(reference), b(reference);
    VxMatchImageApperance match(&a, &b);
    AllPixels(match);
    ASSERT_TRUE(match.CalcGammaAndRGBTransformation(VxMatchImageApperance::eAdjustSecond));
    EXPECT_TRUE(match.m_ColorAdjust.IsIdentity(0.0, 0.0));
    EXPECT_EQ(match.m_Difference[0], 0.0);
  }
  VxResetDebugSink();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "**Result  Gamma  1.0000  1.0000  1.0000   RGB 000 000 000");
  EXPECT_EQ(lines[1], "**Difference 0.000000 0.000000 0.000000");

  // A target darker in green: a gamma above 1 there.
  ImageMap<VxBgra> a(reference), darker = Gamma(reference, 1.0, 0.7, 1.0);
  VxMatchImageApperance match(&a, &darker);
  AllPixels(match);
  ASSERT_TRUE(match.CalcGammaAndRGBTransformation(VxMatchImageApperance::eAdjustSecond));
  EXPECT_GT(match.m_ColorAdjust.m_GreenGamma, 1.2);
  EXPECT_NEAR(match.m_ColorAdjust.m_RedGamma, 1.0, 0.02);

  // No pairs, or none inside the images: false.
  VxMatchImageApperance none(&a, &darker);
  EXPECT_FALSE(none.CalcGammaAndRGBTransformation(VxMatchImageApperance::eAdjustSecond));
  none.AddCommonPointPair(40, 5, 3, 5);  // column 40 is beyond the first
  none.AddCommonPointPair(3, 0, 3, 5);   // y 0 is row 30, beyond the first
  none.AddCommonPointPair(3, 5, -1, 5);
  EXPECT_FALSE(none.CalcGammaAndRGBTransformation(VxMatchImageApperance::eAdjustSecond));
  EXPECT_TRUE(none.m_ColorAdjust.IsIdentity(0, 0));
}

TEST(VxMatchImages, CommonPixelsSortedBorderAndCap) {
  VxProject project;
  VxMatchImages match(&project, false);
  VxIdPair ids(7, 3);
  VxIntPt2dPair pixels(VxIntPt2d(1, 2), VxIntPt2d(3, 4));
  EXPECT_TRUE(match.AddCommonImgPixel(ids, pixels, 0));
  EXPECT_EQ(ids.GetFirst(), 3u);
  EXPECT_EQ(pixels.first, VxIntPt2d(3, 4));
  const std::vector<VxIntPt2dPair>& stored = match.GetTable().at(VxIdPair(3, 7)).m_Pairs;
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].first, VxIntPt2d(3, 4));
  EXPECT_EQ(stored[0].second, VxIntPt2d(1, 2));

  // Only the lower bound of the border is tested.
  struct Case {
    int x1, y1, x2, y2;
    bool taken;
  } cases[] = {{19, 50, 50, 50, false}, {50, 50, 50, 19, false}, {20, 20, 20, 20, true}, {99999, 50, 50, 99999, true}};
  for (const Case& c : cases) {
    VxIdPair pair(1, 2);
    VxIntPt2dPair p(VxIntPt2d(c.x1, c.y1), VxIntPt2d(c.x2, c.y2));
    EXPECT_EQ(match.AddCommonImgPixel(pair, p, 20), c.taken) << c.x1 << " " << c.y2;
  }
  EXPECT_EQ(match.GetTable().at(VxIdPair(1, 2)).m_Pairs.size(), 2u);

  // 4550 pairs per pair of photos; more are dropped with true.
  for (int i = 0; i < 4600; ++i) {
    VxIdPair pair(5, 6);
    VxIntPt2dPair p(VxIntPt2d(i, 0), VxIntPt2d(i, 0));
    ASSERT_TRUE(match.AddCommonImgPixel(pair, p, 0));
  }
  EXPECT_EQ(match.GetTable().at(VxIdPair(5, 6)).m_Pairs.size(), 4550u);
  EXPECT_EQ(match.GetTable().at(VxIdPair(5, 6)).m_Pairs.back().first.x, 4549);
}

namespace {

// Photos 1..n of 80 x 60 pixels with thumbnails of 40 x 30 (scale 0.5): the
// same texture in different colours.
struct ThumbnailProject {
  explicit ThumbnailProject(int n) {
    MatchCamera camera;
    camera.width = 81;
    camera.height = 61;
    for (int i = 1; i <= n; ++i) {
      const double from[3] = {0.1 * i, -2.0, 0.0}, to[3] = {0.0, 0.0, 0.0};
      project.GetPhotoList()->Add(MakePhoto(static_cast<unsigned>(i), from, to, camera).release());
    }
  }
  VxPhoto* Photo(unsigned id) { return project.FindPhoto(id); }
  void Thumbnail(unsigned id, const ImageMap<VxBgra>& image) { services.SetThumbnail(Photo(id), image, 0.5); }
  // count common pixels of equal positions (photo pixels, inside the
  // thumbnails once scaled) for the pair.
  void Link(VxMatchImages& match, unsigned a, unsigned b, int count) {
    for (int i = 0; i < count; ++i) {
      VxIdPair ids(a, b);
      const int x = 2 * ((i * 7) % 40), y = 2 * (1 + (i * 11) % 29);
      VxIntPt2dPair p(VxIntPt2d(x, y), VxIntPt2d(x, y));
      match.AddCommonImgPixel(ids, p, 0);
    }
  }
  TestPhotoServices services;
  VxProject project;
};

// The steps of a run, opened for the tests.
class OpenMatch : public VxMatchImages {
 public:
  explicit OpenMatch(VxProject* project) : VxMatchImages(project, false) {}
  using VxMatchImages::CalcOriginalImageMatch;
};

}  // namespace

TEST(VxMatchImages, ChainOfPhotosFromTheReference) {
  ThumbnailProject scene(4);
  const ImageMap<VxBgra> base = Base();
  scene.Thumbnail(1, base);
  const ImageMap<VxBgra> b = Gamma(base, 0.7, 0.9, 1.0), c = Gamma(base, 1.3, 1.0, 0.8);
  scene.Thumbnail(2, b);
  scene.Thumbnail(3, c);
  scene.Thumbnail(4, base);
  VxAttributeImageAdjust::FindOrAdd(scene.Photo(4));  // from an earlier run

  VxMatchImages match(&scene.project, false);
  scene.Link(match, 1, 2, 600);
  scene.Link(match, 2, 3, 600);
  EXPECT_EQ(match.CalcImageTransforms(), 1);

  VxAttributeImageAdjust* adjust[4];
  for (unsigned id = 1; id <= 4; ++id) adjust[id - 1] = VxAttributeImageAdjust::Find(scene.Photo(id));
  ASSERT_NE(adjust[0], nullptr);
  EXPECT_TRUE(adjust[0]->GetAdjust().IsIdentity(0, 0));
  ASSERT_NE(adjust[1], nullptr);
  ASSERT_NE(adjust[2], nullptr);
  EXPECT_EQ(adjust[3], nullptr);  // no common pixels, and the old one is gone
  // Applied to their photos' thumbnails, the adjustments give the
  // reference's look.
  for (int k : {1, 2}) {
    ImageMap<VxBgra> look(k == 1 ? b : c);
    adjust[k]->GetAdjust().Adjust(look);
    for (double d : MeanDifference(look, base)) EXPECT_LE(std::fabs(d), 1.5) << k;
  }
  // The thumbnails were changed, so they are all gone.
  EXPECT_EQ(scene.services.thumbnailDeletes, 3);
  for (unsigned id = 1; id <= 4; ++id) EXPECT_EQ(scene.Photo(id)->FindAttribute("bigThumbnail"), nullptr);
}

TEST(VxMatchImages, RunCases) {
  const ImageMap<VxBgra> base = Base();
  // Measurements that link no two photos: no attribute at all, earlier
  // ones removed.
  {
    ThumbnailProject scene(2);
    scene.Thumbnail(1, base);
    scene.Thumbnail(2, base);
    VxPoint imo(5, 0.0, 0.0, 0.0);
    scene.Photo(1)->AddImoFast(imo, NoBikoConversion);
    imo.SetId(6);
    scene.Photo(2)->AddImoFast(imo, NoBikoConversion);
    VxAttributeImageAdjust::FindOrAdd(scene.Photo(2));
    VxMatchImages match(&scene.project, true);
    EXPECT_TRUE(match.GetTable().empty());
    match.CalcImageTransforms();
    EXPECT_EQ(VxAttributeImageAdjust::Find(scene.Photo(1)), nullptr);
    EXPECT_EQ(VxAttributeImageAdjust::Find(scene.Photo(2)), nullptr);
  }
  // Measurements of one point in three photos give one pixel per pair,
  // in pixels (y up) of each photo.
  {
    ThumbnailProject scene(3);
    for (unsigned id = 1; id <= 3; ++id) {
      VxPoint imo(9, 0.05, 0.05, 0.0);  // beside the image centre: pixel (40.5, 30.5)
      imo.SetPhotoId(99);               // the photo's own id counts
      scene.Photo(id)->AddImoFast(imo, NoBikoConversion);
    }
    VxMatchImages match(&scene.project, true);
    ASSERT_EQ(match.GetTable().size(), 3u);
    const VxIntPt2dPair& p = match.GetTable().at(VxIdPair(2, 3)).m_Pairs.at(0);
    EXPECT_EQ(p.first, VxIntPt2d(40, 30));
    EXPECT_EQ(p.second, VxIntPt2d(40, 30));
  }
  // Photos that look alike (gammas within 0.1, offsets within 2) are
  // matched with 31 pairs, never with 30.
  for (int pairs : {31, 30}) {
    for (double red : {1.02, 1.3}) {
      ThumbnailProject scene(2);
      scene.Thumbnail(1, base);
      scene.Thumbnail(2, Gamma(base, red, 1.0, 1.0));
      OpenMatch match(&scene.project);
      scene.Link(match, 1, 2, pairs);
      match.CalcOriginalImageMatch();
      const bool alike = pairs == 31 && red < 1.1;
      EXPECT_EQ(match.GetMatchedPhotoIds(1), alike ? std::set<unsigned>{2} : std::set<unsigned>{}) << pairs;
      EXPECT_EQ(match.GetMatchedPhotoIds(2), alike ? std::set<unsigned>{1} : std::set<unsigned>{}) << pairs;
    }
  }
  // An entry of 30 pairs still gives an adjustment when the first pair
  // threshold is below 30: (30 + (30 + 20) / 2) / 2 = 27. The reference,
  // with no photo alike, is the first photo.
  {
    ThumbnailProject scene(4);
    for (unsigned id = 1; id <= 4; ++id) scene.Thumbnail(id, Gamma(base, 0.6 + 0.3 * id, 1.0, 1.0));
    VxMatchImages match(&scene.project, false);
    scene.Link(match, 1, 2, 30);
    scene.Link(match, 3, 4, 20);
    match.CalcImageTransforms();
    EXPECT_TRUE(VxAttributeImageAdjust::Find(scene.Photo(1))->GetAdjust().IsIdentity(0, 0));
    EXPECT_NE(VxAttributeImageAdjust::Find(scene.Photo(2)), nullptr);
    EXPECT_EQ(VxAttributeImageAdjust::Find(scene.Photo(3)), nullptr);
    EXPECT_EQ(VxAttributeImageAdjust::Find(scene.Photo(4)), nullptr);
  }
  // The pair threshold shrinks by a tenth plus 1 per pass and the passes
  // stop below 30: with entries of 100 and n pairs it runs 83, 73, 64,
  // 56, 49, 43, 37, 32, so the second entry is reached with 34 pairs and
  // not with 32.
  for (int n : {34, 32}) {
    ThumbnailProject scene(3);
    for (unsigned id = 1; id <= 3; ++id) scene.Thumbnail(id, Gamma(base, 0.6 + 0.3 * id, 1.0, 1.0));
    VxMatchImages match(&scene.project, false);
    scene.Link(match, 1, 2, 100);
    scene.Link(match, 2, 3, n);
    match.CalcImageTransforms();
    EXPECT_NE(VxAttributeImageAdjust::Find(scene.Photo(2)), nullptr) << n;
    EXPECT_EQ(VxAttributeImageAdjust::Find(scene.Photo(3)) != nullptr, n == 34) << n;
  }
}

TEST(VxMatchImages, ThumbnailsMissingOrTooSmall) {
  const ImageMap<VxBgra> base = Base();
  ThumbnailProject scene(3);
  scene.Thumbnail(1, base);
  scene.Thumbnail(2, Gamma(base, 0.8, 1.0, 1.0));  // photo 3 has none
  VxMatchImages match(&scene.project, false);
  scene.Link(match, 1, 2, 200);
  scene.Link(match, 1, 3, 200);
  // Pairs whose scaled positions fall outside the thumbnails (80 x 60
  // photo pixels at scale 0.5: columns up to 39, y 1 .. 30).
  for (const std::array<int, 4> q : {std::array{80, 10, 10, 10}, std::array{10, 0, 10, 10}, std::array{10, 10, 10, 62},
                                     std::array{-4, 10, 10, 10}}) {
    VxIdPair ids(1, 2);
    VxIntPt2dPair p(VxIntPt2d(q[0], q[1]), VxIntPt2d(q[2], q[3]));
    match.AddCommonImgPixel(ids, p, 0);
  }
  VxMatchImageApperance direct(scene.Photo(1), scene.Photo(2));
  direct.AddCommonPointPairs(match.GetTable().at(VxIdPair(1, 2)).m_Pairs);
  ASSERT_TRUE(direct.CalcGammaAndRGBTransformation(VxMatchImageApperance::eAdjustSecond));
  EXPECT_NEAR(direct.m_ColorAdjust.m_RedGamma, 1.25, 0.05);
  VxMatchImageApperance lonely(scene.Photo(1), scene.Photo(3));
  lonely.AddCommonPointPairs(match.GetTable().at(VxIdPair(1, 3)).m_Pairs);
  EXPECT_FALSE(lonely.CalcGammaAndRGBTransformation(VxMatchImageApperance::eAdjustSecond));

  // An entry naming a photo the project does not have is passed over.
  scene.Link(match, 2, 99, 300);
  match.CalcImageTransforms();
  EXPECT_NE(VxAttributeImageAdjust::Find(scene.Photo(2)), nullptr);
  EXPECT_EQ(VxAttributeImageAdjust::Find(scene.Photo(3)), nullptr);

  // Photos without thumbnails: only the reference's identity.
  VxProject bare;
  for (unsigned id = 1; id <= 2; ++id) bare.GetPhotoList()->Add(new VxPhoto(id, String("x.jpg")));
  VxMatchImages none(&bare, false);
  VxIdPair ids(1, 2);
  for (int i = 0; i < 40; ++i) {
    VxIntPt2dPair p(VxIntPt2d(i, 5), VxIntPt2d(i, 5));
    none.AddCommonImgPixel(ids, p, 0);
  }
  none.CalcImageTransforms();
  EXPECT_NE(VxAttributeImageAdjust::Find(bare.FindPhoto(1)), nullptr);
  EXPECT_EQ(VxAttributeImageAdjust::Find(bare.FindPhoto(2)), nullptr);
}

TEST(VxMatchImages, OrthophotoSeams) {
  // 5 x 4 cells: photo 1 in columns 0-1, photo 2 in columns 2-4, photo 3
  // in the last row; a cell's position is (20 + 10 column, 20 + 10 row),
  // except cell (1, 0) at x 19.
  VexaOrthoDepthMap map(5, 4);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 5; ++i) {
      VexaOrthoDepthMap::Cell& cell = map.At(i, j);
      cell.photoId = j == 3 ? 3 : i < 2 ? 1 : 2;
      cell.x = 20.5f + 10 * i;
      cell.y = 20.5f + 10 * j;
    }
  map.At(1, 0).x = 19.0f;
  map.At(0, 1).photoId = 0;
  VxProject project;
  VxMatchImages match(&project, false);
  match.AddOrthoSeams(map);
  // Vertical seam, rows 0-2 (row 0 refused: x 19): (1, j) - (2, j).
  const auto& vertical = match.GetTable().at(VxIdPair(1, 2)).m_Pairs;
  ASSERT_EQ(vertical.size(), 2u);
  EXPECT_EQ(vertical[0].first, VxIntPt2d(30, 30));
  EXPECT_EQ(vertical[0].second, VxIntPt2d(40, 30));
  // Horizontal seam above the last row, columns 0-3 (the last column is
  // not examined; cell (0, 2) is photo 1, (1, 2) photo 1).
  EXPECT_EQ(match.GetTable().at(VxIdPair(1, 3)).m_Pairs.size(), 2u);
  const auto& lower = match.GetTable().at(VxIdPair(2, 3)).m_Pairs;
  ASSERT_EQ(lower.size(), 2u);  // columns 2 and 3, not 4
  EXPECT_EQ(lower[1].first, VxIntPt2d(50, 40));
  EXPECT_EQ(lower[1].second, VxIntPt2d(50, 50));
  EXPECT_EQ(match.GetTable().size(), 3u);

  // A map smaller than 2 x 2 gives nothing; the free function runs.
  VxMatchImages none(&project, false);
  none.AddOrthoSeams(VexaOrthoDepthMap(1, 5));
  EXPECT_TRUE(none.GetTable().empty());
  EXPECT_EQ(ComputeColorAdjustAttributes(&project, map), 1);
}

// Seams are paired only within one surface. Two cells side by side, photo
// 1 left and photo 2 right; per case the faces, depths and the map's face
// index and tolerance.
TEST(VxMatchImages, OrthophotoSeamsOnlyWithinOneSurface) {
  struct Case {
    const char* what;
    bool faceIndex;
    float tolerance;
    std::uint32_t leftFace, rightFace;
    float leftDepth, rightDepth;
    bool paired;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"neither face index nor tolerance: every seam", false, 0.0f, 0, 0, 5.0f, 2.0f, true},
      {"tolerance, depths within it", false, 0.1f, 0, 0, 5.0f, 5.1f, true},
      {"tolerance, a step in front", false, 0.1f, 0, 0, 5.0f, 3.0f, false},
      {"tolerance, an infinite depth", false, 0.1f, 0, 0, 5.0f, inf, false},
      {"one face, whatever the depths", true, 0.1f, 4, 4, 5.0f, 1.0f, true},
      {"one face, no tolerance", true, 0.0f, 4, 4, 5.0f, 1.0f, true},
      {"two faces meeting at one depth", true, 0.1f, 4, 7, 5.0f, 5.05f, true},
      {"a pillar's face before the wall's", true, 0.1f, 4, 7, 5.0f, 3.0f, false},
      {"two faces, no tolerance", true, 0.0f, 4, 7, 5.0f, 5.0f, false},
      {"a cell without face, at the same depth", true, 0.1f, 0, 7, 5.0f, 5.0f, true},
      {"cells without face and no tolerance", true, 0.0f, 0, 0, 5.0f, 5.0f, false},
  };
  VxProject project;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VexaOrthoDepthMap map(3, 2);
    if (c.faceIndex) map.CreateFaceIndex();
    map.SetSeamDepthTolerance(c.tolerance);
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i) {
        VexaOrthoDepthMap::Cell& cell = map.At(i, j);
        cell.photoId = i == 0 ? 1 : 2;
        cell.x = cell.y = 30.0f;
        cell.depth = i == 0 ? c.leftDepth : c.rightDepth;
        map.SetFace(i, j, i == 0 ? c.leftFace : c.rightFace);
      }
    EXPECT_EQ(VxOrthoSeamJoinsSurface(map, 0, 0, 1, 0), c.paired);
    VxMatchImages match(&project, false);
    match.AddOrthoSeams(map);
    EXPECT_EQ(match.GetTable().count(VxIdPair(1, 2)), c.paired ? 1u : 0u);
  }
  // Without face index faces are not kept, and a new grid drops both.
  VexaOrthoDepthMap map(2, 2);
  map.SetFace(0, 0, 3);
  EXPECT_EQ(map.GetFace(0, 0), 0u);
  map.CreateFaceIndex();
  map.SetFace(1, 1, 3);
  map.SetSeamDepthTolerance(-1.0f);
  EXPECT_EQ(map.GetFace(1, 1), 3u);
  EXPECT_EQ(map.GetSeamDepthTolerance(), 0.0f);
  map.SetSeamDepthTolerance(0.5f);
  map.Create(3, 3);
  EXPECT_FALSE(map.HasFaceIndex());
  EXPECT_EQ(map.GetSeamDepthTolerance(), 0.0f);
}

TEST(VxMatchImages, OrthophotoFolder) {
  projecttest::TempFolder folder;
  VxProject project;
  project.SetProjectFilename("");
  EXPECT_EQ(GetVxspFolder(project), L"");
  project.SetProjectFilename(folder.Path("job.pro").c_str());
  const std::wstring expected(AnsiToUni(folder.Path("Vxsp"))());
  EXPECT_EQ(GetVxspFolder(project), expected);
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path("Vxsp")));
  EXPECT_EQ(GetVxspFolder(project), expected);  // an existing folder is fine
}

TEST(VxMatchImages, DebuggingEntries) {
  ThumbnailProject scene(2);
  VxMatchImages match(&scene.project, false);
  VxSrand(1);
  VxIdPair ids(2, 1);
  ASSERT_TRUE(match.DbgAddRandomCommonPixel(ids, 5));
  EXPECT_EQ(ids.GetFirst(), 1u);
  const std::vector<VxIntPt2dPair>& pairs = match.GetTable().at(VxIdPair(1, 2)).m_Pairs;
  ASSERT_EQ(pairs.size(), 5u);
  for (const VxIntPt2dPair& p : pairs) {
    EXPECT_EQ(p.first, p.second);
    EXPECT_TRUE(p.first.x >= 0 && p.first.x <= 80 && p.first.y >= 0 && p.first.y <= 60);
  }
  VxIdPair again(1, 2), nobody(7, 9);
  EXPECT_FALSE(match.DbgAddRandomCommonPixel(again, 5));   // already in the table
  EXPECT_FALSE(match.DbgAddRandomCommonPixel(nobody, 5));  // the first id names no photo
  EXPECT_EQ(match.GetTable().size(), 1u);

  // Pseudo measurements replace the measurements: 1000 x the other id + k.
  scene.Photo(1)->AddImoFast(VxPoint(77, 0.0, 0.0, 0.0), NoBikoConversion);
  match.DbgCreatePseudoImo();
  const VxPoint* first = scene.Photo(1)->FirstImo();
  const VxPoint* second = scene.Photo(2)->FirstImo();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetId(), 2001u);
  EXPECT_EQ(second->GetId(), 1001u);
  EXPECT_TRUE(first->IsFlagSet(0x200));
  // Back in pixels they are the pair's positions.
  VxPoint p(*first);
  scene.Photo(1)->ConvertBiko(&p, BikoToPixel);
  EXPECT_NEAR(p.X, pairs[0].first.x, 1e-9);
  EXPECT_NEAR(p.Y, pairs[0].first.y, 1e-9);
  int n = 0;
  for (const VxPoint* q = second; q; q = q->Next()) ++n;
  EXPECT_EQ(n, 5);
}

TEST(VxMatchImageApperance, DebuggingEntries) {
  ImageMap<VxBgra> a = Base(), b = Gamma(Base(), 1.0, 1.0, 0.7);
  VxSrand(2);
  VxMatchImageApperance match(&a, &b);
  match.DbgSelftest(400);  // random pairs, the fit, the second adjusted
  EXPECT_EQ(match.GetPairs().size(), 400u);
  EXPECT_LE(std::fabs(MeanDifference(b, a)[2]), 1.5);
  match.DbgMarkSamplePixels();
  const VxIntPt2dPair& p = match.GetPairs().front();
  if (p.second.y >= 1) {
    EXPECT_EQ(b.At(p.second.x, 30 - p.second.y), (VxBgra{0, 0, 255, 255}));
  }

  // From photos without images: the size of the first photo's region.
  ThumbnailProject scene(1);
  VxMatchImageApperance photos(scene.Photo(1), scene.Photo(1));
  photos.DbgGenerateRandomCommonPixels(10);
  ASSERT_EQ(photos.GetPairs().size(), 10u);
  for (const VxIntPt2dPair& q : photos.GetPairs()) EXPECT_TRUE(q.first.x <= 80 && q.first.y <= 60);
  VxMatchImageApperance none(static_cast<VxPhoto*>(nullptr), nullptr);
  none.DbgGenerateRandomCommonPixels(10);
  EXPECT_TRUE(none.GetPairs().empty());
}
