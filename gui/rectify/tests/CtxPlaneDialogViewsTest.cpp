// The photo views of the plane dialogs with an OpenGL context (a virtual
// display), read back from the view: the plane dialogs' views are empty
// until a measurement chooses the photo, then the photo is drawn; the bounds
// dialog draws the photo with planes it opens on.

#include "compute/rectify/tests/support/MeasuringContextDoubles.h"
#include "compute/rectify/tests/support/PlaneScene.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/images/opengl/CGLCoordCtrl.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/rectify/CDlgCutVxsp.h"
#include "gui/rectify/CDlgDefVxspByParallel.h"
#include "gui/rectify/CDlgDefineSip.h"
#include "gui/rectify/CDlgDefineVxspByCircle.h"
#include "gui/rectify/CDlgDefineVxspByDist.h"
#include "gui/rectify/CDlgDefineVxspByPoints.h"
#include "gui/rectify/tests/GuardedMeasure.h"
#include "opengl/COpenGlReport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The repaint draws at once and pending events are handled before the read, so the image shows the
// view's present state and not an earlier frame.
QImage Frame(CGLPhotoCtrl& view) {
  view.repaint();
  QApplication::processEvents();
  return view.GlFrameImage();
}

// The smallest channel is high only when all three are, so a bright result means close to white:
// (200, 190, 180) gives 180, while pure red gives 0. The position must lie inside the image.
int Brightness(const QImage& image, int x, int y) {
  const QColor c(image.pixel(x, y));
  return std::min({c.red(), c.green(), c.blue()});
}

// Builds the project, the measuring object and the digitizer the dialogs work on. It is a plain
// local and not a fixture, so one test can build it twice. A dialog has to be deleted before its
// scene, since it works on the measuring object held here.
struct ViewScene {
  ViewScene() {
    for (unsigned id : {1u, 2u}) scene.Photo(id)->DestroyMeasure();
    measure.SetProject(&scene.Project());
    screen = new measure_test::ScriptedDigitizer(&measure, VxDigitizer::CapsScreen, &devices);
    measure.EnableDigitizer();
  }
  // Static because the initializer of the scene member calls it before the constructor body runs.
  static rectify_test::PlaneSceneOptions Options() {
    rectify_test::PlaneSceneOptions o = rectify_test::TiltedFacade(0.3, 0.15);
    o.stations = {{-3.0, 5.0, 24.0}, {4.0, 4.0, 22.0}};
    return o;
  }
  // The dialog's view before and after a click on object point 6 in photo 1.
  template <class Dialog>
  void CheckView(Dialog& dialog) {
    // The dialog must already be shown by the caller, otherwise the wait for exposure fails. An
    // ASSERT in here leaves only this function, so the caller still deletes the dialog and clears
    // the hook.
    dialog.resize(1000, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    CGLPhotoCtrl* view = dialog.PhotoView();
    ASSERT_NE(view, nullptr) << QGuiApplication::platformName().toStdString();
    EXPECT_EQ(view->GetPhoto(), nullptr);
    const QImage empty = Frame(*view);
    ASSERT_FALSE(empty.isNull());
    EXPECT_LT(Brightness(empty, empty.width() / 2, empty.height() / 2), 80) << "no photo drawn yet";
    const VxPoint* p = scene.Project().GetCooList()->Find(6);
    ASSERT_NE(p, nullptr);
    // Nothing in the dialog selects a photo beforehand; the view has to take photo 1 from the
    // measurement.
    screen->Click(*scene.Photo(1), p->X, p->Y, p->Z);
    EXPECT_EQ(view->GetPhoto(), scene.Photo(1));
    const QImage shown = Frame(*view);
    ASSERT_FALSE(shown.isNull());
    // The lit photo plane in the middle, the dark background at the corner.
    EXPECT_GT(Brightness(shown, shown.width() / 2, shown.height() / 2), 150);
    EXPECT_LT(Brightness(shown, 1, 1), 80);
  }

  rectify_test::PlaneScene scene{Options()};
  measure_test::CallLog devices;
  GuardedMeasure measure;
  measure_test::ScriptedDigitizer* screen = nullptr;
};

TEST(CtxPlaneDialogViews, TheCircleDialogDrawsThePhotoItMeasures) {
  std::vector<std::string> reports;
  // The hook writes into the local vector by reference, so it is cleared before the vector goes
  // out of scope.
  GlSetErrorHook([&reports](const std::string&, const std::string& text) { reports.push_back(text); });
  ViewScene scene;
  auto* dialog = new CDlgDefineVxspByCircle;
  dialog->Start(&scene.measure);
  dialog->DoModeless();
  scene.CheckView(*dialog);
  // Deleted while the hook is still set, so errors reported during the view's teardown count too.
  delete dialog;
  GlSetErrorHook(nullptr);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST(CtxPlaneDialogViews, ThePointsDialogDrawsThePhotoItMeasures) {
  std::vector<std::string> reports;
  GlSetErrorHook([&reports](const std::string&, const std::string& text) { reports.push_back(text); });
  ViewScene scene;
  auto* dialog = new CDlgDefineVxspByPoints;
  dialog->SetMeasGui(&scene.measure);
  dialog->DoModeless();
  scene.CheckView(*dialog);
  delete dialog;
  GlSetErrorHook(nullptr);
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST(CtxPlaneDialogViews, TheDistanceAndParallelLineDialogsDrawThePhotoTheyMeasure) {
  std::vector<std::string> reports;
  GlSetErrorHook([&reports](const std::string&, const std::string& text) { reports.push_back(text); });
  {
    // Each dialog gets a scene of its own: the second view must again start without a photo, and
    // no control of the first dialog is on its stack. The reports are collected over both.
    ViewScene scene;
    auto* dialog = new CDlgDefineVxspByDist;
    dialog->SetMeasGui(&scene.measure);
    dialog->DoModeless();
    scene.CheckView(*dialog);
    delete dialog;
  }
  {
    ViewScene scene;
    auto* dialog = new CDlgDefVxspByParallel;
    dialog->Start(&scene.measure);
    dialog->Create();
    scene.CheckView(*dialog);
    delete dialog;
  }
  GlSetErrorHook(nullptr);
  EXPECT_TRUE(reports.empty()) << reports.front();
}

// Where an object point lands in the coordinate view (y down).
QPoint PixelOf(CGLCoordCtrl& view, const VxPoint& p) {
  // The projection takes coordinates relative to the view's center point, so the center is
  // subtracted first.
  const VxPoint3d c = view.GlGetCenterPoint().Point();
  double win[3];
  EXPECT_TRUE(view.GlProject(p.X - c.x, p.Y - c.y, p.Z - c.z, win));
  // Window y counts from the bottom and widget y from the top: in a view 600 high, a window y of
  // 149.6 rounds to 150 and becomes 450.
  return {static_cast<int>(std::lround(win[0])), view.GetHeight() - static_cast<int>(std::lround(win[1]))};
}

TEST(CtxPlaneDialogViews, ThePointsDialogsCoordViewMarksByPickAndKeepsItsLook) {
  std::vector<std::string> reports;
  GlSetErrorHook([&reports](const std::string&, const std::string& text) { reports.push_back(text); });
  ViewScene scene;
  VxPointList* coo = scene.scene.Project().GetCooList();
  auto* dialog = new CDlgDefineVxspByPoints;
  dialog->SetMeasGui(&scene.measure);
  dialog->DoModeless();
  dialog->resize(1300, 800);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  CGLCoordCtrl* view = dialog->CoordView();
  ASSERT_NE(view, nullptr);
  // From the front, fitted to the scene, without perspective.
  view->GlGrabFramebuffer();
  // The perspective is changed with the view's context current, and the context is released again
  // afterwards.
  view->GlMakeCurrent();
  view->GlSetPerspective(0, 0);
  view->GlLeaveCurrent();
  view->Gl_XZ_View(0, 0);
  view->Gl_ZoomAll(0, 0);
  // Drawn once more after the view and zoom changes, before PixelOf asks for the projection.
  view->GlGrabFramebuffer();

  VxPoint* six = coo->Find(6);
  ASSERT_NE(six, nullptr);
  const QPoint at = PixelOf(*view, *six);
  // A point outside the widget could not be hit by the click, and the pick checks below would say
  // nothing.
  ASSERT_TRUE(view->rect().contains(at));
  // Opening the dialog may already have refitted, so only the difference made by the pick is
  // checked.
  const int refits = dialog->Definition().CountRefits();
  QTest::mouseClick(view, Qt::LeftButton, {}, at);
  EXPECT_TRUE(six->IsFlagSet(VxCalcVxspTrafo::FlagSelected)) << "a pick marks the point";
  EXPECT_EQ(dialog->Definition().CountRefits(), refits + 1) << "and refits once";
  EXPECT_EQ(dialog->SelectionField()->text(), QStringLiteral("6 "));
  QTest::mouseClick(view, Qt::LeftButton, {}, at);
  EXPECT_FALSE(six->IsFlagSet(VxCalcVxspTrafo::FlagSelected)) << "a second pick unmarks it";

  // The look the dialog leaves on Cancel is where the next one starts.
  const int vectors = view->GetVectorDisplay().m_Show;
  view->SetShowVectors(vectors ? 0 : 1);
  QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
  // The first dialog is really gone after this, along with its view; what the next one shows can
  // only come from the shared settings.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto* next = new CDlgDefineVxspByPoints;
  next->SetMeasGui(&scene.measure);
  next->DoModeless();
  next->resize(1300, 800);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(next));
  next->CoordView()->GlGrabFramebuffer();
  EXPECT_EQ(next->CoordView()->GetVectorDisplay().m_Show, vectors ? 0 : 1);
  delete next;
  // The settings are shared by all dialogs of this class in the process, so they are put back to
  // the defaults for the tests that follow.
  CDlgDefineVxspByPoints::SharedViewSettings() = GlCoordPainterSettings();
  GlSetErrorHook(nullptr);
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST(CtxPlaneDialogViews, TheSpatialPlaneDialogDrawsItsPlaneAndMarksByPick) {
  std::vector<std::string> reports;
  GlSetErrorHook([&reports](const std::string&, const std::string& text) { reports.push_back(text); });
  ViewScene scene;
  VxPointList* coo = scene.scene.Project().GetCooList();
  auto* dialog = new CDlgDefineSipVexa(&scene.measure);
  dialog->DoModeless();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  CGLCoordCtrl* view = dialog->CoordView();
  view->GlGrabFramebuffer();
  view->GlMakeCurrent();
  view->GlSetPerspective(0, 0);
  view->GlLeaveCurrent();
  view->Gl_XZ_View(0, 0);
  view->Gl_ZoomAll(0, 0);
  view->GlGrabFramebuffer();
  // Taken after the zoom and before the first mark, so both images have the same viewpoint and
  // differ by the marks and the plane.
  const QImage before = view->GlFrameImage();

  VxPoint* six = coo->Find(6);
  const QPoint at = PixelOf(*view, *six);
  ASSERT_TRUE(view->rect().contains(at));
  QTest::mouseClick(view, Qt::LeftButton, {}, at);
  EXPECT_TRUE(six->IsFlagSet(4)) << "a pick marks the point";
  EXPECT_EQ(dialog->SelectionField()->text(), QStringLiteral("6 "));
  // With the picked point 6 these make three marked points, the fewest that determine a plane;
  // hence exactly one result plane is expected.
  for (unsigned id : {1u, 12u}) dialog->Definition().ToggleMark(id);
  ASSERT_EQ(dialog->Definition().GetResultPlanes()->Count(), 1);
  view->GlGrabFramebuffer();
  const QImage after = view->GlFrameImage();
  // The loop reads both images at the same positions, so their sizes have to agree.
  ASSERT_EQ(before.size(), after.size());
  int changed = 0;
  for (int y = 0; y < after.height(); y += 2)
    for (int x = 0; x < after.width(); x += 2) changed += before.pixel(x, y) != after.pixel(x, y);
  // Every second pixel in both directions is a quarter of the image, so a fortieth of its area
  // means a tenth of the samples: at 800 x 600, more than 12000 of 120000 must differ.
  EXPECT_GT(changed, after.width() * after.height() / 40) << "the fitted plane covers part of the view";
  delete dialog;
  GlSetErrorHook(nullptr);
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST(CtxPlaneDialogViews, TheBoundsDialogDrawsThePhotoWithPlanes) {
  std::vector<std::string> reports;
  GlSetErrorHook([&reports](const std::string&, const std::string& text) { reports.push_back(text); });
  ViewScene scene;
  VxVxspTrafo plane;
  plane.SetActive(true);
  // The plane goes on photo 2, so a dialog that simply opened on the first photo would fail the
  // check below.
  scene.scene.Photo(2)->AddVxspTrafo(plane, true);
  auto* dialog = new CDlgCutVxsp;
  dialog->SetMeasGui(&scene.measure);
  dialog->DoModeless();
  dialog->resize(1000, 700);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  CGLPhotoCtrl* view = dialog->PhotoView();
  ASSERT_NE(view, nullptr);
  // CheckView does not fit here, as it expects an empty view before a click; this dialog has its
  // photo as soon as it opens.
  EXPECT_EQ(view->GetPhoto(), scene.scene.Photo(2)) << "the only photo with a plane";
  const QImage shown = Frame(*view);
  ASSERT_FALSE(shown.isNull());
  EXPECT_GT(Brightness(shown, shown.width() / 2, shown.height() / 2), 150);
  EXPECT_LT(Brightness(shown, 1, 1), 80);
  delete dialog;
  GlSetErrorHook(nullptr);
  EXPECT_TRUE(reports.empty()) << reports.front();
}

}  // namespace
