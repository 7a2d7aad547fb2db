// The plane-by-circle dialog over a real measuring object: points of a
// circle on a façade measured through its control as an on-screen digitizer
// delivers them, OK at the fifth point with the fitted ellipse on the photo,
// the buttons, the camera and distortion choices, and the end paths (the
// ellipses leave the photos on OK, Abbrechen and the stack's end).

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "compute/rectify/VxMeasureControl.h"
#include "compute/rectify/tests/support/MeasuringContextDoubles.h"
#include "compute/rectify/tests/support/PlaneScene.h"
#include "core/model/VxCamera.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/camera/CCameraComboBox.h"
#include "gui/rectify/CDlgDefineVxspByCircle.h"
#include "gui/rectify/VxDefineVxspByCircle.h"
#include "gui/rectify/tests/GuardedMeasure.h"
#include "imaging/overlays/VxAttributeHoughElements.h"
#include "mfcutil/labels/CStaticEx.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using rectify_test::PlaneScene;

// Shown for fewer than five points and also when five points give no usable ellipse.
const QString kFivePoints = QStringLiteral("Es müssen mindestens 5 Punkte für eine Ellipse gemessen werden.");

// Closing a dialog only schedules its deletion. Without a running event loop the tests have to
// carry it out themselves before they look at alive.
void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Two stations in front of the same tilted façade, so that both photos see the circle and the
// dialog can be switched from one to the other.
rectify_test::PlaneSceneOptions TwoPhotoFacade() {
  rectify_test::PlaneSceneOptions o = rectify_test::TiltedFacade(0.4, 0.2);
  o.stations = {{-3.0, 5.0, 24.0}, {4.0, 4.0, 22.0}};
  return o;
}

// Photos 1 and 2 of a façade, their measurement lists empty; the measuring
// object on the project with an enabled on-screen digitizer.
struct CircleScene : ::testing::Test {
  CircleScene() {
    // The dialog's distortion box writes to these global settings. They are saved before anything
    // else and put back in the destructor, so no test passes its choice on to the next.
    saved = sVxGeneralVexaSettings;
    for (unsigned id : {1u, 2u}) {
      scene.Photo(id)->DestroyMeasure();
      // Without distortion a line of the façade is a line in the photo.
      scene.Photo(id)->GetCamera().a1 = 0.0;
      scene.Photo(id)->GetCamera().a2 = 0.0;
      scene.Photo(id)->GetVxspList()->Destroy();
    }
    measure.SetProject(&scene.Project());
    screen = new measure_test::ScriptedDigitizer(&measure, VxDigitizer::CapsScreen, &devices);
    measure.EnableDigitizer();
    scene.Project().SetDirty(false);
    // The height of the control stack without a dialog. An open dialog adds one, and each end has
    // to bring the count back to this value.
    depth = measure.VxMeasureControlStack::Count();
  }
  ~CircleScene() override {
    // The dialog has to go before the settings are put back and before measure and scene are
    // destroyed. If it has already ended, the pointer is null and nothing happens.
    delete alive.data();
    RunDeferredDeletes();
    sVxGeneralVexaSettings = saved;
  }
  // Start() ties the dialog to the measuring object before it is shown. The dialog deletes itself
  // after its end, so the tests follow it through alive.
  CDlgDefineVxspByCircle* Open() {
    auto* dialog = new CDlgDefineVxspByCircle;
    dialog->Start(&measure);
    dialog->DoModeless();
    alive = dialog;
    return dialog;
  }
  // Point k of n on the circle of radius 3 about (0, 5) of the façade,
  // clicked in the photo.
  void ClickRim(unsigned photoId, int k, int n = 7) {
    // With n = 7 the points are about 51.4 degrees apart: k = 0 is (3, 5) on the façade. The
    // values 0 to 6 give different points, and 7 would hit the first one again.
    const double angle = 2.0 * std::numbers::pi * k / n;
    const VxPoint p = scene.At(3.0 * std::cos(angle), 5.0 + 3.0 * std::sin(angle));
    VxPhoto* photo = scene.Photo(photoId);
    const int before = photo->CountMeasure();
    screen->Click(*photo, p.X, p.Y, p.Z);
    // Each click has to add exactly one measurement. Otherwise the later checks on five points
    // would count wrongly.
    ASSERT_EQ(photo->CountMeasure(), before + 1) << "point " << k;
  }
  // A photo without the attribute counts as having no ellipse, just like one whose list is empty.
  bool HasEllipse(unsigned photoId) {
    const VxAttributeHoughElements* e = VxAttributeHoughElements::Find(scene.Photo(photoId));
    return e && e->GetUnidentified().Count() > 0;
  }

  // The order of the members matters: measure uses the project and the digitizer writes to
  // devices, so both are declared earlier and destroyed later than measure.
  PlaneScene scene{TwoPhotoFacade()};
  measure_test::CallLog devices;
  GuardedMeasure measure;
  measure_test::ScriptedDigitizer* screen = nullptr;
  int depth = 0;
  QPointer<CDlgDefineVxspByCircle> alive;
  VxGeneralVexaSettings saved;
};

TEST(CircleTexts, DiameterFieldShowsTheUnitAndReadsTheLeadingNumber) {
  EXPECT_EQ(VxCircleDiameterText(1.0, VxUnitMeter), QStringLiteral("1.000000 [m]"));
  EXPECT_EQ(VxCircleDiameterText(2.5, VxUnitNone), QStringLiteral("2.500000 "));
  // A unit outside the enumeration gives question marks and no failure. VxUnitNone just leaves the
  // blank after the number.
  EXPECT_EQ(VxCircleDiameterText(2.5, static_cast<eVxUnit>(42)), QStringLiteral("2.500000 ??"));
  const struct {
    const char* text;
    // Leading blanks are skipped and whatever follows the number is ignored, so the field's own
    // text "6.000000 [m]" reads back as 6. Text that doesn't begin with a number gives 0, and a
    // minus sign is kept.
    double value;
  } reads[] = {{"6.000000 [m]", 6.0}, {"  0.25mm", 0.25}, {"[m] 6", 0.0}, {"", 0.0}, {"-3", -3.0}};
  for (const auto& r : reads) EXPECT_DOUBLE_EQ(VxReadCircleDiameter(QString::fromUtf8(r.text)), r.value) << r.text;
}

TEST_F(CircleScene, OkComesWithTheFifthPointAndStoresAnActivePlane) {
  CDlgDefineVxspByCircle* dialog = Open();
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth + 1);
  EXPECT_EQ(measure.GetMode(), MeasModeDefVxsp);
  EXPECT_FALSE(dialog->OkButton()->isEnabled());
  // The rim has radius 3, so 6 is its true diameter. setText() doesn't report a finished edit,
  // hence the direct call of the handler.
  dialog->DiameterField()->setText(QStringLiteral("6"));
  dialog->OnDiameterEdited();
  EXPECT_DOUBLE_EQ(dialog->Definition().GetDiameter(), 6.0);

  // The first point chooses the photo.
  ClickRim(1, 0);
  VxPhoto* photo = scene.Photo(1);
  // No photo was chosen in the box. The dialog takes over the one that was clicked and selects it
  // there as well.
  ASSERT_EQ(dialog->Definition().GetPhoto(), photo);
  EXPECT_EQ(dialog->PhotoCombo()->GetSelPhoto(), photo);
  // Together with the first point this makes four, one short of what an ellipse with its five
  // parameters needs.
  for (int k = 1; k < 4; ++k) ClickRim(1, k);
  EXPECT_EQ(photo->CountMeasure(), 4);
  EXPECT_FALSE(dialog->OkButton()->isEnabled());
  EXPECT_EQ(dialog->Status()->text(), kFivePoints);
  EXPECT_FALSE(HasEllipse(1));

  ClickRim(1, 4);
  EXPECT_EQ(dialog->Definition().GetStatus(), CalcVxspOk);
  EXPECT_TRUE(dialog->OkButton()->isEnabled());
  EXPECT_TRUE(dialog->Status()->text().isEmpty());
  EXPECT_TRUE(HasEllipse(1)) << "the fitted ellipse is shown on the photo";
  EXPECT_EQ(dialog->PointList()->GetCoordList(), photo->GetMeasureList());

  // Deleting one of the five takes OK away again; a sixth brings it back.
  const unsigned last = photo->LastMeasure()->GetId();
  // The delete button works on the number entered here, so the number of the last point is set
  // first.
  dialog->PointNumber()->setValue(static_cast<int>(last));
  dialog->OnPointNumberEdited();
  ASSERT_TRUE(dialog->DeleteButton()->isEnabled());
  QTest::mouseClick(dialog->DeleteButton(), Qt::LeftButton);
  EXPECT_EQ(photo->CountMeasure(), 4);
  EXPECT_FALSE(dialog->OkButton()->isEnabled());
  // The number field still holds the deleted point's number, which no measurement has any more.
  EXPECT_FALSE(dialog->DeleteButton()->isEnabled()) << "no measurement of that number left";
  // k = 5 is a rim point not clicked so far, so the fit again has five different points.
  ClickRim(1, 5);
  ASSERT_TRUE(dialog->OkButton()->isEnabled());

  dialog->NameField()->setText(QStringLiteral("Rosette"));
  // Counted before OK, so that the check shows exactly one plane added.
  const int planes = photo->GetVxspList()->Count();
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  RunDeferredDeletes();
  EXPECT_TRUE(alive.isNull());
  ASSERT_EQ(photo->GetVxspList()->Count(), planes + 1);
  const VxVxspTrafo* stored = photo->GetVxspList()->Last();
  EXPECT_TRUE(stored->IsActive());
  EXPECT_EQ(std::string(static_cast<const char*>(stored->GetName())), "Rosette");
  // A plane that is only calculated carries NoId. Storing gives it a real number.
  EXPECT_NE(stored->GetId(), VxCalcVxspTrafo::NoId);
  EXPECT_TRUE(scene.Project().IsDirty());
  EXPECT_FALSE(HasEllipse(1)) << "OK removes the ellipses";
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth);
}

TEST_F(CircleScene, DegenerateRimsGiveStatusThreeAndNoPlane) {
  CDlgDefineVxspByCircle* dialog = Open();
  // Five points on one line of the façade.
  for (int k = 0; k < 5; ++k) {
    // The points lie at -4, -2, 0, 2 and 4 along the façade, all at height 3. The cameras have no
    // distortion, so they form a line in the photo too, and no ellipse fits them.
    const VxPoint p = scene.At(-4.0 + 2.0 * k, 3.0);
    screen->Click(*scene.Photo(1), p.X, p.Y, p.Z);
  }
  EXPECT_EQ(scene.Photo(1)->CountMeasure(), 5);
  // The count is sufficient, yet a failed fit gives the same status, and the same message, as too
  // few points.
  EXPECT_EQ(dialog->Definition().GetStatus(), CalcVxspTooLessEllipsePoints);
  EXPECT_EQ(dialog->Status()->text(), kFivePoints);
  EXPECT_FALSE(dialog->OkButton()->isEnabled());
  // A circle without size.
  scene.Photo(1)->DestroyMeasure();
  for (int k = 0; k < 5; ++k) ClickRim(1, k);
  // Text without a leading number is read as diameter 0. The rim points are good this time, so the
  // missing size alone prevents the plane.
  dialog->DiameterField()->setText(QStringLiteral("kein Wert"));
  dialog->OnDiameterEdited();
  EXPECT_DOUBLE_EQ(dialog->Definition().GetDiameter(), 0.0);
  EXPECT_EQ(dialog->Definition().GetStatus(), CalcVxspTooLessEllipsePoints);
  EXPECT_FALSE(dialog->OkButton()->isEnabled());
  // OK stores nothing and still closes.
  const int planes = scene.Photo(1)->GetVxspList()->Count();
  // The button is disabled, so accept() is called directly. Without a plane it only closes the
  // dialog.
  dialog->accept();
  RunDeferredDeletes();
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(scene.Photo(1)->GetVxspList()->Count(), planes);
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth);
}

TEST_F(CircleScene, SwitchingThePhotoEmptiesThePreviousMeasurements) {
  CDlgDefineVxspByCircle* dialog = Open();
  for (int k = 0; k < 5; ++k) ClickRim(1, k);
  ASSERT_TRUE(dialog->OkButton()->isEnabled());
  dialog->PhotoCombo()->SelectPhoto(scene.Photo(2));
  dialog->OnPhotoChosen();
  // Leaving a photo empties its measurement list, so points of two photos never end up in one fit.
  EXPECT_EQ(scene.Photo(1)->CountMeasure(), 0);
  EXPECT_EQ(dialog->Definition().GetPhoto(), scene.Photo(2));
  EXPECT_EQ(dialog->PointList()->GetCoordList(), scene.Photo(2)->GetMeasureList());
  // Photo 2 has no points yet, and the five of photo 1 don't count for it.
  EXPECT_FALSE(dialog->OkButton()->isEnabled());
  for (int k = 0; k < 5; ++k) ClickRim(2, k);
  EXPECT_TRUE(dialog->OkButton()->isEnabled());
}

TEST_F(CircleScene, AChosenPhotosMeasurementsAreListed) {
  // What an earlier plane dialog left in the photo's measurement list.
  scene.MeasureInPhoto(2, {1, 2, 3});
  CDlgDefineVxspByCircle* dialog = Open();
  dialog->PhotoCombo()->SelectPhoto(scene.Photo(2));
  dialog->OnPhotoChosen();
  EXPECT_EQ(dialog->PointList()->GetItemCount(), 3);
}

TEST_F(CircleScene, CameraGoesToAPhotoWithoutOneAndDistortionSwitchesTheSetting) {
  VxPhoto* photo = scene.Photo(1);
  VxCamera* camera = scene.Project().GetCameraList()->First();
  ASSERT_NE(camera, nullptr);
  // A copy of the camera, put back at the end of the test. A default camera has number 0, which
  // means that the photo has none.
  const VxCamera kept = photo->GetCamera();
  photo->SetCamera(VxCamera());
  ASSERT_EQ(photo->GetCamera().GetId(), 0u);
  // The settings are copied, changed and assigned back as a whole. This has to happen before the
  // dialog opens, because it reads the distortion choice then.
  VxGeneralVexaSettings on = sVxGeneralVexaSettings;
  on.m_nCameraWithDistortion = 1;
  sVxGeneralVexaSettings = on;

  CDlgDefineVxspByCircle* dialog = Open();
  EXPECT_TRUE(dialog->DistortionBox()->isChecked());
  EXPECT_TRUE(dialog->Definition().GetDistortion());
  dialog->PhotoCombo()->SelectPhoto(photo);
  dialog->OnPhotoChosen();
  dialog->CameraCombo()->SelectCamera(camera);
  dialog->OnCameraChosen();
  EXPECT_EQ(photo->GetCamera().GetId(), camera->GetId()) << "the photo without camera got the chosen one";

  // Unticking switches the setting for the next plane definitions too.
  QTest::mouseClick(dialog->DistortionBox(), Qt::LeftButton);
  EXPECT_FALSE(dialog->Definition().GetDistortion());
  // The box writes to the settings as soon as it is clicked. The reject() that follows doesn't
  // undo it, so the next dialog opens unticked.
  EXPECT_EQ(VxGeneralVexaSettings(sVxGeneralVexaSettings).m_nCameraWithDistortion, 0);
  dialog->reject();
  RunDeferredDeletes();
  CDlgDefineVxspByCircle* next = Open();
  EXPECT_FALSE(next->DistortionBox()->isChecked());
  EXPECT_FALSE(next->Definition().GetDistortion());
  photo->SetCamera(kept);
}

// A project whose cameras live in its photos only (as the automatic
// orientation writes it): the camera box offers the photos' cameras and
// selects the chosen photo's one.
TEST_F(CircleScene, WithoutAProjectCameraListTheBoxOffersThePhotosCameras) {
  VxPhoto* photo = scene.Photo(1);
  // Read before the project's list is emptied, and checked against 0, which would mean a photo
  // without a camera.
  const unsigned cameraId = photo->GetCamera().GetId();
  ASSERT_NE(cameraId, 0u);
  scene.Project().GetCameraList()->Destroy();

  CDlgDefineVxspByCircle* dialog = Open();
  ASSERT_GT(dialog->CameraCombo()->count(), 0) << "the box lists the photos' cameras";
  dialog->PhotoCombo()->SelectPhoto(photo);
  dialog->OnPhotoChosen();
  ASSERT_NE(dialog->CameraCombo()->GetSelCamera(), nullptr);
  EXPECT_EQ(dialog->CameraCombo()->GetSelCameraId(), cameraId);
  EXPECT_EQ(photo->GetCamera().GetId(), cameraId) << "the photo keeps its own camera";
  // The list was emptied above and holds the camera again, so opening the dialog and choosing the
  // photo have brought it back from the photo.
  EXPECT_NE(scene.Project().GetCameraList()->Find(cameraId), nullptr);
}

TEST_F(CircleScene, AbbrechenAndTheStacksEndRemoveTheEllipses) {
  CDlgDefineVxspByCircle* dialog = Open();
  for (int k = 0; k < 5; ++k) ClickRim(1, k);
  ASSERT_TRUE(HasEllipse(1));
  // Taken while a valid plane is ready, so the check after the cancel shows that it was not
  // stored.
  const int planes = scene.Photo(1)->GetVxspList()->Count();
  QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
  RunDeferredDeletes();
  EXPECT_TRUE(alive.isNull());
  EXPECT_FALSE(HasEllipse(1));
  EXPECT_EQ(scene.Photo(1)->GetVxspList()->Count(), planes);
  EXPECT_EQ(scene.Photo(1)->CountMeasure(), 5) << "the measurements stay until the photo changes";
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth);

  // Hidden while covered, shown again, ended by the stack.
  scene.Photo(1)->DestroyMeasure();
  dialog = Open();
  // Rim points 1 to 5, five different ones again.
  for (int k = 0; k < 5; ++k) ClickRim(1, k + 1);
  ASSERT_TRUE(HasEllipse(1));
  // Another control on top of the stack hides the dialog without ending it: its ellipse and
  // measurements stay, and PopControl shows it again.
  measure.PushControl();
  EXPECT_FALSE(dialog->isVisible());
  measure.PopControl(false);
  EXPECT_TRUE(dialog->isVisible());
  // Ends the dialog from the measuring object's side, without any button. The ellipses and the
  // entry on the stack have to go on this way as well.
  measure.NotifyTerminate();
  RunDeferredDeletes();
  EXPECT_TRUE(alive.isNull());
  EXPECT_FALSE(HasEllipse(1));
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), depth);
}

}  // namespace
