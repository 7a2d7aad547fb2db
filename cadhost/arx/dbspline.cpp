/*
 * Evaluates a B-spline, rational when it has weights, and answers questions about its length and
 * nearest point. Both constructors settle degree, knots and weights, and the public queries check
 * valid() before reading the knots, because evaluate() and closestParam() do not. Every point and
 * derivative comes from evaluate(), which runs deBoor() on weighted points. speed() takes the
 * derivative's length, getDistAtParam() integrates it over the knot spans, and getParamAtDist()
 * inverts that integral.
 */
#include "cadhost/arx/dbspline.h"

#include <algorithm>
#include <cmath>

#include "cadhost/db/ObjectAccess.h"

namespace {
// A control point multiplied by its weight, with the weight as fourth coordinate. Rational curves
// can then be blended linearly, and evaluate() divides by w once at the end.
struct Homogeneous {
  double x = 0, y = 0, z = 0, w = 0;
  Homogeneous operator+(const Homogeneous& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  Homogeneous operator-(const Homogeneous& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  Homogeneous operator*(double s) const { return {x * s, y * s, z * s, w * s}; }
};

// De Boor's algorithm on homogeneous points: the value at t of the spline of
// degree p with control points q over knots u.
Homogeneous deBoor(int p, const std::vector<double>& u, const std::vector<Homogeneous>& q, double t) {
  const int n = static_cast<int>(q.size());
  // The span k with u[k] <= t < u[k+1], the last one for t at the end.
  int k = p;
  while (k < n - 1 && t >= u[k + 1]) ++k;
  // Only the p + 1 points from k - p to k influence span k, so d[j] starts as q[k - p + j].
  std::vector<Homogeneous> d(q.begin() + (k - p), q.begin() + (k + 1));
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      // j runs downwards so that d[j - 1] still holds the value of the previous round. With p = 1,
      // knots 0 0 1 1 and t = 0.25, k is 1, i is 1 and a is 0.25, giving 0.75 of the first point
      // and 0.25 of the second.
      const int i = j + k - p;
      const double denom = u[i + p + 1 - r] - u[i];
      // Repeated knots can make the denominator zero; a = 0 then avoids the division.
      const double a = denom > 0 ? (t - u[i]) / denom : 0;
      d[j] = d[j - 1] * (1 - a) + d[j] * a;
    }
  return d[p];
}

// Adaptive Simpson integration of f over [a, b].
template <class F>
double simpson(const F& f, double a, double b, double fa, double fm, double fb, double whole, double tol, int depth) {
  // The caller passes the values at both ends and the middle, so each level evaluates f only at
  // the two quarter points.
  const double m = 0.5 * (a + b), lm = 0.5 * (a + m), rm = 0.5 * (m + b);
  const double flm = f(lm), frm = f(rm);
  const double left = (m - a) / 6 * (fa + 4 * flm + fm), right = (b - m) / 6 * (fm + 4 * frm + fb);
  const double sum = left + right;
  // Halving the step cuts Simpson's error about 16 times, so sum - whole is about 15 times the
  // error left in sum. That gives the test its factor, and adding a fifteenth of the difference
  // removes the leading error. depth bounds the recursion where the tolerance cannot be met.
  if (depth <= 0 || std::fabs(sum - whole) <= 15 * tol) return sum + (sum - whole) / 15;
  return simpson(f, a, m, fa, flm, fm, left, tol / 2, depth - 1) +
         simpson(f, m, b, fm, frm, fb, right, tol / 2, depth - 1);
}
}  // namespace

AcDbSpline::AcDbSpline(const AcArray<AcGePoint3d>& fitPoints, int order, double)
    : mDegree(std::max(1, order - 1)),
      mControl(fitPoints.begin(), fitPoints.end()),
      mFit(fitPoints.begin(), fitPoints.end()) {
  // A curve of degree p needs p + 1 points: three points with order 4 give degree 2. A single
  // point stays at degree 1, gets no knots and fails valid().
  mDegree = std::min(mDegree, std::max(1, numControlPoints() - 1));
  makeUniformKnots();
}

AcDbSpline::AcDbSpline(int degree, bool, bool, bool, const AcArray<AcGePoint3d>& controlPoints,
                       const AcGeDoubleArray& knots, const AcGeDoubleArray& weights, double, double)
    : mDegree(std::max(1, degree)), mControl(controlPoints.begin(), controlPoints.end()) {
  const int n = numControlPoints();
  // Four control points of degree 3 need 8 knots. The degree is not lowered here, so too few
  // points leave a spline that fails valid().
  bool knotsValid = knots.length() == n + mDegree + 1;
  for (int i = 1; knotsValid && i < knots.length(); ++i) knotsValid = knots[i] >= knots[i - 1];
  if (knotsValid)
    mKnots.assign(knots.begin(), knots.end());
  else
    makeUniformKnots();
  if (weights.length() == n && std::all_of(weights.begin(), weights.end(), [](double w) { return w > 0; }))
    mWeights.assign(weights.begin(), weights.end());
}

void AcDbSpline::makeUniformKnots() {
  // Clamped: degree + 1 equal knots at each end, spans of length 1 between.
  mKnots.clear();
  const int n = numControlPoints();
  // Leaving the knots empty makes valid() false, and the queries then return eInvalidInput.
  if (n <= mDegree) return;
  for (int i = 0; i <= mDegree; ++i) mKnots.push_back(0);
  // Five points of degree 3 give 0 0 0 0 1 2 2 2 2, which is 5 + 3 + 1 knots.
  for (int i = 1; i < n - mDegree; ++i) mKnots.push_back(i);
  for (int i = 0; i <= mDegree; ++i) mKnots.push_back(n - mDegree);
}

bool AcDbSpline::valid() const noexcept {
  return numControlPoints() > mDegree && static_cast<int>(mKnots.size()) == numControlPoints() + mDegree + 1;
}

Acad::ErrorStatus AcDbSpline::getControlPointAt(int index, AcGePoint3d& point) const {
  if (index < 0 || index >= numControlPoints()) return Acad::eInvalidInput;
  point = mControl[index];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::setControlPointAt(int index, const AcGePoint3d& point) {
  if (index < 0 || index >= numControlPoints()) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  mControl[index] = point;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getFitPointAt(int index, AcGePoint3d& point) const {
  if (index < 0 || index >= numFitPoints()) return Acad::eInvalidInput;
  point = mFit[index];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::setFitPointAt(int index, const AcGePoint3d& point) {
  if (index < 0 || index >= numFitPoints()) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // mControl is a separate copy, so the curve keeps its shape.
  mFit[index] = point;
  return Acad::eOk;
}

// valid() comes first because front() and back() need a point to exist.
bool AcDbSpline::isClosed() const { return valid() && mControl.front().isEqualTo(mControl.back()); }

void AcDbSpline::evaluate(double t, AcGePoint3d& point, AcGeVector3d* deriv) const {
  const int n = numControlPoints(), p = mDegree;
  std::vector<Homogeneous> q(n);
  for (int i = 0; i < n; ++i) {
    const double w = mWeights.empty() ? 1.0 : mWeights[i];
    q[i] = {mControl[i].x * w, mControl[i].y * w, mControl[i].z * w, w};
  }
  const Homogeneous c = deBoor(p, mKnots, q, t);
  point.set(c.x / c.w, c.y / c.w, c.z / c.w);
  if (!deriv) return;
  // The derivative spline: degree p - 1 over the inner knots.
  std::vector<Homogeneous> dq(n - 1);
  for (int i = 0; i < n - 1; ++i) {
    // The derivative's points are scaled differences of neighbours: for degree 1, points x = 0 and
    // x = 2 over knots 0 0 1 1 give 2. A zero span contributes nothing.
    const double span = mKnots[i + p + 1] - mKnots[i + 1];
    dq[i] = span > 0 ? (q[i + 1] - q[i]) * (p / span) : Homogeneous{};
  }
  // Dropping one knot at each end matches the lower degree: 0 0 0 0 1 1 1 1 becomes 0 0 0 1 1 1
  // for three points.
  const std::vector<double> du(mKnots.begin() + 1, mKnots.end() - 1);
  const Homogeneous d = p > 0 ? deBoor(p - 1, du, dq, t) : Homogeneous{};
  // (P / w)' = (P' - C w') / w
  *deriv = AcGeVector3d(d.x - point.x * d.w, d.y - point.y * d.w, d.z - point.z * d.w) / c.w;
}

double AcDbSpline::speed(double t) const {
  AcGePoint3d p;
  AcGeVector3d d;
  evaluate(t, p, &d);
  return d.length();
}

Acad::ErrorStatus AcDbSpline::getStartParam(double& param) const {
  if (!valid()) return Acad::eInvalidInput;
  param = mKnots[mDegree];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getEndParam(double& param) const {
  if (!valid()) return Acad::eInvalidInput;
  param = mKnots[numControlPoints()];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getPointAtParam(double param, AcGePoint3d& point) const {
  double t0 = 0, t1 = 0;
  // The small margin accepts parameters that rounding pushed past an end; the clamp below brings
  // them back before evaluation.
  if (getStartParam(t0) != Acad::eOk || getEndParam(t1) != Acad::eOk || param < t0 - 1e-12 || param > t1 + 1e-12)
    return Acad::eInvalidInput;
  evaluate(std::clamp(param, t0, t1), point, nullptr);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getFirstDeriv(double param, AcGeVector3d& firstDeriv) const {
  double t0 = 0, t1 = 0;
  if (getStartParam(t0) != Acad::eOk || getEndParam(t1) != Acad::eOk || param < t0 - 1e-12 || param > t1 + 1e-12)
    return Acad::eInvalidInput;
  AcGePoint3d p;
  evaluate(std::clamp(param, t0, t1), p, &firstDeriv);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getDistAtParam(double param, double& dist) const {
  double t0 = 0, t1 = 0;
  if (getStartParam(t0) != Acad::eOk || getEndParam(t1) != Acad::eOk || param < t0 - 1e-12 || param > t1 + 1e-12)
    return Acad::eInvalidInput;
  param = std::clamp(param, t0, t1);
  // Knot span by knot span: the speed is smooth inside each.
  double chord = 0;
  for (int i = 1; i < numControlPoints(); ++i) chord += mControl[i].distanceTo(mControl[i - 1]);
  const double tol = 1e-13 * std::max(chord, 1e-300);
  auto f = [this](double t) { return speed(t); };
  dist = 0;
  // With knots 0 0 0 0 1 2 2 2 2 and param 1.5, this adds the lengths over [0, 1] and [1, 1.5].
  // Repeated knots give empty spans, which are skipped.
  for (std::size_t k = mDegree; k + 1 < mKnots.size() && mKnots[k] < param; ++k) {
    const double a = mKnots[k], b = std::min(mKnots[k + 1], param);
    if (b <= a) continue;
    const double fa = f(a), fb = f(b), fm = f(0.5 * (a + b));
    dist += simpson(f, a, b, fa, fm, fb, (b - a) / 6 * (fa + 4 * fm + fb), tol, 40);
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getParamAtDist(double dist, double& param) const {
  double t0 = 0, t1 = 0, length = 0;
  if (getStartParam(t0) != Acad::eOk || getEndParam(t1) != Acad::eOk) return Acad::eInvalidInput;
  getDistAtParam(t1, length);
  const double tol = 1e-9 * std::max(1.0, length);
  if (dist < -tol || dist > length + tol) return Acad::eInvalidInput;
  dist = std::clamp(dist, 0.0, length);
  // The first guess assumes constant speed; low and high bracket the answer because distance never
  // falls as t grows.
  double low = t0, high = t1, t = t0 + (t1 - t0) * (length > 0 ? dist / length : 0);
  for (int i = 0; i < 100; ++i) {
    double s = 0;
    getDistAtParam(t, s);
    const double diff = s - dist;
    if (std::fabs(diff) <= 1e-12 * std::max(1.0, length)) break;
    (diff > 0 ? high : low) = t;
    const double v = speed(t);
    // Newton's step, since speed is the derivative of distance. A step that leaves the bracket, or
    // a zero speed, falls back to bisection.
    double next = v > 0 ? t - diff / v : 0.5 * (low + high);
    if (!(next > low && next < high)) next = 0.5 * (low + high);
    t = next;
  }
  param = t;
  return Acad::eOk;
}

double AcDbSpline::closestParam(const AcGePoint3d& point) const {
  double t0 = 0, t1 = 0;
  getStartParam(t0);
  getEndParam(t1);
  auto distance = [&](double t) {
    AcGePoint3d p;
    evaluate(t, p, nullptr);
    return p.distanceTo(point);
  };
  // Dense samples, then a golden-section search around the best one.
  const int samples = 64 * std::max(1, numControlPoints() - mDegree);
  double best = t0, bestDistance = distance(t0);
  for (int i = 1; i <= samples; ++i) {
    const double t = t0 + (t1 - t0) * i / samples;
    if (const double d = distance(t); d < bestDistance) {
      bestDistance = d;
      best = t;
    }
  }
  // The bracket reaches one sample step to each side of the best sample, cut off at the curve's
  // ends.
  double a = std::max(t0, best - (t1 - t0) / samples), b = std::min(t1, best + (t1 - t0) / samples);
  const double g = (std::sqrt(5.0) - 1) / 2;
  for (int i = 0; i < 200 && b - a > 1e-15 * std::max(1.0, std::fabs(t1)); ++i) {
    const double c = b - g * (b - a), d = a + g * (b - a);
    if (distance(c) < distance(d))
      b = d;
    else
      a = c;
  }
  const double refined = 0.5 * (a + b);
  // The search may settle on a worse local minimum, so the best sample is kept unless the refined
  // parameter beats it.
  return distance(refined) < bestDistance ? refined : best;
}

Acad::ErrorStatus AcDbSpline::getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve, bool) const {
  if (!valid()) return Acad::eInvalidInput;
  evaluate(closestParam(givenPoint), pointOnCurve, nullptr);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getParamAtPoint(const AcGePoint3d& point, double& param) const {
  if (!valid()) return Acad::eInvalidInput;
  const double t = closestParam(point);
  AcGePoint3d closest;
  evaluate(t, closest, nullptr);
  double t1 = 0, length = 0;
  getEndParam(t1);
  getDistAtParam(t1, length);
  // The nearest point exists for any input, so this distance decides whether the given point lies
  // on the curve.
  if (closest.distanceTo(point) > 1e-9 * std::max(1.0, length)) return Acad::eInvalidInput;
  param = t;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::transformBy(const AcGeMatrix3d& xform) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // Affine maps carry over to the curve through its control points, so knots and weights stay
  // unchanged.
  for (AcGePoint3d& p : mControl) p.transformBy(xform);
  for (AcGePoint3d& p : mFit) p.transformBy(xform);
  return Acad::eOk;
}

std::vector<AcGePoint3d>& cadhost::ObjectAccess::splineFitPoints(AcDbSpline& spline) noexcept { return spline.mFit; }
