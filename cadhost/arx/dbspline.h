#pragma once
// AcDbSpline: a clamped B-spline of its control points and degree (with
// weights, rational). Its parameter runs over the knot range; without given
// knots the knots are uniform and clamped (0 to the number of spans).
// Fit points are only stored: nothing evaluates them, and a spline made
// from fit points alone takes them as its control points.
//
// Length and the point at a distance integrate the curve's speed
// adaptively to about 1e-9 of the length or better; the closest point
// refines the best of dense samples. Explode is not supported.

#include <vector>

#include "cadhost/arx/dbents.h"

namespace cadhost {
class ObjectAccess;
}

using AcGeDoubleArray = AcArray<double>;

class AcDbSpline : public AcDbCurve {
 public:
  ACRX_DECLARE_MEMBERS(AcDbSpline);
  AcDbSpline() = default;
  // Fit points with the order (degree + 1) of the curve through them.
  explicit AcDbSpline(const AcArray<AcGePoint3d>& fitPoints, int order = 4, double fitTolerance = 0.0);
  // Knots are taken when they are a non-decreasing vector of count + degree
  // + 1 values, weights when there is one per control point (all > 0);
  // otherwise uniform clamped knots and no weights.
  AcDbSpline(int degree, bool rational, bool closed, bool periodic, const AcArray<AcGePoint3d>& controlPoints,
             const AcGeDoubleArray& knots, const AcGeDoubleArray& weights, double controlPtTol = 0.0,
             double knotTol = 0.0);

  int degree() const noexcept { return mDegree; }
  bool isRational() const noexcept { return !mWeights.empty(); }
  int numControlPoints() const noexcept { return static_cast<int>(mControl.size()); }
  Acad::ErrorStatus getControlPointAt(int index, AcGePoint3d& point) const;
  Acad::ErrorStatus setControlPointAt(int index, const AcGePoint3d& point);
  int numFitPoints() const noexcept { return static_cast<int>(mFit.size()); }
  bool hasFitData() const noexcept { return !mFit.empty(); }
  Acad::ErrorStatus getFitPointAt(int index, AcGePoint3d& point) const;
  Acad::ErrorStatus setFitPointAt(int index, const AcGePoint3d& point);
  const std::vector<double>& knots() const noexcept { return mKnots; }
  const std::vector<double>& weights() const noexcept { return mWeights; }

  bool isClosed() const override;
  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
  // The curve has no extension: extend changes nothing.
  Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                      bool extend = false) const override;
  Acad::ErrorStatus getFirstDeriv(double param, AcGeVector3d& firstDeriv) const override;

  // Any affine map: control and fit points follow it.
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  AcRxObject* clone() const override { return new AcDbSpline(*this); }

 private:
  friend class cadhost::ObjectAccess;
  AcDbSpline(const AcDbSpline&) = default;
  void makeUniformKnots();
  bool valid() const noexcept;
  // Point and first derivative at t (inside the knot range).
  void evaluate(double t, AcGePoint3d& point, AcGeVector3d* deriv) const;
  double speed(double t) const;
  // The parameter of the curve's point nearest the given one.
  double closestParam(const AcGePoint3d& point) const;

  int mDegree = 3;
  std::vector<AcGePoint3d> mControl;
  std::vector<double> mKnots;
  std::vector<double> mWeights;
  std::vector<AcGePoint3d> mFit;
};
