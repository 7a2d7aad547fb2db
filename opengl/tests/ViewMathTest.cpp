// View maths without a context: window positions, zoom, trackball, view
// stack, standard views, matrices and their products.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/geometry/VxMatrix.h"
#include "opengl/COpenGl.h"
#include "opengl/COpenGlMatrixd.h"
#include "opengl/COpenGlTrackball.h"
#include "opengl/COpenGlViewingStack.h"

namespace {

class WindowInfo : public CWindowInfo {
 public:
  using CWindowInfo::GetNormPos;
  using CWindowInfo::GetWndPos;
  using CWindowInfo::SetSizeAspect;
};

// Tolerance is absolute per element, and a tolerance of 0 demands equal values. EXPECT rather than
// ASSERT lets one run report each differing element.
void ExpectMatrixNear(const COpenGlMatrixd& a, const COpenGlMatrixd& b, double tol) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.GetElement(r, c), b.GetElement(r, c), tol) << "row " << r << " col " << c;
}

// Row-major 3 x 3 rotation about a unit axis by phi radians (Rodrigues),
// written independently of the library.
void AxisAngleMatrix(const double axis[3], double phi, double m[3][3]) {
  // The axis must have length 1, or the result is no rotation. About z by 90 degrees the first row
  // becomes (0, -1, 0), so x turns into y for column vectors.
  const double c = std::cos(phi), s = std::sin(phi), t = 1 - c;
  const double x = axis[0], y = axis[1], z = axis[2];
  const double v[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                          {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                          {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = v[i][j];
}

}  // namespace

TEST(WindowInfo, StartsAtOnePixelAndMapsPositions) {
  WindowInfo info;
  EXPECT_EQ(info.GetWidth(), 1);
  EXPECT_EQ(info.GetHeight(), 1);
  EXPECT_EQ(info.GetAspect(), 1.0);

  info.SetSizeAspect(400, 300);
  EXPECT_DOUBLE_EQ(info.GetAspect(), 400.0 / 300.0);
  struct Case {
    QPoint p;
    double x, y;
  };
  // Window y grows downwards, normalised y upwards. For (100, 225) in 400 x 300: x = 2 * 100 / 400
  // - 1 = -0.5 and y = 1 - 2 * 225 / 300 = -0.5.
  const Case cases[] = {{{0, 300}, -1, -1}, {{400, 0}, 1, 1}, {{200, 150}, 0, 0}, {{100, 225}, -0.5, -0.5}};
  for (const Case& c : cases) {
    // 7 lies outside the normalised range, so an output that was left unwritten fails the
    // comparison.
    double x = 7, y = 7;
    info.GetNormPos(c.p, x, y);
    EXPECT_DOUBLE_EQ(x, c.x);
    EXPECT_DOUBLE_EQ(y, c.y);
  }
  // Only y is mirrored, against the height: 300 - 0 = 300 here and 300 - 300 = 0 below.
  EXPECT_EQ(info.GetWndPos({10, 0}), QPoint(10, 300));
  EXPECT_EQ(info.GetWndPos({10, 300}), QPoint(10, 0));
}

TEST(Viewing, ZoomSteps) {
  COpenGlViewing v;
  for (int i = 0; i < 5; ++i) v.GlZoomIn();
  // Each step in multiplies the scale by 1.2, and 1.2 to the fifth power is 2.48832.
  EXPECT_NEAR(v.GlGetScale(), 2.48832, 1e-12);
  v.ResetZoom();
  v.GlZoomIn();
  // A step out must undo a step in, apart from rounding.
  v.GlZoomOut();
  EXPECT_NEAR(v.GlGetScale(), 1.0, 1e-15);
  v.GlScale(0.5);
  EXPECT_NEAR(v.GlGetScale(), 0.5, 1e-15);
}

TEST(Trackball, SurfaceAndQuaternions) {
  // At the centre of the ball the height is the radius itself.
  EXPECT_DOUBLE_EQ(GlTrackballProject(0.8, 0, 0), 0.8);
  // Sphere and hyperbolic sheet meet at d = r / sqrt(2) with height 0.4 sqrt(2).
  const double d = 0.8 * 0.70710678118654752440;
  // One point just inside the seam, one just outside. The sphere gives sqrt(0.64 - 0.32) = 0.5657
  // there, and a jump between the two surfaces would show as a mismatch far above 1e-9.
  EXPECT_NEAR(GlTrackballProject(0.8, d - 1e-12, 0), 0.4 * std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(GlTrackballProject(0.8, d + 1e-12, 0), 0.4 * std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(0.4 * std::sqrt(2.0), 0.5657, 1e-4);

  // The nines show that all four components are written. A drag without movement must give exactly
  // the identity, with the scalar part last.
  double q[4] = {9, 9, 9, 9};
  GlTrackballQuat(q, 0.3, -0.2, 0.3, -0.2);
  EXPECT_EQ(q[0], 0.0);
  EXPECT_EQ(q[1], 0.0);
  EXPECT_EQ(q[2], 0.0);
  EXPECT_EQ(q[3], 1.0);

  // Points far apart on the ball: the angle is clamped to 180 degrees.
  GlTrackballQuat(q, -0.5, 0, 0.5, 0.001);
  const double norm = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  EXPECT_NEAR(norm, 1.0, 1e-12);
  GlTrackballQuat(q, -3, 0, 3, 0.001);
  // The clamp ends this very wide drag at a half turn. The quaternion holds the cosine of half the
  // angle, hence the value near 0.
  EXPECT_NEAR(q[3], 0.0, 1e-12);  // cos(90 degrees)

  double m[16];
  const double identity[4] = {0, 0, 0, 1};
  GlQuatToMatrix(m, identity);
  ExpectMatrixNear(COpenGlMatrixd(m), COpenGlMatrixd(), 0);
}

TEST(Trackball, ComposeMatchesAxisAngleProduct) {
  const double a1[3] = {0, 0, 1};
  // The axes differ, so the two rotations do not commute and a swapped composition order would
  // fail the test.
  const double a2[3] = {1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0};
  const double phi1 = 0.7, phi2 = -1.1;
  double q1[4], q2[4], q[4];
  GlAxisAngleToQuat(a1, phi1, q1);
  GlAxisAngleToQuat(a2, phi2, q2);
  // q1 first, then q2.
  GlQuatCompose(q1, q2, q);
  double m[16];
  GlQuatToMatrix(m, q);
  const COpenGlMatrixd composed(m);

  double r1[3][3], r2[3][3];
  AxisAngleMatrix(a1, phi1, r1);
  AxisAngleMatrix(a2, phi2, r2);
  // The matrix OpenGL applies is the transpose of the quaternion's
  // rotation (the layout of the classic trackball code); so the composed
  // matrix is (R2 R1)^T.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double p = 0;
      // This sums element (j, i) of R2 R1, which is element (i, j) of the transpose.
      for (int k = 0; k < 3; ++k) p += r2[j][k] * r1[k][i];
      EXPECT_NEAR(composed.GetElement(i, j), p, 1e-12) << i << "," << j;
    }

  // Renormalisation divides by the sum of squares.
  double s[4] = {0, 0, 0, 1.001};
  GlQuatRenormalize(s);
  // A length n becomes 1/n, so 1.001 turns into about 0.999. The expected value pins that formula,
  // not a unit length.
  EXPECT_DOUBLE_EQ(s[3], 1.001 / (1.001 * 1.001));
}

TEST(ViewingStack, PushPopRestoresView) {
  COpenGlViewingStack stack;
  EXPECT_EQ(stack.Count(), 1);
  // Popping the last view is ignored, so AktView has a view to return even after too many pops.
  stack.PopView();
  EXPECT_EQ(stack.Count(), 1);

  COpenGlViewing& base = stack.AktView();
  base.ResetTrackball();
  base.SetModePan();
  base.m_Perspective = 0;
  base.GlRotate(10, 20, 30);
  base.TrackballStep(0.1, 0.1, 0.3, -0.2);
  // A copy by value, made before the push, keeps the reference values apart from the stack's own
  // entries.
  const COpenGlViewing saved = base;

  stack.PushView();
  EXPECT_EQ(stack.Count(), 2);
  COpenGlViewing& top = stack.AktView();
  EXPECT_NE(&top, &base);
  // A pushed view starts with the state of the view below it, here pan mode and no perspective.
  EXPECT_TRUE(top.IsModePan());
  EXPECT_EQ(top.IsPerspective(), 0);
  // Each change below hits something the base view also holds, so state shared between the two
  // entries would show after the pop.
  top.SetModeSelect();
  top.m_Perspective = 1;
  top.GlZoomIn();
  top.GlIsoView();

  stack.PopView();
  EXPECT_EQ(stack.Count(), 1);
  const COpenGlViewing& back = stack.AktView();
  EXPECT_TRUE(back.IsModePan());
  EXPECT_EQ(back.IsPerspective(), 0);
  // Exact comparison, because the pop must bring back the stored values and not recompute them.
  EXPECT_EQ(back.GlGetScale(), saved.GlGetScale());
  EXPECT_EQ(back.GlGetRotZ(), 30);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(back.m_CurQuat[i], saved.m_CurQuat[i]);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(back.m_TrackballMatrix[i], saved.m_TrackballMatrix[i]);
}

TEST(Viewing, CopiesAndStandardViews) {
  COpenGlViewing v;
  v.SetId(5);
  v.m_ModelView = COpenGlMatrixd::Translation(1, 2, 3);
  const COpenGlViewing copy(v);
  // Copy construction gives a view with id 0 and an identity model view matrix, while assignment
  // carries both over. Code that needs the id or the matrix in the new view has to assign.
  EXPECT_EQ(copy.GetId(), 0u);
  EXPECT_TRUE(copy.m_ModelView == COpenGlMatrixd());
  COpenGlViewing assigned;
  assigned = v;
  EXPECT_EQ(assigned.GetId(), 5u);
  EXPECT_TRUE(assigned.m_ModelView == v.m_ModelView);

  struct Case {
    void (COpenGlViewing::*view)();
    double rx, ry, rz;
  };
  const Case cases[] = {{&COpenGlViewing::GlXYView, 0, 0, 0},
                        {&COpenGlViewing::GlXZView, -90, 0, 0},
                        {&COpenGlViewing::GlYZView, -90, -90, 0},
                        {&COpenGlViewing::GlYXView, 0, 0, -90},
                        {&COpenGlViewing::GlIsoView, -135, -150, 30}};
  for (const Case& c : cases) {
    COpenGlViewing view;
    // Scale and perspective must survive a standard view, whereas pan and trackball rotation must
    // be dropped. All four get values that reveal a wrong reset or a missing one.
    view.GlScale(3);
    view.m_Perspective = 0;
    view.m_PanX = 0.4;
    view.ResetTrackball();
    view.TrackballStep(0, 0, 0.2, 0.1);
    (view.*c.view)();
    EXPECT_EQ(view.GlGetRotX(), c.rx);
    EXPECT_EQ(view.GlGetRotY(), c.ry);
    EXPECT_EQ(view.GlGetRotZ(), c.rz);
    EXPECT_EQ(view.GlGetScale(), 3);
    EXPECT_EQ(view.IsPerspective(), 0);
    EXPECT_EQ(view.GlGetPanX(), 0);
    ExpectMatrixNear(COpenGlMatrixd(view.m_TrackballMatrix), COpenGlMatrixd(), 0);
  }
}

TEST(Matrixd, ElementsAndVxMatrixRoundTrip) {
  const COpenGlMatrixd t = COpenGlMatrixd::Translation(4, 5, 6);
  EXPECT_EQ(t.GetElement(0, 3), 4);
  // Brackets take the column first: t[3][1] is row 1, column 3, the y shift. GetElement takes the
  // row first.
  EXPECT_EQ(t[3][1], 5);

  VxMatrix m(4, 4);
  // VxMatrix counts from 1, and 10 * r + c encodes the position in the value. A transposed or
  // shifted copy therefore gives a wrong number, such as 41 instead of 14.
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c) m.SetElem(r, c, 10 * r + c);
  const COpenGlMatrixd g(m);
  EXPECT_EQ(g.GetElement(0, 3), 14);  // row 1, column 4
  EXPECT_EQ(g[3][0], 14);
  // Deliberately too small: GetElMatrix has to resize it. The ASSERT on the row count stops the
  // test before elements outside the matrix are read.
  VxMatrix back(2, 2);
  g.GetElMatrix(&back);
  ASSERT_EQ(back.GetZeilen(), 4);
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(back.GetElem(r, c), 10 * r + c);
  // A null target must be accepted without a crash.
  g.GetElMatrix(nullptr);

  COpenGlMatrixd inverse;
  ASSERT_TRUE((t * COpenGlMatrixd::Rotation(30, 1, 2, 3)).Inverse(inverse));
  ExpectMatrixNear(inverse * t * COpenGlMatrixd::Rotation(30, 1, 2, 3), COpenGlMatrixd(), 1e-12);
  // A new matrix is the identity, so it must be cleared first to become singular. Inverse then
  // reports false.
  COpenGlMatrixd zero;
  zero.Clear();
  EXPECT_FALSE(zero.Inverse(inverse));
}

TEST(Matrixd, ViewMatrixEqualsIndependentProduct) {
  COpenGlViewing v;
  v.ResetTrackball();
  v.TrackballStep(0.1, 0.2, -0.3, 0.25);
  v.GlRotate(-30, 45, 60);
  v.m_PanX = 0.2;
  v.m_PanY = -0.1;
  v.m_PanZ = 0.05;
  v.m_Scale = 1.7;
  v.BuildViewMatrix(COpenGl::GetEyeMatrix(), 1, 1);

  // LookAt(eye (0, 0, 1.2) to the origin, up y) is a shift by -1.2 in z;
  // the axis rotations are written out by hand.
  auto rot = [](int axis, double deg) {
    const double a = deg * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    COpenGlMatrixd m;
    // The next two axes in cyclic order give the signs: for y (axis 1) i = 2 and j = 0, so the
    // sine is positive at (0, 2) and negative at (2, 0).
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    m.GetElement(i, i) = c;
    m.GetElement(i, j) = -s;
    m.GetElement(j, i) = s;
    m.GetElement(j, j) = c;
    return m;
  };
  COpenGlMatrixd expected = COpenGlMatrixd::Translation(0, 0, -1.2);
  expected = expected * COpenGlMatrixd::Translation(0.2, -0.1, 0.05);
  COpenGlMatrixd scale;
  for (int i = 0; i < 3; ++i) scale.GetElement(i, i) = 1.7;
  // The rightmost factor acts on a point first: x, y and z rotation, then trackball, scale, pan
  // and last the eye. Changing this order changes the picture.
  expected = expected * scale * COpenGlMatrixd(v.m_TrackballMatrix) * rot(2, 60) * rot(1, 45) * rot(0, -30);
  ExpectMatrixNear(v.m_ModelView, expected, 1e-12);

  // Rotation only: no pan, no scale.
  v.BuildViewMatrix(COpenGlMatrixd(), 0, 1);
  // With 0 as the second argument both pan and scale drop out, although the view still holds them.
  ExpectMatrixNear(v.m_ModelView, COpenGlMatrixd(v.m_TrackballMatrix) * rot(2, 60) * rot(1, 45) * rot(0, -30), 1e-12);
}

TEST(Scene, OrthographicTableAndPerspective) {
  struct Case {
    int w, h;
    double left, right, bottom, top;
  };
  // The shorter side spans 1.2 units and the longer one grows with the ratio: 600 x 300 gives 1.2
  // * 2 = 2.4 units across, so -1.2 to 1.2.
  const Case cases[] = {
      {300, 300, -0.6, 0.6, -0.6, 0.6}, {600, 300, -1.2, 1.2, -0.6, 0.6}, {300, 600, -0.6, 0.6, -1.2, 1.2}};
  for (const Case& c : cases) {
    COpenGl scene;
    scene.GlOnSize(0, c.w, c.h);
    scene.GlSetPerspective(0, 0);
    ExpectMatrixNear(scene.GlGetProjection(), COpenGlMatrixd::Ortho(c.left, c.right, c.bottom, c.top, -12, 12), 1e-15);
    EXPECT_EQ(scene.AktView().IsPerspective(), 0);
  }
  COpenGl scene;
  scene.GlOnSize(0, 400, 200);
  scene.GlSetPerspective(1, 0);
  const COpenGlMatrixd& p = scene.GlGetProjection();
  // Half of a 45 degree vertical field of view, giving about 2.414. The window is twice as wide as
  // high, so the x element is half of that.
  const double f = 1 / std::tan(22.5 * std::numbers::pi / 180);
  EXPECT_NEAR(p.GetElement(0, 0), f / 2, 1e-12);
  EXPECT_NEAR(p.GetElement(1, 1), f, 1e-12);
  // The near plane is a float widened to double. The literal 0.1 differs from it by about 1.5e-9,
  // far more than the tolerance of 1e-15.
  const double n = static_cast<double>(0.1f);
  EXPECT_NEAR(p.GetElement(2, 3), -2 * n * 50 / (50 - n), 1e-15);

  // A size with a zero side changes nothing.
  scene.GlOnSize(0, 0, 100);
  scene.GlOnSize(0, 100, -1);
  EXPECT_EQ(scene.GetWidth(), 400);
  EXPECT_EQ(scene.GetHeight(), 200);
}

TEST(Scene, ZoomAll) {
  struct Case {
    int perspective;
    double expectedFactor;  // of 0.95 / f
  };
  for (const Case& c : {Case{0, 1.0}, Case{1, static_cast<double>(1.1f)}}) {
    COpenGl scene;
    scene.GlOnSize(0, 400, 200);
    scene.GlSetPerspective(c.perspective, 0);
    // Before anything is added zoom-all changes nothing.
    scene.AktView().m_Scale = 3;
    scene.GlZoomAll();
    EXPECT_EQ(scene.AktView().GlGetScale(), 3);

    // The box lies millions of units from the origin but measures only 2 by 0.5. The scale must
    // follow from the extent alone.
    scene.GlAddCenterBound(5e6, 5e6, 300);
    scene.GlAddCenterBound(5e6 + 2, 5e6 + 0.5, 300);
    scene.AktView().m_PanX = 0.3;
    scene.GlZoomAll();
    EXPECT_EQ(scene.AktView().GlGetPanX(), 0);
    EXPECT_EQ(scene.AktView().IsPerspective(), c.perspective);
    // Orthographic at scale 1: 2 units over 400 pixels spanning 2.4
    // units, 0.5 units over 200 pixels spanning 1.2 units.
    const double f = std::max(2 / 2.4 * 400 / 400, 0.5 / 1.2 * 200 / 200);
    // The wider relative extent wins: f = max(0.8333, 0.4167). That gives 0.95 / 0.8333 = 1.14 in
    // orthographic mode and 1.14 / 1.1, about 1.036, in perspective.
    EXPECT_NEAR(scene.AktView().GlGetScale(), 0.95 / (f * c.expectedFactor), 1e-9);
  }

  // A box without extent: scale 0.95.
  COpenGl point;
  point.GlOnSize(0, 300, 300);
  point.GlAddCenterBound(1, 2, 3);
  point.GlZoomAll();
  // With zero extent there is nothing to divide by, so the margin factor alone becomes the scale.
  EXPECT_EQ(point.AktView().GlGetScale(), 0.95);
}

TEST(Scene, ConfigBoxAndMouse) {
  COpenGl scene;
  EXPECT_FLOAT_EQ(scene.m_BackgroundColor[0], 0.078f);
  scene.GlSetBackgroundColor(0x00FFFFFFu);
  // Channels are divided by 256, not 255: 255 / 256 = 0.99609375, which a float holds exactly.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(scene.m_BackgroundColor[i], 0.99609375f);
  EXPECT_EQ(scene.m_BackgroundColor[3], 1.0f);
  scene.GlSetBackgroundColor(0x00804020u);
  // Red sits in the lowest byte and blue in the third: 0x20 gives 0.125 and 0x80 gives 0.5.
  EXPECT_EQ(scene.m_BackgroundColor[0], 0x20 / 256.0f);
  EXPECT_EQ(scene.m_BackgroundColor[2], 0x80 / 256.0f);
  scene.IsEnabled().SetAll(0);
  EXPECT_EQ(scene.IsEnabled().m_EnableViews, 0);

  scene.GlAddCenterBound(1, 1, 1);
  scene.GlAddCenterBound(NAN, 0, 0);
  scene.GlAddCenterBound(0, INFINITY, 0);
  scene.GlAddCenterBound(3, 3, 3);
  // The NaN and infinite points are dropped whole, so two of the four calls count.
  EXPECT_EQ(scene.GlGetCenterPoint().GetCount(), 2);
  EXPECT_EQ(scene.GlGetBoundingBox().Xmax(), 3);
  // Subtracting corrects the centre, here back to 1, but the box does not shrink and keeps its
  // maximum of 3.
  scene.GlSubtractCenterBound(3, 3, 3);
  EXPECT_EQ(scene.GlGetCenterPoint().Point().x, 1);
  EXPECT_EQ(scene.GlGetBoundingBox().Xmax(), 3);

  // The first view is reset by the scene: a drag rotates, a pan moves.
  scene.GlOnSize(0, 200, 100);
  scene.Start(0, QPoint(100, 50));
  EXPECT_EQ(scene.IsRunning(), 1);
  scene.Run(0, QPoint(120, 50));
  // A horizontal drag turns about the y axis, which is component 1 of the quaternion.
  EXPECT_NE(scene.AktView().m_CurQuat[1], 0.0);
  scene.AktView().SetModePan();
  scene.Start(0, QPoint(100, 50));
  scene.Run(0, QPoint(150, 25));
  // In normalised units 50 of 200 pixels to the right are 0.5, and 25 of 100 pixels upwards are
  // also 0.5.
  EXPECT_DOUBLE_EQ(scene.AktView().GlGetPanX(), 0.5);
  EXPECT_DOUBLE_EQ(scene.AktView().GlGetPanY(), 0.5);
  scene.Stop();
  EXPECT_EQ(scene.IsRunning(), 0);
}

TEST(Scene, NumberOfPixelsOfALength) {
  COpenGl scene;
  scene.GlOnSize(0, 240, 240);
  scene.GlAddCenterBound(0, 0, 0);
  scene.GlSetPerspective(0, 0);
  scene.GlBuildViewMatrix(1, 1);
  // 1.2 units span 240 pixels at scale 1.
  EXPECT_NEAR(scene.GlGetNumberOfPixel(0.6), 120, 1e-9);
  scene.AktView().GlRotate(0, 0, 90);
  scene.AktView().m_Scale = 2;
  scene.GlBuildViewMatrix(1, 1);
  // The quarter turn must not alter the length; only the scale does: 0.6 * 2 = 1.2 units, the full
  // 240 pixels.
  EXPECT_NEAR(scene.GlGetNumberOfPixel(0.6), 240, 1e-9);
}
