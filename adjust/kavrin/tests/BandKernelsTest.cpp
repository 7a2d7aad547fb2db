// The band kernels and block drivers against dense Eigen factorisations.

#include "adjust/kavrin/BandBlocks.h"
#include "adjust/kavrin/BandKernels.h"
#include "adjust/kavrin/BandScratch.h"
#include "adjust/kavrin/ScratchFiles.h"
#include "adjust/kavrin/tests/EngineTestDir.h"
#include "adjust/kavrin/tests/support/MemoryBlockFile.h"

#include <gtest/gtest.h>
#include <Eigen/Dense>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace kavrin {
namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;
using kavrin_test::MemoryBlockFile;

// Normwise error: the largest entry difference divided by the largest entry of want, so small
// entries are not held to a relative precision of their own. The 1e-300 floor avoids a division by
// zero when want is all zeros.
double MaxRelative(const MatrixXd& got, const MatrixXd& want) {
  const double scale = std::max(want.cwiseAbs().maxCoeff(), 1e-300);
  return (got - want).cwiseAbs().maxCoeff() / scale;
}

// Entries are drawn column by column from the caller's generator, so adding or reordering calls in
// a test changes the later matrices for the same seed.
MatrixXd RandomMatrix(std::mt19937_64& rng, int rows, int cols) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  MatrixXd m(rows, cols);
  for (int j = 0; j < cols; ++j)
    for (int i = 0; i < rows; ++i) m(i, j) = u(rng);
  return m;
}

// The product with its own transpose is positive semidefinite. Adding n on the diagonal lifts the
// eigenvalues to at least n, up to rounding, so the Cholesky factorisation has pivots well away
// from zero.
MatrixXd RandomSpd(std::mt19937_64& rng, int n) {
  MatrixXd a = RandomMatrix(rng, n, n);
  return a * a.transpose() + n * MatrixXd::Identity(n, n);
}

// ---------------------------------------------------------------- small kernels

TEST(BandKernels, KvutiFactorsAndSubstitutesInFullAndBandStorage) {
  std::mt19937_64 rng(11);
  for (int bw : {3, 2}) {
    MatrixXd a = RandomSpd(rng, 3);
    if (bw == 2) a(0, 2) = a(2, 0) = 0.0;  // a band of two columns
    MatrixXd b = RandomMatrix(rng, 3, 4);
    MatrixXd work = a;
    MatrixXd rhs = b;
    KavrinRootFault fault;
    ASSERT_EQ(0, Kvuti(work.data(), 3, rhs.data(), 3, 3, 4, bw, 3, fault));
    EXPECT_EQ(0, fault.flag);
    MatrixXd r = MatrixXd(a.llt().matrixU());
    // Only the upper triangle is compared, so the test makes no demand on what Kvuti leaves below
    // the diagonal. For bw 2 this still includes entry (0, 2), where the factor has to stay 0.
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i <= j; ++i) EXPECT_NEAR(work(i, j), r(i, j), 1e-12) << bw;
    // Mode 3 factorises and then does the forward substitution, so rhs must hold the solution of
    // R^T y = b and not the full solution of a x = b.
    EXPECT_LT(MaxRelative(rhs, r.transpose().triangularView<Eigen::Lower>().solve(b)), 1e-12);

    // Mode 1 then mode 2 gives the same as mode 3.
    MatrixXd w2 = a, r2 = b;
    ASSERT_EQ(0, Kvuti(w2.data(), 3, r2.data(), 3, 3, 4, bw, 1, fault));
    ASSERT_EQ(0, Kvuti(w2.data(), 3, r2.data(), 3, 3, 4, bw, 2, fault));
    EXPECT_EQ(b, r2 - (r2 - b)) << "sanity";
    // The bound is only a few units of double rounding, so splitting the work over modes 1 and 2
    // has to follow practically the same arithmetic as mode 3.
    EXPECT_LT(MaxRelative(r2, rhs), 1e-15);
  }
}

TEST(BandKernels, KvutiReportsABadSecondPivot) {
  // The second reduced diagonal is 0: flag set, first row already scaled.
  double a[9] = {4, 2, 0, 2, 1, 0, 0, 0, 1};
  // The ones act as a marker: the first step of a forward substitution would divide b[0] by the
  // pivot 2 and leave 0.5.
  double b[3] = {1, 1, 1};
  KavrinRootFault fault;
  // The matrix is column-major with leading block {4, 2; 2, 1}. The first row scales to 2 and 1,
  // and the second pivot becomes 1 - 1 * 1 = 0. A bad pivot is told by the return value 1, while
  // the root fault stays clear.
  EXPECT_EQ(1, Kvuti(a, 3, b, 3, 3, 1, 3, 3, fault));
  EXPECT_EQ(0, fault.flag);
  EXPECT_DOUBLE_EQ(a[0], 2.0);  // A(1,1) = sqrt(4)
  EXPECT_DOUBLE_EQ(a[3], 1.0);  // A(1,2) = 2 / 2
  EXPECT_EQ(b[0], 1.0);         // forward substitution never started

  double neg[9] = {1, 0, 0, 0, -1, 0, 0, 0, 1};
  EXPECT_EQ(1, Kvuti(neg, 3, b, 3, 3, 1, 3, 1, fault));
  // A zero in the very first pivot gives the same return value 1 as a bad second one, so Kvuti's
  // result says that a pivot failed but not which.
  double first[9] = {0, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(1, Kvuti(first, 3, b, 3, 3, 1, 3, 3, fault));
  EXPECT_EQ(0, fault.flag);
}

TEST(BandKernels, KvutiReportsANonFiniteRootArgument) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double a[9] = {nan, 0, 0, 0, 1, 0, 0, 0, 1};
  double b[3] = {1, 1, 1};
  KavrinRootFault fault;
  // A NaN goes the other way from a bad pivot: the return value is 0 and the fault carries EDOM. A
  // caller that checks just the return value would take this factorisation for a good one.
  EXPECT_EQ(0, Kvuti(a, 3, b, 3, 3, 1, 3, 3, fault));
  EXPECT_EQ(EDOM, fault.flag);
  // The recorded line is pinned to an exact value, so a change to what the kernel stores there has
  // to be made here as well.
  EXPECT_EQ(297, fault.line);
}

TEST(BandKernels, BoinvrtSolvesAndReportsBadPivots) {
  std::mt19937_64 rng(5);
  // The leading dimension is larger than the order, so a kernel that steps between columns by n
  // instead of ld reads the wrong entries and fails the comparison.
  const int n = 9, ld = 11;
  MatrixXd a = RandomSpd(rng, n);
  VectorXd b = RandomMatrix(rng, n, 1);
  MatrixXd work = MatrixXd::Zero(ld, n);
  work.topRows(n) = a;
  // y goes in as the right-hand side and comes out as the forward-substituted vector, which is
  // checked below; the solution itself arrives in x.
  VectorXd y = b, x(n);
  KavrinRootFault fault;
  ASSERT_EQ(0, Boinvrt(work.data(), ld, n, y.data(), x.data(), fault));
  EXPECT_LT(MaxRelative(x, a.llt().solve(b)), 1e-12);
  MatrixXd r = MatrixXd(a.llt().matrixU());
  EXPECT_LT(MaxRelative(y, r.transpose().triangularView<Eigen::Lower>().solve(b)), 1e-12);

  // Singular and indefinite systems give the failing row, no math fault.
  struct Case {
    std::vector<double> a;
    int row;
  } cases[] = {
      {{1, 2, 2, 1}, 2},   // reduced diagonal -3
      {{1, 1, 1, 1}, 2},   // reduced diagonal 0
      {{0, 0, 0, 1}, 1},   // zero first pivot
      {{-1, 0, 0, 1}, 1},  // negative first pivot
  };
  for (Case& c : cases) {
    double bb[2] = {1, 1}, xx[2] = {};
    KavrinRootFault f;
    // Unlike Kvuti, Boinvrt returns the failing row, counted from 1 so that 0 can mean success.
    // For {1, 2, 2, 1} the second reduced diagonal is 1 - 2 * 2 = -3, hence row 2.
    EXPECT_EQ(c.row, Boinvrt(c.a.data(), 2, 2, bb, xx, f));
    EXPECT_EQ(0, f.flag);
  }
  double inf[4] = {std::numeric_limits<double>::infinity(), 0, 0, 1};
  double bb[2] = {1, 1}, xx[2] = {};
  KavrinRootFault f;
  // An infinite pivot is not counted as a failing row. It returns 0 and sets ERANGE in the fault,
  // so here too both results have to be checked.
  EXPECT_EQ(0, Boinvrt(inf, 2, 2, bb, xx, f));
  EXPECT_EQ(ERANGE, f.flag);
  EXPECT_EQ(634, f.line);
}

TEST(BandKernels, TriangularInverseAndGram) {
  std::mt19937_64 rng(3);
  const int n = 7, ld = 9;
  MatrixXd t = MatrixXd(RandomSpd(rng, n).llt().matrixU());
  MatrixXd work = MatrixXd::Constant(ld, n, 7.0);  // garbage in the lower part
  work.topRows(n).triangularView<Eigen::Upper>() = t;
  ASSERT_EQ(0, KavrinTriangularInverse(work.data(), ld, n));
  MatrixXd inv = t.inverse();
  // The full square is compared, not just the upper triangle, so the inverse has to replace the
  // 7.0 values below the diagonal with zeros.
  EXPECT_LT(MaxRelative(MatrixXd(work.topRows(n)), inv), 1e-12);

  // This takes the inverse left in work by the previous call. With T = R^-1 the product T T^T is
  // the inverse of R^T R, and it is expected in both triangles.
  KavrinTriangularGram(work.data(), ld, n);
  EXPECT_LT(MaxRelative(MatrixXd(work.topRows(n)), inv * inv.transpose()), 1e-12);

  MatrixXd bad = MatrixXd::Identity(4, 4);
  bad(2, 2) = 1e-21;
  // The diagonal entry is tiny but not zero, and it is still refused in both signs, so the kernel
  // works with a threshold instead of comparing with 0. The result is the row counted from 1:
  // index 2 gives 3.
  EXPECT_EQ(3, KavrinTriangularInverse(bad.data(), 4, 4));
  bad(2, 2) = -1e-21;
  EXPECT_EQ(3, KavrinTriangularInverse(MatrixXd(bad).data(), 4, 4));
}

TEST(BandKernels, ProductsAndCopies) {
  std::mt19937_64 rng(9);
  // Three different sizes make a mix-up of rows, columns and inner dimension show up in the
  // result.
  const int m = 5, n = 4, k = 3;
  MatrixXd a = RandomMatrix(rng, m, k), b = RandomMatrix(rng, k, n), bt = RandomMatrix(rng, n, k);
  MatrixXd c0 = RandomMatrix(rng, m, n);

  // The target starts from random values, which proves that the products add to or subtract from
  // it and do not overwrite it. It is reset from c0 before each kernel.
  MatrixXd c = c0;
  KavrinMatMulAdd(a.data(), m, b.data(), k, c.data(), m, m, n, k);
  EXPECT_LT(MaxRelative(c, c0 + a * b), 1e-14);
  c = c0;
  KavrinMatMulTAdd(a.data(), m, bt.data(), n, c.data(), m, m, n, k);
  EXPECT_LT(MaxRelative(c, c0 + a * bt.transpose()), 1e-14);
  c = c0;
  KavrinMatMulTSub(a.data(), m, bt.data(), n, c.data(), m, m, n, k);
  EXPECT_LT(MaxRelative(c, c0 - a * bt.transpose()), 1e-14);

  // BOAMB: B := A B with A taller than B's input rows.
  MatrixXd big = MatrixXd::Zero(m, n);
  big.topRows(k) = b;
  // The product is formed in place: three rows of input become five rows of result in the same
  // array, so big needs the leading dimension of the result, m, from the start.
  ASSERT_TRUE(BOAMB(a.data(), m, m, k, big.data(), m, n));
  EXPECT_LT(MaxRelative(big, a * b), 1e-14);

  MatrixXd dst = MatrixXd::Zero(6, 6);
  // Source and target have different leading dimensions, 5 and 6. The zero checked at row 3 shows
  // that the copy stops after the three rows asked for.
  KavrinCopyMatrix(c0.data(), m, 3, 2, dst.data(), 6);
  EXPECT_EQ(dst.block(0, 0, 3, 2), c0.block(0, 0, 3, 2));
  EXPECT_EQ(dst(3, 0), 0.0);
  std::vector<double> v = {1, -2, 3}, w(3);
  KavrinCopyVector(v.data(), w.data(), 3);
  KavrinNegateVector(w.data(), 3);
  EXPECT_EQ(w, (std::vector<double>{-1, 2, -3}));
  KavrinZeroVector(w.data(), 2);
  EXPECT_EQ(w, (std::vector<double>{0, 0, -3}));
}

// ------------------------------------------------------- band-border systems

struct System {
  int n, bw, nr, nb;
  MatrixXd k;  // dense (n + nr - 1) x (n + nr - 1)
  VectorXd rhs;
};

// A random symmetric band-border matrix, diagonally dominant so that it is
// positive definite and well conditioned.
System MakeSystem(std::mt19937_64& rng, int n, int bw, int nr, int nb) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const int nu = nr - 1, m = n + nu;
  System s{n, bw, nr, nb, MatrixXd::Zero(m, m), VectorXd(m)};
  for (int j = 0; j < n; ++j)
    for (int i = std::max(0, j - bw + 1); i < j; ++i) s.k(i, j) = s.k(j, i) = u(rng);
  for (int j = n; j < m; ++j)
    for (int i = 0; i < j; ++i) s.k(i, j) = s.k(j, i) = u(rng);
  // This has to come after the off-diagonal entries are in place. The row sum is then the sum of
  // their absolute values, as the diagonal is still 0, and the new diagonal exceeds it by at least
  // 1. By Gershgorin's theorem the eigenvalues are then at least 1.
  for (int i = 0; i < m; ++i) s.k(i, i) = s.k.row(i).cwiseAbs().sum() + 1.0 + std::fabs(u(rng));
  for (int i = 0; i < m; ++i) s.rhs(i) = 10.0 * u(rng);
  return s;
}

// Writes the band and border records of the assembled system.
void WriteBlocks(const System& s, KavrinBlockFile& band, KavrinBlockFile& border) {
  const int nblk = KavrinBlockCount(s.n, s.nb);
  for (int b = 1; b <= nblk; ++b) {
    // Zero filling matters: band places beyond column n and the rows of a short last block are not
    // assigned below and must read as 0.
    std::vector<double> br(static_cast<size_t>(s.nb) * s.bw, 0.0), yr(static_cast<size_t>(s.nb) * s.nr, 0.0);
    for (int r = 0; r < s.nb; ++r) {
      const int i = (b - 1) * s.nb + r;
      if (i >= s.n) break;
      // The record is column-major with the diagonal in column 0. With nb 6, b 2, r 1 and k 2, row
      // i is 7 and K(7, 9) goes to place 13.
      for (int k = 0; k < s.bw && i + k < s.n; ++k) br[static_cast<size_t>(k) * s.nb + r] = s.k(i, i + k);
      // Column 0 of the border record is the right-hand side, and column c is the coupling to
      // border unknown c - 1. The corner block between border unknowns and the tail of the
      // right-hand side go into no record; the border step takes them from the System.
      yr[r] = s.rhs(i);
      for (int c = 1; c < s.nr; ++c) yr[static_cast<size_t>(c) * s.nb + r] = s.k(i, s.n + c - 1);
    }
    band.Write(b, br.data(), static_cast<int>(br.size()));
    border.Write(b, yr.data(), static_cast<int>(yr.size()));
  }
}

// Owns the two band and two border buffers the drivers work in. s points into these vectors, so a
// copy of Slots would still point to the buffers of its source. The band buffers have room for bw
// + nb columns, more than the bw columns WriteBlocks stores.
struct Slots {
  std::vector<double> band[2], border[2];
  KavrinBandSlots s;
  Slots(int nb, int bw, int nr) {
    for (int i = 0; i < 2; ++i) {
      band[i].assign(static_cast<size_t>(nb) * (bw + nb), 0.0);
      border[i].assign(static_cast<size_t>(nb) * nr, 0.0);
      s.band[i] = band[i].data();
      s.border[i] = border[i].data();
    }
  }
};

// Reads the n x nr border part back from its records.
MatrixXd ReadBorder(const System& s, KavrinBlockFile& border) {
  MatrixXd y = MatrixXd::Zero(s.n, s.nr);
  for (int b = 1; b <= KavrinBlockCount(s.n, s.nb); ++b) {
    std::vector<double> rec(static_cast<size_t>(s.nb) * s.nr);
    border.Read(b, rec.data(), static_cast<int>(rec.size()));
    // The second condition drops the padding rows of a short last block, so y has exactly n rows.
    for (int r = 0; r < s.nb && (b - 1) * s.nb + r < s.n; ++r)
      for (int c = 0; c < s.nr; ++c) y((b - 1) * s.nb + r, c) = rec[static_cast<size_t>(c) * s.nb + r];
  }
  return y;
}

// Solves the system through the drivers, with the border step done here the
// way the engine's border solution does it. Returns the solution and leaves
// the inverse of the reduced border matrix in qbb (nr x nr).
VectorXd SolveWithDrivers(const System& s, MemoryBlockFile& band, MemoryBlockFile& border, MatrixXd& qbb) {
  const int nu = s.nr - 1;
  Slots slots(s.nb, s.bw, s.nr);
  KavrinRootFault fault;
  EXPECT_EQ(KavrinBandStatus::Done, KavrinBandFactor(slots.s, s.nb, s.bw, s.nr, s.n, band, border, fault));
  EXPECT_EQ(0, fault.flag);

  MatrixXd y = ReadBorder(s, border);
  VectorXd xb = VectorXd::Zero(nu);
  qbb = MatrixXd::Zero(s.nr, s.nr);
  if (nu > 0) {
    // After the factorisation the border records hold Y = R^-T times the original border columns.
    // Eliminating the banded unknowns leaves the corner minus Y^T Y, and the right-hand side
    // shrinks in the same way with column 0 of Y.
    MatrixXd red = s.k.bottomRightCorner(nu, nu) - y.rightCols(nu).transpose() * y.rightCols(nu);
    VectorXd rb = s.rhs.tail(nu) - y.rightCols(nu).transpose() * y.col(0);
    // Row and column 0 of qbb stay zero because border column 0 is the right-hand side, not an
    // unknown. This keeps the indices of qbb equal to those of the border columns.
    qbb.bottomRightCorner(nu, nu) = red.inverse();
    MatrixXd work = red;
    EXPECT_EQ(0, Boinvrt(work.data(), nu, nu, rb.data(), xb.data(), fault));
    for (int b = 1; b <= KavrinBlockCount(s.n, s.nb); ++b) {
      // The banded part still has to satisfy R x = y0 - Y xb, so the border solution is taken out
      // of column 0 before the back substitution. The coupling columns stay as they are, since the
      // inverse needs them later.
      std::vector<double> rec = border.Record(b);
      for (int r = 0; r < s.nb && (b - 1) * s.nb + r < s.n; ++r)
        for (int c = 1; c < s.nr; ++c) rec[r] -= xb(c - 1) * rec[static_cast<size_t>(c) * s.nb + r];
      border.Write(b, rec.data(), static_cast<int>(rec.size()));
    }
  }
  EXPECT_EQ(KavrinBandStatus::Done, KavrinBandBackSubstitute(slots.s, s.nb, s.bw, s.nr, s.n, band, border));
  VectorXd x(s.n + nu);
  // The back substitution overwrites column 0 of the border records with the banded part of the
  // solution.
  x.head(s.n) = ReadBorder(s, border).col(0);
  x.tail(nu) = xb;
  return x;
}

struct Shape {
  int n, bw, nr, nb;
};

class BandBorderSystems : public ::testing::TestWithParam<Shape> {};

TEST_P(BandBorderSystems, SolutionAndSelectedInverseMatchEigen) {
  const Shape sh = GetParam();
  // Each shape has its own repeatable seed, independent of the order in which the tests run: {66,
  // 18, 4, 12} gives 1000 + 66 + 126 + 124 + 12 = 1328.
  std::mt19937_64 rng(1000 + sh.n + 7 * sh.bw + 31 * sh.nr + sh.nb);
  System s = MakeSystem(rng, sh.n, sh.bw, sh.nr, sh.nb);
  const int nu = s.nr - 1;
  MemoryBlockFile band, border;
  WriteBlocks(s, band, border);

  MatrixXd qbb;
  VectorXd x = SolveWithDrivers(s, band, border, qbb);
  Eigen::LLT<MatrixXd> llt(s.k);
  ASSERT_EQ(llt.info(), Eigen::Success);
  EXPECT_LT(MaxRelative(x, llt.solve(s.rhs)), 1e-10);

  const int nblk = KavrinBlockCount(s.n, s.nb);
  const int w = s.bw + s.nb;
  // The order is fixed: the conversion works on the factor left by the solve, and the inverse
  // works on the converted records. Conversion moves rows from diagonal-first storage to columns
  // counted from the start of the block, which takes w = bw + nb columns.
  ASSERT_EQ(0, BOCONV(s.nb, s.bw, s.n, nblk, band));
  ASSERT_EQ(0, KavrinBandInverse(s.nb, w, s.n, s.nr, qbb.data(), band, border));

  // Rows of the inverse to compare: all of them for small systems, a spread
  // sample for large ones (each row costs one solve).
  std::vector<int> rows;
  // For n 3000 the step is 75, which gives 40 rows, and the last row is added below. With step 1
  // the last row is simply checked twice.
  const int step = s.n > 600 ? s.n / 40 : 1;
  for (int i = 0; i < s.n; i += step) rows.push_back(i);
  rows.push_back(s.n - 1);
  MatrixXd unit = MatrixXd::Zero(s.n + nu, static_cast<int>(rows.size()));
  for (size_t j = 0; j < rows.size(); ++j) unit(rows[j], static_cast<int>(j)) = 1.0;
  MatrixXd q = llt.solve(unit);  // column j = row rows[j] of the inverse

  const double scale = q.cwiseAbs().maxCoeff();
  double worst = 0.0;
  for (size_t j = 0; j < rows.size(); ++j) {
    const int i = rows[j], b = i / s.nb + 1, r = i % s.nb;
    const std::vector<double>& rec = band.Record(b);
    // The columns start at the first one of the block, so the places left of the diagonal are
    // compared too. The inverse has to fill the diagonal block on both sides.
    for (int c = 0; c < w; ++c) {
      const int col = (b - 1) * s.nb + c;
      if (col >= s.n) break;
      worst = std::max(worst, std::fabs(rec[static_cast<size_t>(c) * s.nb + r] - q(col, j)));
    }
    const std::vector<double>& brec = border.Record(b);
    // Border columns 1 and up must now hold the part of the inverse that couples the banded rows
    // to the border unknowns.
    for (int c = 1; c < s.nr; ++c)
      worst = std::max(worst, std::fabs(brec[static_cast<size_t>(c) * s.nb + r] - q(s.n + c - 1, j)));
  }
  EXPECT_LT(worst / scale, 1e-10);
}

std::vector<Shape> Shapes() {
  std::vector<Shape> shapes = {
      {66, 18, 4, 12},    // BW 18 with NB 12: two earlier blocks reach in; short last block
      {48, 60, 3, 12},    // BW >= N
      {24, 36, 2, 6},     // BW well above N, many reaching blocks
      {36, 6, 1, 6},      // border = right-hand side only
      {120, 24, 10, 18},  // NR 10, short last block
      {30, 12, 5, 30},    // one block
      {300, 30, 6, 24},  {306, 42, 7, 60},
  };
#if defined(NDEBUG)
  shapes.push_back({3000, 36, 8, 120});
#else
  // With 420 unknowns the test stays below the sampling limit of 600, so these builds compare each
  // row of the inverse.
  shapes.push_back({420, 36, 8, 120});  // debug and sanitizer builds
#endif
  return shapes;
}

INSTANTIATE_TEST_SUITE_P(Shapes, BandBorderSystems, ::testing::ValuesIn(Shapes()));

// ------------------------------------------------------------- singular cases

TEST(BandBlocks, ZeroOrNegativeReducedDiagonalGivesTheFlagOnly) {
  for (double coupling : {2.0, 1.0}) {  // reduced diagonal -3 or 0 in block 2
    const int n = 12, bw = 6, nr = 1, nb = 6;
    MatrixXd k = MatrixXd::Identity(n, n);
    // Indices 6 and 7 are the first two rows of block 2, so block 1 is untouched by the coupling.
    // The second pivot there becomes 1 - coupling squared.
    k(6, 7) = k(7, 6) = coupling;
    System s{n, bw, nr, nb, k, VectorXd::Ones(n)};
    MemoryBlockFile band, border;
    WriteBlocks(s, band, border);
    Slots slots(nb, bw, nr);
    KavrinRootFault fault;
    EXPECT_EQ(KavrinBandStatus::Singular, KavrinBandFactor(slots.s, nb, bw, nr, n, band, border, fault));
    EXPECT_EQ(0, fault.flag);
    EXPECT_EQ(1, band.Record(1)[0]);  // block 1 was factorised and written
  }
}

TEST(BandBlocks, FailedTransferStopsTheDriver) {
  std::mt19937_64 rng(4);
  System s = MakeSystem(rng, 24, 12, 2, 6);
  MemoryBlockFile band, border;
  WriteBlocks(s, band, border);
  // Set after WriteBlocks, so the failure meets the driver and not the setup. The driver must
  // answer Stopped, which is distinct from Singular.
  border.failOn = 3;
  Slots slots(s.nb, s.bw, s.nr);
  KavrinRootFault fault;
  EXPECT_EQ(KavrinBandStatus::Stopped, KavrinBandFactor(slots.s, s.nb, s.bw, s.nr, s.n, band, border, fault));
  EXPECT_EQ(0, fault.flag);
}

TEST(BandBlocks, InverseReportsTheGlobalRowOfAFailingPivot) {
  const int n = 18, bw = 6, nr = 1, nb = 6;
  MemoryBlockFile band, border;
  System s{n, bw, nr, nb, MatrixXd::Identity(n, n), VectorXd::Ones(n)};
  WriteBlocks(s, band, border);
  ASSERT_EQ(0, BOCONV(nb, bw, n, 3, band));
  std::vector<double> rec = band.Record(2);
  // After the conversion the diagonal of local row r lies in column r, here place 2 * 6 + 2 = 14.
  // In the layout before it, the diagonal would be in column 0.
  rec[2 * nb + 2] = 0.0;  // diagonal of row 3 of block 2
  band.Write(2, rec.data(), static_cast<int>(rec.size()));
  const double qbb = 0.0;
  // The failing row is local row 3 plus the 6 rows of block 1, so 9 counted from 1 over the whole
  // band.
  EXPECT_EQ(nb + 3, KavrinBandInverse(nb, bw + nb, n, nr, &qbb, band, border));
}

TEST(BandBlocks, ConversionPadsTheShortLastBlockWithIdentityRows) {
  const int n = 8, bw = 6, nb = 6;
  std::mt19937_64 rng(2);
  System s = MakeSystem(rng, n, bw, 1, nb);
  MemoryBlockFile band, border;
  WriteBlocks(s, band, border);
  ASSERT_EQ(0, BOCONV(nb, bw, n, 2, band));
  const std::vector<double>& last = band.Record(2);
  const int w = bw + nb;
  ASSERT_EQ(last.size(), static_cast<size_t>(nb * w));
  // Row 2 of block 2 is row 8 of the band: its diagonal moves to column 2.
  EXPECT_EQ(last[1 * nb + 1], s.k(7, 7));
  EXPECT_EQ(last[0 * nb + 1], 0.0);
  // With n 8 and nb 6 the second block has two real rows, and rows 3 to 6 are padding. A 1 on
  // their diagonal keeps the block's triangle invertible without coupling the padding to the real
  // rows.
  for (int r = 3; r <= nb; ++r)
    for (int c = 1; c <= w; ++c) EXPECT_EQ(last[(c - 1) * nb + (r - 1)], r == c ? 1.0 : 0.0);
}

// ------------------------------------------------------- on the scratch units

struct ScratchRun {
  // Declared before ctx so that it is destroyed after it: the run context is gone before the
  // directory it works in.
  kavrin_test::EngineTestDir dir;
  RunOptions options;
  std::unique_ptr<RunContext> ctx;
  RndDescriptor band, border;
  ScratchRun(int nb, int bw, int nr) {
    options.engineDirectory = dir.Path();
    ctx = std::make_unique<RunContext>(options);
    // The record length allows for the converted band of bw + nb columns, although the assembled
    // records are shorter.
    RNDINI(band, kUnitBand, 1000, nb * (bw + nb));
    RNDINI(border, kUnitBorder, 1000, nb * nr);
  }
};

TEST(BandScratch, SolvesAndInvertsOnTheScratchUnits) {
  std::mt19937_64 rng(77);
  System s = MakeSystem(rng, 66, 18, 4, 12);
  const int nu = s.nr - 1;
  ScratchRun run(s.nb, s.bw, s.nr);
  RunContext& ctx = *run.ctx;
  KavrinScratchBlockFile band(ctx, run.band), border(ctx, run.border);
  WriteBlocks(s, band, border);
  ASSERT_EQ(ctx.resultCode, 0);
  EXPECT_TRUE(run.dir.Exists("FOR015"));
  EXPECT_TRUE(run.dir.Exists("FOR016"));

  Slots slots(s.nb, s.bw, s.nr);
  // This overload reports a singular band through its return value and transfer errors through
  // ctx.resultCode, so both are checked before the records are used.
  ASSERT_EQ(0, KavrinBandFactor(ctx, slots.s, s.nb, s.bw, s.nr, s.n, run.band, run.border));
  ASSERT_EQ(ctx.resultCode, 0);
  MatrixXd y = ReadBorder(s, border);
  MatrixXd red = s.k.bottomRightCorner(nu, nu) - y.rightCols(nu).transpose() * y.rightCols(nu);
  VectorXd rb = s.rhs.tail(nu) - y.rightCols(nu).transpose() * y.col(0);
  MatrixXd qbb = MatrixXd::Zero(s.nr, s.nr);
  // The inverse is taken before red is handed to Boinvrt, which gets a writable pointer and may
  // change it.
  qbb.bottomRightCorner(nu, nu) = red.inverse();
  VectorXd xb(nu);
  KavrinRootFault fault;
  ASSERT_EQ(0, Boinvrt(red.data(), nu, nu, rb.data(), xb.data(), fault));
  const int nblk = KavrinBlockCount(s.n, s.nb);
  for (int b = 1; b <= nblk; ++b) {
    std::vector<double> rec(static_cast<size_t>(s.nb) * s.nr);
    border.Read(b, rec.data(), static_cast<int>(rec.size()));
    for (int r = 0; r < s.nb; ++r)
      for (int c = 1; c < s.nr; ++c) rec[r] -= xb(c - 1) * rec[static_cast<size_t>(c) * s.nb + r];
    border.Write(b, rec.data(), static_cast<int>(rec.size()));
  }
  KavrinBandBackSubstitute(ctx, slots.s, s.nb, s.bw, s.nr, s.n, run.band, run.border);
  ASSERT_EQ(ctx.resultCode, 0);
  VectorXd x(s.n + nu);
  x.head(s.n) = ReadBorder(s, border).col(0);
  x.tail(nu) = xb;
  Eigen::LLT<MatrixXd> llt(s.k);
  EXPECT_LT(MaxRelative(x, llt.solve(s.rhs)), 1e-10);

  BOCONV(ctx, s.nb, s.bw, s.n, nblk, run.band);
  ASSERT_EQ(ctx.resultCode, 0);
  ASSERT_EQ(0, KavrinBandInverse(ctx, s.nb, s.bw + s.nb, s.n, s.nr, qbb.data(), run.band, run.border));
  const MatrixXd q = llt.solve(MatrixXd::Identity(s.n + nu, s.n + nu));
  std::vector<double> rec(static_cast<size_t>(s.nb) * (s.bw + s.nb));
  double worst = 0.0;
  for (int b = 1; b <= nblk; ++b) {
    band.Read(b, rec.data(), static_cast<int>(rec.size()));
    // Both conditions cut off the padding: n 66 with nb 12 leaves six real rows in block 6, and
    // the columns of a record can run past the end of the band.
    for (int r = 0; r < s.nb && (b - 1) * s.nb + r < s.n; ++r)
      for (int c = 0; c < s.bw + s.nb && (b - 1) * s.nb + c < s.n; ++c)
        worst = std::max(worst,
                         std::fabs(rec[static_cast<size_t>(c) * s.nb + r] - q((b - 1) * s.nb + r, (b - 1) * s.nb + c)));
  }
  EXPECT_LT(worst / q.cwiseAbs().maxCoeff(), 1e-10);
}

TEST(BandScratch, SingularBandAndBadRootArgument) {
  const int n = 12, bw = 6, nr = 1, nb = 6;
  for (double pivot : {-1.0, std::numeric_limits<double>::quiet_NaN()}) {
    MatrixXd k = MatrixXd::Identity(n, n);
    // Index 8 is the third row of block 2. The negative value is an ordinary singular result that
    // leaves the run without an error, while the NaN makes the run fail with a math error text.
    k(8, 8) = pivot;
    System s{n, bw, nr, nb, k, VectorXd::Ones(n)};
    ScratchRun run(nb, bw, nr);
    RunContext& ctx = *run.ctx;
    KavrinScratchBlockFile band(ctx, run.band), border(ctx, run.border);
    WriteBlocks(s, band, border);
    Slots slots(nb, bw, nr);
    const std::int32_t singular = KavrinBandFactor(ctx, slots.s, nb, bw, nr, n, run.band, run.border);
    if (pivot < 0) {
      EXPECT_EQ(singular, 1);
      EXPECT_EQ(ctx.resultCode, 0);
      EXPECT_EQ(ctx.mathErrorFlag, 0);
    } else {
      EXPECT_EQ(singular, 0);
      EXPECT_EQ(ctx.resultCode, 103);
      EXPECT_NE(ctx.mathErrorText.find("Kvband"), std::string::npos) << ctx.mathErrorText;
      EXPECT_NE(ctx.mathErrorText.find("254"), std::string::npos) << ctx.mathErrorText;
    }
  }
}

TEST(BandScratch, RecordOutOfRangeStopsTheDriver) {
  const int n = 12, bw = 6, nr = 1, nb = 6;
  ScratchRun run(nb, bw, nr);
  RunContext& ctx = *run.ctx;
  RNDINI(run.band, kUnitBand, 1, nb * (bw + nb));  // room for one block only
  Slots slots(nb, bw, nr);
  // A return of 0 means only that no singular pivot was found. That the driver stopped early shows
  // in ctx.resultCode alone.
  EXPECT_EQ(0, KavrinBandFactor(ctx, slots.s, nb, bw, nr, n, run.band, run.border));
  EXPECT_GT(ctx.resultCode, 0);
}

}  // namespace
}  // namespace kavrin
