// The local project of dense matching (photos, points seen three times,
// neighbour counts, pinhole copies) and the simple dense cloud from meshes.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "compute/matching/VexaDenseProject.h"
#include "compute/matching/VxAttributeDepthMap.h"
#include "compute/matching/tests/support/MatchingScene.h"
#include "compute/mesh/VxMeshContainer.h"
#include "compute/mesh/tests/MeshTestSupport.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/base/VxRand.h"
#include "core/model/VxPointCloud.h"

using namespace matching_test;

namespace {

// A source project of five photos with image files (photo 5 without an
// orientation) and measurements of points 1..12:
//   points 1-5: photos 1, 2, 3       (taken over; 1 and 2 share 5 points)
//   point 6:    photos 1, 2          (2 measurements: left out)
//   point 7:    photos 1, 2, 5       (photo 5 is not local: left out)
//   point 8:    photos 2, 3, 4       (no object point: left out)
//   point 9:    photos 1, 3, 4
//   point 12:   an object point nobody measured
struct SourceProject {
  SourceProject() {
    for (unsigned id = 1; id <= 5; ++id) {
      const double from[3] = {0.2 * id, -2.0, 0.0}, to[3] = {0.0, 0.0, 0.0};
      auto photo = MakePhoto(id, from, to);
      photo->SetName(String(folder.Make("p" + std::to_string(id) + ".jpg").c_str()));
      photo->SetHasAOR(id != 5);
      project.GetPhotoList()->Add(photo.release());
    }
    const unsigned measured[][4] = {{1, 1, 2, 3}, {2, 1, 2, 3}, {3, 1, 2, 3}, {4, 1, 2, 3}, {5, 1, 2, 3},
                                    {6, 1, 2, 0}, {7, 1, 2, 5}, {8, 2, 3, 4}, {9, 1, 3, 4}};
    for (const auto& m : measured)
      for (int k = 1; k < 4; ++k)
        if (m[k]) {
          VxPoint imo(m[0], 0.1 * m[0], 0.2 * k, 0.0);
          imo.SetPhotoId(m[k]);
          project.GetImoList()->Add(imo);
        }
    for (unsigned id : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 9u, 12u}) {
      VxPoint point(id, 1.0 * id, 2.0, 3.0);
      point.NImo = 7;
      project.GetCooList()->Add(point);
    }
  }
  projecttest::TempFolder folder;
  VxProject project;
};

int ImoCount(const VxPhoto* photo) {
  int n = 0;
  for (const VxPoint* p = photo->FirstImo(); p; p = p->Next()) ++n;
  return n;
}

}  // namespace

TEST(VexaDenseProject, CollectsPointsSeenThreeTimes) {
  SourceProject source;
  // A panorama-free, digital, oriented photo whose file is missing is left out too.
  auto missing = MakePhoto(6, std::array{1.0, -2.0, 0.0}.data(), std::array{0.0, 0.0, 0.0}.data());
  missing->SetName(String(source.folder.Path("gone.jpg").c_str()));
  source.project.GetPhotoList()->Add(missing.release());

  VexaDenseProject dense(&source.project);
  EXPECT_EQ(dense.GetSourceProject(), &source.project);
  VxProject& local = dense.GetLocalProject();
  EXPECT_EQ(local.GetPhotoList()->Count(), 4);
  EXPECT_EQ(local.FindPhoto(5), nullptr);
  EXPECT_EQ(local.FindPhoto(6), nullptr);

  // Points 1-5 and 9 with their measurements (3 each).
  EXPECT_EQ(local.GetCooList()->Count(), 6);
  for (unsigned id : {6u, 7u, 8u, 12u}) EXPECT_EQ(local.GetCooList()->Find(id), nullptr) << id;
  for (const VxPoint* p = local.GetCooList()->First(); p; p = p->Next()) EXPECT_EQ(p->NImo, 0);
  EXPECT_EQ(local.GetImoList()->Count(), 18);
  EXPECT_EQ(ImoCount(local.FindPhoto(1)), 6);  // 1-5, 9
  EXPECT_EQ(ImoCount(local.FindPhoto(2)), 5);
  EXPECT_EQ(ImoCount(local.FindPhoto(3)), 6);
  EXPECT_EQ(ImoCount(local.FindPhoto(4)), 1);

  // Neighbour counts, both ways.
  EXPECT_EQ(local.FindPhoto(1)->m_NeighbourCount, (std::map<unsigned, int>{{2, 5}, {3, 6}, {4, 1}}));
  EXPECT_EQ(local.FindPhoto(2)->m_NeighbourCount, (std::map<unsigned, int>{{1, 5}, {3, 5}}));
  EXPECT_EQ(local.FindPhoto(4)->m_NeighbourCount, (std::map<unsigned, int>{{1, 1}, {3, 1}}));
  // The source is untouched.
  EXPECT_EQ(source.project.GetImoList()->Count(), 26);
  EXPECT_TRUE(source.project.FindPhoto(1)->m_NeighbourCount.empty());

  EXPECT_EQ(dense.FindNeighbourImages(), 0);
  EXPECT_EQ(dense.CalcDense(), 0);
  dense.DbgPrintfLocalProject();
  // A copy copies the local project and the source.
  VexaDenseProject copy(dense);
  EXPECT_EQ(copy.GetPhotoList()->Count(), 4);
  EXPECT_EQ(copy.GetSourceProject(), &source.project);

  VexaDenseProject empty;
  EXPECT_EQ(empty.CollectAorPhotos(), 0);
  EXPECT_EQ(empty.CollectImosAndCoo(), 0);
}

TEST(VexaDenseProject, PinholeCopiesJoinTheSource) {
  SourceProject source;
  TestPhotoServices services;
  for (VxPhoto* photo = source.project.FirstPhoto(); photo; photo = photo->Next())
    services.SetImage(photo, ImageMap<VxBgra>(160, 120, true));
  VexaDenseProject dense(&source.project);
  // The local photos are copies: their images come from the same source.
  for (VxPhoto* photo = dense.FirstPhoto(); photo; photo = photo->Next())
    services.SetImage(photo, ImageMap<VxBgra>(160, 120, true));
  projecttest::EventCounter events;
  source.project.GetPhotoList()->AddObserver(&events);
  dense.DbgCreatePinholePhotos(1.0);
  EXPECT_EQ(source.project.GetPhotoList()->Count(), 9);
  EXPECT_EQ(events.total, 1);
  unsigned expected = 6;
  int k = 0;
  for (const VxPhoto* photo = source.project.FirstPhoto(); photo; photo = photo->Next(), ++k) {
    if (k >= 5) {
      EXPECT_EQ(photo->GetId(), expected++);
    }
  }
  EXPECT_EQ(services.pinholes, 4);
  source.project.GetPhotoList()->RemoveObserver(&events);
}

namespace {

// Two marked photos in front of a square mesh (two triangles) at y = 0,
// smaller than their view.
struct MeshScene {
  MeshScene() {
    for (unsigned id = 1; id <= 3; ++id) {
      const double from[3] = {0.3 * id - 0.6, -2.5, 0.1}, to[3] = {0.0, 0.0, 0.0};
      VxPhoto* photo = project.GetPhotoList()->Add(MakePhoto(id, from, to).release());
      if (id != 3) photo->SetFlag(0x4);
    }
    const double origin[3] = {0, 0, 0}, a[3] = {1, 0, 0}, b[3] = {0, 0, 1};
    const TexturedPlane plane(origin, a, b, 0.05, 2);
    for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next())
      services.SetImage(photo, Render(*photo, plane));
    VxMesh* mesh = project.GetMeshContainer().AddMesh();
    *mesh = meshtest::MakeMesh({{-0.5f, 0, -0.4f}, {0.5f, 0, -0.4f}, {0.5f, 0, 0.4f}, {-0.5f, 0, 0.4f}},
                               {{0, 1, 2}, {0, 2, 3}});
    mesh->SetActive();
  }
  // The mesh depths of a photo's unscaled copy.
  ImageMap<float> MeshDepths(unsigned id) {
    std::unique_ptr<VxPhoto> copy(services.CopyAndScalePhoto(project.FindPhoto(id), 1.0, false));
    VxAttributeDepthMap* map = VxAttributeDepthMap::FindOrCreate(copy.get());
    map->CreateClearDepthImage(true);
    map->Compute(&project.GetMeshContainer());
    return ImageMap<float>(map->GetDepth());
  }
  TestPhotoServices services;
  VxProject project;
};

}  // namespace

TEST(VexaFakeDense, CloudsFromTheMeshDepths) {
  MeshScene scene;
  const ImageMap<float> truth = scene.MeshDepths(1);
  ASSERT_GT(truth.CountNonZero(), 5000u);
  ASSERT_LT(truth.CountNonZero(), truth.CellCount());  // the mesh does not fill the view

  for (double noise : {0.0, 0.01}) {
    VxSrand(5);
    VxPointCloudContainer& clouds = scene.project.GetPointCloudContainer();
    while (clouds.First()) clouds.Delete(clouds.First());
    VexaFakeDense fake(&scene.project, 1.0, noise, false);
    ASSERT_EQ(fake.GetPhotoCount(), 2);
    const VxAttributeDepthMap* map = VxAttributeDepthMap::Find(fake.GetPhoto(0));
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->GetFlags().IsEmpty());
    double largest = 0.0;
    for (size_t i = 0; i < truth.CellCount(); ++i) {
      const double grown = map->GetDepth()[i] - truth[i];
      if (truth[i] == 0.0f) {
        ASSERT_EQ(map->GetDepth()[i], 0.0f);
        continue;
      }
      ASSERT_GE(grown, 0.0) << i;
      ASSERT_LE(grown, noise + 1e-6) << i;
      largest = std::max(largest, grown);
    }
    if (noise > 0.0) {
      EXPECT_GT(largest, 0.009);
    }
    // One cloud per marked photo, one point per depth.
    ASSERT_EQ(clouds.GetList().Count(), 2);
    EXPECT_STREQ(clouds.First()->GetName().chars(), "Cloud photo1.jpg");
    EXPECT_EQ(clouds.First()->Count(), truth.CountNonZero());
  }
  EXPECT_EQ(scene.services.copies, 2 * 2 + 1);
}

TEST(VexaFakeDense, MergingBadValuesAndNoMarkedPhotos) {
  MeshScene scene;
  VxPointCloudContainer& clouds = scene.project.GetPointCloudContainer();
  {
    VexaFakeDense fake(&scene.project, 0.5, 0.0, true);
    EXPECT_EQ(fake.GetPhotoCount(), 2);
  }
  ASSERT_EQ(clouds.GetList().Count(), 1);
  EXPECT_STREQ(clouds.First()->GetName().chars(), "MergedCloud ");
  const size_t merged = clouds.First()->Count();
  EXPECT_GT(merged, 2000u);
  clouds.Delete(clouds.First());
  { VexaFakeDense fake(&scene.project, 0.5, 0.0, false); }
  ASSERT_EQ(clouds.GetList().Count(), 2);
  EXPECT_EQ(clouds.First()->Count() + static_cast<VxPointCloud*>(clouds.First()->Next())->Count(), merged);
  while (clouds.First()) clouds.Delete(clouds.First());

  // Unusable scale or noise: nothing at all.
  for (const std::array<double, 2> bad : {std::array{0.0, 0.0}, std::array{-1.0, 0.0}, std::array{std::nan(""), 0.0},
                                          std::array{1.0, -0.1}, std::array{1.0, HUGE_VAL}}) {
    projecttest::CaptureLog log;
    VexaFakeDense fake(&scene.project, bad[0], bad[1], true);
    EXPECT_EQ(fake.GetPhotoCount(), 0);
    EXPECT_TRUE(log.Has("2:Simple dense cloud: scale")) << log.all;
  }
  EXPECT_EQ(clouds.GetList().Count(), 0);

  // No marked photo, merging: an empty "MergedCloud ".
  for (VxPhoto* photo = scene.project.FirstPhoto(); photo; photo = photo->Next()) photo->ClearFlag(0x4);
  VexaFakeDense none(&scene.project, 1.0, 0.0, true);
  ASSERT_EQ(clouds.GetList().Count(), 1);
  EXPECT_STREQ(clouds.First()->GetName().chars(), "MergedCloud ");
  EXPECT_EQ(clouds.First()->Count(), 0u);
}
