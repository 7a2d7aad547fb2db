#pragma once
// Reference results from Eigen for the geometry tests. The decompositions live
// in one translation unit, so the test files include only Eigen's core.

#include <Eigen/Core>

namespace oracle {

using Mat = Eigen::MatrixXd;
using Vec = Eigen::VectorXd;

Mat SolveLU(const Mat& A, const Mat& B);       // partial-pivot LU
Mat Inverse(const Mat& A);                     // partial-pivot LU
double Determinant(const Mat& A);              // full-pivot LU
Vec SolveLLT(const Mat& N, const Vec& b);      // Cholesky of a normal matrix
Vec LeastSquares(const Mat& A, const Vec& l);  // column-pivot QR
double Cond1(const Mat& A);                    // condition number in the 1-norm

}  // namespace oracle
