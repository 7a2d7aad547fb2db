// The orthophoto dialog from meshes: the size texts and the spin as tables,
// then the dialog (offscreen) on a rendered floor of 12.5 m x 7.25 m: the
// texts of the meshes active before opening, the disabled drawing box
// outside a CAD host, one tab whatever mode was stored, the photo choice
// skipping unoriented and analogue photos, a refused pixel size that keeps
// the dialog open, and the orthophoto that OK adds to the project.

#include <QComboBox>
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/views/CMeshListCtrl.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/ortho/VxOrthoDialogRules.h"
#include "gui/ortho/dialogs/CDlgFlatOrthoPixelSize.h"
#include "gui/ortho/dialogs/CDlgPointCloudOrthoPhoto.h"
#include "gui/ortho/dialogs/CDlgSelectVxspPlanes.h"
#include "gui/rectify/CVxspListCtrl.h"
#include "imaging/ortho/tests/OrthoScene.h"
#include "platform/registry/CRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace ortho_test;

namespace {

constexpr const char* kSettings = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo\\Settings";

// Settings are stored as text, numbers included, so the tests pass strings such as \"0.05\".
void Store(const char* name, const char* text) {
  CRegistry(HKEY_CURRENT_USER).SaveKey(kSettings, name, VxRegText(text));
}

// One corner is the origin, so the arguments are the extents themselves.
VxBoundingBox3d Box(double x, double y, double z) { return VxBoundingBox3d(0, 0, 0, x, y, z); }

TEST(OrthoDialogRules, ResultTextsAreaTextsAndSpinSteps) {
  // Pixel counts are extent divided by pixel size, cut to whole numbers: 1 / 0.3 gives 3. The size
  // fits three bytes per pixel and an MB of 1024 * 1000 bytes: 10000 * 5000 * 3 / 1024000 =
  // 146.48.
  const struct {
    double w, h, ps;
    const char* text;
  } results[] = {
      {12.5, 7.25, 0.05, "250 * 145 Pixel; 0.11 MB"},
      {12.5, 7.25, 0.0, "12 * 7 Pixel; 0.00 MB"},  // 0 counts as 1
      {1.0, 1.0, 0.3, "3 * 3 Pixel; 0.00 MB"},
      {100.0, 50.0, 0.01, "10000 * 5000 Pixel; 146.48 MB"},
      {1.0, 1.0, 1e-300, "2147483647 * 2147483647 Pixel; 13510798869528.58 MB"},  // stops at int's largest
  };
  for (const auto& c : results) EXPECT_EQ(VxOrthoResultText(c.w, c.h, c.ps), c.text) << c.ps;
  EXPECT_EQ(VxOrthoEmptyResultText(), "0 * 0 Pixel; 0 MB");

  double w = 0, h = 0;
  // Six different extents, so that a mixed-up axis or box shows in the result.
  const VxBoundingBox3d world = Box(3, 4, 5), plane = Box(7, 8, 9);
  // Modes 0 to 2 take XY, XZ and YZ from the world box; mode 3 takes X and Y of the plane's own
  // box.
  const double extents[4][2] = {{3, 4}, {3, 5}, {4, 5}, {7, 8}};
  for (int mode = 0; mode < 4; ++mode) {
    VxOrthoExtent(world, plane, mode, w, h);
    EXPECT_EQ(w, extents[mode][0]) << mode;
    EXPECT_EQ(h, extents[mode][1]) << mode;
  }

  EXPECT_EQ(VxOrthoAreaText(Box(12.5, 7.25, 0.5), VxUnitMeter), "12.500 * 7.250 * 0.500 [m]");
  EXPECT_EQ(VxOrthoAreaText(Box(1, 2, 3), VxUnitNone), "1.000 * 2.000 * 3.000 ");
  // A value outside the known units gives question marks instead of a unit name.
  EXPECT_EQ(VxOrthoAreaText(Box(1, 2, 3), eVxUnit(9)), "1.000 * 2.000 * 3.000 ??");
  EXPECT_EQ(VxOrthoAreaText(VxBoundingBox3d(), VxUnitMeter), "0 * 0 *0");

  // The delta counts against the value: −1 adds 0.01 and +1 takes it away. Results below 0.01 are
  // raised to it, so 0.015 with +1 would be 0.005 and becomes 0.01; a negative size or NAN ends
  // there as well.
  const struct {
    double ps;
    int delta;
    double stepped;
  } steps[] = {{0.05, -1, 0.06}, {0.05, 1, 0.04}, {0.015, 1, 0.01}, {0.01, 1, 0.01},
               {0.0, 1, 0.01},   {0.0, -1, 0.01}, {-5.0, -1, 0.01}, {NAN, -1, 0.01}};
  for (const auto& s : steps) EXPECT_NEAR(VxOrthoStepPixelSize(s.ps, s.delta), s.stepped, 1e-12) << s.ps;
}

Face Floor() {
  Face f;
  f.axis = 2;
  f.level = 0.0;
  f.low[0] = 0.0, f.high[0] = 12.5, f.low[1] = 0.0, f.high[1] = 7.25;
  return f;
}

// The camera stands 14 above the floor and looks straight down, since both points share x and y.
// Only x differs between the photos of the scene.
PhotoPose Pose(unsigned id, double x) {
  PhotoPose p;
  p.id = id;
  p.from[0] = x, p.from[1] = 3.6, p.from[2] = 14;
  p.to[0] = x, p.to[1] = 3.6, p.to[2] = 0;
  return p;
}

class OrthoDialog : public ::testing::Test {
 protected:
  // Writes every setting these tests depend on before a dialog is built, so that values saved by
  // an earlier test or run do not leak into the expected texts.
  void SetUp() override {
    Store("OrthoPhotoModeMesh", "0");
    Store("OrthoPhotoPixelSize", "0.05");
    Store("OrthoPhotoPixelSizeUnit", "3");
    Store("OrthoPhotoPlane", "0");
    Store("OrthoPhotoPlaneId", "0");
    Store("OrthoPhotoProjectionMode", "0");
    Store("OrthoPhotoColorAdj", "0");
    // Scripted mode records the messages, which lets a test read a refusal through
    // TakeRecordedTexts.
    VxPrompts::SetMode(VxPrompts::Mode::Scripted);
    VxPrompts::ClearScript();
    scene = std::make_unique<OrthoScene>(std::vector<Face>{Floor()},
                                         std::vector<PhotoPose>{Pose(1, 6.25), Pose(2, 4), Pose(3, 8)});
    const double offset[3] = {0, 0, 0};
    mesh = scene->AddMesh({Floor()}, 4, offset);
    scene->Project().GetProjectSettings().m_nCadVxspImageFormatV8 = 4;
  }
  // The prompt mode is shared beyond the fixture, so it is put back for the tests that follow.
  void TearDown() override { VxPrompts::SetMode(VxPrompts::Mode::Unattended); }

  std::unique_ptr<OrthoScene> scene;
  VxMesh* mesh = nullptr;
  RecordingProgress progress;
};

TEST_F(OrthoDialog, OpensOnTheMeshesActiveBeforeAndMakesEverythingActive) {
  // Flag 2 is the active flag. It starts cleared on the mesh and on all three photos, so whatever
  // is set afterwards was set by opening the dialog. Photo 2 loses its orientation and photo 3
  // becomes analogue, which leaves photo 1 as the one that qualifies.
  mesh->ClearFlag(2);
  scene->Photo(2)->SetHasAOR(false);
  scene->Photo(3)->SetPhototype(Analog);
  for (unsigned id : {1u, 2u, 3u}) scene->Photo(id)->ClearFlag(2);
  CDlgPointCloudOrthoPhoto dialog;
  dialog.Calc().SetProject(&scene->Project());
  dialog.OnInitDialog();
  dialog.show();
  // The texts are those of the meshes active before; the mesh is active now.
  EXPECT_EQ(dialog.ResultText(), "0 * 0 Pixel; 0 MB");
  EXPECT_FALSE(dialog.IsOkEnabled());
  EXPECT_EQ(dialog.Page()->AreaText()->text(), "0 * 0 *0");
  EXPECT_TRUE(mesh->IsFlagSet(2));
  EXPECT_TRUE(scene->Photo(1)->IsFlagSet(2));
  EXPECT_FALSE(scene->Photo(2)->IsFlagSet(2));
  EXPECT_FALSE(scene->Photo(3)->IsFlagSet(2));
  // Outside a CAD host no drawing.
  EXPECT_FALSE(dialog.InsertIntoCadBox()->isEnabled());
  EXPECT_FALSE(dialog.InsertIntoCadBox()->isChecked());

  // The next change of plane brings the texts up to date.
  QTest::mouseClick(dialog.PlaneButton(0), Qt::LeftButton);
  EXPECT_EQ(dialog.ResultText(), "250 * 145 Pixel; 0.11 MB");
  EXPECT_TRUE(dialog.IsOkEnabled());
  EXPECT_EQ(dialog.Page()->MeshList()->GetItemCount(), 1);
  // Plane 1 spans X and Z. The floor is flat, so its Z extent is 0 and the height comes to 0
  // pixels, while the width stays 12.5 / 0.05 = 250.
  QTest::mouseClick(dialog.PlaneButton(1), Qt::LeftButton);
  EXPECT_EQ(dialog.ResultText(), "250 * 0 Pixel; 0.00 MB");

  // Only oriented digital photos are selected.
  auto* selectAll = dialog.Page()->findChild<QPushButton*>("1963");
  auto* deselectAll = dialog.Page()->findChild<QPushButton*>("1549");
  ASSERT_NE(selectAll, nullptr);
  ASSERT_NE(deselectAll, nullptr);
  // Photo 1 is already active from opening; clearing it first makes the following click prove
  // something.
  QTest::mouseClick(deselectAll, Qt::LeftButton);
  EXPECT_FALSE(scene->Photo(1)->IsFlagSet(2));
  QTest::mouseClick(selectAll, Qt::LeftButton);
  EXPECT_TRUE(scene->Photo(1)->IsFlagSet(2));
  EXPECT_FALSE(scene->Photo(2)->IsFlagSet(2));
  EXPECT_FALSE(scene->Photo(3)->IsFlagSet(2));
  dialog.reject();
}

TEST_F(OrthoDialog, SpinFloorsTypedZeroAndARefusalKeepsTheDialogOpen) {
  CDlgPointCloudOrthoPhoto dialog;
  dialog.Calc().SetProject(&scene->Project());
  dialog.OnInitDialog();
  dialog.show();
  EXPECT_EQ(dialog.ResultText(), "250 * 145 Pixel; 0.11 MB");
  QLineEdit* edit = dialog.PixelSizeEdit();
  EXPECT_EQ(edit->text(), "0.050");

  // stepBy(1) is reported as delta −1, which raises the size from 0.05 to 0.06.
  dialog.PixelSizeSpin()->stepBy(1);  // the up arrow
  EXPECT_EQ(edit->text(), "0.060");
  edit->selectAll();
  // A typed value off the 0.01 grid: one step down would give 0.005, so the floor of 0.01 applies,
  // and a further step changes nothing.
  QTest::keyClicks(edit, "0.015");
  dialog.PixelSizeSpin()->stepBy(-1);
  EXPECT_EQ(edit->text(), "0.010");
  dialog.PixelSizeSpin()->stepBy(-1);
  EXPECT_EQ(edit->text(), "0.010");
  edit->selectAll();
  // Typing is not floored as the spin is. A size of 0 counts as 1, so 12.5 by 7.25 becomes 12 by 7
  // pixels.
  QTest::keyClicks(edit, "0");
  EXPECT_EQ(dialog.ResultText(), "12 * 7 Pixel; 0.00 MB");

  // Wider than the floor: refused, said, and the dialog stays.
  edit->selectAll();
  // 12.5 / 20 is less than one pixel. accept must then neither close the dialog nor add an
  // orthophoto, and it leaves exactly one message.
  QTest::keyClicks(edit, "20");
  dialog.accept();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.isVisible());
  const QStringList said = VxPrompts::TakeRecordedTexts();
  ASSERT_EQ(said.size(), 1);
  EXPECT_EQ(said[0].toStdString(), "Das Orthophoto ist schmaler als ein Pixel; bitte eine kleinere Pixelgröße wählen.");
  EXPECT_EQ(scene->Project().GetOrthoPhotoList()->Count(), 0);

  edit->selectAll();
  // A size that fits, giving 50 by 29 pixels. The same dialog can be accepted after a refusal.
  QTest::keyClicks(edit, "0.25");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_NE(dialog.Calc().m_result, nullptr);
  EXPECT_EQ(scene->Project().GetOrthoPhotoList()->Count(), 1);
  EXPECT_EQ(scene->Project().GetOrthoPhotoList()->First(), dialog.Calc().m_result);
  // One progress for two calls of accept: the refused one never opened any.
  EXPECT_EQ(progress.opened.size(), 1u);
}

TEST_F(OrthoDialog, ACadHostMayInsertAndOkComputesTheTabsModeWhateverWasStored) {
  {
    CDlgPointCloudOrthoPhoto dialog;
    dialog.Calc().SetProject(&scene->Project());
    // Must be set before OnInitDialog, which builds the controls from the computation object.
    dialog.Calc().m_calledFromCad = 1;
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.InsertIntoCadBox()->isEnabled());
    EXPECT_TRUE(dialog.InsertIntoCadBox()->isChecked());
    dialog.reject();
  }
  // Mode 1 stored: still the one tab, and OK makes the orthophoto of mode 0
  // through the launcher, which gives it back.
  Store("OrthoPhotoModeMesh", "1");
  VxRegisterOrthoDialogs();
  // Both start with values the checks below reject, so a timer function that never met the dialog
  // fails the test.
  int tabs = 0;
  bool colourAdjustEnabled = true;
  // The launcher blocks until the modal dialog ends. The zero timer fires inside that event loop,
  // when the dialog is the active modal widget, and operates it from there.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<CDlgPointCloudOrthoPhoto*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    tabs = dialog->Tabs()->count();
    colourAdjustEnabled = dialog->ColorAdjustBox()->isEnabled();
    dialog->PixelSizeEdit()->setText(QStringLiteral("0.25"));
    dialog->accept();
  });
  VxOrthoPhoto* ortho = VxLaunch::DoDlgMeshOrthoPhoto(&scene->Project(), false);
  EXPECT_EQ(tabs, 1);
  EXPECT_FALSE(colourAdjustEnabled);
  ASSERT_NE(ortho, nullptr);
  EXPECT_EQ(scene->Project().GetOrthoPhotoList()->First(), ortho);
  EXPECT_EQ(progress.opened.size(), 1u);

  // Cancel gives null.
  QTimer::singleShot(0, [] {
    // Closing the window counts as Cancel, since QDialog turns it into reject.
    if (auto* dialog = QApplication::activeModalWidget()) dialog->close();
  });
  EXPECT_EQ(VxLaunch::DoDlgMeshOrthoPhoto(&scene->Project(), false), nullptr);
  // Still the one orthophoto from the run before; the cancelled run added none.
  EXPECT_EQ(scene->Project().GetOrthoPhotoList()->Count(), 1);
}

TEST(SelectVxspPlanes, PhotosWithPlanesOnlyToggleAndTheRenderFlagComesBackOnCancel) {
  VxProject project;
  for (unsigned id : {1u, 2u}) {
    auto* photo = new VxPhoto();
    photo->SetId(id);
    project.GetPhotoList()->Add(photo);
  }
  // The second photo, id 2, gets the planes. The first has none and must be missing from the list.
  VxPhoto* withPlanes = project.GetPhotoList()->First()->Next();
  withPlanes->AddVxspTrafo(new VxVxspTrafo, true);
  withPlanes->AddVxspTrafo(new VxVxspTrafo, true);
  // Opposite flags tell a toggle of each plane from switching them all on or all off.
  withPlanes->FirstVxspTrafo()->SetActive(true);
  withPlanes->FirstVxspTrafo()->Next()->SetActive(false);

  CDlgSelectVxspPlanes dialog(&project, false);
  dialog.m_renderTextures = true;
  dialog.OnInitDialog();
  dialog.show();
  // isVisible is true only for a widget whose window is shown, so this check means something only
  // after show.
  EXPECT_FALSE(dialog.RenderBox()->isVisible());
  ASSERT_EQ(dialog.PhotoList()->GetItemCount(), 1);
  EXPECT_EQ(dialog.PhotoList()->GetItemPhoto(0), withPlanes);
  dialog.SetActPhoto(nullptr);  // ignored
  dialog.SetActPhoto(withPlanes);
  EXPECT_EQ(dialog.PlaneList()->GetItemCount(), 2);
  QTest::mouseClick(dialog.findChild<QPushButton*>("2001"), Qt::LeftButton);
  EXPECT_FALSE(withPlanes->FirstVxspTrafo()->IsActive());
  EXPECT_TRUE(withPlanes->FirstVxspTrafo()->Next()->IsActive());

  // Through the launcher with the option: Cancel still writes the flag back.
  VxRegisterOrthoDialogs();
  // Starts as false and is ticked before Cancel, so a true afterwards can only have come back
  // through the reference.
  bool render = false;
  QTimer::singleShot(0, [] {
    auto* open = qobject_cast<CDlgSelectVxspPlanes*>(QApplication::activeModalWidget());
    if (open == nullptr) return;
    open->RenderBox()->setChecked(true);
    open->reject();
  });
  EXPECT_EQ(VxLaunch::DoDlgSelectVxspPlanes(&project, true, render, nullptr), 2);
  EXPECT_TRUE(render);
}

TEST(FlatOrthoPixelSize, TextsOfTheKnownExtentAndTheValuesWrittenBackOnOkOnly) {
  // A known start value, so that the \"1\" read at the end must come from the accepted dialog.
  Store("OrthoPhotoColorAdj", "0");
  VxPrompts::SetMode(VxPrompts::Mode::Scripted);
  const VxBoundingBox3d world(0, 0, 0, 12.5, 7.25, 3.0);
  const VxBoundingBox3d plane(0, 0, 0, 5.0, 2.0, 0.0);
  double pixelSize = 0.05;
  eVexaOrthoProjectPlane projectPlane = VexaOrthoPlaneXY;
  {
    CDlgFlatOrthoPixelSize dialog(VxUnitMeter, world, plane, &pixelSize, &projectPlane);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.AreaText()->text(), "12.500 * 7.250 * 3.000 [m]");
    EXPECT_EQ(dialog.ResultText()->text(), "250 * 145 Pixel; 0.11 MB");
    EXPECT_FALSE(dialog.ColorAdjustBox()->isChecked());
    // Plane 3 measures the plane's own box: 5 / 0.05 = 100 and 2 / 0.05 = 40 pixels.
    QTest::mouseClick(dialog.PlaneButton(3), Qt::LeftButton);
    EXPECT_EQ(dialog.ResultText()->text(), "100 * 40 Pixel; 0.01 MB");
    dialog.PixelSizeSpin()->stepBy(1);
    EXPECT_EQ(dialog.PixelSizeEdit()->text(), "0.060");
    dialog.reject();
  }
  // The dialog got pointers to these two variables, yet after Cancel neither the stepped size nor
  // the chosen plane has reached them.
  EXPECT_EQ(pixelSize, 0.05);
  EXPECT_EQ(projectPlane, VexaOrthoPlaneXY);
  {
    CDlgFlatOrthoPixelSize dialog(VxUnitMeter, world, plane, &pixelSize, &projectPlane);
    dialog.OnInitDialog();
    QTest::mouseClick(dialog.PlaneButton(1), Qt::LeftButton);
    // The unit is chosen before typing, so 2.5 is read as centimetres, that is 0.025 m. On plane
    // XZ this gives 12.5 / 0.025 = 500 and 3 / 0.025 = 120 pixels.
    SelectUnit(dialog.UnitCombo(), VxUnitCentimeter);
    dialog.PixelSizeEdit()->selectAll();
    QTest::keyClicks(dialog.PixelSizeEdit(), "2.5");
    EXPECT_EQ(dialog.ResultText()->text(), "500 * 120 Pixel; 0.18 MB");
    dialog.ColorAdjustBox()->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  // The caller gets metres, the unit passed to the constructor, and not the centimetres shown in
  // the dialog.
  EXPECT_DOUBLE_EQ(pixelSize, 0.025);
  EXPECT_EQ(projectPlane, VexaOrthoPlaneXZ);
  std::string stored;
  CRegistry(HKEY_CURRENT_USER).LoadKey(kSettings, "OrthoPhotoColorAdj", stored);
  EXPECT_EQ(stored, "1");
  // Without an extent nothing can be computed.
  CDlgFlatOrthoPixelSize empty(VxUnitMeter, VxBoundingBox3d(), plane, &pixelSize, &projectPlane);
  empty.OnInitDialog();
  EXPECT_EQ(empty.ResultText()->text(), "0 * 0 Pixel; 0 MB");
  EXPECT_EQ(empty.AreaText()->text(), "0 * 0 *0");
  EXPECT_FALSE(empty.IsOkEnabled());
  // This test has no fixture to restore the prompt mode, so it does so itself.
  VxPrompts::SetMode(VxPrompts::Mode::Unattended);
}

}  // namespace
