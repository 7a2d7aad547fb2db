// Measuring object points in the running framework: "Punktmessung" on a
// project of two rendered, oriented photos; one click in each photo window,
// "Akzeptieren" in the measuring window, then the points into the project.

#include "AppFixtures.h"

#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/images/CImageView.h"
#include "gui/images/CMagnifier.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/CDlgMeasureControl.h"
#include "gui/measure/CDlgPointMeasure.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/tests/MeasureScene.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace framework_test {
namespace {

using PointMeasureInFramework = AppTest;

// CreatePhotoWindow hands back only a status here, so the window is found by going through the
// main window's children and comparing photos. The result is null when no view shows the photo,
// and the caller has to check for that.
CImageView* ViewOf(CVexaApp& app, VxPhoto* photo) {
  for (CImageView* candidate : app.GetMainFrame()->findChildren<CImageView*>())
    if (candidate->GetPhoto() == photo) return candidate;
  return nullptr;
}

// A click on an object point in a photo's window, straight to its viewport.
void ClickTarget(CImageView* view, MeasureScene& scene, unsigned photoId, int target) {
  const VxPoint pixel = scene.PixelOf(photoId, MeasureScene::kTargets[target].data());
  // The scene's Y counts from the bottom and the view's from the top, hence the flip against the
  // image height. The casts cut to whole pixels, so a click can lie up to one pixel off the exact
  // target.
  const QPoint image(static_cast<int>(pixel.X), static_cast<int>(MeasureScene::kHeight - pixel.Y));
  const QPoint client = view->ImageToClient(image);
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button) {
    // A release passes NoButton as the held buttons, as Qt reports the state after the event.
    // sendEvent delivers synchronously, so the event may live on the stack.
    QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), button,
                      type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &event);
  };
  // The pointer arrives from one pixel to the left, so the second move is a real change of
  // position and the pointer already rests on the target when the button goes down.
  send(QEvent::MouseMove, client - QPoint(1, 0), Qt::NoButton);
  send(QEvent::MouseMove, client, Qt::NoButton);
  send(QEvent::MouseButtonPress, client, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, client, Qt::LeftButton);
}

TEST_F(PointMeasureInFramework, TwoClicksAcceptedBecomeAProjectPoint) {
  // A magnifier left by an earlier test follows no window of this one.
  CImageViewBase::CloseMagnifier();
  ASSERT_TRUE(App().InitInstance());
  CVexaDoc* doc = OpenActiveDocument();
  ASSERT_NE(doc, nullptr);
  MeasureScene scene(false);
  scene.CopyInto(*doc->GetProject());
  VxProject* project = doc->GetProject();
  for (unsigned id : {1u, 2u}) {
    project->FindPhoto(id)->SetScreenScale(100);
    ASSERT_EQ(CVexaAppBaseStatic::CreatePhotoWindow(project->FindPhoto(id)), 1);
  }
  App().GetMainFrame()->show();
  // Lets the pending show and layout events run, so that ImageToClient later works on windows with
  // their final geometry.
  QCoreApplication::processEvents();

  VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
  ASSERT_TRUE(App().CanDoPointMeasure());
  // The measuring modes are still off at this point. The same query after DoPointMeasure gives
  // true, which ties the change to the opening of the dialog.
  EXPECT_FALSE(App().CanDoMeasureMode2Pic());
  App().DoPointMeasure();
  CDlgPointMeasure* dialog = nullptr;
  // The dialog is looked up among the top-level widgets. Hidden ones are passed over, so a closed
  // dialog still waiting for deletion cannot be mistaken for the new one.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* candidate = qobject_cast<CDlgPointMeasure*>(widget); candidate && candidate->isVisible())
      dialog = candidate;
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(measure->GetMode(), MeasModeNPic);
  EXPECT_TRUE(App().CanDoMeasureMode2Pic());  // the measuring modes are on now
  EXPECT_FALSE(App().CanDoPointMeasure());    // one point measurement at a time

  CImageViewBase::GetMagnifier()->SetMagnfierMode(CMagnifier::kStatic);
  // Both clicks go to the same object point, target 1, as each photo sees it. A single photo gives
  // only a direction; the second one fixes the position in space.
  for (unsigned id : {1u, 2u}) {
    CImageView* view = ViewOf(App(), project->FindPhoto(id));
    ASSERT_NE(view, nullptr);
    ClickTarget(view, scene, id, 1);
  }
  CDlgMeasureControl* window = measure->GetMeasureControl();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Messfenster - Mehrbildmessung"));
  EXPECT_EQ(window->ImageList()->GetItemCount(), 2);

  window->AcceptButton()->click();
  ASSERT_EQ(dialog->Points().Count(), 1);
  EXPECT_EQ(dialog->List()->GetItemCount(), 1);
  // The tolerance leaves room for the clicks having been cut to whole pixels.
  EXPECT_NEAR(dialog->Points().First()->X, MeasureScene::kTargets[1][0], 0.05);
  EXPECT_NEAR(dialog->Points().First()->Z, MeasureScene::kTargets[1][2], 0.05);

  // The test looks at the growth of the list, so points the project already holds do not matter.
  const int before = project->GetCooList()->Count();
  dialog->MergeButton()->click();
  EXPECT_EQ(project->GetCooList()->Count(), before + 1);
  const VxPoint* added = project->GetCooList()->Last();
  EXPECT_EQ(added->GetId(), 1001u);  // the dialog's point 1, from 1000 on

  dialog->OkButton()->click();
  // Runs the deletions posted with deleteLater now, since no event loop is running that would do
  // it. The dialog pointer must not be used after this.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(measure->IsHLMeasureModeEnabled());
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(App().CanDoPointMeasure());
  CImageViewBase::CloseMagnifier();
}

}  // namespace
}  // namespace framework_test
