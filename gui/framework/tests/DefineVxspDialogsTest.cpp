// The plane dialogs in the running framework: "Entzerrungsebene über Kreis
// festlegen" and "Entzerrungsebene über Punkte..." open their dialogs over
// the measuring object, and the dialogs end with their control when the
// document closes.

#include "AppFixtures.h"

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasureControl.h"
#include "core/geometry/VxPlane.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/framework/app/VxCommandRouter.h"
#include "gui/framework/mainframe/CVexaMainFrame.h"
#include "gui/framework/views/CProjectFrame.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/tests/MeasureScene.h"
#include "gui/rectify/CDlgDefVxspByParallel.h"
#include "gui/rectify/CDlgDefineSip.h"
#include "gui/rectify/CDlgDefineVxspByCircle.h"
#include "gui/rectify/CDlgDefineVxspByDist.h"
#include "gui/rectify/CDlgDefineVxspByPoints.h"
#include "gui/rectify/VxRectifyGuiModule.h"
#include "mfcutil/bars/CCoolBar.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace framework_test {
namespace {

using DefineVxspCircleInFramework = AppTest;
using DefineVxspPointsInFramework = AppTest;
using DefineVxspDistAndParallelInFramework = AppTest;

// Walks the application's top-level widgets and returns the first visible one that casts to
// Dialog, or null. The visibility test skips dialogs that are closed but not yet destroyed. With
// two of the same type open it could return either, so each test ends one before it looks for the
// next.
template <class Dialog>
Dialog* ShownDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

// Follows one dialog through its whole life: command enabled, dispatched, dialog found by its
// type, control on the stack, document closed, dialog destroyed. The later tests repeat this
// course with other commands and other ways to end the dialog.
TEST_F(DefineVxspCircleInFramework, TheCommandOpensTheDialogAndClosingTheDocumentEndsIt) {
  ASSERT_TRUE(App().InitInstance());
  VxRegisterRectifyGui();  // the slot, should an earlier test have emptied it
  VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
  CVexaDoc* doc = OpenActiveDocument();
  ASSERT_NE(doc, nullptr);
  MeasureScene scene(false);
  scene.CopyInto(*doc->GetProject());
  // The depth is taken before the command runs, and later checks compare against it, so the test
  // doesn't depend on what the stack already holds. The qualified name picks the control stack's
  // own Count().
  const int depth = measure->VxMeasureControlStack::Count();
  ASSERT_TRUE(App().Router().QueryState(35612).enabled);
  EXPECT_TRUE(App().Router().Dispatch(35612));
  // A QPointer turns null when its QObject is destroyed. That is what lets the test tell a deleted
  // dialog from one that is merely hidden; a raw pointer would dangle here.
  QPointer<CDlgDefineVxspByCircle> dialog = ShownDialog<CDlgDefineVxspByCircle>();
  ASSERT_FALSE(dialog.isNull());
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Vxsp Ebene über Kreis festlegen"));
  EXPECT_EQ(measure->GetControl().GetMode(), MeasModeDefVxsp);
  EXPECT_EQ(measure->VxMeasureControlStack::Count(), depth + 1);
  // Nothing has been measured yet, so there is no plane that OK could accept.
  EXPECT_FALSE(dialog->OkButton()->isEnabled());
  doc->OnCloseDocument();
  DeleteLater();
  EXPECT_TRUE(dialog.isNull());
  // Equal to the starting depth, not just smaller than depth + 1: the dialog's control must be
  // gone, and no control below it may have been taken along.
  EXPECT_EQ(measure->VxMeasureControlStack::Count(), depth);
}

TEST_F(DefineVxspPointsInFramework, TheCommandOpensTheDialogAndClosingTheDocumentEndsIt) {
  ASSERT_TRUE(App().InitInstance());
  VxRegisterRectifyGui();
  VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
  CVexaDoc* doc = OpenActiveDocument();
  ASSERT_NE(doc, nullptr);
  MeasureScene scene(false);
  scene.CopyInto(*doc->GetProject());
  const int depth = measure->VxMeasureControlStack::Count();
  ASSERT_TRUE(App().Router().QueryState(35512).enabled);
  EXPECT_TRUE(App().Router().Dispatch(35512));
  QPointer<CDlgDefineVxspByPoints> dialog = ShownDialog<CDlgDefineVxspByPoints>();
  ASSERT_FALSE(dialog.isNull());
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Vxsp Ebene über Punkte festlegen"));
  EXPECT_EQ(measure->GetControl().GetMode(), MeasModeDefVxsp);
  EXPECT_EQ(measure->VxMeasureControlStack::Count(), depth + 1);
  EXPECT_FALSE(dialog->OkButton()->isEnabled());
  doc->OnCloseDocument();
  DeleteLater();
  EXPECT_TRUE(dialog.isNull());
  EXPECT_EQ(measure->VxMeasureControlStack::Count(), depth);
}

// The same commands reached without calling the router's Dispatch directly: through the tool bar's
// action and through the project window's own command table. Three dialogs open one after another
// on one document, the first two ended by reject() and the last by closing the document.
TEST_F(DefineVxspPointsInFramework, TheToolBarAndTheProjectWindowOpenThePlaneDialogs) {
  ASSERT_TRUE(App().InitInstance());
  VxRegisterRectifyGui();
  VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
  CVexaDoc* doc = OpenActiveDocument();
  ASSERT_NE(doc, nullptr);
  MeasureScene scene(false);
  scene.CopyInto(*doc->GetProject());
  const int depth = measure->VxMeasureControlStack::Count();

  // The tools bar's button.
  QAction* button = nullptr;
  // The command id is kept in the action's data. Actions without data convert to 0 and so don't
  // match.
  for (QAction* action : App().GetMainFrame()->ToolsBar()->actions())
    if (action->data().toUInt() == 35512u) button = action;
  ASSERT_NE(button, nullptr);
  button->trigger();
  QPointer<CDlgDefineVxspByPoints> points = ShownDialog<CDlgDefineVxspByPoints>();
  ASSERT_FALSE(points.isNull());
  EXPECT_EQ(measure->VxMeasureControlStack::Count(), depth + 1);
  // Ends the dialog while the document stays open, because the steps below still need that
  // document and its frame.
  points->reject();
  DeleteLater();
  EXPECT_TRUE(points.isNull());
  EXPECT_EQ(measure->VxMeasureControlStack::Count(), depth);

  // The project window's commands.
  auto* frame = qobject_cast<CProjectFrame*>(doc->GetFrames().value(0));
  // value(0) gives null for an empty frame list and the cast passes null on, so this one check
  // covers both a missing frame and one of another type.
  ASSERT_NE(frame, nullptr);
  // Does by hand what a menu would: ask the entry's update for its state, then call its handler. A
  // failing ASSERT in here leaves only the lambda, not the test, so the callers check afterwards
  // that a dialog really appeared.
  const auto run = [frame](unsigned id) {
    const VxCommandTable::Entry* entry = frame->Commands().Find(id);
    ASSERT_NE(entry, nullptr) << id;
    VxCmdUI ui;
    entry->update(ui);
    EXPECT_TRUE(ui.enabled) << id;
    entry->handler();
  };
  run(35512);
  points = ShownDialog<CDlgDefineVxspByPoints>();
  ASSERT_FALSE(points.isNull());
  points->reject();
  DeleteLater();
  run(35612);
  QPointer<CDlgDefineVxspByCircle> circle = ShownDialog<CDlgDefineVxspByCircle>();
  ASSERT_FALSE(circle.isNull());
  // This also covers the points dialog rejected just before: had its control stayed behind, the
  // count would be depth + 2.
  EXPECT_EQ(measure->VxMeasureControlStack::Count(), depth + 1);
  doc->OnCloseDocument();
  DeleteLater();
  EXPECT_TRUE(circle.isNull());
  EXPECT_EQ(measure->VxMeasureControlStack::Count(), depth);
}

using DefineSipInFramework = AppTest;

// Runs the three ways to end the dialog on one document. The round that closes the document has to
// be the last, since the others need it open.
TEST_F(DefineSipInFramework, TheCommandHoldsSpecialModeOneForAsLongAsTheDialogLives) {
  ASSERT_TRUE(App().InitInstance());
  VxRegisterRectifyGui();
  VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
  CVexaDoc* doc = OpenActiveDocument();
  ASSERT_NE(doc, nullptr);
  MeasureScene scene(false);
  scene.CopyInto(*doc->GetProject());
  VxProject* project = doc->GetProject();
  const int points = project->GetCooList()->Count();

  // Opened, then Cancel; opened, then OK with a plane of three measured
  // points; opened, then the document closes.
  for (int end = 0; end < 3; ++end) {
    SCOPED_TRACE(end);
    // From the second round on, this also shows that the previous dialog gave the command free
    // again, as it is disabled while one is open.
    ASSERT_TRUE(App().Router().QueryState(35529).enabled);
    EXPECT_TRUE(App().Router().Dispatch(35529));
    QPointer<CDlgDefineSip> dialog = ShownDialog<CDlgDefineSip>();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Räumliche Ebene definieren"));
    EXPECT_EQ(measure->GetSpecialMode(), MeasSpecialAddToCooList);
    EXPECT_FALSE(App().Router().QueryState(35529).enabled) << "one spatial plane dialog at a time";
    if (end == 0) {
      QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    } else if (end == 1) {
      // A 3D digitizer's points join the object points marked and refit.
      for (const VxPoint& p : {VxPoint(0, 10, 20, 0), VxPoint(0, 14, 20, 0), VxPoint(0, 10, 26, 0)})
        measure->ReceiveDigitzer3dData(p, VxPoint());
      // The count was taken before the loop, so this also requires that the cancelled round added
      // no points.
      EXPECT_EQ(project->GetCooList()->Count(), points + 3);
      EXPECT_EQ(project->GetCooList()->Last()->GetFlag() & 4, 4);
      // Fatal, because a click on a disabled button does nothing and the dialog would simply stay
      // open.
      ASSERT_TRUE(dialog->OkButton()->isEnabled());
      QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    } else {
      doc->OnCloseDocument();
    }
    DeleteLater();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(measure->GetSpecialMode(), MeasSpecialNone);
    // Only the OK round leaves a plane to look at. The project pointer came from the document, so
    // it is not used after the round that closes it.
    if (end == 1) {
      ASSERT_NE(project->GetSipList()->First(), nullptr);
      EXPECT_TRUE(project->GetSipList()->First()->IsActive());
      // The points span the directions (4, 0, 0) and (0, 6, 0); their cross product (0, 0, 24) has
      // the unit normal (0, 0, 1). The sign depends on the order of the points, hence the absolute
      // value.
      EXPECT_NEAR(std::fabs(project->GetSipList()->First()->C()), 1.0, 1e-9) << "the plane z = 0";
    }
  }
}

TEST_F(DefineVxspDistAndParallelInFramework, TheMessenEntriesOpenTheirDialogsAndClosingTheDocumentEndsThem) {
  ASSERT_TRUE(App().InitInstance());
  VxRegisterRectifyGui();
  VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
  CVexaDoc* doc = OpenActiveDocument();
  ASSERT_NE(doc, nullptr);
  MeasureScene scene(false);
  scene.CopyInto(*doc->GetProject());
  const int depth = measure->VxMeasureControlStack::Count();

  // "Entzerrungsebene über Strecke...".
  ASSERT_TRUE(App().Router().QueryState(35513).enabled);
  EXPECT_TRUE(App().Router().Dispatch(35513));
  QPointer<CDlgDefineVxspByDist> dist = ShownDialog<CDlgDefineVxspByDist>();
  ASSERT_FALSE(dist.isNull());
  EXPECT_EQ(dist->windowTitle(), QStringLiteral("Vxsp Ebene über Strecken festlegen"));
  EXPECT_EQ(measure->GetControl().GetMode(), MeasModeDefVxsp);
  EXPECT_EQ(measure->VxMeasureControlStack::Count(), depth + 1);
  EXPECT_FALSE(dist->OkButton()->isEnabled());
  // The first dialog ends by reject() and the second by closing the document, so both ways are
  // covered and the stack is back at its starting depth before the second command.
  dist->reject();
  DeleteLater();
  EXPECT_TRUE(dist.isNull());
  EXPECT_EQ(measure->VxMeasureControlStack::Count(), depth);

  // "Entzerrungsebene über parallele Linien...".
  ASSERT_TRUE(App().Router().QueryState(35595).enabled);
  EXPECT_TRUE(App().Router().Dispatch(35595));
  QPointer<CDlgDefVxspByParallel> parallel = ShownDialog<CDlgDefVxspByParallel>();
  ASSERT_FALSE(parallel.isNull());
  EXPECT_EQ(parallel->windowTitle(), QStringLiteral("Vxsp Ebene über parallele Linien festlegen"));
  EXPECT_EQ(measure->GetControl().GetMode(), MeasModeDefVxsp);
  EXPECT_EQ(measure->VxMeasureControlStack::Count(), depth + 1);
  EXPECT_FALSE(parallel->OkButton()->isEnabled());
  doc->OnCloseDocument();
  DeleteLater();
  EXPECT_TRUE(parallel.isNull());
  EXPECT_EQ(measure->VxMeasureControlStack::Count(), depth);
}

// While the dialog works on a photo, the photo's list holds something other than its own planes. A
// save at that moment must still write the photo's own ones and must leave the dialog's state as
// it was.
TEST_F(DefineVxspDistAndParallelInFramework, ASaveWhileTheParallelLineDialogWorksWritesThePhotosOwnPlanes) {
  ASSERT_TRUE(App().InitInstance());
  VxRegisterRectifyGui();
  CVexaDoc* doc = OpenActiveDocument();
  ASSERT_NE(doc, nullptr);
  MeasureScene scene(false);
  scene.CopyInto(*doc->GetProject());
  VxPhoto* photo = doc->GetProject()->GetPhotoList()->First();
  ASSERT_NE(photo, nullptr);
  VxVxspTrafo own;
  own.SetName("eigene");
  // The name is the marker by which this plane is recognised, first in memory and then in the file
  // read back.
  photo->AddVxspTrafo(own, true);
  ASSERT_TRUE(App().Router().Dispatch(35595));
  QPointer<CDlgDefVxspByParallel> dialog = ShownDialog<CDlgDefVxspByParallel>();
  ASSERT_FALSE(dialog.isNull());
  // Selecting the photo is what sets its planes aside; without this step the save would have
  // nothing special to handle.
  dialog->Definition().SelectPhoto(photo);
  ASSERT_TRUE(dialog->Definition().ArePlanesSetAside());
  ASSERT_NE(photo->GetVxspList()->First(), nullptr);
  // Converted to std::string so that the characters are compared and not the addresses.
  EXPECT_NE(std::string(static_cast<const char*>(photo->GetVxspList()->First()->GetName())), "eigene");

  // The document's save, as the automatic one runs it.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("saved.pro"));
  ASSERT_TRUE(doc->OnSaveDocument(path));
  VxProject read;
  // Read into a fresh project, so the checks below see what the file holds and not the open
  // document's memory.
  ASSERT_NE(read.Read(path.toUtf8().constData()), 0);
  // Found by its id, since the photo read back is a different object from the open one.
  VxPhoto* saved = read.GetPhotoList()->Find(photo->GetId());
  ASSERT_NE(saved, nullptr);
  // Exactly one: the photo's own plane is written, and the dialog's working plane is not saved
  // beside it.
  ASSERT_EQ(saved->GetVxspList()->Count(), 1);
  EXPECT_EQ(std::string(static_cast<const char*>(saved->GetVxspList()->First()->GetName())), "eigene");
  // The dialog goes on with the photo's planes aside.
  EXPECT_TRUE(dialog->Definition().ArePlanesSetAside());
  doc->OnCloseDocument();
  DeleteLater();
  EXPECT_TRUE(dialog.isNull());
}

}  // namespace
}  // namespace framework_test
