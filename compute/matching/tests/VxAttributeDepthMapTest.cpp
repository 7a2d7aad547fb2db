// The depth-map attribute: attaching it, its maps, depths from a plane, a
// sphere, meshes and tie points, edge flags, descriptors and clouds.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "compute/matching/VxAttributeDepthMap.h"
#include "compute/matching/tests/support/MatchingScene.h"
#include "compute/mesh/VxMeshContainer.h"
#include "compute/mesh/tests/MeshTestSupport.h"
#include "core/base/VxParallelFor.h"
#include "core/geometry/VxLine3d.h"
#include "core/geometry/VxPlane.h"
#include "core/model/VxPointCloud.h"
#include "match/maps/ImageMapRegistry.h"

using namespace matching_test;

namespace {

constexpr unsigned char kSeed = VxAttributeDepthMap::DepthFlagSeed;
constexpr unsigned char kEdge = VxAttributeDepthMap::DepthFlagEdge;

// A photo 3 m in front of the wall y = 0, looking at the origin.
std::unique_ptr<VxPhoto> WallPhoto(const MatchCamera& camera = MatchCamera()) {
  const double from[3] = {0.3, -3.0, 0.2}, to[3] = {0.0, 0.0, 0.0};
  return MakePhoto(1, from, to, camera);
}

// The textured wall y = 0 (a along x, b along z).
TexturedPlane Wall() {
  const double origin[3] = {0, 0, 0}, a[3] = {1, 0, 0}, b[3] = {0, 0, 1};
  return TexturedPlane(origin, a, b, 0.05, 11);
}

VxPlane AsVxPlane(const TexturedPlane& plane) {
  VxPlane p;
  plane.Equation(p.A(), p.B(), p.C(), p.D());
  return p;
}

// A map of the photo's size, cleared.
VxAttributeDepthMap* ClearedMap(VxPhoto* photo, bool withIndex) {
  VxAttributeDepthMap* map = VxAttributeDepthMap::FindOrCreate(photo);
  EXPECT_TRUE(map->CreateClearDepthImage(withIndex));
  return map;
}

// The image measurement at pixel position (x, y) of the map (the middle of
// a cell is (column + 0.5, row + 0.5)).
VxPoint ImoAtPixel(const VxAttributeDepthMap& map, double x, double y) {
  VxPoint imo(7, x, y, 0.0);
  map.GetPixelToImage().Transform(&imo.X, &imo.Y, nullptr);
  return imo;
}

uint32_t Rgb(const VxBgra& p) { return p.r | p.g << 8 | p.b << 16; }

}  // namespace

TEST(VxAttributeDepthMap, FindingAndAttaching) {
  TestPhotoServices services;
  auto photo = WallPhoto();
  EXPECT_EQ(VxAttributeDepthMap::Find(photo.get()), nullptr);
  EXPECT_EQ(VxAttributeDepthMap::Find(nullptr), nullptr);
  EXPECT_EQ(VxAttributeDepthMap::FindOrCreate(nullptr), nullptr);
  VxAttributeDepthMap::Delete(nullptr);

  VxAttributeDepthMap* first = VxAttributeDepthMap::FindOrCreate(photo.get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(VxAttributeDepthMap::FindOrCreate(photo.get()), first);
  EXPECT_EQ(VxAttributeDepthMap::FindOrLoad(photo.get()), first);
  EXPECT_EQ(first->GetPhoto(), photo.get());
  EXPECT_STREQ(first->GetName().chars(), "DEPTHMAP");
  EXPECT_EQ(first->GetWidth(), 0);

  // Load replaces it by a new, empty one.
  ASSERT_TRUE(first->CreateClearDepthImage(false));
  VxAttributeDepthMap* second = VxAttributeDepthMap::Load(photo.get());
  EXPECT_EQ(VxAttributeDepthMap::Find(photo.get()), second);
  EXPECT_EQ(second->GetWidth(), 0);
  int count = 0;
  for (VxAttribute* a = photo->FirstAttribute(); a; a = a->Next()) count += a->GetName() == String("DEPTHMAP");
  EXPECT_EQ(count, 1);

  VxAttributeDepthMap::Delete(photo.get());
  EXPECT_EQ(VxAttributeDepthMap::Find(photo.get()), nullptr);
}

TEST(VxAttributeDepthMap, MapsSizeSeedsAndMemory) {
  auto photo = WallPhoto();
  VxAttributeDepthMap* map = ClearedMap(photo.get(), false);
  // The digitised region (0, 0) - (159, 119): 159 x 119 cells.
  EXPECT_EQ(map->GetWidth(), 159);
  EXPECT_EQ(map->GetHeight(), 119);
  EXPECT_EQ(map->GetFlags().GetWidth(), 159);
  EXPECT_EQ(map->GetDepth2().GetHeight(), 119);
  EXPECT_TRUE(map->GetIndex().IsEmpty());
  const uint64_t cells = 159 * 119;
  EXPECT_EQ(map->GetMemSize(), cells * 9);

  // Tie points: flags 4 make a seed, 0 do not; both set measured and valid.
  struct Case {
    double x, y;
    unsigned char flags, expected;
    bool seed;
  } cases[] = {{10, 20, kSeed, 0x2c, true}, {30, 40, 0, 0x28, false}, {158, 118, kSeed, 0x2c, true}};
  for (const Case& c : cases) {
    const VxPoint imo = ImoAtPixel(*map, c.x + 0.5, c.y + 0.5);
    map->SetDepthImo(&imo, 2.75, c.flags);
    EXPECT_EQ(map->GetFlags().At(static_cast<int>(c.x), static_cast<int>(c.y)), c.expected) << c.x;
    EXPECT_EQ(map->GetDepth().At(static_cast<int>(c.x), static_cast<int>(c.y)), 2.75f) << c.x;
  }
  EXPECT_EQ(map->GetSeedPixels(), (std::vector<int>{10 + 20 * 159, 158 + 118 * 159}));

  // Outside the maps nothing is written and no seed is added.
  for (const std::array<double, 2> xy : {std::array{-1.5, 5.5}, std::array{159.5, 5.5}, std::array{5.5, 119.5},
                                         std::array{5.5, -3.0}, std::array{1e12, 1e12}}) {
    const VxPoint imo = ImoAtPixel(*map, xy[0], xy[1]);
    map->SetDepthImo(&imo, 9.0, kSeed);
  }
  map->SetDepthImo(nullptr, 9.0, kSeed);
  EXPECT_EQ(map->GetSeedPixels().size(), 2u);
  EXPECT_EQ(map->GetDepth().CountNonZero(), 3u);

  // Clearing again keeps the seeds; the index map counts with.
  ASSERT_TRUE(map->CreateClearDepthImage(true));
  EXPECT_EQ(map->GetDepth().CountNonZero(), 0u);
  EXPECT_EQ(map->GetSeedPixels().size(), 2u);
  EXPECT_EQ(map->GetMemSize(), cells * 13 + 2 * 4);

  // A detached attribute has no photo to size it by.
  VxAttributeDepthMap loose;
  EXPECT_FALSE(loose.CreateClearDepthImage(true));
}

TEST(VxAttributeDepthMap, CopyIsDeepAndRegistered) {
  auto photo = WallPhoto();
  VxAttributeDepthMap* map = ClearedMap(photo.get(), true);
  map->ComputeSphere(2.5f);
  const VxPoint imo = ImoAtPixel(*map, 3.5, 4.5);
  map->SetDepthImo(&imo, 1.0, kSeed);

  VxAttributeDepthMap copy(*map);
  EXPECT_EQ(copy.GetPhoto(), nullptr);
  EXPECT_EQ(copy.GetSeedPixels(), map->GetSeedPixels());
  EXPECT_NE(copy.GetDepth().GetData(), map->GetDepth().GetData());
  EXPECT_TRUE(ImageMapRegistry::For<float>()->Contains(&copy.GetDepth()));
  EXPECT_TRUE(ImageMapRegistry::For<unsigned char>()->Contains(&copy.GetFlags()));
  EXPECT_TRUE(ImageMapRegistry::For<int>()->Contains(&copy.GetIndex()));
  copy.GetDepth().At(3, 4) = 5.0f;
  EXPECT_EQ(map->GetDepth().At(3, 4), 1.0f);
  EXPECT_EQ(copy.GetDepth().At(10, 10), 2.5f);
  EXPECT_EQ(copy.GetMemSize(), map->GetMemSize());
}

TEST(VxAttributeDepthMap, PlaneDepthsAreTheAnalyticDistances) {
  auto photo = WallPhoto();
  const TexturedPlane wall = Wall();
  VxPlane plane = AsVxPlane(wall);
  for (int threads : {1, 4}) {
    VxSetParallelCount(threads);
    VxAttributeDepthMap* map = ClearedMap(photo.get(), false);
    map->Compute(&plane);
    VxSetParallelCount(0);
    // Pixels go through the row flip of the photo's pixel transforms.
    const VxBikoTransform toImage(photo.get(), PixelToCorrBiko, true);
    double worst = 0.0;
    for (int y = 0; y < map->GetHeight(); ++y)
      for (int x = 0; x < map->GetWidth(); ++x) {
        double u = x, v = y;
        toImage.Transform(&u, &v, nullptr);
        double o[3], d[3], t = 0;
        VxBgra colour;
        ImageRay(*photo, u, v, o, d);
        ASSERT_TRUE(wall.Hit(o, d, t, colour));
        const double truth = t * std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        worst = std::max(worst, std::fabs(map->GetDepth().At(x, y) - truth) / truth);
      }
    EXPECT_LT(worst, 1e-6) << threads;
  }

  // Looking straight down at the plane x = 1: the rays of the middle
  // column run parallel to it and get 0; the others meet it.
  MatchCamera odd;
  odd.width = 161;
  const double from[3] = {0, 0, 10}, to[3] = {0, 0, 0};
  auto down = MakePhoto(2, from, to, odd);
  down->SetRotAOR(0.0, 0.0, 0.0);
  VxPlane side;
  side.A() = 1.0;
  side.D() = -1.0;
  VxAttributeDepthMap* map = ClearedMap(down.get(), false);
  map->Compute(&side);
  for (int y = 0; y < map->GetHeight(); ++y) {
    EXPECT_EQ(map->GetDepth().At(80, y), 0.0f) << y;
    EXPECT_TRUE(std::isfinite(map->GetDepth().At(81, y)) && map->GetDepth().At(81, y) > 0.0f) << y;
  }
}

TEST(VxAttributeDepthMap, SphereAndItsClouds) {
  TestPhotoServices services;
  auto photo = WallPhoto();
  services.SetImage(photo.get(), Render(*photo, Wall()));
  VxAttributeDepthMap* map = ClearedMap(photo.get(), false);
  map->ComputeSphere(2.5f);
  EXPECT_EQ(map->GetDepth().CountNonZero(), map->GetDepth().CellCount());

  // False colours on equal depths: red 0, green and blue 128; the points
  // lie on the sphere of radius 2.5 around the projection centre.
  VxPointCloudContainer container;
  VxPointCloud* cloud = map->CreateFalseColorCloud(&container);
  ASSERT_NE(cloud, nullptr);
  EXPECT_STREQ(cloud->GetName().chars(), "CreatePointsFromDepthMap");
  ASSERT_EQ(cloud->Points().size(), map->GetDepth().CellCount());
  double x0, y0, z0;
  photo->GetPosAOR(&x0, &y0, &z0);
  for (const VxScanPoint3d& p : cloud->Points()) {
    ASSERT_EQ(p.color, 0x00808000u);
    ASSERT_NEAR(std::hypot(p.x - x0, p.y - y0, p.z - z0), 2.5, 1e-9);
  }

  // A ramp: red follows the depth between the map's minimum and maximum,
  // column by column.
  ImageMap<float>& depth = map->GetDepth();
  for (int y = 0; y < map->GetHeight(); ++y)
    for (int x = 0; x < map->GetWidth(); ++x) depth.At(x, y) = 1.0f + x / 158.0f;
  cloud = map->CreateFalseColorCloud(&container);
  ASSERT_NE(cloud, nullptr);
  EXPECT_EQ((*cloud)[0].color & 0xFF, 0u);
  const size_t last = cloud->Points().size() - 1;
  EXPECT_EQ((*cloud)[last].color & 0xFF, 255u);
  EXPECT_EQ((*cloud)[static_cast<size_t>(map->GetHeight())].color & 0xFF,
            static_cast<uint32_t>((1.0f / 158.0f) * 255.0f / 1.0f));

  // The coloured cloud with an empty flag map keeps every non-zero depth;
  // the image is loaded for the call and released again.
  map->ComputeSphere(2.5f);
  depth.At(0, 0) = 0.0f;
  map->GetFlags().Create(0, 0, false);
  cloud = map->CreateColouredCloud(&container);
  ASSERT_NE(cloud, nullptr);
  EXPECT_EQ(cloud->Points().size(), depth.CellCount() - 1);
  EXPECT_EQ(services.loads, 1);
  EXPECT_EQ(services.releases, 1);
  EXPECT_EQ(photo->FindAttribute("image"), nullptr);
  EXPECT_EQ(container.GetList().Count(), 3);
}

TEST(VxAttributeDepthMap, ColouredCloudOfAPlane) {
  TestPhotoServices services;
  auto photo = WallPhoto();
  const TexturedPlane wall = Wall();
  const ImageMap<VxBgra> image = Render(*photo, wall);
  services.SetImage(photo.get(), image);
  VxAttributeDepthMap* map = ClearedMap(photo.get(), false);
  VxPlane plane = AsVxPlane(wall);
  map->Compute(&plane);

  // Only pixels with a seed, measured or valid flag join: every third row
  // gets one of them, the edge bit alone does not count.
  const unsigned char bits[] = {0x04, 0x08, 0x20, 0x80};
  ImageMap<unsigned char>& flags = map->GetFlags();
  size_t expected = 0;
  for (int y = 0; y < map->GetHeight(); ++y)
    for (int x = 0; x < map->GetWidth(); ++x)
      if (y % 3 == 0) {
        flags.At(x, y) = bits[x % 4];
        expected += x % 4 != 3;
      }
  // The photo's image is shown already: it stays.
  services.Attach(photo.get());
  VxPointCloudContainer container;
  VxPointCloud* cloud = map->CreateColouredCloud(&container);
  ASSERT_NE(cloud, nullptr);
  EXPECT_EQ(services.releases, 0);
  EXPECT_NE(photo->FindAttribute("image"), nullptr);
  EXPECT_STREQ(cloud->GetName().chars(), "Cloud photo1.jpg");
  ASSERT_EQ(cloud->Points().size(), expected);

  double a, b, c, d;
  wall.Equation(a, b, c, d);
  size_t i = 0;
  for (int y = 0; y < map->GetHeight(); y += 3)
    for (int x = 0; x < map->GetWidth(); ++x) {
      if (x % 4 == 3) continue;
      const VxScanPoint3d& p = (*cloud)[i++];
      ASSERT_NEAR(a * p.x + b * p.y + c * p.z + d, 0.0, 1e-6) << x << " " << y;
      // Red, green and blue of the image pixel; the intensity byte stays 0.
      ASSERT_EQ(p.color, Rgb(image.At(x, y))) << x << " " << y;
    }
  VxPoint3d low, high;
  container.GetBoundingBox().GetMinMaxPoints(low, high);
  EXPECT_GT(high.x, low.x);
}

TEST(VxAttributeDepthMap, MeshDepthsAreTheNearestHitsOfThePixelRays) {
  TestPhotoServices services;
  auto photo = WallPhoto();
  // Two triangles that overlap in the view: the wall y = 0 (one corner
  // beyond the image) and a nearer one at y = -0.5.
  const meshtest::V wall[3] = {{-0.6f, 0, -0.5f}, {1.5f, 0, -0.4f}, {0.2f, 0, 1.2f}};
  const meshtest::V near[3] = {{-0.3f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.2f}, {0.1f, -0.5f, 0.4f}};
  FlatTriangles scene;
  double corners[2][3][3];
  for (int k = 0; k < 3; ++k) {
    const meshtest::V& w = wall[k];
    const meshtest::V& n = near[k];
    corners[0][k][0] = w.x, corners[0][k][1] = w.y, corners[0][k][2] = w.z;
    corners[1][k][0] = n.x, corners[1][k][1] = n.y, corners[1][k][2] = n.z;
  }
  scene.Add(corners[0][0], corners[0][1], corners[0][2], VxBgra{0, 0, 200, 255});
  scene.Add(corners[1][0], corners[1][1], corners[1][2], VxBgra{0, 0, 20, 255});
  services.SetImage(photo.get(), Render(*photo, scene));

  for (bool wallFirst : {true, false}) {
    VxMeshContainer meshes;
    VxMesh* mesh = meshes.AddMesh();
    *mesh = wallFirst
                ? meshtest::MakeMesh({wall[0], wall[1], wall[2], near[0], near[1], near[2]}, {{0, 1, 2}, {3, 4, 5}})
                : meshtest::MakeMesh({near[0], near[1], near[2], wall[0], wall[1], wall[2]}, {{0, 1, 2}, {3, 4, 5}});
    mesh->SetActive();

    // Without the index map no pixel is visited.
    VxAttributeDepthMap* map = ClearedMap(photo.get(), false);
    map->Compute(&meshes);
    EXPECT_EQ(map->GetDepth().CountNonZero(), 0u);

    map = ClearedMap(photo.get(), true);
    map->Compute(&meshes);
    EXPECT_TRUE(map->ComputeDepthFlagEdgePixel());

    // The corners in pixels, to tell pixels well inside a triangle's
    // projection from those near an edge.
    const VxBikoTransform toPixel(photo.get(), ObjectToPixel, true);
    double px[2][3][2];
    for (int t = 0; t < 2; ++t)
      for (int k = 0; k < 3; ++k) {
        double x = corners[t][k][0], y = corners[t][k][1], z = corners[t][k][2];
        toPixel.Transform(&x, &y, &z);
        px[t][k][0] = x;
        px[t][k][1] = y;
      }
    // Signed distance of (x, y) inside triangle t (negative outside).
    auto inside = [&](int t, double x, double y) {
      double area = (px[t][1][0] - px[t][0][0]) * (px[t][2][1] - px[t][0][1]) -
                    (px[t][1][1] - px[t][0][1]) * (px[t][2][0] - px[t][0][0]);
      double least = 1e300;
      for (int k = 0; k < 3; ++k) {
        const double* a = px[t][k];
        const double* b = px[t][(k + 1) % 3];
        const double ex = b[0] - a[0], ey = b[1] - a[1];
        const double cross = ex * (y - a[1]) - ey * (x - a[0]);
        least = std::min(least, (area > 0 ? cross : -cross) / std::hypot(ex, ey));
      }
      return least;
    };

    VxLine3d ray;
    photo->SetRayStart(ray);
    int covered = 0, both = 0, empty = 0;
    for (int y = 0; y < map->GetHeight(); ++y)
      for (int x = 0; x < map->GetWidth(); ++x) {
        const float depth = map->GetDepth().At(x, y);
        const double in[2] = {inside(0, x, y), inside(1, x, y)};
        if (in[0] <= -1.0 && in[1] <= -1.0) {
          ASSERT_EQ(depth, 0.0f) << x << " " << y;
          ++empty;
          continue;
        }
        if (in[0] < 1.0 && in[1] < 1.0) continue;  // near an edge
        photo->CalcRayDirection(ray, x, y);
        const double o[3] = {ray.getStart().x, ray.getStart().y, ray.getStart().z};
        const double d[3] = {ray.getDirection().x, ray.getDirection().y, ray.getDirection().z};
        double nearest = 0.0;
        for (int t = 0; t < 2; ++t) {
          double s;
          if (RayTriangle(o, d, corners[t][0], corners[t][1], corners[t][2], s) && (nearest == 0.0 || s < nearest))
            nearest = s;
        }
        ASSERT_GT(nearest, 0.0) << x << " " << y;
        ASSERT_NEAR(depth, static_cast<float>(nearest), 1e-9 * nearest)
            << x << " " << y << " in " << in[0] << " " << in[1];
        ++covered;
        both += in[0] >= 1.0 && in[1] >= 1.0;
      }
    EXPECT_GT(covered, 3000) << wallFirst;
    EXPECT_GT(both, 500) << wallFirst;
    EXPECT_GT(empty, 1000) << wallFirst;
    // The edge flags joined the depths, which stay.
    size_t edges = 0;
    for (size_t i = 0; i < map->GetFlags().CellCount(); ++i) edges += (map->GetFlags()[i] & kEdge) != 0;
    EXPECT_GT(edges, 100u);
    EXPECT_GT(map->GetDepth().CountNonZero(), static_cast<size_t>(covered));
  }
}

TEST(VxAttributeDepthMap, TheCloudOfMeshDepthsLiesOnTheMesh) {
  // Depths and cloud points go along the same pixel rays: a tilted view
  // of the wall would show a shift by one row as points off the wall.
  TestPhotoServices services;
  auto photo = WallPhoto();
  services.SetImage(photo.get(), Render(*photo, Wall()));
  VxMeshContainer meshes;
  VxMesh* mesh = meshes.AddMesh();
  *mesh = meshtest::MakeMesh({{-0.7f, 0, -0.5f}, {0.8f, 0, -0.5f}, {0.1f, 0, 0.6f}}, {{0, 1, 2}});
  mesh->SetActive();
  VxAttributeDepthMap* map = ClearedMap(photo.get(), true);
  map->Compute(&meshes);
  map->GetFlags().Create(0, 0, false);
  VxPointCloudContainer container;
  VxPointCloud* cloud = map->CreateColouredCloud(&container);
  ASSERT_NE(cloud, nullptr);
  ASSERT_GT(cloud->Points().size(), 3000u);
  double x0, y0, z0;
  photo->GetPosAOR(&x0, &y0, &z0);
  for (const VxScanPoint3d& p : cloud->Points())
    ASSERT_LE(std::fabs(p.y), 1e-6 * std::hypot(p.x - x0, p.y - y0, p.z - z0)) << p.x << " " << p.z;
}

TEST(VxAttributeDepthMap, EdgeFlagsLieAlongAStep) {
  TestPhotoServices services;
  auto photo = WallPhoto();
  // Dark left of column 80, bright from it on.
  ImageMap<VxBgra> step(160, 120, false);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) step.At(x, y) = x < 80 ? VxBgra{50, 60, 40, 255} : VxBgra{200, 210, 190, 255};
  services.SetImage(photo.get(), step);
  VxAttributeDepthMap* map = ClearedMap(photo.get(), false);
  map->ComputeSphere(2.0f);
  map->GetFlags().Fill(0x20);
  ASSERT_TRUE(map->ComputeDepthFlagEdgePixel());
  for (int y = 0; y < map->GetHeight(); ++y)
    for (int x = 0; x < map->GetWidth(); ++x) {
      const bool along = x == 79 || x == 80;
      ASSERT_EQ(map->GetFlags().At(x, y), along ? 0xa0 : 0x20) << x << " " << y;
    }
  EXPECT_EQ(map->GetDepth().At(80, 5), 2.0f);
  EXPECT_EQ(services.loads, 1);
  EXPECT_EQ(services.releases, 1);
}

TEST(VxAttributeDepthMap, DescriptorsOfThePhotosImage) {
  TestPhotoServices services;
  auto photo = WallPhoto();
  services.SetImage(photo.get(), Render(*photo, Wall()));
  VxAttributeDepthMap* map = ClearedMap(photo.get(), false);
  ASSERT_TRUE(map->ComputeDenseDescriptors());
  const VexaDenseDescriptors& descriptors = map->GetDescriptors();
  EXPECT_TRUE(descriptors.GetDaisy().IsValid());
  EXPECT_EQ(descriptors.GetDaisy().GetXWidth(), 160);
  EXPECT_FALSE(descriptors.GetCorners().empty());
  EXPECT_TRUE(descriptors.GetMSR4().empty() && descriptors.GetMSR8().empty());
  // The copy shares the DAISY field.
  VxAttributeDepthMap copy(*map);
  EXPECT_TRUE(copy.GetDescriptors().GetDaisy().IsValid());
}

TEST(VxAttributeDepthMap, WithoutAnImageTheImageStepsFail) {
  auto photo = WallPhoto();
  VxAttributeDepthMap* map = ClearedMap(photo.get(), false);
  map->GetFlags().Fill(0x20);
  VxPointCloudContainer container;
  for (bool registered : {false, true}) {
    std::unique_ptr<TestPhotoServices> services;
    if (registered) services = std::make_unique<TestPhotoServices>();  // without an image for the photo
    meshtest::CaptureLog log;
    EXPECT_FALSE(map->ComputeDepthFlagEdgePixel()) << registered;
    EXPECT_FALSE(map->ComputeDenseDescriptors()) << registered;
    EXPECT_EQ(map->CreateColouredCloud(&container), nullptr) << registered;
    EXPECT_TRUE(log.Has("2:Depth map of photo 1: edge pixels without the photo's image")) << log.all;
    EXPECT_TRUE(log.Has("2:Depth map of photo 1: dense descriptors without the photo's image")) << log.all;
  }
  EXPECT_FALSE(map->GetDescriptors().GetDaisy().IsValid());
  for (size_t i = 0; i < map->GetFlags().CellCount(); ++i) ASSERT_EQ(map->GetFlags()[i], 0x20);
  EXPECT_EQ(container.GetList().Count(), 0);
}

TEST(VxAttributeDepthMap, SelftestStepsNeedTheirArguments) {
  TestPhotoServices services;
  auto photo = WallPhoto();
  services.SetImage(photo.get(), Render(*photo, Wall()));
  VxPointCloudContainer container;
  VxPlane plane = AsVxPlane(Wall());
  SelftestDepthMap::CreateColouredPointsFromDepthMap(photo.get(), &container);  // no map yet
  SelftestDepthMap::CreateDepthMapFromPlane(nullptr, &plane);
  SelftestDepthMap::CreateDepthMapFromPlane(photo.get(), nullptr);
  SelftestDepthMap::CreateDepthMapFromMesh(photo.get(), nullptr);
  EXPECT_EQ(VxAttributeDepthMap::Find(photo.get()), nullptr);
  EXPECT_EQ(container.GetList().Count(), 0);

  SelftestDepthMap::CreateSphereMapRadius(photo.get(), 3.0f);
  ASSERT_NE(VxAttributeDepthMap::Find(photo.get()), nullptr);
  EXPECT_EQ(VxAttributeDepthMap::Find(photo.get())->GetDepth().At(4, 4), 3.0f);
  SelftestDepthMap::CreateDepthMapFromPlane(photo.get(), &plane);
  VxAttributeDepthMap* map = VxAttributeDepthMap::Find(photo.get());
  EXPECT_NEAR(map->GetDepth().At(79, 59), 3.0, 0.1);
  SelftestDepthMap::CreatePointsFromDepthMap(photo.get(), &container);
  map->GetFlags().Fill(0x20);
  SelftestDepthMap::CreateColouredPointsFromDepthMap(photo.get(), &container);
  EXPECT_EQ(container.GetList().Count(), 2);
  EXPECT_EQ(container.Size(), 2 * map->GetDepth().CellCount());
}

TEST(VxAttributeDepthMap, FlagsAsAGreyImage) {
  MatchCamera tiny;
  tiny.width = 4;
  tiny.height = 3;
  auto photo = WallPhoto(tiny);
  VxAttributeDepthMap* map = ClearedMap(photo.get(), false);  // 3 x 2 cells
  map->GetFlags().At(0, 0) = 0x20;
  map->GetFlags().At(2, 1) = 0x84;
  projecttest::TempFolder folder;
  const std::string path = folder.Path("flags.pgm");
  ASSERT_TRUE(map->DbgSaveFlagsAsPGM(0x24, path.c_str()));
  EXPECT_EQ(meshtest::Slurp(path), "P2\n# VEXAMETRIC Image, TopDown 1\n3 2\n127\n127 0 0 \n0 0 127 \n");
  EXPECT_FALSE(map->DbgSaveFlagsAsPGM(0x24, nullptr));
  EXPECT_FALSE(map->DbgSaveFlagsAsPGM(0x24, folder.dir.c_str()));
}
