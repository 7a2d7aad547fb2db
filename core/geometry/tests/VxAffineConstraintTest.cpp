// Affine constraints (circles in the alpha-beta plane) and their solver.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/geometry/VxAffineConstraintSolver.h"
#include "core/geometry/VxCadBogenschlag.h"

namespace {

constexpr double kPi = 3.141592653589793;

// A plane distorted by (alpha, beta): the metric point (x', y') is seen at
// (beta x' + alpha y', y'), so that x' = A x + B y with A = 1/beta and
// B = -alpha/beta undoes it.
struct Distortion {
  double alpha, beta;
  VxVector3d Seen(double dx, double dy) const { return {beta * dx + alpha * dy, dy, 0}; }
  // Line a x + b y + c = 0 through the origin along the metric direction phi.
  VxVector3d Line(double phi) const {
    const VxVector3d d = Seen(std::cos(phi), std::sin(phi));
    return {d.y, -d.x, 0.3};
  }
};

double CircleMiss(const VxAffineConstraint& c, double a, double b) {
  return std::hypot(a - c.GetCenterAlpha(), b - c.GetCenterBeta()) - c.GetRadius();
}

}  // namespace

TEST(VxAffineConstraint, GetKAndInvalidAngle) {
  EXPECT_EQ(VxAffineConstraint::GetK(VxVector3d(2, 1, 5)), -0.5);
  EXPECT_EQ(VxAffineConstraint::GetK(VxVector3d(0, 1, 5)), -1.7976931348623157e308);
  EXPECT_EQ(VxAffineConstraint::GetK(VxVector3d(0, 1, 5)), std::numeric_limits<double>::lowest());
  VxAffineConstraint none;
  EXPECT_FALSE(none.IsValid());
  EXPECT_TRUE(none.IsInvalid());
  VxKnownAngleConstraint zero(VxVector3d(1, -1, 0), VxVector3d(1, 1, 0), 0.0);
  EXPECT_FALSE(zero.IsValid());
  EXPECT_EQ(zero.GetRadius(), 0.0);
}

TEST(VxAffineConstraint, CirclesOfTheMetricPlaneExample) {
  VxKnownAngleConstraint a(VxVector3d(1, -1, 0), VxVector3d(1, 1, 0), kPi / 2);
  ASSERT_TRUE(a.IsValid());
  EXPECT_NEAR(a.GetCenterAlpha(), 0, 1e-15);
  EXPECT_NEAR(a.GetCenterBeta(), 0, 1e-15);
  EXPECT_NEAR(a.GetRadius(), 1, 1e-15);
  VxKnownAngleConstraint b(VxVector3d(2, -1, 0), VxVector3d(1, 2, 0), kPi / 2);
  EXPECT_NEAR(b.GetCenterAlpha(), -0.75, 1e-15);
  EXPECT_NEAR(b.GetCenterBeta(), 0, 1e-15);
  EXPECT_NEAR(b.GetRadius(), 1.25, 1e-15);

  // the length ratio of (1, 1) and (1, 2) in the plane alpha 0.5, beta 2
  const Distortion dist{0.5, 2};
  auto metricLength = [&](double x, double y) { return std::hypot((x - dist.alpha * y) / dist.beta, y); };
  const double s = metricLength(1, 1) / metricLength(1, 2);
  EXPECT_NEAR(s, 0.51539, 5e-6);
  VxLenghtRatioConstraint r(VxVector3d(1, 1, 0), VxVector3d(1, 2, 0), s);
  EXPECT_NEAR(r.GetCenterAlpha(), -7.5, 1e-12);
  EXPECT_EQ(r.GetCenterBeta(), 0.0);
  EXPECT_NEAR(r.GetRadius(), 8.2462, 1e-4);
  EXPECT_NEAR(CircleMiss(r, 0.5, 2), 0, 1e-12);
}

TEST(VxAffineConstraint, EveryCirclePassesThroughTheDistortion) {
  std::mt19937 rng(41);
  std::uniform_real_distribution<double> ua(-1.5, 1.5), ub(0.3, 3), uphi(0, kPi), ulen(0.5, 5);
  for (int run = 0; run < 200; ++run) {
    const Distortion d{ua(rng), ub(rng)};
    const double tol = 1e-9;
    // known angle
    const double pa = uphi(rng), pb = uphi(rng);
    if (std::fabs(std::sin(pb - pa)) > 0.05) {
      VxKnownAngleConstraint k(d.Line(pa), d.Line(pb), pb - pa);
      ASSERT_TRUE(k.IsValid());
      EXPECT_NEAR(CircleMiss(k, d.alpha, d.beta), 0, tol * std::max(1.0, k.GetRadius())) << run;
      // the same angle plus pi gives the same circle
      VxKnownAngleConstraint k2(d.Line(pa), d.Line(pb), pb - pa + kPi);
      EXPECT_NEAR(CircleMiss(k2, d.alpha, d.beta), 0, tol * std::max(1.0, k2.GetRadius())) << run;
    }
    // equal angles of two pairs
    const double pc = uphi(rng);
    const double pd = pc + (pb - pa);
    VxUnknownAngleConstraint u(d.Line(pa), d.Line(pb), d.Line(pc), d.Line(pd));
    ASSERT_TRUE(u.IsValid());
    if (std::isfinite(u.GetRadius()) && u.GetRadius() < 1e4) {
      EXPECT_NEAR(CircleMiss(u, d.alpha, d.beta), 0, tol * std::max(1.0, u.GetRadius())) << run;
    }
    // length ratio
    const double l1 = ulen(rng), l2 = ulen(rng), q1 = uphi(rng), q2 = uphi(rng);
    const VxVector3d s1 = d.Seen(l1 * std::cos(q1), l1 * std::sin(q1));
    const VxVector3d s2 = d.Seen(l2 * std::cos(q2), l2 * std::sin(q2));
    VxLenghtRatioConstraint r(s1, s2, l1 / l2);
    ASSERT_TRUE(r.IsValid());
    if (std::isfinite(r.GetRadius()) && r.GetRadius() < 1e4) {
      EXPECT_NEAR(CircleMiss(r, d.alpha, d.beta), 0, tol * std::max(1.0, r.GetRadius())) << run;
    }
  }
}

TEST(VxAffineConstraintSolver, MetricPlaneAndTooFewConstraints) {
  std::vector<VxAffineConstraint> cs = {
      VxKnownAngleConstraint(VxVector3d(1, -1, 0), VxVector3d(1, 1, 0), kPi / 2),
      VxKnownAngleConstraint(VxVector3d(1, 1, 0), VxVector3d(1, -1, 0), 0.0),  // invalid, removed
      VxKnownAngleConstraint(VxVector3d(2, -1, 0), VxVector3d(1, 2, 0), kPi / 2),
  };
  VxAffineConstraintSolver s(cs);
  EXPECT_EQ(cs.size(), 2u);
  ASSERT_TRUE(s.IsValid());
  EXPECT_NEAR(s.GetAlpha(), 0, 1e-12);
  EXPECT_NEAR(s.GetBeta(), 1, 1e-12);
  EXPECT_NEAR(s.GetA(), 1, 1e-12);
  EXPECT_NEAR(s.GetB(), 0, 1e-12);

  std::vector<VxAffineConstraint> one = {
      VxKnownAngleConstraint(VxVector3d(1, -1, 0), VxVector3d(1, 1, 0), kPi / 2),
      VxKnownAngleConstraint(VxVector3d(1, -1, 0), VxVector3d(1, 1, 0), 0.0),
  };
  VxAffineConstraintSolver s1(one);
  EXPECT_FALSE(s1.IsValid());
  EXPECT_EQ(s1.GetA(), 0.0);
  EXPECT_EQ(s1.GetB(), 0.0);
  EXPECT_EQ(one.size(), 1u);

  std::vector<VxAffineConstraint> empty;
  EXPECT_FALSE(VxAffineConstraintSolver(empty).IsValid());

  // circles that do not meet: no upper point
  std::vector<VxAffineConstraint> apart = {
      VxLenghtRatioConstraint(VxVector3d(1, 1, 0), VxVector3d(1, 2, 0), 0.51539),
      VxKnownAngleConstraint(VxVector3d(1, -1, 0), VxVector3d(1, 1, 0), kPi / 2),
  };
  // (radius 8.2 about (-7.5, 0) and radius 1 about (0, 0): they cross)
  EXPECT_TRUE(VxAffineConstraintSolver(apart).IsValid());
}

TEST(VxAffineConstraintSolver, FourConstraintsOfADistortedPlane) {
  const Distortion d{0.35, 1.7};
  const double t1 = 0.4, t2 = 1.3;
  std::vector<VxAffineConstraint> cs = {
      VxKnownAngleConstraint(d.Line(0.2), d.Line(0.2 + kPi / 2), kPi / 2),
      VxKnownAngleConstraint(d.Line(1.0), d.Line(1.0 + 0.7), 0.7),
      VxUnknownAngleConstraint(d.Line(t1), d.Line(t1 + 0.9), d.Line(t2), d.Line(t2 + 0.9)),
      VxLenghtRatioConstraint(d.Seen(2 * std::cos(0.5), 2 * std::sin(0.5)), d.Seen(std::cos(2.0), std::sin(2.0)), 2),
  };
  VxAffineConstraintSolver s(cs);
  ASSERT_TRUE(s.IsValid());
  EXPECT_NEAR(s.GetA(), 1 / d.beta, 1e-9);
  EXPECT_NEAR(s.GetB(), -d.alpha / d.beta, 1e-9);

  // a constraint with a zero denominator (both segments of equal metric
  // length along y only, s = 1: D = 0) stays valid and changes nothing
  cs.push_back(VxLenghtRatioConstraint(VxVector3d(0, 1, 0), VxVector3d(0, 1, 0), 1));
  ASSERT_TRUE(cs.back().IsValid());
  EXPECT_FALSE(std::isfinite(cs.back().GetCenterAlpha()) && std::isfinite(cs.back().GetRadius()));
  VxAffineConstraintSolver s2(cs);
  ASSERT_TRUE(s2.IsValid());
  EXPECT_NEAR(s2.GetA(), 1 / d.beta, 1e-9);
  EXPECT_NEAR(s2.GetB(), -d.alpha / d.beta, 1e-9);
}

TEST(VxAffineConstraintSolver, EqualClustersLastWins) {
  // two circles both of whose intersections lie in the upper half-plane:
  // two clusters of count 0, the later (P2) wins
  VxKnownAngleConstraint c1(VxVector3d(1, -1, 0), VxVector3d(1, 1, 0), kPi / 6);   // K 1, -1
  VxKnownAngleConstraint c2(VxVector3d(1, -4, 0), VxVector3d(1, -2, 0), kPi / 6);  // K 4, 2
  VxCadBogenschlag cut(VxPoint3d(c1.GetCenterAlpha(), c1.GetCenterBeta(), 0), c1.GetRadius(),
                       VxPoint3d(c2.GetCenterAlpha(), c2.GetCenterBeta(), 0), c2.GetRadius(), 1e-8);
  ASSERT_TRUE(cut.IsValid());
  ASSERT_GE(cut.P1().y, 0);
  ASSERT_GE(cut.P2().y, 0);
  ASSERT_GT(cut.P1().Distance(cut.P2()), 0.1);
  std::vector<VxAffineConstraint> cs = {c1, c2};
  VxAffineConstraintSolver s(cs);
  ASSERT_TRUE(s.IsValid());
  EXPECT_EQ(s.GetAlpha(), cut.P2().x);
  EXPECT_EQ(s.GetBeta(), cut.P2().y);
  EXPECT_EQ(s.GetA(), 1 / cut.P2().y);

  // the same circle twice: the points at +45 and -45 degrees, both upper
  // here; the later one wins
  std::vector<VxAffineConstraint> same = {c1, c1};
  VxAffineConstraintSolver t(same);
  ASSERT_TRUE(t.IsValid());
  const VxPoint3d up = VxCadBogenschlag(VxPoint3d(c1.GetCenterAlpha(), c1.GetCenterBeta(), 0), c1.GetRadius(),
                                        VxPoint3d(c1.GetCenterAlpha(), c1.GetCenterBeta(), 0), c1.GetRadius(), 1e-8)
                           .GetConcentricPx(kPi / 2 * -0.5);
  EXPECT_EQ(t.GetAlpha(), up.x);
  EXPECT_EQ(t.GetBeta(), up.y);
}

TEST(VxAffineConstraintSolver, TraceFilesWhenSwitchedOn) {
  namespace fs = std::filesystem;
  const char* tmp = std::getenv("TMPDIR");
  const fs::path dir = fs::path(tmp ? tmp : "/tmp") / "vexa_affine_trace";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const char* old = std::getenv("VEXA_DIAG_DIR");
  const std::string saved = old ? old : "";
  setenv("VEXA_DIAG_DIR", dir.c_str(), 1);

  // off: nothing written
  { VxKnownAngleConstraint a(VxVector3d(1, -1, 0), VxVector3d(1, 1, 0), kPi / 2); }
  EXPECT_FALSE(fs::exists(dir / "AffinConstraint.txt"));

  VxAffineConstraint::SetDbgTrace(true);
  std::vector<VxAffineConstraint> cs = {
      VxKnownAngleConstraint(VxVector3d(1, -1, 0), VxVector3d(1, 1, 0), kPi / 2),
      VxKnownAngleConstraint(VxVector3d(2, -1, 0), VxVector3d(1, 2, 0), kPi / 2),
  };
  VxAffineConstraintSolver s(cs);
  VxAffineConstraint::SetDbgTrace(false);
  if (old)
    setenv("VEXA_DIAG_DIR", saved.c_str(), 1);
  else
    unsetenv("VEXA_DIAG_DIR");

  auto read = [](const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  EXPECT_EQ(read(dir / "AffinConstraint.txt"), "0.00000000 0.00000000 1.00000000\n-0.75000000 0.00000000 1.25000000\n");
  // the intersections (0, 1) and (0, -1), with an alpha that may carry the
  // sign of a rounding residue
  const std::string res = read(dir / "AffinConstraintRes.txt");
  const std::regex two("-?0\\.00000000 1\\.00000000\n-?0\\.00000000 -1\\.00000000\n");
  EXPECT_TRUE(std::regex_match(res, two)) << res;
  fs::remove_all(dir);
}
