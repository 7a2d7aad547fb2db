// The local coordinate system: validation, suggestion, the transformation it
// defines, and its keyword text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <locale>
#include <memory>
#include <sstream>
#include <string>

#include "Trafo3dTestKit.h"
#include "core/base/VxReader.h"
#include "core/base/tests/TextReader.h"
#include "core/geometry/VxLokalSystem.h"

using namespace trafo3dtest;

namespace {

// Model points 1 (origin and first point), 2 on the axis, 3 in the plane, and
// 4, 5 one unit apart for a second distance.
void ModelPoints(VxPointList& list) {
  Fill(list, {{1, 0, 0, 0}, {2, 2, 0, 0}, {3, 1, 1, 0}, {4, 0, 0, 1}, {5, 0, 0, 2}});
}

VxLokalSystem Definition(int axis, int plane) {
  VxLokalSystem s;
  s.m_nAxisMode = axis;
  s.m_nPlaneMode = plane;
  s.m_nFirstId = 1;
  s.m_nSecondId = 2;
  s.m_nThirdId = 3;
  s.m_nOriginId = 1;
  s.m_dOriginX = 100;
  s.m_dOriginY = 200;
  s.m_Distance[0] = {1, 2, 10};
  return s;
}

Eigen::Vector3d Image(const VxTrafo3d& t, const VxPoint& p) {
  VxMatrix h = t.GetAsMatrix();
  double x = p.X, y = p.Y, z = p.Z;
  h.PTrans3D(&x, &y, &z);
  return {x, y, z};
}

// Reads LOKALSYSTEM and the keyword NEXT after it.
struct ProjectText : LinkHdl {
  VxLokalSystem system;
  int next = 0;
  int OnLokal(void* o) { return system.Read(static_cast<VxReaderObject*>(o)); }

  std::string Read(const std::string& text) {
    TextReader reader(text, "project.pro");
    VxReaderObject lokal("LOKALSYSTEM", Link(this, &ProjectText::OnLokal));
    VxReaderObject tail("NEXT", &next);
    reader.RegisterObject(lokal);
    reader.RegisterObject(tail);
    reader.DoProcess(true);
    std::string errors;
    for (const VxReaderError* e = reader.GetReaderErrorList().First(); e; e = e->Next())
      errors += (errors.empty() ? "" : " ") + std::to_string(e->GetStatus());
    return errors;
  }
};

}  // namespace

// Every pair of modes: p1 -> p2 runs along the positive axis, p3 lands in the
// plane on the positive side of its other axis, and the rotation is proper.
TEST(VxLokalSystem, ModesPlaceAxisAndPlane) {
  const struct {
    int axis, plane;
    Eigen::Vector3d p2, p3;
  } cases[] = {
      {1, 4, {110, 200, 0}, {105, 205, 0}},  {1, 5, {110, 200, 0}, {105, 200, 5}},
      {1, 6, {110, 200, 0}, {105, 200, 5}},  {2, 4, {100, 210, 0}, {105, 205, 0}},
      {2, 5, {100, 210, 0}, {100, 205, 5}},  {2, 6, {100, 210, 0}, {100, 205, 5}},
      {3, 6, {100, 200, 10}, {105, 200, 5}}, {3, 4, {100, 200, 10}, {100, 205, 5}},
      {3, 5, {100, 200, 10}, {100, 205, 5}},
  };
  VxPointList model;
  ModelPoints(model);
  for (const auto& c : cases) {
    VxTrafo3d t;
    ASSERT_TRUE(t.CalcByLocalSystem(Definition(c.axis, c.plane), &model, 0, 0.01)) << c.axis << c.plane;
    EXPECT_EQ(t.GetStatus(), Trafo3dStatusOk);
    EXPECT_DOUBLE_EQ(t.m_dScale, 5);
    EXPECT_NEAR(RotationBlock(t.m_Rotation).determinant(), 1, 1e-14);
    EXPECT_LT((Image(t, *model.Find(1u)) - Eigen::Vector3d(100, 200, 0)).norm(), 1e-12);
    EXPECT_LT((Image(t, *model.Find(2u)) - c.p2).norm(), 1e-12) << c.axis << c.plane;
    EXPECT_LT((Image(t, *model.Find(3u)) - c.p3).norm(), 1e-12) << c.axis << c.plane;
    // The reduction point is the centre of all model points.
    EXPECT_DOUBLE_EQ(t.m_Reduction[1], 0.6);
    EXPECT_DOUBLE_EQ(t.m_Reduction[3], 0.6);
  }
}

TEST(VxLokalSystem, GeneralModelMapsOriginPointOntoOriginCoordinates) {
  VxPointList model;
  Fill(model, {{7, 3, -2, 5}, {8, 4, 1, 6}, {9, -1, 3, 2}, {10, 8, 8, 8}, {11, 0, 0, 0}});
  VxLokalSystem s;
  s.m_nFirstId = 8;
  s.m_nSecondId = 9;
  s.m_nThirdId = 10;
  s.m_nOriginId = 7;
  s.m_dOriginX = 1000;
  s.m_dOriginY = 2000;
  s.m_dOriginZ = 300;
  s.m_Distance[1] = {7, 11, 12.5};
  s.m_Distance[2] = {9, 10, 2 * std::sqrt(81 + 25 + 36)};
  VxTrafo3d t;
  ASSERT_TRUE(t.CalcByLocalSystem(s, &model, 0, 0.01));
  const double expectedScale = (12.5 / std::sqrt(9 + 4 + 25) + 2) / 2;
  EXPECT_NEAR(t.m_dScale, expectedScale, 1e-14);
  EXPECT_LT((Image(t, *model.Find(7u)) - Eigen::Vector3d(1000, 2000, 300)).norm(), 1e-9);
  // p' = origin + s R (p - o) for every point.
  const Eigen::Matrix3d R = RotationBlock(t.m_Rotation);
  EXPECT_LT((R * R.transpose() - Eigen::Matrix3d::Identity()).norm(), 1e-14);
  const Eigen::Vector3d p2 = Image(t, *model.Find(9u)) - Image(t, *model.Find(8u));
  EXPECT_NEAR(p2.normalized().x(), 1, 1e-14);
  EXPECT_NEAR(Image(t, *model.Find(10u)).z(), Image(t, *model.Find(8u)).z(), 1e-9);

  // A fixed scale replaces the distances; a NaN counts as fixed too.
  ASSERT_TRUE(t.CalcByLocalSystem(s, &model, 2.5, 0));
  EXPECT_EQ(t.m_dScale, 2.5);
  t.CalcByLocalSystem(s, &model, std::nan(""), 0);
  EXPECT_TRUE(std::isnan(t.m_dScale));
}

TEST(VxLokalSystem, ScaleErrorsFixedScaleAndMissingPoints) {
  VxPointList model;
  ModelPoints(model);
  VxTrafo3d t;

  // Scales 5 and 5.2 around the mean 5.1 deviate by 0.0196 each.
  VxLokalSystem two = Definition(1, 4);
  two.m_Distance[1] = {4, 5, 5.2};
  EXPECT_FALSE(t.CalcByLocalSystem(two, &model, 0, 0.01));
  EXPECT_EQ(t.GetStatus(), Trafo3dScaleError);
  EXPECT_TRUE(t.GetScaleError(0));
  EXPECT_TRUE(t.GetScaleError(1));
  EXPECT_FALSE(t.GetScaleError(2));
  EXPECT_DOUBLE_EQ(t.m_dScale, 5.1);
  t.SetStatus(Trafo3dStatusOk);
  EXPECT_TRUE(t.CalcByLocalSystem(two, &model, 0, 0.02));
  EXPECT_FALSE(t.GetScaleError(0));
  EXPECT_FALSE(t.GetScaleError(1));

  // A fixed scale without distances: validation says 6, the calculation
  // goes on and succeeds, and the 6 stays.
  VxLokalSystem none = Definition(1, 4);
  none.m_Distance[0] = {};
  t.SetStatus(Trafo3dStatusOk);
  EXPECT_TRUE(t.CalcByLocalSystem(none, &model, 1, 0));
  EXPECT_EQ(t.GetStatus(), Trafo3dInvalidDistance);
  EXPECT_EQ(t.m_dScale, 1);
  // Without a fixed scale there is no usable distance: 3.
  EXPECT_FALSE(t.CalcByLocalSystem(none, &model, 0, 0.01));
  EXPECT_EQ(t.GetStatus(), Trafo3dInvalidPointId);
  // Without a list no point is found.
  EXPECT_FALSE(t.CalcByLocalSystem(none, nullptr, 1, 0));
  EXPECT_EQ(t.GetStatus(), Trafo3dInvalidPointId);

  // A missing definition point fails the validation with 2.
  VxLokalSystem missing = Definition(1, 4);
  missing.m_nThirdId = 99;
  EXPECT_FALSE(t.CalcByLocalSystem(missing, &model, 0, 0.01));
  EXPECT_EQ(t.GetStatus(), Trafo3dUnknownPoint);

  // Two distance points at one place give that distance the scale 1e-10.
  EXPECT_EQ(VxTrafo3d::CalcScale(VxVector(1, 2, 3), VxVector(1, 2, 3), 7), 1e-10);
  EXPECT_DOUBLE_EQ(VxTrafo3d::CalcScale(VxVector(1, 2, 3), VxVector(1, 2, 5), 7), 3.5);
}

TEST(VxLokalSystem, DegenerateDefinitionsAndModesOutOfRange) {
  VxPointList model;
  Fill(model, {{1, 0, 0, 0}, {2, 2, 0, 0}, {3, 1, 1, 0}, {6, 0, 0, 0}, {7, 4, 0, 0}, {8, 1, 1e-13, 0}});
  struct Case {
    unsigned int second, third;
    int axis, plane;
  };
  const Case cases[] = {
      {6, 3, 1, 4},                                            // p2 on p1
      {2, 6, 1, 4},                                            // p3 on p1
      {2, 7, 1, 4},                                            // p3 on the line p1-p2
      {2, 8, 1, 4},                                            // p3 off the line by 1e-13
      {2, 3, 0, 4}, {2, 3, 4, 4}, {2, 3, 1, 3}, {2, 3, 1, 7},  // modes out of range
  };
  for (const Case& c : cases) {
    VxLokalSystem s = Definition(c.axis, c.plane);
    s.m_nSecondId = c.second;
    s.m_nThirdId = c.third;
    s.m_Distance[0] = {1, 3, 10};
    eTrafo3DStatus status = Trafo3dStatusOk;
    EXPECT_TRUE(s.IsValid(status, &model, true));  // the modes are not checked there
    VxTrafo3d t;
    EXPECT_FALSE(t.CalcByLocalSystem(s, &model, 0, 0.01)) << c.second << c.third << c.axis << c.plane;
    EXPECT_EQ(t.GetStatus(), Trafo3dBadPointCombination);
  }

  // The frame itself keeps no check: coincident points give NaN.
  VxMatrix frame(3, 3);
  VxTrafo3d::unvect(VxVector(0, 0, 0), VxVector(0, 0, 0), VxVector(1, 1, 0), &frame);
  EXPECT_TRUE(std::isnan(frame.GetElem(1, 1)));
  VxMatrix small;
  VxTrafo3d::unvect(VxVector(1, 1, 1), VxVector(1, 4, 1), VxVector(3, 3, 1), &small);
  ASSERT_EQ(small.GetZeilen(), 3);
  const Eigen::Matrix3d f = RotationBlock(small);
  EXPECT_LT((f.col(0) - Eigen::Vector3d(0, 1, 0)).norm(), 1e-15);
  EXPECT_LT((f.col(1) - Eigen::Vector3d(1, 0, 0)).norm(), 1e-15);
  EXPECT_LT((f.col(2) - Eigen::Vector3d(0, 0, -1)).norm(), 1e-15);
}

TEST(VxLokalSystem, ValidationReportsTheFirstFault) {
  VxPointList model;
  ModelPoints(model);
  auto status = [&](const VxLokalSystem& s, const VxPointList* list, bool requireScale) {
    eTrafo3DStatus st = static_cast<eTrafo3DStatus>(-1);
    const bool ok = s.IsValid(st, list, requireScale);
    EXPECT_EQ(ok, st == static_cast<eTrafo3DStatus>(-1));
    return static_cast<int>(st);
  };
  VxLokalSystem s;
  EXPECT_EQ(status(s, nullptr, false), 4);  // a new definition: equal ids
  s.m_Distance[2] = {5, 5, 1};
  EXPECT_EQ(status(s, nullptr, false), 3);  // a distance to itself comes first

  const struct {
    const char* what;
    void (*change)(VxLokalSystem&);
    bool requireScale;
    int expected;
  } cases[] = {
      {"valid", [](VxLokalSystem&) {}, true, -1},
      {"second equals third", [](VxLokalSystem& d) { d.m_nThirdId = 2; }, true, 4},
      {"zero length",
       [](VxLokalSystem& d) {
         d.m_Distance[1] = {4, 5, 0};
       },
       false, 6},
      {"origin missing", [](VxLokalSystem& d) { d.m_nOriginId = 42; }, false, 2},
      {"distance point missing",
       [](VxLokalSystem& d) {
         d.m_Distance[1] = {4, 42, 1};
       },
       true, 2},
      {"distance point missing, no scale needed",
       [](VxLokalSystem& d) {
         d.m_Distance[1] = {4, 42, 1};
       },
       false, -1},
      {"no distance", [](VxLokalSystem& d) { d.m_Distance[0] = {}; }, true, 6},
      {"no distance, none needed", [](VxLokalSystem& d) { d.m_Distance[0] = {}; }, false, -1},
  };
  for (const auto& c : cases) {
    VxLokalSystem d = Definition(1, 4);
    c.change(d);
    EXPECT_EQ(status(d, &model, c.requireScale), c.expected) << c.what;
  }
  // Without a list the points are not looked up.
  VxLokalSystem far = Definition(1, 4);
  far.m_nOriginId = 42;
  EXPECT_EQ(status(far, nullptr, true), -1);
}

TEST(VxLokalSystem, SuggestAdjustAndUse) {
  VxPointList two, three;
  Fill(two, {{11, 0, 0, 0}, {12, 1, 0, 0}});
  Fill(three, {{21, 0, 0, 0}, {22, 1, 0, 0}, {23, 0, 1, 0}, {24, 0, 0, 1}});
  VxLokalSystem s;
  s.m_nThirdId = 77;
  s.m_nAxisMode = 2;
  EXPECT_FALSE(s.Suggest(nullptr));
  EXPECT_FALSE(s.Suggest(&two));
  EXPECT_EQ(s.m_nFirstId, 11u);
  EXPECT_EQ(s.m_nOriginId, 11u);
  EXPECT_EQ(s.m_nSecondId, 12u);
  EXPECT_EQ(s.m_nThirdId, 77u);
  EXPECT_TRUE(s.Suggest(&three));
  EXPECT_EQ(s.m_nThirdId, 23u);
  EXPECT_EQ(s.m_nAxisMode, 2);
  EXPECT_TRUE(s.IsUsedInDef(22));
  EXPECT_FALSE(s.IsUsedInDef(24));

  const int adjust[][3] = {{1, 5, 4}, {2, 6, 4}, {3, 4, 5}, {1, 6, 6}, {2, 5, 5}, {3, 6, 6}, {1, 4, 4}};
  for (const auto& a : adjust) {
    s.m_nAxisMode = a[0];
    s.m_nPlaneMode = a[1];
    s.AdjustPlanebyAxisMode();
    EXPECT_EQ(s.m_nPlaneMode, a[2]) << a[0] << " " << a[1];
  }
}

TEST(VxLokalSystem, WriteReadRoundTrip) {
  VxLokalSystem s;
  s.m_nAxisMode = 3;
  s.m_nFirstId = 4000000000u;
  s.m_nSecondId = 12;
  s.m_nPlaneMode = 5;
  s.m_nThirdId = 13;
  s.m_nOriginId = 4;
  s.m_dOriginX = 1.0 / 3;
  s.m_dOriginY = -123456.789012345678;
  s.m_dOriginZ = 1e-7;
  s.m_Distance[0] = {12, 13, 2.0 / 3};
  s.m_Distance[2] = {4, 13, 15};

  std::ostringstream os;
  os.imbue(std::locale::classic());
  s.Write(os);
  const std::string text = os.str();
  // Six lines; the second ends with a blank, the last has no line end.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
  EXPECT_EQ(text.substr(0, text.find('\n')), "3 4000000000 12");
  EXPECT_NE(text.find("\n5 13 \n"), std::string::npos);
  EXPECT_NE(text.back(), '\n');

  ProjectText project;
  EXPECT_EQ(project.Read("LOKALSYSTEM " + text + "\nNEXT 5\n"), "");
  const VxLokalSystem& r = project.system;
  EXPECT_EQ(project.next, 5);
  EXPECT_EQ(r.m_nAxisMode, 3);
  EXPECT_EQ(r.m_nFirstId, 4000000000u);
  EXPECT_EQ(r.m_nSecondId, 12u);
  EXPECT_EQ(r.m_nPlaneMode, 5);
  EXPECT_EQ(r.m_nThirdId, 13u);
  EXPECT_EQ(r.m_nOriginId, 4u);
  EXPECT_NEAR(r.m_dOriginX, s.m_dOriginX, 1e-16);
  EXPECT_NEAR(r.m_dOriginY, s.m_dOriginY, 1e-10);
  EXPECT_NEAR(r.m_dOriginZ, s.m_dOriginZ, 1e-22);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.m_Distance[i].m_nPointA, s.m_Distance[i].m_nPointA);
    EXPECT_EQ(r.m_Distance[i].m_nPointB, s.m_Distance[i].m_nPointB);
    EXPECT_NEAR(r.m_Distance[i].m_dLength, s.m_Distance[i].m_dLength, 1e-15);
  }

  // Integers where numbers belong are converted; a word where a number
  // belongs is a read error, and the values before it stay.
  ProjectText ints;
  EXPECT_EQ(ints.Read("LOKALSYSTEM 2 1 2 6 3 1 10 20 30 1 2 5 0 0 0 0 0 0\nNEXT 7\n"), "");
  EXPECT_EQ(ints.system.m_dOriginY, 20);
  EXPECT_EQ(ints.system.m_Distance[0].m_dLength, 5);
  EXPECT_EQ(ints.next, 7);
  ProjectText broken;
  EXPECT_NE(broken.Read("LOKALSYSTEM 2 1 2 6 3 1 10 x 30 1 2 5 0 0 0 0 0 0\n"), "");
  EXPECT_EQ(broken.system.m_nPlaneMode, 6);
  EXPECT_EQ(broken.system.m_dOriginX, 10);
  EXPECT_EQ(broken.system.m_dOriginY, 0);
}
