// The AcGe value types: matrices, planes and their frames, tolerances, and
// the conversions to the core's types.
#include <gtest/gtest.h>

#include <numbers>

#include "cadhost/arx/acge.h"
#include "cadhost/db/GeConvert.h"

namespace {

// Checks the AcGe value types against results worked out by hand or against a second route to the
// same result, such as a matrix times its inverse or a plane map and its reverse. The two helpers
// compare entry by entry with a tolerance chosen by the caller, since rotations and normalised
// vectors carry rounding errors. The last test runs the same transformation through the core's
// types and through AcGe and expects both to agree.
constexpr double kPi = std::numbers::pi;

void ExpectNear(const AcGePoint3d& a, const AcGePoint3d& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Covers the whole 4 x 4 matrix, so a leftover translation or a disturbed bottom row fails as well
// as a wrong rotation part.
void ExpectIdentity(const AcGeMatrix3d& m, double tol) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(m.entry[i][j], i == j ? 1.0 : 0.0, tol) << i << "," << j;
}

TEST(AcGeTest, DefaultToleranceIsOneTenBillionth) {
  EXPECT_EQ(AcGeContext::gTol.equalPoint(), 1e-10);
  EXPECT_EQ(AcGeContext::gTol.equalVector(), 1e-10);
  // The offsets sit on either side of the default tolerance: 5e-11 is below 1e-10 and counts as
  // equal, 5e-10 is above it and does not.
  EXPECT_TRUE(AcGePoint3d(1, 2, 3) == AcGePoint3d(1, 2, 3 + 5e-11));
  EXPECT_FALSE(AcGePoint3d(1, 2, 3) == AcGePoint3d(1, 2, 3 + 5e-10));
}

TEST(AcGeTest, InverseOfAGeneralAffineMapGivesTheIdentity) {
  AcGeMatrix3d m = AcGeMatrix3d::rotation(0.7, AcGeVector3d(1, 2, 3), AcGePoint3d(4, -5, 6));
  m.preMultBy(AcGeMatrix3d::scaling(2.5, AcGePoint3d(1, 1, 1)));
  AcGeMatrix3d shear;
  shear.entry[0][1] = 0.3;  // no longer orthogonal
  m.preMultBy(shear);
  // Both orders are checked, so the inverse has to hold from the left and from the right.
  ExpectIdentity(m * m.inverse(), 1e-12);
  ExpectIdentity(m.inverse() * m, 1e-12);
  // Rotation and shear each have determinant 1, which leaves the uniform scale: 2.5 cubed is
  // 15.625.
  EXPECT_NEAR(m.det(), 2.5 * 2.5 * 2.5, 1e-9 * 16);  // the shear keeps the volume
}

TEST(AcGeTest, RotationKeepsItsCentreAndTurnsCounterClockwise) {
  const AcGePoint3d centre(10, 20, 30);
  const AcGeMatrix3d r = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis, centre);
  ExpectNear(r * centre, centre, 1e-12);
  // The point lies (1, 0, 0) from the centre; a quarter turn about z makes that (0, 1, 0), hence
  // (10, 21, 30).
  ExpectNear(r * AcGePoint3d(11, 20, 30), AcGePoint3d(10, 21, 30), 1e-12);
  EXPECT_TRUE(r.isUniScaledOrtho());
}

TEST(AcGeTest, OrthogonalityOfMatrices) {
  struct Case {
    const char* name;
    AcGeMatrix3d m;
    bool uniScaledOrtho, scaledOrtho;
  };
  // Starts as the identity, so one changed entry makes a scale of (2, 1, 1): the axes stay
  // perpendicular but differ in length.
  AcGeMatrix3d nonUniform;
  nonUniform.entry[0][0] = 2;
  AcGeMatrix3d shear;
  // Tilts the second axis to (0.5, 1, 0), which is no longer perpendicular to the first, so both
  // queries must say no.
  shear.entry[0][1] = 0.5;
  const Case cases[] = {
      {"identity", AcGeMatrix3d::kIdentity, true, true},
      {"uniform scale", AcGeMatrix3d::scaling(3), true, true},
      {"mirror", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(1, 2, 3), AcGeVector3d(1, 1, 0))), true, true},
      {"non-uniform scale", nonUniform, false, true},
      {"shear", shear, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.m.isUniScaledOrtho(), c.uniScaledOrtho) << c.name;
    EXPECT_EQ(c.m.isScaledOrtho(), c.scaledOrtho) << c.name;
  }
}

TEST(AcGeTest, PlaneFrameFollowsTheArbitraryAxisRule) {
  // Nearly vertical normal: x axis from the world y axis.
  AcGeVector3d x, y;
  // The x part of the normal is about 0.01, below the rule's limit of 1/64, which selects the
  // world y axis.
  acgeArbitraryAxes(AcGeVector3d(0.01, 0, 1), x, y);
  const AcGeVector3d n = AcGeVector3d(0.01, 0, 1).normal();
  EXPECT_TRUE(x.isEqualTo(AcGeVector3d::kYAxis.crossProduct(n).normal()));
  EXPECT_TRUE(y.isEqualTo(n.crossProduct(x)));
  // Other normals: x axis from the world z axis.
  acgeArbitraryAxes(AcGeVector3d(1, 0, 0), x, y);
  EXPECT_TRUE(x.isEqualTo(AcGeVector3d::kYAxis));
  EXPECT_TRUE(y.isEqualTo(AcGeVector3d::kZAxis));
  // The world planes carry the same frames.
  AcGePoint3d o;
  AcGePlane::kZXPlane.getCoordSystem(o, x, y);
  // The normal is world y, so x is z cross y = (-1, 0, 0), and y is the normal cross x = world z.
  EXPECT_TRUE(x.isEqualTo(AcGeVector3d(-1, 0, 0)));
  EXPECT_TRUE(y.isEqualTo(AcGeVector3d::kZAxis));
}

TEST(AcGeTest, WorldToPlaneAndBackAreExactInverses) {
  // The planes cover a normal that is not of unit length, one close to vertical, a plane far from
  // the origin and one facing straight down.
  const AcGePlane planes[] = {
      AcGePlane(1, 2, 3, -4),
      AcGePlane(0.001, -0.002, 1, 250),
      AcGePlane(AcGePoint3d(1e5, 2e5, 300), AcGeVector3d(-3, 0.5, 0.2)),
      AcGePlane(AcGePoint3d(5, 5, 5), AcGeVector3d(0, 0, -1)),
  };
  for (const AcGePlane& plane : planes) {
    const AcGeMatrix3d toPlane = AcGeMatrix3d::worldToPlane(plane);
    const AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(plane);
    ExpectIdentity(toPlane * toWorld, 1e-12);
    // The plane's own points land on z = 0, its origin on (0, 0, 0).
    ExpectNear(toPlane * plane.pointOnPlane(), AcGePoint3d::kOrigin, 1e-9);
    AcGePoint3d o;
    AcGeVector3d x, y;
    plane.getCoordSystem(o, x, y);
    // Steps of 7 and 3 along the plane's own axes stay in the plane, so z must remain 0.
    EXPECT_NEAR((toPlane * (o + x * 7 + y * 3)).z, 0.0, 1e-9);
  }
}

TEST(AcGeTest, PlaneFromCoefficients) {
  const AcGePlane p(0, 0, 2, -6);  // z = 3
  ExpectNear(p.pointOnPlane(), AcGePoint3d(0, 0, 3), 1e-15);
  // The coefficients are normalised to (0, 0, 1, -3), so the distance is 10 - 3 = 7 and not the 14
  // that the raw values would give.
  EXPECT_NEAR(p.signedDistanceTo(AcGePoint3d(5, 5, 10)), 7, 1e-15);
  double a, b, c, d;
  p.getCoefficients(a, b, c, d);
  EXPECT_DOUBLE_EQ(c, 1);
  EXPECT_DOUBLE_EQ(d, -3);
}

TEST(AcGeTest, VectorAngles) {
  EXPECT_NEAR(AcGeVector3d::kXAxis.angleTo(AcGeVector3d::kYAxis), kPi / 2, 1e-15);
  // With a reference axis the angle runs counter-clockwise about it through the full circle;
  // without one, these two vectors would be a quarter turn apart.
  EXPECT_NEAR(AcGeVector3d::kXAxis.angleTo(-AcGeVector3d::kYAxis, AcGeVector3d::kZAxis), 1.5 * kPi, 1e-15);
  EXPECT_TRUE(AcGeVector3d(1, 1, 0).isParallelTo(AcGeVector3d(-2, -2, 0)));
  EXPECT_FALSE(AcGeVector3d(1, 1, 0).isCodirectionalTo(AcGeVector3d(-2, -2, 0)));
  EXPECT_TRUE(AcGeVector3d(1, 1, 0).isPerpendicularTo(AcGeVector3d(1, -1, 5)));
  // The zero vector has no direction and so counts as parallel to nothing.
  EXPECT_FALSE(AcGeVector3d::kIdentity.isParallelTo(AcGeVector3d::kXAxis));
}

TEST(AcGeTest, ConversionsToTheCoreTypesAgree) {
  AcGeMatrix3d m = AcGeMatrix3d::rotation(0.3, AcGeVector3d(0, 1, 1), AcGePoint3d(1, 2, 3));
  // Multiplying from the right makes the translation act before the rotation, so the matrix mixes
  // both parts.
  m.postMultBy(AcGeMatrix3d::translation(AcGeVector3d(4, 5, 6)));
  const AcGePoint3d p(7, -8, 9);
  VxPoint3d q = cadhost::ToVx(p);
  q.Transform(cadhost::ToVx(m));
  ExpectNear(cadhost::ToAcGe(q), m * p, 1e-12);
  const AcGeMatrix3d back = cadhost::ToAcGe(cadhost::ToVx(m));
  EXPECT_TRUE(back.isEqualTo(m, AcGeTol()));
  AcGeVector3d v(1, 2, 3);
  VxVector3d w = cadhost::ToVx(v);
  w.Transform(cadhost::ToVx(m));
  // A vector takes the rotation but not the translation, unlike the point above.
  EXPECT_TRUE(cadhost::ToAcGe(w).isEqualTo(m * v));
}

}  // namespace
