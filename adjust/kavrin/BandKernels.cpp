/*
 * Cholesky factorisation, substitution and inversion on in-core arrays, the arithmetic beneath the
 * block drivers and the final pass. For a band block, KavrinBandBlockUpdate first removes the
 * share of each earlier factorised block and Kvband then factorises what remains; on the way back
 * KavrinBandBackUpdate comes before KavrinBandBackSolve. Boinvrt factorises and solves a dense
 * system, and KavrinTriangularInverse followed by KavrinTriangularGram turns its factor into the
 * inverse. A pivot below a fixed limit ends a kernel through its return value, a NaN or infinite
 * one through the KavrinRootFault of the caller.
 */
#include "adjust/kavrin/BandKernels.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <new>

namespace kavrin {

namespace {

// 1-based column-major element access.
inline double& At(double* a, int ld, int i, int j) { return a[static_cast<std::ptrdiff_t>(j - 1) * ld + (i - 1)]; }
inline double At(const double* a, int ld, int i, int j) { return a[static_cast<std::ptrdiff_t>(j - 1) * ld + (i - 1)]; }

// Square root that records a negative or non-finite argument instead of
// producing NaN; the kernel returns as soon as the fault is set.
inline double Root(double x, KavrinRootFault& fault, int line) {
  // The comparison is negated so that NaN, for which x >= 0.0 is false, is caught as well.
  if (!(x >= 0.0) || !std::isfinite(x)) {
    // An earlier fault is kept, so the reported line is that of the root that failed first.
    if (fault.flag == 0) {
      fault.flag = std::isinf(x) ? ERANGE : EDOM;
      fault.line = line;
    }
    return 0.0;
  }
  return std::sqrt(x);
}

// Both limits are absolute, not scaled by the matrix: this one serves Kvband and Boinvrt, the next
// Kvuti and KavrinTriangularInverse.
constexpr double kBandPivot = 1e-15;
constexpr double kSmallPivot = 1e-20;

}  // namespace

// Row-wise Cholesky in band storage: R(r - m, r + k - 1) stands at (r - m, k + m), so a reduced
// element subtracts products of two entries of the same earlier row. Rows of earlier blocks are
// not looked at, which is why KavrinBandBlockUpdate has to run first. On return 1 the rows before
// the failing one are already factorised and y is untouched.
int Kvband(double* a, int lda, int bw, double* y, int nr, int rows1, KavrinRootFault& fault) {
  const int rows = rows1 - 1;
  const int n = std::min(lda, rows);
  if (n < 1) return 0;

  if (At(a, lda, 1, 1) < kBandPivot) return 1;
  double d = 1.0 / Root(At(a, lda, 1, 1), fault, 221);
  if (fault.flag) return 0;
  for (int k = 1, kmax = std::min(rows, bw); k <= kmax; ++k) At(a, lda, 1, k) *= d;

  for (int r = 2; r <= n; ++r) {
    // Columns end at the band width or the last band row: with 10 rows left and bw = 6, row 7 has
    // min(4, 6) = 4.
    const int kmax = std::min(rows - r + 1, bw);
    for (int k = 1; k <= kmax; ++k) {
      double s = At(a, lda, r, k);
      const int mmax = std::min(r - 1, bw - k);
      for (int m = 1; m <= mmax; ++m) s -= At(a, lda, r - m, k + m) * At(a, lda, r - m, 1 + m);
      if (k == 1) {
        // A negative pivot ends here as singular; NaN is not below the limit and goes on to Root,
        // which records EDOM.
        if (s < kBandPivot) return 1;
        d = 1.0 / Root(s, fault, 254);
        if (fault.flag) return 0;
      }
      At(a, lda, r, k) = d * s;
    }
  }

  for (int c = 1; c <= nr; ++c) {
    At(y, lda, 1, c) /= At(a, lda, 1, 1);
    for (int r = 2; r <= n; ++r) {
      double s = At(y, lda, r, c);
      const int mmax = std::min(r - 1, bw - 1);
      for (int m = 1; m <= mmax; ++m) s -= At(a, lda, r - m, 1 + m) * At(y, lda, r - m, c);
      At(y, lda, r, c) = s / At(a, lda, r, 1);
    }
  }
  return 0;
}

// rows1 counts as in Kvband, up to the end of the band, because it also clips the columns that
// reach into later blocks. The earlier block is taken as full (t runs to nb), and e and z must
// already be factorised and substituted.
void KavrinBandBlockUpdate(double* a, double* y, const double* e, const double* z, int nb, int bw, int nr, int dist,
                           int rows1) {
  const int rows = rows1 - 1;
  const int cur = std::min(nb, rows);
  const int shift = dist * nb;  // global row of the current block's row r minus that of e's row r
  for (int r = 1; r <= cur; ++r) {
    const int kmax = std::min(bw, rows - r + 1);
    for (int k = 1; k <= kmax; ++k) {
      // Earlier rows t reach column i + k - 1 when their offset r + shift - t
      // plus k stays inside the band.
      const int t0 = std::max(1, r + shift - bw + k);
      // With nb = 4, bw = 6, dist = 1, r = 1 and k = 4, t0 is 1 + 4 - 6 + 4 = 3; there off = 2 and
      // off + k = 6, the last band column.
      double s = 0.0;
      for (int t = t0; t <= nb; ++t) {
        const int off = r + shift - t;
        s += At(e, nb, t, off + 1) * At(e, nb, t, off + k);
      }
      At(a, nb, r, k) -= s;
    }
    const int t0 = std::max(1, r + shift - bw + 1);
    for (int c = 1; c <= nr; ++c) {
      double s = 0.0;
      for (int t = t0; t <= nb; ++t) s += At(e, nb, t, r + shift - t + 1) * At(z, nb, t, c);
      At(y, nb, r, c) -= s;
    }
  }
}

// Goes from the last row upwards, since row r needs the x of the rows below it. Columns beyond the
// block are ignored, so KavrinBandBackUpdate must have taken off their share beforehand.
void KavrinBandBackSolve(const double* a, double* x, int lda, int bw, int rows1) {
  const int top = std::min(lda, rows1 - 1);
  for (int r = top; r >= 1; --r) {
    double s = x[r - 1];
    const int kmax = std::min(bw, top - r + 1);
    for (int k = 2; k <= kmax; ++k) s -= At(a, lda, r, k) * x[r + k - 2];
    x[r - 1] = s / At(a, lda, r, 1);
  }
}

// With nb = 4, bw = 6 and dist = 1, row 1 reaches later rows 1 and 2, row 4 reaches 5, cut to
// laterRows. A umax below 1 means the band does not reach that block and x stays as it is.
void KavrinBandBackUpdate(double* x, const double* later, const double* a, int nb, int bw, int dist, int laterRows) {
  const int shift = dist * nb;
  for (int r = 1; r <= nb; ++r) {
    // Column of later row u, counted from row r: shift + u - r + 1 <= bw.
    const int umax = std::min(laterRows, bw - 1 + r - shift);
    double s = 0.0;
    for (int u = 1; u <= umax; ++u) s += At(a, nb, r, shift + u - r + 1) * later[u - 1];
    x[r - 1] -= s;
  }
}

// Each finished row is subtracted at once from the trailing upper triangle, so the diagonal tested
// at step i is already fully reduced. The strict lower triangle is neither read nor written.
int Boinvrt(double* a, int lda, int n, double* b, double* x, KavrinRootFault& fault) {
  for (int i = 1; i <= n; ++i) {
    const double aii = At(a, lda, i, i);
    if (aii < kBandPivot) return i;
    const double d = Root(aii, fault, 634);
    if (fault.flag) return 0;
    for (int j = i; j <= n; ++j) At(a, lda, i, j) /= d;
    for (int c = i + 1; c <= n; ++c) {
      const double aic = At(a, lda, i, c);
      if (aic == 0.0) continue;
      for (int r = i + 1; r <= c; ++r) At(a, lda, r, c) -= At(a, lda, i, r) * aic;
    }
  }
  // b keeps the forward solution because KVBORD subtracts its squares from [vv]; the back
  // substitution therefore writes to x.
  for (int i = 1; i <= n; ++i) {
    double s = b[i - 1];
    for (int k = 1; k < i; ++k) s -= At(a, lda, k, i) * b[k - 1];
    b[i - 1] = s / At(a, lda, i, i);
  }
  for (int i = n; i >= 1; --i) {
    double s = b[i - 1];
    for (int k = i + 1; k <= n; ++k) s -= At(a, lda, i, k) * x[k - 1];
    x[i - 1] = s / At(a, lda, i, i);
  }
  return 0;
}

// With mode 1 the function returns before b is touched, so b may then be null. With mode 2 the
// diagonal of the given factor is still tested before each division.
int Kvuti(double* a, int lda, double* b, int ldb, int n, int m, int bw, int mode, KavrinRootFault& fault) {
  if (n < 1) return 0;
  if (mode != 2) {
    if (At(a, lda, 1, 1) < kSmallPivot) return 1;
    double d = 1.0 / Root(At(a, lda, 1, 1), fault, 297);
    if (fault.flag) return 0;
    for (int j = 1, jmax = std::min(bw, n); j <= jmax; ++j) At(a, lda, 1, j) *= d;
    for (int i = 2; i <= n; ++i) {
      const int jmax = std::min(i + bw - 1, n);
      for (int j = i; j <= jmax; ++j) {
        double s = At(a, lda, i, j);
        // R(k, j) lies inside the band only for j - k < bw, hence the lower bound for k.
        for (int k = std::max(1, j - bw + 1); k <= i - 1; ++k) s -= At(a, lda, k, i) * At(a, lda, k, j);
        if (j == i) {
          if (s < kSmallPivot) return 1;
          d = 1.0 / Root(s, fault, 313);
          if (fault.flag) return 0;
        }
        At(a, lda, i, j) = d * s;
      }
    }
    if (mode == 1) return 0;
  }
  for (int i = 1; i <= n; ++i) {
    const double aii = At(a, lda, i, i);
    if (aii < kSmallPivot) return 1;
    const int k0 = std::max(1, i - bw + 1);
    for (int c = 1; c <= m; ++c) {
      double s = At(b, ldb, i, c);
      for (int k = k0; k <= i - 1; ++k) s -= At(a, lda, k, i) * At(b, ldb, k, c);
      At(b, ldb, i, c) = s / aii;
    }
  }
  return 0;
}

// Works column by column: columns before j already hold the inverse, column j still holds T from
// row i down. For T = (2 1; 0 4), column 2 gives s = 0.5 * 1 and the element -0.25 * 0.5 = -0.125.
int KavrinTriangularInverse(double* t, int ldt, int n) {
  for (int j = 1; j <= n; ++j) {
    if (std::fabs(At(t, ldt, j, j)) < kSmallPivot) return j;
    const double tjj = 1.0 / At(t, ldt, j, j);
    At(t, ldt, j, j) = tjj;
    for (int i = 1; i <= j - 1; ++i) {
      double s = 0.0;
      for (int k = i; k <= j - 1; ++k) s += At(t, ldt, i, k) * At(t, ldt, k, j);
      At(t, ldt, i, j) = -tjj * s;
      At(t, ldt, j, i) = 0.0;
    }
  }
  return 0;
}

// Sums go into the lower triangle, which the products do not read; a diagonal element is
// overwritten after its last use. The inverse factor (0.5 -0.125; 0 0.25) yields 0.265625,
// -0.03125 and 0.0625.
void KavrinTriangularGram(double* t, int ldt, int n) {
  for (int i = 1; i <= n; ++i) {
    for (int j = i; j <= n; ++j) {
      double s = 0.0;
      for (int k = j; k <= n; ++k) s += At(t, ldt, i, k) * At(t, ldt, j, k);
      At(t, ldt, j, i) = s;
    }
  }
  for (int j = 2; j <= n; ++j)
    for (int i = 1; i < j; ++i) At(t, ldt, i, j) = At(t, ldt, j, i);
}

bool BOAMB(const double* a, int lda, int m, int k, double* b, int ldb, int ncols) {
  if (k < 1 || m < 1 || ncols < 1) return true;
  // The result overwrites B, so each column is saved before it is cleared; ldb must cover both m
  // and k rows.
  double* col = new (std::nothrow) double[static_cast<size_t>(k)];
  if (col == nullptr) return false;
  for (int c = 1; c <= ncols; ++c) {
    for (int l = 1; l <= k; ++l) col[l - 1] = At(b, ldb, l, c);
    for (int r = 1; r <= m; ++r) At(b, ldb, r, c) = 0.0;
    for (int l = 1; l <= k; ++l) {
      const double v = col[l - 1];
      if (v == 0.0) continue;
      for (int r = 1; r <= m; ++r) At(b, ldb, r, c) += At(a, lda, r, l) * v;
    }
  }
  delete[] col;
  return true;
}

// C must not overlap A or B, because it is updated while they are being read.
void KavrinMatMulAdd(const double* a, int lda, const double* b, int ldb, double* c, int ldc, int m, int n, int k) {
  for (int j = 1; j <= n; ++j)
    for (int l = 1; l <= k; ++l) {
      const double v = At(b, ldb, l, j);
      if (v == 0.0) continue;
      for (int i = 1; i <= m; ++i) At(c, ldc, i, j) += At(a, lda, i, l) * v;
    }
}

void KavrinMatMulTAdd(const double* a, int lda, const double* b, int ldb, double* c, int ldc, int m, int n, int k) {
  for (int j = 1; j <= n; ++j)
    for (int l = 1; l <= k; ++l) {
      const double v = At(b, ldb, j, l);
      if (v == 0.0) continue;
      for (int i = 1; i <= m; ++i) At(c, ldc, i, j) += At(a, lda, i, l) * v;
    }
}

void KavrinMatMulTSub(const double* a, int lda, const double* b, int ldb, double* c, int ldc, int m, int n, int k) {
  for (int j = 1; j <= n; ++j)
    for (int l = 1; l <= k; ++l) {
      const double v = At(b, ldb, j, l);
      if (v == 0.0) continue;
      for (int i = 1; i <= m; ++i) At(c, ldc, i, j) -= At(a, lda, i, l) * v;
    }
}

void KavrinCopyMatrix(const double* a, int lda, int m, int n, double* b, int ldb) {
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= m; ++i) At(b, ldb, i, j) = At(a, lda, i, j);
}

void KavrinCopyVector(const double* from, double* to, int n) {
  for (int i = 0; i < n; ++i) to[i] = from[i];
}

void KavrinZeroVector(double* v, int n) {
  for (int i = 0; i < n; ++i) v[i] = 0.0;
}

void KavrinNegateVector(double* v, int n) {
  for (int i = 0; i < n; ++i) v[i] = -v[i];
}

}  // namespace kavrin
