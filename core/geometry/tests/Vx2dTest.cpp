/*
 * Runs the planar geometry types through small cases that can be worked out by hand, and checks
 * random matrices against algebraic identities. The first test computes its results up front,
 * collects them as rows of a name and a bool, and reports them in one loop. The matrix test keeps
 * one identity matrix as its reference and checks many maps by their effect on points. Vectors and
 * points are mostly compared through the Near helpers, because their own operator== accepts
 * distances up to 1e-5 and would hide small errors.
 */
#include "core/geometry/VxBoundingBox2d.h"
#include "core/geometry/VxFace2d.h"
#include "core/geometry/VxLine2d.h"
#include "core/geometry/VxMatrix2d.h"
#include "core/geometry/VxVector2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The tolerance is absolute and inclusive. A NaN on either side makes the comparison false, so it
// fails a check instead of slipping through.
bool Near(double a, double b, double tol = 1e-12) { return std::fabs(a - b) <= tol; }
bool Near(const VxVector2d& v, double x, double y, double tol = 1e-12) {
  return Near(v.x, x, tol) && Near(v.y, y, tol);
}
bool Near(const VxPoint2d& p, double x, double y, double tol = 1e-12) { return Near(p.x, x, tol) && Near(p.y, y, tol); }

// ok is already evaluated when the row is built; what is printed if it is false, so it should name
// the case and the expected value.
struct Check {
  const char* what;
  bool ok;
};

}  // namespace

// The behaviours of the planar value types, one row per case.
TEST(Vx2d, BehaviourTable) {
  const VxLine2d xAxis10(0, 0, 10, 0);
  const VxLine2d diag(0, 0, 10, 10);
  const VxFace2d triangle({0, 0}, {2, 0}, {2, 2});
  const VxFace2d square({0, 0}, {2, 0}, {2, 2}, {0, 2});
  // Three collinear corners enclose no area, so even a corner such as (0, 0) must count as
  // outside.
  const VxFace2d degenerate({0, 0}, {1, 1}, {2, 2});
  const VxFace2d unset;

  VxPoint2d hit(-7, -7);
  const bool crossHit = diag.interSect({0, 10, 10, 0}, hit);
  const VxPoint2d crossPoint = hit;
  // Starts at (-7, -7), a value no intersection here produces, so the table can tell that a failed
  // call left the output untouched.
  VxPoint2d parallelOut(-7, -7);
  const bool parallel = diag.interSect({0, 1, 10, 11}, parallelOut);
  VxPoint2d farHit;
  // The diagonal ends at (10, 10) and the other segment covers only y from 0 to 1 at x = 20. The
  // expected hit (20, 20) lies on neither, so the lines are taken as infinite.
  const bool far = diag.interSect({20, 0, 20, 1}, farHit);
  VxPoint2d zeroOut(-7, -7);
  // The point (3, 3) lies on the diagonal, yet a segment without a direction must still give
  // false.
  const bool zeroLen = diag.interSect({3, 3, 3, 3}, zeroOut);

  // offZero starts at 99 because 0 is the expected answer for the zero-length segment; a start
  // value of 0 could not show whether the output was written.
  double offA = 0, offB = 0, offZero = 99;
  const double alongA = xAxis10.DistanceFromP1(VxPoint2d(3, 4), &offA);
  xAxis10.DistanceFromP1(3.0, -4.0, &offB);
  const double alongZero = VxLine2d(1, 1, 1, 1).DistanceFromP1(VxPoint2d(5, 5), &offZero);
  double offDown = 0;
  VxLine2d(0, 0, 0, -10).DistanceFromP1(VxPoint2d(2, -3), &offDown);  // heading down: left is +x

  // The corners are passed in descending order on purpose: (5, 7) and (2, 3) must be stored as x 2
  // to 5 and y 3 to 7.
  VxIntBoundingBox2d ib(5, 7, 2, 3);
  VxIntBoundingBox2d ibReset = ib;
  ibReset.Reset();
  VxIntBoundingBox2d ibOne;
  ibOne.Update(4, 4);

  VxBoundingBox2d box;
  // Taken before the updates below, which make the box valid.
  const bool emptyValid = box.IsValid();
  box.Update(1, 2);
  box.Update(-1, 5);
  VxBoundingBox2d adjusted(0, 0, 2, 2);
  // The four deltas go to xmin, xmax, ymin, ymax, an order different from the constructor's xmin,
  // ymin, xmax, ymax. The box becomes x 0 - 1 = -1 to 2 + 2 = 4 and y 0 - 3 = -3 to 2 + 4 = 6.
  adjusted.Adjust(-1, 2, -3, 4);

  // left ends at x = 2, exactly where touching begins, so the inclusive flag alone decides the
  // overlap. apart leaves a gap of 0.1, which must not overlap even when edges count.
  const VxBoundingBox2d left(0, 0, 2, 2), touching(2, 0, 4, 2), apart(2.1, 0, 4, 2);
  const VxIntBoundingBox2d ileft(0, 0, 2, 2), itouching(2, 0, 4, 2), iapart(3, 0, 4, 2);

  // The initialisers run the remaining calls. For an empty int box, max - min is below the int
  // range and would wrap to 1; the row expects the lowest int instead. That lowest value is
  // written as -2147483647 - 1 because 2147483648 does not fit an int before the minus sign is
  // applied.
  const Check table[] = {
      {"perpVector (1,0) = (0,1)", Near(VxVector2d(1, 0).perpVector(), 0, 1)},
      {"cross (1,0)x(0,1) = 1", VxVector2d(1, 0).crossProduct({0, 1}) == 1.0},
      {"normal (0,0) = (0,0)", Near(VxVector2d(0, 0).normal(), 0, 0)},
      {"normal (3,4) = (0.6,0.8)", Near(VxVector2d(3, 4).normal(), 0.6, 0.8)},
      {"normalize zero stays", Near(VxVector2d(0, 0).normalize(), 0, 0)},
      {"parallel (1,0),(-2,0)", VxVector2d(1, 0).isParallelTo({-2, 0}, 1e-9)},
      {"not parallel (1,0),(0,-1)", !VxVector2d(1, 0).isParallelTo({0, -1}, 1e-9)},
      {"perpendicular (1,0),(0,5)", VxVector2d(1, 0).isPerpendicularTo({0, 5}, 1e-9)},
      {"0.9e-5 apart equal", VxVector2d(1, 1) == VxVector2d(1 + 0.9e-5, 1)},
      {"1.1e-5 apart not equal", VxVector2d(1, 1) != VxVector2d(1 + 1.1e-5, 1)},
      {"points 0.9e-5 apart equal", VxPoint2d(1, 1) == VxPoint2d(1, 1 - 0.9e-5)},
      {"points 1.1e-5 apart not equal", VxPoint2d(1, 1) != VxPoint2d(1, 1 - 1.1e-5)},
      {"unit length", VxVector2d(0.6, 0.8).isUnitLength(1e-12) && !VxVector2d(1, 1).isUnitLength(0.1)},
      {"zero length tol inclusive", VxVector2d(3e-6, 4e-6).isZeroLength(5e-6)},
      {"mirror (1,2) across x axis", Near(VxVector2d(1, 2).mirror(xAxis10), 1, -2)},
      {"mirror across a short segment", Near(VxVector2d(1, 2).mirror(VxLine2d(0, 0, 1e-6, 0)), 1, 2)},
      {"mirror across a slanted line", Near(VxVector2d(2, 0).mirror(VxLine2d(1, 1, 2, 2)), 0, 2)},
      {"interSect crossing = (5,5)", crossHit && Near(crossPoint, 5, 5, 1e-12)},
      {"interSect parallel false, out kept", !parallel && parallelOut.x == -7 && parallelOut.y == -7},
      {"interSect outside both = (20,20)", far && Near(farHit, 20, 20, 1e-9)},
      {"interSect zero-length false", !zeroLen && zeroOut.x == -7},
      {"DistanceFromP1 along 3", alongA == 3.0},
      {"DistanceFromP1 offset +4 left", offA == 4.0},
      {"DistanceFromP1 offset -4 right", offB == -4.0},
      {"DistanceFromP1 offset heading down", Near(offDown, 2)},
      {"DistanceFromP1 zero segment", alongZero == 0.0 && offZero == 0.0},
      {"triangle (2,2) corner inside", triangle.isInside({2, 2})},
      {"triangle (1,0) edge inside", triangle.isInside({1, 0})},
      {"triangle (0,2) outside", !triangle.isInside({0, 2})},
      {"triangle (1.5,1) inside", triangle.isInside({1.5, 1})},
      {"triangle (1,1) hypotenuse inside", triangle.isInside({1, 1})},
      {"square (0,2) inside", square.isInside({0, 2})},
      {"square (3,2) outside", !square.isInside({3, 2})},
      {"square (0.5,1.5) second triangle", square.isInside({0.5, 1.5})},
      {"default face contains no (0,0)", !unset.isInside({0, 0})},
      {"degenerate face contains nothing", !degenerate.isInside({1, 1}) && !degenerate.isInside({0, 0})},
      {"int box sorted x", ib.Xmin() == 2 && ib.Xmax() == 5},
      {"int box sorted y", ib.Ymin() == 3 && ib.Ymax() == 7},
      {"int box width 3 height 4",
       ib.GetWidth() == 3 && ib.GetHeight() == 4 && ib.GetXSize() == 3 && ib.GetYSize() == 4},
      {"int box reset invalid", !ibReset.IsValid()},
      {"int box one update valid, width 0", ibOne.IsValid() && ibOne.GetWidth() == 0 && ibOne.GetHeight() == 0},
      {"int box sentinels", ibReset.Xmin() == 2147483647 && ibReset.Ymin() == 2147483647 &&
                                ibReset.Xmax() == -2147483647 - 1 && ibReset.Ymax() == -2147483647 - 1},
      {"int empty width does not overflow", ibReset.GetWidth() == std::numeric_limits<int>::min()},
      {"box empty invalid", !emptyValid && !VxBoundingBox2d().IsValid()},
      {"box sentinels",
       VxBoundingBox2d().Xmin() == 1.7976931348623157e308 && VxBoundingBox2d().Xmax() == -1.7976931348623157e308},
      {"box updated", box.IsValid() && box.Xmin() == -1 && box.Xmax() == 1 && box.Ymin() == 2 && box.Ymax() == 5},
      {"box size", box.GetWidth() == 2 && box.GetHeight() == 3},
      {"box adjust order",
       adjusted.Xmin() == -1 && adjusted.Xmax() == 4 && adjusted.Ymin() == -3 && adjusted.Ymax() == 6},
      {"box point overlap on edge inclusive", left.Overlap(2, 1, true) && !left.Overlap(2, 1, false)},
      {"box point strictly inside", left.Overlap(1, 1, false)},
      {"boxes touching inclusive", left.Overlap(touching, true) && touching.Overlap(left, true)},
      {"boxes touching not inclusive", !left.Overlap(touching, false) && !touching.Overlap(left, false)},
      {"boxes apart", !left.Overlap(apart, true) && !apart.Overlap(left, true)},
      {"int boxes touching", ileft.Overlap(itouching, true) && !ileft.Overlap(itouching, false)},
      {"int boxes apart", !ileft.Overlap(iapart, true) && !iapart.Overlap(ileft, true)},
      {"int point overlap", ileft.Overlap(2, 2, true) && !ileft.Overlap(2, 2, false) && ileft.Overlap(1, 1, false)},
  };
  // EXPECT rather than ASSERT, so one run reports all failing rows and not just the first.
  for (const Check& c : table) EXPECT_TRUE(c.ok) << c.what;
}

TEST(Vx2d, VectorArithmeticAndAngles) {
  const double pi = std::acos(-1.0);
  // The one-argument constructor takes an angle. cos(π/2) is not exactly 0 in doubles, hence a
  // tolerance instead of an exact comparison.
  EXPECT_TRUE(Near(VxVector2d(pi / 2), 0, 1, 1e-15));
  EXPECT_TRUE(Near(VxVector2d(2, 1).rotateBy(pi / 2), -1, 2, 1e-15));
  // The rotation vector is not a unit vector, so it also scales: (2 + i) · 2i = -2 + 4i, which is
  // a quarter turn and a doubling.
  EXPECT_TRUE(Near(VxVector2d(2, 1).rotateBy(VxVector2d(0, 2)), -2, 4));
  // Both components are negative, which tests the quadrant: the ratio y/x alone would give π/4.
  EXPECT_DOUBLE_EQ(VxVector2d(-1, -1).angle(), -3 * pi / 4);
  // The cosine is clamped: parallel and opposite vectors never give NaN.
  EXPECT_EQ(VxVector2d(0.1, 0.3).angleTo(VxVector2d(0.1, 0.3) * 3.0), 0.0);
  EXPECT_DOUBLE_EQ(VxVector2d(0.1, 0.3).angleTo(VxVector2d(-0.2, -0.6)), pi);
  EXPECT_DOUBLE_EQ(VxVector2d(1, 0).angleTo(VxVector2d(0, -3)), pi / 2);
  EXPECT_TRUE(std::isnan(VxVector2d(0, 0).angleTo(VxVector2d(1, 0))));
  EXPECT_TRUE(std::isnan(VxVector2d(1, 0).angleTo(VxVector2d(0, 0))));

  // Traced through the four operators: (1, 2), then (2, 3), (4, 6), (1, 1.5) and finally (0.5, 1).
  // A changed step also changes the exact check of v[1] below.
  VxVector2d v(1, 2);
  v += {1, 1};
  v *= 2;
  v /= 4;
  v -= {0.5, 0.5};
  EXPECT_TRUE(Near(v, 0.5, 1));
  EXPECT_TRUE(Near(-v, -0.5, -1));
  EXPECT_TRUE(Near(VxVector2d().setToSum({1, 2}, {3, 4}), 4, 6));
  EXPECT_TRUE(Near(VxVector2d().setToProduct(VxVector2d(1, 2), 3.0), 3, 6));
  // Writes through the reference returned by the non-const operator[]; y must keep the 1 left by
  // the steps above.
  v[0] = 7;
  EXPECT_EQ(v[0], 7);
  EXPECT_EQ(v[1], 1);

  const VxPoint2d p(1, 1);
  EXPECT_TRUE(Near(p + VxVector2d(1, 2), 2, 3));
  EXPECT_TRUE(Near(VxPoint2d(4, 5) - p, 3, 4));
  // The differences are 3 and 4, so the distance is 5 and its square 25.
  EXPECT_DOUBLE_EQ(p.distanceTo({4, 5}), 5);
  EXPECT_DOUBLE_EQ(p.distanceToSq({4, 5}), 25);
  EXPECT_EQ(VxVector2d::kXAxis.x, 1);
  EXPECT_EQ(VxVector2d::kYAxis.y, 1);
  EXPECT_EQ(VxPoint2d::kOrigin.x, 0);
}

TEST(Vx2d, MatrixOperationsHaveTheirMathematicalMeaning) {
  const double pi = std::acos(-1.0);
  // Also the expected value for the inverse checks further down, so it must stay unmodified.
  VxMatrix2d id;
  for (unsigned r = 0; r < 3; ++r)
    for (unsigned c = 0; c < 3; ++c) EXPECT_EQ(id(r, c), r == c ? 1.0 : 0.0);

  // Rotation about a centre, then a translation: b is applied first in a·b.
  const VxMatrix2d rot = VxMatrix2d::rotation(pi / 2, {1, 1});
  // Relative to the centre (1, 1) the point is (1, 0); a quarter turn makes it (0, 1), which is
  // (1, 2) in the plane.
  EXPECT_TRUE(Near(VxPoint2d(2, 1).transformBy(rot), 1, 2, 1e-15));
  const VxMatrix2d moved = VxMatrix2d::translation({10, 0}) * rot;
  EXPECT_TRUE(Near(VxPoint2d(2, 1).transformBy(moved), 11, 2, 1e-14));
  EXPECT_TRUE(Near(VxVector2d(1, 0).transformBy(moved), 0, 1, 1e-15));  // vectors ignore the translation
  // The rotation about (1, 1) has a translation part of its own: (1, 1) - (-1, 1) = (2, 0). Adding
  // (10, 0) gives (12, 0).
  EXPECT_TRUE(Near(moved.translation(), 12, 0, 1e-15));
  // Offsets from the centre are doubled: x = 1 + 2 · (3 - 1) = 5, while y lies on the centre and
  // stays 1.
  EXPECT_TRUE(Near(VxPoint2d(3, 1).transformBy(VxMatrix2d::scaling(2, {1, 1})), 5, 1));
  EXPECT_TRUE(Near(VxPoint2d(3, 1).transformBy(VxMatrix2d::mirroring(VxPoint2d(1, 1))), -1, 1));

  // Mirroring across a line agrees with the vector's own mirror.
  const VxLine2d line(1, 2, 4, -1);
  // The line is x + y = 3, which misses the origin, so the translation part of the mirror matrix
  // matters too. (3, 5) goes to (3 - 5, 3 - 3) = (-2, 0).
  VxVector2d byVector(3, 5);
  byVector.mirror(line);
  EXPECT_TRUE(Near(VxPoint2d(3, 5).transformBy(VxMatrix2d::mirroring(line)), byVector.x, byVector.y, 1e-13));
  // A reflection keeps areas but reverses orientation, hence -1 and not 1.
  EXPECT_NEAR(VxMatrix2d::mirroring(line).det(), -1, 1e-15);

  // Inverse, determinant and transpose on random matrices.
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-3, 3);
  // All nine elements are random, so the bottom row is generally projective and the identities are
  // tested beyond affine maps.
  for (int k = 0; k < 50; ++k) {
    VxMatrix2d m;
    for (unsigned r = 0; r < 3; ++r)
      for (unsigned c = 0; c < 3; ++c) m(r, c) = u(gen);
    // Near-singular matrices are left out because their inverses magnify rounding errors beyond
    // the 1e-9 allowed below.
    if (std::fabs(m.det()) < 0.1) continue;
    EXPECT_TRUE((m * m.inverse()).isEqualTo(id, 1e-9));
    VxMatrix2d inv = m;
    // ASSERT, because the next check makes no sense without a valid inverse.
    ASSERT_TRUE(inv.invert());
    EXPECT_TRUE(inv.preMultBy(m).isEqualTo(id, 1e-9));
    EXPECT_NEAR(m.det(), m.transpose().det(), 1e-12);
    // The tolerance grows with the expected value, since rounding errors do as well; the added 1
    // keeps it from vanishing for small determinants.
    EXPECT_NEAR((m * m).det(), m.det() * m.det(), 1e-9 * (1 + m.det() * m.det()));
    VxMatrix2d t = m;
    EXPECT_TRUE(t.transposeIt().transposeIt() == m);
  }
  VxMatrix2d singular;  // row 1 = 2 · row 0
  singular(0, 0) = 1, singular(0, 1) = 2, singular(0, 2) = 3;
  singular(1, 0) = 2, singular(1, 1) = 4, singular(1, 2) = 6;
  EXPECT_TRUE(singular.isSingular());
  // A failed invert() must return false and leave the matrix as it was, while inverse() has no way
  // to report failure and gives the identity.
  VxMatrix2d keep = singular;
  EXPECT_FALSE(keep.invert());
  EXPECT_TRUE(keep == singular);
  EXPECT_TRUE(singular.inverse() == id);

  // Coordinate systems: alignCoordSys maps the "from" frame onto the "to" frame.
  const VxMatrix2d align = VxMatrix2d::alignCoordSys({1, 1}, {1, 0}, {0, 1}, {5, 5}, {0, 2}, {-2, 0});
  EXPECT_TRUE(Near(VxPoint2d(1, 1).transformBy(align), 5, 5, 1e-14));
  // (2, 1) is the "from" origin plus one x axis, so it lands on (5, 5) + (0, 2) = (5, 7). In the
  // same way (1, 2) lands on (5, 5) + (-2, 0) = (3, 5).
  EXPECT_TRUE(Near(VxPoint2d(2, 1).transformBy(align), 5, 7, 1e-14));
  EXPECT_TRUE(Near(VxPoint2d(1, 2).transformBy(align), 3, 5, 1e-14));
  // Both target axes have length 2 and are perpendicular, so the scale is uniform.
  EXPECT_TRUE(align.isUniScaledOrtho());
  VxPoint2d o;
  VxVector2d ax, ay;
  VxMatrix2d().setCoordSystem({1, 2}, {3, 0}, {0, 1}).getCoordSystem(o, ax, ay);
  EXPECT_TRUE(Near(o, 1, 2) && Near(ax, 3, 0) && Near(ay, 0, 1));
  // Axes of lengths 3 and 1 are perpendicular but scaled differently, so just the weaker property
  // holds. With (1, 1) as second axis the dot product is 3 and that fails too.
  EXPECT_TRUE(VxMatrix2d().setCoordSystem({0, 0}, {3, 0}, {0, 1}).isScaledOrtho());
  EXPECT_FALSE(VxMatrix2d().setCoordSystem({0, 0}, {3, 0}, {0, 1}).isUniScaledOrtho());
  EXPECT_FALSE(VxMatrix2d().setCoordSystem({0, 0}, {3, 0}, {1, 1}).isScaledOrtho());

  // A projective bottom row divides by w.
  VxMatrix2d proj;
  // The bottom row becomes (1, 0, 1), so w = x + 1. For (1, 4) that is 2, and the result is (1/2,
  // 4/2).
  proj(2, 0) = 1;
  EXPECT_TRUE(Near(VxPoint2d(1, 4).transformBy(proj), 0.5, 2));
}

TEST(Vx2d, SelftestEntryRunsQuietlyAndSucceeds) { EXPECT_TRUE(Vx2d_DbgPrintfSelftest()); }
