// The mesh dialogs: their texts and rules as tables, then each dialog
// offscreen on a small project: the object point box and OK of the
// reconstruction with the slider values it passes on, the re-trim's range
// and threshold with the refusal of one outside the range, and the volume
// summed over the active meshes.

#include "compute/project/VxProject.h"
#include "core/model/VxPointCloud.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/views/CMeshListCtrl.h"
#include "gui/framework/views/CPointCloudListCtrl.h"
#include "gui/ortho/dialogs/CDlgPointCloudOrthoPhoto.h"
#include "gui/pointcloud/CDlgPointCloudMesh.h"
#include "gui/pointcloud/VxPointCloudDialogRules.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Status = VxPointCloudTriangulation::Status;

TEST(PointCloudDialogRules, TextsSlidersThresholdsAndUnits) {
  EXPECT_EQ(VxObjectPointsBoxText(3, 120), "Objektpunkte: 3 / 120");
  EXPECT_EQ(VxObjectPointsBoxText(0, 120), "Objektpunkte: 120");
  EXPECT_EQ(VxCadElementsBoxText(0), "CAD Zeichenelemente: Vom CAD eingeblendete Elemente: 0");
  const struct {
    std::size_t cloud, cad;
    bool useCad;
    std::size_t points;
    bool usePoints, ok;
  } enables[] = {{0, 0, true, 0, true, false},   {5, 0, false, 0, false, true}, {0, 2, true, 0, false, true},
                 {0, 2, false, 0, false, false}, {0, 0, false, 9, true, true},  {0, 0, false, 9, false, false}};
  for (const auto& e : enables)
    EXPECT_EQ(VxCanTriangulate(e.cloud, e.cad, e.useCad, e.points, e.usePoints), e.ok) << e.cloud << e.cad << e.points;
  EXPECT_EQ(VxTrimToSlider(3.0), 30);
  EXPECT_EQ(VxTrimToSlider(9.0), 90);
  EXPECT_EQ(VxTrimToSlider(6.0), 60);
  EXPECT_DOUBLE_EQ(VxSliderToTrim(63), 6.3);

  EXPECT_EQ(VxMeshValueRangeText(true, 2.0f, 7.0f), "2.0 - 7.0");
  EXPECT_EQ(VxMeshValueRangeText(false, 2.0f, 7.0f), "?)");
  EXPECT_FLOAT_EQ(VxProposedThreshold(2.0f, 7.0f), 6.0f);
  const struct {
    float t;
    int delta;
    float lowest, stepped;
  } steps[] = {{6.0f, -1, 2.0f, 6.1f},
               {1000.0f, -1, 2.0f, 1000.1f},
               {6.0f, 1, 2.0f, 5.9f},
               {2.05f, 1, 2.0f, 2.0f},
               {2.0f, 1, 2.0f, 2.0f}};
  for (const auto& s : steps) EXPECT_NEAR(VxStepThreshold(s.t, s.delta, s.lowest), s.stepped, 1e-4) << s.t;
  EXPECT_TRUE(VxThresholdInRange(2.0f, 2.0f, 7.0f));
  EXPECT_TRUE(VxThresholdInRange(7.0f, 2.0f, 7.0f));
  EXPECT_FALSE(VxThresholdInRange(7.01f, 2.0f, 7.0f));

  EXPECT_EQ(VxVolumeText(12.3456, VxUnitMeter), "12.346 m³");
  EXPECT_EQ(VxAreaText(2.0, VxUnitMillimeter), "2.000 mm²");
  EXPECT_EQ(VxVolumeText(0.0, VxUnitNone), "0.000 ³");
  EXPECT_EQ(VxAreaText(1.0, eVxUnit(42)), "1.000 ??²");
  for (Status s : {Status::NothingToReconstruct, Status::ProjectNotSaved, Status::ReconstructionFailed,
                   Status::TrimmingFailed, Status::NothingLeft, Status::ResultUnreadable})
    EXPECT_FALSE(VxTriangulationStatusText(s).empty());
  EXPECT_TRUE(VxTriangulationStatusText(Status::Ok).empty());
}

// A square of side `side` at height z from two triangles; vertex values
// from low to high.
VxMesh* AddSquare(VxProject& project, double side, double z, float low = 0.0f, float high = 0.0f) {
  VxMesh* mesh = project.GetMeshContainer().AddMesh();
  const float s = float(side), h = float(z);
  mesh->m_vertices = {
      {0, 0, h, low, 0, 0, 0}, {s, 0, h, low, 0, 0, 0}, {s, s, h, high, 0, 0, 0}, {0, s, h, high, 0, 0, 0}};
  mesh->m_triangles = {{0, 1, 2, 0}, {0, 2, 3, 0}};
  mesh->SetFlag(2);
  mesh->SetCenterAndBoundingBox();
  return mesh;
}

class MeshDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    VxPrompts::SetMode(VxPrompts::Mode::Scripted);
    VxPrompts::ClearScript();
    project.SetUnit(VxUnitMeter);
  }
  void TearDown() override { VxPrompts::SetMode(VxPrompts::Mode::Unattended); }
  VxProject project;
};

// Records what OK hands to the reconstruction instead of running it.
class RecordingTriangulate : public CDlgPointCloudTriangulate {
 public:
  float trimValue = 0.0f;
  int quality = -1;
  VxMesh* answer = nullptr;

 protected:
  VxMesh* Run(int q) override {
    trimValue = m_trimParam.TrimValue;
    quality = q;
    return answer;
  }
};

TEST_F(MeshDialogs, ReconstructionBoxTextsOkAndTheSliderValuesItPasses) {
  {
    RecordingTriangulate dialog;
    dialog.m_project = &project;
    dialog.OnInitDialog();
    // No points and no active cloud: nothing to reconstruct.
    EXPECT_FALSE(dialog.IsOkEnabled());
    EXPECT_FALSE(dialog.ObjectPointsBox()->isEnabled());
    EXPECT_FALSE(dialog.CadBox()->isEnabled());
    EXPECT_FALSE(dialog.CadBox()->isChecked());
    EXPECT_EQ(dialog.CadBox()->text(), "CAD Zeichenelemente: Vom CAD eingeblendete Elemente: 0");
    VxPointCloud* cloud = project.GetPointCloudContainer().AddCloud();
    cloud->AddPoint(VxScanPoint3d());
    cloud->ClearFlag(2);
    project.GetPointCloudContainer().GetList().NotifyChanged(nullptr, nullptr);
    EXPECT_FALSE(dialog.IsOkEnabled());
    cloud->SetFlag(2);
    project.GetPointCloudContainer().GetList().NotifyChanged(cloud, nullptr);
    EXPECT_TRUE(dialog.IsOkEnabled());
    EXPECT_EQ(dialog.DensitySlider()->minimum(), 30);
    EXPECT_EQ(dialog.DensitySlider()->maximum(), 90);
    EXPECT_EQ(dialog.DensitySlider()->value(), 60);
    EXPECT_EQ(dialog.QualitySlider()->value(), 1);
    dialog.DensitySlider()->setValue(63);
    dialog.QualitySlider()->setValue(0);
    VxMesh done;
    dialog.answer = &done;
    dialog.accept();
    EXPECT_FLOAT_EQ(dialog.trimValue, 6.3f);
    EXPECT_EQ(dialog.quality, 0);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  for (unsigned id = 1; id <= 120; ++id) {
    auto* point = new VxPoint(id, id, 0, 0);
    if (id <= 3) point->SetFlag(1);
    project.GetCooList()->Add(point);
  }
  CDlgPointCloudTriangulate dialog;
  dialog.m_project = &project;
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.ObjectPointsBox()->text(), "Objektpunkte: 3 / 120");
  EXPECT_TRUE(dialog.ObjectPointsBox()->isChecked());
  QTest::mouseClick(dialog.ObjectPointsBox(), Qt::LeftButton);
  EXPECT_FALSE(dialog.m_useObjectPoints);
  QTest::mouseClick(dialog.ObjectPointsBox(), Qt::LeftButton);
  EXPECT_TRUE(dialog.m_useObjectPoints);
  // These points have no normals (no photos): the run gives nothing, says
  // why and ends as cancelled.
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  const QStringList said = VxPrompts::TakeRecordedTexts();
  ASSERT_EQ(said.size(), 1);
  EXPECT_EQ(said[0].toStdString(), VxTriangulationStatusText(dialog.GetStatus()));
  EXPECT_NE(dialog.GetStatus(), Status::Ok);
}

TEST_F(MeshDialogs, ReTrimProposesFourFifthsAndRefusesAThresholdOutsideTheRange) {
  CDlgPointCloudRemoveVertex empty;
  empty.m_project = &project;
  empty.OnInitDialog();
  EXPECT_EQ(empty.RangeText()->text(), "?)");

  AddSquare(project, 1.0, 0.0, 2.0f, 7.0f);
  CDlgPointCloudRemoveVertex dialog;
  dialog.m_project = &project;
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.RangeText()->text(), "2.0 - 7.0");
  EXPECT_FLOAT_EQ(dialog.Threshold(), 6.0f);
  dialog.ThresholdSpin()->stepBy(1);  // up
  EXPECT_NEAR(dialog.Threshold(), 6.1f, 1e-5);
  dialog.ThresholdEdit()->setText(QStringLiteral("2.05"));
  dialog.ThresholdSpin()->stepBy(-1);
  EXPECT_FLOAT_EQ(dialog.Threshold(), 2.0f);
  dialog.ThresholdSpin()->stepBy(-1);
  EXPECT_FLOAT_EQ(dialog.Threshold(), 2.0f);

  dialog.ThresholdEdit()->setText(QStringLiteral("7.5"));
  dialog.accept();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  const QStringList said = VxPrompts::TakeRecordedTexts();
  ASSERT_EQ(said.size(), 1);
  EXPECT_EQ(said[0], QStringLiteral("Der Schwellwert muss im Bereich 2.0 - 7.0 liegen."));
  EXPECT_EQ(project.GetMeshContainer().GetList().Count(), 1);
}

TEST_F(MeshDialogs, VolumeOfTheActiveMeshesIsTheirSum) {
  VxMesh* first = AddSquare(project, 2.0, 1.0);    // 4 m² at 1 m: 4 m³ above
  VxMesh* second = AddSquare(project, 1.0, -3.0);  // 1 m² at -3 m: 3 m³ below
  CDlgPointCloudVolume dialog;
  dialog.SetProject(&project);
  dialog.OnInitDialog();
  EXPECT_TRUE(dialog.PlaneButton(0)->isChecked());
  EXPECT_NEAR(dialog.Above(), 4.0, 1e-9);
  EXPECT_NEAR(dialog.Below(), 3.0, 1e-9);
  EXPECT_NEAR(dialog.Area(), 5.0, 1e-9);
  EXPECT_EQ(dialog.AboveText()->text(), "4.000 m³");
  EXPECT_EQ(dialog.BelowText()->text(), "3.000 m³");
  EXPECT_EQ(dialog.AreaText()->text(), "5.000 m²");
  // A mesh switched off leaves the sum.
  second->ClearFlag(2);
  project.GetMeshContainer().GetList().NotifyChanged(second, nullptr);
  EXPECT_NEAR(dialog.Below(), 0.0, 1e-9);
  EXPECT_NEAR(dialog.Area(), 4.0, 1e-9);
  // The XZ plane: the flat squares have no volume against it.
  QTest::mouseClick(dialog.PlaneButton(1), Qt::LeftButton);
  EXPECT_NEAR(dialog.Above() + dialog.Below(), 0.0, 1e-9);
  (void)first;
}

}  // namespace
