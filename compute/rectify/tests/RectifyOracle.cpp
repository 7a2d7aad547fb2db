/*
 * Computes projective maps between two planes from point pairs with Eigen, in two independent
 * ways. DltHomography conditions both point sets, solves a homogeneous system for nine
 * coefficients and undoes the conditioning, while LinearisedProjective fixes the ninth coefficient
 * at 1 and solves for the other eight on the raw coordinates. A homography is defined up to a
 * factor, so Unit fixes its length, and Normalised also its sign, before elements are compared.
 */
#include "compute/rectify/tests/RectifyOracle.h"

#include <cmath>

#include <Eigen/Dense>

namespace rectify_test {

namespace {

// Moves the points' centroid to the origin and their mean distance to
// sqrt(2).
Eigen::Matrix3d Conditioner(const std::vector<Eigen::Vector2d>& p) {
  Eigen::Vector2d c = Eigen::Vector2d::Zero();
  for (const auto& q : p) c += q;
  c /= static_cast<double>(p.size());
  double mean = 0.0;
  for (const auto& q : p) mean += (q - c).norm();
  mean /= static_cast<double>(p.size());
  // Needs at least two distinct points, since a mean distance of 0 has no finite scale.
  const double s = std::sqrt(2.0) / mean;
  Eigen::Matrix3d t;
  t << s, 0, -s * c.x(), 0, s, -s * c.y(), 0, 0, 1;
  return t;
}

Homography Unit(const Eigen::Matrix3d& h) {
  const Eigen::Matrix3d u = h / h.norm();
  Homography r;
  for (int i = 0; i < 9; ++i) r[i] = u(i / 3, i % 3);
  return r;
}

}  // namespace

Homography DltHomography(const std::vector<Pair>& pairs) {
  std::vector<Eigen::Vector2d> src, dst;
  for (const Pair& p : pairs) {
    src.emplace_back(p.x, p.y);
    dst.emplace_back(p.X, p.Y);
  }
  const Eigen::Matrix3d ts = Conditioner(src), td = Conditioner(dst);
  Eigen::MatrixXd a(2 * pairs.size(), 9);
  for (size_t i = 0; i < pairs.size(); ++i) {
    const Eigen::Vector3d s = ts * Eigen::Vector3d(src[i].x(), src[i].y(), 1.0);
    const Eigen::Vector3d d = td * Eigen::Vector3d(dst[i].x(), dst[i].y(), 1.0);
    const double x = s.x() / s.z(), y = s.y() / s.z(), X = d.x() / d.z(), Y = d.y() / d.z();
    a.row(2 * i) << x, y, 1, 0, 0, 0, -X * x, -X * y, -X;
    a.row(2 * i + 1) << 0, 0, 0, x, y, 1, -Y * x, -Y * y, -Y;
  }
  Eigen::JacobiSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeFullV);
  // Column 8 belongs to the smallest singular value. Four pairs give an 8 x 9 system, for which a
  // thin V would lack this column, hence ComputeFullV.
  const Eigen::VectorXd h = svd.matrixV().col(8);
  Eigen::Matrix3d hn;
  hn << h(0), h(1), h(2), h(3), h(4), h(5), h(6), h(7), h(8);
  return Unit(td.inverse() * hn * ts);
}

std::array<double, 8> LinearisedProjective(const std::vector<Pair>& pairs) {
  Eigen::MatrixXd a(2 * pairs.size(), 8);
  Eigen::VectorXd l(2 * pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) {
    const Pair& p = pairs[i];
    a.row(2 * i) << p.x, p.y, 1, 0, 0, 0, -p.X * p.x, -p.X * p.y;
    a.row(2 * i + 1) << 0, 0, 0, p.x, p.y, 1, -p.Y * p.x, -p.Y * p.y;
    l(2 * i) = p.X;
    l(2 * i + 1) = p.Y;
  }
  const Eigen::VectorXd c = a.colPivHouseholderQr().solve(l);
  std::array<double, 8> r;
  for (int i = 0; i < 8; ++i) r[i] = c(i);
  return r;
}

Homography Normalised(const Homography& a, const Homography& b) {
  double norm = 0.0;
  int largest = 0;
  for (int i = 0; i < 9; ++i) {
    norm += a[i] * a[i];
    if (std::fabs(b[i]) > std::fabs(b[largest])) largest = i;
  }
  norm = std::sqrt(norm);
  // a and -a are the same map. The largest element of b decides because its sign is the least
  // affected by rounding.
  const double sign = (a[largest] < 0) == (b[largest] < 0) ? 1.0 : -1.0;
  Homography r;
  for (int i = 0; i < 9; ++i) r[i] = sign * a[i] / norm;
  return r;
}

}  // namespace rectify_test
