// Dense matching of a photo group: three photos of a textured plane with tie
// points, in the calling order; groups of other sizes, the calibration, the
// debug images and a refused commit.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "compute/matching/VexaDensePhoto3.h"
#include "compute/matching/VxAttributeDepthMap.h"
#include "compute/matching/tests/support/MatchingScene.h"
#include "compute/project/VxProject.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/base/VxRand.h"
#include "core/model/VxPointCloud.h"
#include "core/model/VxPointList.h"
#include "match/maps/VxLargeBuffer.h"

using namespace matching_test;

namespace {

constexpr unsigned char kValid = VxAttributeDepthMap::DepthFlagValid;

// Three photos 1.5 m in front of a textured plane turned 25 degrees about
// the vertical (its right side further away), the partners 0.8 m to either
// side of the reference, all looking at the origin; tie points on the
// plane measured in every photo that sees them.
struct DenseScene {
  DenseScene() {
    const double angle = 25.0 * M_PI / 180.0;
    const double origin[3] = {0, 0, 0}, a[3] = {std::cos(angle), std::sin(angle), 0}, b[3] = {0, 0, 1};
    plane = std::make_unique<TexturedPlane>(origin, a, b, 0.03, 5);
    const double to[3] = {0, 0, 0};
    const double from[3][3] = {{0.0, -1.5, 0.0}, {-0.8, -1.5, 0.05}, {0.8, -1.5, -0.05}};
    for (int k = 0; k < 3; ++k) {
      photos.push_back(MakePhoto(static_cast<unsigned>(k + 1), from[k], to));
      services.SetImage(photos.back().get(), Render(*photos.back(), *plane));
    }
    VxSrand(3);
    for (unsigned id = 1; id <= 80; ++id) {
      const double pa = -0.45 + 0.9 * VxRand() / 32767.0, pb = -0.35 + 0.7 * VxRand() / 32767.0;
      double X[3];
      plane->PointAt(pa, pb, X);
      points.Add(VxPoint(id, X[0], X[1], X[2]));
      for (auto& photo : photos) {
        double u, v;
        if (ProjectToImage(*photo, X, MatchCamera(), u, v)) {
          VxPoint imo(id, u, v, 0.0);
          imo.SetPhotoId(photo->GetId());
          photo->AddImoFast(imo, NoBikoConversion);
        }
      }
    }
    index.SetList(&points);
    index.Build();
    for (int k = 0; k < 3; ++k) group.m_Photos[k] = photos[static_cast<size_t>(k)].get();
  }

  // Where the ray of reference map pixel (x, y) meets the plane: the point
  // and its distance from the projection centre; false when it does not.
  bool OnPlane(const VxAttributeDepthMap& map, int x, int y, double X[3], double& distance) const {
    double u = x, v = y;
    map.GetPixelToImage().Transform(&u, &v, nullptr);
    double o[3], d[3], t;
    VxBgra colour;
    ImageRay(*photos[0], u, v, o, d);
    if (!plane->Hit(o, d, t, colour)) return false;
    for (int i = 0; i < 3; ++i) X[i] = o[i] + t * d[i];
    distance = t * std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return true;
  }

  // Whether both partners see the plane point of reference map pixel (x, y).
  bool SeenByPartners(const VxAttributeDepthMap& map, int x, int y) const {
    double X[3], distance, u, v;
    return OnPlane(map, x, y, X, distance) && ProjectToImage(*photos[1], X, MatchCamera(), u, v) &&
           ProjectToImage(*photos[2], X, MatchCamera(), u, v);
  }

  // The distance along the ray of map pixel (x, y) to the plane (0: none).
  double TrueDepth(const VxAttributeDepthMap& map, int x, int y) const {
    double X[3], distance = 0.0;
    return OnPlane(map, x, y, X, distance) ? distance : 0.0;
  }

  TestPhotoServices services;
  std::unique_ptr<TexturedPlane> plane;
  std::vector<std::unique_ptr<VxPhoto>> photos;
  VxPointList points;
  VxSortHelper<VxPoint> index;
  DensePhotoGroup group;
};

// The protected geometry helpers, opened for the tests.
class OpenDense : public VexaDensePhoto3 {
 public:
  using VexaDensePhoto3::GetEpipolarLineInfo;
  using VexaDensePhoto3::IsInsideImage;
  using VexaDensePhoto3::VexaDensePhoto3;
};

// Pixels of the map with a depth that no tie point gave.
size_t MatchedPixels(const VxAttributeDepthMap& map) {
  size_t n = 0;
  for (size_t i = 0; i < map.GetDepth().CellCount(); ++i)
    n += map.GetDepth()[i] != 0.0f && map.GetFlags()[i] == (kValid | (map.GetFlags()[i] & 0x80));
  return n;
}

}  // namespace

TEST(VexaDensePhoto3, DepthsAlongTheRowsOfAPlane) {
  DenseScene scene;
  VexaDensePhoto3 dense(scene.group, scene.index, 1.0);
  ASSERT_TRUE(dense.IsValid());
  ASSERT_EQ(dense.GetPinholeCount(), 3);
  EXPECT_STREQ(dense.GetPinholePhoto(1)->GetName().chars(), "2");
  EXPECT_EQ(dense.GetSize(0).x, 159.0);

  VxProject project;
  EXPECT_EQ(dense.CalcPtCloud(&project), nullptr);  // no depth maps yet
  EXPECT_EQ(project.GetPointCloudContainer().GetList().Count(), 0);

  dense.AddAttributeDepthMap();
  ASSERT_EQ(dense.GetDepthMapCount(), 3);
  dense.AddCooToDepthMap(scene.index);
  const VxAttributeDepthMap& reference = *dense.GetDepthMap(0);
  const size_t seeds = reference.GetSeedPixels().size();
  EXPECT_GT(seeds, 50u);
  // Tie-point depths are the distances to the object points.
  for (const int s : reference.GetSeedPixels())
    EXPECT_NEAR(reference.GetDepth()[static_cast<size_t>(s)],
                scene.TrueDepth(reference, s % reference.GetWidth(), s / reference.GetWidth()), 0.01);

  dense.CalibrateDaisyDistWithImo();
  const DaisyDistanceStats& sum = dense.GetDistStats(2);
  EXPECT_GT(sum.count, 40);
  EXPECT_EQ(sum.count, dense.GetDistStats(0).count);
  EXPECT_LE(sum.min, sum.mean);
  EXPECT_LE(sum.mean, sum.max);
  EXPECT_NEAR(sum.sum, dense.GetDistStats(0).sum + dense.GetDistStats(1).sum, 1e-3 * sum.sum);

  dense.CalcDepthmap();
  // The common area of the rows with a seed: right of the row's first
  // seed, where both partners see the plane point of the pixel.
  const int width = reference.GetWidth();
  std::map<int, int> firstSeed;  // row -> column
  for (const int s : reference.GetSeedPixels()) {
    auto [it, added] = firstSeed.try_emplace(s / width, s % width);
    it->second = std::min(it->second, s % width);
  }
  size_t candidates = 0, matched = 0, close = 0, outside = 0;
  double worst = 0.0;
  for (size_t i = 0; i < reference.GetDepth().CellCount(); ++i) {
    const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
    const auto row = firstSeed.find(y);
    if (row == firstSeed.end() || x <= row->second || (reference.GetFlags()[i] & VxAttributeDepthMap::DepthFlagSeed))
      continue;
    const float depth = reference.GetDepth()[i];
    if (!scene.SeenByPartners(reference, x, y)) {
      outside += depth != 0.0f;
      continue;
    }
    ++candidates;
    if (depth == 0.0f) continue;
    EXPECT_TRUE(reference.GetFlags()[i] & kValid);
    ++matched;
    const double error = std::fabs(depth - scene.TrueDepth(reference, x, y));
    close += error <= 2 * VexaDensePhoto3::kDepthStep;
    worst = std::max(worst, error);
  }
  // Measured on this scene: 4,391 of 4,397 pixels get a depth, 3,611 of
  // them (82 %) within two steps (0.01) of the truth, the worst 0.066 off
  // (the upward search cannot go back when it overshot, and DAISY
  // distances are flat over a step of 0.4 pixels in the partners).
  EXPECT_EQ(matched + outside, MatchedPixels(reference));
  EXPECT_GT(candidates, 4000u);
  EXPECT_GE(matched, candidates * 99 / 100) << matched << " of " << candidates;
  EXPECT_GE(close, matched * 80 / 100) << close << " of " << matched << ", worst " << worst;
  EXPECT_LT(worst, 0.08);

  VxPointCloud* cloud = dense.CalcPtCloud(&project);
  ASSERT_NE(cloud, nullptr);
  EXPECT_EQ(cloud->Points().size(), matched + outside + seeds);
  EXPECT_STREQ(cloud->GetName().chars(), "Cloud 1");
  EXPECT_EQ(project.GetPointCloudContainer().GetList().Count(), 1);
}

TEST(VexaDensePhoto3, WithoutCalibrationOnlyCostZeroIsAccepted) {
  DenseScene scene;
  VexaDensePhoto3 dense(scene.group, scene.index, 1.0);
  dense.AddAttributeDepthMap();
  dense.AddCooToDepthMap(scene.index);
  dense.CalcDepthmap();
  EXPECT_EQ(dense.GetDistStats(2).max, 1.1754944e-38f);
  EXPECT_EQ(MatchedPixels(*dense.GetDepthMap(0)), 0u);

  // Calibration adds up over calls: counts and sums double, min and max stay.
  dense.CalibrateDaisyDistWithImo();
  const DaisyDistanceStats once[3] = {dense.GetDistStats(0), dense.GetDistStats(1), dense.GetDistStats(2)};
  dense.CalibrateDaisyDistWithImo();
  for (int i = 0; i < 3; ++i) {
    const DaisyDistanceStats& twice = dense.GetDistStats(i);
    EXPECT_GT(once[i].count, 0);
    EXPECT_EQ(twice.count, 2 * once[i].count);
    EXPECT_NEAR(twice.sum, 2 * once[i].sum, 1e-5 * twice.sum);
    EXPECT_FLOAT_EQ(twice.mean, once[i].mean);
    EXPECT_EQ(twice.min, once[i].min);
    EXPECT_EQ(twice.max, once[i].max);
  }
}

TEST(VexaDensePhoto3, GroupSlotsAndSizes) {
  DenseScene scene;
  // A null first slot: slot 1 is the reference.
  DensePhotoGroup shifted;
  for (int k = 0; k < 3; ++k) shifted.m_Photos[k + 1] = scene.photos[static_cast<size_t>(k)].get();
  {
    VexaDensePhoto3 dense(shifted, scene.index, 1.0);
    ASSERT_TRUE(dense.IsValid());
    EXPECT_EQ(dense.GetGroupPhoto(0), scene.photos[0].get());
    EXPECT_EQ(dense.GetGroupPhoto(2), scene.photos[2].get());
  }

  // Two and four photos: invalid, nothing is computed.
  auto fourth = MakePhoto(4, std::array{0.0, -1.4, 0.3}.data(), std::array{0.0, 0.0, 0.0}.data());
  DensePhotoGroup two, four = scene.group;
  two.m_Photos[0] = scene.photos[0].get();
  two.m_Photos[2] = scene.photos[1].get();
  four.m_Photos[3] = fourth.get();
  VxProject project;
  for (DensePhotoGroup* group : {&two, &four}) {
    projecttest::CaptureLog log;
    const int pinholes = scene.services.pinholes;
    VexaDensePhoto3 dense(*group, scene.index, 1.0);
    EXPECT_FALSE(dense.IsValid());
    EXPECT_TRUE(log.Has("2:Dense matching needs 3 photos")) << log.all;
    dense.AddAttributeDepthMap();
    dense.AddCooToDepthMap(scene.index);
    dense.CalibrateDaisyDistWithImo();
    dense.CalcDepthmap();
    dense.DbgSaveEpiPolarAsPGM();
    EXPECT_EQ(dense.CalcPtCloud(&project), nullptr);
    EXPECT_EQ(dense.GetPinholeCount(), 0);
    EXPECT_EQ(dense.GetDepthMapCount(), 0);
    EXPECT_EQ(dense.GetDistStats(2).count, 0);
    EXPECT_EQ(scene.services.pinholes, pinholes);
  }
  EXPECT_EQ(project.GetPointCloudContainer().GetList().Count(), 0);
  for (auto& photo : scene.photos) EXPECT_EQ(VxAttributeDepthMap::Find(photo.get()), nullptr);
}

TEST(VexaDensePhoto3, WithoutImagesTheGroupIsInvalid) {
  DenseScene scene;
  scene.services.Forget(scene.photos[2].get());
  projecttest::CaptureLog log;
  VexaDensePhoto3 dense(scene.group, scene.index, 1.0);
  EXPECT_FALSE(dense.IsValid());
  EXPECT_EQ(dense.GetPinholeCount(), 0);
  EXPECT_TRUE(log.Has("2:Dense matching stopped")) << log.all;
}

TEST(VexaDensePhoto3, EpipolarLinesOfObjectPoints) {
  DenseScene scene;
  OpenDense dense(scene.group, scene.index, 1.0);
  ASSERT_TRUE(dense.IsValid());
  const VxBikoTransform toPixel[3] = {{dense.GetPinholePhoto(0), ObjectToPixel, true},
                                      {dense.GetPinholePhoto(1), ObjectToPixel, true},
                                      {dense.GetPinholePhoto(2), ObjectToPixel, true}};
  int seen = 0;
  for (const VxPoint* point = scene.points.First(); point; point = point->Next())
    for (int k = 1; k <= 2; ++k) {
      VexaDenseEpipolarResult result;
      VxPoint r(*point), p(*point);
      toPixel[0].Transform(&r);
      toPixel[k].Transform(&p);
      const bool inside = dense.IsInsideImage(r, 0) && dense.IsInsideImage(p, k);
      ASSERT_EQ(dense.GetEpipolarLineInfo(*point, k, result), inside);
      if (!inside) continue;
      ++seen;
      EXPECT_EQ(result.m_X, static_cast<int>(r.X));
      EXPECT_EQ(result.m_Y, static_cast<int>(r.Y));
      // The line of the truncated pixel passes within a pixel of the
      // partner pixel; its point at the distance is the foot there.
      double x, y;
      ASSERT_TRUE(result.GetXY(x, y));
      EXPECT_LT(std::hypot(x - p.X, y - p.Y), 1.0);
    }
  EXPECT_GT(seen, 100);
  VexaDenseEpipolarResult none;
  double x, y;
  EXPECT_FALSE(none.GetXY(x, y));
  VxPoint far(1, 100.0, 50.0, 0.0);
  EXPECT_FALSE(dense.GetEpipolarLineInfo(far, 1, none));
  EXPECT_FALSE(dense.GetEpipolarLineInfo(*scene.points.First(), 3, none));

  // Both bounds of the image are inside.
  VxPoint corner(1, 159.0, 119.0, 0.0), beyond(1, 159.0001, 0.0, 0.0), origin(1, 0.0, 0.0, 0.0);
  EXPECT_TRUE(dense.IsInsideImage(corner, 0));
  EXPECT_TRUE(dense.IsInsideImage(origin, 2));
  EXPECT_FALSE(dense.IsInsideImage(beyond, 1));
}

TEST(VexaDensePhoto3, DebugImagesOnlyWithTheSwitchInTheDiagnosticsFolder) {
  DenseScene scene;
  projecttest::TempFolder diag;
  ::setenv("VEXA_DIAG_DIR", diag.dir.c_str(), 1);
  const auto files = [&] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(diag.dir))
      names.insert(entry.path().filename().string());
    return names;
  };
  const auto here = std::filesystem::directory_iterator(std::filesystem::current_path());
  const auto before = std::distance(begin(here), end(here));
  for (bool debug : {false, true}) {
    VexaDensePhoto3 dense(scene.group, scene.index, 1.0);
    EXPECT_FALSE(dense.GetDebug());
    dense.SetDebug(debug);
    dense.AddAttributeDepthMap();
    dense.AddCooToDepthMap(scene.index);
    dense.CalcDepthmap();
    dense.DbgSaveEpiPolarAsPGM();
    if (!debug) {
      EXPECT_TRUE(files().empty());
    }
  }
  ::unsetenv("VEXA_DIAG_DIR");
  const std::set<std::string> expected = {
      "ImageImo0.pgm",    "ImageImo1.pgm",    "ImageImo2.pgm", "ImageCoo0.pgm", "ImageCoo1.pgm", "ImageCoo2.pgm",
      "valarraydbg1.pgm", "valarraydbg2.pgm", "Img0.ppm",      "Img1.ppm",      "Img2.ppm",      "Slope1.pgm",
      "Slope2.pgm",       "SlopeSet1.pgm",    "SlopeSet2.pgm", "Epi1.pgm",      "Epi2.pgm"};
  EXPECT_EQ(files(), expected);
  const auto after = std::filesystem::directory_iterator(std::filesystem::current_path());
  EXPECT_EQ(std::distance(begin(after), end(after)), before);
  // The colour image: binary PPM of the pinhole image.
  EXPECT_EQ(std::filesystem::file_size(diag.Path("Img0.ppm")),
            std::string("P6\n160 120\n255\n").size() + 160 * 120 * 3);
}

TEST(VexaDensePhoto3, ASmallCommitLimitFailsCleanly) {
  DenseScene scene;
  VxSetLargeBufferCommitLimit(VxLargeBufferCommitted() + 100000);
  projecttest::CaptureLog log;
  VexaDensePhoto3 dense(scene.group, scene.index, 1.0);
  VxSetLargeBufferCommitLimit(0);
  EXPECT_FALSE(dense.IsValid());
  EXPECT_TRUE(log.Has("more than the memory allows")) << log.all;
  dense.AddAttributeDepthMap();
  dense.CalcDepthmap();
  EXPECT_EQ(dense.GetDepthMapCount(), 0);
}
