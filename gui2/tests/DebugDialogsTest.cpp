// The automatic orientation's developer and test dialogs on small projects:
// one of each per process, shown again with their values after OK, the
// Shift rule of the entry, a thread count out of range refused, the photo
// combos and the list of the test dialog, and the project tools behind
// "Punktwolke" and "Coo Lokalisieren".

#include "compute/project/VxProject.h"
#include "core/geometry/VxVector.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointCloud.h"
#include "core/model/VxPointList.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxModifierKeys.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui2/VxRegisterGui2.h"
#include "gui2/debug/CDlgAutoOrient.h"
#include "gui2/debug/VxAutoDebugTools.h"
#include "gui2/tests/Gui2TestSupport.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "match/dense/VxAttributeHdMeasure.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A digital photo; with a folder its image file exists there.
VxPhoto* AddPhoto(VxProject& project, unsigned id, bool oriented, const QTemporaryDir* folder = nullptr) {
  const QString name = QStringLiteral("p%1.jpg").arg(id);
  const QString path = folder ? folder->filePath(name) : name;
  if (folder) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
  }
  auto* photo = new VxPhoto(id, String(path.toUtf8().constData()));
  photo->SetPhototype(Digital);
  photo->SetHasAOR(oriented);
  photo->SetPosAOR(10.0 * id, 5.0, 3.0);
  project.GetPhotoList()->Add(photo);
  return photo;
}

// The facade's start with a measuring object made here.
struct Facade : CVexaAppBaseStatic {
  using CVexaAppBaseStatic::StartVexametric;
};

// The measuring object of the application facade on a project while it
// lives; the dialogs of the process go with it.
class DebugDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    Facade::StartVexametric(std::make_unique<VxMeasureGUI>());
    CVexaAppBaseStatic::GetMeasureObject()->SetProject(&project);
  }
  void TearDown() override {
    CDlgAutoOrientSingleton::DestroyWindow();
    CDlgAutoTestSingleton::DestroyWindow();
    VxSetModifierKeySource({});
    CVexaAppBaseStatic::GetMeasureObject()->SetProject(nullptr);
    CVexaAppBaseStatic::EndVexametric();
  }
  VxProject project;
  QTemporaryDir folder;
};

}  // namespace

TEST_F(DebugDialogs, OneDeveloperDialogKeptWithItsValuesAndShiftOpensTheTestDialog) {
  for (unsigned id = 1; id <= 3; ++id) AddPhoto(project, id, true);
  VxRegisterGui2({});
  ASSERT_TRUE(VxLaunch::RunDlgAutoOrientDebug.IsSet());
  VxLaunch::RunDlgAutoOrientDebug();
  ASSERT_TRUE(CDlgAutoOrientSingleton::IsRunning());
  CDlgAutoOrient* dialog = CDlgAutoOrientSingleton::Dlg();
  EXPECT_EQ(dialog->PhotoCombo(4057)->GetSelPhotoId(), 1u);
  EXPECT_EQ(dialog->PhotoCombo(4320)->GetSelPhotoId(), 2u);
  EXPECT_EQ(static_cast<QLineEdit*>(dialog->Control(4068))->text(), QStringLiteral("8"));
  EXPECT_TRUE(static_cast<QLineEdit*>(dialog->Control(4071))->text().startsWith(QStringLiteral("0.0000")));

  // A second call while it is shown changes nothing.
  dialog->PhotoCombo(4320)->SelectPhoto(3u);
  static_cast<QLineEdit*>(dialog->Control(4061))->setText(QStringLiteral("7"));
  VxLaunch::RunDlgAutoOrientDebug();
  EXPECT_EQ(CDlgAutoOrientSingleton::Dlg(), dialog);
  EXPECT_EQ(dialog->PhotoCombo(4320)->GetSelPhotoId(), 3u);
  // OK only hides it; the next call shows it with the old values.
  dialog->Button(1)->click();
  EXPECT_FALSE(CDlgAutoOrientSingleton::IsRunning());
  VxLaunch::RunDlgAutoOrientDebug();
  EXPECT_TRUE(CDlgAutoOrientSingleton::IsRunning());
  EXPECT_EQ(CDlgAutoOrientSingleton::Dlg(), dialog);
  EXPECT_EQ(dialog->PhotoCombo(4320)->GetSelPhotoId(), 3u);
  EXPECT_EQ(static_cast<QLineEdit*>(dialog->Control(4061))->text(), QStringLiteral("7"));

  // Shift held: the test dialog, the developer dialog left as it is.
  VxSetModifierKeySource([] {
    VxModifierKeys keys;
    keys.ctrl = keys.shift = true;
    return keys;
  });
  VxLaunch::RunDlgAutoOrientDebug();
  EXPECT_TRUE(CDlgAutoTestSingleton::IsRunning());
  EXPECT_EQ(CDlgAutoOrientSingleton::Dlg(), dialog);
  EXPECT_TRUE(dialog->isVisible());
}

// The end of the event loop takes both dialogs, before the statics go.
TEST_F(DebugDialogs, TheEndOfTheEventLoopDestroysBoth) {
  AddPhoto(project, 1, true);
  QPointer<CDlgAutoOrient> developer = CDlgAutoOrientSingleton::Dlg();
  QPointer<CDlgAutoTest> test = CDlgAutoTestSingleton::Dlg();
  developer->Button(2)->click();
  ASSERT_TRUE(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
  EXPECT_TRUE(developer.isNull());
  EXPECT_TRUE(test.isNull());
  EXPECT_FALSE(CDlgAutoOrientSingleton::IsRunning());
  EXPECT_FALSE(CDlgAutoTestSingleton::IsRunning());
}

TEST_F(DebugDialogs, AThreadCountOutOfRangeIsRefusedAndTheButtonDoesNothing) {
  AddPhoto(project, 1, true);
  AddPhoto(project, 2, true);
  CDlgAutoOrient* dialog = CDlgAutoOrientSingleton::Dlg();
  VxScriptedPrompts prompts;
  for (const char* text : {"0", "112"}) {
    static_cast<QLineEdit*>(dialog->Control(4068))->setText(QString::fromLatin1(text));
    EXPECT_FALSE(dialog->UpdateData(true)) << text;
  }
  static_cast<QLineEdit*>(dialog->Control(4068))->setText(QStringLiteral("112"));
  // "Offset ID Coo , Imo" reads the fields first: nothing is renumbered.
  project.GetCooList()->Add(new VxPoint(5, 0, 0, 0));
  static_cast<QLineEdit*>(dialog->Control(4454))->setText(QStringLiteral("100"));
  dialog->Button(4113)->click();
  EXPECT_EQ(project.GetCooList()->First()->GetId(), 5u);
  const QStringList shown = prompts.Take();
  ASSERT_EQ(shown.size(), 3);
  EXPECT_TRUE(shown.back().contains(QStringLiteral("zwischen 1 und 111"))) << shown.back().toStdString();
  static_cast<QLineEdit*>(dialog->Control(4068))->setText(QStringLiteral("111"));
  EXPECT_TRUE(dialog->UpdateData(true));
  EXPECT_EQ(dialog->m_NbrThreads, 111u);
}

TEST_F(DebugDialogs, TestDialogNeedsThreePhotosAndListsTheOrientedOnes) {
  AddPhoto(project, 1, true, &folder);
  AddPhoto(project, 2, true, &folder);
  CDlgAutoTest* two = CDlgAutoTestSingleton::Dlg();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(two->PhotoCombo(i)->count(), 0);
  EXPECT_EQ(two->PhotoList()->GetItemCount(), 0);
  CDlgAutoTestSingleton::DestroyWindow();
  EXPECT_FALSE(CDlgAutoTestSingleton::IsRunning());

  AddPhoto(project, 3, true, &folder);
  AddPhoto(project, 4, false, &folder);
  AddPhoto(project, 5, true, &folder);
  CDlgAutoTest* dialog = CDlgAutoTestSingleton::Dlg();
  EXPECT_EQ(dialog->PhotoCombo(0)->GetSelPhotoId(), 1u);
  EXPECT_EQ(dialog->PhotoCombo(1)->GetSelPhotoId(), 2u);
  EXPECT_EQ(dialog->PhotoCombo(2)->GetSelPhotoId(), 3u);
  ASSERT_EQ(dialog->PhotoList()->GetItemCount(), 4);
  for (int row = 0; row < 4; ++row) EXPECT_TRUE(dialog->PhotoList()->GetItemPhoto(row)->HasAOR());
  // The project was taken when the dialog was made: a later photo is not.
  AddPhoto(project, 6, true, &folder);
  dialog->Button(2)->click();
  EXPECT_EQ(CDlgAutoTestSingleton::Dlg(), dialog);
  EXPECT_EQ(dialog->DenseProject().GetLocalProject().GetPhotoList()->Count(), 4);
}

TEST(AutoDebugTools, PhotoCloudAndCoordinatesToTheOrigin) {
  VxProject project;
  VxPhoto* photo = AddPhoto(project, 1, true);
  auto* image = new VexaGmImage(GearRect(4, 3));
  VxPixel colour;
  colour.red = 10;
  colour.green = 20;
  colour.blue = 30;
  image->FillImage(colour);
  auto* attribute = new VxAttributeImage();
  attribute->SetImage(image);
  photo->AddAttribute(attribute);
  VxPointCloud* cloud = VxAddPhotoPointCloud(project, *photo);
  ASSERT_NE(cloud, nullptr);
  EXPECT_STREQ(cloud->GetName().chars(), "Photo");
  EXPECT_EQ(cloud->Points().capacity(), 20u);
  ASSERT_EQ(cloud->Count(), 12u);
  EXPECT_TRUE(project.IsDirty());
  EXPECT_EQ((*cloud)[5].x, 1.0);
  EXPECT_EQ((*cloud)[5].y, 1.0);
  EXPECT_EQ((*cloud)[5].GetColor(), 10u + 256u * 20u + 65536u * 30u);
  VxPhoto bare(2, String("none.jpg"));
  EXPECT_EQ(VxAddPhotoPointCloud(project, bare), nullptr);

  EXPECT_FALSE(VxMoveCooToOrigin(project));
  project.GetCooList()->Add(new VxPoint(1, 4.0, -2.0, 7.0));
  project.GetCooList()->Add(new VxPoint(2, 6.0, 3.0, 1.0));
  ASSERT_TRUE(VxMoveCooToOrigin(project));
  const VxPoint* p = project.GetCooList()->First();
  EXPECT_DOUBLE_EQ(p->X, 0.0);
  EXPECT_DOUBLE_EQ(p->Y, 0.0);
  EXPECT_DOUBLE_EQ(p->Z, 6.0);
  double x = 0, y = 0, z = 0;
  photo->GetPosAOR(&x, &y, &z);
  EXPECT_DOUBLE_EQ(x, 6.0);
  EXPECT_DOUBLE_EQ(y, 7.0);
  EXPECT_DOUBLE_EQ(z, 2.0);

  // The GPS positions leave their list for the object points' end.
  VxPointList positions;
  positions.Add(new VxPoint(101, 1, 2, 3));
  positions.Add(new VxPoint(102, 4, 5, 6));
  VxMovePointsToCoo(project, positions);
  EXPECT_EQ(positions.Count(), 0);
  ASSERT_EQ(project.GetCooList()->Count(), 4);
  EXPECT_EQ(project.GetCooList()->Get(3)->GetId(), 102u);

  // Only the active clouds move, with their boxes.
  VxPointCloud* off = project.GetPointCloudContainer().AddCloud(1, "aus");
  off->AddPoint(VxScanPoint3d(0, 0, 0, 0));
  off->ClearFlag(2);
  VxMoveActiveClouds(project, VxVector(1.0, -2.0, 0.5));
  EXPECT_DOUBLE_EQ((*cloud)[5].x, 2.0);
  EXPECT_DOUBLE_EQ((*cloud)[5].y, -1.0);
  EXPECT_DOUBLE_EQ((*cloud)[5].z, 0.5);
  EXPECT_DOUBLE_EQ(cloud->GetBoundingBox().Xmin(), 1.0);
  EXPECT_DOUBLE_EQ((*off)[0].x, 0.0);
}

// "MSR Detector": the regions of each photo into its descriptor file
// beside the image; the attribute goes again, an image held stays.
TEST_F(DebugDialogs, MserDetectorWritesTheDescriptorFiles) {
  VxPhoto* photo = AddPhoto(project, 1, true, &folder);
  AddPhoto(project, 2, true);  // no image to be had
  auto* image = new VexaGmImage(GearRect(64, 48));
  VxPixel dark;
  image->FillImage(dark);
  auto* attribute = new VxAttributeImage();
  attribute->SetImage(image);
  photo->AddAttribute(attribute);
  CDlgAutoOrient* dialog = CDlgAutoOrientSingleton::Dlg();
  dialog->Button(4434)->click();
  EXPECT_TRUE(QFile::exists(folder.filePath("p1.hdimo")));
  EXPECT_EQ(VxAttributeHdMeasure::Find(photo), nullptr);
  EXPECT_NE(VxAttributeImage::Find(photo), nullptr);
}
