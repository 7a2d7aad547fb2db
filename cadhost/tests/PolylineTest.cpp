// Lightweight polylines: bulges as true arcs in curve operations, explode
// order, transformations and the dump.
#include "CadHostTestSupport.h"

#include <numbers>

#include "cadhost/db/DrawingDump.h"

namespace {

constexpr double kPi = std::numbers::pi;

// (0,0) -bulge 1-> (2,0) -> (2,3): a half circle through (1,-1), then a line.
AcDbPolyline* halfCircleAndLine() {
  // The caller owns the returned polyline: the tests hold it in a unique_ptr or hand it to
  // append().
  auto* p = new AcDbPolyline();
  // A bulge is the tangent of a quarter of the arc's angle, positive for counter-clockwise. So 1
  // means 180 degrees, and going from (0,0) to (2,0) the arc runs below the chord, about (1,0)
  // with radius 1.
  p->addVertexAt(0, AcGePoint2d(0, 0), 1.0);
  p->addVertexAt(1, AcGePoint2d(2, 0));
  // Bulge 0, start width 0.5, end width 0.25. While the polyline is open no segment starts at this
  // vertex, yet its widths are kept, which the transformation and dump tests rely on.
  p->addVertexAt(2, AcGePoint2d(2, 3), 0, 0.5, 0.25);
  return p;
}

TEST(PolylineTest, BulgedSegmentsAreTrueArcs) {
  std::unique_ptr<AcDbPolyline> p(halfCircleAndLine());
  double t = 0, length = 0;
  ASSERT_EQ(p->getEndParam(t), Acad::eOk);
  // The parameter grows by 1 for each segment, so three vertices of an open polyline end at 2.
  EXPECT_EQ(t, 2);
  ASSERT_EQ(p->getDistAtParam(t, length), Acad::eOk);
  // The half circle of radius 1 gives pi, the line from (2,0) to (2,3) gives 3.
  EXPECT_NEAR(length, kPi + 3, 1e-14);
  struct Case {
    double dist;
    AcGePoint3d point;
  };
  // The start, the middle of the arc, the joint between arc and line, and the middle of the line.
  // Each pair is checked in both directions, distance to point and point to distance.
  const Case cases[] = {{0, {0, 0, 0}}, {kPi / 2, {1, -1, 0}}, {kPi, {2, 0, 0}}, {kPi + 1.5, {2, 1.5, 0}}};
  for (const Case& c : cases) {
    AcGePoint3d q;
    ASSERT_EQ(p->getPointAtDist(c.dist, q), Acad::eOk);
    EXPECT_TRUE(q.isEqualTo(c.point, AcGeTol())) << c.dist << ": " << q.x << "," << q.y;
    double d = 0;
    ASSERT_EQ(p->getDistAtPoint(c.point, d), Acad::eOk);
    EXPECT_NEAR(d, c.dist, 1e-12);
  }
  ASSERT_EQ(p->getParamAtPoint(AcGePoint3d(1, -1, 0), t), Acad::eOk);
  EXPECT_NEAR(t, 0.5, 1e-14);
  EXPECT_EQ(p->getParamAtPoint(AcGePoint3d(1, 1, 0), t), Acad::eInvalidInput) << "the other half of the circle";
  EXPECT_EQ(p->segType(0), AcDbPolyline::kArc);
  EXPECT_EQ(p->segType(1), AcDbPolyline::kLine);
  // Vertex 2 is the last one of an open polyline and starts no segment.
  EXPECT_EQ(p->segType(2), AcDbPolyline::kEmpty);

  AcGePoint3d q;
  // Without extension the answer stops at the end vertex (2,3). With true, the last line is
  // prolonged and reaches (2,5) itself.
  ASSERT_EQ(p->getClosestPointTo(AcGePoint3d(2, 5, 0), q), Acad::eOk);
  EXPECT_EQ(q, AcGePoint3d(2, 3, 0));
  ASSERT_EQ(p->getClosestPointTo(AcGePoint3d(2, 5, 0), q, true), Acad::eOk);
  EXPECT_EQ(q, AcGePoint3d(2, 5, 0));
  // The nearest point lies on the ray from the arc's centre (1,0) to (1,-3), which meets the arc
  // at (1,-1). The chord would have given (1,0).
  ASSERT_EQ(p->getClosestPointTo(AcGePoint3d(1, -3, 0), q), Acad::eOk);
  EXPECT_TRUE(q.isEqualTo(AcGePoint3d(1, -1, 0), AcGeTol()));
}

TEST(PolylineTest, ExplodeGivesLinesAndArcsInVertexOrder) {
  std::unique_ptr<AcDbPolyline> p(halfCircleAndLine());
  p->setBulgeAt(1, -1);  // the second segment bulges clockwise
  // Closing adds a straight third segment from (2,3) back to (0,0), so three pieces are expected.
  p->setClosed(true);
  p->setColorIndex(5);
  AcDbVoidPtrArray pieces;
  ASSERT_EQ(p->explode(pieces), Acad::eOk);
  ASSERT_EQ(pieces.length(), 3);
  // The array holds void pointers, so each goes back to AcDbEntity first. The class's own cast
  // then checks the real type and gives null for a wrong one.
  const auto* first = AcDbArc::cast(static_cast<AcDbEntity*>(pieces[0]));
  const auto* second = AcDbArc::cast(static_cast<AcDbEntity*>(pieces[1]));
  const auto* closing = AcDbLine::cast(static_cast<AcDbEntity*>(pieces[2]));
  ASSERT_TRUE(first && second && closing);
  AcGePoint3d a, b;
  first->getStartPoint(a);
  first->getEndPoint(b);
  EXPECT_TRUE(a.isEqualTo(AcGePoint3d(0, 0, 0), AcGeTol()) && b.isEqualTo(AcGePoint3d(2, 0, 0), AcGeTol()));
  // A clockwise segment becomes a counter-clockwise arc from its end to its start.
  second->getStartPoint(a);
  second->getEndPoint(b);
  EXPECT_TRUE(a.isEqualTo(AcGePoint3d(2, 3, 0), AcGeTol())) << a.x << "," << a.y;
  EXPECT_TRUE(b.isEqualTo(AcGePoint3d(2, 0, 0), AcGeTol()));
  // The chord from (2,0) to (2,3) is 3 long, and a half circle over it has half of that as its
  // radius.
  EXPECT_NEAR(second->radius(), 1.5, 1e-15);
  EXPECT_EQ(closing->startPoint(), AcGePoint3d(2, 3, 0));
  EXPECT_EQ(closing->endPoint(), AcGePoint3d(0, 0, 0));
  EXPECT_EQ(closing->colorIndex(), 5);
  // explode() hands over new entities that belong to the caller.
  for (void* piece : pieces) delete static_cast<AcDbEntity*>(piece);
}

TEST(PolylineTest, PlaneAndTransformations) {
  std::unique_ptr<AcDbPolyline> p(halfCircleAndLine());
  p->setElevation(4);
  AcGePoint3d w;
  ASSERT_EQ(p->getPointAt(2, w), Acad::eOk);
  EXPECT_EQ(w, AcGePoint3d(2, 3, 4));
  // Mirrored, the arc keeps passing through the mirror image of (1,-1).
  ASSERT_EQ(p->transformBy(AcGeMatrix3d::mirroring(AcGePlane::kYZPlane)), Acad::eOk);
  AcGePoint3d q;
  ASSERT_EQ(p->getPointAtParam(0.5, q), Acad::eOk);
  // The mirror image of (1,-1) at elevation 4. With the ends now at (0,0) and (-2,0), an unchanged
  // bulge of 1 would pass through (-1,1), so the bulge has to change its sign when the normal
  // stays.
  EXPECT_TRUE(q.isEqualTo(AcGePoint3d(-1, -1, 4), AcGeTol())) << q.x << "," << q.y << "," << q.z;
  double sw = 0, ew = 0;
  p->getWidthsAt(2, sw, ew);
  EXPECT_EQ(sw, 0.5);
  // The matrix starts as the identity, so this stretches y alone. That would turn the arc into a
  // piece of an ellipse, which a bulge cannot express.
  AcGeMatrix3d stretch;
  stretch.entry[1][1] = 3;
  EXPECT_EQ(p->transformBy(stretch), Acad::eCannotScaleNonUniformly);
  // A rotation out of the xy plane moves the normal; the points follow.
  ASSERT_EQ(p->transformBy(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kXAxis)), Acad::eOk);
  // The quarter turn about x takes (0,0,1) to (0,-1,0). It also shows that mirroring left the
  // normal at +z, since -z would have ended at (0,1,0).
  EXPECT_TRUE(p->normal().isEqualTo(AcGeVector3d(0, -1, 0)));
  ASSERT_EQ(p->getPointAtParam(0.5, q), Acad::eOk);
  // The turn maps (x,y,z) to (x,-z,y), so (-1,-1,4) becomes (-1,-4,-1). This holds only if the
  // refused stretch changed nothing.
  EXPECT_TRUE(q.isEqualTo(AcGePoint3d(-1, -4, -1), AcGeTol())) << q.x << "," << q.y << "," << q.z;
  std::unique_ptr<AcDbPolyline> copy(AcDbPolyline::cast(p->clone()));
  AcGePoint3d r;
  copy->getPointAtParam(0.5, r);
  EXPECT_EQ(r, q);
}

TEST(PolylineTest, TwoDPolylineSharesTheArcSegments) {
  AcGePoint3dArray points;
  points.append(AcGePoint3d(0, 0, 0));
  points.append(AcGePoint3d(2, 0, 0));
  points.append(AcGePoint3d(2, 3, 0));
  AcArray<double> bulges;
  // One bulge for three points: the second segment has none given and stays straight, as the
  // length of pi + 3 confirms.
  bulges.append(1.0);
  AcDb2dPolyline p(AcDb::k2dSimplePoly, points, 1.5, false, 0, 0, &bulges);
  double t = 0, length = 0;
  p.getEndParam(t);
  ASSERT_EQ(p.getDistAtParam(t, length), Acad::eOk);
  EXPECT_NEAR(length, kPi + 3, 1e-14);
  AcGePoint3d q;
  ASSERT_EQ(p.getPointAtParam(0.5, q), Acad::eOk);
  EXPECT_TRUE(q.isEqualTo(AcGePoint3d(1, -1, 1.5), AcGeTol()));
  AcDbVoidPtrArray pieces;
  ASSERT_EQ(p.explode(pieces), Acad::eOk);
  ASSERT_EQ(pieces.length(), 2);
  EXPECT_NE(AcDbArc::cast(static_cast<AcDbEntity*>(pieces[0])), nullptr);
  EXPECT_NE(AcDbLine::cast(static_cast<AcDbEntity*>(pieces[1])), nullptr);
  for (void* piece : pieces) delete static_cast<AcDbEntity*>(piece);
  // The two classes are siblings, so code that looks for 3D polylines by class must not pick up a
  // 2D one.
  EXPECT_FALSE(AcDb2dPolyline::desc()->isDerivedFrom(AcDb3dPolyline::desc()));
}

using PolylineDrawingTest = CadHostTest;

TEST_F(PolylineDrawingTest, DumpReadsBack) {
  AcGePoint3dArray points;
  points.append(AcGePoint3d(1, 1, 0));
  points.append(AcGePoint3d(4, 1, 0));
  auto* twoD = new AcDb2dPolyline(AcDb::k2dSimplePoly, points, 2, true);
  append(twoD);
  AcDb2dPolyline* stored = nullptr;
  ASSERT_EQ(acdbOpenObject(stored, twoD->objectId(), AcDb::kForRead), Acad::eOk);
  AcDbObjectIterator* it = stored->vertexIterator();
  AcDb2dVertex* vertex = nullptr;
  ASSERT_EQ(stored->openVertex(vertex, it->objectId(), AcDb::kForRead), Acad::eOk);
  // The point was given with z 0. vertexPosition() adds the polyline's elevation of 2.
  EXPECT_EQ(stored->vertexPosition(*vertex), AcGePoint3d(1, 1, 2));
  vertex->close();
  delete it;
  stored->close();
  AcDbPolyline* p = halfCircleAndLine();
  // This normal is not of unit length. The dump below shows it normalised, each part 1 divided by
  // the root of 2.
  p->setNormal(AcGeVector3d(0, 1, 1));
  p->setElevation(-2.5);
  append(p);
  const std::string text = cadhost::dumpText(db());
  EXPECT_NE(text.find(" LWPOLYLINE layer=\"0\" colour=BYLAYER normal=0,0.70710678118654746,0.70710678118654746 "
                      "elevation=-2.5 closed=0 vertices=0,0,1,0,0|2,0,0,0,0|2,3,0,0.5,0.25\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(" POLYLINE layer=\"0\" colour=BYLAYER kind=2d type=0 closed=1 normal=0,0,1 elevation=2 "
                      "vertices=21:1,1,0,0,0|22:4,1,0,0,0\n"),
            std::string::npos)
      << text;
  std::string error;
  // Comparing the dump of the copy with the first text catches a value lost or rounded on the way,
  // which is why the normal is written with all its digits.
  auto copy = cadhost::readDump(text, error);
  ASSERT_NE(copy, nullptr) << error;
  EXPECT_EQ(cadhost::dumpText(*copy), text);
}

}  // namespace
