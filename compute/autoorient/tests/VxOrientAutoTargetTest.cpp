// The target-based automatic orientation on a test field of coded targets:
// detection (restored target files), orientation, calibration, the result
// transfer, the camera file, the worker threads and the order of the
// block's growth.

#include "compute/autoorient/VxAutoTargetModelOrientation.h"
#include "compute/autoorient/VxOrientAutoTarget.h"
#include "compute/autoorient/tests/support/RecordingTarget.h"
#include "compute/autoorient/tests/support/TargetField.h"
#include "compute/orient/tests/BundleTestSupport.h"
#include "compute/project/VxVirtualProject.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxCooOrGsiFile.h"
#include "core/model/VxPhoto.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

using autoorient_test::RecordingTarget;
using autoorient_test::TargetField;
using autoorient_test::TargetFieldOptions;

namespace {

// Each photo's measurements as (id, x, y).
std::map<unsigned int, std::vector<std::vector<double>>> MeasurementsOf(VxProject& project) {
  std::map<unsigned int, std::vector<std::vector<double>>> all;
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next())
    for (const VxPoint* p = photo->GetImoList()->First(); p; p = p->Next())
      all[photo->GetId()].push_back({static_cast<double>(p->GetId()), p->X, p->Y});
  return all;
}

int CountOriented(VxProject& project) {
  int n = 0;
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) n += photo->HasAOR() ? 1 : 0;
  return n;
}

class TargetOrientation : public ::testing::Test {
 protected:
  // The orientation of the field's project with its test field read.
  std::unique_ptr<VxOrientAutoTarget> Orient(VxVirtualProject& handle, const TargetField& field) {
    auto orient = std::make_unique<VxOrientAutoTarget>(&handle);
    orient->SetComm(&comm);
    orient->SetEngineRunner(orient_test::InProcessEngine());
    EXPECT_TRUE(orient->ReadTestField(field.CooFile()));
    return orient;
  }

  projecttest::TempFolder folder;
  VxAutoMeasureComm comm;
  RecordingTarget page;
};

TEST_F(TargetOrientation, EveryPhotoOfTheFieldIsOrientedAndTheControlPointsStayOnce) {
  TargetField field(folder.dir);
  VxProject& user = field.Project();
  // The user's project holds the test field too, with one given value
  // of its own, and a point of a former run.
  ASSERT_TRUE(VxReadCooOrGsiFile(*user.GetCooList(), field.CooFile().c_str()));
  VxPoint* given = user.GetCooList()->Find(field.ControlIds().front());
  given->X += 0.001;
  const double givenX = given->X;
  user.GetCooList()->Add(new VxPoint(9999u, 1.0, 2.0, 3.0));

  VxVirtualProject handle(&user);
  auto orient = Orient(handle, field);
  comm.SetHWnd(&page);
  orient->DetectTargets(true);
  // Each photo's targets restored as measurements, announced once each.
  const auto measured = MeasurementsOf(orient->GetWorkingProject());
  for (const auto& [photo, ids] : field.Targets()) {
    ASSERT_EQ(measured.count(photo), 1u) << photo;
    EXPECT_EQ(measured.at(photo).size(), ids.size()) << photo;
  }
  EXPECT_EQ(page.Of(VxOrientAutoTarget::kMsgPhotoStart).size(), field.Targets().size());
  EXPECT_EQ(page.Of(VxOrientAutoTarget::kMsgPhotoDone).size(), field.Targets().size());

  orient->DoOrient();
  EXPECT_EQ(orient->GetRunStatus(), VxOrientAutoTarget::RunOk);
  EXPECT_EQ(CountOriented(orient->GetWorkingProject()), 8);
  EXPECT_EQ(orient->m_Orientation.m_NbrOriented, 8u);
  EXPECT_LT(field.MaxCentreError(orient->GetWorkingProject()), 0.005);
  EXPECT_FALSE(orient->m_Orientation.m_bCameraCalibrated);
  EXPECT_FALSE(orient->IsCalibratedCameraInProject());
  EXPECT_FALSE(page.Of(VxAutoTargetModelOrientation::kMsgPairAccepted).empty());

  orient->FinishResultIntoProject();
  EXPECT_EQ(CountOriented(user), 8);
  std::map<unsigned int, int> count;
  for (const VxPoint* p = user.GetCooList()->First(); p; p = p->Next()) ++count[p->GetId()];
  for (unsigned int id : field.ControlIds()) EXPECT_EQ(count[id], 1) << id;
  EXPECT_EQ(count.count(9999u), 0u);
  EXPECT_EQ(user.GetCooList()->Find(field.ControlIds().front())->X, givenX);
  EXPECT_EQ(user.GetCameraList()->Count(), 1);
}

// Calibration on the field with a camera 0.15 mm off in c and 0.05 mm
// and 0.03 mm off in the principal point, then the camera's transfer.
struct CalibrationCase {
  const char* name;
  bool replace;
  int camerasAfter;
  // The user's cameras only in the photos (a project read from its file).
  bool cameraListEmpty;
};

class TargetCalibration : public TargetOrientation, public ::testing::WithParamInterface<CalibrationCase> {};

TEST_P(TargetCalibration, RecoversTheCameraAndTransfersIt) {
  const CalibrationCase& c = GetParam();
  TargetFieldOptions options;
  options.cOffset = 0.15;
  options.xhOffset = -0.05;
  options.yhOffset = 0.03;
  TargetField field(folder.dir, options);
  if (c.cameraListEmpty) field.Project().GetCameraList()->Destroy();
  VxVirtualProject handle(&field.Project());
  auto orient = Orient(handle, field);
  orient->m_Orientation.m_bCalibrate = true;
  orient->m_Orientation.m_CalibCameraId = 1;
  orient->m_bReplaceCamera = c.replace;
  orient->DetectTargets(false);
  orient->DoOrient();
  ASSERT_EQ(orient->GetRunStatus(), VxOrientAutoTarget::RunOk);
  EXPECT_EQ(CountOriented(orient->GetWorkingProject()), 8);
  ASSERT_TRUE(orient->m_Orientation.m_bCameraCalibrated);
  EXPECT_EQ(orient->m_Orientation.GetMaxPixelError(), 3.0);

  const orient_test::KitCamera truth = autoorient_test::TargetFieldCamera();
  const VxCamera& adjusted = orient->m_Orientation.m_KalibCamera.GetAdjustedCamera();
  const VxCamera& sigma = orient->m_Orientation.m_KalibCamera.GetSigmaCamera();
  EXPECT_GT(sigma.c, 0.0);
  EXPECT_LE(std::fabs(adjusted.c - truth.c), 3.0 * sigma.c) << adjusted.c << " +- " << sigma.c;
  EXPECT_LE(std::fabs(adjusted.xh - truth.xh), 3.0 * sigma.xh) << adjusted.xh << " +- " << sigma.xh;
  EXPECT_LE(std::fabs(adjusted.yh - truth.yh), 3.0 * sigma.yh) << adjusted.yh << " +- " << sigma.yh;
  EXPECT_GT(orient->m_Orientation.m_KalibQuality.m_nPhotos, 0);
  EXPECT_TRUE(orient->IsCalibratedCameraInProject());

  // No hook: no file.
  orient->FinishResultIntoProject();
  EXPECT_EQ(orient->GetCameraFileStatus(), VxOrientAutoTarget::CameraFileNone);
  VxCameraList* cameras = field.Project().GetCameraList();
  EXPECT_EQ(cameras->Count(), c.camerasAfter);
  const unsigned int id = orient->GetTransferredCameraId();
  EXPECT_EQ(id, c.replace ? 1u : 2u);
  ASSERT_NE(cameras->Find(id), nullptr);
  EXPECT_DOUBLE_EQ(cameras->Find(id)->c, adjusted.c);
  if (!c.replace) {
    EXPECT_DOUBLE_EQ(cameras->Find(1u)->c, truth.c + options.cOffset);
  }
  for (VxPhoto* photo = field.Project().FirstPhoto(); photo; photo = photo->Next()) {
    EXPECT_EQ(photo->GetCamera().GetId(), id);
    EXPECT_DOUBLE_EQ(photo->GetCamera().c, adjusted.c);
  }
}

INSTANTIATE_TEST_SUITE_P(BothWays, TargetCalibration,
                         ::testing::Values(CalibrationCase{"Replace", true, 1, false},
                                           CalibrationCase{"NewId", false, 2, false},
                                           CalibrationCase{"NewIdCamerasInPhotosOnly", false, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TargetOrientation, ACalibrationNeedsMoreThanEightControlPoints) {
  for (const int points : {8, 9}) {
    SCOPED_TRACE(points);
    TargetFieldOptions options;
    options.controlPoints = points;
    TargetField field(folder.dir, options);
    VxVirtualProject handle(&field.Project());
    auto orient = Orient(handle, field);
    orient->m_Orientation.m_bCalibrate = true;
    orient->m_Orientation.m_CalibCameraId = 1;
    orient->DetectTargets(false);
    EXPECT_EQ(orient->HasEnoughControlPoints(), points > 8);
    if (points > 8) continue;
    orient->DoOrient();
    EXPECT_EQ(orient->GetRunStatus(), VxOrientAutoTarget::TooFewControlPoints);
    EXPECT_FALSE(orient->m_Orientation.m_bCalibrate);
    EXPECT_EQ(CountOriented(orient->GetWorkingProject()), 0);
    // Nobody else's run is stopped.
    EXPECT_EQ(comm.m_Cancel.load(), 0);
  }
}

TEST_F(TargetOrientation, OnePhotoGivesAnEmptyModelAndBothWorkersEnd) {
  TargetFieldOptions options;
  options.photos = 1;
  TargetField field(folder.dir, options);
  VxVirtualProject handle(&field.Project());
  auto orient = Orient(handle, field);
  EXPECT_EQ(orient->StartDetectThread(&page), 1);
  orient->JoinThread();
  ASSERT_FALSE(page.messages.empty());
  EXPECT_EQ(page.messages.back().msg, VxOrientAutoTarget::kMsgEnd);
  EXPECT_EQ(comm.m_Running.load(), 0);
  page.messages.clear();
  EXPECT_EQ(orient->StartOrientThread(&page), 1);
  orient->JoinThread();
  ASSERT_FALSE(page.messages.empty());
  EXPECT_EQ(page.messages.back().msg, VxOrientAutoTarget::kMsgEnd);
  EXPECT_TRUE(orient->m_Orientation.m_Model.m_ModelChain.IsEmpty());
  EXPECT_FALSE(orient->m_Orientation.OrientModelChain());
  EXPECT_EQ(CountOriented(orient->GetWorkingProject()), 0);
}

// Detection on rendered photos of the field: the same targets with one and
// with four threads (each time detected, not restored), then the block.
TEST_F(TargetOrientation, RenderedFieldWithOneAndFourDetectionThreads) {
  TargetFieldOptions options;
  options.render = true;
  TargetField field(folder.dir, options);
  VxVirtualProject handle(&field.Project());
  std::set<unsigned int> ids(field.ControlIds().begin(), field.ControlIds().end());
  std::map<unsigned int, std::vector<std::vector<double>>> results[2];
  std::unique_ptr<VxOrientAutoTarget> orient;
  for (int k = 0; k < 2; ++k) {
    for (const auto& entry : std::filesystem::directory_iterator(folder.dir))
      if (entry.path().extension() == ".atimo") std::filesystem::remove(entry.path());
    orient = Orient(handle, field);
    orient->m_NbrThreads = k == 0 ? 1 : 4;
    orient->StartDetectThread(&page);
    orient->JoinThread();
    results[k] = MeasurementsOf(orient->GetWorkingProject());
  }
  EXPECT_EQ(results[0], results[1]);
  ASSERT_EQ(results[0].size(), 8u);
  // No ring is read as a code that the field does not carry.
  int unknown = 0;
  for (const auto& [photo, measurements] : results[0]) {
    int known = 0;
    for (const auto& m : measurements) ++(ids.count(static_cast<unsigned int>(m[0])) ? known : unknown);
    EXPECT_GE(known, 12) << photo;
  }
  EXPECT_EQ(unknown, 0);
  orient->DoOrient();
  // The relative orientation of photos 1 and 2 converges only from the
  // start that holds bx at 2e-10 (a base along the viewing direction);
  // scaled to a unit base, its model joins the block: every photo is
  // oriented.
  EXPECT_EQ(CountOriented(orient->GetWorkingProject()), 8);
  EXPECT_LT(field.MaxCentreError(orient->GetWorkingProject()), 0.01);
}

TEST_F(TargetOrientation, TheCameraFileComesFromTheHook) {
  VxCamera camera;
  camera.SetId(3);
  camera.SetName("Testkamera 8.0 mm");
  camera.c = 8.0;
  VxOrientAutoTarget orient;
  EXPECT_EQ(VxOrientAutoTarget::ProposedCameraFileName(camera), "Testkamera 8.0 mm.cam");

  // No hook, or a hook without a name: no file.
  orient.WriteCameraFile(camera);
  EXPECT_EQ(orient.GetCameraFileStatus(), VxOrientAutoTarget::CameraFileNone);
  std::string proposed;
  orient.SetCameraFileHook([&](const VxCamera&, const std::string& name) {
    proposed = name;
    return std::string();
  });
  orient.WriteCameraFile(camera);
  EXPECT_EQ(orient.GetCameraFileStatus(), VxOrientAutoTarget::CameraFileNone);
  EXPECT_EQ(proposed, "Testkamera 8.0 mm.cam");
  EXPECT_TRUE(std::filesystem::is_empty(folder.dir));

  // A name: the file holds the camera alone; a folder that cannot take it:
  // the failure.
  const std::string blocker = folder.dir + "/not-a-folder";
  std::ofstream(blocker) << "x";
  for (const auto& [name, status] : std::vector<std::pair<std::string, VxOrientAutoTarget::eCameraFileStatus>>{
           {folder.dir + "/kamera.cam", VxOrientAutoTarget::CameraFileWritten},
           {blocker + "/kamera.cam", VxOrientAutoTarget::CameraFileFailed}}) {
    orient.SetCameraFileHook([&](const VxCamera&, const std::string&) { return name; });
    orient.WriteCameraFile(camera);
    EXPECT_EQ(orient.GetCameraFileStatus(), status) << name;
    EXPECT_EQ(orient.GetCameraFileName(), name);
  }
  VxCameraList read;
  read.Read((folder.dir + "/kamera.cam").c_str());
  ASSERT_EQ(read.Count(), 1);
  EXPECT_EQ(read.First()->GetId(), 3u);
  EXPECT_DOUBLE_EQ(read.First()->c, 8.0);
}

// The order of the pairs tried: (count, start, pairs that fail while the
// given ones are in the block) -> indices tried, failed indices.
struct SweepCase {
  const char* name;
  int count, start;
  // Index -> the number of attempts that fail before one succeeds (-1:
  // always fails).
  std::map<int, int> failures;
  std::vector<int> order;
  std::vector<unsigned int> failed;
};

TEST(TargetChainSweep, OrderOfThePairs) {
  const std::vector<SweepCase> cases = {
      {"best first", 4, 0, {}, {0, 1, 2, 3, 0}, {}},
      {"best in the middle", 5, 2, {}, {2, 3, 4, 2, 1, 0}, {}},
      {"best last", 3, 2, {}, {2, 2, 1, 0}, {}},
      // A failed best pair is tried again at once, and stands twice.
      {"failed best pair", 4, 1, {{1, 2}}, {1, 2, 3, 1, 0, 1, 1}, {}},
      {"failed pair retried", 4, 1, {{3, 1}}, {1, 2, 3, 1, 0, 3}, {}},
      // Failures that do not shrink end the retries after one pass.
      {"never", 3, 0, {{1, -1}, {2, -1}}, {0, 1, 2, 0, 1, 2}, {1, 2}},
      {"empty", 0, 0, {}, {}, {}},
  };
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<int, int> left = c.failures;
    std::vector<int> order;
    TVxArray<unsigned int> failed;
    VxAutoTargetModelOrientation::SweepChain(
        c.count, c.start,
        [&](int i) {
          order.push_back(i);
          auto it = left.find(i);
          if (it == left.end() || it->second == 0) return true;
          if (it->second > 0) --it->second;
          return false;
        },
        [] { return false; }, failed);
    EXPECT_EQ(order, c.order);
    std::vector<unsigned int> f;
    for (int i = 0; i < failed.Size(); ++i) f.push_back(failed[i]);
    EXPECT_EQ(f, c.failed);
  }
}

TEST(TargetChainSweep, AStopEndsTheSweep) {
  int tried = 0;
  TVxArray<unsigned int> failed;
  VxAutoTargetModelOrientation::SweepChain(
      6, 0, [&](int) { return ++tried, false; }, [&] { return tried >= 2; }, failed);
  EXPECT_EQ(tried, 2);
  EXPECT_EQ(failed.Size(), 2);
}

}  // namespace
