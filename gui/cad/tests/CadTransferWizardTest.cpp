// The transfer-to-drawing wizard: its record kept as settings, the pages
// offscreen (Next targets, labels on and off, numbers, Back, Cancel), the
// marks the transfer reads, and the transfer command's rule run as the CAD
// host runs it.

#include "compute/mesh/VxMeshContainer.h"
#include "compute/project/VxProject.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPointCloud.h"
#include "gui/cad/CVxPointTextRichEditCtrl.h"
#include "gui/cad/VxCadPointTextTokenSequenz.h"
#include "gui/cad/VxVexaToCadParam.h"
#include "gui/cad/wizard/CDlgVexaToCadWizzard.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/framework/views/CMeshListCtrl.h"
#include "gui/framework/views/CPointCloudListCtrl.h"
#include "gui/ortho/COrthoPhotoListCtrl.h"
#include "platform/registry/CRegistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

namespace {

// Clearing the store and checking what was written both run over this array. A new setting has to
// be added here, or it would survive from one test to the next unnoticed.
const char* const kAllValues[] = {
    kToCadModeValue,      kToCadOnlySelectedPointsValue, kToCadTextSizeValue,        kToCadOnlySelectedPhotosValue,
    kToCadPhotoSizeValue, kToCadPhotoModeValue,          kToCadPlanesAsPolygonsValue};

// Works on the settings of the current user, so values already stored there are lost when these
// tests run.
void ClearStore() {
  CRegistry user(HKEY_CURRENT_USER);
  for (const char* value : kAllValues) user.DeleteKey(kVexaSettingsKey, value);
  // The label format is kept under a key of its own and not among the values, so it needs a
  // separate deletion.
  user.DeleteKey((std::string(kVexaUserKey) + "\\" + kToCadPointStringName).c_str());
}

// Tells only whether the value exists; its text is thrown away.
bool Stored(const char* value) {
  std::string text;
  return VxSettingsKey(kVexaSettingsKey).ReadText(value, text);
}

bool LabelStored() {
  // Reads into a fresh object, so the answer comes from the store and not from the sequence held
  // by a wizard page.
  VxCadPointTextTokenSequenz sequenz(kToCadPointStringName);
  return sequenz.ReadFromRegistry();
}

// A click into a cell of a shown list (a check box cell toggles).
void ClickCell(CListCtrlEx* list, int row, int column) {
  // visualRect gives viewport coordinates, which is why the click goes to the viewport and not to
  // the list widget. The list has to be shown, or the cell has no usable place.
  const QRect cell = list->visualRect(list->model()->index(row, column));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

// Runs action on the modal wizard as soon as it is shown.
void OnModalWizard(std::function<void(CDlgVexaToCadWizzard&)> action) {
  // The timer fires inside the wizard's modal loop, so this must be called before the blocking
  // launcher. The action has to close the wizard, or that call does not return.
  QTimer::singleShot(0, [action] {
    auto* wizard = qobject_cast<CDlgVexaToCadWizzard*>(QApplication::activeModalWidget());
    ASSERT_NE(wizard, nullptr);
    action(*wizard);
  });
}

// The wizard works directly on m_Param. The project and the record are declared before the wizard
// and are therefore destroyed after it, so its pointers stay valid to the end.
class CadTransferWizard : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearStore();
    m_PromptMode = VxPrompts::GetMode();
    // In scripted mode the messages are recorded for the test to read, and no prompt waits for a
    // user.
    VxPrompts::SetMode(VxPrompts::Mode::Scripted);
    VxPrompts::ClearScript();
    m_Param.project = &m_Project;
    // The record must be connected before the wizard is shown, since the pages take their first
    // state from it.
    m_Wizard.m_pParam = &m_Param;
  }
  void TearDown() override {
    ClearStore();
    VxPrompts::ClearScript();
    // Later tests of the program see their messages again.
    VxPrompts::SetMode(m_PromptMode);
    // Tests replace these launchers, one of them with a lambda holding references to its local
    // variables, so they must not stay set after the test.
    VxLaunch::DoDlgSelectVxspPlanes.Reset();
    VxLaunch::DlgDoVexaObjectToCAD.Reset();
  }
  // Select page, the mode's radio button, Next.
  void GoTo(int mode) {
    m_Wizard.show();
    // The click writes the mode into the record, and next() picks the page from it.
    m_Wizard.m_pSelect->GetChoice(mode)->click();
    m_Wizard.next();
  }

  VxProject m_Project;
  VxVexaToCadParam m_Param;
  CDlgVexaToCadWizzard m_Wizard{QStringLiteral("Test")};
  VxPrompts::Mode m_PromptMode = VxPrompts::Mode::Interactive;
};

}  // namespace

// Every setting starts with a value other than its default, so a field that the read skipped would
// be noticed. The project pointer is no setting and must come through unchanged.
TEST(CadTransferRecord, MissingValuesTakeTheirDefaults) {
  ClearStore();
  VxProject project;
  VxVexaToCadParam param;
  param.project = &project;
  param.mode = 4;
  param.textSize = 7.0;
  param.photoSize = 3.0;
  param.planesAsPolygons = 0;
  VxReadVexaToCadParam(param);
  EXPECT_EQ(param.project, &project);
  EXPECT_EQ(param.mode, 0);
  EXPECT_EQ(param.onlySelectedPoints, 0);
  EXPECT_EQ(param.textSize, 0.0);
  EXPECT_EQ(param.onlySelectedPhotos, 0);
  EXPECT_EQ(param.photoSize, 1.0);
  EXPECT_EQ(param.photoMode, 0);
  EXPECT_EQ(param.planesAsPolygons, 1);
}

// Each kind stores the mode and its own values only.
TEST(CadTransferRecord, EachKindStoresItsOwnValues) {
  struct Case {
    int mode;
    std::vector<const char*> stored;
  };
  // The mode is written for every kind. Kinds 1, 2 and 5 have no options of their own in the
  // record and store nothing else.
  const Case cases[] = {
      {0, {kToCadModeValue, kToCadOnlySelectedPointsValue, kToCadTextSizeValue}},
      {1, {kToCadModeValue}},
      {2, {kToCadModeValue}},
      {3, {kToCadModeValue, kToCadOnlySelectedPhotosValue, kToCadPhotoSizeValue, kToCadPhotoModeValue}},
      {4, {kToCadModeValue, kToCadPlanesAsPolygonsValue}},
      {5, {kToCadModeValue}},
  };
  for (const Case& c : cases) {
    // Without clearing, values written by an earlier kind would count as stored by this one.
    ClearStore();
    VxVexaToCadParam param;
    param.mode = c.mode;
    // All options differ from their defaults, so reading back shows which were stored and which
    // fell back.
    param.onlySelectedPoints = 1;
    param.textSize = 2.5;
    param.onlySelectedPhotos = 1;
    param.photoSize = 0.125;
    param.photoMode = 2;
    param.planesAsPolygons = 0;
    VxWriteVexaToCadParam(param);
    for (const char* value : kAllValues) {
      // The string_view makes std::find compare the text of the names; two plain char pointers
      // would be compared by address.
      const bool expected = std::find(c.stored.begin(), c.stored.end(), std::string_view(value)) != c.stored.end();
      EXPECT_EQ(Stored(value), expected) << "mode " << c.mode << " " << value;
    }
    VxVexaToCadParam back;
    VxReadVexaToCadParam(back);
    EXPECT_EQ(back.mode, c.mode);
    const VxVexaToCadParam defaults;
    // An option of another kind was not written, so it must come back as the default of a new
    // record and not as the value set above.
    EXPECT_EQ(back.onlySelectedPoints, c.mode == 0 ? 1 : defaults.onlySelectedPoints) << c.mode;
    EXPECT_EQ(back.textSize, c.mode == 0 ? 2.5 : defaults.textSize) << c.mode;
    EXPECT_EQ(back.onlySelectedPhotos, c.mode == 3 ? 1 : defaults.onlySelectedPhotos) << c.mode;
    EXPECT_EQ(back.photoSize, c.mode == 3 ? 0.125 : defaults.photoSize) << c.mode;
    EXPECT_EQ(back.photoMode, c.mode == 3 ? 2 : defaults.photoMode) << c.mode;
    EXPECT_EQ(back.planesAsPolygons, c.mode == 4 ? 0 : defaults.planesAsPolygons) << c.mode;
  }
  ClearStore();
}

// The point is the only decimal sign: "2,5" and "1,000" are both refused, while surrounding blanks
// and exponents are accepted. Text after the number, empty text and "inf" are refused as well.
TEST(CadTransferRecord, NumberFieldsReadCLocaleDecimals) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {{"0", true, 0.0},     {" 2.5 ", true, 2.5}, {"-1e2", true, -100.0},
                        {"2,5", false, 9.0},  {"", false, 9.0},     {"abc", false, 9.0},
                        {"1.5x", false, 9.0}, {"inf", false, 9.0},  {"1,000", false, 9.0}};
  for (const Case& c : cases) {
    // The 9.0 must still be there after a refused text, since a failed parse leaves the target
    // untouched.
    double value = 9.0;
    EXPECT_EQ(VxParseToCadNumber(QString::fromUtf8(c.text), &value), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  // The target may be null when only the validity matters; the number formatted here must be
  // readable again.
  EXPECT_EQ(VxParseToCadNumber(VxFormatToCadNumber(0.1), nullptr), true);
  // Page numbers follow the mode plus one, because page 0 is the selection: mode 0 gives 1 and
  // mode 5 gives 6. Modes -1 and 6 lie outside and give -1.
  for (int mode = -1; mode <= 6; ++mode)
    EXPECT_EQ(VxVexaToCadPageOfMode(mode), mode >= 0 && mode <= 5 ? mode + 1 : -1) << mode;
}

TEST_F(CadTransferWizard, EveryModeGoesToItsPageAndBackShowsTheLastChoice) {
  const int pages[] = {CDlgVexaToCadWizzard::kObjectPointPage, CDlgVexaToCadWizzard::kPointCloudPage,
                       CDlgVexaToCadWizzard::kMeshPage,        CDlgVexaToCadWizzard::kPhotoAorPage,
                       CDlgVexaToCadWizzard::kVxspPage,        CDlgVexaToCadWizzard::kOrthophotoPage};
  // Set before show(), so the selection page has to open with the stored kind already checked.
  m_Param.mode = 3;
  m_Wizard.show();
  EXPECT_EQ(m_Wizard.currentId(), CDlgVexaToCadWizzard::kSelectPage);
  EXPECT_TRUE(m_Wizard.m_pSelect->GetChoice(3)->isChecked());
  EXPECT_TRUE(m_Wizard.button(QWizard::NextButton)->isVisible());
  EXPECT_FALSE(m_Wizard.button(QWizard::FinishButton)->isVisible());
  // Uses one wizard for all kinds, so every Next has to follow the latest choice and not the page
  // visited before.
  for (int mode = 0; mode < 6; ++mode) {
    m_Wizard.m_pSelect->GetChoice(mode)->click();
    EXPECT_EQ(m_Param.mode, mode);
    m_Wizard.next();
    EXPECT_EQ(m_Wizard.currentId(), pages[mode]) << mode;
    // Every kind's page is the last one: it offers Finish, while the selection page offers only
    // Next.
    EXPECT_TRUE(m_Wizard.button(QWizard::FinishButton)->isVisible()) << mode;
    EXPECT_TRUE(m_Wizard.button(QWizard::BackButton)->isEnabled()) << mode;
    m_Wizard.back();
    EXPECT_EQ(m_Wizard.currentId(), CDlgVexaToCadWizzard::kSelectPage);
    EXPECT_TRUE(m_Wizard.m_pSelect->GetChoice(mode)->isChecked()) << mode;
  }
}

// A stored mode outside the kinds checks no button and offers neither Next
// nor Finish until a kind is chosen.
TEST_F(CadTransferWizard, UnknownModeWaitsForAChoice) {
  // The kinds run from 0 to 5, so 9 matches no button.
  m_Param.mode = 9;
  m_Wizard.show();
  for (int mode = 0; mode < 6; ++mode) EXPECT_FALSE(m_Wizard.m_pSelect->GetChoice(mode)->isChecked());
  EXPECT_FALSE(m_Wizard.m_pSelect->isComplete());
  EXPECT_FALSE(m_Wizard.button(QWizard::NextButton)->isEnabled());
  m_Wizard.m_pSelect->GetChoice(2)->click();
  EXPECT_TRUE(m_Wizard.button(QWizard::NextButton)->isEnabled());
}

TEST_F(CadTransferWizard, ObjectPointPageTextSizeZeroAndLabelsOff) {
  // A 1 here means selected points only and checks button 2248; clicking 2247 further down sets it
  // back to 0.
  m_Param.onlySelectedPoints = 1;
  GoTo(0);
  CPropPageVexaToCadObjectPoint* page = m_Wizard.m_pObjectPoint;
  ASSERT_EQ(m_Wizard.currentId(), CDlgVexaToCadWizzard::kObjectPointPage);
  EXPECT_TRUE(page->findChild<QRadioButton*>("2248")->isChecked());
  EXPECT_TRUE(page->GetActive()->isChecked());  // nothing stored: labels on
  EXPECT_EQ(page->GetTextSize()->text(), "0");
  // The controls that belong to the label format. They follow the label check box, enabled and
  // disabled together.
  const char* const labelControls[] = {"1953", "2249", "1949", "1951", "2086", "2087"};
  for (const char* id : labelControls) EXPECT_TRUE(page->findChild<QWidget*>(id)->isEnabled()) << id;

  page->GetActive()->click();  // off
  EXPECT_EQ(page->m_Sequenz.GetActiv(), 0);
  for (const char* id : labelControls) EXPECT_FALSE(page->findChild<QWidget*>(id)->isEnabled()) << id;
  // The radio button changes the record at once, before Finish.
  page->findChild<QRadioButton*>("2247")->click();
  EXPECT_EQ(m_Param.onlySelectedPoints, 0);

  page->GetField()->SetWindowText(QStringLiteral("PNR"));
  // Finish copies the text field into the record. The field still shows the 0 from when the page
  // opened, so the 5.0 set behind its back is overwritten.
  m_Param.textSize = 5.0;  // the field gives 0 back
  m_Wizard.accept();
  EXPECT_EQ(m_Wizard.result(), QDialog::Accepted);
  EXPECT_EQ(m_Param.textSize, 0.0);
  // Finish saves the format also with labels switched off.
  VxCadPointTextTokenSequenz stored(kToCadPointStringName);
  ASSERT_TRUE(stored.ReadFromRegistry());
  EXPECT_EQ(stored.GetActiv(), 0);
  // Compares the format read back from the store with the one on the page, so the text set while
  // the labels were off must have been kept.
  EXPECT_EQ(stored.GetAsText(true), page->m_Sequenz.GetAsText(true));
  EXPECT_GT(stored.Size(), 0);
}

// A refused number stops Finish before anything is saved: the wizard stays open, one message is
// recorded and no label format is stored.
TEST_F(CadTransferWizard, NumberFieldThatIsNoNumberKeepsThePage) {
  GoTo(0);
  m_Wizard.m_pObjectPoint->GetTextSize()->setText(QStringLiteral("2,5"));
  m_Wizard.accept();
  EXPECT_TRUE(m_Wizard.isVisible());
  // Taking the texts also empties the record, so the count of 1 further down refers to the second
  // wizard's message alone.
  EXPECT_EQ(VxPrompts::TakeRecordedTexts(), QStringList{QStringLiteral("Geben Sie eine Zahl ein.")});
  EXPECT_FALSE(LabelStored());
  m_Wizard.m_pObjectPoint->GetTextSize()->setText(QStringLiteral("2.5"));
  m_Wizard.accept();
  EXPECT_FALSE(m_Wizard.isVisible());
  EXPECT_EQ(m_Param.textSize, 2.5);

  // A second wizard on the same record tests the photo page's number field, which starts with the
  // default size of 1.
  CDlgVexaToCadWizzard photos(QStringLiteral("Test"));
  photos.m_pParam = &m_Param;
  photos.show();
  photos.m_pSelect->GetChoice(3)->click();
  photos.next();
  EXPECT_EQ(photos.m_pPhotoAor->GetPhotoSize()->text(), "1");
  photos.m_pPhotoAor->GetPhotoSize()->setText(QStringLiteral("groß"));
  photos.accept();
  EXPECT_TRUE(photos.isVisible());
  EXPECT_EQ(VxPrompts::TakeRecordedTexts().size(), 1);
  photos.m_pPhotoAor->GetPhotoSize()->setText(QStringLiteral("0.25"));
  // Button 2263 selects photo mode 2 and button 2248 the selected photos only. The number 2248
  // also names buttons on the point and plane pages, so the search has to start from the page and
  // not from the wizard.
  photos.m_pPhotoAor->findChild<QRadioButton*>("2263")->click();
  photos.m_pPhotoAor->findChild<QRadioButton*>("2248")->click();
  photos.accept();
  EXPECT_FALSE(photos.isVisible());
  EXPECT_EQ(m_Param.photoSize, 0.25);
  EXPECT_EQ(m_Param.photoMode, 2);
  EXPECT_EQ(m_Param.onlySelectedPhotos, 1);
}

// The radio buttons write at once; the launcher reports the cancel and
// nothing is stored, neither settings nor label format.
TEST_F(CadTransferWizard, LauncherResultsForFinishAndCancel) {
  // Connects the real dialog function with the launcher, through which VxRunVexaToCad opens the
  // wizard.
  VxLaunch::DlgDoVexaObjectToCAD.Set(&DlgDoVexaObjectToCAD);
  OnModalWizard([](CDlgVexaToCadWizzard& wizard) {
    EXPECT_EQ(wizard.windowTitle(), "Test");
    // The wizard has no parent even though the caller passes one.
    EXPECT_EQ(wizard.parentWidget(), nullptr);
    wizard.m_pSelect->GetChoice(4)->click();
    wizard.next();
    wizard.m_pVxsp->findChild<QRadioButton*>("2249")->click();  // as faces
    wizard.reject();
  });
  QWidget parent;
  VxVexaToCadParam param;
  // After a cancel the caller's record is already changed, with mode 4 and planes as faces. The
  // false result alone tells the caller not to transfer, and the stored settings stay empty.
  EXPECT_FALSE(VxRunVexaToCad(&m_Project, param, &parent));
  EXPECT_EQ(param.mode, 4);
  EXPECT_EQ(param.planesAsPolygons, 0);
  for (const char* value : kAllValues) EXPECT_FALSE(Stored(value)) << value;
  EXPECT_FALSE(LabelStored());

  OnModalWizard([](CDlgVexaToCadWizzard& wizard) {
    wizard.m_pSelect->GetChoice(0)->click();
    wizard.next();
    wizard.reject();
  });
  // Calls the dialog function directly; 0 means cancelled. The label format stays unsaved although
  // the point page was open.
  EXPECT_EQ(DlgDoVexaObjectToCAD(param, &parent), 0);
  EXPECT_FALSE(LabelStored());

  OnModalWizard([](CDlgVexaToCadWizzard& wizard) {
    // The record still has mode 0 from the run before, so Next leads to the point page without a
    // new choice, and Finish there saves the label format.
    wizard.next();  // mode 0 kept from the cancelled run
    wizard.accept();
  });
  EXPECT_NE(DlgDoVexaObjectToCAD(param, &parent), 0);
  EXPECT_TRUE(LabelStored());
}

TEST_F(CadTransferWizard, PlanePageRunsThePlaneSelection) {
  int calls = 0;
  VxProject* asked = nullptr;
  // Replaces the plane selection with a function that records the call, so no second dialog opens.
  VxLaunch::DoDlgSelectVxspPlanes.Set([&](VxProject* project, bool showRender, bool&, QWidget*) {
    ++calls;
    asked = project;
    EXPECT_FALSE(showRender);
    return 1;
  });
  // The value 0 means faces and must check button 2249; button 2248 sets the record back to 1,
  // polygons.
  m_Param.planesAsPolygons = 0;
  GoTo(4);
  EXPECT_TRUE(m_Wizard.m_pVxsp->findChild<QRadioButton*>("2249")->isChecked());
  EXPECT_FALSE(m_Wizard.m_pVxsp->findChild<QRadioButton*>("2248")->isChecked());
  m_Wizard.m_pVxsp->GetSelectButton()->click();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(asked, &m_Project);
  m_Wizard.m_pVxsp->findChild<QRadioButton*>("2248")->click();
  EXPECT_EQ(m_Param.planesAsPolygons, 1);
}

// What the transfer reads after the wizard: the ticked clouds and meshes
// (flag 2), the orthophotos selected in the last page's list (flag 1).
TEST_F(CadTransferWizard, ListPagesMarkWhatTheTransferGets) {
  VxPointCloud* cloud = m_Project.GetPointCloudContainer().AddCloud(1, "scan");
  // The flag is cleared first, so that a set flag later can only come from the click in the list.
  cloud->ClearFlag(2);
  m_Project.GetPointCloudContainer().AddCloud(2, "other")->ClearFlag(2);
  VxMesh* mesh = m_Project.GetMeshContainer().AddMesh("terrain.ply");
  mesh->ClearFlag(2);
  for (unsigned id : {7u, 8u}) {
    auto* ortho = new VxOrthoPhoto(id);
    // Both orthophotos start out selected, so the page has to clear the flags when it opens.
    ortho->SetFlag(1);  // an old selection does not count
    m_Project.GetOrthoPhotoList()->Add(ortho);
  }

  GoTo(1);
  CPointCloudListCtrl* clouds = m_Wizard.m_pPointCloud->GetList();
  ASSERT_EQ(clouds->GetItemCount(), 2);
  ClickCell(clouds, 0, 1);  // "Aktiv"
  EXPECT_TRUE(cloud->IsActive());
  // Ticking the first cloud must leave the second one inactive.
  EXPECT_FALSE(static_cast<VxPointCloud*>(m_Project.GetPointCloudContainer().GetList().First()->Next())->IsActive());
  m_Wizard.back();

  m_Wizard.m_pSelect->GetChoice(2)->click();
  m_Wizard.next();
  CMeshListCtrl* meshes = m_Wizard.m_pMesh->GetList();
  ASSERT_EQ(meshes->GetItemCount(), 1);
  ClickCell(meshes, 0, 1);
  EXPECT_TRUE(mesh->IsFlagSet(2));
  m_Wizard.back();

  m_Wizard.m_pSelect->GetChoice(5)->click();
  m_Wizard.next();
  COrthoPhotoListCtrl* orthos = m_Wizard.m_pOrthophoto->GetList();
  ASSERT_EQ(orthos->GetItemCount(), 2);
  // Checked before any row is selected: opening the page has dropped the old selection.
  for (VxOrthoPhoto* p = m_Project.GetOrthoPhotoList()->First(); p; p = p->Next()) EXPECT_FALSE(p->IsFlagSet(1));
  orthos->SelectLine(1, true);
  // Asks the list which photo stands in row 1 and does not assume that rows follow the project's
  // order.
  VxOrthoPhoto* second = orthos->GetItemPhoto(1);
  ASSERT_NE(second, nullptr);
  for (VxOrthoPhoto* p = m_Project.GetOrthoPhotoList()->First(); p; p = p->Next())
    EXPECT_EQ(p->IsFlagSet(1) != 0, p == second) << p->GetId();
  m_Wizard.accept();
  EXPECT_EQ(m_Wizard.result(), QDialog::Accepted);
}

// The CAD host's transfer command: settings, record, launcher, Finish,
// settings written, and the marked elements read as the transfer reads them.
TEST_F(CadTransferWizard, ScriptedTransferCommand) {
  // Stores kind 3 with its photo size and a plane option beforehand. The run below switches to
  // kind 5, which has to leave those two options alone.
  VxSettingsKey(kVexaSettingsKey).Write(kToCadModeValue, 3);
  VxSettingsKey(kVexaSettingsKey).Write(kToCadPhotoSizeValue, 2.0);
  VxSettingsKey(kVexaSettingsKey).Write(kToCadPlanesAsPolygonsValue, 0);
  for (unsigned id : {7u, 8u, 9u}) m_Project.GetOrthoPhotoList()->Add(new VxOrthoPhoto(id));
  VxLaunch::DlgDoVexaObjectToCAD.Set(&DlgDoVexaObjectToCAD);

  OnModalWizard([](CDlgVexaToCadWizzard& wizard) {
    EXPECT_TRUE(wizard.m_pSelect->GetChoice(3)->isChecked());
    wizard.m_pSelect->GetChoice(5)->click();
    wizard.next();
    wizard.m_pOrthophoto->GetList()->SelectLine(0, true);
    // Adds the third row to the selection; the first one stays selected.
    wizard.m_pOrthophoto->GetList()->SelectLine(2, true);
    wizard.accept();
  });
  VxVexaToCadParam param;
  // VxRunVexaToCad fills the record from the settings, runs the wizard and, after Finish, writes
  // the settings back.
  ASSERT_TRUE(VxRunVexaToCad(&m_Project, param));
  EXPECT_EQ(param.project, &m_Project);
  EXPECT_EQ(param.photoSize, 2.0);
  EXPECT_EQ(param.planesAsPolygons, 0);

  VxVexaToCadParam next;
  VxReadVexaToCadParam(next);
  EXPECT_EQ(next.mode, VxToCadOrthoPhotos);
  // Finishing kind 5 writes the mode and nothing else, so the photo size of 2.0 from before is
  // still stored.
  EXPECT_EQ(next.photoSize, 2.0);
  std::vector<unsigned> marked;
  for (VxOrthoPhoto* p = m_Project.GetOrthoPhotoList()->First(); p; p = p->Next())
    if (p->IsFlagSet(1)) marked.push_back(p->GetId());
  EXPECT_EQ(marked.size(), 2u);
  // Two photos are marked and 8 is not among them, which leaves 7 and 9, the rows selected above.
  EXPECT_EQ(std::count(marked.begin(), marked.end(), 8u), 0);
}
