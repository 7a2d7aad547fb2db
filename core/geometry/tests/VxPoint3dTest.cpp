// 3D points, vectors, frames and the running centroid.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/geometry/VxPoint3d.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

TEST(VxPoint3d, WeightsOfPointsAndVectors) {
  const VxPoint3d p0;
  EXPECT_EQ(p0.x, 0);
  EXPECT_EQ(p0.w, 1);
  const VxVector3d v0;
  EXPECT_EQ(v0.w, 0);

  const VxPoint3d p(1, 2, 3), q(4, 6, 3);
  const VxVector3d d = q - p;
  EXPECT_EQ(d.w, 0);
  EXPECT_EQ(d.x, 3);
  EXPECT_EQ((p + d).w, 1);
  EXPECT_EQ((d + p).w, 1);
  EXPECT_EQ((p - d).x, -2);
  EXPECT_EQ(d.AsPoint().w, 1);
  EXPECT_EQ(p.AsVector().w, 0);
  EXPECT_EQ(p.Distance(q), 5);
  EXPECT_EQ(p.Distance2(q), 25);
  EXPECT_EQ(p.MiddlePoint(q).x, 2.5);
  EXPECT_EQ(p.MiddlePoint(q).w, 1);

  // %= sets w to 0 even when it was not; += leaves w as it was.
  VxVector3d c(1, 0, 0);
  // The weight 7 is a marker that shows whether an operator touches w. Meanwhile x runs 1, 2, 4, 1
  // through += 1, *= 2 and /= 4.
  c.w = 7;
  VxVector3d a = c;
  a += VxVector3d(1, 1, 1);
  EXPECT_EQ(a.w, 7);
  a *= 2;
  a /= 4;
  EXPECT_EQ(a.w, 7);
  EXPECT_EQ(a.x, 1);
  c %= VxVector3d(0, 1, 0);
  EXPECT_EQ(c.w, 0);
  EXPECT_EQ(c.z, 1);
  VxPoint3d t(0, 0, 0);
  t.w = 3;
  t += VxVector3d(1, 2, 3);
  t -= VxVector3d(0, 0, 1);
  EXPECT_EQ(t.w, 3);
  EXPECT_EQ(t.z, 2);

  // % and * have equal precedence and group from the left, so this is (X % Y) * Z: the cross
  // product gives Z, and Z dotted with Z is 1.
  EXPECT_EQ(VxVector3d::XAxis % VxVector3d::YAxis * VxVector3d::ZAxis, 1);
  EXPECT_EQ(VxPoint3d::origin.w, 1);
  EXPECT_EQ((-VxVector3d(1, -2, 3)).y, 2);
  EXPECT_EQ((VxVector3d(2, 4, 6) / 2).z, 3);
  EXPECT_EQ((2.0 * VxVector3d(1, 2, 3)).z, 6);
  EXPECT_EQ((VxVector3d(1, 2, 3) * 2.0).y, 4);
}

TEST(VxPoint3d, VectorPredicates) {
  VxVector3d v(3, 0, 4);
  EXPECT_EQ(v.Norm(), 5);
  EXPECT_EQ(Norm(v), 5);
  const VxVector3d n = Normalized(v);
  EXPECT_EQ(v.x, 3);  // unchanged
  EXPECT_EQ(n.z, 0.8);
  // A weight of 1 must stay out of the length: counted in, the length would be the root of 26
  // instead of 5 and x would not become 0.6.
  v.w = 1;
  v.Normalize();
  EXPECT_EQ(v.x, 0.6);
  EXPECT_EQ(v.w, 1);

  const double tol = 0.001;
  EXPECT_TRUE(VxVector3d(1.0 - tol, 0, 0).IsNormalized(tol));
  EXPECT_TRUE(VxVector3d(0, 1.0 + tol, 0).IsNormalized(tol));
  EXPECT_FALSE(VxVector3d(0, 0, 1.002).IsNormalized(tol));
  // The raw dot product is compared, 0.5 against 0.5. Divided by the lengths it would be about
  // 0.447 and pass.
  EXPECT_FALSE(VxVector3d(1, 0, 0).IsPerpendicular(VxVector3d(0.5, 1, 0), 0.5));  // strict
  EXPECT_TRUE(VxVector3d(1, 0, 0).IsPerpendicular(VxVector3d(0.49, 1, 0), 0.5));
  EXPECT_TRUE(VxVector3d(1e-7, -1e-7, 0).IsDegenerate(1e-6));
  EXPECT_FALSE(VxVector3d(1e-7, -1e-6, 0).IsDegenerate(1e-6));

  const VxVector3d x(1, 0, 0);
  EXPECT_TRUE(x.IsLinearIndependent(VxVector3d(-2, 0, 0), 1e-6));  // angle pi
  EXPECT_FALSE(x.IsLinearIndependent(VxVector3d(2, 0, 0), 1e-6));
  // Stands at 45 degrees to x, yet is refused because its length of about 1.4e-7 is below the
  // tolerance.
  EXPECT_FALSE(x.IsLinearIndependent(VxVector3d(1e-7, 0, 1e-7), 1e-6));
  EXPECT_TRUE(x.IsLinearIndependent(VxVector3d(0, 1, 0), 1e-6));

  // The cosine is clamped: (anti)parallel vectors give 0 and pi.
  EXPECT_EQ(VxVector3d(0.1, 0.7, 0.3).Angle(VxVector3d(0.3, 2.1, 0.9)), 0.0);
  EXPECT_EQ(Angle(VxVector3d(0.1, 0.7, 0.3), VxVector3d(-0.3, -2.1, -0.9)), M_PI);
  EXPECT_NEAR(x.Angle(VxVector3d(1, 1, 0)), M_PI / 4, 1e-15);
  // A zero vector has no direction, so the clamping of the cosine must let the NaN through instead
  // of turning it into an angle.
  EXPECT_TRUE(std::isnan(x.Angle(VxVector3d())));
}

TEST(VxPoint3d, AffinCombination) {
  const VxPoint3d p(1, 2, 3), q(5, 6, 11);
  // The weights 1 and 3 add up to 4, so r lies 3/4 of the way from p to q: x is 1 + 3 = 4 and z is
  // 3 + 6 = 9.
  const VxPoint3d r = AffinCombination(p, q, 1, 3);
  EXPECT_EQ(r.x, 1 + 0.75 * 4);
  EXPECT_EQ(r.z, 3 + 0.75 * 8);
  EXPECT_EQ(r.w, 1);
}

TEST(VxPoint3d, NormAngle) {
  struct Case {
    double in, out;
  };
  // The results are compared exactly, so three turns are taken off one by one; subtracting 3 *
  // kTwoPi at once could round differently. Both 0 and a full turn are valid results: kTwoPi stays
  // as it is, while -kTwoPi becomes 0.
  const Case cases[] = {{-0.5, kTwoPi - 0.5},
                        {7.0, 7.0 - kTwoPi},
                        {kTwoPi, kTwoPi},
                        {0.0, 0.0},
                        {-kTwoPi, 0.0},
                        {3 * kTwoPi + 1.0, 3 * kTwoPi + 1.0 - kTwoPi - kTwoPi - kTwoPi},
                        {-20.0, -20.0 + 4 * kTwoPi}};
  for (const Case& c : cases) EXPECT_EQ(NormAngle(c.in), c.out) << c.in;

  // Far beyond a few turns the result is the remainder, and it returns.
  const double big = NormAngle(1e300);
  // Neighbouring doubles near 1e300 lie much further apart than one turn, so repeated subtraction
  // of kTwoPi would never change the value.
  EXPECT_GE(big, 0.0);
  EXPECT_LE(big, kTwoPi);
  EXPECT_NEAR(NormAngle(1000.0), std::fmod(1000.0, kTwoPi), 1e-12);
  EXPECT_NEAR(NormAngle(-1000.0), kTwoPi - std::fmod(1000.0, kTwoPi), 1e-12);
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(NormAngle(inf), inf);
  EXPECT_EQ(NormAngle(-inf), -inf);
  EXPECT_TRUE(std::isnan(NormAngle(std::nan(""))));
}

TEST(VxPoint3d, CounterClockwise) {
  struct Case {
    VxPoint3d p0, p1, p2;
    int expected;
  };
  // For collinear points the result tells where p2 lies along the way from p0 to p1: 1 beyond p1,
  // 0 from p0 to p1, -1 behind p0. The third case runs from x 1 to x 0, so p2 at x 2 is behind the
  // start.
  const Case cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 1},  {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, 0},
      {{1, 0, 0}, {0, 0, 0}, {2, 0, 0}, -1}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 1},
      {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, -1}, {{0, 0, 5}, {1, 0, -3}, {1, 1, 9}, 1},  // z plays no part
      {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CounterClockwise(c.p0, c.p1, c.p2), c.expected)
        << c.p1.x << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y;
}

TEST(VxPoint3d, Frame) {
  const VxFrame3d f;
  EXPECT_EQ(f.Origin().w, 1);
  EXPECT_EQ(f.v1().x, 1);
  EXPECT_EQ(f.v3().z, 1);
  VxVector3d skew(2, 1, 0);
  VxFrame3d g(VxPoint3d(1, 2, 3), skew, VxVector3d::YAxis, VxVector3d(0, 0, 5));
  EXPECT_EQ(g.v1().x, 2);  // not normalised
  g.Origin().x = 9;
  g.v2().y = 4;
  EXPECT_EQ(g.Origin().x, 9);
  EXPECT_EQ(g.v2().y, 4);
  const VxFrame3d copy = g;
  EXPECT_EQ(copy.v3().z, 5);
}

TEST(VxPoint3d, CenterPoint) {
  VxCenterPoint3d c;
  // Reset sets a position but leaves the count at 0, so the next Add is treated as the first point
  // and does not average with the 5s.
  c.Reset(5, 5, 5);
  c.Add(1, 2, 3);  // replaces the reset position
  EXPECT_EQ(c.GetCount(), 1);
  EXPECT_EQ(c.Point().z, 3);

  VxCenterPoint3d m;
  m.Add(1, 1, 1).Add(VxPoint3d(3, 3, 3));
  EXPECT_EQ(m.m_x, 2);
  // Taking a point out reverses the mean: (2 * 2 - 3) / 1 = 1. Removing the last point below gives
  // 0 and must not divide by a count of 0.
  m.Subtract(3, 3, 3);
  EXPECT_EQ(m.m_y, 1);
  EXPECT_EQ(m.GetCount(), 1);
  m.Subtract(VxPoint3d(1, 1, 1));
  EXPECT_EQ(m.m_z, 0);
  EXPECT_EQ(m.GetCount(), 0);

  VxCenterPoint3d e1, e2;
  e1.Add(e2);
  EXPECT_EQ(e1.GetCount(), 0);
  EXPECT_EQ(e1.m_x, 0);

  VxCenterPoint3d a, b;
  a.Add(0, 0, 0).Add(2, 0, 0);  // mean 1, count 2
  b.Add(4, 4, 4);               // mean 4, count 1
  // Merging weights each mean by its count: x is (1 * 2 + 4 * 1) / 3 = 2 and y is (0 * 2 + 4 * 1)
  // / 3.
  a.Add(b);
  EXPECT_EQ(a.GetCount(), 3);
  EXPECT_EQ(a.m_x, 2);
  EXPECT_EQ(a.m_y, 4.0 / 3.0);

  VxCenterPoint3d empty;
  empty.Reset(1, 1, 1);
  empty.Move(5, 5, 5);  // count 0: nothing
  EXPECT_EQ(empty.m_x, 1);
  a.Move(1, 0, 0);
  EXPECT_EQ(a.m_x, 3);
}
