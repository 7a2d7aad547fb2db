// Arc, rectangle, circle intersection, line matching, axis-parallel and
// best-fit lines.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/geometry/VxCad2LinesMatch.h"
#include "core/geometry/VxCadArc.h"
#include "core/geometry/VxCadBalancedLine.h"
#include "core/geometry/VxCadBogenschlag.h"
#include "core/geometry/VxCadOrthoLine.h"
#include "core/geometry/VxCadRectangle.h"
#include "core/geometry/tests/EigenOracle.h"
#include "core/model/VxPointList.h"

namespace {

constexpr double kPi = 3.141592653589793;

VxPointList MakeList(std::initializer_list<VxPoint3d> pts) {
  VxPointList list;
  unsigned id = 1;
  for (const VxPoint3d& p : pts) list.Add(new VxPoint(id++, p.x, p.y, p.z));
  return list;
}

VxPoint3d P(const VxPoint& p) { return {p.X, p.Y, p.Z}; }

void ExpectNear(const VxPoint3d& a, const VxPoint3d& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

double Sweep(const VxCadArc& arc) {
  double s = arc.GetEndAngle() - arc.GetStartAngle();
  return s < 0 ? s + 2 * kPi : s;
}

}  // namespace

TEST(VxCadArc, HalfCircleThroughThreePoints) {
  VxPointList list = MakeList({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}});
  VxCadArc arc(&list);
  ASSERT_EQ(arc.IsOk(), 1);
  EXPECT_NEAR(arc.GetRadius(), 1.0, 1e-12);
  ExpectNear(P(arc.GetCenterWCS()), {0, 0, 0}, 1e-12);
  EXPECT_NEAR(arc.GetArcLength(), kPi, 1e-12);
  EXPECT_NEAR(arc.GetCircleLength(), 2 * kPi, 1e-12);
  EXPECT_NEAR(arc.GetArcArea(), kPi / 2, 1e-12);
  EXPECT_NEAR(arc.GetCircleArea(), kPi, 1e-12);
  EXPECT_NEAR(arc.GetNormal().Abs(), 1.0, 1e-15);
}

TEST(VxCadArc, MiddlePointStaysOnSweepAcrossAngleZero) {
  // Points at -30, 5 and 40 degrees on a circle in the XY plane, in every
  // order: the sweep from start to end must contain the middle point and
  // the start/end must be the outer points.
  const double deg[3] = {-30, 5, 40};
  const int orders[6][3] = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {0, 2, 1}, {1, 2, 0}, {2, 0, 1}};
  for (const auto& o : orders) {
    VxPointList list;
    for (int k = 0; k < 3; ++k) {
      const double a = deg[o[k]] * kPi / 180;
      list.Add(new VxPoint(k + 1, 2 + 3 * std::cos(a), -1 + 3 * std::sin(a), 4));
    }
    VxCadArc arc(&list);
    ASSERT_EQ(arc.IsOk(), 1);
    EXPECT_NEAR(arc.GetRadius(), 3, 1e-12);
    ExpectNear(P(arc.GetCenterWCS()), {2, -1, 4}, 1e-12);
    const double sweep = Sweep(arc);
    EXPECT_GT(arc.GetArcLength(), 0);
    EXPECT_NEAR(arc.GetArcLength(), sweep * 3, 1e-12);
    // the arc runs between the two outer points through the middle one:
    // 70 degrees when the 5-degree point is in the middle, otherwise the
    // long way round (360 - 35)
    EXPECT_NEAR(sweep, (o[1] == 1 ? 70.0 : 325.0) * kPi / 180, 1e-9) << o[0] << o[1] << o[2];
  }
}

TEST(VxCadArc, CentreMatchesCircumcentreOnRandomTriples) {
  std::mt19937 rng(12);
  std::uniform_real_distribution<double> u(-100, 100);
  int checked = 0;
  while (checked < 200) {
    VxPoint3d p[3];
    for (auto& q : p) q = {u(rng), u(rng), u(rng)};
    const VxVector3d e0 = p[0] - p[1], e2 = p[2] - p[1];
    if ((e0 % e2).Norm() < 0.1 * e0.Norm() * e2.Norm()) continue;  // keep the triples well conditioned
    ++checked;
    // circumcentre: (c - p1).e0 = |e0|^2/2, (c - p1).e2 = |e2|^2/2, (c - p1).(e0 x e2) = 0
    const VxVector3d nn = e0 % e2;
    oracle::Mat A(3, 3);
    oracle::Mat b(3, 1);
    A << e0.x, e0.y, e0.z, e2.x, e2.y, e2.z, nn.x, nn.y, nn.z;
    b << (e0 * e0) / 2, (e2 * e2) / 2, 0;
    const oracle::Mat c = oracle::SolveLU(A, b);
    const VxPoint3d centre(p[1].x + c(0, 0), p[1].y + c(1, 0), p[1].z + c(2, 0));
    VxPointList list = MakeList({p[0], p[1], p[2]});
    VxCadArc arc(&list);
    ASSERT_EQ(arc.IsOk(), 1);
    const double r = centre.Distance(p[0]);
    EXPECT_NEAR(arc.GetRadius(), r, 1e-9 * std::max(1.0, r));
    ExpectNear(P(arc.GetCenterWCS()), centre, 1e-9 * std::max(1.0, r));
    EXPECT_NEAR(P(arc.GetCenterWCS()).Distance(p[2]), r, 1e-9 * std::max(1.0, r));
  }
}

TEST(VxCadArc, DegenerateInput) {
  struct Case {
    const char* name;
    VxPoint3d a, b, c;
    int status;
  };
  const Case cases[] = {
      {"exact collinear", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, 2},
      {"coincident", {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, 2},
      {"two coincide", {1, 2, 3}, {1, 2, 3}, {4, 5, 6}, 2},
      {"non-representable collinear", {0.1, 0.2, 0.3}, {0.7, 1.4, 2.1}, {1.3, 2.6, 3.9}, 2},
      {"non-representable collinear 2", {0.1, 0.3, 0}, {0.2, 0.6, 0}, {0.3, 0.9, 0}, 2},
  };
  for (const Case& c : cases) {
    VxPointList list = MakeList({c.a, c.b, c.c});
    VxCadArc arc(&list);
    EXPECT_EQ(arc.GetStatus(), c.status) << c.name;
    EXPECT_EQ(arc.IsOk(), 0) << c.name;
    EXPECT_EQ(arc.GetCircleArea(), 0.0) << c.name;
    EXPECT_EQ(arc.GetArcLength(), 0.0) << c.name;
  }
  VxPointList two = MakeList({{0, 0, 0}, {1, 0, 0}});
  VxCadArc arc(&two);
  EXPECT_EQ(arc.GetStatus(), 1);
  EXPECT_EQ(arc.GetCircleArea(), 0.0);
  VxCadArc none(nullptr);
  EXPECT_EQ(none.GetStatus(), 1);

  // A failed recalculation keeps the earlier results.
  VxPointList good = MakeList({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}});
  VxCadArc again(&good);
  VxPointList line = MakeList({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  EXPECT_EQ(again.CalcArc(&line), 0);
  EXPECT_EQ(again.GetStatus(), 2);
  EXPECT_NEAR(again.GetRadius(), 1.0, 1e-12);
}

TEST(VxCadArc, FirstPointAboveMiddlePointInPlaneSystem) {
  // In the XY plane (normal +z or -z) the plane system's x is world x up to
  // sign: first and middle point share x, so |a0| < 1e-10.
  VxPointList list = MakeList({{3, 5, 0}, {3, -1, 0}, {7, 2, 0}});
  VxCadArc arc(&list);
  ASSERT_EQ(arc.IsOk(), 1);
  // circumcentre: y = 2 (bisector of the first two), x from |c-(3,-1)| = |c-(7,2)|
  // (x-3)^2 + 9 = (x-7)^2 -> 8x = 31
  ExpectNear(P(arc.GetCenterWCS()), {31.0 / 8, 2, 0}, 1e-12);
}

TEST(VxCadRectangle, SquaresTheThirdCorner) {
  VxPointList list = MakeList({{0, 0, 0}, {0, 10, 0}, {5, 10.2, 0}});
  VxCadRectangle rect(&list, 0.1);
  ASSERT_EQ(rect.IsOk(), 1);
  const double b = std::sqrt(25 + 0.04);
  EXPECT_NEAR(rect.GetAngle() * 180 / kPi, 92.2906, 1e-3);
  EXPECT_NEAR(rect.GetSideALength(), 10, 1e-12);
  EXPECT_NEAR(rect.GetSideBLength(), b, 1e-12);
  EXPECT_NEAR(rect.GetArea(), 10 * b, 1e-9);
  EXPECT_NEAR(rect.GetSegmentLength(), 2 * (10 + b), 1e-9);
  EXPECT_EQ(rect.GetResult().GetId(), 4u);
  ExpectNear(P(rect.GetResult()), {b, 0, 0}, 1e-12);
  ASSERT_EQ(rect.m_Corners.Count(), 4);
  ExpectNear(P(*rect.m_Corners.Get(0)), {0, 0, 0}, 0);
  ExpectNear(P(*rect.m_Corners.Get(1)), {0, 10, 0}, 0);
  ExpectNear(P(*rect.m_Corners.Get(2)), {b, 10, 0}, 1e-12);
  EXPECT_EQ(rect.m_Corners.Get(2)->GetId(), 3u);  // the measured point's other members stay
  ExpectNear(P(*rect.m_Corners.Get(3)), {b, 0, 0}, 1e-12);
  EXPECT_NEAR(b, 5.0040, 1e-4);
}

TEST(VxCadRectangle, Refusals) {
  const double a80 = 80 * kPi / 180;
  VxPointList skew = MakeList({{10, 0, 0}, {0, 0, 0}, {5 * std::cos(a80), 5 * std::sin(a80), 0}});
  VxCadRectangle rect(&skew, 0.1);
  EXPECT_EQ(rect.GetStatus(), 2);
  EXPECT_NEAR(rect.GetAngle(), a80, 1e-12);
  EXPECT_EQ(rect.m_Corners.Count(), 3);

  VxPointList zero = MakeList({{0, 0, 0}, {0, 0, 0}, {5, 0, 0}});
  VxCadRectangle z(&zero, 0.1);
  EXPECT_EQ(z.GetStatus(), 2);
  EXPECT_EQ(z.GetAngle(), 0.0);

  VxPointList two = MakeList({{0, 0, 0}, {1, 0, 0}});
  EXPECT_EQ(VxCadRectangle(&two, 0.1).GetStatus(), 1);
  EXPECT_EQ(VxCadRectangle(nullptr, 0.1).GetStatus(), 1);

  // the tolerance is strict: |cos| equal to it is refused
  VxPointList edge = MakeList({{1, 0, 0}, {0, 0, 0}, {3, 4, 0}});  // cos exactly 0.6
  EXPECT_EQ(VxCadRectangle(&edge, 0.6).GetStatus(), 2);
  EXPECT_EQ(VxCadRectangle(&edge, 0.6000001).GetStatus(), 0);
}

TEST(VxCadBogenschlag, Cases) {
  VxCadBogenschlag b(VxPoint3d(0, 0, 0), 5, VxPoint3d(8, 0, 0), 5, 1e-8);
  ASSERT_TRUE(b.IsValid());
  ExpectNear(b.Base(), {4, 0, 0}, 1e-12);
  ExpectNear(b.P1(), {4, -3, 0}, 1e-12);
  ExpectNear(b.P2(), {4, 3, 0}, 1e-12);
  EXPECT_EQ(b.P1().w, 1);
  // equally far: P1
  ExpectNear(b.GetNearestPoint(VxPoint3d(0, 0, 0)), b.P1(), 0);
  ExpectNear(b.GetNearestPoint(VxPoint3d(4, 2, 0)), b.P2(), 0);

  EXPECT_FALSE(VxCadBogenschlag(VxPoint3d(0, 0, 0), 10, VxPoint3d(4, 0, 0), 6, 1e-8).IsValid());
  VxCadBogenschlag touch(VxPoint3d(0, 0, 0), 10, VxPoint3d(5, 0, 0), 5, 1e-8);
  ASSERT_TRUE(touch.IsValid());
  ExpectNear(touch.P1(), {10, 0, 0}, 1e-12);
  ExpectNear(touch.P2(), {10, 0, 0}, 1e-12);
  EXPECT_FALSE(VxCadBogenschlag(VxPoint3d(0, 0, 0), 1, VxPoint3d(5, 0, 0), 1, 1e-8).IsValid());
  EXPECT_FALSE(VxCadBogenschlag(VxPoint3d(0, 0, 0), 1, VxPoint3d(0, 0, 0), 2, 1e-8).IsValid());
  EXPECT_FALSE(VxCadBogenschlag(VxPoint3d(0, 0, 0), 1, VxPoint3d(0, 0, 0), 2, 1e-8).IsConcentric());

  VxCadBogenschlag same(VxPoint3d(1, 2, 3), 2, VxPoint3d(1, 2, 3), 2, 1e-8);
  EXPECT_FALSE(same.IsValid());
  EXPECT_TRUE(same.IsConcentric());
  ExpectNear(same.GetConcentricPx(kPi / 2), {1, 4, 3}, 1e-12);

  // centres not at the same height: u.z is carried into the perpendicular
  // (kept: callers rely on it), so p = (u.y, -u.x, u.z) / |...|
  VxCadBogenschlag tilt(VxPoint3d(0, 0, 0), 6.5, VxPoint3d(6, 0, 8), 6.5, 1e-8);
  ASSERT_TRUE(tilt.IsValid());
  const double h = std::sqrt(6.5 * 6.5 - 25);
  ExpectNear(tilt.Base(), {3, 0, 4}, 1e-12);
  ExpectNear(tilt.P1(), {3, -0.6 * h, 4 + 0.8 * h}, 1e-12);
  ExpectNear(tilt.P2(), {3, 0.6 * h, 4 - 0.8 * h}, 1e-12);
}

TEST(VxCadBogenschlag, RandomPairsSatisfyBothCircles) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-50, 50);
  std::uniform_real_distribution<double> rr(1, 60);
  int checked = 0;
  while (checked < 300) {
    const double z = u(rng);
    const VxPoint3d c1(u(rng), u(rng), z), c2(u(rng), u(rng), z);
    const double r1 = rr(rng), r2 = rr(rng);
    VxCadBogenschlag b(c1, r1, c2, r2, 1e-8);
    if (!b.IsValid()) continue;
    ++checked;
    const double tol = 1e-9 * std::max({1.0, r1, r2});
    for (const VxPoint3d& s : {b.P1(), b.P2()}) {
      EXPECT_NEAR(s.Distance(c1), r1, tol);
      EXPECT_NEAR(s.Distance(c2), r2, tol);
      EXPECT_EQ(s.z, z);
    }
  }
}

TEST(VxCad2LinesMatch, CrossingAndExtensions) {
  // segments crossing at 90 degrees in (1, 0, 0)
  VxCad2LinesMatch m(VxPoint3d(-2, 0, 0), VxPoint3d(3, 0, 0), VxPoint3d(1, -1, 0), VxPoint3d(1, 4, 0), 0, 0, 0.1,
                     VxCad2LinesMatch::Space);
  ASSERT_TRUE(m.IsValid());
  EXPECT_FALSE(m.m_bParallel);
  EXPECT_NEAR(m.Distance(), 0, 1e-12);
  EXPECT_EQ(m.ValueDistance(), 0);
  ExpectNear(m.m_Match1, {1, 0, 0}, 1e-12);
  ExpectNear(m.MiddlePoint(), {1, 0, 0}, 1e-12);
  ExpectNear(m.m_FarEnd1, {-2, 0, 0}, 0);  // crossing nearer P2
  ExpectNear(m.m_FarEnd2, {1, 4, 0}, 0);   // crossing nearer P3

  // lines that end short of the crossing, with extensions; skew by 1 in z
  VxCad2LinesMatch e(VxPoint3d(-5, 0, 0), VxPoint3d(-1, 0, 0), VxPoint3d(0, 3, 1), VxPoint3d(0, 6, 1), 0.5, 0.25, 0.1,
                     VxCad2LinesMatch::Space);
  ASSERT_TRUE(e.IsValid());
  ExpectNear(e.m_FarEnd1, {-5, 0, 0}, 0);
  ExpectNear(e.m_Match1, {0.5, 0, 0}, 1e-12);  // past the crossing, away from the far end
  ExpectNear(e.m_FarEnd2, {0, 6, 1}, 0);
  ExpectNear(e.m_Match2, {0, -0.25, 1}, 1e-12);
}

TEST(VxCad2LinesMatch, NearlyParallelLines) {
  // 0.05 degrees apart: below the angle 0.1, so the parallel path
  const double a = 0.05 * kPi / 180;
  VxCad2LinesMatch m(VxPoint3d(0, 0, 0), VxPoint3d(10, 0, 0), VxPoint3d(12, 1, 0),
                     VxPoint3d(12 + 10 * std::cos(a), 1 + 10 * std::sin(a), 0), 0.3, 0.3, 0.1, VxCad2LinesMatch::Space);
  ASSERT_TRUE(m.IsValid());
  EXPECT_TRUE(m.m_bParallel);
  // closest pair P2, P3 -> M = (11, 0.5); feet on both lines, no extension
  ExpectNear(m.m_Match1, {11, 0, 0}, 1e-12);
  EXPECT_NEAR(m.m_Match2.x, 11, 1e-3);
  EXPECT_NEAR(m.m_Match2.y, 1, 1e-3);
  ExpectNear(m.m_FarEnd1, {0, 0, 0}, 0);
  ExpectNear(m.m_FarEnd2, m.m_P4, 0);
  // the same lines at a smaller threshold angle cross
  VxCad2LinesMatch c(VxPoint3d(0, 0, 0), VxPoint3d(10, 0, 0), VxPoint3d(12, 1, 0),
                     VxPoint3d(12 + 10 * std::cos(a), 1 + 10 * std::sin(a), 0), 0, 0, 0.01, VxCad2LinesMatch::Space);
  EXPECT_FALSE(c.m_bParallel);
  EXPECT_NEAR(c.Distance(), 0, 1e-9);
}

TEST(VxCad2LinesMatch, PlaneModesRestoreTheCoordinateSetAside) {
  struct Case {
    VxCad2LinesMatch::eMatchMode mode;
    int aside;
  };
  const Case cases[] = {{VxCad2LinesMatch::PlaneXY, 2}, {VxCad2LinesMatch::PlaneXZ, 1}, {VxCad2LinesMatch::PlaneYZ, 0}};
  for (const Case& c : cases) {
    // lines crossing in the two kept coordinates at (1, 0); set-aside
    // values 11, 12, 13, 14 for P1 ... P4
    auto make = [&](double u, double v, double w) {
      double xyz[3];
      int k = 0;
      for (int i = 0; i < 3; ++i) xyz[i] = (i == c.aside) ? w : (k++ == 0 ? u : v);
      return VxPoint3d(xyz[0], xyz[1], xyz[2]);
    };
    VxCad2LinesMatch m(make(-2, 0, 11), make(3, 0, 12), make(1, -1, 13), make(1, 4, 14), 0, 0, 0.1, c.mode);
    ASSERT_TRUE(m.IsValid()) << c.aside;
    EXPECT_NEAR(m.Distance(), 0, 1e-12);
    ExpectNear(m.m_FarEnd1, make(-2, 0, 11), 1e-12);
    ExpectNear(m.m_FarEnd2, make(1, 4, 14), 1e-12);
    ExpectNear(m.m_Match1, make(1, 0, 12.5), 1e-12);
    ExpectNear(m.m_Match2, make(1, 0, 12.5), 1e-12);
  }
}

TEST(VxCad2LinesMatch, ValueDistanceAndDegenerateLines) {
  // parallel lines 1 (or 1.01) apart, shorter resulting line 20: the gap is
  // exactly 5 % (inclusive) or a little more
  struct Case {
    double gap;
    int expected;
  };
  const Case cases[] = {{1.0, 1}, {1.01, 2}, {0.5, 1}};
  for (const Case& c : cases) {
    VxCad2LinesMatch m(VxPoint3d(-20, 0, 0), VxPoint3d(0, 0, 0), VxPoint3d(0, c.gap, 0), VxPoint3d(30, c.gap, 0), 0, 0,
                       0.1, VxCad2LinesMatch::Space);
    ASSERT_TRUE(m.m_bParallel);
    EXPECT_EQ(m.Distance(), c.gap);
    EXPECT_EQ(m.ValueDistance(), c.expected) << c.gap;
  }
  // zero-length lines are invalid (in space, and in a plane mode where the
  // line is vertical)
  EXPECT_FALSE(VxCad2LinesMatch(VxPoint3d(1, 1, 1), VxPoint3d(1, 1, 1), VxPoint3d(0, 0, 0), VxPoint3d(1, 0, 0), 0, 0,
                                0.1, VxCad2LinesMatch::Space)
                   .IsValid());
  EXPECT_FALSE(VxCad2LinesMatch(VxPoint3d(0, 0, 0), VxPoint3d(1, 0, 0), VxPoint3d(2, 2, 2), VxPoint3d(2, 2, 2), 0, 0,
                                0.1, VxCad2LinesMatch::Space)
                   .IsValid());
  EXPECT_FALSE(VxCad2LinesMatch(VxPoint3d(1, 1, 0), VxPoint3d(1, 1, 5), VxPoint3d(0, 0, 0), VxPoint3d(1, 0, 0), 0, 0,
                                0.1, VxCad2LinesMatch::PlaneXY)
                   .IsValid());
}

TEST(VxCadOrthoLine, DominantAxis) {
  struct Case {
    VxPoint3d s, q, end;
    bool valid;
  };
  const Case cases[] = {
      {{0, 0, 0}, {1, 1, 5}, {0, 0, 5}, true}, {{0, 0, 0}, {3, 3, 1}, {3, 0, 0}, true},  // tie x/y: x
      {{1, 2, 3}, {1, 5, 6}, {1, 5, 3}, true},                                           // tie y/z: y
      {{1, 2, 3}, {0, 9, 4}, {1, 9, 3}, true}, {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, false},
  };
  for (const Case& c : cases) {
    VxPoint3d q = c.q;
    VxCadOrthoLine o(c.s, q);
    EXPECT_EQ(o.IsValid(), c.valid);
    ExpectNear(o.m_End, c.end, 0);
    ExpectNear(o.m_Start, c.s, 0);
    ExpectNear(o.m_Second, c.q, 0);
  }
}

TEST(VxCadBalancedLine, ScatteredPointsAndDeviations) {
  // points about the line (t, 2t, 1) in the plane z = 1, each moved off it
  // within the plane
  VxCadBalancedLine line;
  const double t[6] = {0, 1, 2, 3, 4, 5};
  const double off[6] = {0.1, -0.05, 0.0, 0.08, -0.1, 0.02};
  const VxVector3d perp = Normalized(VxVector3d(2, -1, 0));
  for (int i = 0; i < 6; ++i) {
    const VxPoint3d p = VxPoint3d(t[i], 2 * t[i], 1) + off[i] * perp;
    line.AddPoint(p.x, p.y, p.z);
  }
  ASSERT_TRUE(line.IsValid());
  const VxPoint3d s = P(line.m_Start), e = P(line.m_End);
  const VxVector3d d = Normalized(e - s);
  double sum = 0, mx = 0;
  for (const VxPoint* p = line.m_Points.First(); p; p = p->Next()) {
    const VxPoint3d q = P(*p);
    const double dev = (q - (s + (d * (q - s)) * d)).Norm();
    sum += dev;
    mx = std::max(mx, dev);
  }
  EXPECT_NEAR(line.m_dMeanDeviation, sum / 6, 1e-12);
  EXPECT_NEAR(line.m_dMaxDeviation, mx, 1e-12);
  EXPECT_NEAR(std::fabs(d * Normalized(VxVector3d(1, 2, 0))), 1, 1e-3);
  EXPECT_NEAR(s.z, 1, 1e-9);
  EXPECT_NEAR(e.z, 1, 1e-9);
  EXPECT_GT(line.m_dMaxDeviation, 0.05);
}

TEST(VxCadBalancedLine, SmallAndDegenerateSets) {
  VxCadBalancedLine line;
  EXPECT_FALSE(line.IsValid());
  EXPECT_FALSE(line.AddPoint(1, 2, 3));
  VxPoint second(7, 4, 5, 6);
  EXPECT_TRUE(line.AddPoint(second));
  EXPECT_EQ(line.m_End.GetId(), 7u);
  ExpectNear(P(line.m_Start), {1, 2, 3}, 0);
  EXPECT_EQ(line.m_dMaxDeviation, 0);
  EXPECT_EQ(line.m_dMeanDeviation, 0);

  // collinear points: no plane; the farthest pair
  VxPointList coll = MakeList({{1, 1, 1}, {0, 0, 0}, {3, 3, 3}, {2, 2, 2}});
  VxCadBalancedLine c(&coll);
  ASSERT_TRUE(c.IsValid());
  ExpectNear(P(c.m_Start), {0, 0, 0}, 0);  // first of the two farthest from the centroid
  ExpectNear(P(c.m_End), {3, 3, 3}, 0);

  // all points at one position: invalid
  VxPointList same = MakeList({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}});
  EXPECT_FALSE(VxCadBalancedLine(&same).IsValid());
  EXPECT_FALSE(VxCadBalancedLine(nullptr).IsValid());
}

TEST(VxLinearRegression, FitAndTransposedFit) {
  VxLinearRegression r;
  EXPECT_FALSE(r.Fit());
  r.Add(0, 1, 5);
  r.Add(2, 5, 6);
  r.Add(1, 3, 7);
  ASSERT_TRUE(r.Fit());
  EXPECT_NEAR(r.GetSlope(), 2, 1e-12);
  EXPECT_NEAR(r.GetIntercept(), 1, 1e-12);
  ExpectNear(r.GetLowest(), {0, 1, 5}, 1e-12);
  ExpectNear(r.GetHighest(), {2, 5, 6}, 1e-12);

  // all x equal (also values that are not exact binary fractions)
  for (double x : {2.0, 0.1, 0.7}) {
    VxLinearRegression v;
    v.Add(x, 3, 1);
    v.Add(x, -1, 2);
    v.Add(x, 4, 3);
    ASSERT_TRUE(v.Fit()) << x;
    EXPECT_NEAR(v.GetSlope(), 0, 1e-12);
    EXPECT_NEAR(v.GetIntercept(), x, 1e-12);
    ExpectNear(v.GetLowest(), {x, -1, 2}, 1e-12);
    ExpectNear(v.GetHighest(), {x, 4, 3}, 1e-12);
  }
  VxLinearRegression one;
  one.Add(1, 1, 1);
  one.Add(1, 1, 1);
  EXPECT_FALSE(one.Fit());
}
