// 3D lines, planes and ray-triangle intersection.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "EigenOracle.h"
#include "core/geometry/VxLine3d.h"
#include "core/geometry/VxPlane3d.h"
#include "core/geometry/VxTrinagle3d.h"

namespace {

// Only x, y and z are compared, so tests that care about the homogeneous w check it separately.
// The checks are non-fatal and report a line in this helper, which is why the loops below add a
// SCOPED_TRACE. A tolerance of 0 demands exact equality.
void ExpectNear(const _MVector& v, double x, double y, double z, double tol = 1e-12) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

}  // namespace

// A line holds a start, an end and a direction that can disagree: the setters below change one
// without always updating the others, so the order of the calls on l matters to the values
// expected.
TEST(VxLine3d, ConstructionAndSetters) {
  const VxLine3d def;
  EXPECT_EQ(def.getStart().w, 1);
  EXPECT_EQ(def.getEnd().w, 1);
  EXPECT_EQ(def.getDirection().w, 0);
  EXPECT_EQ(def.getDirection().Norm(), 0);

  // A direction of length 5 puts the end one unit from the start.
  VxLine3d l(VxPoint3d(1, 1, 1), VxVector3d(0, 3, 4));
  ExpectNear(l.getEnd(), 1, 1.6, 1.8);
  ExpectNear(l.getDirection(), 0, 0.6, 0.8);
  EXPECT_EQ(l.getDirection().w, 0);
  EXPECT_NEAR(l.getLength(), 1, 1e-15);
  // The direction has unit length, so the parameter is a distance from the start: (1, 1, 1) + 10 *
  // (0, 0.6, 0.8) = (1, 7, 9).
  ExpectNear(l.Evaluate(10), 1, 7, 9);
  EXPECT_EQ(l.Evaluate(10).w, 1);

  // setStart and setEnd(.., false) keep the direction.
  l.setStart(VxPoint3d(9, 9, 9));
  ExpectNear(l.getDirection(), 0, 0.6, 0.8);
  l.setEnd(VxPoint3d(9, 9, 0), false);
  ExpectNear(l.getDirection(), 0, 0.6, 0.8);
  // With true the direction is recomputed from the current start (9, 9, 9) to the new end (9, 9,
  // 0), which gives (0, 0, -1) and length 9.
  l.setEnd(VxPoint3d(9, 9, 0), true);
  ExpectNear(l.getDirection(), 0, 0, -1);
  EXPECT_EQ(l.getLength(), 9);

  // setDirection normalises and keeps the given w; start and end stay.
  VxVector3d d(2, 0, 0);
  d.w = 3;
  l.setDirection(d);
  ExpectNear(l.getDirection(), 1, 0, 0);
  EXPECT_EQ(l.getDirection().w, 3);
  // The end still lies below the start although the direction is now +x, so after setDirection the
  // end can no longer be derived from start and direction.
  ExpectNear(l.getEnd(), 9, 9, 0);

  // A point as second argument selects the two-point form, in which it is the end of the line and
  // not a direction.
  const VxLine3d pq(VxPoint3d(0, 0, 0), VxPoint3d(0, 0, 2));
  ExpectNear(pq.getDirection(), 0, 0, 1);
  // Two equal points give a NaN direction.
  const VxLine3d same(VxPoint3d(1, 2, 3), VxPoint3d(1, 2, 3));
  // Normalising the zero difference divides 0 by 0. NaN compares unequal even to itself, so the
  // check has to go through std::isnan.
  EXPECT_TRUE(std::isnan(same.getDirection().x));
}

// The line runs along the x axis from 0 to 4, so the foot of a point is simply its x coordinate,
// and it is on the segment for 0 <= x <= 4.
TEST(VxLine3d, ClosestPointAndDistances) {
  const VxLine3d l(VxPoint3d(0, 0, 0), VxPoint3d(4, 0, 0));
  struct Case {
    VxPoint3d p;
    bool bounded;
    double footX;
  };
  const Case cases[] = {
      {VxPoint3d(-1, 2, 0), false, -1},  // behind the start
      {VxPoint3d(4, 2, 0), true, 4},     // foot exactly at the end
      {VxPoint3d(0, -3, 1), true, 0},    // foot exactly at the start
      {VxPoint3d(4.5, 0, 0), false, 4.5}, {VxPoint3d(2, 1, 1), true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p.x);
    VxPoint3d foot;
    // With false the return value tells whether the foot lies on the segment, both ends included.
    // The foot is computed on the unbounded line either way: (-1, 2, 0) returns false but still
    // yields (-1, 0, 0).
    EXPECT_EQ(l.getClosestPointTo(c.p, foot, false), c.bounded);
    ExpectNear(foot, c.footX, 0, 0);
    EXPECT_EQ(foot.w, 1);
    // With true the line counts as unbounded, so feet outside the segment are accepted too.
    EXPECT_TRUE(l.getClosestPointTo(c.p, foot, true));
  }

  VxPoint3d foot;
  EXPECT_NEAR(l.getNormDistance(VxPoint3d(7, 3, 4)), 5, 1e-15);
  EXPECT_NEAR(l.getNormDistance(VxPoint3d(7, 3, 4), foot), 5, 1e-15);
  ExpectNear(foot, 7, 0, 0);
  // Starts as the opposite of the expected result, so the check also proves that the call writes
  // the flag. The foot x = 7 lies past the end at 4, while x = 4 below still counts as on the
  // segment.
  bool onSegment = true;
  EXPECT_NEAR(l.getNormDistance(VxPoint3d(7, 3, 4), onSegment), 5, 1e-15);
  EXPECT_FALSE(onSegment);
  EXPECT_NEAR(l.getNormDistance(VxPoint3d(4, 3, 4), onSegment), 5, 1e-15);
  EXPECT_TRUE(onSegment);

  double dist = 0;
  // The distance is measured from the start and has no sign: -3 on the x axis gives 3. A point
  // before the start is still on the line.
  EXPECT_TRUE(l.getDistAtPoint(VxPoint3d(-3, 0, 0), dist));
  EXPECT_EQ(dist, 3);
  // A point off the line returns false but still sets dist, to its distance from the start, sqrt(9
  // + 16) = 5, and not to the perpendicular distance 4.
  EXPECT_FALSE(l.getDistAtPoint(VxPoint3d(3, 4, 0), dist));
  EXPECT_EQ(dist, 5);
}

TEST(VxLine3d, IntersectTwoLines) {
  const VxLine3d a(VxPoint3d(0, 0, 0), VxVector3d(1, 0, 0));
  const VxLine3d b(VxPoint3d(5, 0, 1), VxVector3d(0, 1, 0));
  VxPoint3d p;
  // The result is the shortest distance between the unbounded lines, and p is the midpoint of the
  // shortest connection. Here that runs from (5, 0, 0) to (5, 0, 1), well past the end of a at x =
  // 1.
  EXPECT_NEAR(a.Intersect(b, p), 1, 1e-15);
  ExpectNear(p, 5, 0, 0.5);
  EXPECT_EQ(p.w, 1);

  // Lines that meet give distance 0.
  const VxLine3d c(VxPoint3d(2, -3, 0), VxVector3d(0, 1, 0));
  EXPECT_NEAR(a.Intersect(c, p), 0, 1e-15);
  ExpectNear(p, 2, 0, 0);

  // Within one degree of parallel: -1 and the point unchanged.
  const double half = 0.5 * std::numbers::pi / 180;
  const VxLine3d d(VxPoint3d(0, 1, 0), VxVector3d(std::cos(half), std::sin(half), 0));
  p = VxPoint3d(7, 7, 7);
  EXPECT_EQ(a.Intersect(d, p), -1);
  ExpectNear(p, 7, 7, 7);
  const double two = 2 * std::numbers::pi / 180;
  const VxLine3d e(VxPoint3d(0, 1, 0), VxVector3d(std::cos(two), std::sin(two), 0));
  // Two degrees is enough for a solution, but the lines meet far out, near x = -28.6, which
  // magnifies rounding; hence the wider tolerance.
  EXPECT_NEAR(a.Intersect(e, p), 0, 1e-12);
}

TEST(VxLine3d, IntersectMatchesLeastSquaresOnSkewLines) {
  // The fixed seed makes a failing case, identified by the traced index i, repeatable.
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(-10, 10);
  for (int i = 0; i < 200; ++i) {
    const VxPoint3d p1(u(gen), u(gen), u(gen)), p2(u(gen), u(gen), u(gen));
    const VxVector3d d1(u(gen), u(gen), u(gen)), d2(u(gen), u(gen), u(gen));
    const VxLine3d a(p1, d1), b(p2, d2);
    const VxVector3d n1 = Normalized(d1), n2 = Normalized(d2);
    // The cross product of unit vectors has the sine of their angle as its length. Skipping below
    // 0.05, about 2.9 degrees, stays well clear of the one-degree limit at which Intersect returns
    // -1, and of poorly conditioned systems.
    if ((n1 % n2).Norm() < 0.05) continue;
    // min |p1 + s n1 - p2 - t n2| as a least-squares problem.
    oracle::Mat A(3, 2);
    oracle::Vec l(3);
    for (int k = 0; k < 3; ++k) {
      // Each coordinate gives one equation, s * n1[k] - t * n2[k] = p2[k] - p1[k], so there are
      // three equations for the two unknowns s and t.
      A(k, 0) = n1[k];
      A(k, 1) = -n2[k];
      l(k) = p2[k] - p1[k];
    }
    const oracle::Vec st = oracle::LeastSquares(A, l);
    // The solution gives the closest point on each line. Their distance and their midpoint are
    // what Intersect has to return.
    const VxPoint3d q1 = p1 + st(0) * n1, q2 = p2 + st(1) * n2;
    VxPoint3d m;
    SCOPED_TRACE(i);
    EXPECT_NEAR(a.Intersect(b, m), q1.Distance(q2), 1e-9);
    ExpectNear(m, 0.5 * (q1.x + q2.x), 0.5 * (q1.y + q2.y), 0.5 * (q1.z + q2.z), 1e-9);
  }
}

// A plane is kept as a unit normal n and a distance d with n * x + d = 0, so Dist is signed. The
// constructors differ in whether they turn the normal, and the sign of d follows from that.
TEST(VxPlane3d, Construction) {
  // The normal is turned towards the origin.
  const VxPlane3d p(VxPoint3d(0, 0, 5), VxVector3d(0, 0, 1));
  ExpectNear(p.GetNorm(), 0, 0, -1);
  EXPECT_EQ(p.GetDist(), 5);
  EXPECT_EQ(p.Dist(VxPoint3d(0, 0, 5)), 0);
  // With the normal turned towards the origin, the origin lies on the positive side and its signed
  // distance equals GetDist().
  EXPECT_EQ(p.Dist(VxPoint3d::origin), 5);
  // Already pointing towards the origin: kept.
  const VxPlane3d q(VxPoint3d(0, 0, 5), VxVector3d(0, 0, -2));
  ExpectNear(q.GetNorm(), 0, 0, -1);
  EXPECT_EQ(q.GetDist(), 5);
  // Through the origin the sense of the normal stays.
  const VxPlane3d o(VxPoint3d(0, 0, 0), VxVector3d(0, 3, 0));
  ExpectNear(o.GetNorm(), 0, 1, 0);
  EXPECT_EQ(o.GetDist(), 0);

  // Spanned by two vectors: normal b x a, then turned to the origin.
  const VxPlane3d s(VxPoint3d(1, 0, 0), VxVector3d(0, 1, 0), VxVector3d(0, 0, 1));
  // z x y = (-1, 0, 0) already points from x = 1 towards the origin, so nothing is turned here.
  ExpectNear(s.GetNorm(), -1, 0, 0);
  EXPECT_EQ(s.GetDist(), 1);
  const VxPlane3d s0(VxPoint3d(0, 0, 0), VxVector3d(0, 1, 0), VxVector3d(0, 0, 1));
  ExpectNear(s0.GetNorm(), -1, 0, 0);  // z x y keeps its sense through the origin

  // Given a normal and a distance, the plane is taken as it stands: no turning towards the origin,
  // and the distance is not divided by the length 4 of the vector. The result is the plane z = 2.
  VxPlane3d n(VxVector3d(0, 0, 4), -2);
  ExpectNear(n.GetNorm(), 0, 0, 1);
  EXPECT_EQ(n.GetDist(), -2);
  n.SetNorm(VxVector3d(3, 0, 4));
  ExpectNear(n.GetNorm(), 0.6, 0, 0.8);
  EXPECT_EQ(n.GetDist(), -2);
  n.SetDist(1);
  EXPECT_EQ(n.GetDist(), 1);
  const VxPoint3d f = n.Projection(VxPoint3d(1, 1, 1));
  EXPECT_NEAR(n.Dist(f), 0, 1e-15);
  EXPECT_EQ(f.w, 1);
  // The signed distance is n * x + d = 0.6 * 1 + 0 * 1 + 0.8 * 1 + 1 = 2.4.
  EXPECT_NEAR(n.Dist(VxPoint3d(1, 1, 1)), 0.6 + 0.8 + 1, 1e-15);

  // Normalising a zero normal gives NaN.
  const VxPlane3d z(VxVector3d(0, 0, 0), 1);
  EXPECT_TRUE(std::isnan(z.GetNorm().x));
}

TEST(VxPlane3d, ThroughThreePoints) {
  const VxPlane3d p(VxPoint3d(1, 0, 0), VxPoint3d(0, 1, 0), VxPoint3d(0, 0, 1));
  // This is the plane x + y + z = 1. Only the length of the normal is checked, since its sense
  // does not affect the projection or the zero distances below.
  EXPECT_NEAR(p.GetNorm().Norm(), 1, 1e-15);
  const VxPoint3d f = p.Projection(VxPoint3d::origin);
  ExpectNear(f, 1.0 / 3, 1.0 / 3, 1.0 / 3, 1e-15);
  for (const VxPoint3d& q : {VxPoint3d(1, 0, 0), VxPoint3d(0, 1, 0), VxPoint3d(0, 0, 1)})
    EXPECT_NEAR(p.Dist(q), 0, 1e-15);

  // The fitted normal is not turned towards the origin: a plane z = 5
  // keeps the fit's positive dominant component.
  const VxPlane3d high(VxPoint3d(0, 0, 5), VxPoint3d(1, 0, 5), VxPoint3d(0, 1, 5));
  ExpectNear(high.GetNorm(), 0, 0, 1, 1e-15);
  // The positive normal makes the distance -5, where the point-and-normal constructor gives +5 for
  // the same plane.
  EXPECT_NEAR(high.GetDist(), -5, 1e-14);

  // Collinear points: the fit fails and the plane stays zero.
  const VxPlane3d line(VxPoint3d(0, 0, 0), VxPoint3d(1, 1, 1), VxPoint3d(2, 2, 2));
  ExpectNear(line.GetNorm(), 0, 0, 0, 0);
  EXPECT_EQ(line.GetDist(), 0);
}

TEST(VxPlane3d, IntersectLine) {
  const VxPlane3d z1(VxVector3d(0, 0, 1), -1);  // z = 1
  VxPoint3d p(7, 7, 7);
  // Parallel: 1, point unchanged.
  EXPECT_EQ(z1.Intersect(VxLine3d(VxPoint3d(0, 0, 0), VxVector3d(1, 1, 0)), p), 1);
  ExpectNear(p, 7, 7, 7);
  // Start behind the plane: still 0, with a negative parameter.
  EXPECT_EQ(z1.Intersect(VxLine3d(VxPoint3d(1, 2, 3), VxVector3d(0, 0, 1)), p), 0);
  // The start at z = 3 is two units past the plane along +z, so the hit at z = 1 has the parameter
  // -2.
  ExpectNear(p, 1, 2, 1);
  EXPECT_EQ(p.w, 1);
  EXPECT_EQ(z1.Intersect(VxLine3d(VxPoint3d(0, 0, 0), VxVector3d(1, 0, 1)), p), 0);
  ExpectNear(p, 1, 0, 1, 1e-15);
}

TEST(VxPlane3d, IntersectPlanes) {
  struct Case {
    VxPlane3d a, b;
    int result;
    double sx, sy, sz;  // start
    double dx, dy, dz;  // direction
    const char* what;
  };
  // The expected direction is a.normal x b.normal, so swapping the planes would reverse it. In the
  // last row the distance -1 belongs to the unit normal: x + y = 0 and (x - y) / sqrt(2) = 1 give
  // x = sqrt(0.5), y = -sqrt(0.5).
  const Case cases[] = {
      {VxPlane3d(VxVector3d(1, 0, 0), -1), VxPlane3d(VxVector3d(0, 1, 0), -2), 0, 1, 2, 0, 0, 0, 1,
       "vertical line: start in z = 0"},
      {VxPlane3d(VxVector3d(0, 0, 1), -1), VxPlane3d(VxVector3d(0, 1, 0), -2), 0, 0, 2, 1, -1, 0, 0,
       "z = 1 and y = 2: start in x = 0"},
      {VxPlane3d(VxVector3d(0, 0, 1), -1), VxPlane3d(VxVector3d(1, 0, 0), -3), 0, 3, 0, 1, 0, 1, 0,
       "z = 1 and x = 3: start in y = 0"},
      {VxPlane3d(VxVector3d(0, 0, 1), -1), VxPlane3d(VxVector3d(0, 0, 2), 4), -1, 0, 0, 0, 0, 0, 0, "parallel"},
      {VxPlane3d(VxVector3d(0, 0, 1), -1), VxPlane3d(VxVector3d(0, 0, -1), -4), -1, 0, 0, 0, 0, 0, 0,
       "opposite normals"},
      {VxPlane3d(VxVector3d(1, 1, 0), 0), VxPlane3d(VxVector3d(1, -1, 0), -1), 0, std::sqrt(0.5), -std::sqrt(0.5), 0, 0,
       0, -1, "diagonal planes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Prefilled with recognisable values, so that the parallel cases can show that the line is
    // left alone.
    VxLine3d line(VxPoint3d(9, 9, 9), VxVector3d(1, 0, 0));
    EXPECT_EQ(c.a.Intersect(c.b, line), c.result);
    if (c.result != 0) {
      ExpectNear(line.getStart(), 9, 9, 9);  // untouched
      continue;
    }
    ExpectNear(line.getStart(), c.sx, c.sy, c.sz, 1e-12);
    ExpectNear(line.getDirection(), c.dx, c.dy, c.dz, 1e-12);
    // The start lies on both planes.
    EXPECT_NEAR(c.a.Dist(line.getStart()), 0, 1e-12);
    EXPECT_NEAR(c.b.Dist(line.getStart()), 0, 1e-12);
  }
}

// The direct test and the precomputed VxTrinagle3d_uvn must return the same code: 1 for a hit, 0
// for none, 2 for a ray lying in the plane of the triangle. The direct test also returns -1 for a
// degenerate triangle.
TEST(VxTrinagle3d, RayCases) {
  VxTrinagle3d tri;
  tri.p0 = VxPoint3d(0, 0, 0);
  tri.p1 = VxPoint3d(1, 0, 0);
  tri.p2 = VxPoint3d(0, 1, 0);
  const VxTrinagle3d_uvn uvn(tri);
  EXPECT_FALSE(uvn.IsDegenerate());
  ExpectNear(uvn.n, 0, 0, 1);

  struct Case {
    VxPoint3d start;
    VxVector3d dir;
    int result;
    // Distance along the ray, or -1 where no value is written. VxLine3d normalises the direction,
    // so "from below" expects 1 and not 0.5 although its direction has length 2.
    double t;
    const char* what;
  };
  const Case cases[] = {
      {VxPoint3d(0.25, 0.25, 2), VxVector3d(0, 0, -1), 1, 2, "straight down"},
      {VxPoint3d(1, 0, 3), VxVector3d(0, 0, -1), 1, 3, "through a vertex"},
      {VxPoint3d(0.5, 0.5, 1), VxVector3d(0, 0, -1), 1, 1, "through the hypotenuse"},
      {VxPoint3d(0.25, 0.25, 2), VxVector3d(0, 0, 1), 0, -1, "pointing away"},
      {VxPoint3d(2, 2, 2), VxVector3d(0, 0, -1), 0, -1, "beside"},
      {VxPoint3d(0.1, 0.1, 0), VxVector3d(1, 0, 0), 2, -1, "in the plane, starting on it"},
      {VxPoint3d(0.1, 0.1, 1), VxVector3d(1, 0, 0), 0, -1, "parallel above"},
      {VxPoint3d(0.2, 0.2, -1), VxVector3d(0, 0, 2), 1, 1, "from below"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VxLine3d ray(c.start, c.dir);
    VxPoint3d p1, p2;
    double t1 = -1, t2 = -1;
    EXPECT_EQ(tri.Intersect(ray, p1, &t1), c.result);
    EXPECT_EQ(uvn.Intersect(ray, p2, &t2), c.result);
    if (c.result == 1) {
      EXPECT_EQ(p1.z, 0);
      EXPECT_EQ(p1.w, 1);
      EXPECT_NEAR(t1, c.t, 1e-15);
      EXPECT_NEAR(t2, c.t, 1e-15);
    } else {
      EXPECT_EQ(t1, -1);  // untouched without a hit
    }
  }

  // The hit point is written even when the result is 0.
  VxPoint3d p(9, 9, 9);
  // The ray meets the plane at (2, 3, 0), outside the triangle. A caller must therefore check the
  // return value before using the point.
  EXPECT_EQ(tri.Intersect(VxLine3d(VxPoint3d(2, 3, 1), VxVector3d(0, 0, -1)), p), 0);
  ExpectNear(p, 2, 3, 0);

  // Collinear vertices: -1, and the precomputed form reports degenerate.
  VxTrinagle3d flat;
  // p0 keeps its default, which has to lie on the line through the other two vertices for this
  // case to be collinear.
  flat.p1 = VxPoint3d(1, 1, 1);
  flat.p2 = VxPoint3d(2, 2, 2);
  EXPECT_EQ(flat.Intersect(VxLine3d(VxPoint3d(0, 0, 5), VxVector3d(0, 0, -1)), p), -1);
  EXPECT_TRUE(VxTrinagle3d_uvn(flat).IsDegenerate());
  // The absolute tolerance: edges of 0.5 mm in metres count as degenerate.
  VxTrinagle3d tiny;
  tiny.p1 = VxPoint3d(0.0005, 0, 0);
  tiny.p2 = VxPoint3d(0, 0.0005, 0);
  // The ray would pass inside the triangle, at u = v = 0.2, so -1 comes from the size alone: the
  // cross product of the edges is only 2.5e-7 long.
  EXPECT_EQ(tiny.Intersect(VxLine3d(VxPoint3d(0.0001, 0.0001, 1), VxVector3d(0, 0, -1)), p), -1);
}

namespace {

// Moller-Trumbore ray-triangle test: whether the ray hits, with the hit point
// and the barycentric coordinates (u, v) of the hit.
bool MollerTrumbore(const VxPoint3d& orig, const VxVector3d& dir, const VxPoint3d& a, const VxPoint3d& b,
                    const VxPoint3d& c, VxPoint3d& hit, double& u, double& v, double& t) {
  // Solves orig + t * dir = a + u * e1 + v * e2 by Cramer's rule, where % is the cross product and
  // * between vectors the dot product. For the unit triangle and a ray from (0.25, 0.25, 2) along
  // (0, 0, -1), det is 1, u and v are 0.25 and t is 2.
  const VxVector3d e1 = b - a, e2 = c - a;
  const VxVector3d h = dir % e2;
  const double det = e1 * h;
  // det is zero for a ray parallel to the triangle or a degenerate triangle, and there is no check
  // here, so the caller has to sort these out first.
  const double f = 1.0 / det;
  const VxVector3d s = orig - a;
  u = f * (s * h);
  const VxVector3d q = s % e1;
  v = f * (dir * q);
  t = f * (e2 * q);
  hit = orig + t * dir;
  // Edges and vertices count as hits; t >= 0 excludes triangles behind the origin of the ray.
  return u >= 0 && v >= 0 && u + v <= 1 && t >= 0;
}

}  // namespace

TEST(VxTrinagle3d, MatchesMollerTrumbore) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> coord(-5, 5);
  int hits = 0, misses = 0;
  for (int i = 0; i < 2000; ++i) {
    VxTrinagle3d tri;
    tri.p0 = VxPoint3d(coord(gen), coord(gen), coord(gen));
    tri.p1 = VxPoint3d(coord(gen), coord(gen), coord(gen));
    tri.p2 = VxPoint3d(coord(gen), coord(gen), coord(gen));
    const VxPoint3d orig(coord(gen), coord(gen), coord(gen));
    const VxVector3d dir(coord(gen), coord(gen), coord(gen));
    const VxVector3d n = (tri.p1 - tri.p0) % (tri.p2 - tri.p0);
    // Keep clear of degenerate triangles, grazing rays and edges.
    if (n.Norm() < 0.1 || std::fabs(Normalized(n) * Normalized(dir)) < 0.05) continue;
    VxPoint3d ref;
    double u, v, t;
    const bool refHit = MollerTrumbore(orig, dir, tri.p0, tri.p1, tri.p2, ref, u, v, t);
    const double margin = 1e-6;
    // Close to an edge or to the ray's start, rounding alone could make the two methods disagree,
    // so such cases are dropped.
    if (std::fabs(u) < margin || std::fabs(v) < margin || std::fabs(1 - u - v) < margin || std::fabs(t) < margin)
      continue;

    VxLine3d ray(orig, dir);
    VxPoint3d p;
    double r = -1;
    const int result = VxTrinagle3d_uvn(tri).Intersect(ray, p, &r);
    VxPoint3d p2;
    SCOPED_TRACE(i);
    EXPECT_EQ(tri.Intersect(ray, p2), result);
    EXPECT_EQ(result, refHit ? 1 : 0);
    if (refHit) {
      ++hits;
      ExpectNear(p, ref.x, ref.y, ref.z, 1e-9);
      // The reference takes dir as given, so its t counts multiples of dir, while r is a length.
      // The factor dir.Norm() converts one into the other.
      EXPECT_NEAR(r, t * dir.Norm(), 1e-9);
    } else {
      ++misses;
    }
  }
  // Guards against a test that passes without testing: the filters above must leave enough cases
  // of both kinds.
  EXPECT_GT(hits, 50);
  EXPECT_GT(misses, 50);
}
