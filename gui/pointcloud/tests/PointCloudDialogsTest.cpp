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
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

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
    project.SetProjectFilename(folder.filePath("job.pro").toStdString().c_str());
  }
  void TearDown() override { VxPrompts::SetMode(VxPrompts::Mode::Unattended); }
  QTemporaryDir folder;
  VxProject project;
};

// Waits for the worker thread's end (the dialog's queued call).
bool WaitForRun(const CDlgPointCloudTriangulate& dialog) {
  return QTest::qWaitFor([&] { return !dialog.IsRunning(); }, 120000);
}

// Records what OK hands to the reconstruction, on the thread it runs on,
// instead of running it; the run fails.
class RecordingTriangulate : public CDlgPointCloudTriangulate {
 public:
  float trimValue = 0.0f;
  int depth = -1;
  std::thread::id thread;

 protected:
  bool RunDriver(VexaTempl::Vx3DPoissonTriangluation& driver) override {
    trimValue = driver.m_trim.TrimValue;
    depth = driver.m_depth;
    thread = std::this_thread::get_id();
    return false;
  }
};

// The real reconstruction at depth 5, trimmed at 1 (densities at depth 5
// stay below the dialog's range), on one thread (the tests run beside
// others, and waiting threads slow a run down badly on a busy machine);
// a run is held until released.
void SmallRun(VexaTempl::Vx3DPoissonTriangluation& driver) {
  driver.m_depth = 5;
  driver.m_threads = 1;
  driver.m_trim.TrimValue = 1.0f;
}

class SmallDepthTriangulate : public CDlgPointCloudTriangulate {
 public:
  std::atomic<bool> hold{false};
  std::atomic<bool> entered{false};

 protected:
  bool RunDriver(VexaTempl::Vx3DPoissonTriangluation& driver) override {
    entered = true;
    while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    SmallRun(driver);
    return CDlgPointCloudTriangulate::RunDriver(driver);
  }
};

// A sphere of radius 5 as one active cloud with outward normals.
void AddSphereCloud(VxProject& project) {
  VxPointCloud* cloud = project.GetPointCloudContainer().AddCloud();
  const double golden = M_PI * (3.0 - std::sqrt(5.0));
  const int n = 1500;
  for (int i = 0; i < n; ++i) {
    const double z = -1.0 + 2.0 * (i + 0.5) / n, r = std::sqrt(std::max(0.0, 1.0 - z * z)), phi = golden * i;
    VxScanPoint3d p(100 + 5 * r * std::cos(phi), 200 + 5 * r * std::sin(phi), 30 + 5 * z, 0u);
    p.nx = float(r * std::cos(phi)), p.ny = float(r * std::sin(phi)), p.nz = float(z);
    cloud->AddPoint(p);
  }
}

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
    dialog.accept();
    ASSERT_TRUE(WaitForRun(dialog));
    EXPECT_FLOAT_EQ(dialog.trimValue, 6.3f);
    EXPECT_EQ(dialog.depth, 9);
    EXPECT_NE(dialog.thread, std::this_thread::get_id());
    // The failed run says why and ends as cancelled.
    EXPECT_EQ(dialog.GetStatus(), Status::ReconstructionFailed);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(VxPrompts::TakeRecordedTexts(),
              QStringList{QString::fromStdString(VxTriangulationStatusText(Status::ReconstructionFailed))});
    EXPECT_TRUE(dialog.IsOkEnabled());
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
  ASSERT_TRUE(WaitForRun(dialog));
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  const QStringList said = VxPrompts::TakeRecordedTexts();
  ASSERT_EQ(said.size(), 1);
  EXPECT_EQ(said[0].toStdString(), VxTriangulationStatusText(dialog.GetStatus()));
  EXPECT_NE(dialog.GetStatus(), Status::Ok);
}

// The reconstruction on the worker thread gives the mesh the computation
// gives on its own; the dialog answers while it runs, and Cancel during the
// run drops the result.
TEST_F(MeshDialogs, ReconstructionOnTheWorkerGivesTheSameMeshAndCancelDropsIt) {
  AddSphereCloud(project);
  struct Direct : VxPointCloudTriangulation {
    bool RunDriver(VexaTempl::Vx3DPoissonTriangluation& driver) override {
      SmallRun(driver);
      return VxPointCloudTriangulation::RunDriver(driver);
    }
  } alone;
  alone.m_project = &project;
  alone.m_useObjectPoints = false;
  VxMesh* expected = alone.CalcTriangulation(0);
  ASSERT_NE(expected, nullptr) << int(alone.GetStatus());
  ASSERT_EQ(project.GetMeshContainer().GetList().Count(), 1);

  {
    SmallDepthTriangulate dialog;
    dialog.m_project = &project;
    dialog.OnInitDialog();
    dialog.DensitySlider()->setValue(60);
    dialog.QualitySlider()->setValue(0);
    dialog.hold = true;
    dialog.accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.entered.load(); }, 10000));
    // Running: the events are handled, OK waits, a second OK starts nothing.
    EXPECT_TRUE(dialog.IsRunning());
    EXPECT_FALSE(dialog.IsOkEnabled());
    dialog.accept();
    dialog.hold = false;
    ASSERT_TRUE(WaitForRun(dialog));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    VxMesh* mesh = dialog.ResultMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(project.GetMeshContainer().GetList().Count(), 2);
    EXPECT_EQ(mesh->m_vertices.size(), expected->m_vertices.size());
    EXPECT_EQ(mesh->m_triangles.size(), expected->m_triangles.size());
    const VxBoundingBox3d &got = mesh->m_boundingBox, &want = expected->m_boundingBox;
    for (auto [a, b] : {std::pair{got.Xmin(), want.Xmin()},
                        {got.Xmax(), want.Xmax()},
                        {got.Ymin(), want.Ymin()},
                        {got.Ymax(), want.Ymax()},
                        {got.Zmin(), want.Zmin()},
                        {got.Zmax(), want.Zmax()}})
      EXPECT_NEAR(a, b, 1e-5);
    EXPECT_TRUE(VxPrompts::TakeRecordedTexts().isEmpty());
  }

  SmallDepthTriangulate dialog;
  dialog.m_project = &project;
  dialog.OnInitDialog();
  dialog.hold = true;
  dialog.accept();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.entered.load(); }, 10000));
  const QStringList before = QDir(folder.path()).entryList(QDir::Files);
  dialog.reject();
  EXPECT_TRUE(dialog.IsRunning());  // the run goes on to its end
  dialog.hold = false;
  ASSERT_TRUE(WaitForRun(dialog));
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(dialog.ResultMesh(), nullptr);
  EXPECT_EQ(project.GetMeshContainer().GetList().Count(), 2);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);  // no file left behind
  EXPECT_TRUE(VxPrompts::TakeRecordedTexts().isEmpty());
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
