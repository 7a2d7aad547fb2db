// The settings sheet: pages, reset button, acceptance, spins, number
// fields, file choices and the project pages' immediate actions.

#include "FrameworkTestSupport.h"

#include "core/model/VxCamera.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxSpheron.h"
#include "core/model/VxZarerUruzPano.h"
#include "gui/cad/CVxPointTextRichEditCtrl.h"
#include "gui/cad/VxCadPointTextTokenSequenz.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/framework/CVexaSettings.h"
#include "gui/framework/VxCadPointLabelSequence.h"
#include "gui/framework/settings/CDlgSettings.h"
#include "gui/framework/settings/VxSettingsPages.h"
#include "gui/images/CPhotoComboBox.h"
#include "mfcutil/colour/CColourPicker.h"
#include "mfcutil/colour/CColourPopup.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <tuple>

using namespace framework_test;

namespace {

using SettingsSheet = FrameworkTest;

// Tab indexes in the order the sheet shows its pages, 0 for Allgemein to 6 for Farben, the same
// order as the title table in the first test. A page inserted without an entry here would send the
// lookups behind it to the wrong tab.
enum Pages { kCommon, kLimits, kDigital, kOrient, kExtras, kCad, kColour };

// A shown sheet on a project (or none).
struct Sheet {
  // Shows the sheet without running it modally, so a test can press buttons and read the sheet's
  // state line by line. The project is set before the show; null stands for working without one.
  explicit Sheet(VxProject* project = nullptr) : dialog(QStringLiteral("VEXAMETRIC 10")) {
    dialog.Settings().SetProject(project);
    dialog.show();
  }
  // The control of a page, the page made current first.
  template <class T>
  T* At(int page, int id) {
    // Controls carry their decimal id as object name, so 1689 is searched as "1689". findChild
    // gives null for a missing id or another widget type, and most callers use the result
    // unchecked, so T has to match the control. A field with refused text can keep the sheet on
    // its page; the control of the requested page is returned all the same.
    dialog.Tabs()->setCurrentIndex(page);
    return dialog.Page(page)->findChild<T*>(QString::number(id));
  }
  // The sheet stays open when a field refuses its text. Tests that look at stored values call
  // AcceptSettings after this, the step Run takes after OK.
  void Ok() { dialog.findChild<QPushButton*>("1")->click(); }
  void Cancel() { dialog.findChild<QPushButton*>("2")->click(); }
  // The sheet's working copy, not the live settings: fields and spins change it before OK is
  // pressed.
  VxGeneralVexaSettings& General() { return dialog.Settings().m_GeneralSettings; }

  CDlgSettings dialog;
};

// The result of ReadText is not looked at, so a value that was never stored gives an empty text.
// Comparing with "" therefore checks that nothing was written.
std::string Setting(const char* name) {
  std::string text;
  VxSettingsKey().ReadText(name, text);
  return text;
}

// Changes one field in a copy and stores the whole copy back, so the other live settings stay as
// they were.
void SetLiveCameraFile(const QString& file) {
  VxGeneralVexaSettings live = sVxGeneralVexaSettings.Get();
  live.m_DefaultCameraFile = String(file.toUtf8().constData());
  sVxGeneralVexaSettings.Set(live);
}

}  // namespace

TEST_F(SettingsSheet, SevenPagesInOrderAndTheResetButtonPerPage) {
  const char* titles[] = {"Allgemein", "Messschranken", "Bilder", "Orientierung", "Manipulation", "CAD", "Farben"};
  // Both tables are indexed by page. Without a project Allgemein, Bilder and Farben can be reset;
  // with one it is every page but Manipulation, whose buttons act at once.
  const bool withoutProject[] = {true, false, true, false, false, false, true};
  const bool withProject[] = {true, true, true, true, false, true, true};
  VxProject project;
  for (VxProject* p : {static_cast<VxProject*>(nullptr), &project}) {
    Sheet sheet(p);
    ASSERT_EQ(sheet.dialog.Tabs()->count(), 7);
    QPushButton* reset = sheet.dialog.DefaultButton();
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->text(), QString::fromUtf8("Rücksetzen"));
    for (int page = 0; page < 7; ++page) {
      EXPECT_EQ(sheet.dialog.Tabs()->tabText(page), QString::fromUtf8(titles[page]));
      sheet.dialog.Tabs()->setCurrentIndex(page);
      EXPECT_EQ(reset->isEnabled(), p ? withProject[page] : withoutProject[page]) << page;
    }
    // Lets the pending layout run first; before that the positions and widths compared below need
    // not be final.
    QApplication::processEvents();
    auto* ok = sheet.dialog.findChild<QPushButton*>("1");
    // Both left edges are mapped into the dialog, so they compare in one coordinate system
    // whatever the parents of the two widgets are.
    EXPECT_EQ(reset->mapTo(&sheet.dialog, QPoint()).x(), sheet.dialog.Tabs()->mapTo(&sheet.dialog, QPoint()).x());
    // One and a half times the width of OK in whole pixels: 75 gives 112.
    EXPECT_EQ(reset->width(), ok->width() * 3 / 2);
    EXPECT_EQ(sheet.dialog.findChild<QPushButton*>("12321"), nullptr);  // no Apply
  }
  // Inside the drawing program without a Help button there is none.
  CDlgSettings::SetCadHost(true);
  {
    Sheet sheet;
    EXPECT_EQ(sheet.dialog.DefaultButton(), nullptr);
  }
  // The host flag is static and outlasts the sheet. Left on, it could take the reset button from
  // the sheets of later tests.
  CDlgSettings::SetCadHost(false);
}

TEST_F(SettingsSheet, OkThroughTheFacadeWritesTheRegistryAndTheLiveSettingsCancelLeavesThem) {
  VxLaunch::RunSettingsSheet.Set(&CDlgSettings::Run);
  // Cancel goes first, so its expectations meet the untouched defaults of 30 minutes, 10 copies
  // and 25 percent. After the OK pass the live settings and the registry hold the new values.
  for (const bool ok : {false, true}) {
    // The sheet runs modally and blocks the test, so the edits are queued beforehand; the timer
    // fires inside the sheet's own event loop.
    QTimer::singleShot(0, [ok] {
      auto* sheet = qobject_cast<CDlgSettings*>(QApplication::activeModalWidget());
      ASSERT_NE(sheet, nullptr);
      sheet->Tabs()->setCurrentIndex(kCommon);
      sheet->Page(kCommon)->findChild<QCheckBox*>("1622")->setChecked(true);
      // Fields may carry their unit: "45 [min]" is read as 45. The percent field further down also
      // takes a decimal comma, "12,5 %", which reaches the registry as "12.5" with a point.
      sheet->Page(kCommon)->findChild<QLineEdit*>("2208")->setText("45 [min]");
      sheet->Page(kCommon)->findChild<QLineEdit*>("2207")->setText("3");
      sheet->Tabs()->setCurrentIndex(kDigital);
      sheet->Page(kDigital)->findChild<QLineEdit*>("1676")->setText("12,5 %");
      sheet->findChild<QPushButton*>(ok ? "1" : "2")->click();
    });
    EXPECT_EQ(VxLaunch::RunSettingsSheet(nullptr), ok);
    const VxGeneralVexaSettings live = sVxGeneralVexaSettings.Get();
    EXPECT_EQ(live.m_nLoadLastProject, ok ? 1 : 0);
    EXPECT_EQ(live.m_nBackupInterval, ok ? 45 : 30);
    EXPECT_EQ(live.m_nBackupCopies, ok ? 3 : 10);
    EXPECT_DOUBLE_EQ(live.m_dInitialZoom, ok ? 12.5 : 25.0);
    EXPECT_EQ(Setting("LoadLastProject"), ok ? "1" : "");
    EXPECT_EQ(Setting("AutoSaveIntervall"), ok ? "45" : "");
    EXPECT_EQ(Setting("DefaultDigitalPicturesize"), ok ? "12.5" : "");
  }
}

TEST_F(SettingsSheet, CameraFileReloadedOnlyWhenChosenAndGeneratedListKept) {
  QTemporaryDir dir;
  const QString cameraFile = dir.filePath("two.cam");
  {
    QFile file(cameraFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("CAMERA { ID 8 NAME \"Acht\" C 20 }\nCAMERA { ID 9 NAME \"Neun\" C 35 }\n");
  }
  VxProject project;  // made before: a new project reads the live camera file
  SetLiveCameraFile(cameraFile);
  ASSERT_EQ(project.GetCameraList()->Count(), 0);
  {
    Sheet sheet(&project);
    // The box offers the cameras of the live camera file, although the project's own list is empty
    // at this moment.
    auto* cameras = sheet.At<QComboBox>(kCommon, 1985);
    ASSERT_EQ(cameras->count(), 2);
    EXPECT_EQ(cameras->itemText(1), "9 - Neun");
    cameras->setCurrentIndex(1);
    EXPECT_EQ(sheet.General().m_nDefaultCameraId, 9);
    // Picking a default camera is not a choice of file. The flag stays 0, so accepting the sheet
    // must not read the file into the project.
    EXPECT_EQ(sheet.dialog.Settings().m_bCameraFileChanged, 0);
    sheet.Ok();
    sheet.dialog.AcceptSettings();
  }
  EXPECT_EQ(project.GetCameraList()->Count(), 0);
  EXPECT_EQ(Setting("IdDefaultCamera"), "9");

  // Chosen again through the file dialog: the project reads the cameras.
  {
    Sheet sheet(&project);
    // The answer has to be queued before the click, because the button asks for the file while the
    // click is handled.
    VxPrompts::QueueAnswer(cameraFile);
    sheet.At<QPushButton>(kCommon, 1612)->click();
    // The file is the same one that was already live. The flag follows the act of choosing, not a
    // difference between the paths.
    EXPECT_EQ(sheet.dialog.Settings().m_bCameraFileChanged, 1);
    sheet.Ok();
    sheet.dialog.AcceptSettings();
  }
  EXPECT_EQ(project.GetCameraList()->Count(), 2);
  EXPECT_EQ(Setting("HistoryCameraFile0"), cameraFile.toStdString());

  // Generating the list from the project after choosing the file keeps the
  // generated list (no photos: none).
  {
    Sheet sheet(&project);
    VxPrompts::QueueAnswer(cameraFile);
    sheet.At<QPushButton>(kCommon, 1612)->click();
    // Pressed after the file was chosen, so two wishes compete at acceptance. The generated list
    // has to win; otherwise the two cameras of the file would be back in the project.
    sheet.At<QPushButton>(kExtras, 1588)->click();
    EXPECT_EQ(project.GetCameraList()->Count(), 0);
    sheet.Ok();
    sheet.dialog.AcceptSettings();
  }
  EXPECT_EQ(project.GetCameraList()->Count(), 0);
}

TEST_F(SettingsSheet, DigicamReseauSetsTheAutomaticReseauMeasurement) {
  VxGeneralVexaSettings live;
  // Switched off beforehand, so the 1 expected below can come from nothing but the choice of the
  // réseau file.
  live.m_nAutoMeasureReseau = 0;
  sVxGeneralVexaSettings.Set(live);
  Sheet sheet;
  VxPrompts::QueueAnswer(QStringLiteral(VEXA_DEFAULT_FILES_DIR "Digicam.dres"));
  sheet.At<QPushButton>(kCommon, 1613)->click();
  EXPECT_EQ(sheet.General().m_nAutoMeasureReseau, 1);
  // The check box stands on another page than the file field, so the choice has to reach that page
  // as well.
  EXPECT_TRUE(sheet.At<QCheckBox>(kDigital, 2069)->isChecked());
  EXPECT_EQ(sheet.At<QLineEdit>(kCommon, 1650)->text(), QStringLiteral(VEXA_DEFAULT_FILES_DIR "Digicam.dres"));

  // With Ctrl the réseau list is saved instead; without a project nothing.
  VxSetModifierKeySource([] { return VxModifierKeys{false, true, false}; });
  // An empty answer names no file to write. The recorded texts then show that the button asked for
  // saving in place of opening.
  VxPrompts::QueueAnswer(QString());
  sheet.At<QPushButton>(kCommon, 1613)->click();
  EXPECT_TRUE(VxPrompts::TakeRecordedTexts().join('|').contains("Speichern"));
}

TEST_F(SettingsSheet, SpinsStepFromTheFieldsAndKeepTheirLimits) {
  VxProject project;
  Sheet sheet(&project);
  auto* delay = sheet.At<QLineEdit>(kDigital, 1637);
  auto* delaySpin = sheet.At<CSpinButtons>(kDigital, 1806);
  // The spin starts from the text in the field. 10 is the lower limit, so a step down leaves "10
  // [ms]", unit included; a step up gives 20.
  delay->setText("10 [ms]");
  delaySpin->StepDown();
  EXPECT_EQ(sheet.General().m_nAutoMeasureDelay, 10);
  EXPECT_EQ(delay->text(), "10 [ms]");
  delaySpin->StepUp();
  EXPECT_EQ(sheet.General().m_nAutoMeasureDelay, 20);

  auto* jpeg = sheet.At<QLineEdit>(kDigital, 1679);
  auto* jpegSpin = sheet.At<CSpinButtons>(kDigital, 1811);
  // The quality runs from 0 to 100, and a step beyond either end leaves the number and the text
  // where they are.
  jpeg->setText("100");
  jpegSpin->StepUp();
  EXPECT_EQ(sheet.General().m_nJpegQuality, 100);
  jpeg->setText("0");
  jpegSpin->StepDown();
  EXPECT_EQ(sheet.General().m_nJpegQuality, 0);
  EXPECT_EQ(jpeg->text(), "0");

  auto* reseau = sheet.At<QLineEdit>(kLimits, 1689);
  // A step down from 0.005 has to end at exactly 0 and not at a negative limit.
  reseau->setText("0.005");
  sheet.At<CSpinButtons>(kLimits, 1831)->StepDown();
  EXPECT_EQ(sheet.dialog.Settings().m_ProjectSettings.m_dReseauMeasure, 0.0);
  // The decimal sign follows the locale, so the expected text is built with QLocale. Three
  // decimals make five characters, as in "0.000"; whatever the field shows after them is left out.
  EXPECT_EQ(reseau->text().left(5), QLocale().toString(0.0, 'f', 3));
}

TEST_F(SettingsSheet, PhotoCdRadioIsStoredAndReselectedAndTextInAPlainNumberFieldIsRefused) {
  {
    Sheet sheet;
    auto* base16 = sheet.At<QRadioButton>(kDigital, 1775);
    EXPECT_EQ(base16->text(), "Base / 16 ");
    base16->click();
    EXPECT_EQ(sheet.General().m_nPhotoCdPage, 1);
    sheet.Ok();
    sheet.dialog.AcceptSettings();
  }
  EXPECT_EQ(Setting("DigiPhotoCDDefaultPage"), "1");
  {
    // A second sheet has to show the choice again, which proves that it outlived the first sheet
    // and its working copy.
    Sheet sheet;
    EXPECT_TRUE(sheet.At<QRadioButton>(kDigital, 1775)->isChecked());
    EXPECT_FALSE(sheet.At<QRadioButton>(kDigital, 1751)->isChecked());

    sheet.At<QLineEdit>(kCommon, 2207)->setText("viele");
    // Drops what was recorded so far, so the list compared after OK holds the refusal alone.
    VxPrompts::TakeRecordedTexts();
    sheet.Ok();
    EXPECT_TRUE(sheet.dialog.isVisible());
    EXPECT_NE(sheet.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(VxPrompts::TakeRecordedTexts(), QStringList({"Bitte geben Sie eine Zahl ein."}));
    // Leaving the page is refused too.
    sheet.dialog.Tabs()->setCurrentIndex(kDigital);
    // The change to another tab was asked for but not carried out: the text "viele" holds the user
    // on its page until it is corrected.
    EXPECT_EQ(sheet.dialog.Tabs()->currentIndex(), kCommon);
  }
}

TEST_F(SettingsSheet, ManipulationButtonsAskActAtOnceAndCancelPutsTheProjectBack) {
  VxProject project;
  // Builds the same start for each case: two object points, one of them a control point, one
  // measurement in the project and one in the photo, and an oriented photo. The photo is made once
  // and reused. The dirty flag is cleared last, since the steps before it may set it.
  const auto fill = [&project] {
    project.GetCooList()->Destroy();
    project.GetCooList()->Add(new VxPoint(1, 0, 0, 0, 7));  // control point
    project.GetCooList()->Add(new VxPoint(2));
    project.GetImoList()->Destroy();
    project.GetImoList()->Add(new VxPoint(5));
    if (!project.GetPhotoList()->First()) project.GetPhotoList()->Add(new VxPhoto(1));
    project.GetPhotoList()->First()->GetImoList()->Destroy();
    project.GetPhotoList()->First()->GetImoList()->Add(new VxPoint(2));
    project.GetPhotoList()->First()->SetHasAOR(true);
    project.SetDirty(false);
  };
  // What a button press is expected to ask and to leave behind. measurementsLeft stands for the
  // project's list and the photo's list together.
  struct Case {
    int button;
    bool ctrl;
    const char* question;
    int pointsLeft;
    bool measurementsLeft;
    bool oriented;
  };
  // 1567 deletes the calculated point and spares the control point, so 1 of 2 is left; 1565
  // deletes both; 1566 resets the orientation and leaves points and measurements alone. With Ctrl
  // the measurements go too, and the question counts 2 because one lies in the project and one in
  // the photo.
  const Case cases[] = {
      {1567, false, "1 berechnete Objektpunkte löschen? Die Passpunkte bleiben erhalten.", 1, true, true},
      {1567, true,
       "1 berechnete Objektpunkte löschen? Die Passpunkte bleiben erhalten.\nAuch alle 2 Bildmessungen werden "
       "gelöscht.",
       1, false, true},
      {1565, false, "Alle 2 Objektpunkte löschen?", 0, true, true},
      {1565, true, "Alle 2 Objektpunkte löschen?\nAuch alle 2 Bildmessungen werden gelöscht.", 0, false, true},
      {1566, false, "Die Orientierungen von 1 Bildern zurücksetzen?", 2, true, false},
  };
  // Object points, project measurements, photo measurements, orientation, in this order, so one
  // comparison covers everything the buttons can touch.
  const auto state = [&project] {
    return std::make_tuple(project.GetCooList()->Count(), project.GetImoList()->Count() > 0,
                           project.GetPhotoList()->First()->GetImoList()->Count() > 0,
                           project.GetPhotoList()->First()->HasAOR());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button << " ctrl " << c.ctrl);
    // The key source stays installed after this statement, so it holds its own copy of the case.
    VxSetModifierKeySource([c] { return VxModifierKeys{false, c.ctrl, false}; });
    // "Nein" leaves everything.
    fill();
    {
      Sheet sheet(&project);
      VxPrompts::QueueAnswer("no");
      sheet.At<QPushButton>(kExtras, c.button)->click();
      EXPECT_EQ(VxPrompts::TakeRecordedTexts(), QStringList{QString::fromUtf8(c.question)});
      EXPECT_EQ(state(), std::make_tuple(2, true, true, true));
      sheet.Ok();
    }
    // "Ja" acts at once; Abbrechen puts it back, also the dirty flag.
    {
      // No fill comes before this block or the next one. Each starts from what the block before it
      // left, so a "Nein" or an Abbrechen that did not restore everything would show here too.
      Sheet sheet(&project);
      VxPrompts::QueueAnswer("yes");
      sheet.At<QPushButton>(kExtras, c.button)->click();
      EXPECT_EQ(state(), std::make_tuple(c.pointsLeft, c.measurementsLeft, c.measurementsLeft, c.oriented));
      EXPECT_TRUE(project.IsDirty());
      sheet.Cancel();
      EXPECT_EQ(state(), std::make_tuple(2, true, true, true));
      EXPECT_FALSE(project.IsDirty());
      // The count alone would not tell a restored control point from a plain one; its flags have
      // to come back as well.
      EXPECT_EQ(project.GetCooList()->First()->GetControlFlags(), 7);
    }
    // OK keeps what was done.
    {
      Sheet sheet(&project);
      VxPrompts::QueueAnswer("yes");
      sheet.At<QPushButton>(kExtras, c.button)->click();
      sheet.Ok();
      EXPECT_EQ(state(), std::make_tuple(c.pointsLeft, c.measurementsLeft, c.measurementsLeft, c.oriented));
    }
    // Takes away the questions of the two "Ja" runs; otherwise the next case would find them in
    // front of its own.
    VxPrompts::TakeRecordedTexts();
  }

  // The accuracy unit changes at once as well.
  VxSetModifierKeySource(nullptr);
  Sheet sheet(&project);
  auto* units = sheet.At<QComboBox>(kLimits, 2231);
  SelectUnit(units, VxUnitMeter);
  // QComboBox emits activated for a choice by the user, so the test raises the signal itself after
  // selecting the unit.
  units->activated(units->currentIndex());
  // Unlike the deletions above, the unit is not taken back by Abbrechen.
  sheet.Cancel();
  EXPECT_EQ(project.GetAccuracyUnit(), VxUnitMeter);
}

// "Pfad zu Bilddateien ändern" also moves the panoramas' and the Spheron
// stations' files; Abbrechen puts all of them back.
TEST_F(SettingsSheet, CancelPutsBackTheImageFilesOfPhotosPanoramasAndStations) {
  VxProject project;
  project.GetPhotoList()->Add(new VxPhoto(1, "/gone/photo.jpg"));
  project.GetPanoramaList()->Add(new VxZarerUruzPano(50, String("/gone/pano.jpg")));
  auto* station = new VxSpheron();
  station->SetFilePhoto1("/gone/s1.jpg");
  station->SetFilePhoto2("/gone/s2.jpg");
  project.GetSpheronList()->Add(station);
  project.SetDirty(false);
  // The paths in a fixed order: photo, panorama, then the station's first and second file.
  const auto files = [&project, station] {
    return QStringList{project.GetPhotoList()->First()->GetName().chars(),
                       project.GetPanoramaList()->First()->GetName().chars(), station->GetFilePhoto1().chars(),
                       station->GetFilePhoto2().chars()};
  };
  const QStringList before = files();
  {
    Sheet sheet(&project);
    // The answer replaces the folder and keeps the file name: "/gone/pano.jpg" becomes
    // "/moved/pano.jpg". The test creates none of these files.
    VxPrompts::QueueAnswer("/moved/");
    sheet.At<QPushButton>(kExtras, 1558)->click();
    EXPECT_EQ(files(), QStringList({"/moved/photo.jpg", "/moved/pano.jpg", "/moved/s1.jpg", "/moved/s2.jpg"}));
    sheet.Cancel();
  }
  EXPECT_EQ(files(), before);
  EXPECT_FALSE(project.IsDirty());
}

TEST_F(SettingsSheet, PagesWithoutProjectAreDisabledExceptStartValuesAndThumbnails) {
  Sheet sheet;
  EXPECT_FALSE(sheet.At<QLineEdit>(kLimits, 1689)->isEnabled());
  EXPECT_FALSE(sheet.At<QComboBox>(kLimits, 2231)->isEnabled());
  EXPECT_FALSE(sheet.At<QLineEdit>(kOrient, 1639)->isEnabled());
  // The start values belong to the general settings, not to the project, so they can be chosen
  // without one.
  EXPECT_TRUE(sheet.At<QComboBox>(kOrient, 2238)->isEnabled());
  EXPECT_FALSE(sheet.At<QPushButton>(kExtras, 1567)->isEnabled());
  EXPECT_TRUE(sheet.At<QPushButton>(kExtras, 2075)->isEnabled());
  EXPECT_FALSE(sheet.At<QComboBox>(kCad, 2128)->isEnabled());

  // The start values are stored at once.
  auto* start = sheet.At<QComboBox>(kOrient, 2238);
  start->activated(2);
  EXPECT_EQ(sheet.General().m_nRelorStartValues, 2);
}

TEST_F(SettingsSheet, CadPageShowsFormatZeroAsBmpAndFollowsTheDrawingFolderCheck) {
  VxProject project;
  // A stored 0 makes the box select the entry whose data is 2, the BMP one.
  project.GetProjectSettings().m_nCadVxspImageFormatV8 = 0;
  project.GetProjectSettings().m_nCadVxspDrawingPath = 1;
  Sheet sheet(&project);
  auto* formats = sheet.At<QComboBox>(kCad, 2128);
  EXPECT_EQ(formats->count(), 3);
  EXPECT_EQ(formats->currentData().toInt(), 2);
  EXPECT_FALSE(sheet.At<QLineEdit>(kCad, 1909)->isEnabled());
  // The box starts checked because the stored value is 1, which locks the folder field. This click
  // unchecks it, frees the field and puts 0 into the working copy.
  sheet.At<QCheckBox>(kCad, 1933)->click();
  EXPECT_TRUE(sheet.At<QLineEdit>(kCad, 1909)->isEnabled());
  EXPECT_EQ(sheet.dialog.Settings().m_ProjectSettings.m_nCadVxspDrawingPath, 0);
  // The point-label editor waits for the CAD transfer GUI.
  EXPECT_FALSE(sheet.At<QWidget>(kCad, 1949)->isEnabled());
  EXPECT_FALSE(sheet.At<QPushButton>(kCad, 1951)->isEnabled());
}

// With the CAD transfer GUI: the real label field, its word list behind
// "Liste mit allen Bezeichnern...", and the edited label saved on OK.
TEST_F(SettingsSheet, CadPageEditsThePointLabel) {
  // Has to come before the sheet is made, since the settings object asks for the label sequence
  // while it is constructed.
  VxRegisterCadPointLabelSequence();
  VxProject project;
  Sheet sheet(&project);
  auto* field = sheet.At<CVxPointTextRichEditCtrl>(kCad, 1949);
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->isEnabled());
  EXPECT_FALSE(field->property("placeholder").toBool());
  field->setFocus();
  QTest::keyClicks(field, "ptnr wksz");
  // Recognised words take their own spelling while typing: "ptnr" becomes PtNr and "wksz" becomes
  // wksZ.
  EXPECT_EQ(field->GetWindowText(), "PtNr wksZ");
  auto* list = sheet.At<QPushButton>(kCad, 1951);
  EXPECT_EQ(list->text(), "Liste mit allen Bezeichnern...");
  ASSERT_TRUE(list->isEnabled());
  // Cancel keeps the label; OK takes the dialog's.
  VxAnswerNextModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Punktbeschriftung einstellen");
    dialog->findChild<CVxPointTextRichEditCtrl*>("1943")->InsertWord("bksx ");
    dialog->findChild<QPushButton*>("2")->click();
  });
  list->click();
  EXPECT_EQ(sheet.At<CVxPointTextRichEditCtrl>(kCad, 1949)->GetWindowText(), "PtNr wksZ");
  VxAnswerNextModal([](QWidget* dialog) {
    auto* edit = dialog->findChild<CVxPointTextRichEditCtrl*>("1943");
    // Moves to the end first, so that the new word is appended to the label and not inserted at
    // the cursor's old place.
    edit->moveCursor(QTextCursor::End);
    edit->InsertWord(" nk1");
    dialog->findChild<QPushButton*>("1")->click();
  });
  list->click();
  EXPECT_EQ(sheet.At<CVxPointTextRichEditCtrl>(kCad, 1949)->GetWindowText(), "PtNr wksZ NK1");
  sheet.Ok();
  sheet.dialog.AcceptSettings();  // what Run does after OK
  const VxCadPointTextTokenSequenz stored("VexaPointString");
  // The spaces between the words are tokens of their own: PtNr, space, wksZ, space, NK1 make five,
  // which puts NK1 at index 4.
  ASSERT_EQ(stored.Size(), 5);
  EXPECT_EQ(stored.GetAsText(false), "PtNr wksZ NK1");
  EXPECT_EQ(stored[0].GetToken(), ePtTokPtNr);
  EXPECT_EQ(stored[4].GetToken(), ePtTokNK1);
}

TEST_F(SettingsSheet, ResetSetsTheShownPageBackAndColoursOnlyOnOk) {
  VxProject project;
  project.GetProjectSettings().m_dReseauError = 0.5;
  Sheet sheet(&project);
  sheet.dialog.Tabs()->setCurrentIndex(kLimits);
  sheet.dialog.DefaultButton()->click();
  EXPECT_DOUBLE_EQ(sheet.dialog.Settings().m_ProjectSettings.m_dReseauError, VxProjectSettings().m_dReseauError);

  auto* cross = sheet.At<CColourPicker>(kColour, 2131);
  cross->SetColour(RGB(1, 2, 3));
  // Picking a colour changes the picker alone; the working copy takes it over when OK is pressed.
  EXPECT_EQ(sheet.dialog.Settings().m_ColourSetting.MagnifierCrossColour, VxColourSetting().MagnifierCrossColour);
  sheet.dialog.DefaultButton()->click();
  EXPECT_EQ(cross->GetColour(), VxColourSetting().MagnifierCrossColour);
  // Picked a second time because the reset has just put the default back into the picker.
  cross->SetColour(RGB(1, 2, 3));
  sheet.Ok();
  EXPECT_EQ(sheet.dialog.Settings().m_ColourSetting.MagnifierCrossColour, RGB(1, 2, 3));
}
