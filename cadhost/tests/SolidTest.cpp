// 3D solids: primitives, prisms of faces, slices, Booleans, interference,
// clean-up, transformations and the volume, each against its analytic value,
// near the origin and at survey coordinates.
#include "CadHostTestSupport.h"

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "cadhost/arx/dbpolyline.h"
#include "cadhost/solid/SolidForms.h"
#include "cadhost/solid/dbsol3d.h"

namespace {

constexpr double kPi = std::numbers::pi;

double volumeOf(const AcDb3dSolid& solid) {
  double volume = 0;
  AcGePoint3d centroid;
  double mom[3], prod[3], prin[3], radii[3];
  AcGeVector3d axes[3];
  AcDbExtents extents;
  EXPECT_EQ(solid.getMassProp(volume, centroid, mom, prod, prin, axes, radii, extents), Acad::eOk);
  return volume;
}

// Equal to 1e-9 of the expected value.
void expectVolume(const AcDb3dSolid& solid, double expected) {
  EXPECT_NEAR(volumeOf(solid), expected, 1e-9 * expected);
}

std::unique_ptr<AcDb3dSolid> box(double x, double y, double z, const AcGePoint3d& centre = AcGePoint3d::kOrigin) {
  auto solid = std::make_unique<AcDb3dSolid>();
  EXPECT_EQ(solid->createBox(x, y, z), Acad::eOk);
  EXPECT_EQ(solid->transformBy(AcGeMatrix3d::translation(centre.asVector())), Acad::eOk);
  return solid;
}

// The prism of a face swept along the vector.
std::unique_ptr<AcDb3dSolid> prism(const AcDbFace& face, const AcGeVector3d& along,
                                   Acad::ErrorStatus expected = Acad::eOk) {
  auto solid = std::make_unique<AcDb3dSolid>();
  AcDbSweepOptions options;
  EXPECT_EQ(solid->createExtrudedSolid(const_cast<AcDbFace*>(&face), along, options), expected);
  return solid;
}

TEST(SolidTest, PrimitivesHaveTheirAnalyticVolumes) {
  struct Case {
    const char* name;
    std::function<Acad::ErrorStatus(AcDb3dSolid&)> make;
    double volume;
  };
  const Case cases[] = {
      {"box", [](AcDb3dSolid& s) { return s.createBox(2, 3, 4); }, 24},
      {"cylinder", [](AcDb3dSolid& s) { return s.createFrustum(5, 1.5, 1.5, 1.5); }, kPi * 1.5 * 1.5 * 5},
      {"frustum", [](AcDb3dSolid& s) { return s.createFrustum(3, 2, 2, 1); }, kPi * 3 / 3 * (2 * 2 + 2 * 1 + 1 * 1)},
      {"cone", [](AcDb3dSolid& s) { return s.createFrustum(3, 2, 2, 0); }, kPi * 4 * 3 / 3},
      {"elliptic cylinder", [](AcDb3dSolid& s) { return s.createFrustum(2, 3, 1, 3); }, kPi * 3 * 1 * 2},
      {"sphere", [](AcDb3dSolid& s) { return s.createSphere(0.5); }, 4.0 / 3 * kPi * 0.125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcDb3dSolid solid;
    EXPECT_TRUE(solid.isNull());
    ASSERT_EQ(c.make(solid), Acad::eOk);
    EXPECT_FALSE(solid.isNull());
    expectVolume(solid, c.volume);
  }
}

TEST(SolidTest, PrimitivesAreCentredAndRefuseBadSizes) {
  AcDb3dSolid solid;
  ASSERT_EQ(solid.createFrustum(4, 1, 1, 1), Acad::eOk);
  double volume = 0;
  AcDbExtents extents;
  ASSERT_TRUE(cadhost::solidVolume(solid, volume, extents));
  EXPECT_NEAR(extents.minPoint().z, -2, 1e-7);
  EXPECT_NEAR(extents.maxPoint().z, 2, 1e-7);
  EXPECT_NEAR(extents.maxPoint().x, 1, 1e-7);

  EXPECT_EQ(solid.createBox(0, 1, 1), Acad::eInvalidInput);
  EXPECT_EQ(solid.createBox(1, -1, 1), Acad::eInvalidInput);
  EXPECT_EQ(solid.createSphere(std::nan("")), Acad::eInvalidInput);
  EXPECT_EQ(solid.createFrustum(1, 1, 0, 1), Acad::eInvalidInput);
  // The refused calls left the cylinder as it was.
  expectVolume(solid, kPi * 4);
}

TEST(SolidTest, MassPropertiesAboutTheWorldAxes) {
  // A 2 x 4 x 6 box centred on (10, 0, 0).
  auto solid = box(2, 4, 6, AcGePoint3d(10, 0, 0));
  double volume = 0;
  AcGePoint3d centroid;
  double mom[3], prod[3], prin[3], radii[3];
  AcGeVector3d axes[3];
  AcDbExtents extents;
  ASSERT_EQ(solid->getMassProp(volume, centroid, mom, prod, prin, axes, radii, extents), Acad::eOk);
  EXPECT_NEAR(volume, 48, 1e-9);
  EXPECT_NEAR(centroid.x, 10, 1e-9);
  // About the centroid: V/12 (b^2 + c^2); about world Y the shift adds V * 10^2.
  EXPECT_NEAR(mom[0], 48.0 / 12 * (16 + 36), 1e-6);
  EXPECT_NEAR(mom[1], 48.0 / 12 * (4 + 36) + 48 * 100, 1e-6);
  EXPECT_NEAR(extents.minPoint().x, 9, 1e-7);
  EXPECT_NEAR(extents.maxPoint().y, 2, 1e-7);

  AcDb3dSolid empty;
  EXPECT_EQ(empty.getMassProp(volume, centroid, mom, prod, prin, axes, radii, extents), Acad::eInvalidInput);
}

TEST(SolidTest, ExtrudedFacesGivePrisms) {
  const AcGePoint3d a(0, 0, 0), b(4, 0, 0), c(0, 3, 0), d(4, 3, 0);
  // A triangle, the host's triangle form (A, B, C, C), a quadrilateral,
  // and a vertical sweep against the face's normal.
  const double triangle = 6 * 2;
  expectVolume(*prism(AcDbFace(a, b, c), AcGeVector3d(0, 0, 2)), triangle);
  expectVolume(*prism(AcDbFace(a, b, c, c), AcGeVector3d(0, 0, 2)), triangle);
  expectVolume(*prism(AcDbFace(a, a, b, c), AcGeVector3d(0, 0, -2)), triangle);
  expectVolume(*prism(AcDbFace(a, b, d, c), AcGeVector3d(0, 0, -5)), 12 * 5);
  // A slanted sweep keeps the volume of base times height.
  expectVolume(*prism(AcDbFace(a, b, d, c), AcGeVector3d(3, 1, 2)), 12 * 2);
}

TEST(SolidTest, ExtrusionRefusesWhatIsNoPlanarFace) {
  const AcGePoint3d a(0, 0, 0), b(4, 0, 0), c(4, 3, 0), d(0, 3, 1e-6);
  AcDb3dSolid solid;
  ASSERT_EQ(solid.createBox(1, 1, 1), Acad::eOk);
  AcDbSweepOptions options;
  struct Case {
    const char* name;
    AcDbFace face;
    AcGeVector3d along;
  };
  const Case cases[] = {
      {"not planar", AcDbFace(a, b, c, d), AcGeVector3d(0, 0, 1)},
      {"two corners", AcDbFace(a, b, b, a), AcGeVector3d(0, 0, 1)},
      {"collinear", AcDbFace(a, b, AcGePoint3d(8, 0, 0)), AcGeVector3d(0, 0, 1)},
      {"sweep in the plane", AcDbFace(a, b, c), AcGeVector3d(1, 1, 0)},
      {"no sweep", AcDbFace(a, b, c), AcGeVector3d(0, 0, 0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(solid.createExtrudedSolid(const_cast<AcDbFace*>(&k.face), k.along, options), Acad::eInvalidInput);
  }
  AcDbLine line(a, b);
  EXPECT_EQ(solid.createExtrudedSolid(&line, AcGeVector3d(0, 0, 1), options), Acad::eInvalidInput);
  EXPECT_EQ(solid.createExtrudedSolid(nullptr, AcGeVector3d(0, 0, 1), options), Acad::eInvalidInput);
  expectVolume(solid, 1);
}

TEST(SolidTest, SliceKeepsTheSideOfTheNormal) {
  // A prism from z = 5 down to z = -1 over a 2 x 3 rectangle, cut at z = 0.
  const AcDbFace top(AcGePoint3d(0, 0, 5), AcGePoint3d(2, 0, 5), AcGePoint3d(2, 3, 5), AcGePoint3d(0, 3, 5));
  auto solid = prism(top, AcGeVector3d(0, 0, -6));
  AcDb3dSolid* below = nullptr;
  ASSERT_EQ(solid->getSlice(AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1)), true, below), Acad::eOk);
  expectVolume(*solid, 6 * 5);
  ASSERT_NE(below, nullptr);
  expectVolume(*below, 6 * 1);
  delete below;

  // Without the negative half; a slanted plane through the middle halves it.
  auto other = prism(top, AcGeVector3d(0, 0, -6));
  ASSERT_EQ(other->getSlice(AcGePlane(AcGePoint3d(1, 1.5, 2), AcGeVector3d(1, 0, 1)), false, below), Acad::eOk);
  EXPECT_EQ(below, nullptr);
  expectVolume(*other, 18);

  // A plane that misses the solid keeps it whole on its side, or empties it.
  auto whole = box(1, 1, 1);
  ASSERT_EQ(whole->getSlice(AcGePlane(AcGePoint3d(0, 0, -3), AcGeVector3d(0, 0, 1)), false, below), Acad::eOk);
  expectVolume(*whole, 1);
  ASSERT_EQ(whole->getSlice(AcGePlane(AcGePoint3d(0, 0, 3), AcGeVector3d(0, 0, 1)), false, below), Acad::eOk);
  EXPECT_TRUE(whole->isNull());
}

TEST(SolidTest, BooleansOfBoxes) {
  // Subtraction: a 4 x 4 x 4 box minus a 2 x 2 x 8 bar through it.
  auto a = box(4, 4, 4);
  auto bar = box(2, 2, 8);
  ASSERT_EQ(a->booleanOper(AcDb::kBoolSubtract, bar.get()), Acad::eOk);
  expectVolume(*a, 64 - 16);
  EXPECT_TRUE(bar->isNull());

  // Intersection of two overlapping boxes.
  auto b = box(2, 2, 2);
  auto c = box(2, 2, 2, AcGePoint3d(1, 1, 0));
  ASSERT_EQ(b->booleanOper(AcDb::kBoolIntersect, c.get()), Acad::eOk);
  expectVolume(*b, 2);

  // Disjoint boxes intersect to nothing: a success with an empty body.
  auto d = box(1, 1, 1);
  auto e = box(1, 1, 1, AcGePoint3d(5, 0, 0));
  ASSERT_EQ(d->booleanOper(AcDb::kBoolIntersect, e.get()), Acad::eOk);
  EXPECT_TRUE(d->isNull());
  EXPECT_TRUE(e->isNull());

  // Subtracting everything leaves an empty solid.
  auto f = box(1, 1, 1);
  auto g = box(3, 3, 3);
  ASSERT_EQ(f->booleanOper(AcDb::kBoolSubtract, g.get()), Acad::eOk);
  EXPECT_TRUE(f->isNull());

  // Bad partners are refused and change nothing.
  auto h = box(1, 1, 1);
  EXPECT_EQ(h->booleanOper(AcDb::kBoolUnite, nullptr), Acad::eInvalidInput);
  EXPECT_EQ(h->booleanOper(AcDb::kBoolUnite, h.get()), Acad::eInvalidInput);
  expectVolume(*h, 1);
}

// The faces of a solid as its tessellation shows them: visible edges per
// planar face make the face count of a box-like body.
int bodyEdgeCount(const AcDb3dSolid& solid) {
  int edges = 0;
  for (const auto& visible : cadhost::solidMesh(solid).edgeVisible) edges += visible[0] + visible[1] + visible[2];
  return edges;  // every body edge is seen from both its faces
}

TEST(SolidTest, UnionOfBoxesSharingAFaceIsOneBody) {
  auto a = box(2, 3, 4);
  auto b = box(2, 3, 4, AcGeVector3d(2, 0, 0).asPoint());
  ASSERT_EQ(a->booleanOper(AcDb::kBoolUnite, b.get()), Acad::eOk);
  EXPECT_TRUE(b->isNull());
  expectVolume(*a, 48);
  // One 4 x 3 x 4 box: 12 edges, each seen from two faces; the shared face
  // and its split side faces are gone.
  EXPECT_EQ(bodyEdgeCount(*a), 24);

  // Disjoint boxes unite into one solid of two lumps.
  auto c = box(1, 1, 1);
  auto d = box(1, 1, 1, AcGePoint3d(3, 0, 0));
  ASSERT_EQ(c->booleanOper(AcDb::kBoolUnite, d.get()), Acad::eOk);
  expectVolume(*c, 2);

  // With an empty solid the union is the other one.
  AcDb3dSolid empty;
  auto e = box(1, 2, 3);
  ASSERT_EQ(empty.booleanOper(AcDb::kBoolUnite, e.get()), Acad::eOk);
  expectVolume(empty, 6);
  EXPECT_TRUE(e->isNull());
}

TEST(SolidTest, TouchingSolidsDoNotInterfere) {
  struct Case {
    const char* name;
    AcGePoint3d second;
    bool interfere;
    double common;
  };
  const Case cases[] = {
      {"sharing a face", AcGePoint3d(2, 0, 0), false, 0}, {"sharing an edge", AcGePoint3d(2, 2, 0), false, 0},
      {"apart", AcGePoint3d(5, 0, 0), false, 0},          {"overlapping", AcGePoint3d(1.5, 0, 0), true, 0.5 * 2 * 2},
      {"nested", AcGePoint3d(0, 0, 0), true, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = box(2, 2, 2);
    auto b = box(2, 2, 2, c.second);
    Adesk::Boolean interfere = !c.interfere;
    AcDb3dSolid* common = nullptr;
    ASSERT_EQ(a->checkInterference(b.get(), true, interfere, common), Acad::eOk);
    EXPECT_EQ(interfere, c.interfere);
    EXPECT_EQ(common != nullptr, c.interfere);
    if (common) expectVolume(*common, c.common);
    delete common;
    ASSERT_EQ(a->checkInterference(b.get(), false, interfere, common), Acad::eOk);
    EXPECT_EQ(common, nullptr);
    // The test changes neither solid.
    expectVolume(*a, 8);
    expectVolume(*b, 8);
  }
}

TEST(SolidTest, PrismsSharingASideFaceUniteAndCleanToOneBlock) {
  // Two triangles of a square extruded down: one cube after the union.
  const AcGePoint3d a(0, 0, 1), b(1, 0, 1), c(1, 1, 1), d(0, 1, 1);
  auto first = prism(AcDbFace(a, b, c), AcGeVector3d(0, 0, -1));
  auto second = prism(AcDbFace(a, c, d), AcGeVector3d(0, 0, -1));
  Adesk::Boolean interfere = true;
  AcDb3dSolid* common = nullptr;
  ASSERT_EQ(first->checkInterference(second.get(), false, interfere, common), Acad::eOk);
  EXPECT_FALSE(interfere);
  ASSERT_EQ(first->booleanOper(AcDb::kBoolUnite, second.get()), Acad::eOk);
  ASSERT_EQ(first->cleanBody(), Acad::eOk);
  expectVolume(*first, 1);
  EXPECT_EQ(bodyEdgeCount(*first), 24);
}

TEST(SolidTest, CleanBodyMergesTheFacesOfOneSurface) {
  // Subtracting a box that only touches the top leaves its footprint
  // imprinted on the top face; the clean-up merges the pieces again.
  auto a = box(4, 4, 2);
  auto touching = box(2, 2, 2, AcGePoint3d(0, 0, 2));
  ASSERT_EQ(a->booleanOper(AcDb::kBoolSubtract, touching.get()), Acad::eOk);
  expectVolume(*a, 32);
  const int imprinted = bodyEdgeCount(*a);
  ASSERT_EQ(a->cleanBody(), Acad::eOk);
  expectVolume(*a, 32);
  EXPECT_EQ(bodyEdgeCount(*a), 24);
  EXPECT_GT(imprinted, 24);
}

TEST(SolidTest, TransformsAndCopies) {
  auto solid = box(1, 2, 3);
  AcGeMatrix3d stretch;
  stretch(0, 0) = 2;
  EXPECT_EQ(solid->transformBy(stretch), Acad::eCannotScaleNonUniformly);
  ASSERT_EQ(solid->transformBy(AcGeMatrix3d::scaling(2)), Acad::eOk);
  expectVolume(*solid, 48);
  ASSERT_EQ(solid->transformBy(AcGeMatrix3d::mirroring(AcGePlane::kYZPlane)), Acad::eOk);
  expectVolume(*solid, 48);
  ASSERT_EQ(solid->transformBy(AcGeMatrix3d::rotation(0.3, AcGeVector3d(1, 1, 0))), Acad::eOk);
  expectVolume(*solid, 48);

  std::unique_ptr<AcDb3dSolid> copy(AcDb3dSolid::cast(solid->clone()));
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->transformBy(AcGeMatrix3d::translation(AcGeVector3d(100, 0, 0))), Acad::eOk);
  auto other = box(1, 1, 1, AcGePoint3d(100, 0, 0));
  ASSERT_EQ(copy->booleanOper(AcDb::kBoolUnite, other.get()), Acad::eOk);
  // The copy is a body of its own.
  expectVolume(*solid, 48);
  EXPECT_GT(volumeOf(*copy), 48);
}

TEST(SolidTest, SurveyCoordinatesGiveTheVolumesOfTheOrigin) {
  const AcGeVector3d far(2.6e6, 1.2e6, 400);
  for (const AcGeVector3d& at : {AcGeVector3d(0, 0, 0), far}) {
    SCOPED_TRACE(at.x);
    const AcGePoint3d o = AcGePoint3d::kOrigin + at;
    // A prism from a slanted triangle down to a plane below it.
    const AcDbFace face(o + AcGeVector3d(0, 0, 10), o + AcGeVector3d(4, 0, 11), o + AcGeVector3d(0, 3, 12));
    auto p = prism(face, AcGeVector3d(0, 0, -20));
    AcDb3dSolid* below = nullptr;
    ASSERT_EQ(p->getSlice(AcGePlane(o, AcGeVector3d(0, 0, 1)), false, below), Acad::eOk);
    // Area 6 times the mean height of the corners (10, 11, 12).
    expectVolume(*p, 6 * 11);

    auto a = box(2, 2, 2, o);
    auto b = box(2, 2, 2, o + AcGeVector3d(1, 0, 0));
    auto touching = box(2, 2, 2, o + AcGeVector3d(0, 2, 0));
    Adesk::Boolean interfere = false;
    AcDb3dSolid* common = nullptr;
    ASSERT_EQ(a->checkInterference(b.get(), false, interfere, common), Acad::eOk);
    EXPECT_TRUE(interfere);
    ASSERT_EQ(a->checkInterference(touching.get(), false, interfere, common), Acad::eOk);
    EXPECT_FALSE(interfere);
    ASSERT_EQ(a->booleanOper(AcDb::kBoolUnite, b.get()), Acad::eOk);
    expectVolume(*a, 12);
    ASSERT_EQ(a->booleanOper(AcDb::kBoolUnite, touching.get()), Acad::eOk);
    expectVolume(*a, 20);
    auto hole = box(1, 1, 4, o);
    ASSERT_EQ(a->booleanOper(AcDb::kBoolSubtract, hole.get()), Acad::eOk);
    expectVolume(*a, 18);

    AcDb3dSolid sphere;
    ASSERT_EQ(sphere.createSphere(0.5), Acad::eOk);
    ASSERT_EQ(sphere.transformBy(AcGeMatrix3d::translation(at)), Acad::eOk);
    expectVolume(sphere, 4.0 / 3 * kPi * 0.125);
  }
}

TEST(SolidTest, MeshOfTheBody) {
  auto solid = box(1, 2, 3);
  const cadhost::SolidMesh& mesh = cadhost::solidMesh(*solid);
  EXPECT_EQ(mesh.vertices.size(), 8u);
  EXPECT_EQ(mesh.triangles.size(), 12u);
  EXPECT_EQ(bodyEdgeCount(*solid), 24);
  // The triangles face outwards: their signed volume is the box's.
  double volume = 0;
  for (const auto& t : mesh.triangles) {
    const AcGeVector3d a = mesh.vertices[t[0]].asVector(), b = mesh.vertices[t[1]].asVector(),
                       c = mesh.vertices[t[2]].asVector();
    volume += a.dotProduct(b.crossProduct(c)) / 6;
  }
  EXPECT_NEAR(volume, 6, 1e-12);

  AcDb3dSolid sphere;
  ASSERT_EQ(sphere.createSphere(2), Acad::eOk);
  // Within the chord tolerance of the size everywhere.
  for (const AcGePoint3d& p : cadhost::solidMesh(sphere).vertices) EXPECT_NEAR(p.asVector().length(), 2, 1e-9);
  EXPECT_GT(cadhost::solidMesh(sphere).triangles.size(), 50u);
  EXPECT_TRUE(cadhost::solidMesh(AcDb3dSolid()).triangles.empty());
}

TEST(SolidTest, BodyTextRoundTrip) {
  auto solid = box(1.1, 2.3, 3.7, AcGePoint3d(2.6e6 + 0.123456789, 1.2e6, 400.1));
  ASSERT_EQ(solid->transformBy(AcGeMatrix3d::rotation(0.7, AcGeVector3d(1, 2, 3), AcGePoint3d(2.6e6, 1.2e6, 0))),
            Acad::eOk);
  const std::string text = cadhost::solidBodyText(*solid);
  ASSERT_FALSE(text.empty());
  AcDb3dSolid back;
  ASSERT_TRUE(cadhost::setSolidBodyText(back, text));
  EXPECT_EQ(volumeOf(back), volumeOf(*solid));
  // The body is kept in the form it reads back in.
  EXPECT_EQ(cadhost::solidBodyText(back), text);
  EXPECT_FALSE(cadhost::setSolidBodyText(back, "no body"));
  EXPECT_FALSE(back.isNull());
}

}  // namespace
