#pragma once
// Numeric kernels of the banded normal equations, on plain column-major
// float64 arrays: element (i, j) of a matrix with leading dimension L, both
// counted from 1, is at index (j - 1) * L + (i - 1).
//
// Band layout of one block of NB rows: element (r, k) is N(i, i + k - 1) for
// the block's row r (global row i); k = 1 is the diagonal, up to the band
// width BW. Border layout: element (r, c) couples band row i with border
// column c (c = 1 is the right-hand side).
//
// The kernels allocate nothing (except BOAMB's column buffer) and know
// nothing of the run: every square root goes through a KavrinRootFault that
// records a non-finite or negative argument, and the caller turns it into
// the run's math-error report. A kernel that meets such an argument returns
// at once.

namespace kavrin {

struct KavrinRootFault {
  int flag = 0;  // EDOM (negative or NaN) or ERANGE (infinite) once a bad argument was met
  int line = 0;  // the report line of the root that failed
};

// Factorises the rows of one band block that the earlier blocks have already
// updated, and forward-substitutes its NR border columns. rows1 is the number
// of band rows from the block's first row to the end of the band, plus 1.
// Returns 1 when a reduced diagonal is below 1e-15 (singular), else 0.
int Kvband(double* a, int lda, int bw, double* y, int nr, int rows1, KavrinRootFault& fault);

// Subtracts from the current block (rows of it: curRows) the contributions of
// an earlier factorised block that lies `dist` blocks before it: band columns
// and the nr border columns.
void KavrinBandBlockUpdate(double* a, double* y, const double* e, const double* z, int nb, int bw, int nr, int dist,
                           int curRows);

// In-block back substitution R x = y on a factorised band block; x holds y on
// entry. Only the block's rows1 - 1 existing rows (at most NB) take part.
void KavrinBandBackSolve(const double* a, double* x, int lda, int bw, int rows1);

// Subtracts R(i, j) x(j) for the columns j of a later block (`dist` blocks
// after) from the right-hand side of the current full block.
void KavrinBandBackUpdate(double* x, const double* later, const double* a, int nb, int bw, int dist, int laterRows);

// Dense Cholesky of the n x n matrix (upper triangle, leading dimension lda)
// in place and solution of A x = b; b is overwritten by the forward solution
// y = R^-T b. Returns 0, or the row (from 1) whose reduced diagonal is below
// 1e-15, before any square root or division with it.
int Boinvrt(double* a, int lda, int n, double* b, double* x, KavrinRootFault& fault);

// Cholesky in full storage restricted to a band of bw columns.
// mode 1: factorise A; mode 2: forward-substitute the m columns of B with an
// already factorised A; any other mode: both. Returns 1 when a pivot is below
// 1e-20 (A or B then partly overwritten), else 0.
int Kvuti(double* a, int lda, double* b, int ldb, int n, int m, int bw, int mode, KavrinRootFault& fault);

// Inverts an upper triangular matrix in place (the strict lower triangle is
// set to 0). Returns 0, or the first row whose diagonal has a magnitude below
// 1e-20.
int KavrinTriangularInverse(double* t, int ldt, int n);

// Replaces the upper triangular T by the full symmetric T * T^T.
void KavrinTriangularGram(double* t, int ldt, int n);

// B := A * B column by column for ncols columns (A is m x k; the first k rows
// of B are read, the first m rows written). Returns false when the column
// buffer cannot be allocated.
bool BOAMB(const double* a, int lda, int m, int k, double* b, int ldb, int ncols);

// C += A B;  C += A B^T;  C -= A B^T.  A is m x k, C is m x n.
void KavrinMatMulAdd(const double* a, int lda, const double* b, int ldb, double* c, int ldc, int m, int n, int k);
void KavrinMatMulTAdd(const double* a, int lda, const double* b, int ldb, double* c, int ldc, int m, int n, int k);
void KavrinMatMulTSub(const double* a, int lda, const double* b, int ldb, double* c, int ldc, int m, int n, int k);

void KavrinCopyMatrix(const double* a, int lda, int m, int n, double* b, int ldb);
void KavrinCopyVector(const double* from, double* to, int n);
void KavrinZeroVector(double* v, int n);
void KavrinNegateVector(double* v, int n);

}  // namespace kavrin
