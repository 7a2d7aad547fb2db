// The coordinate painter without a context: the size rule, plane quads,
// false colours, pick names, what a pick selects, selection and deletion
// with their notifications, the keys, settings and filters.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "core/base/VxFilter.h"
#include "core/geometry/VxPlane.h"
#include "opengl/GlFalseColors.h"
#include "opengl/GlLevelOfDetail.h"
#include "opengl/tests/GlCoordTestSupport.h"

using gltest::AddPhoto;
using gltest::AddPoint;
using gltest::TestPainter;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Counts the events a list sends.
class EventCounter {
 public:
  explicit EventCounter(VxStandardNotifier* list) : m_Observer(list, Link(&m_Target, &Target::LnkHdlEvent)) {}
  int Count() const { return m_Target.count; }
  int Kind(int i) const { return m_Target.kinds[static_cast<size_t>(i)]; }
  void* Object(int i) const { return m_Target.objects[static_cast<size_t>(i)]; }

 private:
  struct Target : LinkHdl {
    int LnkHdlEvent(void* event) {
      auto* e = static_cast<VxNotifyEvent*>(event);
      ++count;
      kinds.push_back(e->GetKind());
      objects.push_back(e->GetObject());
      return 1;
    }
    int count = 0;
    std::vector<int> kinds;
    std::vector<void*> objects;
  };
  Target m_Target;
  VxObserver m_Observer;
};

std::vector<unsigned int> Ids(const VxPointList& list) {
  std::vector<unsigned int> ids;
  for (const VxPoint* p = list.First(); p; p = p->Next()) ids.push_back(p->GetId());
  return ids;
}

// Entry i of the green-to-red ramp: red i, green 255 - i.
int GreenToRed(int i) { return i | (255 - i) << 8; }
constexpr unsigned long kGreen = 0x0000FF00;
constexpr unsigned long kRed = 0x000000FF;

// Only points with an odd id pass.
unsigned int OddId(const VxObject* object) { return object && object->GetId() % 2 == 1 ? 1 : 0; }

}  // namespace

TEST(CoordPainter, SizeRule) {
  struct Case {
    const char* name;
    std::vector<VxPoint3d> points;
    std::vector<VxPoint3d> photos;
    double expected;
  };
  const Case cases[] = {
      // sqrt(16) / 3 * (1 - 1/9): d is the squared distance.
      {"two points 4 apart", {{0, 0, 0}, {4, 0, 0}}, {}, 32.0 / 27.0},
      // A box of zero extent: d = 0 raised to 0.06.
      {"one point", {{1, 2, 3}}, {}, std::sqrt(0.06) / 3.0 * 0.75},
      {"nothing", {}, {}, 0.0},
      // Fewer than two points: d is the box's largest side, a length;
      // four stations make n = 4.
      {"one point, three stations",
       {{0, 0, 0}},
       {{10, 0, 0}, {0, 5, 0}, {0, 0, 2}},
       std::sqrt(10.0) / 3.0 * (1.0 - 1.0 / 16.0)},
      // A point without coordinates counts for nothing.
      {"two points and a NaN point", {{0, 0, 0}, {kNaN, 0, 0}, {4, 0, 0}}, {}, 32.0 / 27.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPainter painter;
    VxPointList points;
    VxPhotoList photos;
    unsigned int id = 1;
    for (const VxPoint3d& p : c.points) AddPoint(points, id++, p.x, p.y, p.z);
    for (const VxPoint3d& p : c.photos) AddPhoto(photos, id++, p.x, p.y, p.z);
    painter.SetCooList(&points);
    painter.SetAorList(&photos);
    painter.CalcBoundingBoxCenterAndObjectSizes();
    EXPECT_NEAR(painter.GetCoordDisplay().m_Size, c.expected, 1e-12);
    EXPECT_NEAR(painter.GetAorDisplay().m_Size, c.expected, 1e-12);
    EXPECT_NEAR(painter.GetSpheronDisplay().m_Size, c.expected, 1e-12);
    EXPECT_NEAR(painter.GetCoordDisplay2().m_Size, c.expected / 2.0, 1e-12);
    EXPECT_EQ(painter.GetVectorDisplay().m_Size, 1.0);
    EXPECT_EQ(painter.GetSipDisplay().m_Size, 1.0);
    EXPECT_EQ(painter.GetSelectBuffSize(), 20);
  }
  EXPECT_NEAR(32.0 / 27.0, 1.185, 1e-3);
  EXPECT_NEAR(std::sqrt(0.06) / 3.0 * 0.75, 0.0612, 1e-4);
}

TEST(CoordPainter, BoxCentreAndPointsBox) {
  TestPainter painter;
  VxPointList points;
  VxPhotoList photos;
  AddPoint(points, 1, 0, 0, 0);
  AddPoint(points, 2, 4, 2, 1);
  AddPhoto(photos, 7, 10, 10, 10);
  AddPhoto(photos, 8, 20, 20, 20)->SetHasAOR(false);
  painter.SetCooList(&points);
  painter.SetAorList(&photos);
  painter.CalcBoundingBoxCenterAndObjectSizes();
  // The points box holds the points only, the scene box the station too.
  EXPECT_EQ(painter.GetPointsBox().Xmax(), 4.0);
  EXPECT_EQ(painter.GlGetBoundingBox().Xmax(), 10.0);
  const VxPoint3d c = painter.GlGetCenterPoint().Point();
  EXPECT_NEAR(c.x, 14.0 / 3.0, 1e-12);
  EXPECT_NEAR(c.z, 11.0 / 3.0, 1e-12);
}

TEST(CoordPainter, IncreaseAndDecreaseSizes) {
  TestPainter painter;
  painter.GetCoordDisplay().m_Size = 2.0;
  for (int i = 0; i < 5; ++i) painter.IncreaseObjectSizes();
  EXPECT_NEAR(painter.GetCoordDisplay().m_Size, 2.0 * std::pow(1.05, 5), 1e-12);
  EXPECT_NEAR(painter.GetAorDisplay().m_Size, std::pow(1.05, 5), 1e-12);
  for (VxItemDisplay* block : {&painter.GetCoordDisplay(), &painter.GetCoordDisplay2(), &painter.GetAorDisplay(),
                               &painter.GetSpheronDisplay()})
    EXPECT_EQ(block->m_Width, 4.0);
  EXPECT_EQ(painter.GetVectorDisplay().m_Size, 1.0);
  EXPECT_EQ(painter.GetVectorDisplay().m_Width, 1.0);
  EXPECT_EQ(painter.GetSipDisplay().m_Width, 1.0);
  for (int i = 0; i < 5; ++i) painter.DecreaseObjectSizes();
  EXPECT_NEAR(painter.GetCoordDisplay().m_Size, 2.0, 1e-12);
  EXPECT_EQ(painter.GetCoordDisplay().m_Width, 1.0);
  // The navigation's size links reach the painter and ask for a redraw.
  Link increase;
  Link decrease;
  painter.SetLnkHdlIncDecObjecSize(&increase, &decrease);
  EXPECT_EQ(increase.Call(nullptr), 1);
  EXPECT_EQ(painter.GetCoordDisplay().m_Width, 2.0);
  EXPECT_EQ(decrease.Call(nullptr), 1);
  EXPECT_EQ(painter.GetCoordDisplay().m_Width, 1.0);
}

TEST(CoordPainter, SipPlanePoints) {
  TestPainter painter;
  VxBoundingBox3d box(0, 0, 0, 10, 6, 4);
  box.Swell(1.0);
  struct Case {
    const char* name;
    double a, b, c, d;
    VxPoint3d expected[4];
  };
  const Case cases[] = {
      // Through the centre, parallel to z = 0: the horizontal section of
      // the enlarged box, corners 21, 22, 23, 24.
      {"horizontal", 0, 0, 1, -2, {{-1, 7, 2}, {11, 7, 2}, {11, -1, 2}, {-1, -1, 2}}},
      // The same plane with a normal that is not of unit length.
      {"horizontal, long normal", 0, 0, 2, -4, {{-1, 7, 2}, {11, 7, 2}, {11, -1, 2}, {-1, -1, 2}}},
      // Tilted about y through the centre (5, 3, 2): corners 12, 13, 22,
      // 23 lie furthest on the positive side, each moved onto the plane.
      {"tilted", 1, 0, 1, -7, {{9.5, -1, -2.5}, {9.5, 7, -2.5}, {6.5, 7, 0.5}, {6.5, -1, 0.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VxPlane plane;
    plane.A() = c.a;
    plane.B() = c.b;
    plane.C() = c.c;
    plane.D() = c.d;
    VxPoint p[4];
    for (VxPoint& q : p) q.SetId(77);
    EXPECT_EQ(painter.CalcSipPlanePoints(&plane, p[0], p[1], p[2], p[3], box), 1);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(p[i].X, c.expected[i].x, 1e-12) << i;
      EXPECT_NEAR(p[i].Y, c.expected[i].y, 1e-12) << i;
      EXPECT_NEAR(p[i].Z, c.expected[i].z, 1e-12) << i;
      EXPECT_EQ(p[i].GetId(), 77u);
    }
  }
  // A zero normal gives nothing.
  VxPlane zero;
  VxPoint p[4];
  p[0].X = 5;
  EXPECT_EQ(painter.CalcSipPlanePoints(&zero, p[0], p[1], p[2], p[3], box), 1);
  EXPECT_EQ(p[0].X, 5.0);
  EXPECT_EQ(painter.CalcSipPlanePoints(nullptr, p[0], p[1], p[2], p[3], box), 1);
}

TEST(CoordPainter, FalseColourRamp) {
  const GlFalseColorRamp ramp(kGreen, kRed);
  for (int i = 0; i < GlFalseColorRamp::kEntries; ++i) ASSERT_EQ(ramp.Entry(i), GreenToRed(i)) << i;
  const GlFalseColorRamp same(0x123456, 0x123456);
  for (int i = 0; i < GlFalseColorRamp::kEntries; ++i) ASSERT_EQ(same.Entry(i), 0x123456) << i;
  struct Case {
    double v, range;
    int index;
  };
  const double inf = std::numeric_limits<double>::infinity();
  for (const Case& c : {Case{0, 1, 0}, Case{1, 4, 63}, Case{1, 1, 254}, Case{-3, 1, 0}, Case{1e300, 1e-300, 254},
                        Case{kNaN, 1, 0}, Case{inf, inf, 0}, Case{5, 10, 127}})
    EXPECT_EQ(GlFalseColorRamp::Index(c.v, c.range), c.index) << c.v << " / " << c.range;
}

TEST(CoordPainter, FalseColoursOfEveryQuantity) {
  struct Case {
    const char* name;
    std::function<void(TestPainter&)> calc;
    std::vector<int> indices;  // per point; -1: unchanged
  };
  // Points 1 to 4: accuracies, image counts and coordinates chosen per row.
  const Case cases[] = {
      // dx^2 + dy^2 + dz^2 = 1, 4, 0, NaN on the scale of the largest, 4.
      {"vector", [](TestPainter& p) { p.CalcFalseColorVector(kGreen, kRed); }, {63, 254, 0, 0}},
      // Image counts 5, 10, 0, 0 on the scale of 10.
      {"image count", [](TestPainter& p) { p.CalcFalseColorNbrImo(kGreen, kRed); }, {127, 254, 0, 0}},
      // Squared distances to point 1 at (0, 0, -10): 0, 200, 106, NaN.
      {"distance to point", [](TestPainter& p) { p.CalcFalseColorDistPoint(1, kGreen, kRed); }, {0, 254, 135, 0}},
      {"unknown point", [](TestPainter& p) { p.CalcFalseColorDistPoint(99, kGreen, kRed); }, {-1, -1, -1, -1}},
      // Distances to the plane z = -5: -5, 5, 4, NaN; those behind get 0.
      {"distance to plane", [](TestPainter& p) { p.CalcFalseColorDistPlane(1, kGreen, kRed); }, {0, 254, 204, 0}},
      {"unknown plane", [](TestPainter& p) { p.CalcFalseColorDistPlane(9, kGreen, kRed); }, {-1, -1, -1, -1}},
      // X: 0, 10, 5, NaN.
      {"x", [](TestPainter& p) { p.CalcFalseColorDistXYZ(1, kGreen, kRed); }, {0, 254, 127, 0}},
      // Y all 0: range 1.
      {"y", [](TestPainter& p) { p.CalcFalseColorDistXYZ(2, kGreen, kRed); }, {0, 0, 0, 0}},
      // Z all negative: -10, 0, -1 spread from the smallest to the largest.
      {"z", [](TestPainter& p) { p.CalcFalseColorDistXYZ(3, kGreen, kRed); }, {0, 254, 229, 0}},
      {"axis 4", [](TestPainter& p) { p.CalcFalseColorDistXYZ(4, kGreen, kRed); }, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPainter painter;
    VxPointList points;
    VxPoint* p1 = AddPoint(points, 1, 0, 0, -10);
    VxPoint* p2 = AddPoint(points, 2, 10, 0, 0);
    AddPoint(points, 3, 5, 0, -1);
    VxPoint* p4 = AddPoint(points, 4, kNaN, 0, kNaN);
    p1->Dx = 1;
    p2->Dy = -2;
    p4->Dz = kNaN;
    p1->NImo = 5;
    p2->NImo = 10;
    VxPlaneList planes;
    auto* plane = new VxPlane();
    plane->SetId(1);
    plane->C() = 1;
    plane->D() = 5;
    planes.Add(plane);
    for (VxPoint* p = points.First(); p; p = p->Next()) p->CameraId = 12345;
    painter.SetCooList(&points);
    painter.SetSipList(&planes);
    c.calc(painter);
    int i = 0;
    for (const VxPoint* p = points.First(); p; p = p->Next(), ++i) {
      const int index = c.indices[static_cast<size_t>(i)];
      EXPECT_EQ(p->CameraId, index < 0 ? 12345u : unsigned(GreenToRed(index))) << "point " << p->GetId();
    }
    EXPECT_EQ(painter.Redraws(), 0);
  }
}

TEST(CoordPainter, FalseColoursEdgeCases) {
  TestPainter painter;
  // Without a list nothing happens.
  painter.CalcFalseColorVector(kGreen, kRed);
  VxPointList points;
  painter.SetCooList(&points);
  painter.CalcFalseColorVector(kGreen, kRed);
  painter.CalcFalseColorDistXYZ(3, kGreen, kRed);
  AddPoint(points, 1, 0, 0, 1)->CameraId = 7;
  AddPoint(points, 2, 0, 0, 2)->CameraId = 7;
  AddPoint(points, 3, 0, 0, 3)->CameraId = 7;
  // No image measurements: the colours stay.
  painter.CalcFalseColorNbrImo(kGreen, kRed);
  for (const VxPoint* p = points.First(); p; p = p->Next()) EXPECT_EQ(p->CameraId, 7u);
  // Equal ramp colours: every point that colour.
  painter.CalcFalseColorDistXYZ(3, 0x00ABCDEF, 0x00ABCDEF);
  for (const VxPoint* p = points.First(); p; p = p->Next()) EXPECT_EQ(p->CameraId, 0x00ABCDEFu);
  // Only points that pass the filter are visited, and the scale is theirs.
  painter.SetCooFilter(new VxTestFilter(&OddId));
  painter.CalcFalseColorDistXYZ(3, kGreen, kRed);
  EXPECT_EQ(points.Find(1u)->CameraId, unsigned(GreenToRed(0)));
  EXPECT_EQ(points.Find(2u)->CameraId, 0x00ABCDEFu);
  EXPECT_EQ(points.Find(3u)->CameraId, unsigned(GreenToRed(254)));
}

TEST(CoordPainter, ColourModes) {
  TestPainter painter;
  EXPECT_FALSE(painter.IsCooTrueColor());
  painter.ToggleCooTrueColor();
  EXPECT_TRUE(painter.IsCooTrueColor());
  painter.ToggleCooTrueColor();
  EXPECT_EQ(painter.GetCoordDisplay().m_ColorMode, 0);
  // Off: the hook decides; on: back to normal.
  painter.ToggleCooFalseColor();
  EXPECT_EQ(painter.m_Hooks.falseColorDialogs, 1);
  EXPECT_EQ(painter.GetCoordDisplay().m_ColorMode, 0);
  painter.SetCooFalseColor();
  EXPECT_TRUE(painter.IsCooFalseColor());
  painter.ToggleCooTrueColor();
  EXPECT_TRUE(painter.IsCooTrueColor());
  painter.SetCooFalseColor();
  painter.ToggleCooFalseColor();
  EXPECT_EQ(painter.GetCoordDisplay().m_ColorMode, 0);
  EXPECT_EQ(painter.m_Hooks.falseColorDialogs, 1);
  painter.SetCooFalseColor();
  painter.ResetSetCooTrueColor();
  EXPECT_EQ(painter.GetCoordDisplay().m_ColorMode, 0);
  EXPECT_EQ(painter.Redraws(), 0);
}

TEST(CoordPainter, PickNames) {
  GlPickNames names;
  EXPECT_EQ(names.CoordListName(5), 5u);
  EXPECT_EQ(names.CoordListName(7), 7u);
  EXPECT_EQ(names.CoordListName(3), 3u);
  EXPECT_EQ(names.CoordList2Name(3), 10u);
  EXPECT_EQ(names.CoordList2Name(2), 9u);
  EXPECT_EQ(names.PhotoName(4), 14u);
  struct Case {
    unsigned int n;
    int range;  // 0 points, 1 second points, 2 photos, -1 none
    unsigned int id;
  };
  for (const Case& c :
       {Case{1, 0, 1}, Case{7, 0, 7}, Case{8, 1, 1}, Case{10, 1, 3}, Case{11, 2, 1}, Case{14, 2, 4}, Case{15, -1, 0}}) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(names.IsCoordListName(c.n), c.range == 0);
    EXPECT_EQ(names.IsCoordList2Name(c.n), c.range == 1);
    EXPECT_EQ(names.IsPhotoName(c.n), c.range == 2);
    if (c.range == 0) {
      EXPECT_EQ(names.CoordListId(c.n), c.id);
    } else if (c.range == 1) {
      EXPECT_EQ(names.CoordList2Id(c.n), c.id);
    } else if (c.range == 2) {
      EXPECT_EQ(names.PhotoId(c.n), c.id);
    }
  }
  // Id 0 and names beyond 0xFFFFFFFE get none and raise no bound.
  EXPECT_EQ(names.CoordListName(0), 0u);
  EXPECT_EQ(names.CoordListName(0xFFFFFFFFu), 0u);
  EXPECT_EQ(names.Bound(0), 7u);
  names.Reset();
  EXPECT_EQ(names.CoordListName(0xFFFFFFFEu), 0xFFFFFFFEu);
  EXPECT_EQ(names.CoordList2Name(1), 0u);
  EXPECT_EQ(names.PhotoName(1), 0u);
  EXPECT_EQ(names.Bound(1), 0u);
  EXPECT_TRUE(names.IsCoordListName(0xFFFFFFFEu));
  EXPECT_FALSE(names.IsPhotoName(0xFFFFFFFFu));
  // The painter's helpers are these.
  TestPainter painter;
  EXPECT_EQ(painter.GetGetCoordListName(4), 4u);
  EXPECT_EQ(painter.GlGetCoordList2Name(2), 6u);
  EXPECT_EQ(painter.GlGetPhotoName(1), 7u);
  EXPECT_TRUE(painter.IsPhotoName(7));
  EXPECT_EQ(painter.GetPhotoId(7), 1u);
  EXPECT_EQ(painter.GetCoordList2Id(6), 2u);
  EXPECT_EQ(painter.GetCoordListId(4), 4u);
  // A hit record under name 0 selects nothing.
  const unsigned int record[] = {1, 0, 0, 0};
  EXPECT_EQ(painter.ParseSelectHits(record, 4, 1), 0);
}

namespace {

// A painter showing points 1 to 3, second points 1 and 2, photos 1 and 2,
// with names as a selection pass gives them: points 1 to 3, second points
// 4 and 5, photos 6 and 7.
struct PickFixture {
  PickFixture() {
    AddPoint(points, 1, 1, 0, 0);
    AddPoint(points, 2, 2, 0, 0, 1);
    AddPoint(points, 3, 3, 0, 0);
    AddPoint(points2, 1, 0, 1, 0);
    AddPoint(points2, 2, 0, 2, 0);
    AddPhoto(photos, 1, 5, 5, 5);
    AddPhoto(photos, 2, 6, 6, 6);
    painter.SetCooList(&points);
    painter.SetCooList2(&points2);
    painter.SetAorList(&photos);
    for (unsigned int id : {1u, 2u, 3u}) painter.GetGetCoordListName(id);
    for (unsigned int id : {1u, 2u}) painter.GlGetCoordList2Name(id);
    for (unsigned int id : {1u, 2u}) painter.GlGetPhotoName(id);
  }
  void Pick(std::set<unsigned int> names, int rectangle = 0) {
    painter.m_SelectedIds = std::move(names);
    painter.m_RectSelect = rectangle;
    EXPECT_EQ(painter.GlOnSelect(), 1);
  }
  bool Selected(const VxPointList& list, unsigned int id) const { return list.Find(id)->IsFlagSet(1) != 0; }

  TestPainter painter;
  VxPointList points;
  VxPointList points2;
  VxPhotoList photos;
};

}  // namespace

TEST(CoordPainter, PickTogglesPointsAndPhotos) {
  PickFixture f;
  EventCounter others(&f.points);
  EventCounter photoObservers(&f.photos);
  f.painter.m_Hooks.cooClickedResult = 1;
  f.Pick({1, 2, 4, 7});
  EXPECT_TRUE(f.Selected(f.points, 1));
  EXPECT_FALSE(f.Selected(f.points, 2));
  EXPECT_FALSE(f.Selected(f.points, 3));
  EXPECT_TRUE(f.Selected(f.points2, 1));
  EXPECT_TRUE(f.photos.Find(2u)->IsFlagSet(1));
  EXPECT_EQ(f.painter.m_Hooks.cooClicked, (std::vector<unsigned int>{1, 2}));
  EXPECT_EQ(f.painter.m_Hooks.photoClicked, std::vector<unsigned int>{2});
  // Each clicked point announced to the other observers, the painter's
  // own observer skipped; the photo hook said 0.
  ASSERT_EQ(others.Count(), 2);
  EXPECT_EQ(others.Object(0), f.points.Find(1u));
  EXPECT_EQ(photoObservers.Count(), 0);
  EXPECT_EQ(f.painter.Redraws(), 1);
  // No Ctrl: the centre stays.
  EXPECT_EQ(f.painter.GlGetCenterPoint().Point().x, 0.0);

  // A rectangle only selects.
  f.Pick({1, 3, 5, 7}, 1);
  EXPECT_TRUE(f.Selected(f.points, 1));
  EXPECT_TRUE(f.Selected(f.points, 3));
  EXPECT_TRUE(f.Selected(f.points2, 2));
  EXPECT_FALSE(f.photos.Find(2u)->IsFlagSet(1));
  EXPECT_EQ(f.painter.m_Hooks.cooClicked, (std::vector<unsigned int>{1, 2, 3}));
}

TEST(CoordPainter, CtrlPickMovesTheRotationCentre) {
  PickFixture f;
  f.painter.GlSetEventModifiers(Qt::ControlModifier);
  // Even when the hook says nothing changed.
  f.Pick({3});
  VxPoint3d c = f.painter.GlGetCenterPoint().Point();
  EXPECT_EQ(c.x, 3.0);
  EXPECT_EQ(c.y, 0.0);
  f.Pick({6});
  c = f.painter.GlGetCenterPoint().Point();
  EXPECT_EQ(c.x, 5.0);
  EXPECT_EQ(c.z, 5.0);
  // Ctrl has no effect on a rectangle's points.
  f.Pick({1}, 1);
  EXPECT_EQ(f.painter.GlGetCenterPoint().Point().x, 5.0);
  // Names without an object are passed over.
  f.Pick({40});
}

TEST(CoordPainter, SelectDeselectInvertNotifyOnce) {
  TestPainter painter;
  VxPointList points;
  for (unsigned int id = 1; id <= 4; ++id) AddPoint(points, id, id, 0, 0);
  points.Find(2u)->SetFlag(8);
  painter.SetCooList(&points);
  EventCounter events(&points);
  painter.SelectAllCooListCoords();
  EXPECT_EQ(points.Find(2u)->GetFlag(), 15);
  painter.InvertCooListSelection();
  EXPECT_EQ(points.Find(2u)->GetFlag(), 8);
  painter.InvertCooListSelection();
  painter.DeselectCooListCoords();
  EXPECT_EQ(points.Find(1u)->GetFlag(), 0);
  EXPECT_EQ(points.Find(2u)->GetFlag(), 8);
  ASSERT_EQ(events.Count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(events.Kind(i), eVxNotifyChanged);
    EXPECT_EQ(events.Object(i), nullptr);
  }
  // The painter's own observer redraws on each.
  EXPECT_EQ(painter.Redraws(), 4);
  // Only filtered points are touched; nothing visited, nothing sent.
  painter.SetCooFilter(new VxTestFilter(&OddId));
  painter.SelectAllCooListCoords();
  EXPECT_EQ(points.Find(1u)->GetFlag(), 7);
  EXPECT_EQ(points.Find(4u)->GetFlag(), 0);
  painter.SetCooFilter(new VxFalseFilter());
  painter.DeselectCooListCoords();
  EXPECT_EQ(events.Count(), 5);
  EXPECT_EQ(points.Find(1u)->GetFlag(), 7);
}

TEST(CoordPainter, DeleteAndUndelete) {
  TestPainter painter;
  VxPointList points;
  for (unsigned int id = 1; id <= 5; ++id) AddPoint(points, id, id, 0, 0);
  points.Find(2u)->SetFlag(1);
  points.Find(4u)->SetFlag(2);
  points.Find(5u)->SetFlag(4);
  VxPointCloudContainer clouds;
  VxPointCloud* active = clouds.AddCloud();
  VxPointCloud* inactive = clouds.AddCloud();
  for (VxPointCloud* cloud : {active, inactive})
    for (int i = 0; i < 3; ++i) {
      VxScanPoint3d p(i, 0, 0, 0);
      p.SetSelected(i == 1);
      cloud->AddPoint(p);
    }
  inactive->ClearFlag(2);
  painter.SetCooList(&points);
  painter.SetPointCloud(&clouds);
  painter.CalcBoundingBoxCenterAndObjectSizes();
  ASSERT_TRUE(painter.GlGetBoundingBox().IsValid());
  EXPECT_EQ(painter.HasUndoData(), 0);
  const int dirty = clouds.GetDirty();
  EventCounter events(&points);

  painter.DeleteSelectPoint();
  EXPECT_EQ(Ids(points), (std::vector<unsigned int>{1, 3}));
  EXPECT_EQ(Ids(painter.GetUndoList()), (std::vector<unsigned int>{2, 4, 5}));
  EXPECT_EQ(events.Count(), 1);
  EXPECT_FALSE(painter.GlGetBoundingBox().IsValid());
  EXPECT_EQ(painter.GlGetCenterPoint().GetCount(), 0);
  EXPECT_EQ(active->Count(), 2u);
  EXPECT_EQ(inactive->Count(), 3u);
  EXPECT_EQ(clouds.GetDirty(), dirty + 1);
  EXPECT_EQ(painter.HasUndoData(), 1);

  // Nothing selected: nothing deleted, nothing sent, the box reset all
  // the same.
  painter.CalcBoundingBoxCenterAndObjectSizes();
  painter.DeleteSelectPoint();
  EXPECT_EQ(events.Count(), 1);
  EXPECT_EQ(Ids(points), (std::vector<unsigned int>{1, 3}));
  EXPECT_FALSE(painter.GlGetBoundingBox().IsValid());

  painter.UndeleteSelectedPoints();
  EXPECT_EQ(Ids(points), (std::vector<unsigned int>{1, 3, 2, 4, 5}));
  EXPECT_TRUE(painter.GetUndoList().IsEmpty());
  EXPECT_EQ(active->Count(), 3u);
  EXPECT_EQ(painter.HasUndoData(), 0);
  // The undo list moved in one step: one multiple add.
  EXPECT_EQ(events.Count(), 2);
  // Inactive clouds keep their undo data out of it.
  inactive->DeleteSelected();
  EXPECT_EQ(painter.HasUndoData(), 0);
}

TEST(CoordPainter, Keys) {
  struct Case {
    unsigned int key;
    bool ctrl;
    int result;
    std::vector<unsigned int> points;  // after the key
    double width;
  };
  const Case cases[] = {
      {0x2E, false, 1, {1}, 1.0},                             // Delete
      {'Z', true, 1, {1, 2}, 1.0},                            // Ctrl+Z restores
      {'z', true, 1, {1, 2}, 1.0}, {'A', true, 1, {1}, 1.0},  // swallowed
      {0x2E, true, 1, {1}, 1.0},                              // swallowed as well
      {'6', false, 1, {1}, 2.0},   {'7', false, 1, {1}, 1.0}, {'8', false, 1, {1}, 1.0}, {'X', false, 0, {1}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    TestPainter painter;
    VxPointList points;
    AddPoint(points, 1, 0, 0, 0);
    AddPoint(points, 2, 1, 0, 0, 1);
    painter.SetCooList(&points);
    painter.DeleteSelectPoint();
    painter.GetCoordDisplay().m_Size = 5.0;
    painter.GlSetEventModifiers(c.ctrl ? Qt::ControlModifier : Qt::NoModifier);
    CGlKeyParam key(c.key, 1, 0);
    EXPECT_EQ(painter.GlDoUserKey(&key), c.result);
    EXPECT_EQ(Ids(points), c.points);
    EXPECT_EQ(painter.GetCoordDisplay().m_Width, c.width);
    if (c.key == '8') {
      EXPECT_NEAR(painter.GetCoordDisplay().m_Size, std::sqrt(0.06) / 3.0 * 0.75, 1e-12);
    }
  }
  TestPainter painter;
  EXPECT_EQ(painter.GlDoUserKey(nullptr), 0);
}

TEST(CoordPainter, SettingsRoundTripThroughAFreshPainter) {
  GlCoordPainterSettings settings;
  EXPECT_FALSE(settings.IsValid());
  {
    TestPainter first;
    VxPhotoList photos;
    first.SetAorList(&photos);
    first.NumberCoord(1);
    first.ToggleDisplayOnlySelAor();
    first.SetShowVectors(1);
    first.GetCoordDisplay().m_Size = 3.5;
    first.GetSipDisplay().m_Show = 0;
    first.AktView().GlRotate(10, 20, 30);
    first.AktView().m_Scale = 2.5;
    settings.m_ThumbnailTextures = true;
    first.GetDisplaySettings(&settings);
    // A photo list without textures: no thumbnails.
    EXPECT_FALSE(settings.m_ThumbnailTextures);
    EXPECT_TRUE(settings.IsValid());
    first.GetDisplaySettings(nullptr);
  }
  settings.m_ThumbnailTextures = true;
  const GlCoordPainterSettings copy(settings);
  TestPainter fresh;
  VxPointList points;
  AddPoint(points, 1, 0, 0, 0);
  AddPoint(points, 2, 4, 0, 0);
  fresh.SetCooList(&points);
  fresh.SetDisplaySettings(copy);
  // Nothing until the first frame.
  EXPECT_EQ(fresh.IsNumberCoord(), 0);
  fresh.GlPreRender(0);
  EXPECT_EQ(fresh.IsNumberCoord(), 1);
  EXPECT_EQ(fresh.IsDisplayOnlySelAor(), 1);
  EXPECT_EQ(fresh.IsShowVectors(), 1);
  EXPECT_EQ(fresh.GetSipDisplay().m_Show, 0);
  // The stored size wins over the one just computed.
  EXPECT_EQ(fresh.GetCoordDisplay().m_Size, 3.5);
  EXPECT_EQ(fresh.AktView().GlGetRotY(), 20.0);
  EXPECT_EQ(fresh.AktView().GlGetScale(), 2.5);
  EXPECT_EQ(fresh.m_Hooks.loadTextures, 1);
  EXPECT_EQ(fresh.GlExistFont(1), 1);
  // Later settings wait for a first frame that never comes again.
  GlCoordPainterSettings other;
  other.m_Valid = true;
  fresh.SetDisplaySettings(other);
  fresh.GlPreRender(0);
  EXPECT_EQ(fresh.IsNumberCoord(), 1);
  EXPECT_EQ(fresh.m_Hooks.loadTextures, 1);
}

TEST(CoordPainter, FiltersRedrawListsDoNot) {
  TestPainter painter;
  VxPointList points;
  VxPointList points2;
  VxPhotoList photos;
  VxPlaneList planes;
  VxSpheronList stations;
  VxPointCloudContainer clouds;
  painter.SetCooList(&points);
  painter.SetCooList2(&points2);
  painter.SetAorList(&photos);
  painter.SetSipList(&planes);
  painter.SetSpheronList(&stations);
  painter.SetPointCloud(&clouds);
  EXPECT_EQ(painter.Redraws(), 0);
  painter.SetCooFilter(new VxTrueFilter());
  painter.SetCoo2Filter(new VxTrueFilter());
  painter.SetAorFilter(new VxTrueFilter());
  painter.SetSipFilter(nullptr);
  EXPECT_EQ(painter.Redraws(), 4);
  // Every shown list redraws when it changes, the panorama stations too.
  AddPoint(points, 1, 0, 0, 0);
  AddPoint(points2, 1, 0, 0, 0);
  AddPhoto(photos, 1, 0, 0, 0);
  planes.Add(new VxPlane());
  stations.Add(new VxSpheron());
  clouds.AddCloud();
  EXPECT_EQ(painter.Redraws(), 10);
  // Iteration honours the filters.
  painter.SetCooFilter(new VxFalseFilter());
  EXPECT_EQ(painter.FirstCoo(), nullptr);
  EXPECT_EQ(painter.FirstCoo2(), points2.First());
  EXPECT_EQ(painter.NextCoo2(points2.First()), nullptr);
  EXPECT_EQ(painter.NextCoo2(nullptr), nullptr);
  EXPECT_EQ(painter.FirstSpheron(), stations.First());
  // A list set to null is no longer observed.
  painter.SetCooList2(nullptr);
  AddPoint(points2, 2, 0, 0, 0);
  EXPECT_EQ(painter.Redraws(), 11);
  EXPECT_EQ(painter.FirstCoo2(), nullptr);
}

TEST(CoordPainter, DestroyedListsAreForgotten) {
  TestPainter painter;
  auto points = std::make_unique<VxPointList>();
  auto photos = std::make_unique<VxPhotoList>();
  auto clouds = std::make_unique<VxPointCloudContainer>();
  AddPoint(*points, 1, 0, 0, 0);
  clouds->AddCloud()->AddPoint(VxScanPoint3d(1, 2, 3, 0));
  painter.SetCooList(points.get());
  painter.SetAorList(photos.get());
  painter.SetPointCloud(clouds.get());
  points.reset();
  photos.reset();
  clouds.reset();
  EXPECT_EQ(painter.GetCooList(), nullptr);
  EXPECT_EQ(painter.GetAorList(), nullptr);
  EXPECT_EQ(painter.GetPointCloud(), nullptr);
  EXPECT_GE(painter.Redraws(), 3);
  // A frame afterwards draws nothing of them.
  painter.CalcBoundingBoxCenterAndObjectSizes();
  EXPECT_FALSE(painter.GlGetBoundingBox().IsValid());
  EXPECT_EQ(painter.HasUndoData(), 0);
}

TEST(CoordPainter, DeselectCoversActiveClouds) {
  TestPainter painter;
  VxPointCloudContainer clouds;
  VxPointCloud* active = clouds.AddCloud();
  VxPointCloud* inactive = clouds.AddCloud();
  for (VxPointCloud* cloud : {active, inactive}) {
    VxScanPoint3d p(0, 0, 0, 0);
    p.SetSelected(true);
    cloud->AddPoint(p);
  }
  inactive->ClearFlag(2);
  painter.SetPointCloud(&clouds);
  EXPECT_EQ(painter.GlDeselect(), 1);
  EXPECT_FALSE((*active)[0].IsSelected());
  EXPECT_TRUE((*inactive)[0].IsSelected());
  EXPECT_EQ(painter.m_Hooks.deselectMeshes, 1);
}

TEST(CoordPainter, LevelOfDetailRules) {
  struct Segments {
    int k;
    double seconds;
    int next;
  };
  for (const Segments& c : {Segments{12, 0.1, 11}, Segments{12, 0.05, 13}, Segments{3, 1.0, 3}, Segments{24, 0.0, 24},
                            Segments{4, 0.08, 5}})
    EXPECT_EQ(GlNextEllipseSegments(c.k, c.seconds), c.next) << c.k << " " << c.seconds;
  EXPECT_EQ(GlDecimatedCount(10, 2), 3u);
  EXPECT_EQ(GlDecimatedCount(10, 0), 10u);
  EXPECT_EQ(GlDecimatedCount(2, 5), 0u);
  EXPECT_EQ(GlDecimatedIndex(0, 2), 2u);
  EXPECT_EQ(GlDecimatedIndex(1, 2), 5u);
  EXPECT_EQ(GlDecimatedIndex(2, 2), 8u);
  struct Step {
    int step;
    double seconds;
    size_t drawn;
    std::vector<size_t> sizes;
    int next;
  };
  const Step steps[] = {
      // 0.8 s for 5 million points: every tenth point fits in 0.08 s.
      {0, 0.8, 5000000, {5000000}, 9},
      {0, 0.08, 5000000, {5000000}, 0},
      // A little too slow: one step more at least.
      {3, 0.081, 1000, {4000}, 4},
      // Nothing drawn and still slow.
      {2, 0.5, 0, {}, 3},
      // Two clouds: 0.9 s for 900 000 points allows 80 000: every twelfth.
      {0, 0.9, 900000, {600000, 300000}, 11},
      // Slow with every point skipped but one per cloud.
      {5, 10.0, 2, {6, 6}, 6},
  };
  for (const Step& c : steps)
    EXPECT_EQ(GlNextDecimationStep(c.step, c.seconds, c.drawn, c.sizes), c.next) << c.step << " " << c.seconds;
}

TEST(CoordPainter, CloudColourBytes) {
  struct Byte {
    unsigned int b;
    unsigned char shown;
  };
  for (const Byte& c : {Byte{0, 0}, Byte{1, 1}, Byte{16, 16}, Byte{128, 128}, Byte{200, 199}, Byte{255, 254}})
    EXPECT_EQ(GlColorByte(c.b), c.shown) << c.b;
  EXPECT_EQ(GlFloatColorByte(1.0f), 255);
  EXPECT_EQ(GlFloatColorByte(0.5f), 128);
  EXPECT_EQ(GlFloatColorByte(-1.0f), 0);

  const unsigned char selected[4] = {255, 0, 255, 255};
  VxScanPoint3d p(0, 0, 0, 0x40000080u | 0xFF);  // red 255, blue 0, green 128, intensity 64
  p.SetColor(0x0080FF);                          // red 255, green 128, blue 0
  VxScanPoint3d chosen = p;
  chosen.SetSelected(true);
  struct Case {
    const VxScanPoint3d* point;
    int mode;
    unsigned int cloud;
    unsigned char rgb[3];
  };
  const Case cases[] = {
      {&p, 0, 1, {254, 128, 0}},
      {&chosen, 0, 1, {255, 0, 255}},
      {&p, 1, 1, {64, 64, 64}},
      {&chosen, 1, 1, {255, 0, 255}},
      // Tints by cloud id modulo 6; selection not shown.
      {&p, 2, 0, {64, 64, 16}},
      {&chosen, 2, 1, {16, 16, 64}},
      {&p, 2, 2, {16, 64, 16}},
      {&p, 2, 3, {16, 64, 64}},
      {&p, 2, 4, {64, 16, 16}},
      {&p, 2, 11, {64, 16, 64}},
      {&p, 7, 1, {254, 128, 0}},
  };
  for (const Case& c : cases) {
    unsigned char out[4] = {};
    GlCloudPointRgba(*c.point, c.mode, c.cloud, selected, out);
    EXPECT_EQ(out[0], c.rgb[0]) << "mode " << c.mode << " cloud " << c.cloud;
    EXPECT_EQ(out[1], c.rgb[1]) << "mode " << c.mode << " cloud " << c.cloud;
    EXPECT_EQ(out[2], c.rgb[2]) << "mode " << c.mode << " cloud " << c.cloud;
    EXPECT_EQ(out[3], 255);
  }
}
