// Navigation of the OpenGL control under a real context, driven by QTest:
// drags, picks, the middle button, the rubber band, the wheel, keys, the
// click signal, Ctrl+C.
#include <GL/gl.h>

#include <QClipboard>
#include <QWheelEvent>

#include "opengl/COpenGlTrackball.h"
#include "opengl/tests/GlCtrlTestSupport.h"

using gltest::TestCtrl;
using gltest::WidgetPos;

namespace {

constexpr unsigned int kQuadName = 7;

// A scene of 200 x 160 pixels over the box (-1, -1, 0)..(1, 1, 0) in the
// orthographic projection, with a named quad on the right and empty space
// on the left.
std::unique_ptr<TestCtrl> QuadCtrl() {
  auto ctrl = gltest::ShowWindow<TestCtrl>(200, 160, {-1, -1, 0}, {1, 1, 0}, 0);
  ctrl->m_Draw = [](auto&, int) { gltest::DrawQuad(kQuadName, 0.6, 0.0, 0.25); };
  ctrl->GlGrabFramebuffer();
  return ctrl;
}

// Lies in the left half of the box, away from the quad at x 0.6, so a press here starts navigation
// instead of picking a name.
QPoint Empty(const TestCtrl& ctrl) { return WidgetPos(ctrl, -0.6, 0.2, 0); }

QPoint OnQuad(const TestCtrl& ctrl) { return WidgetPos(ctrl, 0.6, 0.0, 0); }

// Sends one vertical wheel event synchronously, so its effect can be checked as soon as this
// returns. The pixel delta stays null and only the angle delta is given; Qt counts 120 for one
// notch of a common wheel.
void Wheel(QWidget* widget, QPoint at, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                    false);
  QApplication::sendEvent(widget, &event);
}

// The scalar part is stored last, so (0, 0, 0, 1) means no rotation. The comparison is exact on
// purpose: it asks whether the view was left untouched, not whether it is nearly straight.
bool IdentityRotation(const COpenGlViewing& view) {
  return view.m_CurQuat[0] == 0 && view.m_CurQuat[1] == 0 && view.m_CurQuat[2] == 0 && view.m_CurQuat[3] == 1;
}

}  // namespace

TEST(CtxNavigation, DragOnEmptySpaceRotatesByTheTrackball) {
  auto ctrl = QuadCtrl();
  const QPoint a = Empty(*ctrl);
  const QPoint b = a + QPoint(30, -20);
  const QPoint c = b + QPoint(15, 25);
  QTest::mousePress(ctrl.get(), Qt::LeftButton, {}, a);
  EXPECT_EQ(ctrl->IsRunning(), 1);
  // A press that hits no name must not report a selection.
  EXPECT_EQ(ctrl->m_OnSelect, 0);
  QTest::mouseMove(ctrl.get(), b);
  QTest::mouseMove(ctrl.get(), c);
  QTest::mouseRelease(ctrl.get(), Qt::LeftButton, {}, c);
  EXPECT_EQ(ctrl->IsRunning(), 0);

  // The same steps on the pure trackball.
  COpenGlViewing expected;
  expected.ResetTrackball();
  double x0, y0, x1, y1, x2, y2;
  gltest::NormPos(*ctrl, a, x0, y0);
  gltest::NormPos(*ctrl, b, x1, y1);
  gltest::NormPos(*ctrl, c, x2, y2);
  // Each move turns the view from the previous pointer position, not from the press point. Both
  // steps are therefore replayed, a to b and b to c; a single step from a to c would in general
  // give another rotation.
  expected.TrackballStep(x0, y0, x1, y1);
  expected.TrackballStep(x1, y1, x2, y2);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(ctrl->AktView().m_CurQuat[i], expected.m_CurQuat[i], 1e-12) << i;
  // Without this the comparison above would also pass if neither side had rotated at all.
  EXPECT_FALSE(IdentityRotation(ctrl->AktView()));
}

TEST(CtxNavigation, ClickOnANamedObjectPicksWithoutDragging) {
  auto ctrl = QuadCtrl();
  const int frames = ctrl->m_Frames;
  QTest::mouseClick(ctrl.get(), Qt::LeftButton, {}, OnQuad(*ctrl));
  EXPECT_EQ(ctrl->m_OnSelect, 1);
  EXPECT_EQ(ctrl->m_Picked, (std::set<unsigned int>{kQuadName}));
  EXPECT_EQ(ctrl->IsRunning(), 0);
  // The pointer moves with no button held. A drag left over from the click would rotate the view
  // here.
  QTest::mouseMove(ctrl.get(), OnQuad(*ctrl) + QPoint(20, 20));
  EXPECT_TRUE(IdentityRotation(ctrl->AktView()));
  // Gives the event loop time to run the redraw that the pick asked for.
  QTest::qWait(30);
  EXPECT_GT(ctrl->m_Frames, frames + 1);  // the pass and the redraw
}

TEST(CtxNavigation, MiddleDragPansAndLeavesTrackball) {
  auto ctrl = QuadCtrl();
  // Starts outside both pan and trackball mode, so that the two mode checks below can only pass if
  // the drag itself switched the mode.
  ctrl->AktView().SetModeSelect();
  const QPoint a = Empty(*ctrl);
  const QPoint b = a + QPoint(40, 16);
  QTest::mousePress(ctrl.get(), Qt::MiddleButton, {}, a);
  EXPECT_TRUE(ctrl->AktView().IsModePan());
  QTest::mouseMove(ctrl.get(), b);
  QTest::mouseRelease(ctrl.get(), Qt::MiddleButton, {}, b);
  double x0, y0, x1, y1;
  gltest::NormPos(*ctrl, a, x0, y0);
  gltest::NormPos(*ctrl, b, x1, y1);
  // The pan starts at 0, so after the drag it equals the pointer's travel in normalised
  // coordinates.
  EXPECT_NEAR(ctrl->AktView().GlGetPanX(), x1 - x0, 1e-12);
  EXPECT_NEAR(ctrl->AktView().GlGetPanY(), y1 - y0, 1e-12);
  EXPECT_TRUE(ctrl->AktView().IsModeTrackball());
  EXPECT_EQ(ctrl->m_OnSelect, 0);
}

TEST(CtxNavigation, SelectModeAndTheMouseSwitchBlockLeftDrags) {
  auto ctrl = QuadCtrl();
  // The release happens where the last move ended, so an unwanted rotation or pan would have to
  // come from handling the drag itself.
  auto drag = [&] {
    const QPoint a = Empty(*ctrl);
    QTest::mousePress(ctrl.get(), Qt::LeftButton, {}, a);
    QTest::mouseMove(ctrl.get(), a + QPoint(40, 30));
    QTest::mouseRelease(ctrl.get(), Qt::LeftButton, {}, a + QPoint(40, 30));
  };
  ctrl->AktView().SetModeSelect();
  drag();
  EXPECT_TRUE(IdentityRotation(ctrl->AktView()));
  EXPECT_EQ(ctrl->AktView().GlGetPanX(), 0.0);

  ctrl->AktView().SetModeTrackball();
  // Trackball mode is back on, so from here the mouse switch alone has to stop the rotation.
  ctrl->IsEnabled().m_EnableMouse = 0;
  drag();
  EXPECT_TRUE(IdentityRotation(ctrl->AktView()));
  // The middle button still leaves trackball mode, but does not move.
  ctrl->AktView().SetModeSelect();
  QTest::mousePress(ctrl.get(), Qt::MiddleButton, {}, Empty(*ctrl));
  QTest::mouseMove(ctrl.get(), Empty(*ctrl) + QPoint(30, 0));
  QTest::mouseRelease(ctrl.get(), Qt::MiddleButton, {}, Empty(*ctrl) + QPoint(30, 0));
  EXPECT_EQ(ctrl->AktView().GlGetPanX(), 0.0);
  EXPECT_TRUE(ctrl->AktView().IsModeTrackball());
}

TEST(CtxNavigation, ShiftClickMoveClickDrawsTheBandThenPicks) {
  auto ctrl = QuadCtrl();
  // Stays -1 unless a pick pass with a pyramid volume runs, which tells a missing pass from one
  // that finds nothing inside.
  int insideCount = -1;
  ctrl->m_Draw = [&](auto& s, int mode) {
    gltest::DrawQuad(kQuadName, 0.6, 0.0, 0.25);
    // The band spans about x -0.8 to -0.2 and y -0.5 to 0.5. The first point lies inside and
    // counts 1, the second lies outside and counts 0, so the sum must be 1.
    if (mode == 1 && s.m_SelectVolume.IsModePyramid())
      insideCount = s.m_SelectVolume.IsInSelectRange(-0.5, 0.0, 0.0) + s.m_SelectVolume.IsInSelectRange(0.9, 0.9, 0.0);
  };
  const QPoint a = WidgetPos(*ctrl, -0.8, 0.5, 0);
  const QPoint b = WidgetPos(*ctrl, -0.2, -0.5, 0);
  QTest::mouseClick(ctrl.get(), Qt::LeftButton, Qt::ShiftModifier, a);
  EXPECT_TRUE(ctrl->IsRectanglePending());
  EXPECT_EQ(ctrl->IsRunning(), 0);
  QTest::mouseMove(ctrl.get(), b);
  // The rectangle is kept with y counted from the bottom, while widget positions count from the
  // top: at height 160, a pointer at y 50 is stored as 110.
  EXPECT_EQ(ctrl->m_RectEnd, QPoint(b.x(), ctrl->GetHeight() - b.y()));
  const QImage band = gltest::Grab(*ctrl);
  // Corner a is the upper left and b the lower right, so these two pixels are the middles of the
  // top and right edges.
  EXPECT_TRUE(gltest::NearPixel(band, (a.x() + b.x()) / 2, a.y(), QColor(255, 128, 128)));
  EXPECT_TRUE(gltest::NearPixel(band, b.x(), (a.y() + b.y()) / 2, QColor(255, 128, 128)));
  // The second click, without Shift, completes the rectangle.
  QTest::mouseClick(ctrl.get(), Qt::LeftButton, {}, b);
  EXPECT_FALSE(ctrl->IsRectanglePending());
  EXPECT_EQ(ctrl->m_RectSelect, 1);
  EXPECT_EQ(insideCount, 1);
  EXPECT_EQ(ctrl->IsRunning(), 0);
}

TEST(CtxNavigation, WheelSteps) {
  auto ctrl = QuadCtrl();
  const double scale = ctrl->AktView().GlGetScale();
  Wheel(ctrl.get(), Empty(*ctrl), -120);
  EXPECT_DOUBLE_EQ(ctrl->AktView().GlGetScale(), scale * 1.2);
  // Half steps add up; horizontal scrolling does nothing.
  Wheel(ctrl.get(), Empty(*ctrl), 60);
  // The first half step is only remembered; the scale changes when the sum reaches a full 120.
  EXPECT_DOUBLE_EQ(ctrl->AktView().GlGetScale(), scale * 1.2);
  Wheel(ctrl.get(), Empty(*ctrl), 60);
  // One full step forward divides by the same 1.2, which brings back the starting scale up to
  // rounding.
  EXPECT_DOUBLE_EQ(ctrl->AktView().GlGetScale(), scale);
  QWheelEvent sideways(Empty(*ctrl), ctrl->mapToGlobal(Empty(*ctrl)), QPoint(), QPoint(120, 0), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(ctrl.get(), &sideways);
  EXPECT_DOUBLE_EQ(ctrl->AktView().GlGetScale(), scale);
  // Shift with unbound size links: nothing.
  Wheel(ctrl.get(), Empty(*ctrl), -120, Qt::ShiftModifier);
  EXPECT_DOUBLE_EQ(ctrl->AktView().GlGetScale(), scale);
}

TEST(CtxNavigation, Keys) {
  auto ctrl = QuadCtrl();
  // Taken before the key 5 turns the view, so it is the zoom-all scale of the straight view.
  const double zoomed = ctrl->AktView().GlGetScale();
  QTest::keyClick(ctrl.get(), Qt::Key_5);
  COpenGlViewing iso;
  iso.GlIsoView();
  EXPECT_EQ(ctrl->AktView().GlGetRotX(), iso.GlGetRotX());
  EXPECT_EQ(ctrl->AktView().GlGetRotZ(), iso.GlGetRotZ());
  EXPECT_NE(iso.GlGetRotX(), 0.0);

  // An arbitrary scale that the Home key has to replace.
  ctrl->AktView().m_Scale = 5.0;
  QTest::keyClick(ctrl.get(), Qt::Key_Home);
  EXPECT_NE(ctrl->AktView().GlGetScale(), 5.0);
  EXPECT_NE(ctrl->AktView().GlGetScale(), zoomed);  // the iso view needs another scale

  QTest::keyClick(ctrl.get(), Qt::Key_Escape);
  EXPECT_EQ(ctrl->m_Deselects, 1);

  EXPECT_EQ(ctrl->Gl_IsPerspective(), 0);
  QTest::keyClick(ctrl.get(), Qt::Key_P);
  EXPECT_EQ(ctrl->Gl_IsPerspective(), 1);
  // The projection really changed.
  EXPECT_NE(ctrl->GlGetProjection().Data()[11], 0.0);

  QTest::keyClick(ctrl.get(), Qt::Key_Delete);
  QTest::keyClick(ctrl.get(), Qt::Key_5, Qt::KeypadModifier);
  // The keys handled earlier, 5, Home, Escape and P, did not reach the host; only Delete and the
  // keypad 5 did. The keypad digit is thus told apart from the plain 5, which sets the iso view.
  ASSERT_EQ(ctrl->m_UserKeys.size(), 2u);
  EXPECT_EQ(ctrl->m_UserKeys[0].m_nChar, 46u);
  EXPECT_EQ(ctrl->m_UserKeys[0].m_nFlags, 0x153u);
  EXPECT_EQ(ctrl->m_UserKeys[1].m_nChar, 101u);
  EXPECT_EQ(ctrl->Count(), 1);
}

TEST(CtxNavigation, ClickedAfterTheNavigation) {
  gltest::App();
  auto ctrl = QuadCtrl();
  ctrl->SetDlgCtrlID(1713);
  std::vector<std::pair<int, int>> seen;  // id, running drag at the signal
  QObject::connect(ctrl.get(), &COpenGlCtrl::clicked, [&](int id) { seen.emplace_back(id, ctrl->IsRunning()); });
  QTest::mousePress(ctrl.get(), Qt::LeftButton, {}, Empty(*ctrl));
  QTest::mouseRelease(ctrl.get(), Qt::LeftButton, {}, Empty(*ctrl));
  ASSERT_EQ(seen.size(), 1u);
  // The 1 shows that the signal comes while the drag is still running: after the press has started
  // it and before the release has ended it.
  EXPECT_EQ(seen[0], std::make_pair(1713, 1));
  // Where the window is not active the application may have no focus widget at all, and that is
  // accepted too.
  EXPECT_TRUE(ctrl->hasFocus() || QApplication::focusWidget() == nullptr);
  // Other buttons send no signal.
  QTest::mouseClick(ctrl.get(), Qt::MiddleButton, {}, Empty(*ctrl));
  QTest::mouseClick(ctrl.get(), Qt::RightButton, {}, Empty(*ctrl));
  EXPECT_EQ(seen.size(), 1u);
}

TEST(CtxNavigation, MiddleDoubleClickZoomsAll) {
  auto ctrl = QuadCtrl();
  const double all = ctrl->AktView().GlGetScale();
  // Scale and pan are both moved away from their zoom-all values, so the double click has to
  // restore each of them.
  ctrl->AktView().m_Scale = 7.0;
  ctrl->AktView().m_PanX = 0.3;
  QTest::mouseDClick(ctrl.get(), Qt::MiddleButton, {}, Empty(*ctrl));
  EXPECT_DOUBLE_EQ(ctrl->AktView().GlGetScale(), all);
  EXPECT_EQ(ctrl->AktView().GlGetPanX(), 0.0);
  EXPECT_TRUE(ctrl->AktView().IsModeTrackball());
}

TEST(CtxNavigation, CtrlCCopiesTheFrame) {
  auto ctrl = QuadCtrl();
  // Keeps an image from earlier clipboard use from passing as the copied frame.
  QApplication::clipboard()->clear();
  QTest::keyClick(ctrl.get(), Qt::Key_C, Qt::ControlModifier);
  const QImage copied = QApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  EXPECT_EQ(copied.size(), QSize(ctrl->GetWidth(), ctrl->GetHeight()));
  const QColor corner = copied.pixelColor(1, 1);
  EXPECT_NEAR(corner.red(), 20, 1);
  EXPECT_NEAR(corner.green(), 50, 1);
  EXPECT_NEAR(corner.blue(), 30, 1);
  // The image has the control's size and its rows run from the top, so a widget position can be
  // used as a pixel position directly.
  const QPoint q = OnQuad(*ctrl);
  EXPECT_EQ(copied.pixelColor(q.x(), q.y()), QColor(255, 255, 255));
  // Ctrl+C is no key of the host's (the Control key alone is).
  for (const CGlKeyParam& key : ctrl->m_UserKeys) EXPECT_EQ(key.m_nChar, 0x11u);
}
