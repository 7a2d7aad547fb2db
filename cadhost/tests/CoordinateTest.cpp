// Coordinate systems and the view: the document's UCS, acedTrans between
// WCS, UCS, ECS and the view, acdbUcs2Ecs, and the view parameters through
// the graphics manager.
#include <gtest/gtest.h>

#include <cmath>

#include "cadhost/arx/arxHeaders.h"
#include "cadhost/editor/GraphicsManager.h"
#include "cadhost/testsupport/TestHost.h"

namespace {

// Checks how points and vectors pass between world, UCS, entity and view systems, and where the
// host keeps the current UCS and view. Tests set a system through the editor's functions or a
// script line, send known coordinates through the conversion and compare with values that can be
// worked out by hand. The helpers wrap the buffers that acedTrans takes: a system is given by
// number, by entity name or by a normal vector. Much of this depends on the current UCS or view,
// so it has to be set before the conversion runs.
constexpr double kHalfPi = 1.57079632679489661923;

resbuf system(short code) {
  resbuf rb{};
  rb.restype = RTSHORT;
  rb.resval.rint = code;
  return rb;
}

// Displacement 0 converts a point; 1 converts a vector, for which the origins of the systems do
// not count. A failed conversion is recorded but does not stop the test.
AcGePoint3d trans(const AcGePoint3d& p, const resbuf& from, const resbuf& to, int displacement) {
  const ads_point in{p.x, p.y, p.z};
  ads_point out;
  EXPECT_EQ(acedTrans(in, &from, &to, displacement, out), RTNORM);
  return {out[0], out[1], out[2]};
}

TEST(CoordinateTest, TransBetweenWorldAndRotatedUcs) {
  cadhost::TestHost t;
  const resbuf wcs = system(0), ucs = system(1);
  // Origin (10, 20, 30); rotated about x: UCS y = world z; about z: UCS x = world y.
  const AcGeMatrix3d aboutX =
      AcGeMatrix3d::translation({10, 20, 30}) * AcGeMatrix3d::rotation(kHalfPi, AcGeVector3d::kXAxis);
  const AcGeMatrix3d aboutZ =
      AcGeMatrix3d::translation({10, 20, 30}) * AcGeMatrix3d::rotation(kHalfPi, AcGeVector3d::kZAxis);
  const struct {
    const char* name;
    const AcGeMatrix3d* ucsMatrix;
    AcGePoint3d ucsPoint;
    int displacement;
    AcGePoint3d world;
  } cases[] = {
      {"x point", &aboutX, {1, 2, 3}, 0, {11, 17, 32}},
      {"x vector", &aboutX, {1, 2, 3}, 1, {1, -3, 2}},
      {"z point", &aboutZ, {1, 2, 3}, 0, {8, 21, 33}},
      {"z vector", &aboutZ, {1, 2, 3}, 1, {-2, 1, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(acedSetCurrentUCS(*c.ucsMatrix), Acad::eOk);
    EXPECT_TRUE(trans(c.ucsPoint, ucs, wcs, c.displacement).isEqualTo(c.world, AcGeTol()));
    // The way back must give the input again, which also exercises the inverse of the UCS matrix.
    EXPECT_TRUE(trans(c.world, wcs, ucs, c.displacement).isEqualTo(c.ucsPoint, AcGeTol()));
    AcGeMatrix3d current;
    ASSERT_EQ(acedGetCurrentUCS(current), Acad::eOk);
    AcGeMatrix3d fromDrawing;
    // Reads the UCS from the drawing and not from the editor, so setting it must have reached the
    // drawing too.
    ASSERT_TRUE(acdbUcsMatrix(fromDrawing));
    EXPECT_TRUE(fromDrawing.isEqualTo(*c.ucsMatrix));
  }
  // A second database has its own UCS: it stays at the identity although the host's drawing still
  // has the last case's rotated one.
  AcDbDatabase side;
  AcGeMatrix3d sideUcs;
  ASSERT_TRUE(acdbUcsMatrix(sideUcs, &side));
  EXPECT_TRUE(sideUcs.isEqualTo(AcGeMatrix3d::kIdentity));
}

TEST(CoordinateTest, TypedPointsAreUcsPoints) {
  cadhost::TestHost t;
  ASSERT_EQ(acedSetCurrentUCS(AcGeMatrix3d::rotation(kHalfPi, AcGeVector3d::kZAxis)), Acad::eOk);
  // The input has to be queued before the prompt, which takes its answer from there.
  t.editor().queue().appendScript("1,0,0\n");
  ads_point p;
  ASSERT_EQ(acedGetPoint(nullptr, "Punkt: ", p), RTNORM);
  // The point comes back as typed, in UCS coordinates; the quarter turn shows up when it is
  // converted to world, as (0, 1, 0).
  EXPECT_EQ(AcGePoint3d(p[0], p[1], p[2]), AcGePoint3d(1, 0, 0));
  EXPECT_TRUE(trans({p[0], p[1], p[2]}, system(1), system(0), 0).isEqualTo({0, 1, 0}));
}

TEST(CoordinateTest, EntityAndNormalSystems) {
  cadhost::TestHost t;
  const AcGeVector3d normal(1, 0, 0);
  auto* circle = new AcDbCircle({0, 0, 0}, normal, 1);
  AcDbBlockTableRecord* space = nullptr;
  acdbOpenObject(space, t.drawing().modelSpaceId(), AcDb::kForWrite);
  AcDbObjectId id;
  // The circle needs an id in the drawing before it can be named as a coordinate system below.
  space->appendAcDbEntity(id, circle);
  circle->close();
  space->close();

  resbuf ecs{};
  ecs.restype = RTENAME;
  acdbGetAdsName(ecs.resval.rlname, id);
  resbuf byNormal{};
  byNormal.restype = RT3DPOINT;
  // The other two components are zero from the initialisation, so the normal is (1, 0, 0).
  byNormal.resval.rpoint[0] = 1;
  // The arbitrary-axis frame of (1, 0, 0): x = world y, y = world z.
  EXPECT_TRUE(trans({0, 2, 3}, system(0), ecs, 0).isEqualTo({2, 3, 0}));
  EXPECT_TRUE(trans({2, 3, 0}, byNormal, system(0), 0).isEqualTo({0, 2, 3}));

  ASSERT_EQ(acedSetCurrentUCS(AcGeMatrix3d::translation({5, 0, 0})), Acad::eOk);
  const ads_point ucsPoint{0, 2, 3}, n{1, 0, 0};
  ads_point out;
  ASSERT_EQ(acdbUcs2Ecs(ucsPoint, out, n, 0), RTNORM);
  // The UCS point (0, 2, 3) is (5, 2, 3) in world; the entity's axes are world y, z and x, which
  // gives (2, 3, 5).
  EXPECT_TRUE(AcGePoint3d(out[0], out[1], out[2]).isEqualTo({2, 3, 5}));
  ASSERT_EQ(acdbUcs2Ecs(ucsPoint, out, n, 1), RTNORM);
  // As a vector it ignores the UCS origin, so the 5 drops out.
  EXPECT_TRUE(AcGePoint3d(out[0], out[1], out[2]).isEqualTo({2, 3, 0}));

  const resbuf paper = system(3);
  const ads_point any{0, 0, 0};
  EXPECT_EQ(acedTrans(any, &paper, &ecs, 0, out), RTERROR);
}

TEST(CoordinateTest, SetUcsRefusesMatricesThatAreNoCoordinateSystem) {
  cadhost::TestHost t;
  const AcGeMatrix3d good = AcGeMatrix3d::rotation(0.3, AcGeVector3d(1, 1, 1).normal());
  ASSERT_EQ(acedSetCurrentUCS(good), Acad::eOk);
  // The scale changes lengths; the mirror keeps them but makes the system left-handed. Both must
  // be refused.
  const AcGeMatrix3d bad[] = {AcGeMatrix3d::scaling(2.0), AcGeMatrix3d::mirroring(AcGePlane::kXYPlane)};
  for (const AcGeMatrix3d& m : bad) EXPECT_EQ(acedSetCurrentUCS(m), Acad::eInvalidInput);
  AcGeMatrix3d current;
  acedGetCurrentUCS(current);
  // A refused matrix must leave the earlier UCS in place.
  EXPECT_TRUE(current.isEqualTo(good));
}

// The view query as the plug-ins make it: the current viewport's number
// from acedVports, a view of the acquired kernel filled by
// acgsGetViewParameters, the view deleted and the kernel released.
TEST(CoordinateTest, ViewParametersComeFromTheViewportRecordThatScriptsSet) {
  cadhost::TestHost t;
  EXPECT_TRUE(t.Run("@view position=10,0,5 target=1,0,0 up=0,0,1 width=40 height=30\n"));

  resbuf* vports = nullptr;
  ASSERT_EQ(acedVports(&vports), RTNORM);
  ASSERT_EQ(vports->restype, RTSHORT);
  // The number is copied out before the chain is released, since the buffer is gone afterwards.
  const int number = vports->resval.rint;
  acutRelRb(vports);
  EXPECT_EQ(number, 2);
  // There is no ready-made 3D view or viewport object to ask here, so the parameters have to come
  // through a view created below.
  EXPECT_EQ(acgsGetCurrent3dAcGsView(number), nullptr);
  EXPECT_TRUE(acedGetCurViewportObjectId().isNull());

  AcGsManager* manager = acgsGetGsManager();
  ASSERT_NE(manager, nullptr);
  AcGsKernelDescriptor descriptor;
  descriptor.addRequirement(AcGsKernelDescriptor::k3DDrawing);
  AcGsGraphicsKernel* kernel = manager->acquireGraphicsKernel(descriptor);
  ASSERT_NE(kernel, nullptr);
  AcGsView* view = kernel->createView();
  // A viewport number that does not exist is refused; the next call uses the valid one on the same
  // view.
  EXPECT_FALSE(acgsGetViewParameters(number + 1, view));
  ASSERT_TRUE(acgsGetViewParameters(number, view));
  EXPECT_EQ(view->position(), AcGePoint3d(10, 0, 5));
  EXPECT_EQ(view->target(), AcGePoint3d(1, 0, 0));
  EXPECT_EQ(view->upVector(), AcGeVector3d(0, 0, 1));
  EXPECT_EQ(view->fieldWidth(), 40);
  EXPECT_EQ(view->fieldHeight(), 30);
  // The view goes back to the kernel that created it before that kernel is released; the two
  // counts below confirm that neither is left.
  kernel->deleteView(view);
  manager->releaseGraphicsKernel(kernel);
  EXPECT_EQ(cadhost::acquiredKernels(*manager), 0);
  EXPECT_EQ(cadhost::liveViews(*manager), 0);

  // The view's own system: z towards the camera, y up, origin at the target.
  t.Run("@view position=1,0,10 target=1,0,0 up=0,1,0\n");
  // The camera looks straight down, so the axes match the world's and just the target is
  // subtracted: (2, 3, 4) - (1, 0, 0) = (1, 3, 4).
  EXPECT_TRUE(trans({2, 3, 4}, system(0), system(2), 0).isEqualTo({1, 3, 4}));

  std::vector<std::string> failures;
  t.SetFailureSink([&](const std::string& f) { failures.push_back(f); });
  // The last line puts the target on the camera position set before, which leaves no viewing
  // direction.
  EXPECT_FALSE(t.Run("@view width=wide\n@view height=0\n@view target=1,0,10\n"));
  EXPECT_EQ(failures, (std::vector<std::string>{"[SCRIPT] malformed view \"@view width=wide\"",
                                                "[SCRIPT] malformed view \"@view height=0\"",
                                                "[SCRIPT] malformed view \"@view target=1,0,10\""}));
  // The width still comes from the first script line: the second one did not name it, and the
  // refused ones changed nothing.
  EXPECT_EQ(t.editor().viewport().width, 40);
}

}  // namespace
