// Curve operations of lines, circles, arcs and ellipses.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cadhost/arx/dbents.h"

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Points closer than this share a place on a curve of the size.
double onCurveTol(double size) { return 1e-9 * std::max(1.0, size); }

// fmod keeps the sign of its argument, so a negative remainder is moved up by one turn: -90
// degrees becomes 270.
double wrapAngle(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

// A NaN fails both comparisons and so counts as out of range, which makes the callers refuse it.
bool inRange(double t, double low, double high, double tol) { return t >= low - tol && t <= high + tol; }

// Transforms a copy, because transformBy changes the vector it is called on.
AcGeVector3d linearPart(const AcGeMatrix3d& m, const AcGeVector3d& v) { return AcGeVector3d(v).transformBy(m); }

// A normal as given when it is a unit vector already (so a stored normal
// reads back bit for bit), else normalised.
AcGeVector3d unitNormal(const AcGeVector3d& v) {
  // The length must not be zero; callers test for that before they come here.
  const double length = v.length();
  return std::fabs(length - 1.0) <= 2e-16 ? v : v / length;
}

// A curve's frame: the arbitrary-axis x and y axes of its normal.
struct Frame {
  // Curve angles are measured from x towards y. The axes are derived from the normal on each use,
  // so they cannot go stale when the normal changes.
  AcGeVector3d x, y;
  explicit Frame(const AcGeVector3d& normal) { acgeArbitraryAxes(normal, x, y); }
};
}  // namespace

// ---- AcDbCurve: what every curve derives from its parameters ----

Acad::ErrorStatus AcDbCurve::getStartParam(double&) const { return Acad::eNotApplicable; }
// A curve class that leaves one of these queries at its default also makes the combined queries
// below fail, since they hand on the first error they meet.
Acad::ErrorStatus AcDbCurve::getEndParam(double&) const { return Acad::eNotApplicable; }
Acad::ErrorStatus AcDbCurve::getPointAtParam(double, AcGePoint3d&) const { return Acad::eNotApplicable; }
Acad::ErrorStatus AcDbCurve::getParamAtPoint(const AcGePoint3d&, double&) const { return Acad::eNotApplicable; }
Acad::ErrorStatus AcDbCurve::getDistAtParam(double, double&) const { return Acad::eNotApplicable; }
Acad::ErrorStatus AcDbCurve::getParamAtDist(double, double&) const { return Acad::eNotApplicable; }
Acad::ErrorStatus AcDbCurve::getFirstDeriv(double, AcGeVector3d&) const { return Acad::eNotApplicable; }
Acad::ErrorStatus AcDbCurve::getClosestPointTo(const AcGePoint3d&, AcGePoint3d&, bool) const {
  return Acad::eNotApplicable;
}

// When the parameter query fails, its status is returned and the point is left as it was. The
// three combined queries after this one follow the same pattern.
Acad::ErrorStatus AcDbCurve::getStartPoint(AcGePoint3d& point) const {
  double t = 0;
  const Acad::ErrorStatus es = getStartParam(t);
  return es == Acad::eOk ? getPointAtParam(t, point) : es;
}

Acad::ErrorStatus AcDbCurve::getEndPoint(AcGePoint3d& point) const {
  double t = 0;
  const Acad::ErrorStatus es = getEndParam(t);
  return es == Acad::eOk ? getPointAtParam(t, point) : es;
}

Acad::ErrorStatus AcDbCurve::getDistAtPoint(const AcGePoint3d& point, double& dist) const {
  double t = 0;
  const Acad::ErrorStatus es = getParamAtPoint(point, t);
  return es == Acad::eOk ? getDistAtParam(t, dist) : es;
}

Acad::ErrorStatus AcDbCurve::getPointAtDist(double dist, AcGePoint3d& point) const {
  double t = 0;
  const Acad::ErrorStatus es = getParamAtDist(dist, t);
  return es == Acad::eOk ? getPointAtParam(t, point) : es;
}

// ---- AcDbLine ----

Acad::ErrorStatus AcDbLine::getStartParam(double& param) const {
  param = 0;
  return Acad::eOk;
}

// The parameter of a line is the distance from its start, so a line from (0,0,0) to (3,4,0) runs
// from 0 to 5.
Acad::ErrorStatus AcDbLine::getEndParam(double& param) const {
  param = mStart.distanceTo(mEnd);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getPointAtParam(double param, AcGePoint3d& point) const {
  const double length = mStart.distanceTo(mEnd);
  if (!inRange(param, 0, length, onCurveTol(length))) return Acad::eInvalidInput;
  // The range check lets a parameter lie slightly outside, so it is clamped to keep the point
  // between the ends. A line of zero length would divide by zero and gives its start instead. On
  // the line of length 5, parameter 2.5 gives (1.5,2,0).
  point = length > 0 ? mStart + (mEnd - mStart) * (std::clamp(param, 0.0, length) / length) : mStart;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getParamAtPoint(const AcGePoint3d& point, double& param) const {
  const double length = mStart.distanceTo(mEnd);
  const double tol = onCurveTol(length);
  // A zero direction for a line without length makes t 0, so just the points within the tolerance
  // of its start are accepted.
  const AcGeVector3d u = length > 0 ? (mEnd - mStart) / length : AcGeVector3d();
  const double t = (point - mStart).dotProduct(u);
  // The projection t alone says nothing about how far the point lies to the side, so the distance
  // to the projected point is tested as well.
  if (!inRange(t, 0, length, tol) || point.distanceTo(mStart + u * t) > tol) return Acad::eInvalidInput;
  param = std::clamp(t, 0.0, length);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getDistAtParam(double param, double& dist) const {
  const double length = mStart.distanceTo(mEnd);
  if (!inRange(param, 0, length, onCurveTol(length))) return Acad::eInvalidInput;
  dist = std::clamp(param, 0.0, length);
  return Acad::eOk;
}

// Parameter and distance are the same number on a line, so one conversion serves both directions.
Acad::ErrorStatus AcDbLine::getParamAtDist(double dist, double& param) const { return getDistAtParam(dist, param); }

Acad::ErrorStatus AcDbLine::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                              bool extend) const {
  const double length = mStart.distanceTo(mEnd);
  if (length == 0) {
    pointOnCurve = mStart;
    return Acad::eOk;
  }
  const AcGeVector3d u = (mEnd - mStart) / length;
  double t = (givenPoint - mStart).dotProduct(u);
  // On a line of length 5, a point projecting to -2 gives the start, or with extend a point 2
  // units before it.
  if (!extend) t = std::clamp(t, 0.0, length);
  pointOnCurve = mStart + u * t;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getFirstDeriv(double param, AcGeVector3d& firstDeriv) const {
  const double length = mStart.distanceTo(mEnd);
  if (!inRange(param, 0, length, onCurveTol(length))) return Acad::eInvalidInput;
  // The parameter is a length, so the derivative is a unit vector, or zero for a line without
  // length.
  firstDeriv = length > 0 ? (mEnd - mStart) / length : AcGeVector3d();
  return Acad::eOk;
}

// ---- AcDbCircle and AcDbArc ----

AcDbCircularCurve::AcDbCircularCurve(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
    : mCenter(center), mNormal(normal.isZeroLength() ? AcGeVector3d::kZAxis : unitNormal(normal)), mRadius(radius) {}

Acad::ErrorStatus AcDbCircularCurve::setCenter(const AcGePoint3d& center) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mCenter = center;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircularCurve::setRadius(double radius) {
  // Written as a negation so that NaN is refused along with zero and negative radii.
  if (!(radius > 0)) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mRadius = radius;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircularCurve::setNormal(const AcGeVector3d& normal) {
  if (normal.isZeroLength()) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mNormal = unitNormal(normal);
  return Acad::eOk;
}

double AcDbCircle::circumference() const noexcept { return kTwoPi * mRadius; }

double AcDbCircle::endParam() const noexcept { return kTwoPi; }

// Returns the angle of the point within the one turn that begins at startParam, so callers need to
// test just the upper limit. On an arc from 270 to 90 degrees, whose parameters run from 270 to
// 450, a point at 0 degrees comes back as 360.
double AcDbCircularCurve::angleOf(const AcGePoint3d& point) const noexcept {
  const Frame f(mNormal);
  const AcGeVector3d v = point - mCenter;
  double a = wrapAngle(std::atan2(v.dotProduct(f.y), v.dotProduct(f.x)));
  const double start = startParam();
  while (a < start) a += kTwoPi;
  while (a >= start + kTwoPi) a -= kTwoPi;
  return a;
}

Acad::ErrorStatus AcDbCircularCurve::getStartParam(double& param) const {
  param = startParam();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircularCurve::getEndParam(double& param) const {
  param = endParam();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircularCurve::getPointAtParam(double param, AcGePoint3d& point) const {
  if (!inRange(param, startParam(), endParam(), 1e-12)) return Acad::eInvalidInput;
  const Frame f(mNormal);
  point = mCenter + (f.x * std::cos(param) + f.y * std::sin(param)) * mRadius;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircularCurve::getParamAtPoint(const AcGePoint3d& point, double& param) const {
  const double tol = onCurveTol(mRadius);
  const AcGeVector3d v = point - mCenter;
  // The offset is split into a part along the normal and a part in the plane. Both are tested,
  // since a point above the circle can have the right in-plane distance.
  const double height = v.dotProduct(mNormal);
  const double inPlane = (v - mNormal * height).length();
  if (std::fabs(height) > tol || std::fabs(inPlane - mRadius) > tol) return Acad::eInvalidInput;
  double a = angleOf(point);
  // The tolerance is a length; divided by the radius it becomes the matching angle.
  const double angleTol = tol / mRadius;
  // angleOf does not return less than the start, so a point a hair before the start arrives almost
  // a full turn later and looks as if it were past the end.
  if (a > endParam() + angleTol) {
    // Just before the start of an arc counts as its start.
    if (a - kTwoPi >= startParam() - angleTol)
      a = startParam();
    else
      return Acad::eInvalidInput;
  }
  param = std::min(a, endParam());
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircularCurve::getDistAtParam(double param, double& dist) const {
  if (!inRange(param, startParam(), endParam(), 1e-12)) return Acad::eInvalidInput;
  // Distance is radius times the angle travelled: with radius 2 and a start at 90 degrees, the
  // parameter at 180 degrees gives pi.
  dist = mRadius * (std::clamp(param, startParam(), endParam()) - startParam());
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircularCurve::getParamAtDist(double dist, double& param) const {
  const double length = mRadius * (endParam() - startParam());
  if (!inRange(dist, 0, length, onCurveTol(length))) return Acad::eInvalidInput;
  param = startParam() + std::clamp(dist, 0.0, length) / mRadius;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve, bool) const {
  // angleOf uses just the in-plane part of the offset, so a point above or below the plane is
  // projected along the normal first.
  return getPointAtParam(angleOf(givenPoint), pointOnCurve);
}

Acad::ErrorStatus AcDbCircularCurve::getFirstDeriv(double param, AcGeVector3d& firstDeriv) const {
  if (!inRange(param, startParam(), endParam(), 1e-12)) return Acad::eInvalidInput;
  const Frame f(mNormal);
  // The parameter is an angle, so this vector has the length of the radius, unlike the unit vector
  // of a line.
  firstDeriv = (f.y * std::cos(param) - f.x * std::sin(param)) * mRadius;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::transformBy(const AcGeMatrix3d& xform) {
  // The check comes before any member changes, so a refused transform leaves the circle as it was.
  if (const Acad::ErrorStatus es = checkUniformTransform(xform); es != Acad::eOk) return es;
  mCenter.transformBy(xform);
  // The scale in the transform would stretch the normal, so it is made a unit vector again; the
  // radius takes up the scale instead.
  mNormal = linearPart(xform, mNormal).normal();
  mRadius *= xform.scale();
  return Acad::eOk;
}

AcDbArc::AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle)
    : AcDbArc(center, AcGeVector3d::kZAxis, radius, startAngle, endAngle) {}

AcDbArc::AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle,
                 double endAngle)
    : AcDbCircularCurve(center, normal, radius), mStart(wrapAngle(startAngle)), mEnd(wrapAngle(endAngle)) {}

Acad::ErrorStatus AcDbArc::setStartAngle(double angle) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mStart = wrapAngle(angle);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setEndAngle(double angle) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mEnd = wrapAngle(angle);
  return Acad::eOk;
}

// An end at or before the start belongs to the next turn: 350 to 10 degrees ends at 370. Equal
// angles therefore mean a full circle, not an empty arc.
double AcDbArc::endParam() const noexcept { return mEnd > mStart ? mEnd : mEnd + kTwoPi; }

Acad::ErrorStatus AcDbArc::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                             bool extend) const {
  const double a = angleOf(givenPoint);
  // angleOf is already at or after the start, so one comparison tells whether the angle falls on
  // the arc.
  if (extend || a <= endParam()) {
    const Frame f(mNormal);
    pointOnCurve = mCenter + (f.x * std::cos(a) + f.y * std::sin(a)) * mRadius;
    return Acad::eOk;
  }
  // Outside the arc: the nearer end point.
  AcGePoint3d start, end;
  getStartPoint(start);
  getEndPoint(end);
  pointOnCurve = givenPoint.distanceTo(start) <= givenPoint.distanceTo(end) ? start : end;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::transformBy(const AcGeMatrix3d& xform) {
  if (const Acad::ErrorStatus es = checkUniformTransform(xform); es != Acad::eOk) return es;
  // The end points must be taken before the members change, because they are computed from the
  // centre, normal and radius.
  AcGePoint3d start, end;
  getStartPoint(start);
  getEndPoint(end);
  start.transformBy(xform);
  end.transformBy(xform);
  if (xform.det() < 0) std::swap(start, end);  // a mirror image runs the other way round
  mCenter.transformBy(xform);
  mNormal = linearPart(xform, mNormal).normal();
  mRadius *= xform.scale();
  // The arbitrary axes of the new normal need not be the images of the old ones, so the angles
  // cannot be carried over. They are measured again from the moved end points, with the new
  // centre.
  const Frame f(mNormal);
  mStart = wrapAngle(std::atan2((start - mCenter).dotProduct(f.y), (start - mCenter).dotProduct(f.x)));
  mEnd = wrapAngle(std::atan2((end - mCenter).dotProduct(f.y), (end - mCenter).dotProduct(f.x)));
  return Acad::eOk;
}

// ---- AcDbEllipse ----

AcDbEllipse::AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal, const AcGeVector3d& majorAxis,
                         double radiusRatio, double startAngle, double endAngle) {
  set(center, unitNormal, majorAxis, radiusRatio, startAngle, endAngle);
}

Acad::ErrorStatus AcDbEllipse::set(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                                   const AcGeVector3d& majorAxis, double radiusRatio, double startAngle,
                                   double endAngle) {
  // The axes must be perpendicular, to within 1e-9 in the cosine, and the ratio above 0 and at
  // most 1. A refused call changes no member.
  if (unitNormal.isZeroLength() || majorAxis.isZeroLength() ||
      std::fabs(unitNormal.normal().dotProduct(majorAxis.normal())) > 1e-9 || !(radiusRatio > 0) || radiusRatio > 1)
    return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mCenter = center;
  // The parameter of the same name hides the helper, so the scope operator is needed to reach it.
  mNormal = ::unitNormal(unitNormal);
  mMajor = majorAxis;
  // The ratio has to be stored before the angles are converted, since paramAtAngle reads it.
  mRatio = radiusRatio;
  // Judged from the angles as given, because wrapping drops whole turns and 0 to 360 degrees could
  // no longer be told from an empty range.
  const bool whole = std::fabs(endAngle - startAngle) >= kTwoPi - 1e-12;
  mStartParam = wrapAngle(paramAtAngle(startAngle));
  mEndParam = whole ? mStartParam + kTwoPi : wrapAngle(paramAtAngle(endAngle));
  // Keeps the end after the start: 270 to 90 degrees is stored as 270 to 450.
  if (mEndParam <= mStartParam) mEndParam += kTwoPi;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::setCenter(const AcGePoint3d& center) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mCenter = center;
  return Acad::eOk;
}

// The normal is a unit vector perpendicular to the major axis, so the cross product has the major
// axis's length and the ratio shortens it.
AcGeVector3d AcDbEllipse::minorAxis() const noexcept { return mNormal.crossProduct(mMajor) * mRatio; }

// The parameter differs from the geometric angle unless the ratio is 1 or the angle lies on an
// axis. With ratio 0.5, an angle of 45 degrees gives a parameter of about 63.4 degrees. The result
// lies between -pi and pi, so callers wrap it.
double AcDbEllipse::paramAtAngle(double angle) const noexcept {
  return std::atan2(std::sin(angle), mRatio * std::cos(angle));
}

double AcDbEllipse::angleAtParam(double param) const noexcept {
  return std::atan2(mRatio * std::sin(param), std::cos(param));
}

double AcDbEllipse::startAngle() const noexcept { return wrapAngle(angleAtParam(mStartParam)); }

double AcDbEllipse::endAngle() const noexcept {
  // Wrapping the end of a closed ellipse would bring it back to the start angle, so a full turn is
  // added to the start instead.
  return isClosed() ? startAngle() + kTwoPi : wrapAngle(angleAtParam(mEndParam));
}

Acad::ErrorStatus AcDbEllipse::setStartParam(double param) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // The span is kept and the end moves with the start: a range of 0 to 1 becomes 2 to 3 when the
  // start is set to 2. To set both limits, set the start first.
  const double span = mEndParam - mStartParam;
  mStartParam = wrapAngle(param);
  mEndParam = mStartParam + span;
  return setEndParam(mEndParam);
}

Acad::ErrorStatus AcDbEllipse::setEndParam(double param) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // Whole turns are added or removed until the end lies after the start by at most one turn. An
  // end equal to the start thus closes the ellipse.
  mEndParam = param;
  while (mEndParam <= mStartParam) mEndParam += kTwoPi;
  while (mEndParam > mStartParam + kTwoPi) mEndParam -= kTwoPi;
  return Acad::eOk;
}

bool AcDbEllipse::isClosed() const { return mEndParam - mStartParam >= kTwoPi - 1e-12; }

double AcDbEllipse::endAbove() const noexcept { return mEndParam; }

AcGePoint3d AcDbEllipse::pointAt(double t) const noexcept {
  return mCenter + mMajor * std::cos(t) + minorAxis() * std::sin(t);
}

// The length of the derivative at t, which is what gets integrated to measure distance. With a
// major axis of length 2 and ratio 0.5 it is 1 at parameter 0 and 2 at a quarter turn.
double AcDbEllipse::speed(double t) const noexcept {
  return (minorAxis() * std::cos(t) - mMajor * std::sin(t)).length();
}

Acad::ErrorStatus AcDbEllipse::getStartParam(double& param) const {
  param = mStartParam;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getEndParam(double& param) const {
  param = mEndParam;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getPointAtParam(double param, AcGePoint3d& point) const {
  if (!inRange(param, mStartParam, mEndParam, 1e-12)) return Acad::eInvalidInput;
  point = pointAt(param);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getParamAtPoint(const AcGePoint3d& point, double& param) const {
  const double a = mMajor.length();
  const double tol = onCurveTol(a);
  const AcGeVector3d v = point - mCenter;
  const AcGeVector3d minor = minorAxis();
  // Dividing by the squared axis lengths maps the ellipse to a unit circle, so atan2 yields the
  // parameter and not the geometric angle.
  const double c = v.dotProduct(mMajor) / (a * a), s = v.dotProduct(minor) / minor.lengthSqrd();
  double t = wrapAngle(std::atan2(s, c));
  while (t < mStartParam - 1e-12) t += kTwoPi;
  // Any point has some t, so this comparison is what refuses points off the ellipse or out of its
  // plane.
  if (point.distanceTo(pointAt(t)) > tol) {
    return Acad::eInvalidInput;
  }
  if (t > mEndParam + tol / a) {
    // A point just before the start has been lifted by a turn and seems to lie past the end; it
    // counts as the start when it is close enough.
    if (point.distanceTo(pointAt(mStartParam)) <= tol)
      t = mStartParam;
    else
      return Acad::eInvalidInput;
  }
  param = std::min(t, mEndParam);
  return Acad::eOk;
}

namespace {
// Adaptive Simpson integration of f over [a, b].
template <class F>
double simpson(const F& f, double a, double b, double fa, double fm, double fb, double whole, double tol, int depth) {
  // The values at both ends and the middle are passed in, so each level evaluates f at two new
  // places.
  const double m = 0.5 * (a + b), lm = 0.5 * (a + m), rm = 0.5 * (m + b);
  const double flm = f(lm), frm = f(rm);
  const double left = (m - a) / 6 * (fa + 4 * flm + fm), right = (b - m) / 6 * (fm + 4 * frm + fb);
  const double sum = left + right;
  // Halving the interval cuts the Simpson error to about a sixteenth, so the two results differ by
  // roughly 15 times the error left in the finer one. Adding a fifteenth of the difference removes
  // most of that error. The depth limit guarantees that the recursion ends.
  if (depth <= 0 || std::fabs(sum - whole) <= 15 * tol) return sum + (sum - whole) / 15;
  return simpson(f, a, m, fa, flm, fm, left, tol / 2, depth - 1) +
         simpson(f, m, b, fm, frm, fb, right, tol / 2, depth - 1);
}

template <class F>
double integrate(const F& f, double a, double b, double tol) {
  if (b <= a) return 0;
  // Quarter turns at most, so no piece hides a whole bump of the integrand.
  const int pieces = std::max(1, static_cast<int>(std::ceil((b - a) / (std::numbers::pi / 4))));
  double sum = 0;
  for (int i = 0; i < pieces; ++i) {
    // The end of one piece is computed by the same formula as the start of the next, so the pieces
    // join without a gap.
    const double x0 = a + (b - a) * i / pieces, x1 = a + (b - a) * (i + 1) / pieces;
    const double f0 = f(x0), f1 = f(x1), fm = f(0.5 * (x0 + x1));
    sum += simpson(f, x0, x1, f0, fm, f1, (x1 - x0) / 6 * (f0 + 4 * fm + f1), tol / pieces, 40);
  }
  return sum;
}
}  // namespace

Acad::ErrorStatus AcDbEllipse::getDistAtParam(double param, double& dist) const {
  if (!inRange(param, mStartParam, mEndParam, 1e-12)) return Acad::eInvalidInput;
  // The arc length of an ellipse has no elementary formula, so the speed is integrated from the
  // start. The tolerance grows with the major axis to keep the relative accuracy.
  dist = integrate([this](double t) { return speed(t); }, mStartParam, std::clamp(param, mStartParam, mEndParam),
                   1e-13 * mMajor.length());
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getParamAtDist(double dist, double& param) const {
  double length = 0;
  getDistAtParam(mEndParam, length);
  if (!inRange(dist, 0, length, onCurveTol(length))) return Acad::eInvalidInput;
  dist = std::clamp(dist, 0.0, length);
  // Newton's method on s(t) = dist, kept inside a shrinking bracket.
  double low = mStartParam, high = mEndParam;
  // The first guess takes distance as proportional to the parameter, which is exact when the ratio
  // is 1.
  double t = mStartParam + (mEndParam - mStartParam) * (length > 0 ? dist / length : 0);
  for (int i = 0; i < 100; ++i) {
    double s = 0;
    // The distance is integrated from the start in each round, so rounding does not build up from
    // step to step.
    getDistAtParam(t, s);
    const double diff = s - dist;
    if (std::fabs(diff) <= 1e-12 * std::max(1.0, length)) break;
    (diff > 0 ? high : low) = t;
    const double v = speed(t);
    // The speed is the derivative of the distance, which makes diff / v the Newton step.
    double next = v > 0 ? t - diff / v : 0.5 * (low + high);
    // A step that leaves the bracket is replaced by its midpoint. The distance grows with the
    // parameter, so the solution stays inside the bracket.
    if (!(next > low && next < high)) next = 0.5 * (low + high);
    t = next;
  }
  param = t;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                                 bool extend) const {
  const double low = extend ? 0.0 : mStartParam, high = extend ? kTwoPi : mEndParam;
  const AcGeVector3d minor = minorAxis();
  auto distance2 = [&](double t) { return (pointAt(t) - givenPoint).lengthSqrd(); };
  double best = low;
  constexpr int kSamples = 64;
  // The distance can have more than one local minimum, and Newton's method would settle in
  // whichever is near. The samples pick the right neighbourhood first; both ends are among them,
  // so an end point can win.
  for (int i = 0; i <= kSamples; ++i) {
    const double t = low + (high - low) * i / kSamples;
    if (distance2(t) < distance2(best)) best = t;
  }
  // Newton's method on g(t) = (P(t) - p) . P'(t) = 0.
  double t = best;
  for (int i = 0; i < 50; ++i) {
    const AcGeVector3d d = pointAt(t) - givenPoint;
    const AcGeVector3d d1 = minor * std::cos(t) - mMajor * std::sin(t);
    const AcGeVector3d d2 = -(mMajor * std::cos(t) + minor * std::sin(t));
    const double g = d.dotProduct(d1), dg = d1.dotProduct(d1) + d.dotProduct(d2);
    // Here dg is half the second derivative of the squared distance. If it is not positive, a
    // Newton step could head for a maximum, so the search stops.
    if (dg <= 0) break;
    // Clamping keeps the answer on the arc when the nearest point of the whole ellipse lies
    // outside the range.
    const double next = std::clamp(t - g / dg, low, high);
    if (std::fabs(next - t) < 1e-15) break;
    t = next;
  }
  // The refined parameter is kept just when it is no farther away than the best sample.
  if (distance2(t) > distance2(best)) t = best;
  pointOnCurve = pointAt(t);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getFirstDeriv(double param, AcGeVector3d& firstDeriv) const {
  if (!inRange(param, mStartParam, mEndParam, 1e-12)) return Acad::eInvalidInput;
  firstDeriv = minorAxis() * std::cos(param) - mMajor * std::sin(param);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::transformBy(const AcGeMatrix3d& xform) {
  if (const Acad::ErrorStatus es = checkUniformTransform(xform); es != Acad::eOk) return es;
  mCenter.transformBy(xform);
  // The major axis is not normalised, because its length holds the size. The ratio needs no
  // change, since a uniform scale affects both axes alike.
  mMajor = linearPart(xform, mMajor);
  mNormal = linearPart(xform, mNormal).normal();
  // A mirror image reverses the cross product of the moved normal and major axis, so minorAxis
  // points opposite to the image of the old one.
  if (xform.det() < 0) {
    // The image of P(t) is now P(-t): the range turns round.
    const double start = -mEndParam, end = -mStartParam;
    // A range of 0.5 to 2 turns into -2 to -0.5 and is stored as about 4.28 to 5.78. The end is
    // set from the span, so a closed ellipse stays closed.
    mStartParam = wrapAngle(start);
    mEndParam = mStartParam + (end - start);
  }
  return Acad::eOk;
}

long acedGetRGB(int colorIndex) {
  // An index outside the table gives 0, the same value as the black of index 0.
  if (colorIndex < 0 || colorIndex > 255) return 0;
  const Adesk::UInt32 rgb = AcCmEntityColor::lookUpRGB(static_cast<Adesk::UInt8>(colorIndex));
  const long red = (rgb >> 16) & 0xFF, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
  // Red goes into the lowest byte, the reverse of the table's packing: index 1, red, gives 255 and
  // index 5, blue, gives 16711680.
  return red + 256 * green + 65536 * blue;
}
