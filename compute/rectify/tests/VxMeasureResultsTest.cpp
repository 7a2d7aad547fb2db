// The measuring context's 3D results: forward intersection, plane and mesh
// measurements, sending with its warning and the late-bound call, the
// measurement log and restoring from it, 3D input.

#include "compute/rectify/VxMeasure.h"

#include <gtest/gtest.h>

#include <cmath>

#include "compute/mesh/VxMesh.h"
#include "compute/mesh/VxMeshContainer.h"
#include "compute/project/VxProjectSettings.h"
#include "compute/rectify/tests/MeasureContextFixture.h"
#include "core/base/VxRuntimeLinker.h"
#include "core/model/VxLogItem.h"

namespace {

using measure_test::CallLog;
using measure_test::MeasureContextTest;
using measure_test::MeasuringSceneIds;

// The tests drive a measuring context with clicks, commands and 3D input and compare what reaches
// its outlets: the result point, the link calls, the project's measurement log, the point list and
// the current measurement in the photos. A test starts a mode through its control, then measures,
// and the later steps build on the state left by the earlier ones. Clearing the call log between
// steps limits the counts to what follows, while the recorded error codes and the points sent to
// other programs keep accumulating. Restoring runs the path backwards, from a log item to photos,
// mode and result.
constexpr unsigned int kCurrent = VxMeasure::CurrentMeasId;

// The difference may equal the tolerance, so a tolerance of 0.0 demands exact equality, as the 3D
// input test uses it for coordinates that are passed through without calculation.
void ExpectPoint(const VxPoint& p, double x, double y, double z, double tolerance) {
  EXPECT_NEAR(p.X, x, tolerance);
  EXPECT_NEAR(p.Y, y, tolerance);
  EXPECT_NEAR(p.Z, z, tolerance);
}

// Photos holding the current measurement.
int PhotosWithCurrent(VxProject& project) {
  // Counts photos, not rays: a photo adds 1 at most, so a drop from 2 to 1 after a click means
  // that the finished measurement was removed before the new ray was stored.
  int n = 0;
  for (VxPhoto* p = project.GetPhotoList()->First(); p; p = p->Next()) n += p->FindMeasure(kCurrent) ? 1 : 0;
  return n;
}

class MeasureResultsTest : public MeasureContextTest {
 protected:
  VxLogItemList& MeasureLog() { return *scene.Project().GetMeasureLog(); }
  // The found point is dereferenced unchecked, so the id has to be one the scene knows, such as
  // the one PointInAllPhotos returns.
  const orient_test::KitPoint& Truth(unsigned int id) { return *scene.Truth().FindPoint(id); }
  void ExpectTruth(const VxPoint& p, unsigned int id, double tolerance) {
    const orient_test::KitPoint& t = Truth(id);
    ExpectPoint(p, t.X[0], t.X[1], t.X[2], tolerance);
  }
};

// In this mode the second ray completes the measurement: intersection, log entry and sending
// follow from the click itself, without an end command.
TEST_F(MeasureResultsTest, TwoExactRaysSendTheObjectPointAtOnce) {
  Start([](VxMeasureControl& c) { c.SetMode2Pic(); });
  const unsigned int id = PointInAllPhotos();

  EXPECT_FALSE(ClickPoint(1, id));
  EXPECT_EQ(PhotosWithCurrent(scene.Project()), 1);
  EXPECT_EQ(Links(), (std::vector<std::string>{"T:measure"}));
  EXPECT_EQ(measure.Count("ShowEpipolarLine"), 3) << "every oriented photo";
  // One ray leaves the depth open, so there is no point to send yet.
  EXPECT_EQ(measure.sentToOtherPrograms.size(), 0u);

  log.clear();
  EXPECT_FALSE(ClickPoint(2, id));
  EXPECT_EQ(Links(), (std::vector<std::string>{"T:measure", "T:result"}));
  ExpectTruth(measure.GetResult(), id, 1e-6);
  EXPECT_LT(measure.GetMeasureResult().GetSigma0(), 1e-6);
  ASSERT_EQ(measure.sentToOtherPrograms.size(), 1u);
  EXPECT_TRUE(measure.IsNewPoint());
  // The fatal form stops the test here if the log is empty, before First() is dereferenced below.
  ASSERT_EQ(MeasureLog().Count(), 1);
  EXPECT_EQ(MeasureLog().First()->GetMode(), MeasMode2Pic);
  EXPECT_EQ(MeasureLog().First()->GetImos().Count(), 2);
  ExpectTruth(MeasureLog().First()->GetPoint(), id, 1e-6);
  // The lines in the other photos carry the target of the result.
  const auto& lines = measure.shownLines;
  // The list also holds the lines from the first click; the last entry belongs to the second click
  // and is the one that can carry a target.
  ASSERT_GE(lines.size(), 3u);
  const auto& inPhoto3 = lines.back();
  EXPECT_EQ(inPhoto3.photoId, 3u);
  EXPECT_GT(inPhoto3.linePoints, 0);
  VxPoint pixel = PixelOf(3, Truth(id).X[0], Truth(id).X[1], Truth(id).X[2]);
  EXPECT_NEAR(inPhoto3.target.X, pixel.X, 1e-3);

  // The next point starts afresh.
  EXPECT_FALSE(ClickPoint(3, id));
  // Photos 1 and 2 held the finished point; the click in photo 3 removes both rays and stores its
  // own, so the count goes from 2 to 1.
  EXPECT_EQ(PhotosWithCurrent(scene.Project()), 1);
  EXPECT_FALSE(measure.IsNewPoint());
}

// Here the rays are collected and the result is kept up to date, but sending and logging wait for
// the end command.
TEST_F(MeasureResultsTest, RaysAccumulateUntilTheEndCommand) {
  Start([](VxMeasureControl& c) { c.SetModeNPic(); });
  const unsigned int id = PointInAllPhotos();
  for (unsigned int photo : {1u, 2u, 3u}) EXPECT_FALSE(ClickPoint(photo, id));
  EXPECT_EQ(PhotosWithCurrent(scene.Project()), 3);
  // Not sent yet, although the context already holds the intersected point checked on the next
  // line.
  EXPECT_EQ(measure.Count("T:result"), 0);
  ExpectTruth(measure.GetResult(), id, 1e-6);
  EXPECT_EQ(measure.GetVwsBikoList().Count(), 3);

  // The user edited the rays: the result is computed again.
  EXPECT_TRUE(measure.RecalcMeasureResult());
  ExpectTruth(measure.GetResult(), id, 1e-6);

  log.clear();
  const int end = 'Z';
  // Binds the button to the command, so the click below acts as the end of the operation and its
  // pixel (10, 10) is not taken as a ray.
  screen->SetButtonCommand(CmdEndOperation, end);
  EXPECT_FALSE(screen->ClickPixel(1, 10.0, 10.0, end));
  EXPECT_EQ(Links(), (std::vector<std::string>{"T:result"}));
  ASSERT_EQ(MeasureLog().Count(), 1) << "logged once";
  EXPECT_EQ(MeasureLog().First()->GetImos().Count(), 3);
  EXPECT_EQ(MeasureLog().First()->GetReference(), 0u);
  EXPECT_EQ(PhotosWithCurrent(scene.Project()), 3) << "the command measures nothing";

  EXPECT_FALSE(ClickPoint(1, id));
  EXPECT_EQ(PhotosWithCurrent(scene.Project()), 1) << "the next point removes the finished one";
  // The new point has one ray so far, which is too little for an intersection.
  EXPECT_FALSE(measure.RecalcMeasureResult());

  // Outside the intersection modes nothing is computed.
  measure.SetMode(MeasModeSip);
  EXPECT_FALSE(measure.RecalcMeasureResult());
}

// One ray is enough when it is cut with a plane, but the plane must be unambiguous: none active
// gives error 9, two active give error 10, and in both cases nothing is stored or logged.
TEST_F(MeasureResultsTest, SingleRaysOnTheActivePlane) {
  Start([](VxMeasureControl& c) { c.SetModeSip(); });
  EXPECT_FALSE(Click(2, -2.0, 0.0, 4.0));
  ExpectPoint(measure.GetResult(), -2.0, 0.0, 4.0, 1e-6);
  EXPECT_EQ(Links(), (std::vector<std::string>{"T:result"})) << "no measure link in this mode";
  ASSERT_EQ(MeasureLog().Count(), 1);
  const VxLogItem& item = *MeasureLog().First();
  EXPECT_EQ(item.GetMode(), MeasModeSip);
  // The log keeps the id of the plane, where an intersection has 0; restoring uses it to find the
  // plane again.
  EXPECT_EQ(item.GetReference(), MeasuringSceneIds::Plane);
  // The logged ray is back in image coordinates (without the correction).
  ASSERT_EQ(item.GetImos().Count(), 1);
  // The expected ray is built the other way round: the object point is projected to a pixel in
  // photo 2 and the photo converts that pixel to image coordinates.
  VxPoint image = PixelOf(2, -2.0, 0.0, 4.0);
  Photo(2)->ConvertBiko(&image, PixelToBiko);
  EXPECT_NEAR(item.GetImos().First()->X, image.X, 1e-8);
  EXPECT_NEAR(item.GetImos().First()->Y, image.Y, 1e-8);

  VxPlaneList* planes = scene.Project().GetSipList();
  planes->First()->SetActive(false);
  log.clear();
  EXPECT_FALSE(Click(2, -1.0, 0.0, 4.0));
  EXPECT_EQ(measure.errorCodes, (std::vector<int>{9}));
  EXPECT_EQ(PhotosWithCurrent(scene.Project()), 0) << "a refusal stores nothing";

  planes->First()->SetActive(true);
  // The list takes over the heap object; the test does not delete it.
  auto* second = new VxPlane();
  second->SetId(8);
  second->A() = 1.0;
  second->SetActive(true);
  planes->Add(second);
  EXPECT_FALSE(Click(2, -1.0, 0.0, 4.0));
  // Clearing the call log does not touch the error codes, so the 9 from the first refusal is still
  // in front.
  EXPECT_EQ(measure.errorCodes, (std::vector<int>{9, 10}));
  EXPECT_EQ(MeasureLog().Count(), 1);
}

TEST_F(MeasureResultsTest, SingleRaysOnTheActiveMeshes) {
  Start([](VxMeasureControl& c) { c.SetModeSipMesh(); });
  EXPECT_FALSE(Click(3, 2.0, 0.0, 6.0));
  ExpectPoint(measure.GetResult(), 2.0, 0.0, 6.0, 1e-5);
  ASSERT_EQ(MeasureLog().Count(), 1);
  EXPECT_EQ(MeasureLog().First()->GetReference(), MeasuringSceneIds::Mesh);
  EXPECT_EQ(measure.Count("T:result"), 1);

  // A ray that misses: two beeps while the beep is on, no result.
  VxMesh* mesh = scene.Project().GetMeshContainer().GetList().First();
  // Vertices with a positive x go to 9 and the others to 8. The mesh stays active but now lies
  // beside the ray towards x = 2, so this is a miss and not a refusal.
  for (VxMeshVertex& v : mesh->m_vertices) v.x = v.x > 0 ? 9.0f : 8.0f;
  for (int beep : {1, 0}) {
    SCOPED_TRACE(beep);
    VxGeneralVexaSettings settings = sVxGeneralVexaSettings;
    settings.m_nBeepOnMeasure = beep;
    sVxGeneralVexaSettings = settings;
    log.clear();
    EXPECT_FALSE(Click(3, 2.0, 0.0, 6.0));
    // Two beeps with the setting at 1, none with 0.
    EXPECT_EQ(measure.Count("PlatformBeep 1000 100"), 2 * beep);
    EXPECT_EQ(measure.Count("T:result"), 0);
  }
  // The loop ends with the beep off, and the settings are global, so they are put back for
  // whatever runs afterwards.
  VxGeneralVexaSettings settings = sVxGeneralVexaSettings;
  settings.m_nBeepOnMeasure = 1;
  sVxGeneralVexaSettings = settings;

  mesh->ClearFlag(VxMesh::ActiveFlag);
  log.clear();
  EXPECT_FALSE(Click(3, 2.0, 0.0, 6.0));
  EXPECT_EQ(measure.errorCodes, (std::vector<int>{9}));
  // Still the one entry from the hit: neither the two misses nor the refusal was logged.
  EXPECT_EQ(MeasureLog().Count(), 1);
}

// A receiver of the late-bound result call.
struct ResultReceiver : LinkHdl {
  // The call arrives untyped: the argument is a VxRuntimeParameter, which in turn carries the
  // address of a VxPoint. Both casts rely on that nesting. The point is copied so that it can be
  // checked after the call has returned.
  int LnkHdlResult(void* argument) {
    const auto* parameter = static_cast<VxRuntimeParameter*>(argument);
    received.push_back(*static_cast<const VxPoint*>(parameter->GetParameter()));
    return 1;
  }
  std::vector<VxPoint> received;
};

TEST_F(MeasureResultsTest, SendingAsksAtTheWarningLimitAndReachesRegisteredPrograms) {
  Start([](VxMeasureControl& c) { c.SetModeNPic(); });
  const unsigned int id = PointInAllPhotos();
  EXPECT_FALSE(ClickPoint(1, id));
  EXPECT_FALSE(ClickPoint(2, id));
  // A limit equal to sigma0 warns.
  scene.Project().GetProjectSettings().m_dMeasureError = measure.GetSigma0();
  log.clear();
  // The limit was set to the very sigma0 of this result, so the comparison includes equality. The
  // question is answered with no, as warningAnswer has not been set yet.
  measure.SendResult();
  EXPECT_EQ(measure.warningCodes, (std::vector<int>{11}));
  EXPECT_EQ(Links(), std::vector<std::string>{});
  EXPECT_FALSE(measure.IsNewPoint()) << "declined: nothing sent";
  EXPECT_EQ(MeasureLog().Count(), 0);

  ResultReceiver receiver;
  ASSERT_TRUE(VxRuntimeLinker::Instance()->Register("VxMeasure3d", Link(&receiver, &ResultReceiver::LnkHdlResult)));
  measure.warningAnswer = true;
  measure.SetSpecialMode(MeasSpecialAddToCooList);
  const int points = scene.Project().GetCooList()->Count();
  measure.SendResult();
  // The registration refers to a receiver on the stack, so it is removed before the receiver goes
  // out of scope. No fatal assertion stands between registering and removing that could skip this
  // line.
  VxRuntimeLinker::Instance()->Remove("VxMeasure3d");
  EXPECT_TRUE(measure.IsNewPoint());
  EXPECT_EQ(Links(), std::vector<std::string>{"T:result"});
  ASSERT_EQ(receiver.received.size(), 1u);
  ExpectTruth(receiver.received[0], id, 1e-6);
  // The result joined the point list under the next free id, marked.
  ASSERT_EQ(scene.Project().GetCooList()->Count(), points + 1);
  const VxPoint* added = scene.Project().GetCooList()->Last();
  EXPECT_EQ(added->GetId(), static_cast<unsigned int>(MeasuringSceneIds::Points + 1));
  EXPECT_NE(added->IsFlagSet(4), 0);
  ExpectTruth(*added, id, 1e-6);

  // Without a registered program the call is harmless.
  measure.SetSpecialMode(MeasSpecialNone);
  // sigma0 still equals the limit and the answer is still yes, so this sending goes through too:
  // the log grows to 2 while the removed receiver stays at one point.
  measure.SendResult();
  EXPECT_EQ(receiver.received.size(), 1u);
  EXPECT_EQ(MeasureLog().Count(), 2);
}

TEST_F(MeasureResultsTest, RestoringIntersectionAndPlaneResults) {
  Start([](VxMeasureControl& c) { c.SetModeNPic(); });
  const unsigned int id = PointInAllPhotos();
  EXPECT_FALSE(ClickPoint(1, id));
  EXPECT_FALSE(ClickPoint(3, id));
  measure.SendResult();
  ASSERT_EQ(MeasureLog().Count(), 1);
  VxLogItem* intersection = MeasureLog().Last();
  // Marks the log item with recognisable errors: the root of 0.003² + 0.004² is 0.005. Exact rays
  // would give a sigma0 near 0, so finding 0.005 later shows that it was taken from the log.
  intersection->GetPoint().Dx = 0.003;
  intersection->GetPoint().Dy = 0.004;

  measure.SetMode(MeasModeSip);
  EXPECT_FALSE(Click(2, -2.0, 0.0, 4.0));
  ASSERT_EQ(MeasureLog().Count(), 2);
  VxLogItem* onPlane = MeasureLog().Last();

  // Another plane active meanwhile.
  VxPlaneList* planes = scene.Project().GetSipList();
  auto* other = new VxPlane();
  other->SetId(8);
  other->A() = 1.0;
  planes->Add(other);
  // Swaps the active plane, so restoring has to go by the plane id in the log item and cannot just
  // use the plane that happens to be active.
  planes->First()->SetActive(false);
  other->SetActive(true);

  log.clear();
  EXPECT_TRUE(measure.RestoreMeasurement(intersection));
  EXPECT_EQ(measure.GetMode(), MeasModeNPic);
  EXPECT_EQ(PhotosWithCurrent(scene.Project()), 2);
  EXPECT_EQ(Photo(2)->FindMeasure(kCurrent), nullptr) << "the current measurement went first";
  EXPECT_EQ(measure.Count("AddToMeasureDrawItemSymbol 4294967295"), 2);
  EXPECT_EQ(measure.Count("MCModeChanged"), 1);
  EXPECT_EQ(measure.Count("MCDisplay3D"), 1);
  ExpectTruth(measure.GetResult(), id, 1e-6);
  EXPECT_NEAR(measure.GetMeasureResult().GetSigma0(), 0.005, 1e-15);

  EXPECT_TRUE(measure.RestoreMeasurement(onPlane));
  EXPECT_EQ(measure.GetMode(), MeasModeSip);
  EXPECT_TRUE(planes->Find(MeasuringSceneIds::Plane)->IsActive());
  // The other plane has to be switched off as well, since two active planes are refused in this
  // mode.
  EXPECT_FALSE(other->IsActive());
  ExpectPoint(measure.GetResult(), -2.0, 0.0, 4.0, 1e-6);
  ASSERT_NE(Photo(2)->FindMeasure(kCurrent), nullptr);
  EXPECT_EQ(PhotosWithCurrent(scene.Project()), 1);

  // In mode 5 nothing is restored and nothing changes.
  measure.SetMode(MeasModeOrient);
  log.clear();
  EXPECT_FALSE(measure.RestoreMeasurement(intersection));
  // The whole log is compared, so a stray redraw or mode notification would show up too.
  EXPECT_EQ(log, CallLog{});
  EXPECT_EQ(PhotosWithCurrent(scene.Project()), 1);
  EXPECT_EQ(measure.GetMode(), MeasModeOrient);
}

TEST_F(MeasureResultsTest, RestoringRectifiedResultsWithAndWithoutTheirTrafo) {
  Start([](VxMeasureControl& c) { c.SetModeVxsp(); });
  EXPECT_FALSE(Click(1, -6.0, 0.0, 5.0));
  ASSERT_EQ(MeasureLog().Count(), 1);
  VxLogItem* item = MeasureLog().First();
  EXPECT_EQ(item->GetMode(), MeasModeVxsp);
  EXPECT_EQ(item->GetReference(), MeasuringSceneIds::Trafo);
  ASSERT_EQ(item->GetImos().Count(), Photo(1)->CountMeasure()) << "the photo's measurements";

  // With the transformation switched off, the restore has to activate it again by the id in the
  // log item.
  VxVxspTrafo* trafo = Photo(1)->FindVxspTrafo(MeasuringSceneIds::Trafo);
  trafo->SetActive(false);
  log.clear();
  EXPECT_TRUE(measure.RestoreMeasurement(item));
  EXPECT_TRUE(trafo->IsActive());
  EXPECT_EQ(measure.Count("ShowVxspPlanes 1"), 1);
  ExpectPoint(measure.GetResult(), -6.0, 0.0, 5.0, 1e-6);

  // Subtracting takes the transformation out of the photo and leaves deleting it to the caller;
  // the pointer trafo is invalid from here on.
  delete Photo(1)->SubtractVxspTrafo(MeasuringSceneIds::Trafo);
  log.clear();
  EXPECT_TRUE(measure.RestoreMeasurement(item));
  EXPECT_EQ(measure.Count("ShowVxspPlanes"), 0);
  EXPECT_NE(Photo(1)->FindMeasure(kCurrent), nullptr);
}

TEST_F(MeasureResultsTest, RestoringSupplementaryObservations) {
  const unsigned int id = PointInAllPhotos();
  // A log item as a supplementary measurement leaves it: image
  // coordinates of the point in photos 1 and 3.
  VxPointList rays;
  for (unsigned int photo : {1u, 3u}) {
    VxPoint ray(*Photo(photo)->FindImo(id));
    // The logged rays carry id 99 on purpose. They must come back under the id set in the mode,
    // which is the one looked up after restoring.
    ray.SetId(99);
    rays.Add(new VxPoint(ray));
  }
  // The logged position (1, 2, 3) was not computed from the rays; the later check against the true
  // point shows that the position is intersected again from them.
  VxLogItem item(VxPoint(0, 1.0, 2.0, 3.0), &rays, MeasModeErgmess, 0);
  Start([id](VxMeasureControl& c) { c.SetErgmessMode(id); });
  // Photo 2 has no ray in the log item, so its measurement disappears only if the restore empties
  // photos beyond those it fills.
  Photo(2)->AddMeasure(VxPoint(5, 1.0, 1.0), NoBikoConversion);
  // The image points are removed after their copies were made, so finding them later proves that
  // the restore added them again.
  for (unsigned int photo : {1u, 3u}) delete Photo(photo)->SubtractImo(id);

  measure.photoVisible = true;
  EXPECT_TRUE(measure.RestoreMeasurement(&item));
  EXPECT_EQ(Photo(2)->CountMeasure(), 0) << "every measurement list emptied first";
  for (unsigned int photo : {1u, 3u}) {
    ASSERT_NE(Photo(photo)->FindImo(id), nullptr);
    ASSERT_NE(Photo(photo)->FindMeasure(id), nullptr);
  }
  EXPECT_EQ(measure.Count("AddImoAsDrawItemSymbol"), 2);
  ExpectTruth(measure.GetVWSPos(), id, 1e-6);
  EXPECT_EQ(measure.Count("IsPhotoVisible"), 1);
  EXPECT_EQ(Links(), std::vector<std::string>{"T:measure"});
  EXPECT_EQ(task.lastArgument, nullptr);
}

TEST_F(MeasureResultsTest, ObjectPointInput) {
  VxMeasureControl& c = Start([](VxMeasureControl& c) { c.SetModeNPic(); });
  // Asking for a free id does not reserve it: the same number comes back at the end of this block,
  // because the result has not joined the point list.
  const unsigned int next = scene.Project().GetCooList()->GetFreeId(0);
  // The first of the two points becomes the result; the second one, (4, 5, 6), shows up in neither
  // position.
  EXPECT_TRUE(measure.ReceiveDigitzer3dData(VxPoint(0, 1.0, 2.0, 3.0), VxPoint(0, 4.0, 5.0, 6.0)));
  EXPECT_EQ(c.GetEvent().GetPoint().GetId(), next);
  ExpectPoint(measure.GetResult(), 1.0, 2.0, 3.0, 0.0);
  ExpectPoint(measure.GetVWSPos(), 1.0, 2.0, 3.0, 0.0);
  EXPECT_EQ(measure.GetSigma0(), 0.0);
  EXPECT_EQ(Links(), std::vector<std::string>{"T:result"});
  EXPECT_EQ(measure.Count("GuiMeasureBeep"), 1);
  EXPECT_EQ(measure.Count("MCDisplay3D"), 1);
  EXPECT_EQ(measure.sentToOtherPrograms.size(), 0u) << "only the on-screen digitizer's points go on";
  EXPECT_EQ(scene.Project().GetCooList()->GetFreeId(0), next);

  measure.SetSpecialMode(MeasSpecialAddToCooList);
  EXPECT_TRUE(screen->Send3D(VxPoint(0, 7.0, 8.0, 9.0), 0));
  ASSERT_EQ(measure.sentToOtherPrograms.size(), 1u);
  // The point was sent with id 0 and is stored under the free id determined at the start.
  const VxPoint* added = scene.Project().GetCooList()->Find(next, 0);
  ASSERT_NE(added, nullptr);
  EXPECT_NE(added->IsFlagSet(4), 0);
  ExpectPoint(*added, 7.0, 8.0, 9.0, 0.0);
  EXPECT_TRUE(tablet->Send3D(VxPoint(0, 1.0, 1.0, 1.0), 0));
  EXPECT_EQ(measure.sentToOtherPrograms.size(), 1u);
}

}  // namespace
