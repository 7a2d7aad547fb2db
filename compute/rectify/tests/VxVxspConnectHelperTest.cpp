// Connecting a plane without link to object space: marked project points and
// their measurements through the connect control, the plane system, the
// Helmert transformation, the handlers and the lifetime of the helper.

#include "compute/rectify/VxVxspConnectHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "compute/rectify/VxMeasure.h"
#include "compute/rectify/tests/PlaneHelperRig.h"
#include "compute/rectify/tests/support/PlaneSceneTrafos.h"

namespace {

using namespace rectify_test;

// A plane system turned and moved against the façade's own.
const OwnPlaneSystem kPlain{0.7, 3.0, -2.0, false};
const OwnPlaneSystem kMirrored{-1.1, -5.0, 4.0, true};

class Counter : public LinkHdl {
 public:
  int LnkHdlCount(void*) { return ++calls; }
  int calls = 0;
};

// The rig with a plane by distances in photo A (plane-to-object the
// identity), a plane tied to the object in photo B and the helper.
struct ConnectRig : PlaneHelperRig {
  explicit ConnectRig(const OwnPlaneSystem& own = kPlain) {
    trafoA = photoA->AddVxspTrafo(UnlinkedFacadeTrafo(scene, *photoA, own), true);
    photoB->AddVxspTrafo(LinkedFacadeTrafo(scene, *photoB), true);
  }
  ~ConnectRig() { helper.reset(); }

  void Start() {
    helper = std::make_unique<VxVxspConnectHelper>();
    helper->Init(&measure, photoA, trafoA);
    helper->SetChangeLink(Link(&changes, &Counter::LnkHdlCount));
  }
  // Marks the project points and announces the change.
  void Mark(const std::vector<unsigned int>& ids) {
    for (unsigned int id : ids) Coo()->Find(id)->SetFlag(1);
    Coo()->NotifyChanged(nullptr, nullptr);
  }
  // Measures the object points in photo A in the order given (the i-th
  // becomes measurement i).
  void ClickAll(const std::vector<unsigned int>& ids) {
    for (unsigned int id : ids) Click(*photoA, id);
  }
  void Connect(const std::vector<unsigned int>& ids) {
    Start();
    Mark(ids);
    ClickAll(ids);
  }
  // The largest distance between a façade point and its image position in
  // photo A mapped by the trafo.
  double LargestFacadeError() {
    double largest = 0.0;
    for (const VxPoint* p = Coo()->First(); p; p = p->Next()) {
      VxPoint image = ImageOf(*photoA, p->GetId()), object;
      trafoA->Transform(&image, &object);
      largest = std::max(largest, std::hypot(object.X - p->X, object.Y - p->Y, object.Z - p->Z));
    }
    return largest;
  }
  double Tolerance() const { return 1e-9 * scene.Size(); }
  std::vector<unsigned int> ObjectIds() {
    std::vector<unsigned int> ids;
    for (const VxPoint* p = helper->GetObjectPoints()->First(); p; p = p->Next()) ids.push_back(p->GetId());
    return ids;
  }

  VxVxspTrafo* trafoA = nullptr;
  Counter changes;
  std::unique_ptr<VxVxspConnectHelper> helper;
};

// Marked points in project order; the first three turn counter-clockwise
// (or clockwise) in the façade's plane coordinates.
const std::vector<unsigned int> kCounterClockwise = {1, 4, 11};
const std::vector<unsigned int> kClockwise = {3, 5, 12};

TEST(VxVxspConnectHelper, ConnectsThroughTheConnectControl) {
  const struct {
    const char* what;
    OwnPlaneSystem own;
    std::vector<unsigned int> ids;
  } cases[] = {{"counter-clockwise", kPlain, kCounterClockwise},
               {"clockwise", kPlain, kClockwise},
               {"mirrored plane, counter-clockwise", kMirrored, kCounterClockwise},
               {"mirrored plane, clockwise", kMirrored, kClockwise},
               {"five points", kPlain, {2, 4, 7, 9, 12}}};
  for (const auto& c : cases) {
    ConnectRig rig(c.own);
    rig.Start();
    EXPECT_EQ(rig.measure.GetMode(), MeasModeVxspConnect) << c.what;
    EXPECT_EQ(rig.measure.GetControl().GetFixedPhotoId(), 1u) << c.what;
    rig.Mark(c.ids);
    ASSERT_EQ(rig.helper->GetObjectPoints()->Count(), static_cast<int>(c.ids.size())) << c.what;
    const VxMatrix vxspBefore = rig.trafoA->GetVxspMat();
    const int changesBefore = rig.changes.calls;
    rig.ClickAll(c.ids);
    // One recomputation per measurement; the measurements numbered 1, 2, 3 ...
    EXPECT_EQ(rig.changes.calls - changesBefore, static_cast<int>(c.ids.size())) << c.what;
    for (unsigned int i = 1; i <= c.ids.size(); ++i)
      EXPECT_NE(rig.photoA->FindMeasure(i), nullptr) << c.what << " measurement " << i;
    ASSERT_TRUE(rig.helper->IsConnected()) << c.what;
    EXPECT_LT(rig.helper->GetEstimator().GetResidualX(), rig.Tolerance()) << c.what;
    EXPECT_LT(rig.helper->GetEstimator().GetResidualY(), rig.Tolerance()) << c.what;
    for (const VxPoint* p = rig.helper->GetVxspPoints()->First(); p; p = p->Next())
      EXPECT_LT(std::hypot(p->Dx, p->Dy), rig.Tolerance()) << c.what << " point " << p->GetId();
    // The trafo changes only with SetTrafo.
    EXPECT_EQ(rig.trafoA->GetVxspMat()[1][1], vxspBefore[1][1]) << c.what;
    EXPECT_EQ(rig.trafoA->GetTransMat()[1][4], 0.0) << c.what;
    ASSERT_TRUE(rig.helper->SetTrafo()) << c.what;
    // Every façade point, marked or not.
    EXPECT_LT(rig.LargestFacadeError(), rig.Tolerance()) << c.what;
  }
}

TEST(VxVxspConnectHelper, PointMeasuredInAnotherPhotoBecomesAMarkedProjectPoint) {
  ConnectRig rig;
  rig.Start();
  const unsigned int nextId = rig.Coo()->GetFreeId(0);
  const VxPoint truth = rig.Object(6);
  rig.Click(*rig.photoB, 6);
  const VxPoint* added = rig.Coo()->Find(nextId);
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(added->IsFlagSet(2));
  EXPECT_LT(std::hypot(added->X - truth.X, added->Y - truth.Y, added->Z - truth.Z), rig.Tolerance());
  // The point list changed: the new point is the first object point.
  ASSERT_EQ(rig.helper->GetObjectPoints()->Count(), 1);
  EXPECT_EQ(rig.helper->GetProjectId(1), nextId);
  EXPECT_EQ(rig.changes.calls, 1);
  EXPECT_EQ(rig.photoA->CountMeasure(), 0);
}

TEST(VxVxspConnectHelper, FailuresLeaveTheTrafoAndReportNotConnected) {
  const struct {
    const char* what;
    void (*spoil)(ConnectRig& rig);
  } cases[] = {
      {"two object points",
       [](ConnectRig& rig) {
         rig.Coo()->Find(11)->ClearFlag(1);
         rig.Coo()->NotifyChanged(nullptr, nullptr);
       }},
      {"two plane points",
       [](ConnectRig& rig) {
         delete rig.photoA->SubtractMeasure(3u);
         rig.helper->LnkHdlMeasure(&rig.measure);
       }},
      {"collinear object points",
       [](ConnectRig& rig) {
         for (unsigned int id : kCounterClockwise) rig.Coo()->Find(id)->ClearFlag(1);
         rig.Mark({1, 2, 3});
         rig.photoA->DestroyMeasure();
         rig.ClickAll({1, 2, 3});
       }},
      {"coincident first points",
       [](ConnectRig& rig) {
         // A second project point at the place of point 6, first in the list.
         VxPoint twin = rig.Object(6);
         twin.SetId(30);
         rig.Coo()->InsertFirst(new VxPoint(twin));
         for (unsigned int id : kCounterClockwise) rig.Coo()->Find(id)->ClearFlag(1);
         rig.Mark({30, 6, 11, 12});
         rig.photoA->DestroyMeasure();
         rig.ClickAll({6, 6, 11, 12});
       }},
  };
  for (const auto& c : cases) {
    ConnectRig rig;
    rig.photoA->AktBikoId() = 0;
    rig.Connect(kCounterClockwise);
    ASSERT_TRUE(rig.helper->IsConnected()) << c.what;
    const VxMatrix vxsp = rig.trafoA->GetVxspMat(), trans = rig.trafoA->GetTransMat();
    rig.photoA->AktBikoId() = 0;
    rig.measure.GetControl().AssignMeasId(1, false);
    c.spoil(rig);
    EXPECT_FALSE(rig.helper->IsConnected()) << c.what;
    EXPECT_FALSE(rig.helper->CalcTransform()) << c.what;
    EXPECT_FALSE(rig.helper->SetTrafo()) << c.what;
    for (int r = 1; r <= 3; ++r)
      for (int k = 1; k <= 3; ++k) EXPECT_EQ(rig.trafoA->GetVxspMat()[r][k], vxsp[r][k]) << c.what;
    for (int r = 1; r <= 4; ++r)
      for (int k = 1; k <= 4; ++k) EXPECT_EQ(rig.trafoA->GetTransMat()[r][k], trans[r][k]) << c.what;
  }
}

TEST(VxVxspConnectHelper, RemovedObjectPointLosesItsMarksAndThePairsStay) {
  ConnectRig rig;
  // Sequence numbers 1 to 4 stand for the project points 3, 5, 8, 12.
  rig.Connect({3, 5, 8, 12});
  ASSERT_TRUE(rig.helper->IsConnected());
  Counter seen;
  VxObserver view(rig.Coo(), Link(&seen, &Counter::LnkHdlCount));
  const int changes = rig.changes.calls;

  VxPointList* objects = rig.helper->GetObjectPoints();
  delete objects->Subtract(objects->Find(2u));

  EXPECT_FALSE(rig.Coo()->Find(5)->IsFlagSet(VxVxspConnectHelper::MarkMask));
  for (unsigned int id : {3u, 8u, 12u}) EXPECT_TRUE(rig.Coo()->Find(id)->IsFlagSet(1)) << id;
  // Not collected again: the pairs 1-1, 3-3 and 4-4 remain.
  EXPECT_EQ(rig.ObjectIds(), (std::vector<unsigned int>{1, 3, 4}));
  EXPECT_EQ(seen.calls, 1) << "the project's other observers see the change";
  EXPECT_EQ(rig.changes.calls, changes + 1);
  ASSERT_TRUE(rig.helper->IsConnected());
  EXPECT_LT(rig.helper->GetEstimator().GetResidualX(), rig.Tolerance());
  ASSERT_TRUE(rig.helper->SetTrafo());
  EXPECT_LT(rig.LargestFacadeError(), rig.Tolerance());
}

// Calls the helper's measurement handler on every event of a photo's
// measurement list, as a dialog that watches the list might.
class MeasureListWatcher : public LinkHdl {
 public:
  int LnkHdlEvent(void*) {
    answers.push_back(helper->LnkHdlMeasure(nullptr));
    return 1;
  }
  VxVxspConnectHelper* helper = nullptr;
  std::vector<int> answers;
};

TEST(VxVxspConnectHelper, DeletedPlanePointIsRemovedAndMeasuredAgain) {
  ConnectRig rig;
  rig.Connect(kCounterClockwise);
  ASSERT_TRUE(rig.helper->IsConnected());
  MeasureListWatcher watcher;
  watcher.helper = rig.helper.get();
  VxObserver watch(rig.photoA->GetMeasureList(), Link(&watcher, &MeasureListWatcher::LnkHdlEvent));
  const int changes = rig.changes.calls;

  VxPointList* planePoints = rig.helper->GetVxspPoints();
  delete planePoints->Subtract(planePoints->Find(2u));

  EXPECT_EQ(rig.photoA->FindMeasure(2), nullptr);
  EXPECT_EQ(watcher.answers, std::vector<int>{0}) << "the removal's own event is ignored";
  EXPECT_EQ(rig.measure.GetControl().GetAssignedMeasId(), 2u);
  EXPECT_FALSE(rig.helper->IsConnected());
  EXPECT_EQ(rig.changes.calls, changes + 1);

  // Point 2 again: it is stored after 3, and the pairs still match.
  watch.RemoveFromNotifyParent();
  rig.Click(*rig.photoA, kCounterClockwise[1]);
  ASSERT_NE(rig.photoA->FindMeasure(2), nullptr);
  EXPECT_EQ(rig.photoA->GetMeasureList()->Last()->GetId(), 2u);
  ASSERT_TRUE(rig.helper->IsConnected());
  ASSERT_TRUE(rig.helper->SetTrafo());
  EXPECT_LT(rig.LargestFacadeError(), rig.Tolerance());
}

TEST(VxVxspConnectHelper, ChangedPointListIsCollectedAgain) {
  ConnectRig rig;
  rig.Connect(kCounterClockwise);
  const int changes = rig.changes.calls;
  rig.Mark({7});
  EXPECT_EQ(rig.changes.calls, changes + 1);
  EXPECT_EQ(rig.ObjectIds(), (std::vector<unsigned int>{1, 2, 3, 4}));
  const unsigned int projectIds[] = {1, 4, 7, 11};
  for (unsigned int i = 1; i <= 4; ++i) EXPECT_EQ(rig.helper->GetProjectId(i), projectIds[i - 1]) << i;
  // Measurement 3 was point 11, object point 3 is now point 7.
  EXPECT_GT(rig.helper->GetEstimator().GetResidualX() + rig.helper->GetEstimator().GetResidualY(), 1e-3);
}

TEST(VxVxspConnectHelper, InitClearsMarksAndNeedsAProject) {
  ConnectRig rig;
  rig.Coo()->Find(2)->SetFlag(1 | 2 | 4 | 8);
  rig.Start();
  EXPECT_EQ(rig.Coo()->Find(2)->GetFlag(), 8);

  measure_test::CallLog log;
  measure_test::RecordingMeasure withoutProject(&log);
  const int controls = withoutProject.VxMeasureControlStack::Count();
  VxVxspConnectHelper helper;
  helper.Init(&withoutProject, rig.photoA, rig.trafoA);
  EXPECT_EQ(helper.GetMeasure(), nullptr);
  EXPECT_EQ(withoutProject.VxMeasureControlStack::Count(), controls);
}

TEST(VxVxspConnectHelper, DestructionRestoresTheStackAndLeavesNoObserver) {
  ConnectRig rig;
  const int controls = rig.measure.VxMeasureControlStack::Count();
  const eVxMeasureMode mode = rig.measure.GetMode();
  const int observers = rig.Coo()->GetObserverCount();
  rig.Connect(kCounterClockwise);
  EXPECT_EQ(rig.measure.VxMeasureControlStack::Count(), controls + 1);
  EXPECT_EQ(rig.Coo()->GetObserverCount(), observers + 1);
  rig.helper.reset();
  EXPECT_EQ(rig.measure.VxMeasureControlStack::Count(), controls);
  EXPECT_EQ(rig.measure.GetMode(), mode);
  EXPECT_EQ(rig.Coo()->GetObserverCount(), observers);
  // Nothing reaches the gone helper.
  rig.Mark({2});
  rig.Click(*rig.photoA, 2);
}

TEST(VxVxspConnectHelper, CoveredControlLeavesTheStackWithTheHelper) {
  ConnectRig rig;
  const int controls = rig.measure.VxMeasureControlStack::Count();
  rig.Connect(kCounterClockwise);
  // Another task covers the connect control and outlives the helper.
  VxMeasureControl other;
  other.SetModeDefVxsp(1, 0);
  rig.measure.SetControl(other, true);
  ASSERT_EQ(rig.measure.VxMeasureControlStack::Count(), controls + 2);
  rig.helper.reset();
  EXPECT_EQ(rig.measure.VxMeasureControlStack::Count(), controls + 1);
  EXPECT_EQ(rig.measure.GetMode(), MeasModeDefVxsp) << "the covering control stays on top";
  for (VxMeasureControl* c = rig.measure.VxMeasureControlStack::Last(); c; c = c->Previous())
    EXPECT_NE(c->GetMode(), MeasModeVxspConnect) << "no control of the gone helper is left";
  rig.measure.PopControl(false);
  EXPECT_EQ(rig.measure.VxMeasureControlStack::Count(), controls);
}

}  // namespace
