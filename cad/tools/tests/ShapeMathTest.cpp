// The cylinder and box engines: the free engine from two cross-sections and
// two end points, the vertical engine from one cross-section in plan, their
// failures and the construction lines they leave in the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cad/common/AcDbSymbolTables.h"
#include "cad/tools/VxAecShapeMath.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/testsupport/TestHost.h"

using vexatools::VxAecAnyShapeMath;
using vexatools::VxAecPerpShapeMath;
using vexatools::VxAecShapeInfo;

namespace {

constexpr double kDeg = M_PI / 180.0;

// A frame around a tilted axis: origin, unit axis and two unit directions
// across it.
struct Frame {
  AcGePoint3d origin{10, 20, 5};
  AcGeVector3d axis = AcGeVector3d(1, 0.5, 2).normal();
  AcGeVector3d u = axis.perpVector().normal();
  AcGeVector3d v = axis.crossProduct(u).normal();
  AcGePoint3d At(double t, double a, double b) const { return origin + axis * t + u * a + v * b; }
  AcGePoint3d OnCircle(double t, double r, double deg) const {
    return At(t, r * std::cos(deg * kDeg), r * std::sin(deg * kDeg));
  }
};

void Feed(VxAecAnyShapeMath& math, const std::vector<AcGePoint3d>& points, AcDbObjectId layer = {}) {
  for (const AcGePoint3d& p : points) math.AddPoint(p, layer);
}

struct Segment {
  AcGePoint3d start, end;
  AcDbObjectId layer;
};

std::vector<Segment> Lines(cadhost::TestHost& t) {
  std::vector<Segment> lines;
  for (const AcDbObjectId id : t.All<AcDbLine>()) {
    const cadhost::ReadOpened<AcDbLine> line(id);
    lines.push_back({line->startPoint(), line->endPoint(), line->layerId()});
  }
  return lines;
}

void ExpectPoint(const AcGePoint3d& actual, const AcGePoint3d& expected, double tol = 1e-9) {
  EXPECT_NEAR(actual.distanceTo(expected), 0.0, tol) << actual.x << "," << actual.y << "," << actual.z << " vs "
                                                     << expected.x << "," << expected.y << "," << expected.z;
}

}  // namespace

TEST(ShapeMath, FreeCylinderAndBoxFromTwoCrossSectionsAndTheEnds) {
  cadhost::TestHost t;
  const Frame f;
  struct Case {
    const char* name;
    bool box;
    double r;      // cylinder radius, or the corners' circle
    double a, b;   // box sides (0 for a cylinder)
    bool refined;  // sizes expected from the refit
  };
  const Case cases[] = {
      {"cylinder r 5", false, 5, 0, 0, true},
      {"box 6 x 4", true, std::hypot(6, 4) / 2, 6, 4, true},
      // A diagonal of 128: the refit is refused and the sizes stay unset.
      {"box 80 x 100", true, std::hypot(80, 100) / 2, 80, 100, false},
      {"cylinder r 60", false, 60, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VxAecAnyShapeMath math;
    std::vector<AcGePoint3d> s1, s2;
    if (c.box) {
      // P0, the corner P1, P2: side A = P0 - P1, side B = P2 - P1.
      for (double t : {2.0, 9.0}) {
        auto& s = t == 2.0 ? s1 : s2;
        s = {f.At(t, c.a / 2, -c.b / 2), f.At(t, -c.a / 2, -c.b / 2), f.At(t, -c.a / 2, c.b / 2)};
      }
    } else {
      s1 = {f.OnCircle(2, c.r, 10), f.OnCircle(2, c.r, 100), f.OnCircle(2, c.r, 250)};
      s2 = {f.OnCircle(9, c.r, 40), f.OnCircle(9, c.r, 170), f.OnCircle(9, c.r, 300)};
    }
    Feed(math, s1);
    EXPECT_EQ(math.m_iState, 1);
    Feed(math, s2);
    EXPECT_EQ(math.m_iState, 2);
    EXPECT_FALSE(math.AddPoint(f.At(-1, 3 * c.r, 0), {}));  // beside the object
    EXPECT_TRUE(math.AddPoint(f.At(12, 0, -2 * c.r), {}));
    EXPECT_EQ(math.m_iState, 0);
    EXPECT_TRUE(math.m_Section1.empty() && math.m_Section2.empty() && math.m_EndPoints.empty());
    ExpectPoint(math.m_Center1, f.At(2, 0, 0), 1e-8);
    ExpectPoint(math.m_Center2, f.At(9, 0, 0), 1e-8);
    // The axis ends: centre 1 projected onto the planes of the end points.
    ExpectPoint(math.m_AxisStart, f.At(-1, 0, 0), 1e-8);
    ExpectPoint(math.m_AxisEnd, f.At(12, 0, 0), 1e-8);
    EXPECT_NEAR(math.GetAxisLength(), 13.0, 1e-8);
    EXPECT_NEAR(math.m_dRadius1, c.r, 1e-8);
    EXPECT_NEAR(math.m_dRadius2, c.r, 1e-8);
    if (c.box && c.refined) {
      EXPECT_NEAR(math.m_Sizes1[0], c.a, 1e-8);
      EXPECT_NEAR(math.m_Sizes1[1], c.b, 1e-8);
      EXPECT_NEAR(math.m_Sizes2[0], c.a, 1e-8);
      EXPECT_NEAR(math.m_SideDir1.normal().dotProduct(f.u), 1.0, 1e-9);
    } else if (!c.box && c.refined) {
      // Not a rectangle: both sizes take the radius.
      EXPECT_NEAR(math.m_Sizes1[0], c.r, 1e-8);
      EXPECT_NEAR(math.m_Sizes1[1], c.r, 1e-8);
    } else {
      EXPECT_EQ(math.m_Sizes1[0], 0.0);
      EXPECT_EQ(math.m_Sizes2[1], 0.0);
    }
  }
}

TEST(ShapeMath, FreeRefitIsRefusedFromFiftyUnits) {
  cadhost::TestHost t;
  const Frame f;
  // Points picked at different heights along the axis: the first circles
  // are slanted, and only the refit on the planes across the axis gives
  // the true radius, below 50 units.
  for (const double r : {5.0, 60.0}) {
    SCOPED_TRACE(r);
    VxAecAnyShapeMath math;
    Feed(math, {f.OnCircle(1.5, r, 10), f.OnCircle(2.5, r, 100), f.OnCircle(2, r, 250)});
    const double slanted = math.m_dRadius1;
    EXPECT_GT(std::fabs(slanted - r), 1e-3);
    Feed(math, {f.OnCircle(9, r, 40), f.OnCircle(9, r, 170), f.OnCircle(9, r, 300)});
    ASSERT_EQ(math.m_iState, 2);
    if (r < 50)
      EXPECT_NEAR(math.m_dRadius1, r, 1e-3);
    else
      EXPECT_DOUBLE_EQ(math.m_dRadius1, slanted);
  }
}

TEST(ShapeMath, FreeFailedCrossSections) {
  cadhost::TestHost t;
  {
    // Collinear cross-section 1: everything goes, the next point starts over.
    VxAecAnyShapeMath math;
    Feed(math, {{0, 0, 0}, {1, 1, 1}});
    EXPECT_EQ(math.m_iError, 0);
    EXPECT_FALSE(math.AddPoint({2, 2, 2}, {}));
    EXPECT_EQ(math.m_iError, 1);
    EXPECT_EQ(math.m_iState, 0);
    EXPECT_TRUE(math.m_Section1.empty());
    math.AddPoint({5, 0, 0}, {});
    EXPECT_EQ(math.m_iError, 0);
    EXPECT_EQ(math.m_Section1.size(), 1u);
  }
  {
    // Cross-section 2 in a plane that holds the axis (two such planes):
    // only it is cleared.
    const std::vector<AcGePoint3d> planes[] = {{{0, 5, 10}, {0, -5, 10}, {0, 0, 15}},
                                               {{5, 0, 10}, {-5, 0, 10}, {0, 0, 15}}};
    for (const auto& section2 : planes) {
      VxAecAnyShapeMath math;
      Feed(math, {{5, 0, 0}, {0, 5, 0}, {-5, 0, 0}});
      ASSERT_EQ(math.m_iState, 1);
      Feed(math, section2);
      EXPECT_EQ(math.m_iError, 1);
      EXPECT_EQ(math.m_iState, 1);
      EXPECT_TRUE(math.m_Section2.empty());
      EXPECT_EQ(math.m_Section1.size(), 3u);
    }
  }
}

TEST(ShapeMath, FreeConstructionLinesInOrderOnTheMainLayer) {
  cadhost::TestHost t;
  const AcDbObjectId layer = AcDbGetMainLayer();
  ASSERT_FALSE(layer.isNull());
  const std::vector<AcGePoint3d> s1 = {{5, 0, 0}, {0, 5, 0}, {-5, 0, 0}};
  const std::vector<AcGePoint3d> s2 = {{5, 0, 10}, {0, 5, 10}, {-5, 0, 10}};
  const AcGePoint3d start{20, 0, -1}, end{0, 30, 12};
  {
    VxAecAnyShapeMath math;
    Feed(math, s1, layer);
    Feed(math, s2, layer);
    math.AddPoint(start, layer);
    EXPECT_TRUE(Lines(t).empty());  // nothing before the shape is complete
    ASSERT_TRUE(math.AddPoint(end, layer));
  }
  const std::vector<Segment> lines = Lines(t);
  ASSERT_EQ(lines.size(), 6u);
  const AcGePoint3d expected[6][2] = {{s1[0], s1[1]}, {s1[1], s1[2]},          {s2[0], s2[1]},
                                      {s2[1], s2[2]}, {{0, 0, 0}, {0, 0, 10}}, {start, end}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    ExpectPoint(lines[i].start, expected[i][0]);
    ExpectPoint(lines[i].end, expected[i][1]);
    EXPECT_EQ(lines[i].layer, layer);
  }
  // Without a layer there are no construction lines.
  VxAecAnyShapeMath math;
  Feed(math, s1);
  Feed(math, s2);
  Feed(math, {start});
  EXPECT_TRUE(math.AddPoint(end, {}));
  EXPECT_EQ(Lines(t).size(), 6u);
}

TEST(ShapeMath, VerticalRectangleFromThreeCorners) {
  const struct {
    double degrees;
    bool accepted;
  } cases[] = {{85, true}, {95, true}, {80, false}, {100, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    cadhost::TestHost t;
    const AcDbObjectId layer = AcDbGetMainLayer();
    VxAecPerpShapeMath math;
    math.SetRectangle3Points();
    const AcGePoint3d p1{3, 2, 1};
    const AcGePoint3d p0 = p1 + AcGeVector3d(10, 0, 4);
    const AcGePoint3d p2 = p1 + AcGeVector3d(5 * std::cos(c.degrees * kDeg), 5 * std::sin(c.degrees * kDeg), -2);
    EXPECT_FALSE(math.AddPoint(p0, layer, {}));
    EXPECT_FALSE(math.AddPoint(p1, layer, {}));
    EXPECT_EQ(math.AddPoint(p2, layer, {}), c.accepted);
    EXPECT_TRUE(math.m_Points.empty());
    if (!c.accepted) {
      EXPECT_EQ(math.m_iError, VxAecPerpShapeMath::kNoRectangle);
      EXPECT_TRUE(Lines(t).empty());
      continue;
    }
    EXPECT_EQ(math.m_iError, 0);
    EXPECT_NEAR(math.m_dSideA, 10, 1e-9);
    EXPECT_NEAR(math.m_dSideB, 5, 1e-9);
    EXPECT_NEAR(math.m_dAngle, M_PI, 1e-12);
    // The fourth corner (13, 7) from the squared side, the centre from the
    // measured third corner.
    const AcGePoint3d centre{(13 + 3 + p2.x + 13) / 4, (2 + 2 + p2.y + 7) / 4, 0};
    ExpectPoint(math.m_Center, centre);
    ASSERT_EQ(Lines(t).size(), 6u);
    ExpectPoint(Lines(t)[2].start, {p0.x, p0.y, 0});
    ExpectPoint(Lines(t)[2].end, p0);
    ExpectPoint(Lines(t)[5].end, centre);
  }
}

TEST(ShapeMath, VerticalCircleInPlanFromPointsAtMixedHeights) {
  cadhost::TestHost t;
  const AcDbObjectId layer = AcDbGetMainLayer();
  VxAecPerpShapeMath math;
  EXPECT_TRUE(math.IsRound());
  const std::vector<AcGePoint3d> points = {{5, 1, 0}, {2, 4, 4}, {-1, 1, 7}};
  for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(math.AddPoint(points[i], layer, {}), i == 2);
  ExpectPoint(math.m_Center, {2, 1, 0});
  EXPECT_NEAR(math.m_dRadius, 3, 1e-12);
  const auto circle = t.Only<AcDbCircle>();
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->layerId(), layer);
  EXPECT_NEAR(circle->radius(), 3, 1e-12);
  const std::vector<Segment> lines = Lines(t);
  ASSERT_EQ(lines.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    ExpectPoint(lines[i].start, points[i]);
    ExpectPoint(lines[i].end, {points[i].x, points[i].y, 0});
    EXPECT_EQ(lines[i].layer, layer);
  }
  // The rubber vectors between the picks: red and highlighted.
  const std::vector<std::string> expected = {
      // second pick: after it
      "grdraw 5,1,0 2,4,4 color=1 highlight=1",
      // third pick: before it, after it
      "grdraw 5,1,0 2,4,4 color=1 highlight=1", "grdraw 5,1,0 2,4,4 color=1 highlight=1",
      "grdraw 2,4,4 -1,1,7 color=1 highlight=1",
      // the finished cross-section
      "grdraw 5,1,0 2,4,4 color=1 highlight=1", "grdraw 2,4,4 -1,1,7 color=1 highlight=1"};
  EXPECT_EQ(t.GrDrawLog(), expected);

  // Collinear in plan, whatever the heights.
  math.AddPoint({0, 0, 0}, {}, {});
  math.AddPoint({1, 1, 5}, {}, {});
  EXPECT_FALSE(math.AddPoint({2, 2, 9}, {}, {}));
  EXPECT_EQ(math.m_iError, VxAecPerpShapeMath::kInLine);
}

TEST(ShapeMath, VerticalTwoPointModes) {
  cadhost::TestHost t;
  VxAecPerpShapeMath math;
  math.SetMode(0);
  VxAecShapeInfo info;
  info.m_dDiameter = 4;
  EXPECT_FALSE(math.AddPoint({-5, 10, 0}, {}, info));
  EXPECT_FALSE(math.AddPoint({5, 10, 0}, {}, info));
  EXPECT_EQ(math.m_iError, VxAecPerpShapeMath::kDiameter);
  EXPECT_TRUE(math.m_Points.empty());
  info.m_dDiameter = 10;
  math.AddPoint({-3, 10, 2}, {}, info);
  EXPECT_TRUE(math.AddPoint({3, 10, 2}, {}, info));
  ExpectPoint(math.m_Center, {0, 14, 0}, 1e-9);  // behind the face, seen from the origin

  math.SetMode(2);
  EXPECT_TRUE(math.IsRectangular());
  info.m_dSideLength1 = 6;
  info.m_dSideLength2 = 4;
  math.AddPoint({-3, 10, 0}, {}, info);
  EXPECT_TRUE(math.AddPoint({3, 10, 0}, {}, info));
  ExpectPoint(math.m_Center, {0, 12, 0}, 1e-9);
  // The measured side is the first side length: a quarter turn is added.
  EXPECT_NEAR(math.m_dAngle, M_PI / 4, 1e-12);
}
