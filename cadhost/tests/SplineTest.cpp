// Splines: clamped B-splines of their control points, lengths against fine
// polylines, a rational quarter circle, closest points and the dump.
#include "CadHostTestSupport.h"

#include <cmath>
#include <numbers>

#include "cadhost/db/DrawingDump.h"

namespace {

// Five control points with degree 3 and empty knot and weight arrays, so the spline has to supply
// its own clamped knots. That leaves 5 - 3 = 2 spans and a parameter range from 0 to 2, which the
// tests below rely on. The z values differ so that the curve leaves the plane.
AcDbSpline wave() {
  AcArray<AcGePoint3d> control;
  for (const AcGePoint3d& p :
       {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 2, 0), AcGePoint3d(3, -1, 1), AcGePoint3d(4, 2, 0), AcGePoint3d(6, 0, 2)})
    control.append(p);
  return AcDbSpline(3, false, false, false, control, AcGeDoubleArray(), AcGeDoubleArray());
}

TEST(SplineTest, ClampedCurveRunsFromTheFirstToTheLastControlPoint) {
  const AcDbSpline spline = wave();
  double t0 = 0, t1 = 0;
  ASSERT_EQ(spline.getStartParam(t0), Acad::eOk);
  ASSERT_EQ(spline.getEndParam(t1), Acad::eOk);
  EXPECT_EQ(t0, 0);
  EXPECT_EQ(t1, 2);
  AcGePoint3d start, end;
  spline.getStartPoint(start);
  spline.getEndPoint(end);
  EXPECT_TRUE(start.isEqualTo(AcGePoint3d(0, 0, 0)));
  EXPECT_TRUE(end.isEqualTo(AcGePoint3d(6, 0, 2)));
  EXPECT_FALSE(spline.isClosed());
}

TEST(SplineTest, LengthAgreesWithAFinePolyline) {
  const AcDbSpline spline = wave();
  double t1 = 0, length = 0;
  spline.getEndParam(t1);
  ASSERT_EQ(spline.getDistAtParam(t1, length), Acad::eOk);
  double polyline = 0;
  AcGePoint3d previous;
  spline.getStartPoint(previous);
  constexpr int kSteps = 200000;
  // The chords cut the bends, so their sum approaches the curve length from below. The gap shrinks
  // with the square of the step, which is why this many steps are needed for a relative tolerance
  // of 1e-9.
  for (int i = 1; i <= kSteps; ++i) {
    AcGePoint3d p;
    // The product with the double t1 comes first, so there is no integer division, and the last
    // step lands on t1 itself.
    spline.getPointAtParam(t1 * i / kSteps, p);
    polyline += p.distanceTo(previous);
    previous = p;
  }
  EXPECT_NEAR(length, polyline, 1e-9 * length);
  // Distance and parameter must be inverse to each other: half the length gives a parameter, and
  // that parameter must give half the length back.
  double half = 0, back = 0;
  ASSERT_EQ(spline.getParamAtDist(length / 2, half), Acad::eOk);
  spline.getDistAtParam(half, back);
  EXPECT_NEAR(back, length / 2, 1e-9 * length);
  AcGePoint3d p;
  // One percent past the end is refused rather than cut back to the end point.
  EXPECT_EQ(spline.getPointAtDist(length * 1.01, p), Acad::eInvalidInput);
}

TEST(SplineTest, RationalQuarterCircle) {
  AcArray<AcGePoint3d> control;
  control.append(AcGePoint3d(1, 0, 0));
  control.append(AcGePoint3d(1, 1, 0));
  control.append(AcGePoint3d(0, 1, 0));
  AcGeDoubleArray knots, weights;
  // Three control points of degree 2 need 3 + 2 + 1 = 6 knots; the triple ends clamp the curve to
  // the first and last point.
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) knots.append(k);
  // The middle weight is the cosine of 45 degrees, half the arc's angle, which makes the curve an
  // exact circle. At t = 0.5 both coordinates are (0.25 + 0.5 * 0.7071) / (0.5 + 0.5 * 0.7071) =
  // 0.7071, at distance 1 from the origin.
  for (double w : {1.0, std::sqrt(0.5), 1.0}) weights.append(w);
  const AcDbSpline arc(2, true, false, false, control, knots, weights);
  ASSERT_TRUE(arc.isRational());
  for (double t : {0.1, 0.5, 0.77}) {
    AcGePoint3d p;
    arc.getPointAtParam(t, p);
    EXPECT_NEAR(p.distanceTo(AcGePoint3d::kOrigin), 1, 1e-15);
  }
  double length = 0;
  ASSERT_EQ(arc.getDistAtParam(1, length), Acad::eOk);
  EXPECT_NEAR(length, std::numbers::pi / 2, 1e-12);
  AcGeVector3d d;
  ASSERT_EQ(arc.getFirstDeriv(0.5, d), Acad::eOk);
  AcGePoint3d p;
  arc.getPointAtParam(0.5, p);
  // The circle's centre is the origin, so the point taken as a vector is the radius, and the
  // derivative must be perpendicular to it.
  EXPECT_NEAR(d.dotProduct(p.asVector()), 0, 1e-14) << "tangent to the circle";
}

TEST(SplineTest, ClosestPointAndParameters) {
  const AcDbSpline spline = wave();
  for (const AcGePoint3d& given : {AcGePoint3d(2, 3, 0), AcGePoint3d(-1, -1, 0), AcGePoint3d(5, 0, 5)}) {
    AcGePoint3d q;
    ASSERT_EQ(spline.getClosestPointTo(given, q), Acad::eOk);
    // A plain search over 100001 samples of the range 0 to 2 gives the distance to compare with.
    // Near the closest point the distance hardly changes, so the samples come within 1e-9 although
    // they rarely hit that point itself.
    double best = 1e300;
    for (int i = 0; i <= 100000; ++i) {
      AcGePoint3d p;
      spline.getPointAtParam(2.0 * i / 100000, p);
      best = std::min(best, p.distanceTo(given));
    }
    EXPECT_NEAR(q.distanceTo(given), best, 1e-9);
    double t = 0;
    ASSERT_EQ(spline.getParamAtPoint(q, t), Acad::eOk);
    AcGePoint3d back;
    spline.getPointAtParam(t, back);
    // The points are compared, not the parameters, since the test has no parameter of its own to
    // hold against t.
    EXPECT_TRUE(back.isEqualTo(q));
  }
  double t = 0;
  // The control points have y values up to 2 and the curve stays within their hull, so a point at
  // y = 30 is clearly off it and has no parameter.
  EXPECT_EQ(spline.getParamAtPoint(AcGePoint3d(2, 30, 0), t), Acad::eInvalidInput);
}

using SplineDrawingTest = CadHostTest;

TEST_F(SplineDrawingTest, FitPointsAreStoredAndFollowTransformsAndTheDump) {
  AcArray<AcGePoint3d> fit;
  fit.append(AcGePoint3d(0, 0, 0));
  fit.append(AcGePoint3d(1, 1, 0));
  fit.append(AcGePoint3d(2, 0, 0));
  auto* spline = new AcDbSpline(fit);
  EXPECT_TRUE(spline->hasFitData());
  EXPECT_EQ(spline->numControlPoints(), 3) << "fit points alone become the control points";
  // The move has to reach both point lists; one point of each is checked for the new z of 5.
  ASSERT_EQ(spline->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 5))), Acad::eOk);
  AcGePoint3d p;
  spline->getFitPointAt(1, p);
  EXPECT_EQ(p, AcGePoint3d(1, 1, 5));
  spline->getControlPointAt(2, p);
  EXPECT_EQ(p, AcGePoint3d(2, 0, 5));
  // The clone is not appended to a drawing, so the test owns it and must delete it.
  std::unique_ptr<AcDbSpline> copy(AcDbSpline::cast(spline->clone()));
  EXPECT_EQ(copy->numFitPoints(), 3);
  append(spline);
  AcDbSpline quarter = wave();
  append(AcDbSpline::cast(quarter.clone()));
  const std::string text = cadhost::dumpText(db());
  EXPECT_NE(text.find(" SPLINE layer=\"0\" colour=BYLAYER degree=2 control=0,0,5|1,1,5|2,0,5 knots=0,0,0,1,1,1 "
                      "weights=- fit=0,0,5|1,1,5|2,0,5\n"),
            std::string::npos)
      << text;
  std::string error;
  auto drawing = cadhost::readDump(text, error);
  ASSERT_NE(drawing, nullptr) << error;
  // Dumping the drawing that was read back must give the same text, which covers both splines
  // without comparing them field by field.
  EXPECT_EQ(cadhost::dumpText(*drawing), text);
}

}  // namespace
