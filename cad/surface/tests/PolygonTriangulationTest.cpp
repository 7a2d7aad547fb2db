// Ear clipping of planar polygons and the subdivision of triangles.

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "cad/surface/AcGePoly2Triangle.h"
#include "cad/surface/AcGeSplitTriangle.h"
#include "core/geometry/VxMatrix.h"

namespace {

// Checks two ways of cutting an area into triangles: ear clipping of polygons given in 2D or 3D,
// and halving a triangle until no edge exceeds a given length. Results are read straight after
// construction, and refused or degenerate input shows as a triangle count of 0. Triangles come
// back as point indices, and their summed areas are held against the area of the input. Random
// polygons are drawn flat and then laid into random planes, which leaves their area unchanged.
struct Triangle {
  int a = -1, b = -1, c = -1;
  bool operator==(const Triangle&) const = default;
};

// Corners start at -1, which is no valid point index, and every index below the count must be
// readable.
std::vector<Triangle> TrianglesOf(const AcGePoly2Triangle& t) {
  std::vector<Triangle> result;
  for (int i = 0; i < t.GetTriangleCount(); ++i) {
    Triangle tri{};
    EXPECT_TRUE(t.GetTriangle(i, tri.a, tri.b, tri.c));
    result.push_back(tri);
  }
  return result;
}

// Twice the signed area, positive for a left turn: (0, 0), (1, 0), (1, 1) gives 1.
double Turn(const VxPoint2d& a, const VxPoint2d& b, const VxPoint2d& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The cross product's length is the parallelogram's area. It has no sign, so overlapping triangles
// make a sum too large instead of cancelling out.
double Area3d(const VxPoint3d& a, const VxPoint3d& b, const VxPoint3d& c) { return ((b - a) % (c - a)).Norm() / 2.0; }

// A star-shaped polygon about the origin: one point per sector at a random
// radius, so it is simple whatever the radii.
std::vector<VxPoint2d> StarPolygon(std::mt19937& random, int n) {
  // Jitter below 0.8 of a sector keeps neighbouring angles at least 0.2 of a sector apart and in
  // order. From n = 4 on, the widest gap is 1.8 x 90 = 162 degrees, still under a half turn; three
  // points are simple anyway.
  std::uniform_real_distribution<double> jitter(0.0, 0.8), radius(0.3, 1.0);
  std::vector<VxPoint2d> points;
  for (int i = 0; i < n; ++i) {
    const double angle = 2.0 * M_PI * (i + jitter(random)) / n;
    const double r = radius(random);
    points.emplace_back(r * std::cos(angle), r * std::sin(angle));
  }
  return points;
}

// A random plane: origin and two orthonormal axes.
struct Plane3d {
  VxPoint3d origin;
  VxVector3d ax, ay;
  // With orthonormal axes this keeps lengths and areas, so the flat polygon's area is also the one
  // expected in space.
  VxPoint3d At(const VxPoint2d& p) const { return origin + p.x * ax + p.y * ay; }
};

Plane3d RandomPlane(std::mt19937& random) {
  std::normal_distribution<double> gauss;
  std::uniform_real_distribution<double> offset(-1000.0, 1000.0);
  // Three independent normal draws favour no direction in space.
  VxVector3d n(gauss(random), gauss(random), gauss(random));
  n.Normalize();
  Plane3d plane;
  ArbAxisAlg(n, plane.ax, plane.ay);
  const double turn = offset(random);  // turn the axes in the plane as well
  // The turned axis is held in a local until both old axes have been used; n % ax then completes a
  // right-handed frame.
  const VxVector3d ax = std::cos(turn) * plane.ax + std::sin(turn) * plane.ay;
  plane.ay = n % ax;
  plane.ax = ax;
  plane.origin = VxPoint3d(offset(random), offset(random), offset(random));
  return plane;
}

}  // namespace

TEST(AcGePoly2Triangle, SquareEitherWayGivesTwoCounterClockwiseTriangles) {
  const std::vector<VxPoint2d> ccw{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const std::vector<VxPoint2d> cw(ccw.rbegin(), ccw.rend());
  for (const auto& square : {ccw, cw}) {
    const AcGePoly2Triangle t(square);
    ASSERT_EQ(t.GetTriangleCount(), 2);
    for (int i = 0; i < 2; ++i) {
      std::vector<VxPoint2d> p;
      ASSERT_TRUE(t.GetTrianglePoints2d(p, i));
      // Holds for the clockwise input as well, so the winding of the result does not follow that
      // of the polygon.
      EXPECT_GT(Turn(p[0], p[1], p[2]), 0.0);
    }
    std::vector<VxPoint3d> none;
    EXPECT_FALSE(t.GetTrianglePoints(none, 0));  // given in 2D
    EXPECT_TRUE(none.empty());
    int a = -1, b = -1, c = -1;
    // Valid indices are 0 and 1; one past the end and one below the start are both refused.
    EXPECT_FALSE(t.GetTriangle(2, a, b, c));
    EXPECT_FALSE(t.GetTriangle(-1, a, b, c));
  }
}

TEST(AcGePoly2Triangle, DegenerateInputGivesNoTriangles) {
  // Three collinear points would give n - 2 = 1, yet no triangle with area exists. Two points and
  // an empty list must also give 0, not a negative count.
  EXPECT_EQ(AcGePoly2Triangle(std::vector<VxPoint2d>{{0, 0}, {1, 1}, {2, 2}}).GetTriangleCount(), 0);
  EXPECT_EQ(AcGePoly2Triangle(std::vector<VxPoint2d>{{0, 0}, {1, 1}}).GetTriangleCount(), 0);
  EXPECT_EQ(AcGePoly2Triangle(std::vector<VxPoint2d>{}).GetTriangleCount(), 0);
  // In 3D: all on one line (zero Newell normal), all at one place.
  EXPECT_EQ(AcGePoly2Triangle(std::vector<VxPoint3d>{{0, 0, 0}, {1, 2, 3}, {2, 4, 6}, {3, 6, 9}}).GetTriangleCount(),
            0);
  EXPECT_EQ(AcGePoly2Triangle(std::vector<VxPoint3d>{{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}).GetTriangleCount(), 0);
}

TEST(AcGePoly2Triangle, PointOnTheDiagonalBlocksTheEar) {
  // The first candidate ear is (5, 0, 1); point 3 lies on its side 5-1.
  const std::vector<VxPoint2d> polygon{{1, -1}, {2, 0}, {2, 2}, {1, 0}, {0, 2}, {0, 0}};
  const AcGePoly2Triangle t(polygon);
  const std::vector<Triangle> triangles = TrianglesOf(t);
  ASSERT_EQ(triangles.size(), 4u);
  // Clipping this ear would leave point 3 sitting on the new side from 5 to 1, so the rest would
  // touch itself.
  EXPECT_EQ(std::count(triangles.begin(), triangles.end(), Triangle{5, 0, 1}), 0);
  double area = 0.0;
  for (const Triangle& tri : triangles) area += Turn(polygon[tri.a], polygon[tri.b], polygon[tri.c]) / 2.0;
  // The shoelace terms 2 + 4 - 2 + 2 add up to 6, hence area 3. Turn is signed, so a triangle
  // turned over would lower the sum.
  EXPECT_DOUBLE_EQ(area, 3.0);
}

TEST(AcGePoly2Triangle, RandomStarPolygonsInRandomPlanes) {
  std::mt19937 random(49);
  for (int round = 0; round < 300; ++round) {
    const int n = 3 + round % 198;
    std::vector<VxPoint2d> flat = StarPolygon(random, n);
    // Odd rounds reverse the order of the points, which is why the area below is taken as an
    // absolute value.
    if (round % 2) std::reverse(flat.begin(), flat.end());
    const double area = std::fabs(VxSignedArea2(flat)) / 2.0;
    const Plane3d plane = RandomPlane(random);
    std::vector<VxPoint3d> polygon;
    for (const VxPoint2d& p : flat) polygon.push_back(plane.At(p));

    const AcGePoly2Triangle t(polygon);
    ASSERT_EQ(t.GetTriangleCount(), n - 2) << "round " << round;
    double sum = 0.0;
    std::set<int> used;
    for (int i = 0; i < t.GetTriangleCount(); ++i) {
      std::vector<VxPoint3d> p;
      ASSERT_TRUE(t.GetTrianglePoints(p, i));
      sum += Area3d(p[0], p[1], p[2]);
      int a = -1, b = -1, c = -1;
      t.GetTriangle(i, a, b, c);
      used.insert({a, b, c});
    }
    // Together with the count of n - 2, an unsigned sum equal to the polygon's area rules out
    // overlaps and gaps beyond rounding.
    EXPECT_NEAR(sum, area, 1e-9 * area) << "round " << round;
    EXPECT_EQ(static_cast<int>(used.size()), n) << "round " << round;
  }
}

TEST(AcGePoly2Triangle, CollinearFirstThreePointsUseTheWholePolygon) {
  // A 2 x 2 square with an extra point on its first side, tilted in space:
  // the first three points give no plane.
  const VxVector3d ax = Normalized(VxVector3d(1, 1, 0)), ay = Normalized(VxVector3d(-1, 1, 2));
  const VxPoint3d o(2.6e6, 1.2e6, 400);
  std::vector<VxPoint3d> polygon;
  for (const VxPoint2d& p : std::vector<VxPoint2d>{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}})
    polygon.push_back(o + p.x * ax + p.y * ay);
  const AcGePoly2Triangle t(polygon);
  ASSERT_EQ(t.GetTriangleCount(), 3);
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) {
    std::vector<VxPoint3d> p;
    t.GetTrianglePoints(p, i);
    sum += Area3d(p[0], p[1], p[2]);
  }
  // At coordinates around 2.6e6 each point is rounded by up to about 2e-10, so the tolerance is
  // wider than for shapes near the origin.
  EXPECT_NEAR(sum, 4.0, 1e-6);
}

TEST(AcGeSplitTriangle, ShortTriangleStaysWhole) {
  // The longest edge equals the limit exactly: the bound is inclusive, so nothing is cut and no
  // point is added.
  const AcGeSplitTriangle t({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, std::sqrt(2.0));
  ASSERT_EQ(t.GetTriangleCount(), 1);
  int a = -1, b = -1, c = -1;
  ASSERT_TRUE(t.GetTriangle(0, a, b, c));
  EXPECT_EQ((Triangle{a, b, c}), (Triangle{0, 1, 2}));
  EXPECT_EQ(t.GetPoints().size(), 3u);
}

TEST(AcGeSplitTriangle, EquilateralTriangleSplitsDepthFirst) {
  const VxPoint3d a(0, 0, 0), b(1, 0, 0), c(0.5, std::sqrt(0.75), 0);
  const AcGeSplitTriangle t(a, b, c, 0.5);
  // Cutting ab leaves two halves with sides 1, 0.866 and 0.5. Each is cut at its side of length 1,
  // and one piece again at 0.866, which makes three triangles per half.
  ASSERT_EQ(t.GetTriangleCount(), 6);
  int p = -1, q = -1, r = -1;
  t.GetTriangle(0, p, q, r);
  EXPECT_EQ((Triangle{p, q, r}), (Triangle{0, 3, 4}));  // first corner and the midpoint of ab
  EXPECT_EQ(t.GetPoints()[3].Distance(a.MiddlePoint(b)), 0.0);
  // The edge between the midpoints of ab and bc is halved from both sides.
  ASSERT_EQ(t.GetPoints().size(), 8u);
  // Three corners and five cuts make 8 points. Points made on either side are not shared, so one
  // place has the two indices 5 and 7.
  EXPECT_LT(t.GetPoints()[5].Distance(t.GetPoints()[7]), 1e-15);
}

TEST(AcGeSplitTriangle, EdgesBoundedAndAreaKept) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-10.0, 10.0), length(0.3, 3.0);
  for (int round = 0; round < 50; ++round) {
    const VxPoint3d p0(coordinate(random), coordinate(random), coordinate(random));
    const VxPoint3d p1(coordinate(random), coordinate(random), coordinate(random));
    const VxPoint3d p2(coordinate(random), coordinate(random), coordinate(random));
    // The longest possible edge is the cube's diagonal, 20 x sqrt 3 or about 34.6; seven halvings
    // bring it to 0.27, below the smallest limit of 0.3.
    const double maxLength = length(random);
    const AcGeSplitTriangle t(p0, p1, p2, maxLength);
    ASSERT_GT(t.GetTriangleCount(), 0);
    double area = 0.0;
    for (int i = 0; i < t.GetTriangleCount(); ++i) {
      int a = -1, b = -1, c = -1;
      t.GetTriangle(i, a, b, c);
      double ab, bc, ca;
      t.GetEdgeLengths(a, b, c, ab, bc, ca);
      // Compared without tolerance: the limit is a hard bound for each edge.
      EXPECT_LE(std::max({ab, bc, ca}), maxLength);
      std::vector<VxPoint3d> pts;
      t.GetTrianglePoints(pts, i);
      area += Area3d(pts[0], pts[1], pts[2]);
    }
    EXPECT_NEAR(area, Area3d(p0, p1, p2), 1e-9 * Area3d(p0, p1, p2));
  }
}

TEST(AcGeSplitTriangle, RefusedLengths) {
  // The longest edge is sqrt 2. A limit of 1e-4 is positive and finite but would take 14 halvings,
  // as 1.414 / 1e-4 is about 14142 and 2^13 only 8192, so it is refused like zero or NaN.
  const VxPoint3d a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
  for (const double length : {0.0, -1.0, std::nan(""), double(INFINITY), 1e-4})
    EXPECT_EQ(AcGeSplitTriangle(a, b, c, length).GetTriangleCount(), 0) << length;
  // 9 halvings of the longest edge: at most 4^9 triangles, allowed.
  EXPECT_GT(AcGeSplitTriangle(a, b, c, 1.0 / 256).GetTriangleCount(), 0);
  std::vector<VxPoint3d> none;
  // After a refused length even index 0 is out of range, so the call reports false.
  EXPECT_FALSE(AcGeSplitTriangle(a, b, c, 0.0).GetTrianglePoints(none, 0));
}
