// Curve operations of lines, circles, arcs and ellipses against analytic
// values; transformations, copies and the colour table lookup.
#include "CadHostTestSupport.h"

#include <cmath>
#include <numbers>

#include "cadhost/db/DrawingDump.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Each coordinate is checked by itself with EXPECT, so one call can report up to three deviations
// and the test goes on. A tolerance of 0 demands exact equality, which the start point of a line
// below has to meet.
void ExpectPoint(const AcGePoint3d& actual, const AcGePoint3d& expected, double tol, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, tol) << what;
  EXPECT_NEAR(actual.y, expected.y, tol) << what;
  EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// Without extension the foot of the perpendicular is limited to the segment; with it the foot may
// lie anywhere on the infinite line. For (15, 3, 1) the foot has x = 15, so the plain call stops
// at the end (10, 0, 0) and the extended one gives (15, 0, 0). The last case has its foot inside
// the segment, where no limit applies.
TEST(CurveTest, ClosestPointOfALineWithAndWithoutExtension) {
  const AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
  struct Case {
    AcGePoint3d given;
    bool extend;
    AcGePoint3d expected;
  };
  const Case cases[] = {
      {{15, 3, 1}, false, {10, 0, 0}}, {{15, 3, 1}, true, {15, 0, 0}}, {{-4, -2, 0}, false, {0, 0, 0}},
      {{-4, -2, 0}, true, {-4, 0, 0}}, {{4, 7, -1}, false, {4, 0, 0}},
  };
  for (const Case& c : cases) {
    AcGePoint3d p;
    ASSERT_EQ(line.getClosestPointTo(c.given, p, c.extend), Acad::eOk);
    ExpectPoint(p, c.expected, 1e-15);
  }
}

TEST(CurveTest, LineParametersAreDistances) {
  const AcDbLine line(AcGePoint3d(1, 1, 1), AcGePoint3d(4, 5, 1));  // length 5
  double t = 0, d = 0;
  ASSERT_EQ(line.getEndParam(t), Acad::eOk);
  EXPECT_DOUBLE_EQ(t, 5);
  AcGePoint3d p;
  // The direction of the line is (0.6, 0.8, 0), so half the length leads to (1 + 2.5 * 0.6, 1 +
  // 2.5 * 0.8, 1) = (2.5, 3, 1).
  ASSERT_EQ(line.getPointAtDist(2.5, p), Acad::eOk);
  ExpectPoint(p, AcGePoint3d(2.5, 3, 1), 1e-15);
  ASSERT_EQ(line.getDistAtPoint(AcGePoint3d(4, 5, 1), d), Acad::eOk);
  EXPECT_DOUBLE_EQ(d, 5);
  // Parameters past the end are refused, not clamped: the range here is 0 to 5. Likewise (2.5,
  // 3.1, 1) lies 0.06 beside the line, and getParamAtPoint refuses it where getClosestPointTo
  // would project it.
  EXPECT_EQ(line.getPointAtParam(5.1, p), Acad::eInvalidInput);
  EXPECT_EQ(line.getParamAtPoint(AcGePoint3d(2.5, 3.1, 1), t), Acad::eInvalidInput);
  ASSERT_EQ(line.getStartPoint(p), Acad::eOk);
  ExpectPoint(p, AcGePoint3d(1, 1, 1), 0);
}

TEST(CurveTest, CirclesAndArcs) {
  // The arbitrary-axis frame of (0, 0, -1) has its x axis along -x.
  const AcDbCircle flipped(AcGePoint3d(1, 2, 3), AcGeVector3d(0, 0, -1), 2);
  AcGePoint3d p;
  ASSERT_EQ(flipped.getPointAtParam(0, p), Acad::eOk);
  ExpectPoint(p, AcGePoint3d(-1, 2, 3), 1e-15);
  double length = 0;
  ASSERT_EQ(flipped.getDistAtParam(2 * kPi, length), Acad::eOk);
  EXPECT_NEAR(length, 4 * kPi, 1e-14);
  // The given point is first dropped into the circle's plane z = 3. From the centre (1, 2, 3) it
  // then lies along +y, and one radius of 2 that way ends at (1, 4, 3).
  ASSERT_EQ(flipped.getClosestPointTo(AcGePoint3d(1, 10, 7), p), Acad::eOk);
  ExpectPoint(p, AcGePoint3d(1, 4, 3), 1e-14);

  const AcDbArc arc(AcGePoint3d(1, 1, 0), 2, 0, kPi / 2);
  AcGePoint3d start, end;
  arc.getStartPoint(start);
  arc.getEndPoint(end);
  ExpectPoint(start, AcGePoint3d(3, 1, 0), 1e-15);
  ExpectPoint(end, AcGePoint3d(1, 3, 0), 1e-15);
  ASSERT_EQ(arc.getDistAtPoint(end, length), Acad::eOk);
  EXPECT_NEAR(length, kPi, 1e-14);
  // The length along the arc is radius times angle, so pi / 2 on radius 2 is an angle of pi / 4.
  // Both coordinates are then 1 + 2 * cos(pi / 4) = 1 + sqrt(2).
  ASSERT_EQ(arc.getPointAtDist(kPi / 2, p), Acad::eOk);
  ExpectPoint(p, AcGePoint3d(1 + std::sqrt(2.0), 1 + std::sqrt(2.0), 0), 1e-14);
  // Beyond the arc: the nearer end, or the circle's point when extended.
  ASSERT_EQ(arc.getClosestPointTo(AcGePoint3d(1, -5, 0), p), Acad::eOk);
  // From (1, -5, 0) the start (3, 1, 0) is about 6.3 away and the end (1, 3, 0) is 8, so the start
  // wins. The foot on the full circle, (1, -1, 0), is at angle 1.5 pi and outside the arc.
  ExpectPoint(p, AcGePoint3d(3, 1, 0), 1e-15);
  ASSERT_EQ(arc.getClosestPointTo(AcGePoint3d(1, -5, 0), p, true), Acad::eOk);
  ExpectPoint(p, AcGePoint3d(1, -1, 0), 1e-14);
  double t = 0;
  EXPECT_EQ(arc.getParamAtPoint(AcGePoint3d(1, -1, 0), t), Acad::eInvalidInput) << "on the circle, not the arc";

  // An arc across angle 0 runs on through 2 pi.
  const AcDbArc wrapped(AcGePoint3d(0, 0, 0), 1, 1.5 * kPi, 0.5 * kPi);
  // The end angle 0.5 pi is smaller than the start angle 1.5 pi, so the end parameter is raised by
  // a full turn to 2.5 pi. Parameters thus grow along the arc, and the sweep is pi.
  ASSERT_EQ(wrapped.getEndParam(t), Acad::eOk);
  EXPECT_NEAR(t, 2.5 * kPi, 1e-15);
  ASSERT_EQ(wrapped.getDistAtParam(t, length), Acad::eOk);
  EXPECT_NEAR(length, kPi, 1e-14);
  // The point at angle 0 has to be lifted by a full turn as well: 0 is outside the range 1.5 pi to
  // 2.5 pi, while 2 pi is inside.
  ASSERT_EQ(wrapped.getParamAtPoint(AcGePoint3d(1, 0, 0), t), Acad::eOk);
  EXPECT_NEAR(t, 2 * kPi, 1e-14);
  EXPECT_FALSE(AcDbArc::desc()->isDerivedFrom(AcDbCircle::desc())) << "an arc is no circle";
}

TEST(CurveTest, EllipseArcEndPointsAndLengths) {
  // Major radius 4 along x, minor radius 2, the quarter from angle 0 to pi/2.
  const AcDbEllipse quarter(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0), 0.5, 0, kPi / 2);
  AcGePoint3d start, end;
  quarter.getStartPoint(start);
  quarter.getEndPoint(end);
  ExpectPoint(start, AcGePoint3d(5, 1, 0), 1e-15);
  ExpectPoint(end, AcGePoint3d(1, 3, 0), 1e-15);
  EXPECT_FALSE(quarter.isClosed());

  // Geometric angles are not eccentric ones: 45 degrees lies on the diagonal.
  const AcDbEllipse diagonal(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0), 0.5, 0, kPi / 4);
  // Taken as an eccentric angle, pi / 4 would end at about (2.83, 1.41). The geometric angle needs
  // the eccentric angle whose tangent is 2, about 63.4 degrees, which ends at about (1.79, 1.79).
  diagonal.getEndPoint(end);
  EXPECT_NEAR(end.x, end.y, 1e-14);
  EXPECT_NEAR(diagonal.endAngle(), kPi / 4, 1e-15);

  const AcDbEllipse whole(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0), 0.5);
  EXPECT_TRUE(whole.isClosed());
  double t = 0, length = 0;
  whole.getEndParam(t);
  ASSERT_EQ(whole.getDistAtParam(t, length), Acad::eOk);
  // With a = 4 and b = 2 the eccentricity is sqrt(1 - 4 / 16) = sqrt(0.75), and 4 a is 16. The
  // result, about 19.38, is an independent value for the length that the ellipse computes.
  const double perimeter = 16 * std::comp_ellint_2(std::sqrt(0.75));  // 4 a E(e)
  EXPECT_NEAR(length, perimeter, 1e-11 * perimeter);
  double quarterLength = 0;
  quarter.getDistAtParam(kPi / 2, quarterLength);
  EXPECT_NEAR(quarterLength, perimeter / 4, 1e-11 * perimeter);
  AcGePoint3d half;
  ASSERT_EQ(whole.getPointAtDist(perimeter / 2, half), Acad::eOk);
  ExpectPoint(half, AcGePoint3d(-4, 0, 0), 1e-9);
  // An eighth of the perimeter has no simple point to compare with, so the parameter found is
  // turned back into a distance, which must give the starting value again.
  ASSERT_EQ(whole.getParamAtDist(perimeter / 8, t), Acad::eOk);
  double back = 0;
  whole.getDistAtParam(t, back);
  EXPECT_NEAR(back, perimeter / 8, 1e-11);
}

TEST(CurveTest, ClosestPointOfAnEllipseMatchesDenseSampling) {
  const AcDbEllipse ellipse(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(0, 3, 0), 0.4, 0, kPi);
  // The points are chosen to strain the search: outside near the major axis, off the plane, inside
  // near the centre, and far away at a slant. From (0.1, 0.2, 0) several points of the full
  // ellipse are met at a right angle, so stopping at the first of them could give the wrong one.
  for (const AcGePoint3d& given :
       {AcGePoint3d(0.5, 5, 0), AcGePoint3d(-3, 1, 2), AcGePoint3d(0.1, 0.2, 0), AcGePoint3d(4, -4, 0)}) {
    for (bool extend : {false, true}) {
      AcGePoint3d p;
      ASSERT_EQ(ellipse.getClosestPointTo(given, p, extend), Acad::eOk);
      double best = 1e300;
      const double high = extend ? 2 * kPi : kPi;
      // Near a smooth minimum the sampling error shrinks with the square of the step. The step is
      // at most about 3.1e-5, which makes a tolerance of 1e-9 reasonable. Distances are compared
      // instead of points because the sampled point itself is much less exact than its distance.
      for (int i = 0; i <= 200000; ++i) {
        const double t = high * i / 200000;
        const AcGePoint3d q =
            AcGePoint3d(0, 0, 0) + AcGeVector3d(0, 3, 0) * std::cos(t) + ellipse.minorAxis() * std::sin(t);
        best = std::min(best, q.distanceTo(given));
      }
      EXPECT_NEAR(p.distanceTo(given), best, 1e-9) << given.x << "," << given.y << " extend " << extend;
      double t = 0;
      // With extension the result may lie on the half that this ellipse, running from 0 to pi,
      // does not contain. The reverse lookup of the parameter is therefore asked for plain results
      // alone.
      if (!extend) {
        EXPECT_EQ(ellipse.getParamAtPoint(p, t), Acad::eOk);
      }
    }
  }
}

TEST(CurveTest, TransformsRefuseNonUniformScalesAndFollowMirrors) {
  AcGeMatrix3d stretch;
  stretch.entry[0][0] = 2;
  AcDbCircle circle(AcGePoint3d(1, 0, 0), AcGeVector3d::kZAxis, 1);
  AcDbArc arc(AcGePoint3d(1, 0, 0), 1, 0, kPi / 2);
  AcDbEllipse ellipse(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(2, 0, 0), 0.5);
  AcDbCurve* curves[] = {&circle, &arc, &ellipse};
  for (AcDbCurve* curve : curves) {
    AcGePoint3d before, after;
    curve->getStartPoint(before);
    EXPECT_EQ(curve->transformBy(stretch), Acad::eCannotScaleNonUniformly) << curve->isA()->name();
    curve->getStartPoint(after);
    EXPECT_EQ(before, after) << "nothing changed";
  }

  // Mirror in the yz plane: the arc keeps its normal and runs the other way.
  const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane::kYZPlane);
  // The arc runs counter-clockwise about its normal from (2, 0, 0) to (1, 1, 0). Mirrored, these
  // become (-2, 0, 0) and (-1, 1, 0). With the normal kept at +z, counter-clockwise now leads from
  // the second to the first, so start and end must change places.
  ASSERT_EQ(arc.transformBy(mirror), Acad::eOk);
  EXPECT_TRUE(arc.normal().isEqualTo(AcGeVector3d::kZAxis));
  AcGePoint3d start, end;
  arc.getStartPoint(start);
  arc.getEndPoint(end);
  ExpectPoint(start, AcGePoint3d(-1, 1, 0), 1e-15);
  ExpectPoint(end, AcGePoint3d(-2, 0, 0), 1e-15);

  AcDbEllipse half(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(2, 0, 0), 0.5, 0, kPi / 2);
  // The same exchange holds for the ellipse: its start (2, 0, 0) goes to (-2, 0, 0) and becomes
  // the end, while the old end (0, 1, 0) lies in the mirror plane and becomes the start.
  ASSERT_EQ(half.transformBy(mirror), Acad::eOk);
  half.getStartPoint(start);
  half.getEndPoint(end);
  ExpectPoint(start, AcGePoint3d(0, 1, 0), 1e-15);
  ExpectPoint(end, AcGePoint3d(-2, 0, 0), 1e-15);

  // Rotation and scale.
  ASSERT_EQ(circle.transformBy(AcGeMatrix3d::scaling(3) * AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kXAxis)),
            Acad::eOk);
  // The centre is on the rotation axis, so just the scale moves it, from 1 to 3 along x. The
  // normal turns from +z to -y and must keep length 1 in spite of the scale.
  ExpectPoint(circle.center(), AcGePoint3d(3, 0, 0), 1e-15);
  EXPECT_DOUBLE_EQ(circle.radius(), 3);
  EXPECT_TRUE(circle.normal().isEqualTo(AcGeVector3d(0, -1, 0)));
}

using CurveEntityTest = CadHostTest;

TEST_F(CurveEntityTest, CopiesAndTheDumpKeepEveryProperty) {
  auto* circle = new AcDbCircle(AcGePoint3d(1, 2, 3), AcGeVector3d(0, 1, 1), 2.5);
  circle->setColorIndex(4);
  auto* arc = new AcDbArc(AcGePoint3d(0, 0, 1), AcGeVector3d(1, 0, 0), 1.5, 0.25, 4);
  auto* ellipse = new AcDbEllipse(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, AcGeVector3d(0, -3, 0), 0.25, 0.5, 2);
  for (AcDbCurve* curve : std::initializer_list<AcDbCurve*>{circle, arc, ellipse}) {
    std::unique_ptr<AcDbCurve> copy(AcDbCurve::cast(curve->clone()));
    ASSERT_NE(copy, nullptr);
    // The start, an inner point and the end are compared, at fractions of the curve's own
    // parameter range. The comparison comes before append hands the curve to the drawing.
    for (double f : {0.0, 0.3, 1.0}) {
      double t0 = 0, t1 = 0;
      curve->getStartParam(t0);
      curve->getEndParam(t1);
      AcGePoint3d a, b;
      curve->getPointAtParam(t0 + f * (t1 - t0), a);
      copy->getPointAtParam(t0 + f * (t1 - t0), b);
      EXPECT_EQ(a, b) << curve->isA()->name();
    }
    EXPECT_EQ(copy->colorIndex(), curve->colorIndex());
    append(curve);
  }
  const std::string text = cadhost::dumpText(db());
  // The normal was given as (0, 1, 1), and the dump shows it brought to unit length. Its 17
  // significant digits are enough to restore the same double, which the comparison of the two
  // dumps below relies on.
  EXPECT_NE(text.find(" CIRCLE layer=\"0\" colour=4 center=1,2,3 radius=2.5 normal=0,0.70710678118654746,"
                      "0.70710678118654746\n"),
            std::string::npos)
      << text;
  std::string error;
  auto copy = cadhost::readDump(text, error);
  ASSERT_NE(copy, nullptr) << error;
  EXPECT_EQ(cadhost::dumpText(*copy), text);
}

TEST(CurveTest, ColourTableLookup) {
  struct Case {
    int index;
    long rgb;
  };
  // Red is in the lowest byte, green in the next and blue above it, as indexes 1, 3 and 5 show. An
  // index outside the table, here -1 or 256, gives 0 instead of reading past its ends.
  const Case cases[] = {{1, 255},      {3, 255 * 256},       {5, 255 * 65536}, {7, 0xFFFFFF},
                        {8, 0x808080}, {250, 51 * 0x010101}, {-1, 0},          {256, 0}};
  for (const Case& c : cases) EXPECT_EQ(acedGetRGB(c.index), c.rgb) << c.index;
}

}  // namespace
