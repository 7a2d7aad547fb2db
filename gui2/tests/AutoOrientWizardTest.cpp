// The automatic orientation wizard with real runs on rendered scenes: the
// unattended run on the ring takes its oriented photos into the project;
// photos without a common pair (or none that orients) offer Finish only
// and leave the project as it was; Cancel during the analysis closes only after the worker's last
// message; an unattended run without a usable photo fails on the start
// page; the start page's photo strips and the Next caption.

#include "adjust/runner/KloaderEngine.h"
#include "compute/project/VxProject.h"
#include "compute/project/VxVirtualProject.h"
#include "core/model/VxPhoto.h"
#include "gui/framework/cmdline/VxAutoOrientCmdLineParam.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui2/autoorient/CDlgAutoOrientWizzard.h"
#include "gui2/bundle/VXBundleAdjustGUI.h"
#include "gui2/tests/Gui2TestSupport.h"
#include "imaging/attributes/VxPhotoImageServices.h"
#include "imaging/import/VxImportPhotoFolder.h"
#include "imaging/scenefiles/VxSceneFiles.h"
#include "match/maps/VxAutoMeasureComm.h"
#include "mfcutil/logbox/CXListBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

constexpr int kRunMs = 300000;

// A rendered scene, made once per test program and copied for each test
// (the runs write their caches beside the photos).
QString SceneFolder(const std::string& name) {
  static std::map<std::string, std::unique_ptr<QTemporaryDir>> scenes;
  auto& dir = scenes[name];
  if (!dir) {
    dir = std::make_unique<QTemporaryDir>();
    VxSceneDescription scene;
    std::string error;
    if (!VxMakeNamedScene(name, scene) || !VxWriteScene(scene, dir->path().toStdString(), error)) return QString();
  }
  return dir->path();
}

// The photos of the scene in a fresh folder, imported into the project.
int Import(const std::string& scene, const QTemporaryDir& into, VxProject& project) {
  const QDir source(SceneFolder(scene));
  for (const QString& file : source.entryList(QDir::Files)) QFile::copy(source.filePath(file), into.filePath(file));
  const int usable = VxImportPhotoFolder(project, into.path().toStdString(), {}).Usable();
  project.SetProjectFilename(String(into.filePath("Scene.pro").toUtf8().constData()));
  return usable;
}

int Oriented(VxProject& project) {
  int n = 0;
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) n += photo->HasAOR() ? 1 : 0;
  return n;
}

class AutoOrientWizard : public ::testing::Test {
 protected:
  void SetUp() override {
    VxRegisterPhotoImageServices();
    VXBundleAdjustGUI::SetDefaultEngineRunner(MakeKloaderEngineRunner());
  }
  void TearDown() override { CXListBox::SetLogFilename(QString()); }
};

bool WaitHidden(QWidget& widget) {
  return QTest::qWaitFor([&] { return !widget.isVisible(); }, kRunMs);
}

}  // namespace

TEST_F(AutoOrientWizard, UnattendedRingTakesTheOrientedPhotosIntoTheProject) {
  QTemporaryDir dir;
  VxProject user;
  ASSERT_EQ(Import("ring", dir, user), 8);
  VxVirtualProject handle(&user);
  CDlgAutoOrientWizzard wizard;
  VxAutoOrientCmdLineParam param;
  param.m_NbrCPU = 2;
  wizard.SetCmdLine(param);
  wizard.SetMeasure(&handle);
  wizard.AddPages();
  VxCaptureLog applicationLog;
  wizard.show();
  ASSERT_TRUE(WaitHidden(wizard));
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
  // Unattended, the pages' lines go to the application log too (without
  // the list's own time stamp), the result block with them.
  const auto logged = [&](const std::string& line) {
    return std::find(applicationLog.lines.begin(), applicationLog.lines.end(), "3:" + line) !=
           applicationLog.lines.end();
  };
  EXPECT_TRUE(logged("Starte Analyse der digitalen Bilder...."));
  EXPECT_TRUE(logged("Absolute und Globale Orientierung"));
  EXPECT_TRUE(logged("Orientated Images: 8 / 8"));
  EXPECT_TRUE(wizard.Transferred());
  EXPECT_FALSE(wizard.Failed());
  EXPECT_EQ(Oriented(user), 8);
  EXPECT_GT(user.GetCooList()->Count(), 100);
  EXPECT_EQ(wizard.Summary().orientedPhotos, 8);
  // The log beside the project holds both stages and the result.
  QFile log(dir.filePath("Scene.alog"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(text.contains("Starte Analyse der digitalen Bilder")) << text.toStdString();
  EXPECT_TRUE(text.contains("Absolute und Globale Orientierung")) << text.toStdString();
  EXPECT_TRUE(text.contains("Orientated Images: 8 / 8"));
}

TEST_F(AutoOrientWizard, UnrelatedPhotosOfferFinishOnlyAndTransferNothing) {
  QTemporaryDir dir;
  VxProject user;
  ASSERT_EQ(Import("unrelated", dir, user), 2);
  VxVirtualProject handle(&user);
  CDlgAutoOrientWizzard wizard;
  wizard.SetMeasure(&handle);
  wizard.AddPages();
  wizard.show();
  wizard.PressNext();
  ASSERT_EQ(wizard.currentPage(), wizard.StartPage());
  wizard.PressNext();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return wizard.currentPage() == wizard.OrientPage() && !wizard.Driver().IsRunning(); }, kRunMs));
  // The two photos may pass the fast check as neighbours; no pair orients.
  EXPECT_FALSE(VxAutoOrientResultUsable(wizard.Summary()));
  EXPECT_EQ(wizard.Summary().orientedPhotos, 0);
  EXPECT_EQ(wizard.Driver().Buttons(), unsigned(VxWizardDriver::kFinish));
  QAbstractButton* finish = wizard.button(QWizard::FinishButton);
  ASSERT_TRUE(finish && finish->isVisible() && finish->isEnabled());
  finish->click();
  ASSERT_TRUE(WaitHidden(wizard));
  EXPECT_FALSE(wizard.Transferred());
  EXPECT_EQ(Oriented(user), 0);
  EXPECT_EQ(user.GetCooList()->Count(), 0);
}

TEST_F(AutoOrientWizard, CancelDuringTheAnalysisClosesAfterTheLastMessage) {
  QTemporaryDir dir;
  VxProject user;
  ASSERT_EQ(Import("ring", dir, user), 8);
  VxVirtualProject handle(&user);
  CDlgAutoOrientWizzard wizard;
  wizard.SetMeasure(&handle);
  wizard.AddPages();
  wizard.show();
  wizard.PressNext();
  wizard.PressNext();
  ASSERT_EQ(wizard.currentPage(), wizard.AnalyzePage());
  ASSERT_TRUE(wizard.Driver().IsRunning());
  wizard.reject();
  // The stop is asked for; the wizard waits for the worker.
  EXPECT_TRUE(wizard.isVisible());
  EXPECT_EQ(GetMeasureComm().m_Cancel.load(), 1);
  ASSERT_TRUE(WaitHidden(wizard));
  EXPECT_EQ(wizard.result(), QDialog::Rejected);
  CXListBox* log = wizard.AnalyzePage()->Log();
  bool logged = false;
  for (int i = 0; i < log->GetCount(); ++i) logged |= log->GetText(i).contains("wird abgebrochen");
  EXPECT_TRUE(logged);
  EXPECT_FALSE(wizard.Transferred());
  EXPECT_EQ(Oriented(user), 0);
  EXPECT_EQ(user.GetCooList()->Count(), 0);
}

TEST_F(AutoOrientWizard, UnattendedWithoutUsablePhotoFailsOnTheStartPage) {
  QTemporaryDir dir;
  VxProject user;
  user.SetProjectFilename(String(dir.filePath("Empty.pro").toUtf8().constData()));
  VxVirtualProject handle(&user);
  CDlgAutoOrientWizzard wizard;
  wizard.SetCmdLine(VxAutoOrientCmdLineParam());
  wizard.SetMeasure(&handle);
  wizard.AddPages();
  wizard.show();
  ASSERT_TRUE(WaitHidden(wizard));
  EXPECT_EQ(wizard.result(), QDialog::Rejected);
  EXPECT_TRUE(wizard.Failed());
  EXPECT_FALSE(wizard.Transferred());
  // The analysis never started.
  EXPECT_EQ(wizard.AnalyzePage()->Log()->GetCount(), 0);
}

TEST_F(AutoOrientWizard, StartPageStripsSpinsCaptionAndValidation) {
  QTemporaryDir dir;
  VxProject user;
  ASSERT_EQ(Import("ring", dir, user), 8);
  VxVirtualProject handle(&user);
  CDlgAutoOrientWizzard wizard;
  wizard.SetMeasure(&handle);
  wizard.AddPages();
  wizard.show();
  // The imported photos are listed (their pixel frame maps them).
  EXPECT_EQ(wizard.PhotoSelectPage()->PhotoList()->model()->rowCount(), 8);
  EXPECT_TRUE(wizard.PhotoSelectPage()->SelectionText()->text().endsWith(": 8"));
  const QString next = wizard.buttonText(QWizard::NextButton);
  wizard.PressNext();
  CPageAuto2StartOrient* page = wizard.StartPage();
  EXPECT_EQ(wizard.buttonText(QWizard::NextButton), QStringLiteral("Start!"));
  auto* strips = qobject_cast<QCheckBox*>(page->Control(4378));
  auto* fast = qobject_cast<QCheckBox*>(page->Control(4002));
  ASSERT_TRUE(strips && fast);
  EXPECT_TRUE(fast->isChecked());
  strips->click();
  EXPECT_FALSE(fast->isChecked());
  EXPECT_EQ(wizard.OrientAuto().m_bFastPairCheck, 0);
  EXPECT_EQ(wizard.OrientAuto().m_bUsePhotoGrid, 1);
  wizard.back();
  EXPECT_EQ(wizard.buttonText(QWizard::NextButton), next);
  wizard.PressNext();
  EXPECT_FALSE(fast->isEnabled());
  EXPECT_FALSE(fast->isChecked());
  // The spins at their limits.
  wizard.OrientAuto().GetMaxPixelError() = 0.5;
  page->UpdateData(false);
  page->Spin(4336, 1);
  EXPECT_DOUBLE_EQ(wizard.OrientAuto().GetMaxPixelError(), 0.5);
  EXPECT_EQ(qobject_cast<QLineEdit*>(page->Control(4062))->text(), QStringLiteral("0.5 Pixel"));
  // A pixel error outside 0.1..20 is refused with a message; the page stays.
  VxScriptedPrompts prompts;
  qobject_cast<QLineEdit*>(page->Control(4062))->setText(QStringLiteral("25"));
  wizard.PressNext();
  EXPECT_EQ(wizard.currentPage(), page);
  EXPECT_FALSE(wizard.Driver().IsRunning());
  const QStringList shown = prompts.Take();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown.front().contains("zwischen 0.1 und 20")) << shown.front().toStdString();
  // Cancel before the run closes at once.
  wizard.reject();
  EXPECT_FALSE(wizard.isVisible());
  EXPECT_EQ(GetMeasureComm().m_Running.load(), 0);
}

TEST_F(AutoOrientWizard, CancelledPhotoGridEndsTheWizardBeforeAnyRun) {
  QTemporaryDir dir;
  VxProject user;
  ASSERT_EQ(Import("ring", dir, user), 8);
  VxVirtualProject handle(&user);
  CDlgAutoOrientWizzard wizard;
  wizard.SetMeasure(&handle);
  wizard.AddPages();
  wizard.show();
  wizard.PressNext();
  qobject_cast<QCheckBox*>(wizard.StartPage()->Control(4378))->click();
  // The grid editor opens modally on the analysis page; it is cancelled.
  QString editor;
  QTimer::singleShot(300, [&editor] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      editor = modal->objectName();
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    }
  });
  wizard.PressNext();
  ASSERT_TRUE(WaitHidden(wizard));
  EXPECT_EQ(editor, QStringLiteral("CDlgAutoOrientGridDefine"));
  EXPECT_EQ(wizard.result(), QDialog::Rejected);
  EXPECT_EQ(wizard.AnalyzePage()->Log()->GetCount(), 0);
  EXPECT_EQ(GetMeasureComm().m_Running.load(), 0);
}

TEST_F(AutoOrientWizard, ExistingMeasurementsOpenOnTheOrientationPage) {
  VxProject user;
  VxVirtualProject handle(&user);
  CDlgAutoOrientWizzard wizard;
  wizard.OrientAuto().m_bUseExistingImos = true;
  wizard.SetMeasure(&handle);
  wizard.AddPages();
  ASSERT_EQ(wizard.pageIds().size(), 2);
  EXPECT_EQ(wizard.page(wizard.pageIds().front()), wizard.OrientPage());
  EXPECT_EQ(wizard.page(wizard.pageIds().back()), wizard.FinishPage());
}
