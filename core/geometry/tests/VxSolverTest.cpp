// Elimination, determinants, inversion and the Cholesky solver, checked
// against Eigen and against hand-computed cases.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/geometry/VxMatrix.h"
#include "core/geometry/tests/EigenOracle.h"

namespace {

using oracle::Mat;
using oracle::Vec;

VxMatrix ToVx(const Mat& m) {
  VxMatrix r(static_cast<int>(m.rows()), static_cast<int>(m.cols()));
  for (int i = 0; i < m.rows(); ++i)
    for (int j = 0; j < m.cols(); ++j) r.SetElem(i + 1, j + 1, m(i, j));
  return r;
}

Mat ToEigen(const VxMatrix& m) {
  Mat r(m.GetZeilen(), m.GetSpalten());
  for (int i = 0; i < m.GetZeilen(); ++i)
    for (int j = 0; j < m.GetSpalten(); ++j) r(i, j) = m.GetElem(i + 1, j + 1);
  return r;
}

Mat Random(std::mt19937& rng, int rows, int cols) {
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  Mat m(rows, cols);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) m(i, j) = d(rng);
  return m;
}

double Cond(const Mat& a) { return oracle::Cond1(a); }

double RelErr(const Mat& x, const Mat& ref) { return (x - ref).norm() / ref.norm(); }

// Augmented normal equations of the observations rows (A | l), as the
// callers build them: identity block set, then CalcNGLAN per observation.
VxMatrix NormalEquations(const Mat& A, const Vec& l) {
  const int u = static_cast<int>(A.cols());
  VxMatrix ne(u + 1, 2 * u + 1);
  for (int i = 1; i <= u; ++i) ne.SetElem(i, u + 1 + i, 1.0);
  VxVector row(u + 1);
  for (int k = 0; k < A.rows(); ++k) {
    for (int j = 0; j < u; ++j) row[j + 1] = A(k, j);
    row[u + 1] = l(k);
    ne.CalcNGLAN(row);
  }
  return ne;
}

}  // namespace

TEST(VxSolver, GaussLoeserMatchesEigenOnRandomSystems) {
  std::mt19937 rng(4711);
  for (int n = 1; n <= 40; ++n) {
    const Mat A = Random(rng, n, n);
    const Mat B = Random(rng, n, 3);
    const double cond = Cond(A);
    const Mat ref = oracle::SolveLU(A, B);

    VxMatrix a = ToVx(A), b = ToVx(B);
    ASSERT_EQ(GaussLoeserRelMax(a, b), 0) << "n " << n;
    EXPECT_LE(RelErr(ToEigen(b), ref), 1e-10 * cond) << "n " << n;

    VxMatrix inv = ToVx(A);
    int status = -1;
    inv.Invert(&status);
    ASSERT_EQ(status, 0);
    EXPECT_LE(RelErr(ToEigen(inv), oracle::Inverse(A)), 1e-10 * cond) << "n " << n;

    const double det = Det(ToVx(A));
    const double detRef = oracle::Determinant(A);
    EXPECT_LE(std::fabs(det - detRef), 1e-10 * cond * std::fabs(detRef)) << "n " << n;
    EXPECT_EQ(ToVx(A).Det(), det);
  }
}

TEST(VxSolver, GaussLoeserLeavesMultipliersBelowTheDiagonal) {
  // Rows (1, 1000) and (2, 1): the second row is the pivot (ratio 2/3
  // against 1/1001) although 2 is not much larger than 1.
  const double a[] = {1, 1000, 2, 1};
  const double b[] = {1001, 3};
  VxMatrix A(a, 2, 2), B(b, 2, 1);
  ASSERT_EQ(A.GaussLoeserRelMax(B), 0);
  EXPECT_DOUBLE_EQ(B.GetElem(1, 1), 1.0);
  EXPECT_DOUBLE_EQ(B.GetElem(2, 1), 1.0);
  EXPECT_EQ(A.GetElem(1, 1), 2.0);  // swapped in
  EXPECT_EQ(A.GetElem(2, 1), 0.5);  // the multiplier -f
  EXPECT_DOUBLE_EQ(A.GetElem(2, 2), 1000 - 0.5);

  // a11 = 0 is solved after a row swap; Det of that matrix is -1.
  const double s[] = {0, 1, 1, 0};
  const double rhs[] = {2, 3};
  VxMatrix S(s, 2, 2), R(rhs, 2, 1);
  EXPECT_EQ(Det(S), -1.0);
  ASSERT_EQ(GaussLoeserRelMax(S, R), 0);
  EXPECT_EQ(R.GetElem(1, 1), 3);
  EXPECT_EQ(R.GetElem(2, 1), 2);

  // Back substitution alone.
  const double u[] = {2, 1, 0, 4};
  const double y[] = {4, 8, 2, 4};
  VxMatrix U(u, 2, 2), Y(y, 2, 2);
  EXPECT_EQ(DreieckLoeserOben(U, Y), 0);
  EXPECT_EQ(Y.GetElem(1, 1), 1.75);
  EXPECT_EQ(Y.GetElem(2, 1), 0.5);
  EXPECT_EQ(Y.GetElem(1, 2), 3.5);
  EXPECT_EQ(Y.GetElem(2, 2), 1);
}

TEST(VxSolver, SingularMatricesAreReported) {
  std::mt19937 rng(17);
  for (int n : {2, 3, 5, 12, 30}) {
    for (int rank = 1; rank < n; rank += (n > 5 ? 7 : 1)) {
      const Mat A = Random(rng, n, rank) * Random(rng, rank, n);
      VxMatrix a = ToVx(A), b = ToVx(Random(rng, n, 2));
      EXPECT_EQ(GaussLoeserRelMax(a, b), 1) << n << " rank " << rank;
      EXPECT_EQ(Det(ToVx(A)), 0.0) << n << " rank " << rank;
      VxMatrix inv = ToVx(A);
      int status = 0;
      inv.Invert(&status);
      EXPECT_EQ(status, 1);
    }
  }
  // A zero row fails from the first column on.
  const double z[] = {1, 2, 3, 0, 0, 0, 4, 5, 7};
  VxMatrix Z(z, 3, 3), B(3, 1);
  EXPECT_EQ(GaussLoeserRelMax(Z, B), 1);
  EXPECT_EQ(Det(VxMatrix(z, 3, 3)), 0.0);
  // Not-a-number input is singular, never a success.
  VxMatrix nan(2, 2);
  nan.SetIdent().SetElem(2, 2, std::nan(""));
  VxMatrix nb(2, 1);
  EXPECT_EQ(GaussLoeserRelMax(nan, nb), 1);

  VxMatrix id(3, 3);
  id.SetIdent();
  int status = -1;
  id.Invert(&status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(id.IsIdent());
  id.Invert();  // the status is optional
}

TEST(VxSolver, SarrusAndCramer) {
  std::mt19937 rng(5);
  const Mat A = Random(rng, 3, 3);
  const Vec b = Random(rng, 3, 1);
  const VxMatrix a = ToVx(A);
  EXPECT_NEAR(a.Sarrus(), oracle::Determinant(A), 1e-14);
  VxVector vb(b(0), b(1), b(2));
  const VxVector x = a.Cramer(vb);
  const Vec ref = oracle::SolveLU(A, b);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i + 1], ref(i), 1e-12 * Cond(A));
}

TEST(VxSolver, CholeskyMatchesEigenAndTheResidual) {
  std::mt19937 rng(99);
  for (int u = 1; u <= 12; ++u) {
    const int m = 3 * u + 5;
    const Mat A = Random(rng, m, u);
    const Vec l = Random(rng, m, 1);
    VxMatrix ne = NormalEquations(A, l);
    VxVector x(u);
    bool ok = false;
    const double omega = ne.Cholesky(x, &ok);
    ASSERT_TRUE(ok) << "u " << u;

    const Mat N = A.transpose() * A;
    const Vec ref = oracle::SolveLLT(N, A.transpose() * l);
    const double cond = Cond(N);
    Vec xv(u);
    for (int j = 0; j < u; ++j) xv(j) = x[j + 1];
    EXPECT_LE((xv - ref).norm(), 1e-10 * cond * ref.norm()) << "u " << u;
    const double residual = (A * ref - l).squaredNorm();
    EXPECT_NEAR(omega, residual, 1e-10 * cond * l.squaredNorm()) << "u " << u;

    // Rows 1 ... u hold R (upper, R'R = N) and, in the last u columns,
    // the transpose of R^-1, from which N^-1 follows.
    Mat R = Mat::Zero(u, u), RinvT(u, u);
    for (int i = 0; i < u; ++i)
      for (int j = 0; j < u; ++j) {
        if (j >= i) R(i, j) = ne.GetElem(i + 1, j + 1);
        RinvT(i, j) = ne.GetElem(i + 1, u + 2 + j);
      }
    EXPECT_LE((R.transpose() * R - N).norm(), 1e-12 * N.norm());
    const Mat Ninv = RinvT.transpose() * RinvT;
    EXPECT_LE((Ninv - oracle::Inverse(N)).norm(), 1e-10 * cond * oracle::Inverse(N).norm());
    // (u + 1, u + 1) becomes zz / Omega.
    double zz = 0;
    for (int j = 1; j <= u; ++j) zz += ne.GetElem(j, u + 1) * ne.GetElem(j, u + 1);
    EXPECT_DOUBLE_EQ(ne.GetElem(u + 1, u + 1), zz / omega);
  }
}

TEST(VxSolver, CholeskyWorkedExample) {
  // Observations 2 x = 4 and 1 x = 3: N = 5, n = 11, l'l = 25.
  const double v[] = {5, 11, 1, 0, 25, 0};
  VxMatrix ne(v, 2, 3);
  VxVector x(1);
  bool ok = false;
  const double omega = ne.Cholesky(x, &ok);
  EXPECT_TRUE(ok);
  EXPECT_NEAR(x[1], 2.2, 1e-15);
  EXPECT_NEAR(omega, 0.8, 1e-13);
  EXPECT_NEAR(ne.GetElem(2, 2), 30.25, 1e-11);

  // The one-argument form returns the same Omega; a short x is resized.
  VxMatrix again(v, 2, 3);
  VxVector empty;
  EXPECT_NEAR(again.Cholesky(empty), 0.8, 1e-13);
  ASSERT_EQ(empty.GetSize(), 1);
  EXPECT_NEAR(empty[1], 2.2, 1e-15);
}

TEST(VxSolver, CholeskyExactFitsSucceedWithOmegaNeverNegative) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> d(-50, 50);
  for (int trial = 0; trial < 50; ++trial) {
    // l = 3 + 2 x - y exactly, on integer points.
    Mat A(10, 3);
    Vec l(10);
    for (int k = 0; k < 10; ++k) {
      const double px = d(rng), py = d(rng);
      A.row(k) << 1, px, py;
      l(k) = 3 + 2 * px - py;
    }
    if (Cond(A.transpose() * A) > 1e8) continue;
    VxMatrix ne = NormalEquations(A, l);
    const double ll = ne.GetElem(4, 4);
    VxVector x(3);
    bool ok = false;
    const double omega = ne.Cholesky(x, &ok);
    EXPECT_TRUE(ok);
    EXPECT_GE(omega, 0.0);
    EXPECT_LE(omega, 1e-9 * ll);
    EXPECT_NEAR(x[1], 3, 1e-9);
    EXPECT_NEAR(x[2], 2, 1e-9);
    EXPECT_NEAR(x[3], -1, 1e-9);
    if (omega == 0.0) {
      EXPECT_EQ(ne.GetElem(4, 4), ll);  // left alone for Omega 0
    }
  }
}

TEST(VxSolver, CholeskyReportsRankDeficientNormalEquations) {
  // Affine model a0 + a1 x + a2 y on collinear points (y = 2 x + 1).
  {
    Mat A(8, 3);
    Vec l(8);
    for (int k = 0; k < 8; ++k) {
      const double px = 100.0 + 37.5 * k;
      A.row(k) << 1, px, 2 * px + 1;
      l(k) = 0.3 * k * k;
    }
    VxMatrix ne = NormalEquations(A, l);
    VxVector x(3);
    bool ok = true;
    EXPECT_EQ(ne.Cholesky(x, &ok), 0.0);
    EXPECT_FALSE(ok);
  }
  // A full cubic in x, y on points of a circle: x^2 + y^2 - r^2 = 0 makes
  // the columns dependent.
  for (double r : {1.0, 250.0, 3000.0}) {
    const int m = 40;
    Mat A(m, 10);
    Vec l(m);
    for (int k = 0; k < m; ++k) {
      const double t = 2 * M_PI * k / m + 0.1;
      const double px = r * std::cos(t), py = r * std::sin(t);
      A.row(k) << 1, px, py, px * px, px * py, py * py, px * px * px, px * px * py, px * py * py, py * py * py;
      l(k) = std::sin(3 * t);
    }
    VxMatrix ne = NormalEquations(A, l);
    VxVector x(10);
    bool ok = true;
    EXPECT_EQ(ne.Cholesky(x, &ok), 0.0) << "radius " << r;
    EXPECT_FALSE(ok) << "radius " << r;
  }
}

TEST(VxSolver, CholeskySolvesIllConditionedButRegularSystems) {
  // A cubic fitted over a narrow range of pixel coordinates far from the
  // origin: badly conditioned, but regular; the scale-free pivot test must
  // accept it.
  const int m = 49;
  Mat A(m, 10);
  Vec l(m);
  int k = 0;
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 7; ++j, ++k) {
      const double px = 1200 + 40.0 * i, py = 800 + 40.0 * j;
      A.row(k) << 1, px, py, px * px, px * py, py * py, px * px * px, px * px * py, px * py * py, py * py * py;
      l(k) = 0.001 * px + 1e-7 * px * py + std::sin(0.01 * py);
    }
  VxMatrix ne = NormalEquations(A, l);
  VxVector x(10);
  bool ok = false;
  ne.Cholesky(x, &ok);
  EXPECT_TRUE(ok);
  // The fit reproduces the observations as well as Eigen's QR does.
  Vec xv(10);
  for (int j = 0; j < 10; ++j) xv(j) = x[j + 1];
  const Vec ref = oracle::LeastSquares(A, l);
  EXPECT_NEAR((A * xv - l).norm(), (A * ref - l).norm(), 1e-6 * l.norm());
}

TEST(VxSolver, CholeskyRejectsUnusableShapes) {
  VxMatrix tooSmall(1, 2);
  VxVector x(1);
  bool ok = true;
  EXPECT_EQ(tooSmall.Cholesky(x, &ok), 0.0);
  EXPECT_FALSE(ok);
  VxMatrix zero(3, 5);  // all-zero normal matrix: pivot failure
  ok = true;
  EXPECT_EQ(zero.Cholesky(x, &ok), 0.0);
  EXPECT_FALSE(ok);
}
