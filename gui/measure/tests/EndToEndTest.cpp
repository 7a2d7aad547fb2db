// A click into a real photo window measures through the magnifier, the
// on-screen digitizer and the measuring engine.

#include "compute/rectify/VxMeasureControl.h"
#include "gui/common/VxFrameworkDocument.h"
#include "gui/images/CImageView.h"
#include "gui/images/CMagnifier.h"
#include "gui/images/CMagnifyWindows.h"
#include "gui/images/VxDigitizerSink.h"
#include "gui/images/VxMagnifierMeasure.h"
#include "gui/images/overlays/VxAttributeDrawItem.h"
#include "gui/measure/VxDigitalDigitizer.h"
#include "gui/measure/tests/MeasureScene.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Sends measurements along the real route and checks what ends up in the photo's measurement list.
// One test clicks with the mouse into an image view, whose magnifier passes the position to the
// digitizer's sink and on to the engine; the other calls the magnifier's measuring function
// directly. The document class merely hands the view its project and refuses everything else. The
// sink is global, so it must be set before the click and put back afterwards.
class SceneDocument : public VxFrameworkDocument {
 public:
  explicit SceneDocument(VxProject& project) : m_rProject(project) {}
  const char* RuntimeClassName() const override { return kVexaDocClassName; }
  VxProject* GetProject() const override { return &m_rProject; }
  bool LoadThumbnails() override { return false; }
  bool OpenPhotoWindow(VxPhoto*) override { return false; }
  bool Save() override { return false; }
  bool AddPhotoToProject(const QString&) override { return false; }
  bool LoadVexaFile(int) override { return false; }

 private:
  // Just a reference, so the scene has to outlive the document; the test declares the scene first.
  VxProject& m_rProject;
};

TEST(EndToEnd, AClickInAPhotoWindowMeasuresInTwoPhotoMode) {
  MeasureScene scene;
  SceneDocument doc(scene.Project());
  VxMeasureGUI measure;
  measure.SetProject(&scene.Project());
  auto* digitizer = new VxDigitalDigitizer(&measure);
  // The earlier sink is kept for the end of the test. The digitizer dies with the local measuring
  // object, and the global pointer must not go on pointing into it.
  VxDigitizerSink* previous = VxSetDigitizerSink(&digitizer->Sink());
  measure.EnableDigitizer();
  VxMeasureControl control;
  control.SetMode2Pic();
  measure.SetControl(control, true);

  scene.Photo(1)->SetScreenScale(100);  // one image pixel per screen pixel
  QMdiArea area;
  area.resize(700, 500);
  auto* view = new CImageView(&doc, VxPhotoDesc(scene.Photo(1)));
  QMdiSubWindow* frame = area.addSubWindow(view);
  area.show();
  frame->show();
  view->OnInitialUpdate();
  CMagnifier* magnifier = CImageViewBase::GetMagnifier();
  ASSERT_NE(magnifier, nullptr);
  magnifier->SetMagnfierMode(CMagnifier::kStatic);

  // Onto the first target: its pixel, rows counted from the top.
  const VxPoint target = scene.PixelOf(1, MeasureScene::kTargets[0].data());
  // The cast drops the fraction, so the click can lie up to a pixel beside the target; the
  // tolerance of 1.0 below allows for that.
  const QPoint image(static_cast<int>(target.X), static_cast<int>(MeasureScene::kHeight - target.Y));
  const QPoint client = view->ImageToClient(image);
  // Starts one pixel to the left so that the second call is a real movement. The magnifier has to
  // have followed the mouse onto the target before the click.
  QTest::mouseMove(view->viewport(), client - QPoint(1, 0));
  QTest::mouseMove(view->viewport(), client);
  ASSERT_EQ(magnifier->LastPosition(), image);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, client);

  // The engine stored the current measurement of photo 1 (image
  // coordinates) and drew its symbol.
  VxPointList* measurements = scene.Photo(1)->GetMeasureList();
  ASSERT_EQ(measurements->Count(), 1);
  // A copy, because ConvertBiko changes the point in place and the stored measurement should stay
  // in image coordinates.
  VxPoint pixel(*measurements->First());
  scene.Photo(1)->ConvertBiko(&pixel, BikoToPixel);
  EXPECT_NEAR(pixel.X, target.X, 1.0);
  EXPECT_NEAR(pixel.Y, target.Y, 1.0);
  EXPECT_EQ(VxAttributeDrawItem::Find(scene.Photo(1))->MeasuredPoints().Count(), 1);

  // Takes the view with it, as the subwindow owns its widget. This happens before the magnifier
  // closes and the sink is put back, and while document and scene still exist.
  delete frame;
  CImageViewBase::CloseMagnifier();
  VxSetDigitizerSink(previous);
  measure.SetProject(nullptr);
}

TEST(EndToEnd, AMagnifierMeasurementTakesTheNumberAssignedToTheControl) {
  MeasureScene scene;
  VxMeasureGUI measure;
  measure.SetProject(&scene.Project());
  auto* digitizer = new VxDigitalDigitizer(&measure);
  measure.EnableDigitizer();
  VxMeasureControl control;
  control.SetModeDefVxsp(1, 0);
  measure.SetControl(control, true);
  // A plane dialog's point number (the photo's own number is 2).
  measure.GetControl().AssignMeasId(7, false);
  VxPhoto* photo = scene.Photo(2);
  // Starts from an empty list, so the counts 1 and 2 below come from the two calls alone.
  photo->DestroyMeasure();
  EXPECT_EQ(VxMagnifierMeasure(photo, {0, 100.0, 120.0, false, false}, &digitizer->Sink()), VxMagnifierSent::Sent2D);
  ASSERT_EQ(photo->CountMeasure(), 1);
  EXPECT_EQ(photo->FirstMeasure()->GetId(), 7u);
  // The next one gets the number after it.
  VxMagnifierMeasure(photo, {0, 140.0, 120.0, false, false}, &digitizer->Sink());
  ASSERT_EQ(photo->CountMeasure(), 2);
  // The assigned number counts on by itself: 7, then 8, without a second AssignMeasId.
  EXPECT_EQ(photo->LastMeasure()->GetId(), 8u);
  measure.SetProject(nullptr);
}

}  // namespace
