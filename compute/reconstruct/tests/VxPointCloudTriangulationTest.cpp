// Meshes from a project's oriented points: what is gathered, the statuses of
// a run, re-trimming of meshes, and one run through Open3D.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>

#include "compute/mesh/VxMesh.h"
#include "compute/mesh/VxMeshContainer.h"
#include "compute/mesh/VxMeshPly.h"
#include "compute/project/VxProject.h"
#include "compute/reconstruct/VxPointCloudTriangulation.h"
#include "compute/reconstruct/tests/ReconstructTestSupport.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointCloud.h"

using namespace reconstructtest;
using VexaTempl::TriangulationTrimParam;
using VexaTempl::Vx3DPoissonTriangluation;
using Status = VxPointCloudTriangulation::Status;
namespace fs = std::filesystem;

namespace {

const double kBase[3] = {2600000.0, 1200000.0, 400.0};

// The triangulation with its driver call replaced: it keeps what the driver
// was given and leaves the output file as the case asks.
class SeamTriangulation : public VxPointCloudTriangulation {
 public:
  enum class Result { Surface, Empty, Garbage, Fail, Open3d };

  void ShowProgress(int position, int maximum) override { shown.push_back({position, maximum}); }
  void IncProgress() override { ++increments; }

  Result result = Result::Surface;
  std::vector<Point3D_norm> records;
  double offset[3] = {0, 0, 0};
  int depth = 0;
  TriangulationTrimParam trim{};
  std::string path;
  std::vector<std::pair<int, int>> shown;
  int increments = 0;

 protected:
  bool RunDriver(Vx3DPoissonTriangluation& d) override {
    records = d.m_points;
    std::copy(d.m_offset, d.m_offset + 3, offset);
    depth = d.m_depth;
    trim = d.m_trim;
    path = std::string(d.m_outputFile.begin(), d.m_outputFile.end());
    Surface s;
    switch (result) {
      case Result::Surface:
        s = Grid(2, 2, [](int i, int j) { return i + j; });
        s.comments = {"offset 1.000000 2.000000 3.000000"};
        WriteSurface(path, s);
        return true;
      case Result::Empty: WriteSurface(path, s); return true;
      case Result::Garbage: std::ofstream(path) << "no mesh"; return true;
      case Result::Fail: return false;
      case Result::Open3d:
        // One thread: the tests run beside others, and OpenMP's waiting
        // threads slow a run down badly on a machine that is busy.
        d.m_threads = 1;
        return VxPointCloudTriangulation::RunDriver(d);
    }
    return false;
  }
};

class PointCloudTriangulation : public ::testing::Test {
 protected:
  PointCloudTriangulation() {
    project.SetProjectFilename(dir.Path("job.pro").c_str());
    triangulation.m_project = &project;
  }

  // Object points 1 ... n along x at the base; one oriented photo (looking
  // along z) measures point 1, so every point receives a normal.
  void AddObjectPoints(int n) {
    for (int i = 1; i <= n; ++i)
      project.GetCooList()->Add(VxPoint(i, kBase[0] + i, kBase[1] + 2 * i, kBase[2] + 0.5 * i));
    VxPhoto* photo = project.GetPhotoList()->Add(new VxPhoto(1));
    photo->SetHasAOR(true);
    photo->SetRotAOR(0.0, 0.0, 0.0);
    photo->GetImoList()->Add(VxPoint(1, 0.0, 0.0, 0.0));
  }

  // A cloud of the points (x, y, z relative to the base) with the normals
  // given (none: zero).
  VxPointCloud* AddCloud(std::initializer_list<std::array<double, 3>> points, bool active,
                         std::initializer_list<std::array<float, 3>> normals = {}) {
    VxPointCloud* cloud = project.GetPointCloudContainer().AddCloud();
    size_t i = 0;
    for (const auto& p : points) {
      VxScanPoint3d s(kBase[0] + p[0], kBase[1] + p[1], kBase[2] + p[2], 0u);
      if (i < normals.size()) {
        const auto& n = *(normals.begin() + i);
        s.nx = n[0], s.ny = n[1], s.nz = n[2];
      }
      cloud->AddPoint(s);
      ++i;
    }
    if (!active) cloud->ClearFlag(2);
    return cloud;
  }

  // A tilted plane of 6 x 7 points without normals (enough for the
  // estimated normals).
  VxPointCloud* AddPlaneCloud() {
    VxPointCloud* cloud = project.GetPointCloudContainer().AddCloud();
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 7; ++j)
        cloud->AddPoint(VxScanPoint3d(kBase[0] - 3 + i, kBase[1] + j, kBase[2] + 0.2 * i, 0u));
    return cloud;
  }

  TempFolder dir;
  CaptureLog log;
  VxProject project;
  SeamTriangulation triangulation;
};

void ExpectRecord(const Point3D_norm& r, double x, double y, double z, const double offset[3], const char* what) {
  EXPECT_FLOAT_EQ(r.x, static_cast<float>(x - offset[0])) << what;
  EXPECT_FLOAT_EQ(r.y, static_cast<float>(y - offset[1])) << what;
  EXPECT_FLOAT_EQ(r.z, static_cast<float>(z - offset[2])) << what;
}

TEST_F(PointCloudTriangulation, GathersObjectPointsAndActiveCloudsRelativeToTheBoxMinimum) {
  AddObjectPoints(5);
  VxPointCloud* some = AddCloud({{-2, 0, 1}, {0, -4, 1}, {1, 1, -1}}, true, {{1, 0, 0}});
  AddCloud({{-100, -100, -100}, {100, 100, 100}}, false);
  VxPointCloud* plane = AddPlaneCloud();

  VxMesh* mesh = triangulation.CalcTriangulation(0);
  ASSERT_NE(mesh, nullptr) << log.all;
  EXPECT_EQ(triangulation.GetStatus(), Status::Ok);
  EXPECT_EQ(project.GetMeshContainer().Count(), 1);
  EXPECT_EQ(mesh->m_vertices.size(), 9u);

  // The inactive cloud gives neither points nor box.
  const double* offset = triangulation.offset;
  EXPECT_EQ(offset[0], kBase[0] - 3);
  EXPECT_EQ(offset[1], kBase[1] - 4);
  EXPECT_EQ(offset[2], kBase[2] - 1);
  EXPECT_EQ(triangulation.m_box.Xmax(), kBase[0] + 5);
  ASSERT_EQ(triangulation.records.size(), 5u + 3u + 42u);

  // Object points in list order with the normals written into the project.
  const VxPoint* p = project.GetCooList()->First();
  for (int i = 0; i < 5; ++i, p = p->Next()) {
    ExpectRecord(triangulation.records[i], p->X, p->Y, p->Z, offset, "object point");
    EXPECT_EQ(triangulation.records[i].nz, p->DirZ);
    EXPECT_NE(p->DirX * p->DirX + p->DirY * p->DirY + p->DirZ * p->DirZ, 0.0f);
  }
  // A cloud with some normals is used as it is (zero normals included).
  ExpectRecord(triangulation.records[5], kBase[0] - 2, kBase[1], kBase[2] + 1, offset, "cloud point");
  EXPECT_EQ(triangulation.records[5].nx, 1.0f);
  EXPECT_EQ(triangulation.records[6].nx + triangulation.records[6].ny + triangulation.records[6].nz, 0.0f);
  EXPECT_FALSE((*some)[1].HasNormVector());
  // A cloud without normals gets estimated ones first.
  for (size_t i = 0; i < plane->Count(); ++i) {
    ASSERT_TRUE((*plane)[i].HasNormVector());
    EXPECT_EQ(triangulation.records[8 + i].nz, (*plane)[i].nz);
  }

  // Driver settings: default depth, the trimming parameters, a file beside
  // the project named after it.
  EXPECT_EQ(triangulation.depth, 9);
  EXPECT_EQ(triangulation.trim.TrimValue, 6.0f);
  EXPECT_EQ(triangulation.trim.Smooth, 5);
  EXPECT_EQ(fs::path(triangulation.path).parent_path(), fs::path(dir.dir));
  EXPECT_EQ(fs::path(triangulation.path).filename().string().rfind("job_", 0), 0u);
  EXPECT_EQ(std::string(mesh->GetName().chars()), triangulation.path);

  // Progress from 0 to the maximum 9 + 9 + 2, never beyond it.
  ASSERT_GE(triangulation.shown.size(), 2u);
  EXPECT_EQ(triangulation.shown.front(), std::make_pair(0, 20));
  EXPECT_EQ(triangulation.shown.back(), std::make_pair(20, 20));
  EXPECT_EQ(triangulation.increments, 5) << "two after the normals, object points, CAD, clouds";
}

TEST_F(PointCloudTriangulation, SelectionsNarrowWhatIsGathered) {
  AddObjectPoints(4);
  AddCloud({{0, 0, 0}, {1, 0, 0}}, true, {{0, 0, 1}, {0, 0, 1}});
  VxPointCloud* chosen = AddCloud({{5, 5, 5}, {6, 6, 6}, {7, 7, 7}}, true, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});

  // One object point selected: only it; one cloud point selected: only it,
  // the other active cloud left out.
  project.GetCooList()->Find(3, 0, nullptr)->SetFlag(1);
  (*chosen)[1].SetSelected(true);
  EXPECT_EQ(triangulation.CountSelCoo(), 1u);
  ASSERT_NE(triangulation.CalcTriangulation(0), nullptr) << log.all;
  ASSERT_EQ(triangulation.records.size(), 2u);
  const double* offset = triangulation.offset;
  ExpectRecord(triangulation.records[0], kBase[0] + 3, kBase[1] + 6, kBase[2] + 1.5, offset, "object point 3");
  ExpectRecord(triangulation.records[1], kBase[0] + 6, kBase[1] + 6, kBase[2] + 6, offset, "selected cloud point");

  // Object points switched off: the clouds alone.
  triangulation.m_useObjectPoints = false;
  (*chosen)[1].SetSelected(false);
  ASSERT_NE(triangulation.CalcTriangulation(0), nullptr);
  EXPECT_EQ(triangulation.records.size(), 5u);
}

TEST_F(PointCloudTriangulation, QualityDepthAndProgressMaximum) {
  AddCloud({{0, 0, 0}, {1, 0, 0}}, true, {{0, 0, 1}, {0, 0, 1}});
  struct Case {
    bool objects, cad;
    int maximum;
  };
  for (const Case& c : {Case{true, true, 24}, Case{true, false, 23}, Case{false, true, 23}, Case{false, false, 22}}) {
    triangulation.shown.clear();
    triangulation.m_useObjectPoints = c.objects;
    triangulation.m_useCadElements = c.cad;
    ASSERT_NE(triangulation.CalcTriangulation(4), nullptr);
    EXPECT_EQ(triangulation.depth, 13);
    EXPECT_EQ(triangulation.shown.front(), std::make_pair(0, c.maximum));
  }
}

TEST_F(PointCloudTriangulation, EveryFailureHasItsStatus) {
  // Nothing to reconstruct: no file is made.
  EXPECT_EQ(triangulation.CalcTriangulation(0), nullptr);
  EXPECT_EQ(triangulation.GetStatus(), Status::NothingToReconstruct);
  EXPECT_TRUE(triangulation.records.empty()) << "the driver was not run";
  // Object points nobody observes have no normal: nothing either.
  project.GetCooList()->Add(VxPoint(1, 1.0, 2.0, 3.0));
  EXPECT_EQ(triangulation.CalcTriangulation(0), nullptr);
  EXPECT_EQ(triangulation.GetStatus(), Status::NothingToReconstruct);

  AddCloud({{0, 0, 0}, {1, 0, 0}}, true, {{0, 0, 1}, {0, 0, 1}});
  struct Case {
    SeamTriangulation::Result result;
    Status status;
  };
  const Case cases[] = {
      {SeamTriangulation::Result::Fail, Status::ReconstructionFailed},
      {SeamTriangulation::Result::Empty, Status::NothingLeft},
      {SeamTriangulation::Result::Garbage, Status::ResultUnreadable},
      {SeamTriangulation::Result::Surface, Status::Ok},
  };
  for (const Case& c : cases) {
    triangulation.result = c.result;
    VxMesh* mesh = triangulation.CalcTriangulation(0);
    EXPECT_EQ(mesh != nullptr, c.status == Status::Ok);
    EXPECT_EQ(triangulation.GetStatus(), c.status);
    EXPECT_EQ(project.GetMeshContainer().Count(), c.status == Status::Ok ? 1 : 0);
    if (c.result == SeamTriangulation::Result::Empty)
      EXPECT_FALSE(fs::exists(triangulation.path)) << "an empty result is deleted";
  }

  // A project without a file name has no place for the mesh.
  VxProject unsaved;
  unsaved.SetProjectFilename("");
  unsaved.GetPointCloudContainer().AddCloud()->AddPoint(VxScanPoint3d(1, 2, 3, 0u));
  SeamTriangulation other;
  other.m_project = &unsaved;
  EXPECT_EQ(other.CalcTriangulation(0), nullptr);
  EXPECT_EQ(other.GetStatus(), Status::ProjectNotSaved);
  EXPECT_TRUE(other.records.empty());
}

TEST_F(PointCloudTriangulation, TrimKeepsTheMeshAndItsUnsavedEdits) {
  // A reconstructed mesh: values 0 ... 8 over a 4 x 4 grid.
  Surface grid = Grid(4, 4, [](int i, int j) { return i + j; });
  grid.comments = {"VEXAMETRIC 10 Triangulation", "offset 10.000000 20.000000 30.000000"};
  const std::string file = dir.Path("mesh.ply");
  WriteSurface(file, grid);
  const std::string bytes = Slurp(file);
  VxMesh* mesh = project.GetMeshContainer().ReadPlyFile(file.c_str());
  ASSERT_NE(mesh, nullptr);
  TriangulationTrimParam keepAll{3.0f, 9.0f, -1.0f, 0, 0.0f, false};

  // Unchanged: trimmed from its file into a new mesh at the same place.
  VxMesh* whole = triangulation.Trim(mesh, keepAll);
  ASSERT_NE(whole, nullptr) << log.all;
  EXPECT_EQ(whole->m_triangles.size(), 32u);
  EXPECT_EQ(whole->m_coordOffset.y, 20.0);
  EXPECT_NE(std::string(whole->GetName().chars()), file);

  // Triangles deleted and not saved: the trimming sees them deleted, the
  // mesh's file stays as it was.
  mesh->m_selection = {0, 1, 2, 3};
  ASSERT_EQ(mesh->DeleteSelected(), 4u);
  VxMesh* edited = triangulation.Trim(mesh, keepAll);
  ASSERT_NE(edited, nullptr) << log.all;
  EXPECT_EQ(edited->m_triangles.size(), 28u);
  EXPECT_EQ(edited->m_coordOffset.x, 10.0);
  EXPECT_EQ(Slurp(file), bytes);
  EXPECT_EQ(mesh->m_triangles.size(), 28u);
  EXPECT_NE(mesh->m_changeCount, 0);

  // Its file gone: trimmed from memory as well; a higher threshold cuts.
  fs::remove(file);
  mesh->m_changeCount = 0;
  TriangulationTrimParam cut = keepAll;
  cut.TrimValue = 4.0f;
  VxMesh* trimmed = triangulation.Trim(mesh, cut);
  ASSERT_NE(trimmed, nullptr);
  EXPECT_LT(trimmed->m_triangles.size(), 28u);
  for (const VxMeshVertex& v : trimmed->m_vertices) EXPECT_GE(v.value, 4.0f);
  EXPECT_EQ(project.GetMeshContainer().Count(), 4);

  // Nothing left, and no mesh at all.
  cut.TrimValue = 100.0f;
  EXPECT_EQ(triangulation.Trim(mesh, cut), nullptr);
  EXPECT_EQ(triangulation.GetStatus(), Status::NothingLeft);
  EXPECT_EQ(triangulation.Trim(nullptr, cut), nullptr);
  EXPECT_EQ(project.GetMeshContainer().Count(), 4);
  // No temporary file is left behind.
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
    EXPECT_EQ(entry.path().filename().string().rfind("vexa-trim-", 0), std::string::npos) << entry.path();
}

TEST_F(PointCloudTriangulation, SphereThroughOpenThreeD) {
  // A sphere of radius 5 at survey coordinates as one cloud; depth 5.
  VxPointCloud* cloud = project.GetPointCloudContainer().AddCloud();
  const double centre[3] = {0.0, 0.0, 0.0};
  for (const Point3D_norm& r : SpherePoints(1500, 5.0, centre)) {
    VxScanPoint3d p(kBase[0] + r.x, kBase[1] + r.y, kBase[2] + r.z, 0u);
    p.nx = r.nx, p.ny = r.ny, p.nz = r.nz;
    cloud->AddPoint(p);
  }
  triangulation.result = SeamTriangulation::Result::Open3d;
  triangulation.m_trimParam.TrimValue = 1.0f;
  VxMesh* mesh = triangulation.CalcTriangulation(-4);
  ASSERT_NE(mesh, nullptr) << log.all;
  EXPECT_EQ(triangulation.depth, 5);
  ASSERT_GT(mesh->m_vertices.size(), 300u);
  const double cell = 2 * 5.0 * 1.1 / (1 << 5);
  for (const VxMeshVertex& v : mesh->m_vertices) {
    const double d[3] = {v.x + mesh->m_coordOffset.x - kBase[0], v.y + mesh->m_coordOffset.y - kBase[1],
                         v.z + mesh->m_coordOffset.z - kBase[2]};
    EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 5.0, cell);
  }
  EXPECT_EQ(mesh->m_comments.front(), String("VEXAMETRIC 10 Triangulation"));
  // Gathering (two, object points, CAD, clouds), the driver's three stages
  // and the trimming; then the display is filled up.
  EXPECT_EQ(triangulation.increments, 9);
  EXPECT_EQ(triangulation.shown.back(), std::make_pair(16, 16));
}

}  // namespace
