#include "adjust/common/KavrinRotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Element (i, j), 0-based, of the engine's matrix (column by column) and of
// the project's matrix (row by row).
double M(const double m[9], int i, int j) { return m[3 * j + i]; }
double R(const double r[9], int i, int j) { return r[3 * i + j]; }

void ExpectMatrixNear(const double a[9], const double b[9], double tol) {
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(a[k], b[k], tol) << "element " << k;
}

TEST(KavrinRotation, IdentityInEveryConvention) {
  double m[9];
  KavrinRotationMatrix(0, 0, 0, m);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ExpectMatrixNear(m, identity, 0.0);
  double o = 1, p = 1, k = 1;
  KavrinAnglesFromMatrix(m, o, p, k);
  EXPECT_EQ(o, 0.0);
  EXPECT_EQ(p, 0.0);
  EXPECT_EQ(k, 0.0);
  KavrinResultAngles(m, o, p, k);
  EXPECT_EQ(o, 0.0);
  EXPECT_EQ(p, 0.0);
  EXPECT_EQ(k, 0.0);
  const KavrinPhotoRotation w = KavrinProjectRotation(0, 0, 0);
  ExpectMatrixNear(w.r, identity, 0.0);
  const double d[9] = {0, 0, -1, 0, 0, 0, 1, 0, 0};
  ExpectMatrixNear(w.d, d, 0.0);
}

TEST(KavrinRotation, EngineMatrixIsTheTransposeOfRxRyRz) {
  const double o = 0.3, p = -0.7, k = 2.1;
  double m[9];
  KavrinRotationMatrix(o, p, k, m);
  // Rx(o)·Ry(p)·Rz(k), built from the elementary rotations.
  const double co = std::cos(o), so = std::sin(o), cp = std::cos(p), sp = std::sin(p), ck = std::cos(k),
               sk = std::sin(k);
  const double rx[3][3] = {{1, 0, 0}, {0, co, -so}, {0, so, co}};
  const double ry[3][3] = {{cp, 0, sp}, {0, 1, 0}, {-sp, 0, cp}};
  const double rz[3][3] = {{ck, -sk, 0}, {sk, ck, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double v = 0;
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) v += rx[i][a] * ry[a][b] * rz[b][j];
      EXPECT_NEAR(M(m, j, i), v, 1e-15);
    }
  }
}

TEST(KavrinRotation, AnglesRoundTripOverAGrid) {
  for (int a = -8; a <= 8; ++a) {
    for (int b = -7; b <= 7; ++b) {
      for (int c = -8; c <= 8; ++c) {
        const double o = a * kPi / 8.0 + (a == -8 ? 1e-9 : 0.0);  // (−π, π]
        const double p = b * (kPi / 2.0 - 0.01) / 7.0;
        const double k = c * kPi / 8.0 + (c == -8 ? 1e-9 : 0.0);
        double m[9];
        KavrinRotationMatrix(o, p, k, m);
        double o2 = 0, p2 = 0, k2 = 0;
        KavrinAnglesFromMatrix(m, o2, p2, k2);
        EXPECT_NEAR(o2, o, 1e-12);
        EXPECT_NEAR(p2, p, 1e-12);
        EXPECT_NEAR(k2, k, 1e-12);
      }
    }
  }
}

TEST(KavrinRotation, AnglesOutsideTheRangeComeBackNormalised) {
  double m[9];
  KavrinRotationMatrix(1.5 * kPi, 0.2, -1.25 * kPi, m);
  double o = 0, p = 0, k = 0;
  KavrinAnglesFromMatrix(m, o, p, k);
  EXPECT_NEAR(o, -0.5 * kPi, 1e-12);
  EXPECT_NEAR(p, 0.2, 1e-12);
  EXPECT_NEAR(k, 0.75 * kPi, 1e-12);
}

TEST(KavrinRotation, VerticalAxisKeepsTheMatrix) {
  const struct {
    double omega, kappa;      // the angles the matrix is built from
    double omegaIn, kappaIn;  // the angles the caller held before
  } cases[] = {
      {0.3, 0.4, 0.3, 0.4},  {0.3, -0.4, 0.25, -0.5}, {-2.0, 1.5, -1.9, 1.4},
      {2.5, 2.5, -2.5, 1.0}, {-0.7, -0.2, 0.0, 0.0},  {1.0, -3.0, 3.0, -1.0},
      {0.0, 0.0, 0.5, -0.5}, {3.1, -3.1, -3.0, 3.0},  {0.1, 0.2, 6.0, -6.5},
  };
  for (double phi : {kPi / 2.0, -kPi / 2.0}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "phi " << phi << " omega " << c.omega << " kappa " << c.kappa << " in "
                                      << c.omegaIn << ", " << c.kappaIn);
      double m[9];
      KavrinRotationMatrix(c.omega, phi, c.kappa, m);
      double o = c.omegaIn, p = 0, k = c.kappaIn;
      KavrinAnglesFromMatrix(m, o, p, k);
      EXPECT_EQ(p, phi > 0 ? 1.570796326794897 : -1.570796326794897);
      double rebuilt[9];
      KavrinRotationMatrix(o, p, k, rebuilt);
      ExpectMatrixNear(rebuilt, m, 1e-12);
      // The change goes to both angles in proportion to their sizes, with
      // the sign that the sum or the difference needs.
      const double dOmega = o - c.omegaIn, dKappa = k - c.kappaIn;
      const double s = std::fabs(c.omegaIn) + std::fabs(c.kappaIn);
      const double share = s > 0 ? std::fabs(c.omegaIn) / s : 0.5;
      const double total = phi > 0 ? dOmega + dKappa : dOmega - dKappa;
      EXPECT_NEAR(dOmega, share * total, 1e-12);
      // The wrap uses a truncating remainder, so a change may exceed π when
      // the held angles lie far from the matrix's; it is still a whole turn
      // away from the smallest one at most.
      EXPECT_LE(std::fabs(total), 3 * kPi + 1e-12);
    }
  }
}

TEST(KavrinRotation, ResultAnglesRebuildTheMatrix) {
  for (double o : {-2.9, -1.0, 0.0, 0.4, 2.2}) {
    for (double p : {-1.4, -0.3, 0.0, 0.9, 1.5}) {
      for (double k : {-3.0, -0.5, 0.0, 1.1, 3.1}) {
        double m[9];
        KavrinRotationMatrix(o, p, k, m);
        double o2, p2, k2;
        KavrinResultAngles(m, o2, p2, k2);
        // M = Ry(φ′)·Rx(ω′)·Rz(κ′), which is the project's matrix of these angles.
        double r[9];
        KavrinProjectMatrix(o2, p2, k2, r);
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) EXPECT_NEAR(R(r, i, j), M(m, i, j), 1e-12);
      }
    }
  }
}

TEST(KavrinRotation, ProjectAnglesSurviveTheWholeChain) {
  const double gons[][3] = {{0, 0, 0},          {12.5, -30.25, 181.0}, {-95.0, 60.0, -250.0}, {150.0, 399.0, 10.0},
                            {-3.0, 99.9, 33.0}, {380.0, -120.0, 200.0}};
  for (const auto& g : gons) {
    SCOPED_TRACE(testing::Message() << g[0] << " " << g[1] << " " << g[2]);
    // The input writer stores R0 … R8; the engine reads them as its M.
    const KavrinPhotoRotation w = KavrinProjectRotation(g[0], g[1], g[2]);
    double o = w.angles[0], p = w.angles[1], k = w.angles[2];
    KavrinAnglesFromMatrix(w.r, o, p, k);
    double m[9];
    KavrinRotationMatrix(o, p, k, m);
    ExpectMatrixNear(m, w.r, 1e-12);
    // The result angles; the driver builds the project matrix and transposes it.
    double o2, p2, k2;
    KavrinResultAngles(m, o2, p2, k2);
    double r[9];
    KavrinProjectMatrix(o2, p2, k2, r);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(R(r, j, i), R(w.r, i, j), 1e-12);
  }
}

TEST(KavrinRotation, GonAreBroughtIntoRangeOnce) {
  const struct {
    double gon, expectedGon;
  } cases[] = {{200, 200}, {-200, -200}, {250, -150}, {-250, 150}, {650, 250}, {-650, -250}, {0, 0}, {199.5, 199.5}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(KavrinGonToRadians(c.gon), c.expectedGon / kKavrinRho) << c.gon;
  EXPECT_NEAR(KavrinGonToRadians(200), kPi, 1e-15);
}

TEST(KavrinRotation, DerivativesAreTheSlopeInPhi) {
  for (double o : {-1.0, 0.3}) {
    for (double p : {-0.8, 0.1, 1.2}) {
      for (double k : {-2.5, 0.6}) {
        double m[9], mp[9], mm[9];
        KavrinRotationMatrix(o, p, k, m);
        KavrinRotationMatrix(o, p + 1e-6, k, mp);
        KavrinRotationMatrix(o, p - 1e-6, k, mm);
        // Leading dimensions above 3: the helper reads and writes by them.
        double md[4 * 3], d[5 * 3];
        for (int j = 0; j < 3; ++j)
          for (int i = 0; i < 3; ++i) md[4 * j + i] = M(m, i, j);
        KavrinDerivatives(md, 4, o, p, k, d, 5);
        for (int j = 0; j < 3; ++j)
          for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[5 * j + i], (M(mp, i, j) - M(mm, i, j)) / 2e-6, 1e-8) << i << j;
      }
    }
  }
}

}  // namespace
