// Bounding rectification planes in the running framework: "Entzerrungsebene
// begrenzen..." on a project with a plane opens the bounds dialog, which
// ends with its control when its document's project leaves the measuring
// object or the document closes.

#include "AppFixtures.h"

#include "compute/rectify/VxMeasureControl.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/tests/MeasureScene.h"
#include "gui/rectify/CDlgCutVxsp.h"
#include "gui/rectify/VxRectifyGuiModule.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace framework_test {
namespace {

using CutVxspInFramework = AppTest;

CDlgCutVxsp* ShownCutDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<CDlgCutVxsp*>(widget); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

// A project of two photos, photo 1 with one plane.
void FillProject(VxProject& project) {
  MeasureScene scene(false);
  scene.CopyInto(project);
  VxVxspTrafo plane;
  plane.SetActive(true);
  project.FindPhoto(1)->AddVxspTrafo(plane, true);
}

TEST_F(CutVxspInFramework, TheCommandOpensTheDialogAndAProjectChangeOrClosingEndsIt) {
  ASSERT_TRUE(App().InitInstance());
  VxRegisterRectifyGui();  // the slot, should an earlier test have emptied it
  VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
  for (bool byClosing : {false, true}) {
    SCOPED_TRACE(byClosing);
    CVexaDoc* doc = OpenActiveDocument();
    ASSERT_NE(doc, nullptr);
    FillProject(*doc->GetProject());
    const int depth = measure->VxMeasureControlStack::Count();
    ASSERT_TRUE(App().Router().QueryState(35510).enabled);
    EXPECT_TRUE(App().Router().Dispatch(35510));
    QPointer<CDlgCutVxsp> dialog = ShownCutDialog();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(dialog->GetPhoto(), doc->GetProject()->FindPhoto(1));
    EXPECT_NE(dialog->GetTrafo(), nullptr);
    EXPECT_EQ(measure->GetControl().GetMode(), MeasModeDefVxspBounds);
    EXPECT_EQ(measure->VxMeasureControlStack::Count(), depth + 1);
    if (byClosing) {
      doc->OnCloseDocument();
    } else {
      // Another document's project enters the measuring object.
      CVexaDoc* second = OpenActiveDocument();
      ASSERT_NE(second, nullptr);
      CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(second);
      EXPECT_EQ(measure->GetProject(), second->GetProject());
    }
    DeleteLater();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_NE(measure->GetControl().GetMode(), MeasModeDefVxspBounds);
    EXPECT_EQ(measure->VxMeasureControlStack::Count(), depth);
  }
}

}  // namespace
}  // namespace framework_test
