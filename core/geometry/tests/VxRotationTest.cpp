// Rotation matrices, frames, angles and projective point transformations.
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>
#include <random>

#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxPoint3d.h"

namespace {

void ExpectBlockNear(const VxMatrix& m, const Eigen::Matrix3d& ref, double tol) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.GetElem(i + 1, j + 1), ref(i, j), tol) << i << "," << j;
}

// Reads only the leading 3 x 3 block. A tolerance of 0 demands equal values.
void ExpectSameBlock(const VxMatrix& a, const VxMatrix& b, double tol) {
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(a.GetElem(i, j), b.GetElem(i, j), tol) << i << "," << j;
}

}  // namespace

TEST(VxRotation, ElementaryRotations) {
  VxMatrix r(3, 3);
  r.RotZAxis(M_PI / 2);
  // A quarter turn about z carries the x axis onto the y axis, which fixes the sign of the angle.
  // cos(M_PI / 2) is about 6e-17 rather than 0, so the check needs a tolerance.
  const VxVector x = r * VxVector(1, 0, 0);
  EXPECT_NEAR(x[1], 0, 1e-15);
  EXPECT_NEAR(x[2], 1, 1e-15);
  EXPECT_NEAR(x[3], 0, 1e-15);

  const double t = 0.7;
  VxMatrix m(3, 3), e(3, 3);
  EXPECT_EQ(m.MakeRotMatrix(0, 0, t).Det(), e.RotZAxis(t).Det());
  ExpectSameBlock(m, e, 0);
  ExpectSameBlock(m.MakeRotMatrix(t, 0, 0), e.RotYAxis(t), 0);
  ExpectSameBlock(m.MakeRotMatrix(0, t, 0), e.RotXAxis(t), 0);

  // On a 4 x 4 matrix the rotation is homogeneous.
  VxMatrix h(4, 4);
  h.SetElem(1, 4, 9.0);
  h.RotXAxis(t);
  EXPECT_EQ(h.GetElem(1, 4), 0.0);
  EXPECT_EQ(h.GetElem(4, 4), 1.0);
  EXPECT_EQ(h.GetElem(3, 2), std::sin(t));
  // MakeRotMatrix leaves everything outside the 3 x 3 block alone.
  h.SetElem(2, 4, 5.0);
  h.MakeRotMatrix(0.1, 0.2, 0.3);
  EXPECT_EQ(h.GetElem(2, 4), 5.0);
}

TEST(VxRotation, MakeRotMatrixMatchesEigen) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> d(-M_PI, M_PI);
  for (int i = 0; i < 200; ++i) {
    const double a = d(rng), b = d(rng), c = d(rng);
    // The product is Ry(a) * Rx(b) * Rz(c), so a column vector is turned about z first and about y
    // last.
    const Eigen::Matrix3d ref =
        (Eigen::AngleAxisd(a, Eigen::Vector3d::UnitY()) * Eigen::AngleAxisd(b, Eigen::Vector3d::UnitX()) *
         Eigen::AngleAxisd(c, Eigen::Vector3d::UnitZ()))
            .toRotationMatrix();
    VxMatrix m(3, 3);
    m.MakeRotMatrix(a, b, c);
    ExpectBlockNear(m, ref, 1e-15 * 8);
  }
}

TEST(VxRotation, GetRotAnglesRoundTrip) {
  double x, y, z;
  VxMatrix m(3, 3);
  // MakeRotMatrix takes the Y angle first and GetRotAngles returns the X angle first, so 0.1 comes
  // back in y and 0.2 in x.
  m.MakeRotMatrix(0.1, 0.2, 0.3).GetRotAngles(&x, &y, &z);
  EXPECT_NEAR(x, 0.2, 1e-15);
  EXPECT_NEAR(y, 0.1, 1e-15);
  EXPECT_NEAR(z, 0.3, 1e-15);

  std::mt19937 rng(23);
  std::uniform_real_distribution<double> ac(-M_PI + 1e-9, M_PI);
  // Beyond +-pi/2 the same matrix also has a triple with a smaller X angle, and the input would
  // not come back.
  std::uniform_real_distribution<double> bd(-M_PI / 2 + 1e-6, M_PI / 2 - 1e-6);
  for (int i = 0; i < 500; ++i) {
    const double a = ac(rng), b = bd(rng), c = ac(rng);
    m.MakeRotMatrix(a, b, c).GetRotAngles(&x, &y, &z);
    // Near the ends of the b range cos b is about 1e-6, which magnifies a rounding error of 1e-16
    // to about 1e-10 in the angles.
    EXPECT_NEAR(x, b, 1e-9);
    EXPECT_NEAR(y, a, 1e-9);
    EXPECT_NEAR(z, c, 1e-9);
  }
}

TEST(VxRotation, GetRotAnglesAtGimbalLock) {
  // At b = +-pi/2 only a combination of a and c is defined: the Y angle
  // becomes 0 and the matrix is reproduced, without NaN.
  std::mt19937 rng(29);
  std::uniform_real_distribution<double> ac(-M_PI, M_PI);
  // At b = pi/2 the product depends on a - c alone, at -pi/2 on a + c. With Y set to 0, a = 0.5, c
  // = 0.2 and b = pi/2 give z = c - a = -0.3.
  for (double b : {M_PI / 2, -M_PI / 2}) {
    for (int i = 0; i < 50; ++i) {
      VxMatrix m(3, 3), back(3, 3);
      m.MakeRotMatrix(ac(rng), b, ac(rng));
      // r23 is -sin b, and the sine of M_PI / 2 rounds to exactly 1, so the loop really tests the
      // locked case.
      ASSERT_EQ(std::fabs(m.GetElem(2, 3)), 1.0);
      double x, y, z;
      m.GetRotAngles(&x, &y, &z);
      ASSERT_TRUE(std::isfinite(x) && std::isfinite(y) && std::isfinite(z));
      EXPECT_EQ(y, 0.0);
      EXPECT_NEAR(x, b, 1e-15);
      back.MakeRotMatrix(y, x, z);
      ExpectSameBlock(back, m, 1e-12);
    }
  }
  // A rounding-inflated r23 beyond -1 is clamped, not NaN.
  VxMatrix over(3, 3);
  // The literal is the next double beyond -1. Clamped to -1 it gives sin x = 1, hence x = pi/2.
  over.SetIdent().SetElem(2, 3, -1.0000000000000002);
  double x, y, z;
  over.GetRotAngles(&x, &y, &z);
  EXPECT_NEAR(x, M_PI / 2, 1e-15);
}

TEST(VxRotation, AnglesAndViewingDirections) {
  VxMatrix id(3, 3), rx(3, 3);
  id.SetIdent();
  EXPECT_NEAR(id.CalcAngle(rx.RotXAxis(0.5)), 0.5, 1e-15);
  // An all-zero matrix has no third-column direction: 0, not NaN.
  const VxMatrix zero(3, 3), small(2, 2);
  EXPECT_EQ(zero.CalcAngle(id), 0.0);
  EXPECT_EQ(id.CalcAngle(zero), 0.0);
  EXPECT_EQ(small.CalcAngle(id), 0.0);
  EXPECT_FALSE(zero.IsLookingInSameDirection(id));
  EXPECT_TRUE(id.IsLookingInSameDirection(id));
  EXPECT_FALSE(id.IsLookingInSameDirection(rx.RotXAxis(M_PI / 2)));  // |sum| = sqrt 2 < 1.42
  // The sum of two unit vectors at angle t has length 2 cos(t/2): 1.4265 at 89 degrees, above
  // 1.42, and 1.4191 at 89.6 degrees, below it.
  EXPECT_TRUE(id.IsLookingInSameDirection(rx.RotXAxis(89.0 * M_PI / 180)));
  EXPECT_FALSE(id.IsLookingInSameDirection(rx.RotXAxis(89.6 * M_PI / 180)));

  // Parallel and opposite vectors give 0 and pi, not NaN, also where the
  // rounded cosine of the normalised vectors lies beyond 1.
  EXPECT_EQ(VxVectorAngle(VxVector(-0.63, 0.99, 0.72), VxVector(-1.89, 2.97, 2.16)), 0.0);
  EXPECT_EQ(VxVectorAngle(VxVector(1, 0, 0), VxVector(-2, 0, 0)), M_PI);
  // The arc cosine is steep near -1: a rounding error of 1e-16 in the cosine shifts the angle by
  // about 1e-8, hence the wider tolerance.
  EXPECT_NEAR(VxVectorAngle(VxVector(0.1, 0.7, 0.3), VxVector(-0.3, -2.1, -0.9)), M_PI, 1e-7);
  EXPECT_NEAR(VxVectorAngle(VxVector(1, 0, 0), VxVector(1, 1, 0)), M_PI / 4, 1e-15);
  EXPECT_TRUE(std::isnan(VxVectorAngle(VxVector(0, 0, 0), VxVector(1, 0, 0))));
}

TEST(VxRotation, FrameFromThreePoints) {
  VxMatrix m(3, 3);
  bool ok = false;
  m.MakeRotMatrix(VxVector(0, 0, 0), VxVector(2, 0, 0), VxVector(5, 3, 0), &ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(m.IsIdent());

  // Collinear and coincident points leave the matrix unchanged.
  VxMatrix before(3, 3);
  before.MakeRotMatrix(0.3, 0.2, 0.1);
  VxMatrix c(before);
  c.MakeRotMatrix(VxVector(0, 0, 0), VxVector(2, 0, 0), VxVector(4, 0, 0), &ok);
  EXPECT_FALSE(ok);
  ExpectSameBlock(c, before, 0);
  // Set back to true so that the next call has to write false itself.
  ok = true;
  c.MakeRotMatrix(VxVector(1, 1, 1), VxVector(1, 1, 1), VxVector(4, 0, 0), &ok);
  EXPECT_FALSE(ok);
  ExpectSameBlock(c, before, 0);

  // A general frame: orthonormal, x along onX - origin, inPlane in the x-y
  // plane of the frame; on a 4 x 4 identity it is homogeneous.
  VxMatrix h(4, 4);
  h.SetIdent();
  const VxVector o(1, 2, 3), px(4, 6, 3), pp(0, 5, 7);
  h.MakeRotMatrix(o, px, pp, &ok);
  ASSERT_TRUE(ok);
  VxMatrix r(3, 3);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) r.SetElem(i, j, h.GetElem(i, j));
  EXPECT_NEAR(r.Det(), 1.0, 1e-14);
  const VxMatrix rtr = r.Transpose() * r;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(rtr.GetElem(i, j), i == j ? 1.0 : 0.0, 1e-15);
  EXPECT_NEAR(h.GetElem(1, 1), 0.6, 1e-15);
  EXPECT_NEAR(h.GetElem(2, 1), 0.8, 1e-15);
  // The transpose takes world directions into the frame. Third coordinate 0 puts pp in the x-y
  // plane, and a positive second one fixes which way y points.
  const VxVector local = r.Transpose() * (pp - o);
  EXPECT_NEAR(local[3], 0.0, 1e-14);
  EXPECT_GT(local[2], 0.0);
  EXPECT_EQ(h.GetElem(4, 4), 1.0);
}

TEST(VxRotation, ProjectiveTransformations) {
  VxMatrix id(3, 3);
  id.SetIdent();
  double x = 3.5, y = -2;
  EXPECT_TRUE(id.PTrans2D(&x, &y));
  EXPECT_EQ(x, 3.5);
  EXPECT_EQ(y, -2);

  VxMatrix flat(id);
  flat.SetElem(3, 3, 0.0);  // last row (0, 0, 0)
  EXPECT_FALSE(flat.PTrans2D(&x, &y));
  EXPECT_EQ(x, 3.5);

  // Row by row: (2, 0, 1), (0, 3, -1), (0.5, 0, 1). For (2, 4) the weight is 2 and y becomes (3*4
  // - 1) / 2.
  const double p[] = {2, 0, 1, 0, 3, -1, 0.5, 0, 1};
  VxMatrix proj(p, 3, 3);
  x = 2;
  y = 4;
  ASSERT_TRUE(proj.PTrans2D(&x, &y));
  EXPECT_DOUBLE_EQ(x, 5.0 / 2.0);  // (2*2 + 1) / (0.5*2 + 1)
  EXPECT_DOUBLE_EQ(y, 11.0 / 2.0);
  VxVector3d v(2, 4, 9);
  ASSERT_TRUE(proj.PTrans2D(&v));
  EXPECT_DOUBLE_EQ(v.x, 2.5);
  EXPECT_EQ(v.z, 9);

  VxMatrix h(4, 4);
  h.RotZAxis(M_PI / 2);
  // (1, 0, 6) turns to (0, 1, 6), shifts to (10, 1, 6) and is divided by 2.
  h.SetElem(1, 4, 10);
  h.SetElem(4, 4, 2);  // weight 2 halves the result
  double z = 6;
  x = 1;
  y = 0;
  ASSERT_TRUE(h.PTrans3D(&x, &y, &z));
  EXPECT_NEAR(x, 5, 1e-15);
  EXPECT_NEAR(y, 0.5, 1e-15);
  EXPECT_NEAR(z, 3, 1e-15);
  h.SetElem(4, 4, 1e-11);
  x = y = z = 1;
  EXPECT_FALSE(h.PTrans3D(&x, &y, &z));
  EXPECT_EQ(x, 1);
}

TEST(VxRotation, NormalOfATransformedPlane) {
  VxMatrix m(4, 4);
  m.RotXAxis(M_PI / 2);
  m.SetElem(1, 4, 5);
  VxVector n;
  // (0, 0, 1) goes to (5, -1, 0) and the origin to (5, 0, 0). The difference is the normal, so the
  // shift by 5 drops out.
  ASSERT_TRUE(CalcNormVect(&n, m));
  ASSERT_EQ(n.GetSize(), 3);
  EXPECT_NEAR(n[1], 0, 1e-15);
  EXPECT_NEAR(n[2], -1, 1e-15);
  EXPECT_NEAR(n[3], 0, 1e-15);
  m.SetElem(4, 4, 0);  // the image of the origin has weight 0
  VxVector keep(7, 7, 7);
  EXPECT_FALSE(CalcNormVect(&keep, m));
  EXPECT_EQ(keep, VxVector(7, 7, 7));
}

TEST(VxRotation, ArbitraryAxisRule) {
  struct Case {
    VxVector n, ax, ay;
  };
  const double s = std::sqrt(1 + 0.02 * 0.02);
  // The first axis is Y x n or Z x n, the second n x first, both normalised; n itself need not
  // have length 1. For (0.02, 0, 1), Z x n = (0, 0.02, 0) becomes (0, 1, 0).
  const Case cases[] = {
      {VxVector(0, 0, 1), VxVector(1, 0, 0), VxVector(0, 1, 0)},
      // both |x| and |y| below 1/64: still the world y axis
      {VxVector(0.01, 0, 1), VxVector(1, 0, -0.01) / std::sqrt(1.0001), VxVector(0, 1, 0)},
      // 0.02 is not below 1/64: the world z axis
      {VxVector(0.02, 0, 1), VxVector(0, 1, 0), VxVector(-1, 0, 0.02) / s},
  };
  for (const Case& c : cases) {
    VxVector ax, ay;
    EXPECT_TRUE(CalcArbitaryAlg(&ax, &ay, c.n));
    ASSERT_EQ(ax.GetSize(), 3);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_NEAR(ax[i], c.ax[i], 1e-15);
      EXPECT_NEAR(ay[i], c.ay[i], 1e-15);
    }
    VxVector3d n(c.n[1], c.n[2], c.n[3]), x3, y3;
    x3.w = y3.w = 5;
    ArbAxisAlg(n, x3, y3);
    EXPECT_NEAR(x3.x, c.ax[1], 1e-15);
    EXPECT_NEAR(y3.z, c.ay[3], 1e-15);
    EXPECT_EQ(x3.w, 0.0);
    EXPECT_EQ(y3.w, 0.0);
  }
  // Exactly 1/64 is not below the threshold.
  VxVector ax, ay;
  // The components are compared as given. Normalising n first would bring 1/64 just below the
  // limit, choose the y axis and give ax[3] about -1/64.
  CalcArbitaryAlg(&ax, &ay, VxVector(1.0 / 64, 0, 1));
  EXPECT_EQ(ax[3], 0.0);
}
