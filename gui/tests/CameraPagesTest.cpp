// The photo property sheet's pages "Manipulation" and "Bildmessungen", and
// the camera distortion display: the raster, the step and its registry
// value as plain functions, the dialog with its photo control in a Ctx*
// suite (it needs an OpenGL context).

#include "compute/project/VxProject.h"
#include "core/geometry/VxMatrix.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxReseauFile.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/images/properties/CPhotoPropSheet.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/CPhotoPropPageImo.h"
#include "gui/measure/CPhotoPropPageManipulation.h"
#include "gui/measure/VxManipulationRules.h"
#include "gui/measure/camera/CDlgDisplayCameraDistortion.h"
#include "gui/measure/camera/VxCameraGuiServices.h"
#include "gui/measure/camera/VxDistortionRaster.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The values are derived from the id, so a test can tell whose data arrived somewhere: photo 5
// gets the camera constant 25 and the position (5, 10, 10). Only the orientation flag and the
// réseau transformation are left to the caller.
VxPhoto* AddPhoto(VxPhotoList& list, unsigned id, bool oriented, bool withTrafo) {
  auto* photo = new VxPhoto(id);
  photo->SetType(Digital);
  photo->SetHasAOR(oriented);
  photo->SetPosAOR(id, 2.0 * id, 10.0);
  photo->SetBikoRegion(VxRegion(-12, -8, 12, 8));
  // 2400 by 1600 over the region of 24 by 16 above, which makes 100 digital units for one image
  // unit.
  photo->SetDigiRegion(VxRegion(0, 0, 2400, 1600));
  if (withTrafo) {
    VxMatrix identity(3, 3);
    identity.SetIdent();
    VxTrafo2d trafo;
    trafo.SetFromMatrix(identity, VxTrafo2DHelmert);
    photo->SetReseauMainTrafo(trafo);
  }
  photo->SetCamera(VxCamera(id, 20.0 + id, 0, 0, 0, 0, 0, "Cam"));
  list.Add(photo);
  return photo;
}

// The controls carry their decimal resource number as Qt object name. The result is null when no
// child has both this name and the type T, so a wrong type looks like a missing control.
template <class T>
T* Control(QWidget& page, int id) {
  return page.findChild<T*>(QString::number(id));
}

// Of the five photos only 2 and 5 are both oriented and have a réseau transformation. The page's
// own photo 1 is not oriented, so it drops out by the same rule as photo 4.
TEST(ManipulationPage, OrientedPhotosFactorPreviewAndOrientationTaken) {
  VxPhotoList photos;
  VxPhoto* page = AddPhoto(photos, 1, false, true);
  AddPhoto(photos, 2, true, true);
  AddPhoto(photos, 3, true, false);  // no réseau transformation
  AddPhoto(photos, 4, false, false);
  VxPhoto* five = AddPhoto(photos, 5, true, true);
  CPhotoPropPageManipulation manipulation;
  manipulation.SetPhoto(page);
  manipulation.EnsureInitialised();
  CPhotoComboBox* combo = manipulation.PhotoCombo();
  ASSERT_EQ(combo->count(), 2);
  EXPECT_TRUE(combo->itemText(0).startsWith(":: 2 ")) << combo->itemText(0).toStdString();
  EXPECT_TRUE(combo->itemText(1).startsWith(":: 5 "));
  auto* take = Control<QPushButton>(manipulation, 2234);
  ASSERT_NE(take, nullptr);
  // No photo is chosen in the combo box yet, so there is no orientation to take.
  EXPECT_FALSE(take->isEnabled());
  EXPECT_EQ(manipulation.ResultText().toStdString(), VxSensorText(*page));
  EXPECT_EQ(Control<QLineEdit>(manipulation, 2258)->text(), "1.000000");

  // Factor 0 previews 0.1 and keeps its text; the photo does not change.
  auto* fx = Control<QLineEdit>(manipulation, 2258);
  // The field holds "1.000000"; without clearing it, the typed key would be added to that text.
  // Real key events are sent so that the page reacts as it does to a user.
  fx->clear();
  QTest::keyClicks(fx, "0");
  EXPECT_EQ(fx->text(), "0");
  EXPECT_EQ(manipulation.ResultText().toStdString(), VxRescaledSensorText(*page, 0.1, 1.0));
  EXPECT_NE(manipulation.ResultText().toStdString(), VxSensorText(*page));
  // The preview works on the numbers only: the region still runs from -12 to 12.
  EXPECT_DOUBLE_EQ(page->GetBikoRegion().Width(), 24.0);

  // Index 1 is the item that starts with ":: 5 ", so the button takes over photo 5.
  combo->setCurrentIndex(1);
  EXPECT_TRUE(take->isEnabled());
  take->click();
  EXPECT_EQ(page->GetCamera().GetId(), five->GetCamera().GetId());
  // The constant 25 is 20 + 5, where the page's photo started with 21. The position is read with
  // indices from 1: [1] goes from 1 to 5 and [2] from 2 to 10.
  EXPECT_DOUBLE_EQ(page->GetCamera().c, 25.0);
  EXPECT_DOUBLE_EQ(page->GetPosAOR()[1], 5.0);
  EXPECT_DOUBLE_EQ(page->GetPosAOR()[2], 10.0);
}

// The diameter in the text is the diagonal of the region: the root of 24² + 16² = 832 is 28.8444.
// Zero and negative factors become 0.1, while 0.5 passes unchanged.
TEST(ManipulationRules, SensorTextAndPanoramaTargets) {
  VxPhotoList photos;
  VxPhoto* photo = AddPhoto(photos, 1, true, true);
  const std::string text = VxSensorText(*photo);
  EXPECT_EQ(text.substr(0, text.find('\n')), "CCD:   24.0000 * 16.0000 (Ø 28.8444) [mm]");
  EXPECT_EQ(VxRescaleFactor(0.0), 0.1);
  EXPECT_EQ(VxRescaleFactor(-3.0), 0.1);
  EXPECT_EQ(VxRescaleFactor(0.5), 0.5);
  EXPECT_EQ(VxOverlayTargets(*photo, nullptr), std::vector<VxPhoto*>{photo});
}

TEST(ImoPage, ShowsTheImageMeasurementsAndRebindsOnAPhotoChange) {
  VxPhotoList photos;
  VxPhoto* a = AddPhoto(photos, 1, true, true);
  VxPhoto* b = AddPhoto(photos, 2, true, true);
  // The coordinate has more decimals than the list shows, so the check below also covers the
  // rounding to four places.
  a->AddImoFast(VxPoint(11, -12.3456789, 2.0), NoBikoConversion);
  for (unsigned id : {21u, 22u, 23u}) b->AddImoFast(VxPoint(id, 0.5, 0.5), NoBikoConversion);
  CPhotoPropPageImo page;
  page.SetPhoto(a);
  page.EnsureInitialised();
  CCoordListCtrl* list = page.ListCtrl();
  EXPECT_EQ(list->GetItemCount(), 1);
  EXPECT_EQ(list->GetColumnCount(), 5);
  // Column 1 is the second one, counted from 0, and holds the first coordinate.
  EXPECT_EQ(list->model()->index(0, 1).data().toString(), "-12.3457");
  page.SetPhoto(b);
  EXPECT_EQ(list->GetItemCount(), 3);
  // The list follows the photo's measurements.
  b->AddImoFast(VxPoint(24, 0.1, 0.1), NoBikoConversion);
  EXPECT_EQ(list->GetItemCount(), 4);
}

// The pages reach the sheet through factories registered under a class name, so both must be
// registered before the sheet is built.
TEST(PhotoPropSheet, ShowsTheManipulationAndImageMeasurementPages) {
  VxRegisterPhotoPropPage("CPhotoPropPageManipulation", [] { return std::make_unique<CPhotoPropPageManipulation>(); });
  VxRegisterPhotoPropPage("CPhotoPropPageImo", [] { return std::make_unique<CPhotoPropPageImo>(); });
  VxPhotoList photos;
  VxPhoto* photo = AddPhoto(photos, 1, true, true);
  {
    // The inner scope ends the sheet, with the pages it built, before the factories are taken out
    // again.
    CPhotoPropSheet sheet(photo);
    QStringList captions;
    for (int i = 0; i < sheet.Tabs()->count(); ++i) captions << sheet.Tabs()->tabText(i);
    EXPECT_TRUE(captions.contains("Manipulation")) << captions.join(",").toStdString();
    EXPECT_TRUE(captions.contains("Bildmessungen")) << captions.join(",").toStdString();
  }
  // The registrations are global; a null factory takes each one back so that later tests do not
  // find these pages in their sheets.
  VxRegisterPhotoPropPage("CPhotoPropPageManipulation", nullptr);
  VxRegisterPhotoPropPage("CPhotoPropPageImo", nullptr);
}

// A photo of a 24 x 16 mm sensor with the camera.
struct RasterPhoto {
  explicit RasterPhoto(const VxCamera& camera) {
    // The left edge lies off the grid on purpose: the raster has to start at -12.00 and not at
    // -12.003.
    photo.SetBikoRegion(VxRegion(-12.003, -8.0, 12.0, 8.0));
    photo.SetCamera(camera);
  }
  VxPhoto photo{0u};
};

// Each correction group gets at least one value other than zero, so switching a group off has a
// visible effect. An rmax of 0 sets no radius limit.
VxCamera DistortedCamera(double rmax) {
  VxCamera camera(1, 24.0, 0.05, -0.03, 1e-4, -1e-7, 10.0, "Cam");
  camera.mode = VxCameraModeCAP;
  camera.b1 = 1e-5;
  camera.c1 = 2e-6;
  camera.rmax = rmax;
  return camera;
}

TEST(DistortionRaster, RasterAndRadiusLimit) {
  RasterPhoto full(DistortedCamera(0.0));
  // x from -12.00 (rounded up to 0.01) to 12 in 0.5: 49; y -8 … 8: 33.
  EXPECT_EQ(VxGenerateDistortionRaster(full.photo, 0.5), 49 * 33);
  const VxPoint* first = full.photo.FirstImo();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetId(), 1u);
  EXPECT_DOUBLE_EQ(first->X, -12.0);
  EXPECT_DOUBLE_EQ(first->Y, -8.0);
  EXPECT_NE(first->Dx, 0.0);
  // The inverse undoes the correction closely.
  EXPECT_LT(std::hypot(first->Redu1, first->Redu2), 1e-3);
  // A step below 0.05 is 0.05.
  EXPECT_EQ(VxGenerateDistortionRaster(full.photo, 0.0), 481 * 321);

  RasterPhoto limited(DistortedCamera(5.0));
  const int inside = VxGenerateDistortionRaster(limited.photo, 0.5);
  // Together the two checks show that the limit removes some points but not all of them.
  EXPECT_GT(inside, 0);
  EXPECT_LT(inside, 49 * 33);
  // The bound is a squared distance from the origin: the 25 is the rmax of 5 squared, and the
  // camera's own radius is added as a square too.
  const double limit = std::pow(limited.photo.GetCamera().GetXhYhRadius(), 2) + 25.0;
  for (const VxPoint* p = limited.photo.FirstImo(); p != nullptr; p = p->Next())
    ASSERT_LT(p->X * p->X + p->Y * p->Y, limit);
}

// Switching the groups off clears their coefficients, but leaves r0 and the camera constant as
// they are, since these are not corrections.
TEST(DistortionRaster, AllGroupsOffGiveZeroCorrections) {
  const VxCamera camera = VxDistortionCamera(DistortedCamera(0.0), {false, false, false, false});
  EXPECT_EQ(camera.xh, 0.0);
  EXPECT_EQ(camera.a1, 0.0);
  EXPECT_EQ(camera.b2, 0.0);
  EXPECT_EQ(camera.c1, 0.0);
  EXPECT_EQ(camera.r0, 10.0);  // stays
  EXPECT_EQ(camera.c, 24.0);
  RasterPhoto raster(camera);
  // An empty raster would let the loop below pass without checking a single point.
  ASSERT_GT(VxGenerateDistortionRaster(raster.photo, 1.0), 0);
  for (const VxPoint* p = raster.photo.FirstImo(); p != nullptr; p = p->Next()) {
    ASSERT_NEAR(p->Dx, 0.0, 1e-12);
    ASSERT_NEAR(p->Dy, 0.0, 1e-12);
  }
}

// A positive delta makes the step smaller and a negative one larger, each by 0.05. Three steps
// down from 0.1 give 0.05, 0.05 and 0.05, as the lower limit holds.
TEST(DistortionRaster, StepsAndTheirRegistryValue) {
  double step = 0.1;
  for (int i = 0; i < 3; ++i) step = VxSpinRasterStep(step, 1);
  EXPECT_DOUBLE_EQ(step, 0.05);
  EXPECT_DOUBLE_EQ(VxSpinRasterStep(0.05, -1), 0.1);
  struct Case {
    const char* stored;
    double read;
  } cases[] = {{"0.01", 0.05}, {"0.25", 0.25}, {"-1", 0.05}, {"x", 0.05}};
  for (const Case& c : cases) {
    // The raw text is written past VxWriteRasterStep, so that values it might not produce can be
    // read back. Too small, negative and unreadable texts all give 0.05; 0.25 is kept.
    VxSettingsKey().Write(kRasterStepValue, String(c.stored));
    EXPECT_DOUBLE_EQ(VxReadRasterStep(), c.read) << c.stored;
  }
  VxWriteRasterStep(0.15);
  std::string text;
  ASSERT_TRUE(VxSettingsKey().ReadText(kRasterStepValue, text));
  EXPECT_EQ(text, "0.15");
  EXPECT_EQ(VxRasterStepText(0.5), "0.5");
}

// The build replaces what the project held before. The réseau entry made from the photo takes its
// width of 24 from the image region, and its pixel width is one more than the digital region's
// 2400.
TEST(DistortionProject, HoldsOnlyThePhotosCameraAndReseau) {
  VxPhotoList photos;
  VxPhoto* photo = AddPhoto(photos, 3, true, true);
  VxProject project;
  auto* other = new VxReseauFile();
  other->SetName(String("OTHER"));
  project.GetReseaufileList()->Add(other);
  auto* own = new VxReseauFile();
  own->SetName(String("OWN"));
  project.GetReseaufileList()->Add(own);
  // Without the photo's réseau in the list: one built from the photo.
  VxBuildDistortionProject(*photo, project);
  ASSERT_EQ(project.GetCameraList()->Count(), 1);
  EXPECT_EQ(project.GetCameraList()->First()->GetId(), 3u);
  ASSERT_EQ(project.GetReseaufileList()->Count(), 1);
  EXPECT_DOUBLE_EQ(project.GetReseaufileList()->First()->GetPhotoRegion().Width(), 24.0);
  EXPECT_EQ(project.GetReseaufileList()->First()->GetExifPixelWidth(), 2401);
  // With it: that entry alone.
  project.GetReseaufileList()->Add(new VxReseauFile());
  // The first build left only the entry made from the photo, so the earlier object is no longer in
  // the list and a new one is needed.
  own = new VxReseauFile();
  own->SetName(String("OWN"));
  project.GetReseaufileList()->Add(own);
  // The photo names its réseau in lower case and the list has it in capitals; the entry must be
  // found all the same.
  photo->SetReseauData(VxReseauDataDesc("own", 0));
  VxBuildDistortionProject(*photo, project);
  ASSERT_EQ(project.GetReseaufileList()->Count(), 1);
  EXPECT_EQ(project.GetReseaufileList()->First(), own);
}

// The dialog on a project of two cameras and one sensor.
struct DistortionProject {
  DistortionProject() {
    // Both lists are emptied first, so the counts do not depend on what a new project contains.
    project.GetCameraList()->Destroy();
    project.GetReseaufileList()->Destroy();
    project.GetCameraList()->Add(new VxCamera(DistortedCamera(0.0)));
    VxCamera second = DistortedCamera(0.0);
    second.SetId(2);
    // The second camera differs from the first only in its id and its mode, so greyed groups in
    // the dialog can only come from the mode.
    second.mode = VxCameraModeVexa;
    project.GetCameraList()->Add(new VxCamera(second));
    auto* sensor = new VxReseauFile();
    sensor->SetName(String("CAM1"));
    sensor->CreateDigitalFormat(2400, 1600, 24.0, 16.0);
    project.GetReseaufileList()->Add(sensor);
  }
  VxProject project;
};

TEST(CtxDistortionDialog, RasterVectorsDisplayChoiceAndSteps) {
  // The value must be stored before the dialog is built, which reads it then and raises 0.01 to
  // 0.05.
  VxSettingsKey().Write(kRasterStepValue, String("0.01"));
  DistortionProject data;
  CDlgDisplayCameraDistortion dialog(&data.project);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(dialog.RasterStep(), 0.05);
  EXPECT_EQ(dialog.windowTitle(), "Kamera Verzeichnungen");
  const int points = dialog.WorkingPhoto().CountImo();
  EXPECT_GT(points, 100000);  // 24 x 16 mm at 0.05 mm
  EXPECT_EQ(dialog.PointList()->GetItemCount(), points);
  // The counter tells a mere redraw from a new calculation: changing the displayed vector must
  // leave it alone.
  const int generations = dialog.Generations();

  // The display choice draws the other vector and keeps the points.
  Control<QRadioButton>(dialog, 4427)->click();
  EXPECT_EQ(dialog.Generations(), generations);
  EXPECT_EQ(dialog.PhotoCtrl()->m_ShowReduVectors, 1);
  EXPECT_EQ(dialog.PhotoCtrl()->m_ShowVectors, 0);
  Control<QRadioButton>(dialog, 4426)->click();
  EXPECT_EQ(dialog.PhotoCtrl()->m_ShowVectors, 1);

  // Up twice, down three times: never below 0.05, stored at once.
  dialog.OnDeltaposSpinRaster(-1);
  dialog.OnDeltaposSpinRaster(-1);
  EXPECT_NEAR(dialog.RasterStep(), 0.15, 1e-12);
  for (int i = 0; i < 3; ++i) dialog.OnDeltaposSpinRaster(1);
  EXPECT_NEAR(dialog.RasterStep(), 0.05, 1e-12);
  EXPECT_DOUBLE_EQ(VxReadRasterStep(), 0.05);
  // This leaves the step at 0.15, so the raster that the next checks walk through has about a
  // ninth of the points.
  dialog.OnDeltaposSpinRaster(-1);
  dialog.OnDeltaposSpinRaster(-1);

  // All groups off: no corrections.
  for (int id : {4143, 4014, 4004, 4025}) Control<QCheckBox>(dialog, id)->click();
  for (const VxPoint* p = dialog.WorkingPhoto().FirstImo(); p != nullptr; p = p->Next()) {
    ASSERT_NEAR(p->Dx, 0.0, 1e-12);
    ASSERT_NEAR(p->Dy, 0.0, 1e-12);
  }
  // Model 0 greys the affine and tangential groups.
  auto* cameras = Control<QComboBox>(dialog, 2032);
  // Two cameras give a choice, so this box is enabled; the sensor box with its single entry is
  // not.
  ASSERT_TRUE(cameras->isEnabled());
  cameras->setCurrentIndex(1);
  EXPECT_EQ(dialog.WorkingPhoto().GetCamera().GetId(), 2u);
  EXPECT_FALSE(Control<QCheckBox>(dialog, 4004)->isEnabled());
  EXPECT_TRUE(Control<QCheckBox>(dialog, 4014)->isEnabled());
  EXPECT_FALSE(Control<QComboBox>(dialog, 4150)->isEnabled());  // one sensor

  // The photo control draws the sensor plane with its vectors.
  const QImage frame = dialog.PhotoCtrl()->GlFrameImage();
  EXPECT_FALSE(frame.isNull());
  // Even after accepting, with all groups switched off, the project's camera keeps its
  // coefficient, because the dialog works on its own photo and camera.
  dialog.accept();
  // The project is not changed.
  EXPECT_EQ(data.project.GetCameraList()->First()->a1, 1e-4);
}

}  // namespace
