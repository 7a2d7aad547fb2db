// Mouse measuring in the running framework: the measuring GUI's module is
// registered at start-up, a project of two rendered, oriented photos is
// opened, and a click into the photo window of photo 1 in two-photo mode
// becomes a measurement of the measuring object.

#include "AppFixtures.h"

#include "compute/matching/VxCalcVxspTrafoGUI.h"
#include "compute/rectify/VxMeasureControl.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/images/CImageView.h"
#include "gui/images/CMagnifier.h"
#include "gui/images/VxDigitizerSink.h"
#include "gui/images/VxTargetScanDialog.h"
#include "gui/images/overlays/VxAttributeDrawItem.h"
#include "gui/measure/tests/MeasureScene.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

namespace framework_test {
namespace {

using MouseMeasuring = AppTest;

TEST_F(MouseMeasuring, AClickIntoAPhotoWindowMeasuresInTwoPhotoMode) {
  ASSERT_TRUE(App().InitInstance());
  // The start filled the measuring GUI's slots.
  VxDigitizer* digitizer = CVexaAppBaseStatic::GetDigitalDigitizer();
  ASSERT_NE(digitizer, nullptr);
  EXPECT_EQ(digitizer->GetId(), 20u);
  ASSERT_NE(VxGetDigitizerSink(), nullptr);
  ASSERT_NE(VxGetTargetScanDialog(), nullptr);
  // The measuring object draws the plane rectification's symbols.
  EXPECT_EQ(VxGetMeasureSymbolSink(), static_cast<VxMeasureSymbolSink*>(CVexaAppBaseStatic::GetMeasureObject()));

  CVexaDoc* doc = OpenActiveDocument();
  ASSERT_NE(doc, nullptr);
  MeasureScene scene(false);
  scene.CopyInto(*doc->GetProject());
  VxPhoto* photo = doc->GetProject()->FindPhoto(1u);
  ASSERT_NE(photo, nullptr);
  photo->SetScreenScale(100);

  // What the point measurement dialog (not built yet) does when it opens: a
  // multi-photo measuring context, digitizers and measuring modes on. Then
  // the menu's two-photo mode.
  VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
  ASSERT_NE(App().TakeVxProject(1), 0);
  VxMeasureControl context;
  context.SetModeNPic();
  measure->SetControl(context, true);
  measure->EnableHLMeasureModes();
  measure->EnableDigitizer();
  ASSERT_TRUE(App().CanDoMeasureMode2Pic());
  CVexaAppBase::DoMeasureMode2Pic();
  EXPECT_EQ(measure->GetMode(), MeasMode2Pic);

  ASSERT_EQ(CVexaAppBaseStatic::CreatePhotoWindow(photo), 1);
  CImageView* view = nullptr;
  for (CImageView* candidate : App().GetMainFrame()->findChildren<CImageView*>())
    if (candidate->GetPhoto() == photo) view = candidate;
  ASSERT_NE(view, nullptr);
  App().GetMainFrame()->show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(view->isVisible());
  CMagnifier* magnifier = CImageViewBase::GetMagnifier();
  ASSERT_NE(magnifier, nullptr);
  magnifier->SetMagnfierMode(CMagnifier::kStatic);

  const VxPoint target = scene.PixelOf(1, MeasureScene::kTargets[1].data());
  const QPoint image(static_cast<int>(target.X), static_cast<int>(MeasureScene::kHeight - target.Y));
  const QPoint client = view->ImageToClient(image);
  // Straight to the view's viewport: the main window is not the active
  // window of the test program.
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button) {
    QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), button,
                      type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &event);
  };
  send(QEvent::MouseMove, client - QPoint(1, 0), Qt::NoButton);
  send(QEvent::MouseMove, client, Qt::NoButton);
  ASSERT_EQ(magnifier->LastPosition(), image);
  send(QEvent::MouseButtonPress, client, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, client, Qt::LeftButton);

  ASSERT_EQ(photo->GetMeasureList()->Count(), 1);
  VxPoint measured(*photo->GetMeasureList()->First());
  photo->ConvertBiko(&measured, BikoToPixel);
  EXPECT_NEAR(measured.X, target.X, 1.0);
  EXPECT_NEAR(measured.Y, target.Y, 1.0);
  EXPECT_EQ(VxAttributeDrawItem::Find(photo)->MeasuredPoints().Count(), 1);
  // The epipolar line of the measurement reaches photo 2 (shown on request).
  EXPECT_GT(VxAttributeDrawItem::FindOrCreate(doc->GetProject()->FindPhoto(2u))->EpipolarLines().Count(), 0);
}

}  // namespace
}  // namespace framework_test
