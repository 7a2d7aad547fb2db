#pragma once
// Small 3D value types: the point VxPoint3d, the free vector VxVector3d, the
// frame VxFrame3d (origin and three axes) and the running centroid
// VxCenterPoint3d.
//
// Points and vectors are homogeneous: the weight w is 1 for every point and 0
// for every vector that the constructors and operators produce, so an affine
// map translates points but not vectors. The in-place operators (except %=)
// touch x, y and z only. Nothing here allocates, checks or reports errors:
// normalising a zero vector or dividing by 0 gives IEEE infinities or NaN.
// Angles are in radians.

#include <cmath>

#include "core/geometry/MVector.h"

class VxAffinMap3d;
class VxFrame3d;
class VxPoint3d;

class VxVector3d : public _MVector {
 public:
  constexpr VxVector3d() noexcept : _MVector(0, 0, 0, 0) {}
  constexpr VxVector3d(double x_, double y_, double z_) noexcept : _MVector(0, x_, y_, z_) {}
  // a v1 + b v2 + c v3 of the frame (w 0).
  VxVector3d(const VxFrame3d& frame, double a, double b, double c) noexcept;

  static const VxVector3d XAxis;
  static const VxVector3d YAxis;
  static const VxVector3d ZAxis;

  VxVector3d operator+(const VxVector3d& b) const noexcept { return {x + b.x, y + b.y, z + b.z}; }
  VxVector3d operator-(const VxVector3d& b) const noexcept { return {x - b.x, y - b.y, z - b.z}; }
  VxVector3d operator-() const noexcept { return {-x, -y, -z}; }
  VxVector3d operator/(double s) const noexcept { return {x / s, y / s, z / s}; }
  // Cross product this x b.
  VxVector3d operator%(const VxVector3d& b) const noexcept {
    return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x};
  }
  VxVector3d& operator+=(const VxVector3d& b) noexcept {
    x += b.x;
    y += b.y;
    z += b.z;
    return *this;
  }
  VxVector3d& operator-=(const VxVector3d& b) noexcept {
    x -= b.x;
    y -= b.y;
    z -= b.z;
    return *this;
  }
  VxVector3d& operator*=(double s) noexcept {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  VxVector3d& operator/=(double s) noexcept {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  // this := this x b, with the weight set to 0.
  VxVector3d& operator%=(const VxVector3d& b) noexcept {
    *this = *this % b;
    return *this;
  }
  // The point this + p (weight 1).
  VxPoint3d operator+(const VxPoint3d& p) const noexcept;

  double Norm() const noexcept { return std::sqrt(x * x + y * y + z * z); }
  VxVector3d& Normalize() noexcept { return *this /= Norm(); }
  // acos of the normalised dot product, clamped so that parallel vectors
  // give 0 and opposite ones pi; a zero vector gives NaN.
  double Angle(const VxVector3d& b) const noexcept {
    const double c = (x * b.x + y * b.y + z * b.z) / (Norm() * b.Norm());
    return std::acos(c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c));  // NaN stays NaN
  }
  // |this . b| < tol.
  bool IsPerpendicular(const VxVector3d& b, double tol) const noexcept {
    return std::fabs(x * b.x + y * b.y + z * b.z) < tol;
  }
  // 1 - tol <= Norm() <= 1 + tol.
  bool IsNormalized(double tol) const noexcept {
    const double n = Norm();
    return 1.0 - tol <= n && n <= 1.0 + tol;
  }
  bool IsDegenerate(double tol) const noexcept {
    return std::fabs(x) < tol && std::fabs(y) < tol && std::fabs(z) < tol;
  }
  // False when either vector is shorter than tol; otherwise whether the
  // angle between them is at least tol (so opposite vectors count as
  // independent).
  bool IsLinearIndependent(const VxVector3d& b, double tol) const noexcept {
    if (b.Norm() < tol || Norm() < tol) return false;
    return Angle(b) >= tol;
  }
  VxPoint3d AsPoint() const noexcept;
  // In place: x, y, z := rows 0 to 2 of the map times (x, y, z, w), then
  // w := 0 (VxAffinMap3d.h).
  VxVector3d& Transform(const VxAffinMap3d& map) noexcept;
};

class VxPoint3d : public _MVector {
 public:
  constexpr VxPoint3d() noexcept : _MVector(1, 0, 0, 0) {}
  constexpr VxPoint3d(double x_, double y_, double z_) noexcept : _MVector(1, x_, y_, z_) {}
  // origin + a v1 + b v2 + c v3 of the frame (w 1).
  VxPoint3d(const VxFrame3d& frame, double a, double b, double c) noexcept;

  static const VxPoint3d origin;

  VxPoint3d operator+(const VxVector3d& v) const noexcept { return {x + v.x, y + v.y, z + v.z}; }
  VxPoint3d operator-(const VxVector3d& v) const noexcept { return {x - v.x, y - v.y, z - v.z}; }
  VxPoint3d& operator+=(const VxVector3d& v) noexcept {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  VxPoint3d& operator-=(const VxVector3d& v) noexcept {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  // The vector this - q.
  VxVector3d operator-(const VxPoint3d& q) const noexcept { return {x - q.x, y - q.y, z - q.z}; }
  VxVector3d AsVector() const noexcept { return {x, y, z}; }
  VxPoint3d MiddlePoint(const VxPoint3d& q) const noexcept {
    return {(x + q.x) * 0.5, (y + q.y) * 0.5, (z + q.z) * 0.5};
  }
  double Distance(const VxPoint3d& q) const noexcept { return std::sqrt(Distance2(q)); }
  double Distance2(const VxPoint3d& q) const noexcept {
    const double dx = x - q.x, dy = y - q.y, dz = z - q.z;
    return dx * dx + dy * dy + dz * dz;
  }
  // In place: x, y, z := rows 0 to 2 of the map times (x, y, z, w), then
  // w := 1 (VxAffinMap3d.h).
  VxPoint3d& Transform(const VxAffinMap3d& map) noexcept;
};

inline const VxVector3d VxVector3d::XAxis{1, 0, 0};
inline const VxVector3d VxVector3d::YAxis{0, 1, 0};
inline const VxVector3d VxVector3d::ZAxis{0, 0, 1};
inline const VxPoint3d VxPoint3d::origin{0, 0, 0};

inline VxPoint3d VxVector3d::operator+(const VxPoint3d& p) const noexcept { return {x + p.x, y + p.y, z + p.z}; }

inline VxPoint3d VxVector3d::AsPoint() const noexcept { return {x, y, z}; }

// Dot product (w ignored).
inline double operator*(const VxVector3d& a, const VxVector3d& b) noexcept { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline VxVector3d operator*(const VxVector3d& a, double s) noexcept { return {s * a.x, s * a.y, s * a.z}; }
inline VxVector3d operator*(double s, const VxVector3d& a) noexcept { return {s * a.x, s * a.y, s * a.z}; }
inline double Norm(const VxVector3d& v) noexcept { return v.Norm(); }
// The vector divided by its norm (weight 0); v is not changed.
inline VxVector3d Normalized(const VxVector3d& v) noexcept {
  const double n = v.Norm();
  return {v.x / n, v.y / n, v.z / n};
}
inline double Angle(const VxVector3d& a, const VxVector3d& b) noexcept { return a.Angle(b); }
// p + (b / (a + b)) (q - p): the mean of p and q weighted a : b.
inline VxPoint3d AffinCombination(const VxPoint3d& p, const VxPoint3d& q, double a, double b) noexcept {
  return p + (b / (a + b)) * (q - p);
}

// The angle brought into 0 ... 2 pi by whole turns; exactly 2 pi stays 2 pi.
// Angles beyond a few turns are reduced with a floating-point remainder, and a
// non-finite angle is returned unchanged.
double NormAngle(const double& angle);

// Orientation of three points in the x-y plane (z ignored): +1 for a left
// turn, -1 for a right turn; for collinear points -1 when p0 lies between p1
// and p2, +1 when p1 lies between p0 and p2, otherwise 0.
int CounterClockwise(const VxPoint3d& p0, const VxPoint3d& p1, const VxPoint3d& p2) noexcept;

class VxFrame3d {
 public:
  VxFrame3d() noexcept
      : m_Origin(VxPoint3d::origin), m_v1(VxVector3d::XAxis), m_v2(VxVector3d::YAxis), m_v3(VxVector3d::ZAxis) {}
  // Copies the four values unchanged: the axes are neither normalised nor
  // tested for orthogonality.
  VxFrame3d(const VxPoint3d& origin, const VxVector3d& v1, const VxVector3d& v2, const VxVector3d& v3) noexcept
      : m_Origin(origin), m_v1(v1), m_v2(v2), m_v3(v3) {}

  VxPoint3d Origin() const noexcept { return m_Origin; }
  VxPoint3d& Origin() noexcept { return m_Origin; }
  VxVector3d v1() const noexcept { return m_v1; }
  VxVector3d& v1() noexcept { return m_v1; }
  VxVector3d v2() const noexcept { return m_v2; }
  VxVector3d& v2() noexcept { return m_v2; }
  VxVector3d v3() const noexcept { return m_v3; }
  VxVector3d& v3() noexcept { return m_v3; }

 private:
  VxPoint3d m_Origin;
  VxVector3d m_v1, m_v2, m_v3;
};

inline VxVector3d::VxVector3d(const VxFrame3d& f, double a, double b, double c) noexcept
    : _MVector(0, a * f.v1().x + b * f.v2().x + c * f.v3().x, a * f.v1().y + b * f.v2().y + c * f.v3().y,
               a * f.v1().z + b * f.v2().z + c * f.v3().z) {}

inline VxPoint3d::VxPoint3d(const VxFrame3d& f, double a, double b, double c) noexcept
    : _MVector(1, f.Origin().x + a * f.v1().x + b * f.v2().x + c * f.v3().x,
               f.Origin().y + a * f.v1().y + b * f.v2().y + c * f.v3().y,
               f.Origin().z + a * f.v1().z + b * f.v2().z + c * f.v3().z) {}

// Running mean of points: m_x, m_y, m_z hold the current mean (not sums) of
// the m_iCount points added.
class VxCenterPoint3d {
 public:
  VxCenterPoint3d() noexcept = default;

  VxCenterPoint3d& Add(double x, double y, double z) noexcept;
  VxCenterPoint3d& Add(const VxPoint3d& p) noexcept { return Add(p.x, p.y, p.z); }
  // Removes one point; with a count of 1 or less the accumulator is reset
  // to (0, 0, 0) with count 0.
  VxCenterPoint3d& Subtract(double x, double y, double z) noexcept;
  VxCenterPoint3d& Subtract(const VxPoint3d& p) noexcept { return Subtract(p.x, p.y, p.z); }
  // Merges another accumulator (count-weighted mean).
  VxCenterPoint3d& Add(const VxCenterPoint3d& other) noexcept;
  // Mean := (x, y, z), count := 0: the next Add replaces this position.
  void Reset(double x, double y, double z) noexcept {
    m_x = x;
    m_y = y;
    m_z = z;
    m_iCount = 0;
  }
  // Shifts the mean; nothing when the count is 0.
  void Move(double dx, double dy, double dz) noexcept {
    if (m_iCount != 0) {
      m_x += dx;
      m_y += dy;
      m_z += dz;
    }
  }
  int GetCount() const noexcept { return m_iCount; }
  VxPoint3d Point() const noexcept { return {m_x, m_y, m_z}; }
  // The caller's message (when not empty) as one debug text, then the line
  // "m_iCount: %d, m_x %f, m_y %f, m_z %f".
  [[gnu::format(printf, 2, 3)]] void DbgPrintf(const char* format, ...) const;

  double m_x = 0.0;
  double m_y = 0.0;
  double m_z = 0.0;
  int m_iCount = 0;
};
