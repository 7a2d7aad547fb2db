/*
 * Each function hands its matrices to a fresh Eigen decomposition and returns the plain result, so
 * nothing is kept between calls.
 */
#include "core/geometry/tests/EigenOracle.h"

#include <Eigen/Cholesky>
#include <Eigen/LU>
#include <Eigen/QR>

namespace oracle {

Mat SolveLU(const Mat& A, const Mat& B) { return A.partialPivLu().solve(B); }

Mat Inverse(const Mat& A) { return A.partialPivLu().inverse(); }

double Determinant(const Mat& A) { return A.fullPivLu().determinant(); }

Vec SolveLLT(const Mat& N, const Vec& b) { return N.llt().solve(b); }

Vec LeastSquares(const Mat& A, const Vec& l) { return A.colPivHouseholderQr().solve(l); }

double Cond1(const Mat& A) {
  // The 1-norm is the largest absolute column sum: diag(1, 4) gives 4 · 1 = 4.
  const Mat inv = Inverse(A);
  return A.cwiseAbs().colwise().sum().maxCoeff() * inv.cwiseAbs().colwise().sum().maxCoeff();
}

}  // namespace oracle
