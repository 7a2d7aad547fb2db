// 3D affine maps and the map- and frame-taking members of the 3D value types.
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>
#include <numbers>
#include <random>

#include "core/geometry/VxAffinMap3d.h"
#include "core/geometry/VxLine3d.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Serves points and vectors alike through their common type. It does not look at w, so tests that
// care about w check it separately.
void ExpectNear(const _MVector& v, double x, double y, double z, double tol = 1e-12) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

// A tolerance of 0 demands equal elements; several callers use it to show that a map was not
// altered.
void ExpectMapNear(const VxAffinMap3d& a, const VxAffinMap3d& b, double tol) {
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(a[i][k], b[i][k], tol) << "element " << i << k;
}

void ExpectMapNear(const VxAffinMap3d& a, const Eigen::Matrix4d& b, double tol) {
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(a[i][k], b(i, k), tol) << "element " << i << k;
}

// Copies by row and column index, so the result does not depend on how Eigen orders its storage.
VxAffinMap3d FromEigen(const Eigen::Matrix4d& e) {
  VxAffinMap3d m;
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) m[i][k] = e(i, k);
  return m;
}

}  // namespace

TEST(VxAffinMap3d, ElementaryRotationsAndTranslation) {
  // x, y and z are the expected coordinates of the mapped point.
  struct Case {
    VxAffinMap3d map;
    VxPoint3d in;
    double x, y, z;
    const char* what;
  };
  const Case cases[] = {
      {VxAffinMap3d::RotZ(kPi / 2), VxPoint3d(1, 0, 0), 0, 1, 0, "RotZ"},
      {VxAffinMap3d::RotX(kPi / 2), VxPoint3d(0, 1, 0), 0, 0, 1, "RotX"},
      {VxAffinMap3d::RotY(kPi / 2), VxPoint3d(0, 0, 1), 1, 0, 0, "RotY"},
      {VxAffinMap3d::Translate(1, 2, 3), VxPoint3d(0, 0, 0), 1, 2, 3, "Translate"},
      {VxAffinMap3d::Translate(VxVector3d(1, 2, 3)), VxPoint3d(1, 1, 1), 2, 3, 4, "Translate(v)"},
      {VxAffinMap3d::Scale(2, 3, 4), VxPoint3d(1, 1, 1), 2, 3, 4, "Scale"},
      {VxAffinMap3d(), VxPoint3d(5, 6, 7), 5, 6, 7, "identity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const VxPoint3d p = c.map * c.in;
    ExpectNear(p, c.x, c.y, c.z, 1e-15);
    EXPECT_EQ(p.w, 1);
    VxPoint3d q = c.in;
    // Transform works in place and must return the object itself, not a copy, so that calls can be
    // chained; hence the comparison of addresses.
    EXPECT_EQ(&q.Transform(c.map), &q);
    ExpectNear(q, c.x, c.y, c.z, 1e-15);
    EXPECT_EQ(q.w, 1);
  }

  // Vectors are not translated; a vector with w 1 is, and comes back with w 0.
  const VxAffinMap3d t = VxAffinMap3d::Translate(1, 2, 3);
  VxVector3d v(1, 0, 0);
  ExpectNear(t * v, 1, 0, 0);
  // With w = 1 the translation counts: (1, 0, 0) + (1, 2, 3) = (2, 2, 3).
  v.w = 1;
  const VxVector3d moved = t.Transform(v);
  ExpectNear(moved, 2, 2, 3);
  EXPECT_EQ(moved.w, 0);
  // The map's own Transform above left v with w = 1, so this in-place form starts from the same
  // input and must give the same result.
  v.Transform(t);
  ExpectNear(v, 2, 2, 3);
  EXPECT_EQ(v.w, 0);
  // A point with w 0 is computed with it: not translated, but w 1 after.
  VxPoint3d p(1, 1, 1);
  p.w = 0;
  p.Transform(t);
  ExpectNear(p, 1, 1, 1);
  EXPECT_EQ(p.w, 1);
}

TEST(VxAffinMap3d, RotXYZComposition) {
  ExpectMapNear(VxAffinMap3d::RotXYZ(0.7, 0, 0), VxAffinMap3d::RotX(0.7), 1e-15);
  const double a = 0.3, b = -1.1, c = 2.5;
  const VxPoint3d p(1, -2, 3);
  // X is applied first, then Y, then Z, so RotXYZ(a, b, c) equals RotZ(c) · RotY(b) · RotX(a).
  // Three nonzero angles are needed to show a wrong order.
  const VxPoint3d step = VxAffinMap3d::RotZ(c) * (VxAffinMap3d::RotY(b) * (VxAffinMap3d::RotX(a) * p));
  const VxPoint3d once = VxAffinMap3d::RotXYZ(a, b, c) * p;
  ExpectNear(once, step.x, step.y, step.z, 1e-14);

  std::mt19937 gen(3);
  std::uniform_real_distribution<double> angle(-2 * kPi, 2 * kPi);
  for (int i = 0; i < 50; ++i) {
    const double x = angle(gen), y = angle(gen), z = angle(gen);
    const Eigen::Matrix3d ref =
        (Eigen::AngleAxisd(z, Eigen::Vector3d::UnitZ()) * Eigen::AngleAxisd(y, Eigen::Vector3d::UnitY()) *
         Eigen::AngleAxisd(x, Eigen::Vector3d::UnitX()))
            .toRotationMatrix();
    // The reference is a 3×3 rotation; placing it in a 4×4 identity also checks that translation
    // and bottom row stay neutral.
    Eigen::Matrix4d full = Eigen::Matrix4d::Identity();
    full.topLeftCorner<3, 3>() = ref;
    ExpectMapNear(VxAffinMap3d::RotXYZ(x, y, z), full, 1e-14);
  }
}

TEST(VxAffinMap3d, InvertAndSingularMaps) {
  // The translation acts first, so x becomes 2 · (x + 1). The origin goes to x = 2, and the
  // inverse must bring (2, 0, 0) back to the origin.
  VxAffinMap3d m = VxAffinMap3d::Scale(2, 2, 2) * VxAffinMap3d::Translate(1, 0, 0);
  EXPECT_EQ(m.Det(), 8);
  EXPECT_EQ(Det(m), 8);
  // Here 0 means success and 1 a singular map, so the result must not be read as a bool. The
  // determinant is checked earlier because this call overwrites m.
  EXPECT_EQ(m.Invert(), 0);
  ExpectNear(m * VxPoint3d(2, 0, 0), 0, 0, 0, 1e-15);

  // Singular: 1 and the map unchanged; Inv and NormalTransformMap go on
  // with the uninverted map.
  VxAffinMap3d s = VxAffinMap3d::Scale(1, 0, 1);
  // A translation makes the two outcomes below distinguishable: the failed inversions keep the 5,
  // and the normal map drops it.
  s[0][3] = 5;
  const VxAffinMap3d before = s;
  EXPECT_EQ(s.Invert(), 1);
  ExpectMapNear(s, before, 0);
  ExpectMapNear(VxAffinMap3d::Inv(s), before, 0);
  const VxAffinMap3d n = VxAffinMap3d::NormalTransformMap(s);
  EXPECT_EQ(n[0][3], 0);
  EXPECT_EQ(n[1][1], 0);

  // Invert sets row 3 to (0, 0, 0, 1) whatever it was.
  VxAffinMap3d r = VxAffinMap3d::RotZ(0.3);
  // Upsets the bottom row first; otherwise the checks after Invert would also pass if that row
  // were merely left alone.
  r[3][0] = 4;
  r[3][3] = 2;
  EXPECT_EQ(r.Invert(), 0);
  EXPECT_EQ(r[3][0], 0);
  EXPECT_EQ(r[3][3], 1);

  // Normals need the inverse transpose: stretching x by 2 halves the x component of a normal. The
  // factors are exact in doubles, which allows tolerance 0.
  ExpectMapNear(VxAffinMap3d::NormalTransformMap(VxAffinMap3d::Scale(2, 1, 1)), VxAffinMap3d::Scale(0.5, 1, 1), 0);
}

TEST(VxAffinMap3d, InverseAndNormalMapMatchEigen) {
  std::mt19937 gen(17);
  std::uniform_real_distribution<double> u(-3, 3);
  // Counts the maps that pass the determinant filter; the final check on it keeps the test from
  // succeeding with hardly any cases run.
  int tested = 0;
  for (int i = 0; i < 200; ++i) {
    Eigen::Affine3d e = Eigen::Affine3d::Identity();
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) e.matrix()(r, c) = u(gen);
    // Maps close to singular would lose too many digits for the 1e-10 comparisons.
    if (std::fabs(e.linear().determinant()) < 0.5) continue;
    ++tested;
    const VxAffinMap3d m = FromEigen(e.matrix());
    SCOPED_TRACE(i);
    ExpectMapNear(VxAffinMap3d::Inv(m), e.inverse().matrix(), 1e-10);
    VxAffinMap3d in = m;
    EXPECT_EQ(in.Invert(), 0);
    ExpectMapNear(in * m, VxAffinMap3d(), 1e-10);

    // The expected normal map has the inverse transpose in its 3×3 part and no translation,
    // although the source map has one.
    Eigen::Matrix4d normal = Eigen::Matrix4d::Identity();
    normal.topLeftCorner<3, 3>() = e.linear().inverse().transpose();
    ExpectMapNear(VxAffinMap3d::NormalTransformMap(m), normal, 1e-10);
    // A mapped normal stays perpendicular to mapped tangents.
    const VxVector3d t1(1, 2, 0), t2(0, 1, -1);
    // % is the cross product, here (-2, 1, 1), and * between two vectors below is the dot product.
    const VxVector3d nrm = t1 % t2;
    const VxVector3d mapped = VxAffinMap3d::NormalTransformMap(m) * nrm;
    EXPECT_NEAR(mapped * (m * t1), 0, 1e-10);
    EXPECT_NEAR(mapped * (m * t2), 0, 1e-10);
  }
  EXPECT_GT(tested, 50);
}

TEST(VxAffinMap3d, GetRotAnglesRoundTrip) {
  std::mt19937 gen(23);
  std::uniform_real_distribution<double> full(-3 * kPi, 3 * kPi);
  // Stays inside ±π/2. Beyond that, (a, b, c) and (a + π, π - b, c + π) describe the same
  // rotation, and the angles put in could not be expected back.
  std::uniform_real_distribution<double> half(-1.5, 1.5);
  // Inputs may be negative or exceed a turn, but results must lie in 0 to 2π. For example -0.5
  // comes back as about 5.783; the difference is a whole turn, and std::remainder reduces it to
  // about 0.
  const auto same = [](double got, double want) {
    // Equal modulo a whole turn.
    const double d = std::remainder(got - want, 2 * kPi);
    EXPECT_NEAR(d, 0, 1e-9) << got << " vs " << want;
    EXPECT_GE(got, 0);
    EXPECT_LE(got, 2 * kPi);
  };
  for (int i = 0; i < 200; ++i) {
    const double a = full(gen), b = half(gen), c = full(gen);
    // A uniform scale and a translation do not change the angles.
    const VxAffinMap3d m =
        VxAffinMap3d::Translate(1, 2, 3) * VxAffinMap3d::RotXYZ(a, b, c) * VxAffinMap3d::Scale(2.5, 2.5, 2.5);
    double ra, rb, rc;
    VxAffinMap3d::GetRotAngles(m, ra, rb, rc);
    SCOPED_TRACE(i);
    same(ra, a);
    same(rb, b);
    same(rc, c);
    // Compares the maps as well, which confirms that the three angles fit together and not just
    // one by one.
    ExpectMapNear(VxAffinMap3d::RotXYZ(ra, rb, rc), VxAffinMap3d::RotXYZ(a, b, c), 1e-9);
  }

  // Gimbal lock: c is 0 and the map is still reproduced.
  const VxAffinMap3d lock = VxAffinMap3d::RotXYZ(0.4, kPi / 2, 0.1);
  double ra, rb, rc;
  VxAffinMap3d::GetRotAngles(lock, ra, rb, rc);
  // At b = π/2 the X and Z turns act about the same axis, so the map fixes only a - c. With c set
  // to 0, a has to take up the whole difference, 0.4 - 0.1 = 0.3.
  EXPECT_EQ(rc, 0);
  EXPECT_NEAR(rb, kPi / 2, 1e-6);
  ExpectMapNear(VxAffinMap3d::RotXYZ(ra, rb, rc), lock, 1e-6);
}

TEST(VxAffinMap3d, FramesAndCoordSystems) {
  const VxFrame3d f(VxPoint3d(1, 2, 3), VxVector3d(0, 1, 0), VxVector3d(-2, 0, 0), VxVector3d(0, 0, 1));
  const VxAffinMap3d m(f);
  // Frame coordinates are multiples of the axes added to the origin: (1, 2, 3) + (0, 1, 0) + (-2,
  // 0, 0) + (0, 0, 1) = (-1, 3, 4). The second axis has length 2, so axis lengths act as scales.
  ExpectNear(m * VxPoint3d(1, 1, 1), 1 - 2, 2 + 1, 3 + 1);
  // The frame-taking constructors are the same map.
  ExpectNear(VxPoint3d(f, 1, 1, 1), -1, 3, 4);
  EXPECT_EQ(VxPoint3d(f, 1, 1, 1).w, 1);
  // A vector leaves the origin out, so only the sum of the axes remains.
  ExpectNear(VxVector3d(f, 1, 1, 1), -2, 1, 1);
  EXPECT_EQ(VxVector3d(f, 1, 1, 1).w, 0);

  VxPoint3d o;
  VxVector3d v1, v2, v3;
  // Unusual w values, set so that the checks after the call can show whether w was written.
  o.w = 5;
  v3.w = 7;
  m.GetCoordSystem(o, v1, v2, v3);
  ExpectNear(o, 1, 2, 3, 0);
  ExpectNear(v1, 0, 1, 0, 0);
  ExpectNear(v2, -2, 0, 0, 0);
  ExpectNear(v3, 0, 0, 1, 0);
  EXPECT_EQ(o.w, 5);  // only x, y, z written
  EXPECT_EQ(v3.w, 7);

  // Frame to itself is the identity; f1 to f2 keeps the coordinates.
  ExpectMapNear(VxAffinMap3d(f, f), VxAffinMap3d(), 1e-15);
  const VxFrame3d g(VxPoint3d(-1, 0, 4), VxVector3d(1, 1, 0), VxVector3d(-1, 1, 0), VxVector3d(0, 0, 3));
  const VxAffinMap3d fg(f, g);
  // Coordinates (0.5, -2, 3) mean the point (5, 2.5, 6) in f and (1.5, -1.5, 13) in g; fg must
  // carry the first to the second.
  ExpectNear(fg * VxPoint3d(f, 0.5, -2, 3), VxPoint3d(g, 0.5, -2, 3).x, VxPoint3d(g, 0.5, -2, 3).y,
             VxPoint3d(g, 0.5, -2, 3).z, 1e-12);

  // Transform(frame): origin as a point, axes as vectors with their w.
  VxFrame3d h(VxPoint3d(1, 0, 0), VxVector3d(1, 0, 0), VxVector3d(0, 1, 0), VxVector3d(0, 0, 1));
  // Just this axis gets w = 1, so it alone picks up the translation and becomes (0, 1, 5), while
  // v1 stays (1, 0, 0).
  h.v2().w = 1;
  const VxFrame3d th = VxAffinMap3d::Translate(0, 0, 5).Transform(h);
  ExpectNear(th.Origin(), 1, 0, 5);
  EXPECT_EQ(th.Origin().w, 1);
  ExpectNear(th.v1(), 1, 0, 0);
  ExpectNear(th.v2(), 0, 1, 5);
  EXPECT_EQ(th.v2().w, 0);

  // Transform(line): through the mapped ends.
  const VxLine3d line(VxPoint3d(0, 0, 0), VxPoint3d(1, 0, 0));
  const VxLine3d tl = VxAffinMap3d::Translate(0, 0, 1).Transform(line);
  ExpectNear(tl.getStart(), 0, 0, 1);
  ExpectNear(tl.getEnd(), 1, 0, 1);
  ExpectNear(tl.getDirection(), 1, 0, 0);
  // The end moves out to x = 3, but the direction must remain a unit vector instead of being
  // stretched with it.
  const VxLine3d sl = VxAffinMap3d::Scale(3, 1, 1).Transform(line);
  ExpectNear(sl.getEnd(), 3, 0, 0);
  ExpectNear(sl.getDirection(), 1, 0, 0);
}

TEST(VxAffinMap3d, ScaleMapAndEcs) {
  const VxAffinMap3d m =
      VxAffinMap3d::Translate(4, 5, 6) * VxAffinMap3d::RotXYZ(0.1, 0.2, 0.3) * VxAffinMap3d::Scale(2, 3, 4);
  // Scaling acts first, so the columns of the 3×3 part are rotated axes of lengths 2, 3 and 4.
  // Rotation keeps these lengths and the translation does not enter.
  ExpectMapNear(VxAffinMap3d::GetScaleMap(m), VxAffinMap3d::Scale(2, 3, 4), 1e-14);

  // The z axis as normal must give exactly the identity, hence tolerance 0.
  ExpectMapNear(MapEcsToWcs(VxVector3d(0, 0, 1)), VxAffinMap3d(), 0);
  // n is used unchanged as the third column; the other two are unit axes
  // perpendicular to it.
  const VxVector3d n(0, -2, 0);
  // A normal of length 2 shows that it is not normalized: the third axis comes back as (0, -2, 0),
  // while the other two have length 1.
  const VxAffinMap3d e = MapEcsToWcs(n);
  VxPoint3d o;
  VxVector3d ax, ay, az;
  e.GetCoordSystem(o, ax, ay, az);
  ExpectNear(az, 0, -2, 0, 0);
  ExpectNear(o, 0, 0, 0, 0);
  EXPECT_NEAR(ax.Norm(), 1, 1e-15);
  EXPECT_NEAR(ay.Norm(), 1, 1e-15);
  EXPECT_NEAR(ax * n, 0, 1e-15);
  EXPECT_NEAR(ay * n, 0, 1e-15);
}
