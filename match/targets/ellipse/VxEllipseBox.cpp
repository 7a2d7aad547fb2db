// Ellipse geometry from a fitted box.
#include "match/targets/ellipse/VxEllipseBox.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

double Wrap360(double a) {
  while (a < 0.0) a += 360.0;
  while (a >= 360.0) a -= 360.0;
  return a;
}

// The end point at u degrees of an ellipse with half axes hw (along sin u)
// and hh (along cos u) turned by phi.
VxPoint2d AxisPoint(double cx, double cy, double hw, double hh, double phi, double u) {
  const double su = std::sin(u * kDeg), cu = std::cos(u * kDeg);
  const double sp = std::sin(phi * kDeg), cp = std::cos(phi * kDeg);
  return {cx + su * hw * cp - cu * hh * sp, cy - su * hw * sp - cu * hh * cp};
}

}  // namespace

void VxEllipseBox::Set(const VxBox2D& box, bool rawFitterAngle) {
  m_box = box;
  m_rawFitterAngle = rawFitterAngle;
  // The axis formulas put the height on the major axis: a box whose width is
  // the larger side is taken as the same ellipse with the sides exchanged and
  // the angle turned by 90 degrees.
  double w = box.width, h = box.height, a = box.angle;
  if (w > h) {
    std::swap(w, h);
    a += 90.0;
  }
  const double cx = box.cx, cy = box.cy;
  m_majorAxis = h;
  const double alpha = Wrap360(a + 90.0);
  const double phi = rawFitterAngle ? 90.0 - alpha : alpha - 90.0;
  for (int i = 0; i < 4; ++i) {
    const double u = 90.0 * i;
    m_vertex[i] = AxisPoint(cx, cy, w / 2.0, h / 2.0, phi, rawFitterAngle ? 90.0 - u : u);
  }
  m_focalDistance = std::sqrt(std::fabs((w / 2.0) * (w / 2.0) - (h / 2.0) * (h / 2.0)));
  m_focus[0] = AxisPoint(cx, cy, m_focalDistance, m_focalDistance, phi, 0.0);
  m_focus[1] = AxisPoint(cx, cy, m_focalDistance, m_focalDistance, phi, 180.0);
  BoundingSquare(box, m_xMin, m_yMin, m_xMax, m_yMax);
}

void VxEllipseBox::BoundingSquare(const VxBox2D& box, double& xMin, double& yMin, double& xMax, double& yMax) {
  // Half the major axis (the larger side) and half a pixel.
  const double major = box.width > box.height ? box.width : box.height;
  const double s = (major + 0.5) / 2.0, cx = box.cx, cy = box.cy;
  xMin = std::trunc(cx - s);
  xMax = std::trunc(cx + s);
  yMin = std::trunc(cy - s);
  yMax = std::trunc(cy + s);
}

bool VxEllipseBox::IsPointOnEllipse(float x, float y, double tolerance) const {
  if (x < m_xMin || x > m_xMax || y < m_yMin || y > m_yMax) return false;
  const double ax = x - m_focus[0].x, ay = y - m_focus[0].y, bx = x - m_focus[1].x, by = y - m_focus[1].y;
  const double low = m_majorAxis - tolerance, high = m_majorAxis + tolerance;
  // The square roots of the sums of squares lie within a few units in the
  // last place of hypot (a little more where squares underflow); only a sum
  // that close to either end of the band needs hypot's own rounding.
  const double quick = std::sqrt(ax * ax + ay * ay) + std::sqrt(bx * bx + by * by);
  const double margin = 1e-12 * quick + 1e-150;
  if (std::isfinite(quick) && std::isfinite(low) && std::isfinite(high)) {
    if (quick - margin > low && quick + margin < high) return true;
    if (quick + margin < low || quick - margin > high) return false;
  }
  const double d = std::hypot(ax, ay) + std::hypot(bx, by);
  return d >= low && d <= high;
}

double VxEllipseBox::Perimeter() const {
  const double A = std::hypot(m_vertex[0].x - m_vertex[2].x, m_vertex[0].y - m_vertex[2].y) / 2.0;
  const double B = std::hypot(m_vertex[1].x - m_vertex[3].x, m_vertex[1].y - m_vertex[3].y) / 2.0;
  if (std::fabs(A) < 1e-5 || std::fabs(B) < 1e-5) return 0.0;
  const double q = (A - B) / (A + B);
  return std::numbers::pi * (A + B) * (1.0 + 3.0 * q * q / (10.0 + std::sqrt(4.0 - 3.0 * q * q)));
}

int VxEllipseBox::SampleOutline(double start, double end, std::vector<VxPoint2d>& points, int step) const {
  if (step < 1) step = 1;
  if (start > end) std::swap(start, end);
  if (end - start > 360.0) {
    start = 0.0;
    end = 360.0;
  }
  const double rho = -Wrap360(m_box.angle) * kDeg;
  const double cr = std::cos(rho), sr = std::sin(rho);
  const double hw = m_box.width / 2.0, hh = m_box.height / 2.0;
  for (double k = std::trunc(start); k < end + step; k += step) {
    double theta = k > end ? end : k;
    if (theta < 0.0) theta += 360.0;
    const double a = hw * std::cos(theta * kDeg), b = hh * std::sin(theta * kDeg);
    points.emplace_back(m_box.cx + a * cr + b * sr, m_box.cy + a * sr - b * cr);
  }
  return static_cast<int>(points.size());
}
