/*
 * Builds and combines planar transformations held as nine doubles. The rotation, scaling and
 * mirroring setters go through SetAboutCenter, which also writes the bottom row, and the static
 * factories call the matching setter on a fresh matrix. Matrix products end in setToProduct, which
 * works in a local buffer so that in-place products are possible. Inversion divides by det(), and
 * setToAlignCoordSys chains setCoordSystem, inverse() and setToProduct to carry one coordinate
 * system onto another.
 */
#include "core/geometry/VxMatrix2d.h"

#include "core/geometry/VxLine2d.h"

#include <cmath>

VxMatrix2d& VxMatrix2d::setToIdentity() {
  // The diagonal of a row-major 3×3 array sits at 0, 4 and 8, the multiples of 4.
  for (int i = 0; i < 9; ++i) m_e[i] = (i % 4 == 0) ? 1.0 : 0.0;
  return *this;
}

VxMatrix2d& VxMatrix2d::setToProduct(const VxMatrix2d& a, const VxMatrix2d& b) {
  double r[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r[i * 3 + j] = a.m_e[i * 3] * b.m_e[j] + a.m_e[i * 3 + 1] * b.m_e[3 + j] + a.m_e[i * 3 + 2] * b.m_e[6 + j];
  for (int i = 0; i < 9; ++i) m_e[i] = r[i];  // a or b may be this
  return *this;
}

VxMatrix2d VxMatrix2d::operator*(const VxMatrix2d& b) const {
  VxMatrix2d r;
  return r.setToProduct(*this, b);
}

VxMatrix2d& VxMatrix2d::operator*=(const VxMatrix2d& b) { return setToProduct(*this, b); }
VxMatrix2d& VxMatrix2d::preMultBy(const VxMatrix2d& left) { return setToProduct(left, *this); }
VxMatrix2d& VxMatrix2d::postMultBy(const VxMatrix2d& right) { return setToProduct(*this, right); }

double VxMatrix2d::det() const {
  const double* e = m_e;
  return e[0] * (e[4] * e[8] - e[5] * e[7]) - e[1] * (e[3] * e[8] - e[5] * e[6]) + e[2] * (e[3] * e[7] - e[4] * e[6]);
}

VxMatrix2d VxMatrix2d::transpose() const {
  VxMatrix2d r(*this);
  return r.transposeIt();
}

VxMatrix2d& VxMatrix2d::transposeIt() {
  // Only pairs above the diagonal are visited; a full sweep would swap each pair twice and undo
  // itself.
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j) {
      const double t = m_e[i * 3 + j];
      m_e[i * 3 + j] = m_e[j * 3 + i];
      m_e[j * 3 + i] = t;
    }
  return *this;
}

bool VxMatrix2d::isSingular(double tol) const {
  const double d = det();
  // A NaN determinant would fail the <= test and pass as regular, hence the separate finiteness
  // check.
  return !std::isfinite(d) || std::fabs(d) <= tol;
}

bool VxMatrix2d::invert() {
  const double d = det();
  // Stricter than isSingular(), which has a tolerance: scaling by 1e-6 has determinant 1e-12, so
  // isSingular() reports true by default while this still inverts.
  if (d == 0.0 || !std::isfinite(d)) return false;
  const double* e = m_e;
  double r[9];
  // The transposed cofactors over the determinant. They are collected in r because e points at
  // m_e, and later entries still need the old elements.
  r[0] = (e[4] * e[8] - e[5] * e[7]) / d;
  r[1] = (e[2] * e[7] - e[1] * e[8]) / d;
  r[2] = (e[1] * e[5] - e[2] * e[4]) / d;
  r[3] = (e[5] * e[6] - e[3] * e[8]) / d;
  r[4] = (e[0] * e[8] - e[2] * e[6]) / d;
  r[5] = (e[2] * e[3] - e[0] * e[5]) / d;
  r[6] = (e[3] * e[7] - e[4] * e[6]) / d;
  r[7] = (e[1] * e[6] - e[0] * e[7]) / d;
  r[8] = (e[0] * e[4] - e[1] * e[3]) / d;
  for (int i = 0; i < 9; ++i) m_e[i] = r[i];
  return true;
}

VxMatrix2d VxMatrix2d::inverse() const {
  VxMatrix2d r(*this);
  if (!r.invert()) r.setToIdentity();
  return r;
}

bool VxMatrix2d::isEqualTo(const VxMatrix2d& m, double tol) const {
  // Written as a negated <= so that a NaN on either side makes the matrices unequal.
  for (int i = 0; i < 9; ++i)
    if (!(std::fabs(m_e[i] - m.m_e[i]) <= tol)) return false;
  return true;
}

bool VxMatrix2d::isScaledOrtho(double tol) const {
  // Multiplying tol by both lengths below makes it a bound on the cosine between the columns,
  // independent of scale. Translation and bottom row are not looked at.
  const VxVector2d c0(m_e[0], m_e[3]), c1(m_e[1], m_e[4]);
  return !c0.isZeroLength(tol) && !c1.isZeroLength(tol) &&
         std::fabs(c0.dotProduct(c1)) <= tol * c0.length() * c1.length();
}

bool VxMatrix2d::isUniScaledOrtho(double tol) const {
  if (!isScaledOrtho(tol)) return false;
  const double l0 = VxVector2d(m_e[0], m_e[3]).length();
  const double l1 = VxVector2d(m_e[1], m_e[4]).length();
  return std::fabs(l0 - l1) <= tol * (l0 > l1 ? l0 : l1);
}

VxMatrix2d& VxMatrix2d::setToTranslation(const VxVector2d& v) {
  setToIdentity();
  return setTranslation(v);
}

VxMatrix2d& VxMatrix2d::setTranslation(const VxVector2d& v) {
  m_e[2] = v.x;
  m_e[5] = v.y;
  return *this;
}

VxVector2d VxMatrix2d::translation() const { return {m_e[2], m_e[5]}; }

VxMatrix2d VxMatrix2d::translation(const VxVector2d& v) {
  VxMatrix2d r;
  return r.setToTranslation(v);
}

// A linear map a about the fixed point c: x ↦ a·(x − c) + c.
static void SetAboutCenter(double* e, double a00, double a01, double a10, double a11, const VxPoint2d& c) {
  e[0] = a00;
  e[1] = a01;
  // Subtracting the mapped centre keeps c fixed: scaling by 2 about (3, 0) stores 3 − 6 = −3 here,
  // and x = 3 maps to 6 − 3 = 3.
  e[2] = c.x - (a00 * c.x + a01 * c.y);
  e[3] = a10;
  e[4] = a11;
  e[5] = c.y - (a10 * c.x + a11 * c.y);
  e[6] = 0.0;
  e[7] = 0.0;
  e[8] = 1.0;
}

VxMatrix2d& VxMatrix2d::setToRotation(double angle, const VxPoint2d& center) {
  const double c = std::cos(angle), s = std::sin(angle);
  SetAboutCenter(m_e, c, -s, s, c, center);
  return *this;
}

VxMatrix2d VxMatrix2d::rotation(double angle, const VxPoint2d& center) {
  VxMatrix2d r;
  return r.setToRotation(angle, center);
}

VxMatrix2d& VxMatrix2d::setToScaling(double scale, const VxPoint2d& center) {
  SetAboutCenter(m_e, scale, 0.0, 0.0, scale, center);
  return *this;
}

VxMatrix2d VxMatrix2d::scaling(double scale, const VxPoint2d& center) {
  VxMatrix2d r;
  return r.setToScaling(scale, center);
}

VxMatrix2d& VxMatrix2d::setToMirroring(const VxPoint2d& p) {
  SetAboutCenter(m_e, -1.0, 0.0, 0.0, -1.0, p);
  return *this;
}

VxMatrix2d& VxMatrix2d::setToMirroring(const VxLine2d& line) {
  // The reflection formula needs a unit direction. For d = (1, 0) it gives 1, 0, 0, −1, which
  // keeps x and flips y about the line.
  const VxVector2d d = (line.end - line.start).normal();
  // With d = 0 the formula would yield −I, a point reflection, instead of leaving points alone.
  if (d.x == 0.0 && d.y == 0.0) return setToIdentity();
  // Reflection across the direction d: 2·d·dᵀ − I.
  SetAboutCenter(m_e, 2 * d.x * d.x - 1, 2 * d.x * d.y, 2 * d.x * d.y, 2 * d.y * d.y - 1, line.start);
  return *this;
}

VxMatrix2d VxMatrix2d::mirroring(const VxPoint2d& p) {
  VxMatrix2d r;
  return r.setToMirroring(p);
}

VxMatrix2d VxMatrix2d::mirroring(const VxLine2d& line) {
  VxMatrix2d r;
  return r.setToMirroring(line);
}

VxMatrix2d& VxMatrix2d::setCoordSystem(const VxPoint2d& origin, const VxVector2d& xAxis, const VxVector2d& yAxis) {
  m_e[0] = xAxis.x;
  m_e[1] = yAxis.x;
  m_e[2] = origin.x;
  m_e[3] = xAxis.y;
  m_e[4] = yAxis.y;
  m_e[5] = origin.y;
  m_e[6] = 0.0;
  m_e[7] = 0.0;
  m_e[8] = 1.0;
  return *this;
}

void VxMatrix2d::getCoordSystem(VxPoint2d& origin, VxVector2d& xAxis, VxVector2d& yAxis) const {
  xAxis.set(m_e[0], m_e[3]);
  yAxis.set(m_e[1], m_e[4]);
  origin.set(m_e[2], m_e[5]);
}

VxMatrix2d& VxMatrix2d::setToAlignCoordSys(const VxPoint2d& fromOrigin, const VxVector2d& fromX,
                                           const VxVector2d& fromY, const VxPoint2d& toOrigin, const VxVector2d& toX,
                                           const VxVector2d& toY) {
  // inverse(from) turns a point into coordinates along the "from" axes, and to places those
  // coordinates on the "to" axes. If fromX and fromY are parallel, inverse() yields the identity
  // and the result is simply to.
  VxMatrix2d from, to;
  from.setCoordSystem(fromOrigin, fromX, fromY);
  to.setCoordSystem(toOrigin, toX, toY);
  return setToProduct(to, from.inverse());
}

VxMatrix2d VxMatrix2d::alignCoordSys(const VxPoint2d& fromOrigin, const VxVector2d& fromX, const VxVector2d& fromY,
                                     const VxPoint2d& toOrigin, const VxVector2d& toX, const VxVector2d& toY) {
  VxMatrix2d r;
  return r.setToAlignCoordSys(fromOrigin, fromX, fromY, toOrigin, toX, toY);
}
