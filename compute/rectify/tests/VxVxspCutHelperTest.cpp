// Cutting rectification planes: photo and plane chosen by the first
// measurements, corners inserted or replaced through the bounds control,
// corners selected and deleted, regions from definition points or another
// plane, duplicating and deleting planes, and the lifetime of the helper.

#include "compute/rectify/VxVxspCutHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compute/rectify/VxMeasure.h"
#include "compute/rectify/tests/PlaneHelperRig.h"

namespace {

using namespace rectify_test;

class RecordingCut : public VxVxspCutHelper {
 public:
  using VxVxspCutHelper::VxVxspCutHelper;

  void NotifyPhotoSelected() override { hooks.push_back("photo"); }
  void NotifyPlaneSelected() override { hooks.push_back("plane"); }
  void NotifyLastMeasurement(const VxPoint& point) override {
    hooks.push_back("last");
    last = point;
  }

  std::vector<std::string> hooks;
  VxPoint last;
};

class Counter : public LinkHdl {
 public:
  int LnkHdlCount(void*) { return ++calls; }
  int calls = 0;
};

struct Corner {
  unsigned int id;
  double x, y;
};

VxPolygon Polygon(const std::vector<Corner>& corners) {
  VxPolygon polygon;
  for (const Corner& c : corners) polygon.AddPoint(VxPoint(c.id, c.x, c.y, 0.0));
  return polygon;
}

// The left or right half of a photo's image area.
VxPolygon Half(const VxPhoto& photo, bool left) {
  VxRegion area = photo.GetBikoRegion();
  area.Sort();
  const double from = left ? area.Left() : 0.0, to = left ? 0.0 : area.Right();
  return Polygon({{1, from, area.Bottom()}, {2, to, area.Bottom()}, {3, to, area.Top()}, {4, from, area.Top()}});
}

std::vector<unsigned int> Ids(const VxVxspTrafo& trafo) {
  std::vector<unsigned int> ids;
  for (const VxPoint* p = trafo.GetRegion().GetPointList().First(); p; p = p->Next()) ids.push_back(p->GetId());
  return ids;
}

std::vector<unsigned int> Selected(const VxVxspTrafo& trafo) {
  std::vector<unsigned int> ids;
  for (const VxPoint* p = trafo.GetRegion().GetPointList().First(); p; p = p->Next())
    if (p->IsFlagSet(VxVxspCutHelper::SelectedCorner)) ids.push_back(p->GetId());
  return ids;
}

// Photo A with an active plane on the left half of the image (left), an
// inactive one on the right half (right) and an active triangle with the
// corners 1, 2, 3 (triangle); photo B with one active plane.
struct CutRig : PlaneHelperRig {
  CutRig() {
    left = AddPlane(*photoA, Half(*photoA, true), true);
    right = AddPlane(*photoA, Half(*photoA, false), false);
    triangle = AddPlane(*photoA, Polygon({kTriangle[0], kTriangle[1], kTriangle[2]}), true);
    AddPlane(*photoB, VxPolygon(), true);
    helper = std::make_unique<RecordingCut>(&measure);
  }
  ~CutRig() { helper.reset(); }

  static VxVxspTrafo* AddPlane(VxPhoto& photo, const VxPolygon& region, bool active) {
    VxVxspTrafo trafo;
    trafo.GetRegion() = region;
    trafo.SetActive(active);
    return photo.AddVxspTrafo(trafo, true);
  }
  // Cutting the triangle: photo and plane chosen by the dialog.
  void CutTriangle() {
    helper->SetPhoto(photoA, true);
    helper->SetTrafo(triangle);
  }
  // A measurement with that id (0: numbered by the control) at image
  // coordinates (x, y) of photo A.
  void Measure(unsigned int id, double x, double y) {
    if (id != 0) measure.GetControl().AssignMeasId(id, false);
    ClickImage(*photoA, x, y);
  }

  static constexpr Corner kTriangle[3] = {{1, -6.0, -4.0}, {2, 6.0, -4.0}, {3, 0.0, 5.0}};
  VxVxspTrafo* left = nullptr;
  VxVxspTrafo* right = nullptr;
  VxVxspTrafo* triangle = nullptr;
  std::unique_ptr<RecordingCut> helper;
};

TEST(VxVxspCutHelper, FirstMeasurementsChooseThePhotoAndThePlane) {
  // A click into the active plane chooses photo and plane and is a corner.
  {
    CutRig rig;
    rig.Measure(0, -3.0, 1.0);
    EXPECT_EQ(rig.helper->GetPhoto(), rig.photoA);
    EXPECT_EQ(rig.measure.GetControl().GetFixedPhotoId(), 1u);
    EXPECT_EQ(rig.helper->GetTrafo(), rig.left);
    EXPECT_EQ(rig.helper->hooks, (std::vector<std::string>{"photo", "plane", "last"}));
    EXPECT_EQ(rig.left->GetRegion().Count(), 5);
  }
  // A click into a plane that is not active only activates and selects it.
  {
    CutRig rig;
    Counter planeEvents;
    VxObserver planes(rig.photoA->GetVxspList(), Link(&planeEvents, &Counter::LnkHdlCount));
    rig.Measure(0, 3.0, 1.0);
    EXPECT_EQ(rig.helper->GetTrafo(), rig.right);
    EXPECT_TRUE(rig.right->IsActive());
    EXPECT_EQ(planeEvents.calls, 1);
    EXPECT_EQ(rig.helper->hooks, (std::vector<std::string>{"photo", "plane"}));
    EXPECT_EQ(rig.right->GetRegion().Count(), 4);
    // The next one is a corner of it.
    rig.Measure(0, 4.0, 2.0);
    EXPECT_EQ(rig.helper->hooks.back(), "last");
    EXPECT_EQ(rig.right->GetRegion().Count(), 5);
    // Points of another photo are refused by the control.
    rig.Click(*rig.photoB, 6);
    EXPECT_EQ(rig.measure.errorCodes, std::vector<int>{VxMeasure::MeasErrorOtherPhoto});
    EXPECT_EQ(rig.right->GetRegion().Count(), 5);
  }
  // Outside every plane: the photo only.
  {
    CutRig rig;
    delete rig.photoA->GetVxspList()->Subtract(rig.right);
    rig.Measure(0, 3.0, 1.0);
    EXPECT_EQ(rig.helper->GetTrafo(), nullptr);
    EXPECT_EQ(rig.helper->hooks, std::vector<std::string>{"photo"});
  }
}

TEST(VxVxspCutHelper, InsertedCornerGoesBehindTheCornerOfItsId) {
  // The measurement's id and where the new corner lands among 1, 2, 3.
  const struct {
    unsigned int id;
    int position;
  } cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 3}, {9, 3}};
  for (const auto& c : cases) {
    CutRig rig;
    rig.CutTriangle();
    rig.Measure(c.id, 1.5, -2.5);
    const VxPointList& corners = rig.triangle->GetRegion().GetPointList();
    EXPECT_EQ(Ids(*rig.triangle), (std::vector<unsigned int>{1, 2, 3, 4})) << c.id;
    int old = 0;
    for (int i = 0; i < corners.Count(); ++i) {
      const VxPoint* p = corners.Get(i);
      const double x = i == c.position ? 1.5 : CutRig::kTriangle[old].x;
      const double y = i == c.position ? -2.5 : CutRig::kTriangle[old].y;
      old += i == c.position ? 0 : 1;
      EXPECT_NEAR(p->X, x, 1e-9) << c.id << " corner " << i;
      EXPECT_NEAR(p->Y, y, 1e-9) << c.id << " corner " << i;
      EXPECT_EQ(p->GetPhotoId(), 1u);
    }
    EXPECT_EQ(Selected(*rig.triangle), std::vector<unsigned int>{static_cast<unsigned int>(c.position + 1)}) << c.id;
    // The notification gets the measurement in image coordinates.
    EXPECT_EQ(rig.helper->hooks, std::vector<std::string>{"last"}) << c.id;
    EXPECT_EQ(rig.helper->last.GetId(), c.id);
    EXPECT_NEAR(rig.helper->last.X, 1.5, 1e-9);
    EXPECT_NEAR(rig.helper->last.Y, -2.5, 1e-9);
    // The extent follows the corners.
    EXPECT_DOUBLE_EQ(rig.triangle->GetRegion().GetMin().X, -6.0);
    EXPECT_DOUBLE_EQ(rig.triangle->GetRegion().GetMax().Y, 5.0);
  }
}

TEST(VxVxspCutHelper, WithoutInsertModeTheCornerOfTheIdIsReplaced) {
  const struct {
    unsigned int id;
    std::vector<unsigned int> ids;
    int position;
  } cases[] = {{2, {1, 2, 3}, 1}, {7, {1, 2, 3, 7}, 3}};
  for (const auto& c : cases) {
    CutRig rig;
    rig.CutTriangle();
    rig.helper->SetInsertMode(0);
    rig.Measure(c.id, 1.5, 7.5);
    EXPECT_EQ(Ids(*rig.triangle), c.ids) << c.id;
    const VxPoint* p = rig.triangle->GetRegion().GetPointList().Get(c.position);
    EXPECT_NEAR(p->X, 1.5, 1e-9) << c.id;
    EXPECT_NEAR(p->Y, 7.5, 1e-9) << c.id;
    EXPECT_EQ(Selected(*rig.triangle), std::vector<unsigned int>{c.id});
    EXPECT_DOUBLE_EQ(rig.triangle->GetRegion().GetMax().Y, 7.5) << c.id;
  }
}

TEST(VxVxspCutHelper, FirstCornerOfAnEmptyRegionSetsItsExtent) {
  CutRig rig;
  rig.CutTriangle();
  rig.helper->RemoveBounds();
  EXPECT_FALSE(rig.triangle->HasRegion());
  rig.Measure(0, 2.0, 3.0);
  EXPECT_EQ(Ids(*rig.triangle), std::vector<unsigned int>{1});
  EXPECT_NEAR(rig.triangle->GetRegion().GetMin().X, 2.0, 1e-9);
  EXPECT_NEAR(rig.triangle->GetRegion().GetMin().Y, 3.0, 1e-9);
}

TEST(VxVxspCutHelper, SelectsAndDeletesCorners) {
  CutRig rig;
  rig.CutTriangle();
  // A spike at 2 that sets the extent.
  rig.triangle->GetRegion() = Polygon({{1, 0.0, 0.0}, {2, 10.0, 1.0}, {3, 4.0, 3.0}, {4, 0.0, 3.0}});
  Counter regionEvents;
  VxObserver view(&rig.triangle->GetRegion().GetPointList(), Link(&regionEvents, &Counter::LnkHdlCount));
  rig.helper->SelPoint(3);
  EXPECT_EQ(Selected(*rig.triangle), std::vector<unsigned int>{3});
  EXPECT_EQ(regionEvents.calls, 1);

  rig.helper->DelPoint(2);
  EXPECT_EQ(Ids(*rig.triangle), (std::vector<unsigned int>{1, 2, 3}));
  // The former corner 3 is now 2 and selected.
  EXPECT_EQ(Selected(*rig.triangle), std::vector<unsigned int>{2});
  EXPECT_EQ(rig.triangle->GetRegion().GetPointList().Get(1)->X, 4.0);
  EXPECT_EQ(rig.triangle->GetRegion().GetMax().X, 4.0);
  EXPECT_EQ(regionEvents.calls, 2);

  // The last corner deleted: nothing selected.
  rig.helper->DelPoint(3);
  EXPECT_EQ(Ids(*rig.triangle), (std::vector<unsigned int>{1, 2}));
  EXPECT_TRUE(Selected(*rig.triangle).empty());
}

TEST(VxVxspCutHelper, RegionFromDefinitionPointsOrAnotherPlane) {
  CutRig rig;
  rig.CutTriangle();
  // Definition points in any order: a counter-clockwise path from the
  // lowest one, numbered 1 to 4.
  for (const Corner& c : {Corner{7, 4.0, 3.0}, Corner{3, 0.0, 0.0}, Corner{9, 0.0, 3.0}, Corner{1, 4.0, 0.0}})
    rig.triangle->GetBikoList().AddPoint(VxPoint(c.id, c.x, c.y, 0.0));
  rig.helper->MakeBoundsFromDef();
  const VxPolygon& region = rig.triangle->GetRegion();
  EXPECT_EQ(Ids(*rig.triangle), (std::vector<unsigned int>{1, 2, 3, 4}));
  const double expected[4][2] = {{0.0, 0.0}, {4.0, 0.0}, {4.0, 3.0}, {0.0, 3.0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(region.GetPointList().Get(i)->X, expected[i][0]) << i;
    EXPECT_EQ(region.GetPointList().Get(i)->Y, expected[i][1]) << i;
  }
  EXPECT_EQ(region.GetMax().X, 4.0);
  EXPECT_EQ(region.GetMax().Y, 3.0);

  // From another plane of the photo, and refused for a plane without
  // region or a missing one.
  EXPECT_TRUE(rig.helper->CopyBoundsFromPlane(rig.left->GetId()));
  EXPECT_EQ(rig.triangle->GetRegion().Count(), 4);
  EXPECT_EQ(rig.triangle->GetRegion().GetMin().X, rig.left->GetRegion().GetMin().X);
  EXPECT_EQ(rig.triangle->GetRegion().GetPointList().Get(2)->Y, rig.left->GetRegion().GetPointList().Get(2)->Y);
  VxVxspTrafo* bare = CutRig::AddPlane(*rig.photoA, VxPolygon(), true);
  EXPECT_FALSE(rig.helper->CopyBoundsFromPlane(bare->GetId()));
  EXPECT_FALSE(rig.helper->CopyBoundsFromPlane(99));
  EXPECT_EQ(rig.triangle->GetRegion().Count(), 4);
  // And into the bare plane.
  rig.helper->SetTrafo(bare);
  EXPECT_TRUE(rig.helper->CopyBoundsFromPlane(rig.triangle->GetId()));
  EXPECT_EQ(bare->GetRegion().Count(), 4);

  rig.helper->RemoveBounds();
  EXPECT_FALSE(bare->HasRegion());
}

TEST(VxVxspCutHelper, DuplicatesAndDeletesThePlane) {
  CutRig rig;
  rig.CutTriangle();
  rig.helper->SelPoint(2);
  const int planes = rig.photoA->GetVxspList()->Count();
  rig.helper->DuplicateTrafo();
  VxVxspTrafo* copy = rig.helper->GetTrafo();
  ASSERT_NE(copy, rig.triangle);
  EXPECT_EQ(rig.photoA->GetVxspList()->Count(), planes + 1);
  EXPECT_EQ(rig.photoA->FindVxspTrafo(copy->GetId()), copy);
  EXPECT_NE(copy->GetId(), rig.triangle->GetId());
  EXPECT_EQ(Ids(*copy), Ids(*rig.triangle));
  EXPECT_TRUE(Selected(*rig.triangle).empty()) << "the plane left behind is deselected";

  const unsigned int copyId = copy->GetId();
  rig.helper->DelPlane();
  EXPECT_EQ(rig.helper->GetTrafo(), nullptr);
  EXPECT_EQ(rig.photoA->FindVxspTrafo(copyId), nullptr);
  EXPECT_EQ(rig.photoA->GetVxspList()->Count(), planes);
  // Without a plane both do nothing.
  rig.helper->DuplicateTrafo();
  rig.helper->DelPlane();
  EXPECT_EQ(rig.photoA->GetVxspList()->Count(), planes);
  EXPECT_EQ(rig.helper->GetFirstTrafo(), rig.left);
  EXPECT_EQ(rig.helper->GetFirstActiveTrafo(), rig.left);
}

TEST(VxVxspCutHelper, LifetimeKeepsTheStackAsItWas) {
  CutRig rig;
  rig.helper.reset();
  const int controls = rig.measure.VxMeasureControlStack::Count();
  const eVxMeasureMode mode = rig.measure.GetMode();
  rig.log.clear();
  rig.measure.DisableDigitizer();

  rig.helper = std::make_unique<RecordingCut>(&rig.measure);
  EXPECT_EQ(rig.measure.VxMeasureControlStack::Count(), controls + 1);
  EXPECT_EQ(rig.measure.GetMode(), MeasModeDefVxspBounds);
  EXPECT_EQ(rig.measure.Count("ShowVxspPlanes 0"), 1);
  EXPECT_TRUE(rig.measure.IsDigitizerEnabled());
  {
    // A copy has pushed nothing and pops nothing.
    RecordingCut copy(*rig.helper);
    EXPECT_EQ(copy.GetMeasure(), &rig.measure);
  }
  EXPECT_EQ(rig.measure.VxMeasureControlStack::Count(), controls + 1);

  // Destroyed with a selected corner on top of the stack.
  rig.CutTriangle();
  rig.helper->SelPoint(1);
  rig.helper.reset();
  EXPECT_TRUE(Selected(*rig.triangle).empty());
  EXPECT_EQ(rig.measure.VxMeasureControlStack::Count(), controls);
  EXPECT_EQ(rig.measure.GetMode(), mode);

  // Another context pops the control from the first.
  RecordingCut moving(&rig.measure);
  moving.SetMeasure(nullptr);
  EXPECT_EQ(rig.measure.VxMeasureControlStack::Count(), controls);
  // A context without project gets no control.
  measure_test::CallLog log;
  measure_test::RecordingMeasure withoutProject(&log);
  const int bare = withoutProject.VxMeasureControlStack::Count();
  moving.SetMeasure(&withoutProject);
  EXPECT_EQ(withoutProject.VxMeasureControlStack::Count(), bare);
}

}  // namespace
