/*
 * Checks polygons for containment, measures, construction, copying and debug output, and with them
 * line crossing and the container of faces. Small hand-made shapes pin the exact answers,
 * including those on borders and for too few points. Random polygons are then compared with an
 * area formula and an inside test written here independently of the class. The local helpers turn
 * plain XY corners into a VxPolygon and read its linked points back as vectors, so that results
 * can be compared by position, order and id.
 */
#include "core/base/VxDebugOutput.h"
#include "core/geometry/VxFace2dContainer.h"
#include "core/geometry/VxLine.h"
#include "core/geometry/VxPolygon.h"
#include "core/geometry/VxRegion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace {

struct XY {
  double x, y;
};

// Braced corner lists choose this overload, corners computed at run time the vector one below.
// Points are appended in the given order with id 0, so the caller decides the direction of the
// outline.
VxPolygon MakePolygon(std::initializer_list<XY> corners, VXPolygonMode mode = VXPolygonMode2d) {
  VxPolygon p(mode);
  for (const XY& c : corners) p.AddPoint(VxPoint(0, c.x, c.y));
  return p;
}

VxPolygon MakePolygon(const std::vector<XY>& corners, VXPolygonMode mode = VXPolygonMode2d) {
  VxPolygon p(mode);
  for (const XY& c : corners) p.AddPoint(VxPoint(0, c.x, c.y));
  return p;
}

std::vector<XY> Corners(const VxPolygon& p) {
  std::vector<XY> r;
  for (const VxPoint* q = p.First(); q; q = q->Next()) r.push_back({q->X, q->Y});
  return r;
}

std::vector<unsigned> Ids(const VxPolygon& p) {
  std::vector<unsigned> r;
  for (const VxPoint* q = p.First(); q; q = q->Next()) r.push_back(q->GetId());
  return r;
}

// A simple star-shaped polygon: corners at increasing angles around a centre.
std::vector<XY> RandomStar(std::mt19937& gen, int k) {
  std::uniform_real_distribution<double> angle(0.0, 2 * std::acos(-1.0));
  std::uniform_real_distribution<double> radius(1.0, 10.0);
  std::uniform_real_distribution<double> centre(-5.0, 5.0);
  std::vector<double> angles(static_cast<std::size_t>(k));
  for (double& a : angles) a = angle(gen);
  // Sorted angles make the corners run counter-clockwise around the centre; in the order drawn,
  // the outline would jump back and forth across it.
  std::sort(angles.begin(), angles.end());
  const double cx = centre(gen), cy = centre(gen);
  std::vector<XY> v;
  for (double a : angles) {
    const double r = radius(gen);
    v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return v;
}

// Reference area: ½·|Σ (xᵢ·yᵢ₊₁ − xᵢ₊₁·yᵢ)|.
double ShoelaceArea(const std::vector<XY>& v) {
  double s = 0.0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const XY& a = v[i];
    // The index wraps so that the last corner is joined to the first. For the square from (0, 0)
    // to (2, 2) the four terms are 0, 4, 4 and 0, which gives 8 / 2 = 4; the absolute value makes
    // the direction irrelevant.
    const XY& b = v[(i + 1) % v.size()];
    s += a.x * b.y - b.x * a.y;
  }
  return std::fabs(s) / 2.0;
}

// Reference inside test: even-odd rule, counting edges that cross the
// horizontal line through p to the right of p (half-open in y).
bool EvenOddInside(const std::vector<XY>& v, XY p) {
  bool inside = false;
  // j trails i by one corner and starts at the last, so the closing edge is handled first. For an
  // empty list size() - 1 wraps around, but the body never runs.
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    // One end must be above p.y and the other not. This drops horizontal edges, so the division
    // below never has a zero divisor, and a corner exactly at p.y counts as not above for both of
    // its edges.
    if ((v[i].y > p.y) != (v[j].y > p.y)) {
      const double x = v[j].x + (p.y - v[j].y) * (v[i].x - v[j].x) / (v[i].y - v[j].y);
      if (p.x < x) inside = !inside;
    }
  }
  return inside;
}

double DistanceToSegment(XY p, XY a, XY b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  // t is the place of the foot of the perpendicular along a to b. An edge without length takes t =
  // 0, the distance to a, and the clamp keeps the foot from leaving the segment.
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

TEST(VxPolygon, InsideTestFollowsTheCountingLiterally) {
  const VxPolygon square = MakePolygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  const VxPolygon diamond = MakePolygon({{2, 0}, {4, 2}, {2, 4}, {0, 2}});
  const VxPolygon concave = MakePolygon({{0, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}});
  struct Case {
    const VxPolygon* polygon;
    XY p;
    bool inside;
  };
  // Border points have fixed answers that differ by side. On the square the right side counts as
  // inside, the left, bottom and top sides do not, and of the corners only (0, 0) and (0, 2) do.
  const Case cases[] = {
      {&square, {1, 1}, true},    {&square, {1, 0.5}, true},  {&square, {3, 1}, false}, {&square, {2, 1}, true},
      {&square, {0, 1}, false},   {&square, {1, 0}, false},   {&square, {1, 2}, false}, {&square, {0, 0}, true},
      {&square, {2, 0}, false},   {&square, {2, 2}, false},   {&square, {0, 2}, true},  {&diamond, {2, 1}, true},
      {&diamond, {2, 2}, false},  // the ray passes through the vertex (4, 2)
      {&concave, {0.5, 3}, true}, {&concave, {3.5, 3}, true}, {&concave, {1, 2}, true}, {&concave, {2, 3}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.polygon->Overlap(VxPoint(0, c.p.x, c.p.y)), c.inside) << c.p.x << ", " << c.p.y;

  // The typed null selects the overload taking a pointer, which answers false.
  const VxPoint* none = nullptr;
  EXPECT_FALSE(square.Overlap(none));

  // Mode 2: the 3D extent is the answer, whatever the outline.
  VxPolygon spatial(VXPolygonMode3d);
  spatial.AddPoint(VxPoint(0, 0, 0, 0));
  spatial.AddPoint(VxPoint(0, 4, 0, 1));
  spatial.AddPoint(VxPoint(0, 4, 4, 2));
  spatial.AddPoint(VxPoint(0, 2, 2, 1));
  spatial.AddPoint(VxPoint(0, 0, 4, 0));
  EXPECT_TRUE(spatial.Overlap(VxPoint(0, 2, 3, 1.5)));   // in the notch
  EXPECT_FALSE(spatial.Overlap(VxPoint(0, 2, 3, 2.5)));  // above the extent
  EXPECT_TRUE(spatial.IsInBox(VxPoint(0, 4, 4, 0)));

  // An empty polygon's extent is the zero point, which it contains.
  const VxPolygon empty;
  EXPECT_TRUE(empty.Overlap(VxPoint(0, 0, 0)));
  EXPECT_FALSE(empty.Overlap(VxPoint(0, 1, 0)));

  VxPolygon odd = MakePolygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  odd.SetMode(static_cast<VXPolygonMode>(7));
  EXPECT_FALSE(odd.IsInBox(VxPoint(0, 1, 1)));
  EXPECT_FALSE(odd.Overlap(VxPoint(0, 1, 1)));
}

TEST(VxPolygon, MeasuresAndConstruction) {
  const VxPolygon square = MakePolygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  EXPECT_EQ(square.Area(true), 4);
  EXPECT_EQ(MakePolygon({{0, 0}, {0, 2}, {2, 2}, {2, 0}}).Area(false), 4);  // clockwise
  // Too few points are reported as -1, which no real area or length can be: an area needs more
  // than two points, a length more than one.
  EXPECT_EQ(MakePolygon({{0, 0}, {2, 0}}).Area(true), -1);
  EXPECT_EQ(square.Length(true), 8);
  EXPECT_EQ(square.Length(false), 6);
  // The last point repeats the first, so closing the outline adds an edge of length 0 and the sum
  // stays 2 + 2 + the root of 8.
  EXPECT_DOUBLE_EQ(MakePolygon({{0, 0}, {2, 0}, {2, 2}, {0, 0}}).Length(true), 4 + std::sqrt(8.0));
  EXPECT_EQ(MakePolygon({{0, 0}, {2, 0}}).Length(true), 2);  // two points: no closing edge
  EXPECT_EQ(MakePolygon({{0, 0}}).Length(true), -1);
  VxPolygon spatial(VXPolygonMode3d);
  spatial.AddPoint(VxPoint(0, 0, 0, 0));
  // The step (2, 3, 6) has the whole length 7, since 4 + 9 + 36 = 49; the way back down in Z then
  // adds 6.
  spatial.AddPoint(VxPoint(0, 2, 3, 6));
  spatial.AddPoint(VxPoint(0, 2, 3, 0));
  EXPECT_DOUBLE_EQ(spatial.Length(false), 7 + 6);  // 3D distances
  EXPECT_EQ(spatial.Deep(), 6);
  EXPECT_EQ(spatial.Boxvol(), 2 * 3 * 6);

  // Center is the mean of the corners, not the centroid of the area: x is 9 / 4 and y is 5 / 4.
  const VxPoint c = MakePolygon({{0, 0}, {4, 0}, {4, 2}, {1, 3}}).Center();
  EXPECT_DOUBLE_EQ(c.X, 2.25);
  EXPECT_DOUBLE_EQ(c.Y, 1.25);
  EXPECT_EQ(c.GetId(), 0u);
  EXPECT_EQ(VxPolygon().Center().X, 0);

  static_assert(std::is_same_v<decltype(square.Count()), std::int64_t>);
  EXPECT_EQ(square.Count(), 4);
  EXPECT_EQ(square.Width(), 2);
  EXPECT_EQ(square.Height(), 2);
  const VxRegion box = MakePolygon({{3, 1}, {-1, 5}, {0, 0}}).GetRegion();
  EXPECT_EQ(box.Left(), -1);
  EXPECT_EQ(box.Bottom(), 0);
  EXPECT_EQ(box.Right(), 3);
  EXPECT_EQ(box.Top(), 5);

  // Two corners make the rectangle with ids 1 to 4 and the per-coordinate extent.
  const VxPolygon rect(VxPoint(9, 1, 5, 7), VxPoint(8, 4, 2, 3));
  const std::vector<XY> corners = Corners(rect);
  ASSERT_EQ(corners.size(), 4u);
  // The input corners are the upper left and the lower right one. The rectangle still starts at
  // the lower left and runs counter-clockwise.
  const XY want[] = {{1, 2}, {4, 2}, {4, 5}, {1, 5}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(corners[static_cast<std::size_t>(k)].x, want[k].x);
    EXPECT_EQ(corners[static_cast<std::size_t>(k)].y, want[k].y);
  }
  EXPECT_EQ(Ids(rect), (std::vector<unsigned>{1, 2, 3, 4}));
  EXPECT_EQ(rect.GetMin().X, 1);
  EXPECT_EQ(rect.GetMin().Y, 2);
  EXPECT_EQ(rect.GetMin().Z, 3);
  EXPECT_EQ(rect.GetMax().X, 4);
  EXPECT_EQ(rect.GetMax().Y, 5);
  EXPECT_EQ(rect.GetMax().Z, 7);
  // The corners themselves are flat: the Z values 3 and 7 survive only in the extent.
  EXPECT_EQ(rect.First()->Z, 0);

  const VxPolygon fromRegion(VxRegion(4, 5, 1, 2));
  EXPECT_EQ(fromRegion.GetMode(), VXPolygonMode2d);
  EXPECT_EQ(Ids(fromRegion), (std::vector<unsigned>{1, 2, 3, 4}));
  EXPECT_EQ(Corners(fromRegion)[2].x, 4);
  EXPECT_EQ(Corners(fromRegion)[2].y, 5);

  // Assignment replaces the points by copies; copies are independent.
  VxPolygon three = MakePolygon({{0, 0}, {1, 0}, {1, 1}}, VXPolygonMode2dNumbered);
  const VxPolygon four = MakePolygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, VXPolygonMode3d);
  three = four;
  EXPECT_EQ(three.Count(), 4);
  EXPECT_EQ(three.GetMode(), VXPolygonMode3d);
  EXPECT_NE(three.First(), four.First());
  // Self-assignment must keep the points; deleting the old ones before copying would leave nothing
  // to copy.
  three = three;
  EXPECT_EQ(three.Count(), 4);
  VxPolygon copy(four);
  copy.First()->X = 99;
  EXPECT_EQ(four.First()->X, 0);
  EXPECT_EQ(copy.GetMax().X, 2);  // the extent is read, not recomputed …
  copy.UpdateMinMax();
  EXPECT_EQ(copy.GetMax().X, 99);  // … until UpdateMinMax

  VxPointList list;
  list.Add(VxPoint(1, 3, 4, 5));
  list.Add(VxPoint(2, -3, 8, 1));
  const VxPolygon fromList(&list, VXPolygonMode3dNumbered);
  EXPECT_EQ(fromList.Count(), 2);
  EXPECT_EQ(fromList.GetMin().X, -3);
  EXPECT_EQ(fromList.GetMax().Z, 5);
  EXPECT_EQ(Ids(fromList), (std::vector<unsigned>{1, 2}));
  VxPolygon none;
  // The cast chooses the list overload. A null list counts as success and adds nothing.
  EXPECT_TRUE(none.AddPoint(static_cast<const VxPointList*>(nullptr)));
  EXPECT_EQ(none.Count(), 0);
}

TEST(VxPolygon, AreaAndInsideAgainstIndependentReferences) {
  std::mt19937 gen(4711);
  std::uniform_int_distribution<int> corners(3, 16);
  // Centres reach 5 and radii 10, so corners stay within 15 of zero on each axis and samples up to
  // 16 also fall outside the outline.
  std::uniform_real_distribution<double> coord(-16.0, 16.0);
  int tested = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<XY> v = RandomStar(gen, corners(gen));
    // Odd rounds run clockwise, so neither the area nor the inside test may depend on the
    // direction.
    if (round % 2) std::reverse(v.begin(), v.end());
    const VxPolygon polygon = MakePolygon(v);
    EXPECT_NEAR(polygon.Area(true), ShoelaceArea(v), 1e-9 * (1 + ShoelaceArea(v))) << round;

    for (int k = 0; k < 60; ++k) {
      const XY p{coord(gen), coord(gen)};
      // Samples close to an edge, or level with a corner, are left out because the two inside
      // tests treat these cases differently. The centre of the diamond above, for example, is
      // level with a corner and reported as outside.
      bool clear = true;
      for (std::size_t i = 0; i < v.size() && clear; ++i) {
        if (DistanceToSegment(p, v[i], v[(i + 1) % v.size()]) <= 1e-6) clear = false;
        if (std::fabs(p.y - v[i].y) <= 1e-6) clear = false;
      }
      if (!clear) continue;
      EXPECT_EQ(polygon.Overlap(VxPoint(0, p.x, p.y)), EvenOddInside(v, p))
          << "round " << round << " point " << p.x << ", " << p.y;
      ++tested;
    }
  }
  // Of the 300 * 60 = 18000 samples more than 15000 must remain, so that the filter cannot quietly
  // empty the comparison.
  EXPECT_GT(tested, 15000);
}

TEST(VxPolygon, SegmentsAndTurns) {
  struct Turn {
    XY p0, p1, p2;
    int want;
  };
  // In the last row X is the same throughout, so only Y can show that p2 lies behind p0.
  const Turn turns[] = {
      {{0, 0}, {1, 0}, {2, 0}, 1},    // beyond p1
      {{0, 0}, {2, 0}, {1, 0}, 0},    // between
      {{0, 0}, {1, 0}, {-1, 0}, -1},  // behind p0
      {{0, 0}, {1, 0}, {0, 1}, 1},    // left
      {{0, 0}, {1, 0}, {0, -1}, -1},  // right
      {{0, 0}, {1, 0}, {1, 0}, 0},    // on p1
      {{0, 0}, {0, 1}, {0, -2}, -1},
  };
  for (const Turn& t : turns)
    EXPECT_EQ(VxCounterClockwise(VxPoint(0, t.p0.x, t.p0.y), VxPoint(0, t.p1.x, t.p1.y), VxPoint(0, t.p2.x, t.p2.y)),
              t.want)
        << t.p2.x << ", " << t.p2.y;

  struct Pair {
    VxLine a, b;
    bool want;
  };
  // In the row marked short, the second line stops at (0.4, 0.6), just before it would meet the
  // first at (0.5, 0.5).
  const Pair pairs[] = {
      {{0, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 1, 0}, true},       // shared end
      {{0, 0, 0, 1, 0, 0}, {2, 0, 0, 3, 0, 0}, false},      // collinear, apart
      {{0, 0, 0, 1, 0, 0}, {0.5, 0, 0, 3, 0, 0}, true},     // collinear, overlapping
      {{0, 0, 0, 2, 2, 0}, {0, 2, 0, 2, 0, 0}, true},       // crossing
      {{2, 2, 0, 0, 0, 0}, {2, 0, 0, 0, 2, 0}, true},       // the same, reversed
      {{0, 0, 0, 1, 1, 0}, {0, 1, 0, 0.4, 0.6, 0}, false},  // short of the other
      {{0, 0, 0, 2, 0, 0}, {1, 0, 0, 1, 5, 0}, true},       // touching in the middle
      {{0, 0, 5, 1, 0, -5}, {0, 1, 9, 1, 1, 9}, false},     // Z plays no part
  };
  // Both orders are tried, since the answer must not depend on which line comes first.
  for (const Pair& p : pairs) {
    EXPECT_EQ(VxIntersect(p.a, p.b), p.want) << p.b.start.X << ", " << p.b.start.Y;
    EXPECT_EQ(VxIntersect(p.b, p.a), p.want) << p.b.start.X << ", " << p.b.start.Y;
  }

  VxLine l(3, 1, 7, 1, 2, 8);
  // The id marks this point, so that it can be recognised at the other end after Adjust.
  l.start.SetId(5);
  l.Adjust();  // start X > end X: the whole points change places
  EXPECT_EQ(l.start.X, 1);
  EXPECT_EQ(l.start.Z, 8);
  EXPECT_EQ(l.end.GetId(), 5u);
}

TEST(VxFace2dContainer, FacesFromPointLists) {
  VxFace2dContainer faces;
  EXPECT_FALSE(faces.isInside(VxPoint2d(0, 0)));

  VxPointList five;
  // Five points are neither a triangle nor a quad; the list is refused and the container stays
  // empty.
  for (int k = 0; k < 5; ++k) five.Add(VxPoint(0, k, k * k));
  EXPECT_FALSE(faces.AddFace(five));
  EXPECT_EQ(faces.Count(), 0);

  VxPointList triangle;
  triangle.Add(VxPoint(0, 0, 0));
  triangle.Add(VxPoint(0, 2, 0));
  triangle.Add(VxPoint(0, 2, 2));
  EXPECT_TRUE(faces.AddFace(triangle));
  VxPointList quad;
  quad.Add(VxPoint(0, 10, 0));
  quad.Add(VxPoint(0, 12, 0));
  quad.Add(VxPoint(0, 12, 2));
  quad.Add(VxPoint(0, 10, 2));
  EXPECT_TRUE(faces.AddFace(quad));
  EXPECT_EQ(faces.Count(), 2);
  EXPECT_TRUE(faces[0].isTriangle());
  EXPECT_FALSE(faces[1].isTriangle());

  EXPECT_TRUE(faces.isInside(VxPoint(0, 1.5, 1)));
  // This point lies in the triangle's bounding box but across its slanted side, so a check of the
  // box alone would wrongly accept it.
  EXPECT_FALSE(faces.isInside(VxPoint(0, 0, 2)));
  EXPECT_TRUE(faces.isInside(VxPoint2d(10, 2)));
  EXPECT_FALSE(faces.isInside(VxPoint2d(5, 1)));
  const VxFace2dContainer copy = faces;
  EXPECT_TRUE(copy.isInside(VxPoint2d(11, 1)));
}

TEST(VxPolygon, DebugLines) {
  std::vector<std::string> lines;
  VxSetDebugSink([&lines](const char* text) { lines.push_back(text); });
  VxPolygon square = MakePolygon({{0, 0}, {2, 0}, {2, 2}, {0, 2.5}});
  square.DbgPrintf("Outline", false);
  square.DbgPrintf(nullptr, true);
  // The sink holds a reference to the local lines, so it is removed before the first ASSERT, which
  // may leave the function early and would otherwise keep a dangling reference installed.
  VxResetDebugSink();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Outline");
  EXPECT_EQ(lines[1], "VxPolygon:: Size 4; Min 0.000000 0.000000 0.000000; Max 2.000000 2.500000 0.000000");
  // The null title prints no line of its own, so the second call starts directly with the same
  // summary.
  EXPECT_EQ(lines[2], lines[1]);
  EXPECT_GT(lines.size(), 3u);  // the point listing follows
}
