#pragma once
// Planar vectors and points: two doubles, x then y.
//
// A point plus a vector is a point, a point minus a point is a vector.
// Components are indexed from 0. Tolerances are absolute; operator== of both
// types compares with 1e-5 (the distance of the two values).

class VxLine2d;
class VxMatrix2d;
class VxPoint2d;

class VxVector2d {
 public:
  double x;
  double y;

  static const VxVector2d kXAxis;     // (1, 0)
  static const VxVector2d kYAxis;     // (0, 1)
  static const VxVector2d kIdentity;  // (0, 0)

  VxVector2d() : x(0.0), y(0.0) {}
  VxVector2d(double xx, double yy) : x(xx), y(yy) {}
  VxVector2d(const VxVector2d&) = default;
  // The unit vector at the angle a (radians): (cos a, sin a).
  explicit VxVector2d(double angle);
  VxVector2d& operator=(const VxVector2d&) = default;

  VxVector2d& set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
  }
  // 0 gives x, 1 gives y; no bounds test.
  double operator[](unsigned i) const { return i == 0 ? x : y; }
  double& operator[](unsigned i) { return i == 0 ? x : y; }

  VxVector2d operator+(const VxVector2d& v) const { return {x + v.x, y + v.y}; }
  VxVector2d operator-(const VxVector2d& v) const { return {x - v.x, y - v.y}; }
  VxVector2d& operator+=(const VxVector2d& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  VxVector2d& operator-=(const VxVector2d& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  VxVector2d operator*(double s) const { return {x * s, y * s}; }
  VxVector2d operator/(double s) const { return {x / s, y / s}; }
  VxVector2d& operator*=(double s) {
    x *= s;
    y *= s;
    return *this;
  }
  VxVector2d& operator/=(double s) {
    x /= s;
    y /= s;
    return *this;
  }
  VxVector2d operator-() const { return {-x, -y}; }
  VxVector2d& negate() {
    x = -x;
    y = -y;
    return *this;
  }

  // this := s·v
  VxVector2d& setToProduct(const VxVector2d& v, double s) {
    x = s * v.x;
    y = s * v.y;
    return *this;
  }
  // this := the upper-left 2×2 part of m applied to v (no translation).
  VxVector2d& setToProduct(const VxMatrix2d& m, const VxVector2d& v);
  // this := a + b
  VxVector2d& setToSum(const VxVector2d& a, const VxVector2d& b) {
    x = a.x + b.x;
    y = a.y + b.y;
    return *this;
  }
  // this := the upper-left 2×2 part of m applied to this.
  VxVector2d& transformBy(const VxMatrix2d& m);

  double length() const;
  double lengthSqrd() const { return x * x + y * y; }
  double dotProduct(const VxVector2d& v) const { return x * v.x + y * v.y; }
  // x·v.y − y·v.x: positive when v lies counter-clockwise of this.
  double crossProduct(const VxVector2d& v) const { return x * v.y - y * v.x; }
  // The vector turned by +90°: (−y, x).
  VxVector2d perpVector() const { return {-y, x}; }

  // atan2(y, x).
  double angle() const;
  // The unsigned angle to v, 0 … π. The cosine is clamped to [−1, 1], so
  // parallel and opposite vectors give 0 and π; a zero vector gives NaN.
  double angleTo(const VxVector2d& v) const;

  // A unit copy; (0, 0) for a vector of length exactly 0.
  VxVector2d normal() const;
  // The same in place; a zero vector stays unchanged.
  VxVector2d& normalize();

  // Complex multiplication by r; a unit r turns the vector by the angle of r.
  VxVector2d& rotateBy(const VxVector2d& r);
  // Turns by the angle a (radians).
  VxVector2d& rotateBy(double angle);

  // Reflects the vector, taken as a point, across the infinite line through
  // the segment. A segment shorter than 1e-5 leaves the vector unchanged.
  VxVector2d& mirror(const VxLine2d& line);

  bool isUnitLength(double tol) const;
  bool isZeroLength(double tol) const;
  bool isParallelTo(const VxVector2d& v, double tol) const;       // |cross| < tol
  bool isPerpendicularTo(const VxVector2d& v, double tol) const;  // |dot| < tol
  bool isEqualTo(const VxVector2d& v, double tol) const;          // |this − v| ≤ tol

  bool operator==(const VxVector2d& v) const { return isEqualTo(v, 1e-5); }
  bool operator!=(const VxVector2d& v) const { return !isEqualTo(v, 1e-5); }
};

class VxPoint2d {
 public:
  double x;
  double y;

  static const VxPoint2d kOrigin;  // (0, 0)

  VxPoint2d() : x(0.0), y(0.0) {}
  VxPoint2d(double xx, double yy) : x(xx), y(yy) {}
  VxPoint2d(const VxPoint2d&) = default;
  VxPoint2d& operator=(const VxPoint2d&) = default;

  VxPoint2d& set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
  }
  double operator[](unsigned i) const { return i == 0 ? x : y; }
  double& operator[](unsigned i) { return i == 0 ? x : y; }

  VxPoint2d operator+(const VxVector2d& v) const { return {x + v.x, y + v.y}; }
  VxPoint2d operator-(const VxVector2d& v) const { return {x - v.x, y - v.y}; }
  VxVector2d operator-(const VxPoint2d& p) const { return {x - p.x, y - p.y}; }
  VxPoint2d& operator+=(const VxVector2d& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  VxPoint2d& operator-=(const VxVector2d& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  VxPoint2d operator*(double s) const { return {x * s, y * s}; }
  VxPoint2d operator/(double s) const { return {x / s, y / s}; }
  VxPoint2d& operator*=(double s) {
    x *= s;
    y *= s;
    return *this;
  }
  VxPoint2d& operator/=(double s) {
    x /= s;
    y /= s;
    return *this;
  }

  // this := m applied to p, including the translation column of m.
  VxPoint2d& setToProduct(const VxMatrix2d& m, const VxPoint2d& p);
  // this := m applied to this, including the translation column of m.
  VxPoint2d& transformBy(const VxMatrix2d& m);

  double distanceTo(const VxPoint2d& p) const;
  double distanceToSq(const VxPoint2d& p) const {
    const double dx = x - p.x, dy = y - p.y;
    return dx * dx + dy * dy;
  }
  bool isEqualTo(const VxPoint2d& p, double tol) const;  // distance ≤ tol

  bool operator==(const VxPoint2d& p) const { return isEqualTo(p, 1e-5); }
  bool operator!=(const VxPoint2d& p) const { return !isEqualTo(p, 1e-5); }
};
