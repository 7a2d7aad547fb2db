// The target wizard with real runs on the test field: the unattended run
// that calibrates the project's camera and writes the camera file and the
// calibration line, a calibration refused for too few control points, a
// missing coordinate file, and the photo page's selection and camera rules.

#include "compute/autoorient/tests/support/TargetField.h"
#include "compute/orient/tests/BundleTestSupport.h"
#include "compute/project/VxProject.h"
#include "compute/project/VxVirtualProject.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointList.h"
#include "gui/common/CHistoryCombo.h"
#include "gui/measure/camera/CCameraComboBox.h"
#include "gui2/autotarget/CDlgAutoOrientTargetWizzard.h"
#include "gui2/bundle/VXBundleAdjustGUI.h"
#include "gui2/tests/Gui2TestSupport.h"
#include "imaging/attributes/VxAttributeExif.h"
#include "mfcutil/labels/CStaticEx.h"
#include "mfcutil/logbox/CXListBox.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using autoorient_test::TargetField;
using autoorient_test::TargetFieldOptions;

namespace {

constexpr int kRunMs = 300000;

class AutoTargetWizard : public ::testing::Test {
 protected:
  void SetUp() override { VXBundleAdjustGUI::SetDefaultEngineRunner(orient_test::InProcessEngine()); }
  void TearDown() override {
    CXListBox::SetLogFilename(QString());
    VXBundleAdjustGUI::SetDefaultEngineRunner(VxKavrinEngineRunner());
  }
  projecttest::TempFolder folder;
};

bool Logged(const VxCaptureLog& log, const std::string& start) {
  return std::any_of(log.lines.begin(), log.lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

bool WaitHidden(QWidget& widget) {
  return QTest::qWaitFor([&] { return !widget.isVisible(); }, kRunMs);
}

}  // namespace

TEST_F(AutoTargetWizard, UnattendedCalibrationReplacesTheCameraAndWritesItsFile) {
  TargetFieldOptions options;
  options.cOffset = 0.15;
  TargetField field(folder.dir, options);
  VxProject& user = field.Project();
  user.SetProjectFilename(String((folder.dir + "/field.pro").c_str()));
  const double cBefore = user.GetCameraList()->First()->c;
  VxVirtualProject handle(&user);
  CDlgAutoOrientTargetWizzard wizard;
  wizard.SetCmdLine(QString::fromStdString(field.CooFile()), true);
  wizard.SetMeasure(&handle);
  VxCaptureLog applicationLog;
  wizard.AddPages();
  // As stored by an earlier use of the file: a named file is used then.
  wizard.PhotoSelectPage()->m_bUseCooFile = 1;
  wizard.show();
  ASSERT_TRUE(WaitHidden(wizard));
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
  EXPECT_TRUE(wizard.Transferred());
  EXPECT_FALSE(wizard.Failed());
  const VxAutoOrientTargetSummary& s = wizard.Summary();
  EXPECT_EQ(s.orientedPhotos, 8);
  ASSERT_TRUE(s.calibrated);
  // No EXIF focal length: the first photo's own camera is calibrated and
  // replaces the project's camera of its id.
  EXPECT_TRUE(Logged(applicationLog, "3:Keine Brennweite"));
  EXPECT_EQ(s.cameraId, 1u);
  EXPECT_EQ(user.GetCameraList()->Count(), 1);
  EXPECT_NE(user.GetCameraList()->First()->c, cBefore);
  EXPECT_EQ(s.cameraFile, VxOrientAutoTarget::CameraFileWritten);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(s.cameraFileName))) << s.cameraFileName;
  // The log and, once, the calibration line beside the project.
  QFile alog(QString::fromStdString(folder.dir + "/field.alog"));
  ASSERT_TRUE(alog.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(alog.readAll());
  EXPECT_TRUE(text.contains("* VEXAMETRIC Automatic Target Detection Start"));
  EXPECT_TRUE(text.contains("Gefundene Zielmarken:"));
  EXPECT_TRUE(text.contains("Orientated Images: 8 / 8"));
  QFile csv(QString::fromStdString(folder.dir + "/field.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QByteArray line = csv.readAll();
  EXPECT_EQ(line.count('\n'), 1);
  EXPECT_TRUE(line.contains(';'));
  EXPECT_FALSE(line.contains('\t'));
}

TEST_F(AutoTargetWizard, TooFewControlPointsFailWithoutTransfer) {
  TargetFieldOptions options;
  options.controlPoints = 4;
  TargetField field(folder.dir, options);
  VxProject& user = field.Project();
  user.SetProjectFilename(String((folder.dir + "/field.pro").c_str()));
  VxVirtualProject handle(&user);
  CDlgAutoOrientTargetWizzard wizard;
  wizard.SetCmdLine(QString::fromStdString(field.CooFile()), true);
  wizard.SetMeasure(&handle);
  wizard.AddPages();
  wizard.PhotoSelectPage()->m_bUseCooFile = 1;
  VxCaptureLog applicationLog;
  wizard.show();
  ASSERT_TRUE(WaitHidden(wizard));
  EXPECT_TRUE(wizard.Failed());
  EXPECT_FALSE(wizard.Transferred());
  EXPECT_EQ(wizard.Summary().status, VxOrientAutoTarget::TooFewControlPoints);
  EXPECT_TRUE(Logged(applicationLog, "3:Es sind zuwenige Passpunkte"));
  for (VxPhoto* photo = user.FirstPhoto(); photo; photo = photo->Next()) EXPECT_FALSE(photo->HasAOR());
}

TEST_F(AutoTargetWizard, MissingCoordinateFileEndsAnUnattendedRun) {
  TargetField field(folder.dir);
  VxProject& user = field.Project();
  user.SetProjectFilename(String((folder.dir + "/field.pro").c_str()));
  VxVirtualProject handle(&user);
  CDlgAutoOrientTargetWizzard wizard;
  const QString missing = QString::fromStdString(folder.dir + "/gone.coo");
  wizard.SetCmdLine(missing, false);
  wizard.SetMeasure(&handle);
  wizard.AddPages();
  CPageAutoTarget1PhotoSelect* page = wizard.PhotoSelectPage();
  // A stored choice to use the file is kept in an unattended run.
  page->m_bUseCooFile = 1;
  VxCaptureLog applicationLog;
  wizard.show();
  ASSERT_TRUE(WaitHidden(wizard));
  EXPECT_TRUE(wizard.Failed());
  EXPECT_FALSE(wizard.Transferred());
  EXPECT_TRUE(Logged(applicationLog, "3:Kann Datei " + missing.toStdString()));
  EXPECT_EQ(wizard.Working().GetCooList()->Count(), 0);
}

TEST_F(AutoTargetWizard, PhotoPageSelectionCameraAndCoordinateFile) {
  TargetField field(folder.dir);
  VxProject& user = field.Project();
  user.SetProjectFilename(String((folder.dir + "/field.pro").c_str()));
  VxVirtualProject handle(&user);
  CDlgAutoOrientTargetWizzard wizard;
  wizard.SetMeasure(&handle);
  wizard.AddPages();
  wizard.show();
  CPageAutoTarget1PhotoSelect* page = wizard.PhotoSelectPage();
  ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.currentPage() == page; }));
  EXPECT_EQ(page->SelectionText()->text(), QStringLiteral("Selektierte Bilder: 8"));
  EXPECT_TRUE(page->CalibrateBox()->isEnabled());
  page->SelectAll(false);
  EXPECT_EQ(page->SelectionText()->text(), QStringLiteral("Selektierte Bilder: 0"));
  EXPECT_FALSE(page->CalibrateBox()->isEnabled());
  EXPECT_FALSE(wizard.button(QWizard::NextButton)->isEnabled());
  page->SelectAll(true);
  EXPECT_EQ(page->SelectionText()->text(), QStringLiteral("Selektierte Bilder: 8"));
  EXPECT_TRUE(wizard.button(QWizard::NextButton)->isEnabled());
  EXPECT_TRUE(page->Link()->text().endsWith("/marker.html"));

  // A new camera through the dialog's answer.
  page->m_AskCamera = [](VxAutoTargetCameraAnswer& answer) {
    answer.designation = QStringLiteral("Feld");
    answer.focalLength = 8.0;
    return true;
  };
  ASSERT_TRUE(page->NewCamera());
  EXPECT_EQ(page->m_bCalibrate, 1);
  EXPECT_TRUE(page->CalibrateBox()->isChecked());
  const unsigned newId = page->CameraCombo()->GetSelCameraId();
  EXPECT_EQ(newId, 2u);
  EXPECT_EQ(wizard.Working().FirstPhoto()->GetCamera().GetId(), 2u);
  EXPECT_EQ(user.GetCameraList()->Count(), 1);  // the user's project is untouched

  // Leaving the page empties the working points, with the file read anew.
  wizard.Working().GetCooList()->Add(new VxPoint);
  page->m_bUseCooFile = 0;
  EXPECT_TRUE(page->validatePage());
  EXPECT_EQ(wizard.Working().GetCooList()->Count(), 0);
  page->SetUseCooFile(true);
  page->CooFileCombo()->AddString(QString::fromStdString(field.CooFile()));
  EXPECT_TRUE(page->validatePage());
  EXPECT_EQ(wizard.Working().GetCooList()->Count(), static_cast<int>(field.ControlIds().size()));
  EXPECT_TRUE(wizard.OrientAutoTarget().m_Orientation.m_bCalibrate);
  EXPECT_EQ(wizard.OrientAutoTarget().m_Orientation.m_CalibCameraId, newId);
  page->SetUseCooFile(false);
  wizard.reject();
}

TEST_F(AutoTargetWizard, HeadlessCalibCameraMakesTheCameraFromExifAsTheWizardDoes) {
  TargetField field(folder.dir);
  VxProject& user = field.Project();
  ExifInfo info;
  info.IsExif = 1;
  info.FocalLength = 8.0f;
  std::strncpy(info.CameraModel, "Feldkamera", sizeof info.CameraModel - 1);
  auto* exif = new VxAttributeExif;
  exif->SetInfo(info);
  user.FirstPhoto()->AddAttribute(exif);
  VxAutoOrientOptions options;
  options.m_EngineRunner = orient_test::InProcessEngine();
  VxAutoOrientTargetCamera camera;
  camera.choose = [](VxOrientAutoTarget& orient, unsigned int) { return VxAutoTargetCalibCameraOfFirstPhoto(orient); };
  const VxAutoOrientTargetSummary s = VxRunAutoOrientTarget(user, field.CooFile(), 1, options, camera);
  EXPECT_TRUE(s.transferred);
  ASSERT_TRUE(s.calibrated);
  // The new camera joins the user's project beside the old one.
  EXPECT_EQ(user.GetCameraList()->Count(), 2);
  EXPECT_EQ(s.cameraId, 2u);
  EXPECT_STREQ(s.camera.GetName().chars(), "Feldkamera 8.0 mm");
}

TEST(AutoTargetCameraDialog, OkFollowsTheFocalLength) {
  VxCameraList cameras;
  cameras.Add(new VxCamera(1, 0.0, 0, 0, 0, 0, 0, "leer"));
  cameras.Add(new VxCamera(2, 24.0, 0, 0, 0, 0, 14, "Vorlage"));
  CDlgAutoTargetCameraParam dialog;
  dialog.m_pCameraList = &cameras;
  QTimer::singleShot(0, &dialog, [&] {
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    dialog.FocalEdit()->setText(QStringLiteral("8"));
    dialog.FocalChanged();
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    dialog.FocalEdit()->setText(QStringLiteral("0 mm"));
    dialog.FocalChanged();
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    dialog.TemplateCombo()->SelectCamera(1u);
    dialog.TemplateChanged();
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    dialog.TemplateCombo()->SelectCamera(2u);
    dialog.TemplateChanged();
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("Vorlage"));
    dialog.OkButton()->click();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(dialog.m_FocalLength, 24.0);
  ASSERT_NE(dialog.m_pTemplate, nullptr);
  EXPECT_EQ(dialog.m_pTemplate->GetId(), 2u);
}
