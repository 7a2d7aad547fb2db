#pragma once
// AcGe value types of the CAD interface: 2D and 3D points and vectors, the
// 4 x 4 matrix AcGeMatrix3d, the plane AcGePlane and the tolerance AcGeTol
// with the global default AcGeContext::gTol (1e-10 for points and vectors).
//
// Matrices multiply column vectors: p' = M p, the translation sits in the
// last column (entry[i][3]), as in VxAffinMap3d (cadhost/db/GeConvert.h
// converts). Angles are in radians.
//
// The coordinate system of a plane and of the world-to-plane matrices is the
// arbitrary-axis frame of the plane's normal: when |n.x| and |n.y| are both
// below 1/64 the x axis is (0,1,0) x n, otherwise (0,0,1) x n (normalised);
// the y axis is n x x.

#include <cmath>

#include "cadhost/arx/adesk.h"

class AcGeMatrix3d;
class AcGePlane;
class AcGePoint3d;
class AcGeVector3d;

class AcGeTol {
 public:
  constexpr AcGeTol() noexcept = default;
  constexpr double equalPoint() const noexcept { return mPoint; }
  constexpr double equalVector() const noexcept { return mVector; }
  void setEqualPoint(double tol) noexcept { mPoint = tol; }
  void setEqualVector(double tol) noexcept { mVector = tol; }

 private:
  double mPoint = 1e-10;
  double mVector = 1e-10;
};

struct AcGeContext {
  // The default tolerance of every comparison that takes none.
  static AcGeTol gTol;
};
inline AcGeTol AcGeContext::gTol{};

class AcGeVector2d {
 public:
  constexpr AcGeVector2d() noexcept = default;
  constexpr AcGeVector2d(double x_, double y_) noexcept : x(x_), y(y_) {}
  static const AcGeVector2d kXAxis;
  static const AcGeVector2d kYAxis;

  AcGeVector2d operator+(const AcGeVector2d& v) const noexcept { return {x + v.x, y + v.y}; }
  AcGeVector2d operator-(const AcGeVector2d& v) const noexcept { return {x - v.x, y - v.y}; }
  AcGeVector2d operator-() const noexcept { return {-x, -y}; }
  AcGeVector2d operator*(double s) const noexcept { return {x * s, y * s}; }
  AcGeVector2d operator/(double s) const noexcept { return {x / s, y / s}; }
  AcGeVector2d& operator+=(const AcGeVector2d& v) noexcept {
    x += v.x;
    y += v.y;
    return *this;
  }
  AcGeVector2d& operator-=(const AcGeVector2d& v) noexcept {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  AcGeVector2d& operator*=(double s) noexcept {
    x *= s;
    y *= s;
    return *this;
  }
  double dotProduct(const AcGeVector2d& v) const noexcept { return x * v.x + y * v.y; }
  double length() const noexcept { return std::hypot(x, y); }
  double lengthSqrd() const noexcept { return x * x + y * y; }
  // Angle from the x axis, 0 to 2 pi.
  double angle() const noexcept;
  AcGeVector2d normal(const AcGeTol& tol = AcGeContext::gTol) const noexcept;
  AcGeVector2d& normalize(const AcGeTol& tol = AcGeContext::gTol) noexcept { return *this = normal(tol); }
  bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const noexcept { return length() <= tol.equalVector(); }
  bool isEqualTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const noexcept {
    return (*this - v).length() <= tol.equalVector();
  }
  bool operator==(const AcGeVector2d& v) const noexcept { return isEqualTo(v); }
  bool operator!=(const AcGeVector2d& v) const noexcept { return !isEqualTo(v); }
  double operator[](int i) const noexcept { return i == 0 ? x : y; }
  double& operator[](int i) noexcept { return i == 0 ? x : y; }
  AcGeVector2d& set(double x_, double y_) noexcept {
    x = x_;
    y = y_;
    return *this;
  }

  double x = 0, y = 0;
};
inline const AcGeVector2d AcGeVector2d::kXAxis{1, 0};
inline const AcGeVector2d AcGeVector2d::kYAxis{0, 1};

class AcGePoint2d {
 public:
  constexpr AcGePoint2d() noexcept = default;
  constexpr AcGePoint2d(double x_, double y_) noexcept : x(x_), y(y_) {}
  static const AcGePoint2d kOrigin;

  AcGePoint2d operator+(const AcGeVector2d& v) const noexcept { return {x + v.x, y + v.y}; }
  AcGePoint2d operator-(const AcGeVector2d& v) const noexcept { return {x - v.x, y - v.y}; }
  AcGeVector2d operator-(const AcGePoint2d& p) const noexcept { return {x - p.x, y - p.y}; }
  AcGePoint2d& operator+=(const AcGeVector2d& v) noexcept {
    x += v.x;
    y += v.y;
    return *this;
  }
  AcGePoint2d& operator-=(const AcGeVector2d& v) noexcept {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  double distanceTo(const AcGePoint2d& p) const noexcept { return std::hypot(x - p.x, y - p.y); }
  AcGeVector2d asVector() const noexcept { return {x, y}; }
  bool isEqualTo(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const noexcept {
    return distanceTo(p) <= tol.equalPoint();
  }
  bool operator==(const AcGePoint2d& p) const noexcept { return isEqualTo(p); }
  bool operator!=(const AcGePoint2d& p) const noexcept { return !isEqualTo(p); }
  double operator[](int i) const noexcept { return i == 0 ? x : y; }
  double& operator[](int i) noexcept { return i == 0 ? x : y; }
  AcGePoint2d& set(double x_, double y_) noexcept {
    x = x_;
    y = y_;
    return *this;
  }

  double x = 0, y = 0;
};
inline const AcGePoint2d AcGePoint2d::kOrigin{0, 0};

class AcGeVector3d {
 public:
  constexpr AcGeVector3d() noexcept = default;
  constexpr AcGeVector3d(double x_, double y_, double z_) noexcept : x(x_), y(y_), z(z_) {}
  static const AcGeVector3d kIdentity;  // the zero vector
  static const AcGeVector3d kXAxis;
  static const AcGeVector3d kYAxis;
  static const AcGeVector3d kZAxis;

  AcGeVector3d operator+(const AcGeVector3d& v) const noexcept { return {x + v.x, y + v.y, z + v.z}; }
  AcGeVector3d operator-(const AcGeVector3d& v) const noexcept { return {x - v.x, y - v.y, z - v.z}; }
  AcGeVector3d operator-() const noexcept { return {-x, -y, -z}; }
  AcGeVector3d operator*(double s) const noexcept { return {x * s, y * s, z * s}; }
  AcGeVector3d operator/(double s) const noexcept { return {x / s, y / s, z / s}; }
  AcGeVector3d& operator+=(const AcGeVector3d& v) noexcept {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  AcGeVector3d& operator-=(const AcGeVector3d& v) noexcept {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  AcGeVector3d& operator*=(double s) noexcept {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  AcGeVector3d& operator/=(double s) noexcept {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }

  double dotProduct(const AcGeVector3d& v) const noexcept { return x * v.x + y * v.y + z * v.z; }
  AcGeVector3d crossProduct(const AcGeVector3d& v) const noexcept {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }
  double length() const noexcept { return std::sqrt(x * x + y * y + z * z); }
  double lengthSqrd() const noexcept { return x * x + y * y + z * z; }
  // The unit vector; a vector not longer than the tolerance, or of length 1
  // within rounding, stays as it is.
  AcGeVector3d normal(const AcGeTol& tol = AcGeContext::gTol) const noexcept;
  AcGeVector3d& normalize(const AcGeTol& tol = AcGeContext::gTol) noexcept { return *this = normal(tol); }
  bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const noexcept { return length() <= tol.equalVector(); }
  bool isUnitLength(const AcGeTol& tol = AcGeContext::gTol) const noexcept {
    return std::fabs(length() - 1.0) <= tol.equalVector();
  }
  bool isParallelTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const noexcept;
  bool isCodirectionalTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const noexcept;
  bool isPerpendicularTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const noexcept;
  // Angle between the two, 0 to pi.
  double angleTo(const AcGeVector3d& v) const noexcept;
  // Angle from this to v turning counter-clockwise about ref, 0 to 2 pi.
  double angleTo(const AcGeVector3d& v, const AcGeVector3d& ref) const noexcept;
  // A vector perpendicular to this one (the arbitrary-axis x axis).
  AcGeVector3d perpVector() const noexcept;
  AcGeVector3d& transformBy(const AcGeMatrix3d& m) noexcept;
  AcGeVector3d& rotateBy(double angle, const AcGeVector3d& axis) noexcept;
  bool isEqualTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const noexcept {
    return (*this - v).length() <= tol.equalVector();
  }
  bool operator==(const AcGeVector3d& v) const noexcept { return isEqualTo(v); }
  bool operator!=(const AcGeVector3d& v) const noexcept { return !isEqualTo(v); }
  double operator[](int i) const noexcept { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](int i) noexcept { return i == 0 ? x : (i == 1 ? y : z); }
  AcGeVector3d& set(double x_, double y_, double z_) noexcept {
    x = x_;
    y = y_;
    z = z_;
    return *this;
  }
  // The point at the tip of the vector from the origin.
  AcGePoint3d asPoint() const noexcept;

  double x = 0, y = 0, z = 0;
};
inline const AcGeVector3d AcGeVector3d::kIdentity{0, 0, 0};
inline const AcGeVector3d AcGeVector3d::kXAxis{1, 0, 0};
inline const AcGeVector3d AcGeVector3d::kYAxis{0, 1, 0};
inline const AcGeVector3d AcGeVector3d::kZAxis{0, 0, 1};
inline AcGeVector3d operator*(double s, const AcGeVector3d& v) noexcept { return v * s; }

class AcGePoint3d {
 public:
  constexpr AcGePoint3d() noexcept = default;
  constexpr AcGePoint3d(double x_, double y_, double z_) noexcept : x(x_), y(y_), z(z_) {}
  static const AcGePoint3d kOrigin;

  AcGePoint3d operator+(const AcGeVector3d& v) const noexcept { return {x + v.x, y + v.y, z + v.z}; }
  AcGePoint3d operator-(const AcGeVector3d& v) const noexcept { return {x - v.x, y - v.y, z - v.z}; }
  AcGeVector3d operator-(const AcGePoint3d& p) const noexcept { return {x - p.x, y - p.y, z - p.z}; }
  AcGePoint3d& operator+=(const AcGeVector3d& v) noexcept {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  AcGePoint3d& operator-=(const AcGeVector3d& v) noexcept {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  AcGePoint3d operator*(double s) const noexcept { return {x * s, y * s, z * s}; }
  AcGePoint3d operator/(double s) const noexcept { return {x / s, y / s, z / s}; }

  double distanceTo(const AcGePoint3d& p) const noexcept { return (*this - p).length(); }
  AcGeVector3d asVector() const noexcept { return {x, y, z}; }
  AcGePoint3d& transformBy(const AcGeMatrix3d& m) noexcept;
  AcGePoint3d& setToProduct(const AcGeMatrix3d& m, const AcGePoint3d& p) noexcept {
    *this = p;
    return transformBy(m);
  }
  // The foot of the perpendicular from this point onto the plane.
  AcGePoint3d orthoProject(const AcGePlane& plane) const noexcept;
  bool isEqualTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const noexcept {
    return distanceTo(p) <= tol.equalPoint();
  }
  bool operator==(const AcGePoint3d& p) const noexcept { return isEqualTo(p); }
  bool operator!=(const AcGePoint3d& p) const noexcept { return !isEqualTo(p); }
  double operator[](int i) const noexcept { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](int i) noexcept { return i == 0 ? x : (i == 1 ? y : z); }
  AcGePoint3d& set(double x_, double y_, double z_) noexcept {
    x = x_;
    y = y_;
    z = z_;
    return *this;
  }

  double x = 0, y = 0, z = 0;
};
inline const AcGePoint3d AcGePoint3d::kOrigin{0, 0, 0};
inline AcGePoint3d operator*(double s, const AcGePoint3d& p) noexcept { return p * s; }
inline AcGePoint3d AcGeVector3d::asPoint() const noexcept { return {x, y, z}; }

// The arbitrary-axis frame of a normal (see the top of this file): x and y
// axis of the plane with that normal.
void acgeArbitraryAxes(const AcGeVector3d& normal, AcGeVector3d& xAxis, AcGeVector3d& yAxis) noexcept;

class AcGePlane {
 public:
  // The xy plane of the world.
  constexpr AcGePlane() noexcept = default;
  // Through the origin point with the normal (normalised).
  AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal) noexcept;
  // a x + b y + c z + d = 0; the origin is the plane's point nearest the
  // world origin.
  AcGePlane(double a, double b, double c, double d) noexcept;
  // Through the origin, spanned by the two axes: the normal is u x v, the x
  // axis u (normalised), the y axis normal x u.
  AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis) noexcept;

  static const AcGePlane kXYPlane;
  static const AcGePlane kYZPlane;
  static const AcGePlane kZXPlane;

  AcGePlane& set(const AcGePoint3d& origin, const AcGeVector3d& normal) noexcept;
  AcGePlane& set(double a, double b, double c, double d) noexcept;

  AcGeVector3d normal() const noexcept { return mNormal; }
  AcGePoint3d pointOnPlane() const noexcept { return mOrigin; }
  void getCoefficients(double& a, double& b, double& c, double& d) const noexcept;
  // Origin and unit axes of the plane's frame.
  void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis) const noexcept;
  double signedDistanceTo(const AcGePoint3d& p) const noexcept { return (p - mOrigin).dotProduct(mNormal); }
  double distanceTo(const AcGePoint3d& p) const noexcept { return std::fabs(signedDistanceTo(p)); }
  AcGePoint3d closestPointTo(const AcGePoint3d& p) const noexcept { return p - mNormal * signedDistanceTo(p); }
  bool isOn(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const noexcept {
    return distanceTo(p) <= tol.equalPoint();
  }

 private:
  friend struct AcGePlaneFrames;
  constexpr AcGePlane(const AcGePoint3d& o, const AcGeVector3d& n, const AcGeVector3d& xa, const AcGeVector3d& ya,
                      int) noexcept
      : mOrigin(o), mNormal(n), mXAxis(xa), mYAxis(ya) {}

  AcGePoint3d mOrigin;
  AcGeVector3d mNormal{0, 0, 1};
  AcGeVector3d mXAxis{1, 0, 0};
  AcGeVector3d mYAxis{0, 1, 0};
};

// The three world planes, each with its arbitrary-axis frame.
struct AcGePlaneFrames {
  static constexpr AcGePlane xy() noexcept { return AcGePlane({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0); }
  static constexpr AcGePlane yz() noexcept { return AcGePlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0); }
  static constexpr AcGePlane zx() noexcept { return AcGePlane({0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, 0); }
};
inline const AcGePlane AcGePlane::kXYPlane = AcGePlaneFrames::xy();
inline const AcGePlane AcGePlane::kYZPlane = AcGePlaneFrames::yz();
inline const AcGePlane AcGePlane::kZXPlane = AcGePlaneFrames::zx();

class AcGeScale3d {
 public:
  constexpr AcGeScale3d() noexcept = default;
  constexpr explicit AcGeScale3d(double factor) noexcept : sx(factor), sy(factor), sz(factor) {}
  constexpr AcGeScale3d(double x, double y, double z) noexcept : sx(x), sy(y), sz(z) {}
  bool isEqualTo(const AcGeScale3d& s, const AcGeTol& tol = AcGeContext::gTol) const noexcept {
    return std::fabs(sx - s.sx) <= tol.equalVector() && std::fabs(sy - s.sy) <= tol.equalVector() &&
           std::fabs(sz - s.sz) <= tol.equalVector();
  }
  bool operator==(const AcGeScale3d& s) const noexcept { return isEqualTo(s); }

  double sx = 1, sy = 1, sz = 1;
};

class AcGeMatrix3d {
 public:
  // The identity.
  constexpr AcGeMatrix3d() noexcept : entry{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}
  static const AcGeMatrix3d kIdentity;

  AcGeMatrix3d& setToIdentity() noexcept { return *this = AcGeMatrix3d(); }
  AcGeMatrix3d operator*(const AcGeMatrix3d& m) const noexcept;
  AcGeMatrix3d& operator*=(const AcGeMatrix3d& m) noexcept { return *this = *this * m; }
  // this := left * this.
  AcGeMatrix3d& preMultBy(const AcGeMatrix3d& left) noexcept { return *this = left * *this; }
  // this := this * right.
  AcGeMatrix3d& postMultBy(const AcGeMatrix3d& right) noexcept { return *this = *this * right; }
  AcGeMatrix3d& setToProduct(const AcGeMatrix3d& a, const AcGeMatrix3d& b) noexcept { return *this = a * b; }

  // In place inverse; a singular matrix stays as it is.
  AcGeMatrix3d& invert() noexcept;
  AcGeMatrix3d inverse() const noexcept;
  bool isSingular(const AcGeTol& tol = AcGeContext::gTol) const noexcept;
  double det() const noexcept;
  AcGeMatrix3d& transposeIt() noexcept;
  AcGeMatrix3d transpose() const noexcept;
  bool isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol = AcGeContext::gTol) const noexcept;
  bool operator==(const AcGeMatrix3d& m) const noexcept { return isEqualTo(m); }
  bool operator!=(const AcGeMatrix3d& m) const noexcept { return !isEqualTo(m); }

  AcGeMatrix3d& setTranslation(const AcGeVector3d& v) noexcept;
  AcGeVector3d translation() const noexcept { return {entry[0][3], entry[1][3], entry[2][3]}; }
  AcGeMatrix3d& setToTranslation(const AcGeVector3d& v) noexcept;
  // Right-handed rotation by angle about the axis through center.
  AcGeMatrix3d& setToRotation(double angle, const AcGeVector3d& axis,
                              const AcGePoint3d& center = AcGePoint3d::kOrigin) noexcept;
  AcGeMatrix3d& setToScaling(double scale, const AcGePoint3d& center = AcGePoint3d::kOrigin) noexcept;
  AcGeMatrix3d& setToMirroring(const AcGePlane& plane) noexcept;
  AcGeMatrix3d& setToMirroring(const AcGePoint3d& point) noexcept;
  // Frame to world: columns x, y, z axis and the origin.
  AcGeMatrix3d& setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                               const AcGeVector3d& zAxis) noexcept;
  void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis,
                      AcGeVector3d& zAxis) const noexcept;
  // Coordinates in the from-frame become the same coordinates in the to-frame.
  AcGeMatrix3d& setToAlignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                   const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                   const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                   const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis) noexcept;
  // World to the plane's frame and back; the normal forms use the frame
  // of the normal at the world origin. The two are exact inverses (the
  // world-to-plane matrix is the transposed rotation).
  AcGeMatrix3d& setToWorldToPlane(const AcGeVector3d& normal) noexcept;
  AcGeMatrix3d& setToWorldToPlane(const AcGePlane& plane) noexcept;
  AcGeMatrix3d& setToPlaneToWorld(const AcGeVector3d& normal) noexcept;
  AcGeMatrix3d& setToPlaneToWorld(const AcGePlane& plane) noexcept;
  // The largest scale factor of the linear part.
  double scale() const noexcept;
  // Orthogonal axes of equal length (rotation, mirroring and uniform scale).
  bool isUniScaledOrtho(const AcGeTol& tol = AcGeContext::gTol) const noexcept;
  // Orthogonal axes of any lengths.
  bool isScaledOrtho(const AcGeTol& tol = AcGeContext::gTol) const noexcept;

  static AcGeMatrix3d translation(const AcGeVector3d& v) noexcept { return AcGeMatrix3d().setToTranslation(v); }
  static AcGeMatrix3d rotation(double angle, const AcGeVector3d& axis,
                               const AcGePoint3d& center = AcGePoint3d::kOrigin) noexcept {
    return AcGeMatrix3d().setToRotation(angle, axis, center);
  }
  static AcGeMatrix3d scaling(double scale, const AcGePoint3d& center = AcGePoint3d::kOrigin) noexcept {
    return AcGeMatrix3d().setToScaling(scale, center);
  }
  static AcGeMatrix3d mirroring(const AcGePlane& plane) noexcept { return AcGeMatrix3d().setToMirroring(plane); }
  static AcGeMatrix3d worldToPlane(const AcGePlane& plane) noexcept { return AcGeMatrix3d().setToWorldToPlane(plane); }
  static AcGeMatrix3d worldToPlane(const AcGeVector3d& n) noexcept { return AcGeMatrix3d().setToWorldToPlane(n); }
  static AcGeMatrix3d planeToWorld(const AcGePlane& plane) noexcept { return AcGeMatrix3d().setToPlaneToWorld(plane); }
  static AcGeMatrix3d planeToWorld(const AcGeVector3d& n) noexcept { return AcGeMatrix3d().setToPlaneToWorld(n); }

  double operator()(int row, int column) const noexcept { return entry[row][column]; }
  double& operator()(int row, int column) noexcept { return entry[row][column]; }

  double entry[4][4];
};
inline const AcGeMatrix3d AcGeMatrix3d::kIdentity{};

inline AcGePoint3d operator*(const AcGeMatrix3d& m, const AcGePoint3d& p) noexcept {
  return AcGePoint3d(p).transformBy(m);
}
inline AcGeVector3d operator*(const AcGeMatrix3d& m, const AcGeVector3d& v) noexcept {
  return AcGeVector3d(v).transformBy(m);
}
