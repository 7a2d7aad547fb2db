// Ellipse fit through OpenCV (the only place of the library that sees it).
#include "match/targets/ellipse/VxEllipseFit.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>

VxBox2D VxFitEllipseRaw(const std::vector<VxPoint2f>& points, std::size_t minPoints) {
  if (points.size() < std::max<std::size_t>(minPoints, 5)) return {};
  std::vector<cv::Point2f> in;
  in.reserve(points.size());
  for (const VxPoint2f& p : points) in.emplace_back(p.x, p.y);
  cv::RotatedRect r;
  try {
    r = cv::fitEllipse(in);
  } catch (const cv::Exception&) {
    return {};
  }
  VxBox2D box{r.center.x, r.center.y, r.size.width, r.size.height, r.angle};
  if (!std::isfinite(box.cx) || !std::isfinite(box.cy) || !std::isfinite(box.width) || !std::isfinite(box.height) ||
      !std::isfinite(box.angle))
    return {};
  if (box.width > box.height) {
    std::swap(box.width, box.height);
    box.angle += 90.0f;
  }
  return box;
}

VxBox2D VxToDetectorBox(const VxBox2D& raw) {
  VxBox2D box = raw;
  box.angle = 360.0f - raw.angle;
  if (box.angle > 180.0f) box.angle -= 180.0f;
  box.cx += 0.5f;
  box.cy += 0.5f;
  return box;
}

VxBox2D VxFitEllipse(const std::vector<VxPoint2f>& points) { return VxToDetectorBox(VxFitEllipseRaw(points)); }

namespace {

// Solves the symmetric positive definite system m x = r (size k, row-major
// m) by Cholesky. False when a pivot falls below tiny times the largest
// diagonal element: the system is then too close to singular for the
// closed form to agree with the fitter's decomposition.
template <int k>
bool SolveCholesky(double (&m)[k][k], double (&r)[k], double tiny) {
  double largest = 0.0;
  for (int i = 0; i < k; ++i) largest = std::max(largest, m[i][i]);
  if (!(largest > 0.0)) return false;
  for (int j = 0; j < k; ++j) {
    double d = m[j][j];
    for (int p = 0; p < j; ++p) d -= m[j][p] * m[j][p];
    if (!(d > tiny * largest)) return false;
    m[j][j] = std::sqrt(d);
    for (int i = j + 1; i < k; ++i) {
      double v = m[i][j];
      for (int p = 0; p < j; ++p) v -= m[i][p] * m[j][p];
      m[i][j] = v / m[j][j];
    }
  }
  for (int i = 0; i < k; ++i) {
    double v = r[i];
    for (int p = 0; p < i; ++p) v -= m[i][p] * r[p];
    r[i] = v / m[i][i];
  }
  for (int i = k - 1; i >= 0; --i) {
    double v = r[i];
    for (int p = i + 1; p < k; ++p) v -= m[p][i] * r[p];
    r[i] = v / m[i][i];
  }
  return true;
}

// Normal equations of one least-squares row a (length k) with the right
// side b, added to m and r.
template <int k>
void AddRow(double (&m)[k][k], double (&r)[k], const double (&a)[k], double b) {
  for (int i = 0; i < k; ++i) {
    r[i] += a[i] * b;
    for (int j = 0; j <= i; ++j) m[i][j] += a[i] * a[j];
  }
}

template <int k>
void MirrorLower(double (&m)[k][k]) {
  for (int i = 0; i < k; ++i)
    for (int j = i + 1; j < k; ++j) m[i][j] = m[j][i];
}

// Normal equations square the condition of the design: a pivot below
// 1e-10 of the diagonal means a condition of the design above about 1e5,
// well below the point (about 1e7) where the fitter starts to treat the
// sample as degenerate.
constexpr double kTinyPivot = 1e-10;

}  // namespace

bool VxFitEllipseQuickRaw(const VxPoint2f* points, int n, VxBox2D& box) {
  if (n < 6) return false;
  // Centroid and scale (single precision where the fitter works so).
  float cx = 0.0f, cy = 0.0f;
  for (int i = 0; i < n; ++i) {
    cx += points[i].x;
    cy += points[i].y;
  }
  cx /= static_cast<float>(n);
  cy /= static_cast<float>(n);
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += std::fabs(points[i].x - cx) + std::fabs(points[i].y - cy);
  const double scale = 100.0 / (s > FLT_EPSILON ? s : FLT_EPSILON);
  auto scaled = [&](int i, double& x, double& y) {
    x = static_cast<double>(points[i].x - cx) * scale;
    y = static_cast<double>(points[i].y - cy) * scale;
  };

  // The conic through the points: -A x² - B y² - C xy + D x + E y = 1.
  double m5[5][5] = {}, g[5] = {};
  for (int i = 0; i < n; ++i) {
    double x = 0.0, y = 0.0;
    scaled(i, x, y);
    const double a[5] = {-x * x, -y * y, -x * y, x, y};
    AddRow(m5, g, a, 1.0);
  }
  MirrorLower(m5);
  if (!SolveCholesky(m5, g, kTinyPivot)) return false;

  // Its centre, where the gradient vanishes.
  const double det = 4.0 * g[0] * g[1] - g[2] * g[2];
  const double norm = std::max({std::fabs(4.0 * g[0] * g[1]), g[2] * g[2], 1e-300});
  if (!(std::fabs(det) > 1e-12 * norm)) return false;
  const double x0 = (g[3] * 2.0 * g[1] - g[2] * g[4]) / det;
  const double y0 = (2.0 * g[0] * g[4] - g[2] * g[3]) / det;

  // The quadratic terms about the centre: a X² + b Y² + c XY = 1.
  double m3[3][3] = {}, q[3] = {};
  for (int i = 0; i < n; ++i) {
    double x = 0.0, y = 0.0;
    scaled(i, x, y);
    const double dx = x - x0, dy = y - y0;
    const double a[3] = {dx * dx, dy * dy, dx * dy};
    AddRow(m3, q, a, 1.0);
  }
  MirrorLower(m3);
  if (!SolveCholesky(m3, q, kTinyPivot)) return false;

  // Axes and angle: the eigenvalues of the quadratic form are (a + b -+ t) / 2.
  const double theta = -0.5 * std::atan2(q[2], q[1] - q[0]);
  const double t = std::fabs(q[2]) > 1e-8 ? q[2] / std::sin(-2.0 * theta) : q[1] - q[0];
  double r1 = std::fabs(q[0] + q[1] - t), r2 = std::fabs(q[0] + q[1] + t);
  if (r1 > 1e-8) r1 = std::sqrt(2.0 / r1);
  if (r2 > 1e-8) r2 = std::sqrt(2.0 / r2);
  VxBox2D out;
  out.cx = static_cast<float>(x0 / scale) + cx;
  out.cy = static_cast<float>(y0 / scale) + cy;
  out.width = static_cast<float>(r1 * 2.0 / scale);
  out.height = static_cast<float>(r2 * 2.0 / scale);
  // The fitter reports an angle only for the boxes whose axes it swaps
  // (the usual case: the first root belongs to the larger axis); the others
  // keep 0.
  out.angle = 0.0f;
  if (out.width > out.height) {
    std::swap(out.width, out.height);
    out.angle = static_cast<float>(90.0 + theta * 180.0 / CV_PI);
  }
  if (out.angle < -180.0f) out.angle += 360.0f;
  if (out.angle > 360.0f) out.angle -= 360.0f;
  if (!std::isfinite(out.cx) || !std::isfinite(out.cy) || !std::isfinite(out.width) || !std::isfinite(out.height) ||
      !std::isfinite(out.angle))
    return false;
  box = out;
  return true;
}

VxBox2D VxFitSampleEllipse(const std::vector<VxPoint2f>& points) {
  VxBox2D box;
  if (VxFitEllipseQuickRaw(points.data(), static_cast<int>(points.size()), box)) return VxToDetectorBox(box);
  return VxFitEllipse(points);
}
