/*
 * Does plane vector and point arithmetic on x and y, with 3x3 homogeneous matrices for transforms.
 * Vectors use only the upper-left 2x2 part, so a translation leaves them alone, while points also
 * take the translation and the perspective divide. The transformBy methods pass the object as its
 * own source, so both setToProduct methods read the input before writing.
 */
#include "core/geometry/VxVector2d.h"

#include "core/geometry/VxLine2d.h"
#include "core/geometry/VxMatrix2d.h"

#include <algorithm>
#include <cmath>

const VxVector2d VxVector2d::kXAxis(1.0, 0.0);
const VxVector2d VxVector2d::kYAxis(0.0, 1.0);
const VxVector2d VxVector2d::kIdentity(0.0, 0.0);
const VxPoint2d VxPoint2d::kOrigin(0.0, 0.0);

VxVector2d::VxVector2d(double angle) : x(std::cos(angle)), y(std::sin(angle)) {}

VxVector2d& VxVector2d::setToProduct(const VxMatrix2d& m, const VxVector2d& v) {
  const double vx = v.x, vy = v.y;  // v may be this
  x = m(0, 0) * vx + m(0, 1) * vy;
  y = m(1, 0) * vx + m(1, 1) * vy;
  return *this;
}

VxVector2d& VxVector2d::transformBy(const VxMatrix2d& m) { return setToProduct(m, *this); }

double VxVector2d::length() const { return std::sqrt(x * x + y * y); }

double VxVector2d::angle() const { return std::atan2(y, x); }

double VxVector2d::angleTo(const VxVector2d& v) const {
  const double c = dotProduct(v) / (v.length() * length());
  if (std::isnan(c)) return c;  // a zero vector
  // Rounding can push the cosine just past 1, where acos would give NaN. The result is unsigned, 0
  // to pi.
  return std::acos(std::clamp(c, -1.0, 1.0));
}

VxVector2d VxVector2d::normal() const {
  const double l = length();
  if (l == 0.0) return kIdentity;
  return {x / l, y / l};
}

VxVector2d& VxVector2d::normalize() {
  const double l = length();
  if (l != 0.0) {
    x /= l;
    y /= l;
  }
  return *this;
}

// Multiplies as complex numbers, with r as (cos, sin): (1, 0) by (0, 1) gives (0, 1). An r that is
// not of unit length also scales.
VxVector2d& VxVector2d::rotateBy(const VxVector2d& r) {
  const double nx = x * r.x - y * r.y;
  const double ny = x * r.y + y * r.x;
  x = nx;
  y = ny;
  return *this;
}

VxVector2d& VxVector2d::rotateBy(double angle) { return rotateBy(VxVector2d(angle)); }

// Treats x and y as a position and reflects it through its foot on the infinite line. For the line
// (0, 1) to (1, 1), (2, 3) has t = 2 and foot (2, 1), giving (2, -1). A line shorter than 1e-5 has
// no usable direction and changes nothing.
VxVector2d& VxVector2d::mirror(const VxLine2d& line) {
  const VxVector2d d = line.end - line.start;
  if (d.length() < 1e-5) return *this;
  const double len2 = d.lengthSqrd();
  const double t = ((x - line.start.x) * d.x + (y - line.start.y) * d.y) / len2;
  const double fx = line.start.x + d.x * t;
  const double fy = line.start.y + d.y * t;
  x = 2.0 * fx - x;
  y = 2.0 * fy - y;
  return *this;
}

bool VxVector2d::isUnitLength(double tol) const { return std::fabs(length() - 1.0) <= tol; }
bool VxVector2d::isZeroLength(double tol) const { return length() <= tol; }
bool VxVector2d::isParallelTo(const VxVector2d& v, double tol) const { return std::fabs(crossProduct(v)) < tol; }
bool VxVector2d::isPerpendicularTo(const VxVector2d& v, double tol) const { return std::fabs(dotProduct(v)) < tol; }
bool VxVector2d::isEqualTo(const VxVector2d& v, double tol) const { return (*this - v).length() <= tol; }

VxPoint2d& VxPoint2d::setToProduct(const VxMatrix2d& m, const VxPoint2d& p) {
  const double px = p.x, py = p.y;  // p may be this
  const double w = m(2, 0) * px + m(2, 1) * py + m(2, 2);
  double nx = m(0, 0) * px + m(0, 1) * py + m(0, 2);
  double ny = m(1, 0) * px + m(1, 1) * py + m(1, 2);
  // An affine last row (0, 0, 1) gives w = 1 for finite points and skips the division; w = 0 is
  // not caught and yields infinities or NaN.
  if (w != 1.0) {
    nx /= w;
    ny /= w;
  }
  x = nx;
  y = ny;
  return *this;
}

VxPoint2d& VxPoint2d::transformBy(const VxMatrix2d& m) { return setToProduct(m, *this); }

double VxPoint2d::distanceTo(const VxPoint2d& p) const { return std::sqrt(distanceToSq(p)); }

bool VxPoint2d::isEqualTo(const VxPoint2d& p, double tol) const { return distanceTo(p) <= tol; }
