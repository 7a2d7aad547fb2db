/*
 * Implements the geometry value types: vector tests and angles, the frame of a plane, and the
 * building, inverting and classifying of 4 x 4 matrices. The matrix is the hub: points and vectors
 * are transformed by its entries, and the rotation, mirroring and plane mappings are built by
 * filling those entries and then the translation column. Planes keep an origin, a normal and two
 * axes derived from it, which the plane matrices read back as rows or columns. Lengths and angles
 * are judged against a caller's tolerance, and degenerate input is mostly returned unchanged
 * instead of being reported. There is no shared mutable state apart from the global default
 * tolerance.
 */
#include "cadhost/arx/acge.h"

#include <algorithm>
#include <numbers>

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// atan2 yields -pi to pi, so only negative angles move up by a turn: -pi/2 becomes 3 pi/2. A tiny
// negative angle can round to 2 pi itself.
double wrapAngle(double a) noexcept { return a < 0 ? a + kTwoPi : a; }
}  // namespace

double AcGeVector2d::angle() const noexcept { return wrapAngle(std::atan2(y, x)); }

AcGeVector2d AcGeVector2d::normal(const AcGeTol& tol) const noexcept {
  const double len = length();
  // A vector within the tolerance is handed back as it is, which also avoids dividing by zero;
  // callers cannot assume the result has length 1.
  return len <= tol.equalVector() ? *this : *this / len;
}

AcGeVector3d AcGeVector3d::normal(const AcGeTol& tol) const noexcept {
  const double len = length();
  // A unit vector stays bit for bit, so normalising again changes nothing.
  if (len <= tol.equalVector() || std::fabs(len - 1.0) <= 2.3e-16) return *this;
  return *this / len;
}

bool AcGeVector3d::isParallelTo(const AcGeVector3d& v, const AcGeTol& tol) const noexcept {
  const double a = length(), b = v.length();
  // A vector of practically no length has no direction, so it is parallel to nothing, not even to
  // itself.
  if (a <= tol.equalVector() || b <= tol.equalVector()) return false;
  // |a x b| is |a| |b| sin, so scaling the tolerance by both lengths bounds the sine of the angle,
  // whatever the sizes. Opposite directions pass too; isCodirectionalTo sorts them out by the sign
  // of the dot product.
  return crossProduct(v).length() <= tol.equalVector() * a * b;
}

bool AcGeVector3d::isCodirectionalTo(const AcGeVector3d& v, const AcGeTol& tol) const noexcept {
  return isParallelTo(v, tol) && dotProduct(v) > 0;
}

bool AcGeVector3d::isPerpendicularTo(const AcGeVector3d& v, const AcGeTol& tol) const noexcept {
  const double a = length(), b = v.length();
  if (a <= tol.equalVector() || b <= tol.equalVector()) return false;
  // Here the tolerance bounds the cosine, again independent of the lengths.
  return std::fabs(dotProduct(v)) <= tol.equalVector() * a * b;
}

double AcGeVector3d::angleTo(const AcGeVector3d& v) const noexcept {
  // atan2 of |a x b| and a.b stays accurate near 0 and pi.
  return std::atan2(crossProduct(v).length(), dotProduct(v));
}

double AcGeVector3d::angleTo(const AcGeVector3d& v, const AcGeVector3d& ref) const noexcept {
  const double a = angleTo(v);
  // The cross product points along the turning axis, so its side of ref decides the sense. From x
  // to y about (0,0,-1) the cross product is (0,0,1), the dot product -1 and the result 2 pi -
  // pi/2 = 3 pi/2. For parallel vectors the cross product vanishes and 0 or pi stays.
  return crossProduct(v).dotProduct(ref) < 0 ? kTwoPi - a : a;
}

AcGeVector3d AcGeVector3d::perpVector() const noexcept {
  AcGeVector3d xAxis, yAxis;
  acgeArbitraryAxes(normal(), xAxis, yAxis);
  return xAxis;
}

AcGeVector3d& AcGeVector3d::transformBy(const AcGeMatrix3d& m) noexcept {
  const auto& e = m.entry;
  // The translation column is left out because a vector is a direction, not a place. All three
  // sums are evaluated before set stores them, so the old x, y and z are used throughout.
  return set(e[0][0] * x + e[0][1] * y + e[0][2] * z, e[1][0] * x + e[1][1] * y + e[1][2] * z,
             e[2][0] * x + e[2][1] * y + e[2][2] * z);
}

AcGeVector3d& AcGeVector3d::rotateBy(double angle, const AcGeVector3d& axis) noexcept {
  return transformBy(AcGeMatrix3d::rotation(angle, axis));
}

AcGePoint3d& AcGePoint3d::transformBy(const AcGeMatrix3d& m) noexcept {
  const auto& e = m.entry;
  // The bottom row is not read and there is no division by w, so the matrix is taken as affine.
  return set(e[0][0] * x + e[0][1] * y + e[0][2] * z + e[0][3], e[1][0] * x + e[1][1] * y + e[1][2] * z + e[1][3],
             e[2][0] * x + e[2][1] * y + e[2][2] * z + e[2][3]);
}

AcGePoint3d AcGePoint3d::orthoProject(const AcGePlane& plane) const noexcept { return plane.closestPointTo(*this); }

void acgeArbitraryAxes(const AcGeVector3d& normal, AcGeVector3d& xAxis, AcGeVector3d& yAxis) noexcept {
  const AcGeVector3d n = normal.normal();
  constexpr double kLimit = 1.0 / 64.0;
  // Near the z axis a cross product with z would almost vanish and lose its direction, hence the
  // switch to y. The normal (0,0,1) gives x axis (1,0,0) and y axis (0,1,0); the normal (1,0,0)
  // gives (0,1,0) and (0,0,1).
  if (std::fabs(n.x) < kLimit && std::fabs(n.y) < kLimit)
    xAxis = AcGeVector3d::kYAxis.crossProduct(n).normal();
  else
    xAxis = AcGeVector3d::kZAxis.crossProduct(n).normal();
  yAxis = n.crossProduct(xAxis).normal();
}

// ---- AcGePlane ----

AcGePlane::AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal) noexcept { set(origin, normal); }

AcGePlane::AcGePlane(double a, double b, double c, double d) noexcept { set(a, b, c, d); }

AcGePlane::AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis) noexcept
    : mOrigin(origin) {
  mNormal = uAxis.crossProduct(vAxis).normal();
  mXAxis = uAxis.normal();
  // Rebuilt from normal and x axis, so the frame is orthogonal even for skewed input: u (2,0,0)
  // and v (1,1,0) give the y axis (0,1,0).
  mYAxis = mNormal.crossProduct(mXAxis).normal();
}

AcGePlane& AcGePlane::set(const AcGePoint3d& origin, const AcGeVector3d& normal) noexcept {
  mOrigin = origin;
  mNormal = normal.normal();
  acgeArbitraryAxes(mNormal, mXAxis, mYAxis);
  return *this;
}

AcGePlane& AcGePlane::set(double a, double b, double c, double d) noexcept {
  const AcGeVector3d n(a, b, c);
  const double len2 = n.lengthSqrd();
  // The plane's point nearest the world origin: -d n / |n|^2.
  const AcGePoint3d origin = len2 > 0 ? AcGePoint3d::kOrigin + n * (-d / len2) : AcGePoint3d::kOrigin;
  // The coefficients need not be normalised: 0, 0, 2, -6 gives the origin (0,0,3) and the normal
  // (0,0,1).
  return set(origin, n);
}

void AcGePlane::getCoefficients(double& a, double& b, double& c, double& d) const noexcept {
  a = mNormal.x;
  b = mNormal.y;
  c = mNormal.z;
  // The normal is a unit vector, so the coefficients may differ by a factor from those passed to
  // set: 0, 0, 2, -6 comes back as 0, 0, 1, -3.
  d = -mNormal.dotProduct(mOrigin.asVector());
}

void AcGePlane::getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis) const noexcept {
  origin = mOrigin;
  xAxis = mXAxis;
  yAxis = mYAxis;
}

// ---- AcGeMatrix3d ----

AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& m) const noexcept {
  // Collected in a separate matrix, since callers such as operator*= assign the result over one of
  // the operands.
  AcGeMatrix3d r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += entry[i][k] * m.entry[k][j];
      r.entry[i][j] = s;
    }
  return r;
}

namespace {
// Gauss-Jordan with partial pivoting on the full 4 x 4 matrix; false when a
// pivot vanishes.
bool invert4(const double (&a)[4][4], double (&out)[4][4]) noexcept {
  // The left half starts as a copy of the input, the right half as the identity. The row
  // operations that turn the left half into the identity turn the right half into the inverse.
  double m[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      m[i][j] = a[i][j];
      m[i][j + 4] = i == j ? 1.0 : 0.0;
    }
  for (int c = 0; c < 4; ++c) {
    // The largest entry at or below the diagonal becomes the pivot, which keeps rounding errors
    // small and copes with a zero on the diagonal.
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
    // Only an exact zero counts here, unlike the tolerance in isSingular. out is still untouched
    // at this point.
    if (m[pivot][c] == 0.0) return false;
    if (pivot != c)
      for (int j = 0; j < 8; ++j) std::swap(m[c][j], m[pivot][j]);
    // Copied first, because the loop overwrites m[c][c] with 1 on its way; the factor f below is
    // copied for the same reason.
    const double p = m[c][c];
    for (int j = 0; j < 8; ++j) m[c][j] /= p;
    for (int r = 0; r < 4; ++r) {
      if (r == c || m[r][c] == 0.0) continue;
      const double f = m[r][c];
      for (int j = 0; j < 8; ++j) m[r][j] -= f * m[c][j];
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out[i][j] = m[i][j + 4];
  return true;
}
}  // namespace

AcGeMatrix3d& AcGeMatrix3d::invert() noexcept {
  double out[4][4];
  // Success is not reported to the caller; inverse() therefore returns a plain copy of a singular
  // matrix.
  if (invert4(entry, out))
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) entry[i][j] = out[i][j];
  return *this;
}

AcGeMatrix3d AcGeMatrix3d::inverse() const noexcept { return AcGeMatrix3d(*this).invert(); }

double AcGeMatrix3d::det() const noexcept {
  // Expansion of the 4 x 4 determinant by 2 x 2 minors of the top rows.
  const auto& m = entry;
  const double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
  const double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
  const double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
  const double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
  const double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
  const double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
  const double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
  const double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
  const double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
  const double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
  const double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
  const double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
  // Each minor of the top rows meets the one of the complementary columns below. With a bottom row
  // of 0 0 0 1, c3, c1 and c0 are zero and the determinant of the 3 x 3 part remains.
  return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

// The bound is absolute, so size matters: a uniform scaling by 1e-4 has the determinant 1e-12 and
// counts as singular at the default tolerance.
bool AcGeMatrix3d::isSingular(const AcGeTol& tol) const noexcept { return std::fabs(det()) <= tol.equalPoint(); }

AcGeMatrix3d& AcGeMatrix3d::transposeIt() noexcept {
  // Only the entries above the diagonal are visited; a full loop would swap each pair twice and
  // change nothing.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) std::swap(entry[i][j], entry[j][i]);
  return *this;
}

AcGeMatrix3d AcGeMatrix3d::transpose() const noexcept { return AcGeMatrix3d(*this).transposeIt(); }

bool AcGeMatrix3d::isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol) const noexcept {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(entry[i][j] - m.entry[i][j]) > tol.equalVector()) return false;
  return true;
}

AcGeMatrix3d& AcGeMatrix3d::setTranslation(const AcGeVector3d& v) noexcept {
  entry[0][3] = v.x;
  entry[1][3] = v.y;
  entry[2][3] = v.z;
  return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToTranslation(const AcGeVector3d& v) noexcept {
  setToIdentity();
  return setTranslation(v);
}

AcGeMatrix3d& AcGeMatrix3d::setToRotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center) noexcept {
  // The formula below holds for a unit axis only.
  const AcGeVector3d u = axis.normal();
  const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
  setToIdentity();
  entry[0][0] = t * u.x * u.x + c;
  entry[0][1] = t * u.x * u.y - s * u.z;
  entry[0][2] = t * u.x * u.z + s * u.y;
  entry[1][0] = t * u.x * u.y + s * u.z;
  entry[1][1] = t * u.y * u.y + c;
  entry[1][2] = t * u.y * u.z - s * u.x;
  entry[2][0] = t * u.x * u.z - s * u.y;
  entry[2][1] = t * u.y * u.z + s * u.x;
  entry[2][2] = t * u.z * u.z + c;
  // Rotation about center: c - R c.
  AcGeVector3d rc = center.asVector();
  // Needs the finished 3 x 3 part. A quarter turn about z through (1,0,0) gives R c = (0,1,0) and
  // the translation (1,-1,0), which keeps the center in place.
  rc.transformBy(*this);
  return setTranslation(center.asVector() - rc);
}

AcGeMatrix3d& AcGeMatrix3d::setToScaling(double scale, const AcGePoint3d& center) noexcept {
  setToIdentity();
  for (int i = 0; i < 3; ++i) entry[i][i] = scale;
  // Keeps the center fixed: scale 2 about (3,0,0) translates by (-3,0,0), so 3 goes to 6 - 3 = 3.
  return setTranslation(center.asVector() * (1.0 - scale));
}

AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGePlane& plane) noexcept {
  // p' = p - 2 ((p - o).n) n
  const AcGeVector3d n = plane.normal();
  const AcGeVector3d o = plane.pointOnPlane().asVector();
  setToIdentity();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) entry[i][j] -= 2.0 * n[i] * n[j];
  // For the plane z = 3 the z entry is -1 and the translation 6, so z = 5 lands on 1.
  return setTranslation(n * (2.0 * o.dotProduct(n)));
}

AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGePoint3d& point) noexcept {
  setToScaling(-1.0, point);
  return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                           const AcGeVector3d& yAxis, const AcGeVector3d& zAxis) noexcept {
  // Resets the bottom row; the axes are stored as given, neither normalised nor checked for right
  // angles.
  setToIdentity();
  for (int i = 0; i < 3; ++i) {
    entry[i][0] = xAxis[i];
    entry[i][1] = yAxis[i];
    entry[i][2] = zAxis[i];
    entry[i][3] = origin[i];
  }
  return *this;
}

void AcGeMatrix3d::getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis,
                                  AcGeVector3d& zAxis) const noexcept {
  for (int i = 0; i < 3; ++i) {
    xAxis[i] = entry[i][0];
    yAxis[i] = entry[i][1];
    zAxis[i] = entry[i][2];
    origin[i] = entry[i][3];
  }
}

AcGeMatrix3d& AcGeMatrix3d::setToAlignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                               const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                               const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                               const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis) noexcept {
  AcGeMatrix3d from, to;
  from.setCoordSystem(fromOrigin, fromXAxis, fromYAxis, fromZAxis);
  to.setCoordSystem(toOrigin, toXAxis, toYAxis, toZAxis);
  // Read from right to left: world to from-frame coordinates, then those coordinates out of the
  // to-frame. The general inverse allows axes that are not orthonormal.
  return *this = to * from.inverse();
}

AcGeMatrix3d& AcGeMatrix3d::setToPlaneToWorld(const AcGePlane& plane) noexcept {
  AcGePoint3d origin;
  AcGeVector3d xAxis, yAxis;
  plane.getCoordSystem(origin, xAxis, yAxis);
  return setCoordSystem(origin, xAxis, yAxis, plane.normal());
}

AcGeMatrix3d& AcGeMatrix3d::setToPlaneToWorld(const AcGeVector3d& normal) noexcept {
  return setToPlaneToWorld(AcGePlane(AcGePoint3d::kOrigin, normal));
}

AcGeMatrix3d& AcGeMatrix3d::setToWorldToPlane(const AcGePlane& plane) noexcept {
  // The inverse of the orthonormal plane-to-world map: R^T (p - o).
  AcGePoint3d origin;
  AcGeVector3d axes[3];
  plane.getCoordSystem(origin, axes[0], axes[1]);
  axes[2] = plane.normal();
  setToIdentity();
  for (int i = 0; i < 3; ++i) {
    // The axes become rows here, where setCoordSystem makes them columns; this transpose is the
    // inverse only because the axes are orthonormal.
    for (int j = 0; j < 3; ++j) entry[i][j] = axes[i][j];
    // For the plane z = 3 the last entry is -3, so a point at z = 5 gets the frame height 2, its
    // signed distance.
    entry[i][3] = -axes[i].dotProduct(origin.asVector());
  }
  return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToWorldToPlane(const AcGeVector3d& normal) noexcept {
  return setToWorldToPlane(AcGePlane(AcGePoint3d::kOrigin, normal));
}

namespace {
// Column j is the image of the unit vector along axis j, so its length is the scale along that
// axis.
AcGeVector3d column(const AcGeMatrix3d& m, int j) noexcept { return {m.entry[0][j], m.entry[1][j], m.entry[2][j]}; }
}  // namespace

double AcGeMatrix3d::scale() const noexcept {
  return std::max({column(*this, 0).length(), column(*this, 1).length(), column(*this, 2).length()});
}

bool AcGeMatrix3d::isScaledOrtho(const AcGeTol& tol) const noexcept {
  const AcGeVector3d a = column(*this, 0), b = column(*this, 1), c = column(*this, 2);
  const double la = a.length(), lb = b.length(), lc = c.length();
  // A collapsed axis has no direction to test, so such a matrix is refused.
  if (la <= tol.equalVector() || lb <= tol.equalVector() || lc <= tol.equalVector()) return false;
  const double t = tol.equalVector();
  return std::fabs(a.dotProduct(b)) <= t * la * lb && std::fabs(b.dotProduct(c)) <= t * lb * lc &&
         std::fabs(a.dotProduct(c)) <= t * la * lc;
}

bool AcGeMatrix3d::isUniScaledOrtho(const AcGeTol& tol) const noexcept {
  if (!isScaledOrtho(tol)) return false;
  const double la = column(*this, 0).length(), lb = column(*this, 1).length(), lc = column(*this, 2).length();
  // Relative to the longest axis, so large and small scales are judged alike. The sign of the
  // determinant is not looked at, so mirrorings pass.
  const double t = tol.equalVector() * std::max({la, lb, lc});
  return std::fabs(la - lb) <= t && std::fabs(lb - lc) <= t;
}
