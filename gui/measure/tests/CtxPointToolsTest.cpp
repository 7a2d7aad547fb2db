// The point tools on a drawn 3-D control (an OpenGL context on the virtual
// X server): the entries of the context menu that open them, what the
// thinning and the false colours change in the frame, and the 3-D view of
// the coordinate update dialog.

#include "core/model/VxCooListUpdateHelper.h"
#include "core/model/VxPointList.h"
#include "gui/images/opengl/CGLCoordCtrl.h"
#include "gui/images/opengl/VxGlCoordCommands.h"
#include "gui/measure/CDlgCooFalseColor.h"
#include "gui/measure/CDlgCoordTools.h"
#include "gui/measure/CDlgCoordUpdate.h"
#include "gui/measure/VxMeasureGlCoordServices.h"
#include "opengl/COpenGlReport.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Collects OpenGL error texts through a global hook. The hook captures this, so the object must
// not be copied, and it is removed before the vector goes. The tests declare it first, so it
// outlives the controls that draw.
class QuietGl {
 public:
  QuietGl() {
    GlSetErrorHook([this](const std::string&, const std::string& text) { reports.push_back(text); });
  }
  ~QuietGl() { GlSetErrorHook(nullptr); }
  QuietGl(const QuietGl&) = delete;
  QuietGl& operator=(const QuietGl&) = delete;
  std::vector<std::string> reports;
};

// The measuring GUI's services while the object lives.
struct Services {
  // The services member is declared before previous, so it is already constructed when its address
  // is installed and the former services are returned.
  Services() : previous(VxSetGlCoordServices(&services)) {}
  // The dialogs are closed and their pending deletions carried out while these services are still
  // installed; only then do the former ones return.
  ~Services() {
    CloseCoordToolsDialog();
    CloseCooFalseColorDialog();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VxSetGlCoordServices(previous);
  }
  VxMeasureGlCoordServices services;
  VxGlCoordServices* previous;
};

// Paints before reading back, so that a change made just before the call is in the image.
QImage Frame(COpenGlCtrl& ctrl) {
  ctrl.repaint();
  QApplication::processEvents();
  return ctrl.GlFrameImage();
}

// Pixels that differ from the background (the corner).
int Drawn(const QImage& image) {
  const QRgb background = image.pixel(0, 0);
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background) ++n;
  return n;
}

int Reddish(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c(image.pixel(x, y));
      // Limits instead of pure red, so that blended pixels count: (200, 40, 40) does, an orange
      // (200, 120, 0) does not.
      if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++n;
    }
  return n;
}

// A 5 x 5 grid at spacing 10 rising in Z, and a far point.
std::unique_ptr<VxPointList> Cloud() {
  auto list = std::make_unique<VxPointList>();
  unsigned id = 1;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) list->Add(new VxPoint(id++, 10.0 * i, 10.0 * j, 2.0 * (i + j)));
  // Makes 26 points in all. The grid's Z runs from 0 to 2 * (4 + 4) = 16.
  list->Add(new VxPoint(100, 90, 90, 0));
  return list;
}

std::unique_ptr<CGLCoordCtrl> ShowCtrl(VxPointList* points) {
  auto ctrl = std::make_unique<CGLCoordCtrl>();
  // The control works on the caller's list, so the list has to outlive it; the tests create the
  // cloud first.
  ctrl->SetCooList(points);
  ctrl->resize(300, 300);
  ctrl->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(ctrl.get()));
  QApplication::processEvents();
  Frame(*ctrl);
  // The command toggles, so it is sent only when perspective is on. A parallel view along Z with
  // everything zoomed in gives the pixel counts a common basis.
  if (ctrl->Gl_IsPerspective()) ctrl->OnCommand(kGlCmdPerspective);
  ctrl->OnCommand(kGlCmdViewXY);
  ctrl->OnCommand(kGlCmdZoomAll);
  return ctrl;
}

bool InMenu(CGLCoordCtrl& ctrl, int id) {
  const std::vector<VxGlMenuEntry> menu = VxGlCoordMenu(ctrl.MenuState());
  return std::any_of(menu.begin(), menu.end(), [id](const VxGlMenuEntry& e) { return e.id == id; });
}

}  // namespace

TEST(CtxPointTools, EditPointsFromTheMenuThinsTheDrawnCloud) {
  QuietGl quiet;
  Services services;
  auto cloud = Cloud();
  auto ctrl = ShowCtrl(cloud.get());
  const int before = Drawn(Frame(*ctrl));
  ASSERT_GT(before, 0);
  EXPECT_TRUE(InMenu(*ctrl, kGlCmdEditPoints));
  ASSERT_TRUE(ctrl->OnCommand(kGlCmdEditPoints));
  CDlgCoordTools* dialog = GetCoordToolsDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Tool().GetCloud(), cloud.get());
  // Threshold 0 takes every point out; the view follows the list.
  dialog->IsolatedEdit()->setText(QStringLiteral("0"));
  dialog->OnRemoveIsolated();
  EXPECT_TRUE(cloud->IsEmpty());
  // The frame need not be empty, as other things than points may be drawn; it only has to lose
  // pixels.
  const int thinned = Drawn(Frame(*ctrl));
  EXPECT_LT(thinned, before);
  // Rejecting undoes the removal: all 26 points return, and with the view unchanged the pixel
  // count is that of the start.
  dialog->reject();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(cloud->Count(), 26);
  EXPECT_EQ(Drawn(Frame(*ctrl)), before);
}

TEST(CtxPointTools, FalseColoursFromTheMenuColourTheFrame) {
  QuietGl quiet;
  Services services;
  CDlgCooFalseColor::SetRampColours(RGB(0, 255, 0), RGB(255, 0, 0));
  auto cloud = Cloud();
  auto ctrl = ShowCtrl(cloud.get());
  ctrl->GetCoordDisplay().m_Size = 4.0;
  // Reddish pixels already present without false colours are the baseline.
  const int plain = Reddish(Frame(*ctrl));
  ASSERT_TRUE(ctrl->OnCommand(kGlCmdFalseColours));
  CDlgCooFalseColor* dialog = GetCooFalseColorDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(ctrl->IsCooFalseColor());
  // The highest point is the grid corner at (40, 40) with Z 16; the point at (90, 90) has Z 0 and
  // lies at the green end.
  dialog->AxisPlaneRadio(CDlgCooFalseColor::PlaneXY)->click();  // by Z: the far corner red
  EXPECT_GT(Reddish(Frame(*ctrl)), plain);
  // The control goes first: the dialog closes with it.
  ctrl.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(GetCooFalseColorDialog(), nullptr);
}

TEST(CtxPointTools, TheUpdateDialogDrawsTheConflictingPoints) {
  QuietGl quiet;
  VxPointList project;
  VxCooListUpdateHelper helper(&project);
  // Each number goes from (n, n, 0) to (10n, -5n, n), for instance 1 to (10, -5, 1), so all four
  // conflict.
  for (unsigned id = 1; id <= 4; ++id) {
    project.Add(new VxPoint(id, id, id, 0));
    helper.GetUpdateList()->Add(new VxPoint(id, 10.0 * id, -5.0 * id, id));
  }
  ASSERT_EQ(helper.UpdateCooStep1(0.0, 0), 4);
  CDlgCoordUpdate dialog(&helper);
  dialog.OnInitDialog();
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QApplication::processEvents();
  CGLCoordCtrl* view = dialog.View();
  // The view draws the helper's own list of conflicts, not a copy, so the helper has to outlive
  // the dialog.
  EXPECT_EQ(view->GetCooList(), helper.GetUpdateFailedList());
  Frame(*view);
  view->OnCommand(kGlCmdZoomAll);
  EXPECT_GT(Drawn(Frame(*view)), 0);
  EXPECT_TRUE(InMenu(*view, kGlCmdEditPoints));
  dialog.reject();
}
