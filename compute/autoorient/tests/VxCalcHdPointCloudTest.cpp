// The dense point cloud: reduction factors, the usable photos, the progress
// messages, the cloud of a rendered plane, and starting, stopping and
// destroying a run.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include "compute/autoorient/VxCalcHdPointCloud.h"
#include "compute/autoorient/VxRunHdCloud.h"
#include "compute/autoorient/tests/support/RecordingTarget.h"
#include "compute/matching/VxAttributeDepthMap.h"
#include "compute/matching/tests/support/MatchingScene.h"
#include "compute/mesh/VxMeshContainer.h"
#include "compute/mesh/tests/MeshTestSupport.h"
#include "compute/project/VxProject.h"
#include "core/model/VxPointCloud.h"
#include "match/maps/VxAutoMeasureComm.h"

namespace fs = std::filesystem;
using namespace matching_test;
using autoorient_test::RecordingTarget;

namespace {

// Scaled copies wait at a gate until it opens or a stop is asked for, so
// that a test can act while a run is surely active.
class GatedServices : public TestPhotoServices {
 public:
  explicit GatedServices(const VxAutoMeasureComm& comm) : m_Comm(comm) {}
  VxPhoto* CopyAndScalePhoto(const VxPhoto* photo, double scale, bool keepRotation) override {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_bEntered = true;
    m_Changed.notify_all();
    while (!m_bOpen && m_Comm.m_Cancel == 0) m_Changed.wait_for(lock, std::chrono::milliseconds(5));
    lock.unlock();
    return TestPhotoServices::CopyAndScalePhoto(photo, scale, keepRotation);
  }
  void WaitEntered() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_bEntered; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bOpen = true;
    m_Changed.notify_all();
  }

 private:
  const VxAutoMeasureComm& m_Comm;
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  bool m_bEntered = false, m_bOpen = false;
};

class PanoramaPhoto : public VxPhoto {
 public:
  using VxPhoto::VxPhoto;
  bool IsZoriPanorama() const override { return true; }
};

// The rectangle |x| <= 0.8, |z| <= 0.6 of the wall y = 0 as two triangles
// of their own colours, as a mesh and as a rendered scene. Its corners lie
// inside the photos' frames (a triangle is in view by its corners).
constexpr float kHalfWidth = 0.8f, kHalfHeight = 0.6f;

FlatTriangles WallScene() {
  const double a[3] = {-kHalfWidth, 0, -kHalfHeight}, b[3] = {kHalfWidth, 0, -kHalfHeight},
               c[3] = {kHalfWidth, 0, kHalfHeight}, d[3] = {-kHalfWidth, 0, kHalfHeight};
  FlatTriangles scene;
  scene.Add(a, b, c, VxBgra{230, 235, 240, 255});
  scene.Add(a, c, d, VxBgra{20, 30, 150, 255});
  return scene;
}

VxMesh WallMesh() {
  return meshtest::MakeMesh({{-kHalfWidth, 0, -kHalfHeight},
                             {kHalfWidth, 0, -kHalfHeight},
                             {kHalfWidth, 0, kHalfHeight},
                             {-kHalfWidth, 0, kHalfHeight}},
                            {{0, 1, 2}, {0, 2, 3}});
}

class DenseCloud : public testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("vexa-hdcloud-" + std::to_string(::getpid()) + "-" +
                                          testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    comm.SetHWnd(nullptr);
    VxMesh* mesh = project.GetMeshContainer().AddMesh();
    *mesh = WallMesh();
    mesh->SetActive();
  }
  void TearDown() override { fs::remove_all(folder); }

  // The path of an image file in the folder; made when asked for.
  std::string ImageFile(unsigned int id, bool exists = true) {
    const std::string path = (folder / ("photo" + std::to_string(id) + ".jpg")).string();
    if (exists) std::ofstream(path) << "image";
    return path;
  }

  // A photo of the wall in the project with its rendered image and two
  // measurements in the project.
  VxPhoto* AddWallPhoto(TestPhotoServices& services, unsigned int id, const double from[3]) {
    const double to[3] = {0, 0, 0};
    std::unique_ptr<VxPhoto> photo = MakePhoto(id, from, to);
    photo->SetName(String(ImageFile(id).c_str()));
    for (unsigned int k = 1; k <= 2; ++k) {
      VxPoint imo(100 + k, 0.5 * k, -0.25 * k, 0.0);
      imo.SetPhotoId(id);
      project.GetImoList()->Add(imo);
    }
    VxPhoto* added = project.AddPhoto(*photo);
    services.SetImage(added, Render(*added, WallScene()));
    return added;
  }

  fs::path folder;
  VxProject project;
  VxAutoMeasureComm comm;
};

const double kFromA[3] = {0.3, -3.0, 0.2};
const double kFromB[3] = {-0.4, -3.2, -0.1};
const double kFromC[3] = {0.1, -2.8, 0.4};

}  // namespace

TEST(VxCalcHdPointCloudScale, HalvesTheLongerSideUntilItIsAtMost800Pixels) {
  struct Case {
    double width, height, factor;
  } cases[] = {
      {6000, 4000, 0.125}, {800, 600, 1.0}, {1600, 1200, 0.5}, {1601, 900, 0.25}, {600, 1601, 0.25}, {799.5, 10, 1.0},
  };
  for (const Case& c : cases) {
    VxPhoto photo(1, "p.jpg");
    photo.SetDigiRegion(VxRegion(0, 0, c.width, c.height));
    EXPECT_EQ(VxCalcHdPointCloud::GetScaleFactor(&photo), c.factor) << c.width << " x " << c.height;
  }
  // A region that is no number is not reduced (and the loop ends).
  VxPhoto broken(1, "p.jpg");
  broken.SetDigiRegion(VxRegion(0, 0, INFINITY, 10));
  EXPECT_EQ(VxCalcHdPointCloud::GetScaleFactor(&broken), 1.0);
  EXPECT_EQ(VxCalcHdPointCloud::GetScaleFactor(nullptr), 1.0);
}

TEST_F(DenseCloud, OnlyOrientedDigitalPhotosWithAnImageFileAreUsed) {
  TestPhotoServices services;
  struct Case {
    const char* what;
    bool oriented, digital, file, usable;
  } cases[] = {
      {"usable", true, true, true, true},        {"not oriented", false, true, true, false},
      {"analogue", true, false, true, false},    {"image file missing", true, true, false, false},
      {"second usable", true, true, true, true},
  };
  unsigned int id = 0;
  for (const Case& c : cases) {
    ++id;
    VxPhoto photo(id, String(ImageFile(id, c.file).c_str()));
    photo.SetHasAOR(c.oriented);
    photo.SetPhototype(c.digital ? Digital : Analog);
    EXPECT_EQ(VxCalcHdPointCloud::IsUsable(photo), c.usable) << c.what;
    project.AddPhoto(photo);
  }
  PanoramaPhoto panorama(99, String(ImageFile(99).c_str()));
  panorama.SetHasAOR(true);
  panorama.SetPhototype(Digital);
  EXPECT_FALSE(VxCalcHdPointCloud::IsUsable(panorama));

  // Two usable photos: too few, but they are taken.
  VxCalcHdPointCloud cloud;
  EXPECT_FALSE(cloud.SetProject(&project));
  ASSERT_EQ(cloud.GetPhotos().size(), 2u);
  EXPECT_EQ(cloud.GetPhotos()[0]->GetId(), 1u);
  EXPECT_EQ(cloud.GetPhotos()[1]->GetId(), 5u);

  // A third one is enough; a second call lists each photo once.
  VxPhoto third(6, String(ImageFile(6).c_str()));
  third.SetHasAOR(true);
  third.SetPhototype(Digital);
  project.AddPhoto(third);
  EXPECT_TRUE(cloud.SetProject(&project));
  EXPECT_EQ(cloud.GetPhotos().size(), 3u);
  EXPECT_FALSE(cloud.SetProject(nullptr));
}

TEST_F(DenseCloud, TwoPhotosOfAMeshedWallGiveAColouredCloudOnTheWall) {
  TestPhotoServices services;
  VxPhoto* first = AddWallPhoto(services, 1, kFromA);
  AddWallPhoto(services, 2, kFromB);
  const ImageMap<VxBgra> image = Render(*first, WallScene());
  ASSERT_EQ(project.GetImoList()->Count(), 4);

  VxCalcHdPointCloud computation;
  computation.SetComm(&comm);
  EXPECT_FALSE(computation.SetProject(&project));  // two photos still run
  RecordingTarget target;
  ASSERT_EQ(computation.StartCalcThread(&target), 1);
  computation.Wait();
  EXPECT_EQ(comm.m_Running, 0);
  ASSERT_EQ(computation.GetScaledPhotos().size(), 2u);

  // One pair of messages per photo, no end message.
  const unsigned int expected[][3] = {{1425, 1, 0}, {1425, 0, 0}, {1425, 2, 0}, {1425, 0, 0}};
  ASSERT_EQ(target.messages.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(target.messages[i].msg, expected[i][0]) << i;
    EXPECT_EQ(target.messages[i].wParam, expected[i][1]) << i;
    EXPECT_EQ(target.messages[i].lParam, expected[i][2]) << i;
  }

  // The first copy's cloud takes every pixel with a depth except the edge
  // pixels (the outline and the diagonal between the two colours).
  const VxAttributeDepthMap* map = VxAttributeDepthMap::Find(computation.GetScaledPhotos()[0]);
  ASSERT_NE(map, nullptr);
  size_t withDepth = 0, kept = 0;
  for (size_t i = 0; i < map->GetDepth().CellCount(); ++i) {
    if (map->GetDepth()[i] == 0.0f) continue;
    ++withDepth;
    kept += (map->GetFlags()[i] & VxAttributeDepthMap::DepthFlagEdge) == 0;
  }
  const VxPointCloud* cloud = project.GetPointCloudContainer().First();
  ASSERT_NE(cloud, nullptr);
  EXPECT_EQ(project.GetPointCloudContainer().GetList().Count(), 1);
  EXPECT_EQ(std::string(cloud->GetName().chars()), "Cloud " + std::string(first->GetName().chars()));
  EXPECT_GT(cloud->Count(), 8000u);
  EXPECT_EQ(cloud->Count(), kept);
  EXPECT_GT(withDepth - kept, 200u);

  // Its points lie on the wall, coloured like the pixels they were seen in.
  const VxBikoTransform toPixel(first, ObjectToPixel, true);
  const VxVector& centre = first->GetPosAOR();
  for (const VxScanPoint3d& p : cloud->Points()) {
    const double range = std::hypot(p.x - centre[1], p.y - centre[2], p.z - centre[3]);
    ASSERT_LE(std::fabs(p.y), 1e-6 * range) << p.x << " " << p.z;
    ASSERT_LE(std::fabs(p.x), kHalfWidth + 0.02);
    ASSERT_LE(std::fabs(p.z), kHalfHeight + 0.02);
    double x = p.x, y = p.y, z = p.z;
    ASSERT_TRUE(toPixel.Transform(&x, &y, &z));
    const long px = std::lround(x), py = std::lround(y);
    ASSERT_NEAR(x, px, 1e-3);
    ASSERT_NEAR(y, py, 1e-3);
    const VxBgra& pixel = image.At(static_cast<int>(px), static_cast<int>(py));
    ASSERT_EQ(p.color, static_cast<uint32_t>(pixel.r | pixel.g << 8 | pixel.b << 16)) << px << " " << py;
  }

  // The user's photos and the project keep their measurements; the copies
  // have copies of them.
  EXPECT_EQ(project.GetImoList()->Count(), 4);
  for (VxPhoto* photo = project.GetPhotoList()->First(); photo; photo = photo->Next()) {
    ASSERT_EQ(photo->CountImo(), 2) << photo->GetId();
    EXPECT_NE(photo->FindImo(101), nullptr);
    EXPECT_EQ(photo->FindAttribute(VxAttributeDepthMap::kName), nullptr);
  }
  for (const VxPhoto* copy : computation.GetScaledPhotos()) EXPECT_EQ(copy->CountImo(), 2);

  // Unattended, the same cloud once more, with what the run did.
  RecordingTarget unattended;
  const VxHdCloudSummary summary = VxRunHdCloud(project, &unattended, &comm);
  EXPECT_EQ(summary.usablePhotos, 2);
  EXPECT_EQ(summary.preparedCopies, 2);
  EXPECT_FALSE(summary.cancelled);
  EXPECT_EQ(summary.cloudName, cloud->GetName().chars());
  EXPECT_EQ(summary.cloudPoints, cloud->Count());
  EXPECT_EQ(unattended.Count(1425), 4);
  EXPECT_EQ(project.GetPointCloudContainer().GetList().Count(), 2);
}

TEST_F(DenseCloud, AKeptCloudEntersTheProjectOnlyWhenTransferred) {
  TestPhotoServices services;
  VxPointCloud* before = project.GetPointCloudContainer().AddCloud(0, "existing");
  AddWallPhoto(services, 1, kFromA);
  AddWallPhoto(services, 2, kFromB);
  VxCalcHdPointCloud computation;
  computation.SetComm(&comm);
  computation.SetAddToProject(false);
  computation.SetProject(&project);
  EXPECT_EQ(computation.TransferClouds(), 0) << "nothing made yet";
  ASSERT_EQ(computation.StartCalcThread(nullptr), 1);
  computation.Wait();
  EXPECT_EQ(project.GetPointCloudContainer().GetList().Count(), 1) << "the worker left the project's clouds alone";
  ASSERT_EQ(computation.GetOwnClouds().GetList().Count(), 1);
  const VxPointCloud* made = computation.GetOwnClouds().First();

  EXPECT_EQ(computation.TransferClouds(), 1);
  EXPECT_EQ(computation.GetOwnClouds().GetList().Count(), 0);
  ASSERT_EQ(project.GetPointCloudContainer().GetList().Count(), 2);
  EXPECT_EQ(project.GetPointCloudContainer().GetList().Last(), made);
  EXPECT_NE(made->GetId(), before->GetId());
  EXPECT_GT(made->Count(), 8000u);
  EXPECT_EQ(computation.TransferClouds(), 0) << "moved once";
}

TEST_F(DenseCloud, OnePhotoGivesNoCloud) {
  TestPhotoServices services;
  AddWallPhoto(services, 1, kFromA);
  const VxHdCloudSummary summary = VxRunHdCloud(project, nullptr, &comm);
  EXPECT_EQ(summary.preparedCopies, 1);
  EXPECT_EQ(summary.cloudPoints, 0u);
  EXPECT_TRUE(summary.cloudName.empty());
  EXPECT_EQ(project.GetPointCloudContainer().First(), nullptr);
}

TEST_F(DenseCloud, ASecondStartDuringARunDoesNothing) {
  GatedServices services(comm);
  unsigned int id = 10;
  for (const double* from : {kFromA, kFromB, kFromC}) AddWallPhoto(services, ++id, from);
  VxCalcHdPointCloud cloud;
  cloud.SetComm(&comm);
  ASSERT_TRUE(cloud.SetProject(&project));
  RecordingTarget first, second;
  ASSERT_EQ(cloud.StartCalcThread(&first), 1);
  services.WaitEntered();
  EXPECT_TRUE(cloud.IsRunning());
  EXPECT_EQ(cloud.StartCalcThread(&second), 0);
  EXPECT_FALSE(cloud.SetProject(&project));
  services.Open();
  cloud.Wait();
  EXPECT_FALSE(cloud.IsRunning());
  EXPECT_EQ(cloud.GetScaledPhotos().size(), 3u);
  EXPECT_EQ(first.Count(1425), 6);
  EXPECT_EQ(second.Count(1425), 0);
  EXPECT_EQ(project.GetPointCloudContainer().GetList().Count(), 1);

  // A start after the end runs again and adds its copies.
  ASSERT_EQ(cloud.StartCalcThread(&second), 1);
  cloud.Wait();
  EXPECT_EQ(cloud.GetScaledPhotos().size(), 6u);
  EXPECT_EQ(second.Count(1425), 6);
  EXPECT_EQ(project.GetPointCloudContainer().GetList().Count(), 2);
}

TEST_F(DenseCloud, CancelAndDestructionStopTheRunAfterThePhotoInProgress) {
  // The page's cancel: the first photo is finished, no cloud is made.
  {
    GatedServices services(comm);
    unsigned int id = 20;
    for (const double* from : {kFromA, kFromB, kFromC}) AddWallPhoto(services, ++id, from);
    VxCalcHdPointCloud cloud;
    cloud.SetComm(&comm);
    cloud.SetProject(&project);
    RecordingTarget target;
    cloud.StartCalcThread(&target);
    services.WaitEntered();
    comm.m_Cancel = 1;
    cloud.Wait();
    EXPECT_EQ(cloud.GetScaledPhotos().size(), 1u);
    EXPECT_EQ(target.Count(1425), 2);
    EXPECT_EQ(comm.m_Running, 0);
    EXPECT_EQ(project.GetPointCloudContainer().First(), nullptr);
  }
  // Closing the wizard during a run: the object stops and joins its worker
  // and deletes the copies.
  {
    GatedServices services(comm);
    for (VxPhoto* photo = project.GetPhotoList()->First(); photo; photo = photo->Next())
      services.SetImage(photo, Render(*photo, WallScene()));
    auto cloud = std::make_unique<VxCalcHdPointCloud>();
    cloud->SetComm(&comm);
    cloud->SetProject(&project);
    cloud->StartCalcThread(nullptr);
    services.WaitEntered();
    cloud.reset();
    EXPECT_EQ(services.copies, 1);
    EXPECT_EQ(comm.m_Running, 0);
    EXPECT_EQ(project.GetPointCloudContainer().First(), nullptr);
  }
}
