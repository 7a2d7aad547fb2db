// The export wizard offscreen: the start page for an empty and a filled
// project, the mode kept after Cancel, the free-format page's file and its
// stored format, and a file that cannot be written.

#include "compute/project/VxProject.h"
#include "gui/common/VxPrompts.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/export/CDlgVexaExportWizzard.h"
#include "gui/export/VxPointExportTokenSequenz.h"
#include "platform/registry/CRegistry.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <string>

namespace {

class ExportWizard : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    VxPrompts::SetMode(VxPrompts::Mode::Scripted);
    VxPrompts::ClearScript();
    m_Project.SetProjectFilename((m_Dir.path() + "/job.imo").toUtf8().constData());
  }
  void TearDown() override {
    Clear();
    VxPrompts::ClearScript();
  }
  static void Clear() {
    CRegistry(HKEY_CURRENT_USER).DeleteKey(kVexaSettingsKey, kExportWizardModeValue);
    CRegistry(HKEY_CURRENT_USER).DeleteKey((std::string(kVexaUserKey) + "\\CooExportFormat").c_str());
  }
  void AddPoints() {
    for (unsigned id = 1; id <= 3; ++id) m_Project.GetCooList()->Add(new VxPoint(id, 1.0 * id, 2.0, 3.5));
  }
  static int StoredMode() {
    int mode = -1;
    ReadSettingsInt(kExportWizardModeValue, &mode);
    return mode;
  }

  QTemporaryDir m_Dir;
  VxProject m_Project;
};

TEST_F(ExportWizard, EmptyProjectOffersOnlyFinishAndCancelStoresTheMode) {
  {
    CDlgVexaExportWizzard wizard("VEXAMETRIC 10 Objekte exportieren");
    wizard.m_pProject = &m_Project;
    wizard.show();
    EXPECT_EQ(wizard.currentId(), CDlgVexaExportWizzard::kStartPage);
    EXPECT_EQ(wizard.m_nMode, VxExportModeNone);
    EXPECT_EQ(wizard.m_pStart->nextId(), -1);
    EXPECT_TRUE(wizard.button(QWizard::FinishButton)->isVisible());
    for (int id : {2267, 2268, 2279, 2276, 2221}) EXPECT_FALSE(wizard.m_pStart->GetChoice(id)->isEnabled()) << id;
    wizard.reject();
  }
  EXPECT_EQ(StoredMode(), 5);
  EXPECT_EQ(VxReadExportWizardMode(), 1);

  AddPoints();
  {
    CDlgVexaExportWizzard wizard("VEXAMETRIC 10 Objekte exportieren");
    wizard.m_pProject = &m_Project;
    wizard.show();
    // The stored 1 has no image measurements: the free format is next.
    EXPECT_EQ(wizard.m_nMode, VxExportModeCoo);
    EXPECT_TRUE(wizard.m_pStart->GetChoice(2279)->isChecked());
    wizard.m_pStart->GetChoice(2276)->setChecked(true);
    EXPECT_EQ(wizard.m_pStart->nextId(), CDlgVexaExportWizzard::kPointCloudPage);
    wizard.reject();
  }
  EXPECT_EQ(StoredMode(), 3);
}

TEST_F(ExportWizard, FreeFormatFinishStoresTheSampleAndWritesCrLfLines) {
  AddPoints();
  CDlgVexaExportWizzard wizard("VEXAMETRIC 10 Objekte exportieren");
  wizard.m_pProject = &m_Project;
  wizard.show();
  wizard.next();
  ASSERT_EQ(wizard.currentId(), CDlgVexaExportWizzard::kCooPage);
  VxPointExportTokenSequenz sample;
  sample.CreateSample();
  EXPECT_EQ(wizard.m_pCoo->m_Sequenz.GetAsText(false), sample.GetAsText(false));
  EXPECT_EQ(wizard.m_pCoo->GetFileField()->text(), m_Dir.path() + "/job.txt");
  EXPECT_FALSE(VxPointExportTokenSequenz("CooExportFormat").Size() > 0) << "stored before Finish";
  ASSERT_TRUE(wizard.m_pCoo->validatePage());
  EXPECT_EQ(VxPointExportTokenSequenz("CooExportFormat").GetAsText(false), sample.GetAsText(false));
  QFile file(m_Dir.path() + "/job.txt");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_EQ(bytes.count("\r\n"), 3) << bytes.toStdString();
  EXPECT_EQ(bytes.count('\n'), 3);
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  wizard.back();
  EXPECT_EQ(wizard.currentId(), CDlgVexaExportWizzard::kStartPage);
}

TEST_F(ExportWizard, UnwritableFileIsReportedAndThePageStays) {
  AddPoints();
  CDlgVexaExportWizzard wizard("VEXAMETRIC 10 Objekte exportieren");
  wizard.m_pProject = &m_Project;
  wizard.show();
  wizard.next();
  ASSERT_EQ(wizard.currentId(), CDlgVexaExportWizzard::kCooPage);
  const QString path = m_Dir.path() + "/missing/points.txt";
  wizard.m_pCoo->GetFileField()->setText(path);
  VxPrompts::TakeRecordedTexts();
  EXPECT_FALSE(wizard.m_pCoo->validatePage());
  const QStringList texts = VxPrompts::TakeRecordedTexts();
  ASSERT_EQ(texts.size(), 1);
  EXPECT_TRUE(texts.front().contains("kann nicht geschrieben werden"));
  EXPECT_EQ(wizard.m_pCoo->GetFileField()->text(), path);
}

}  // namespace
