// The programmed buttons in the registry, the double measurement dialog and
// the automatic measurement window.

#include "compute/rectify/VxDigitizer.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/images/VxTargetScanDialog.h"
#include "gui/images/overlays/VxAttributeDrawItem.h"
#include "gui/measure/CDlgDoubleMeasure.h"
#include "gui/measure/CDlgToolTargetscanner.h"
#include "gui/measure/VxDigiButtonStore.h"
#include "gui/measure/VxDigitalDigitizer.h"
#include "gui/measure/VxMeasureDrawStyles.h"
#include "gui/measure/tests/MeasureScene.h"
#include "match/targets/hough/ImgHoughCircle.h"
#include "mfcutil/tabs/CXTabCtrl.h"
#include "mfcutil/testsupport/VxTestSupport.h"
#include "platform/registry/CRegistry.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The registry outlives a test, so a key left by an earlier one has to go before bindings are
// read.
void DeleteKey(const std::string& path) { CRegistry(HKEY_CURRENT_USER).DeleteKey(path.c_str()); }

// ---- programmed buttons

struct Buttons : ::testing::Test {
  // Runs before each test, after the measure member is built. Without it, bindings saved by one
  // test would be restored in the next, and the test of the empty store would depend on the order
  // of execution.
  Buttons() {
    DeleteKey(VxDigiButtonStore::KeyOf(1));
    DeleteKey(VxDigiButtonStore::KeyOf(2));
    DeleteKey(VxDigiButtonStore::KeyOf(20));
  }
  VxMeasureGUI measure;
};

TEST_F(Buttons, AnEmptyStoreKeepsTheResetBindings) {
  auto* digitizer = new VxDigitalDigitizer(&measure);
  // An untouched interpreter supplies the expected codes, so the test needs no table of defaults
  // and stays valid when a default binding changes.
  const VxButtonCommandInterpreter reset;
  measure.RestoreProgrammedDigiButtons();
  for (const auto& stored : VxDigiButtonStore::kStoredCommands)
    EXPECT_EQ(digitizer->GetButtonCode(stored.command), reset.GetButtonCode(stored.command)) << stored.valueName;
  // Pins the full registry path: if it changed, bindings already stored under it would no longer
  // be found.
  EXPECT_EQ(VxDigiButtonStore::KeyOf(20), "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo\\DigitizerButtons-20");
}

TEST_F(Buttons, RoundTripAndANonNumber) {
  auto* digitizer = new VxDigitalDigitizer(&measure);
  digitizer->SetButtonCommand(CmdEndOperation, 13);
  // Code 0 means unbound. It has to be stored like any other code, or restoring would leave the
  // default binding in place.
  digitizer->SetButtonCommand(CmdIncPointCounterby1, 0);
  measure.SaveProgrammedDigiButtons();
  std::string text;
  const std::string key = VxDigiButtonStore::KeyOf(20);
  ASSERT_TRUE(VxSettingsKey(key.c_str()).ReadText("CmdEndOperation", text));
  EXPECT_EQ(text, "13");
  ASSERT_TRUE(VxSettingsKey(key.c_str()).ReadText("CmdMagnifierAutoContrastOnOff", text));
  // This command was not set above, so saving writes default bindings too, not just the changed
  // ones.
  EXPECT_EQ(text, "83");
  EXPECT_FALSE(VxSettingsKey(key.c_str()).ReadText("CmdContrastAdjust", text));  // not stored

  // Back to the defaults, so that the codes 13 and 0 expected below can come only from the
  // registry.
  digitizer->ResetToDefault();
  VxSettingsKey(key.c_str()).Write("CmdAutoMeasureOnOff", String("A"));
  measure.RestoreProgrammedDigiButtons();
  EXPECT_EQ(digitizer->GetButtonCode(CmdEndOperation), 13);
  EXPECT_EQ(digitizer->GetButtonCode(CmdIncPointCounterby1), 0);
  EXPECT_EQ(digitizer->GetButtonCode(CmdAutoMeasureOnOff), 0);  // not a number: unbound
  EXPECT_EQ(digitizer->GetButtonCode(CmdContrastAdjust), 81);   // not stored: kept
}

// Both digitizers bind the same command to different codes. If they shared a key, the second save
// would overwrite the first and both would come back with the same code, so the ids, from which
// the keys are formed, must differ.
TEST_F(Buttons, TwoDigitizersKeepTwoKeys) {
  auto* first = new VxDigitizer(&measure, VxDigitizer::CapsSerialTablet);
  auto* second = new VxDigitizer(&measure, VxDigitizer::CapsSerialTablet);
  ASSERT_NE(first->GetId(), second->GetId());
  first->SetButtonCommand(CmdCancelOperation, 11);
  second->SetButtonCommand(CmdCancelOperation, 22);
  measure.SaveProgrammedDigiButtons();
  first->ResetToDefault();
  second->ResetToDefault();
  measure.RestoreProgrammedDigiButtons();
  EXPECT_EQ(first->GetButtonCode(CmdCancelOperation), 11);
  EXPECT_EQ(second->GetButtonCode(CmdCancelOperation), 22);
}

// ---- double measurement

TEST(DoubleMeasure, TextsOfTheExample) {
  MeasureScene scene(false);
  VxPoint existing(17, 12.3456, -1.0);
  VxPoint measured(17, 12.3401, -1.25);
  // The coordinates are in mm and the differences in µm: 12.3456 - 12.3401 = 0.0055 mm gives 5.50
  // µm, and -1.0 - (-1.25) = 0.25 mm gives 250.00 µm. The existing value is the larger one in both
  // cases. The coordinates are rounded to three decimals, the differences are taken from the
  // unrounded values: 12.346 - 12.340 would give 6.00 µm.
  const VxDoubleMeasureTexts texts = VxDoubleMeasureTextsOf(*scene.Photo(1), existing, measured);
  EXPECT_EQ(texts.number, "17");
  EXPECT_EQ(texts.existingX, "12.346 mm");
  EXPECT_EQ(texts.newX, "12.340 mm");
  EXPECT_EQ(texts.diffX, "5.50 µm");
  EXPECT_EQ(texts.diffY, "250.00 µm");
  EXPECT_TRUE(texts.photo.contains("links.jpg"));
}

TEST(DoubleMeasure, ButtonsAndEscape) {
  MeasureScene scene(false);
  const VxPoint existing(17, 1.0, 2.0), measured(17, 1.5, 2.5);
  struct Row {
    const char* button;  // null: Escape
    int choice;
  };
  // Escape returns the same choice as the keep button, so leaving the dialog without deciding
  // keeps the existing measurement.
  const Row rows[] = {{"keep", 1}, {"new", 2}, {"mean", 3}, {nullptr, 1}};
  for (const Row& row : rows) {
    // The answer is set up before Ask is called, because Ask returns only once the modal dialog
    // has closed.
    VxAnswerNextModal([&](QWidget* widget) {
      auto* dialog = static_cast<CDlgDoubleMeasure*>(widget);
      // A std::string must not be built from a null pointer, so the Escape row gets a name that
      // matches no button and falls through to the key press.
      const std::string name = row.button ? row.button : "";
      if (name == "keep")
        dialog->KeepButton()->click();
      else if (name == "new")
        dialog->NewButton()->click();
      else if (name == "mean")
        dialog->MeanButton()->click();
      else
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(CDlgDoubleMeasure::Ask(*scene.Photo(1), existing, measured), row.choice)
        << (row.button ? row.button : "Escape");
  }
}

TEST(DoubleMeasure, TheHookSwitchesTheDigitizersOffMeanwhile) {
  MeasureScene scene(false);
  VxMeasureGUI measure;
  measure.SetProject(&scene.Project());
  new VxDigitalDigitizer(&measure);
  measure.EnableDigitizer();
  // Starts as true, so the test also fails if the callback never runs.
  bool enabledWhileAsked = true;
  VxAnswerNextModal([&](QWidget* widget) {
    // Sampled while the dialog is open; after the call the digitizers are enabled again, and the
    // switch-off could no longer be seen.
    enabledWhileAsked = measure.IsDigitizerEnabled();
    static_cast<CDlgDoubleMeasure*>(widget)->MeanButton()->click();
  });
  const VxPoint existing(3, 1.0, 2.0), measured(3, 1.5, 2.5);
  EXPECT_EQ(measure.DlgDoubleMeasure(scene.Photo(1), &existing, &measured), 3);
  EXPECT_FALSE(enabledWhileAsked);
  EXPECT_TRUE(measure.IsDigitizerEnabled());
  // The project belongs to the scene, so the measuring GUI lets go of it while both still exist.
  measure.SetProject(nullptr);
}

// ---- the automatic measurement window

struct ScannerWindow : ::testing::Test {
  // The scanner settings live in the registry and in static members, and both outlast a test. The
  // stored values are deleted and the statics set to 4 lines, minimum length 8, nearest corner on
  // and all circle sizes on, which are the numbers the tests start from.
  ScannerWindow() {
    const VxSettingsKey key;
    CRegistry registry(HKEY_CURRENT_USER);
    for (const char* name :
         {"TargetScannerMode", "LineScanMinLength", "LineScanNbrLines", "FindNearestCorner", "HoughCircleChecker"})
      registry.DeleteKey(kVexaSettingsKey, name);
    VxTargetScannerState::m_nNbrLines = 4;
    VxTargetScannerState::m_nMinLineLength = 8;
    VxTargetScannerState::m_bFindNearestCorner = 1;
    ImgHoughCircle::SetCircleDiameterSelection(VxCircleDiameterSelection().set());
  }
  // The window is a singleton and would stay open for the next test. The circle selection is
  // global as well and is restored after the window has gone, so nothing the window does on
  // closing can change it again.
  ~ScannerWindow() override {
    CDlgTargetscannerSingleton::DestroyWindow();
    ImgHoughCircle::SetCircleDiameterSelection(VxCircleDiameterSelection().set());
  }
  static std::string Value(const char* name) {
    std::string text;
    VxSettingsKey().ReadText(name, text);
    return text;
  }
};

TEST_F(ScannerWindow, DefaultsAndRegistryRoundTrip) {
  // Only the window's own functions open it; the image views' port never does.
  VxTargetScanDialog* port = CDlgTargetscannerSingleton::Dialog();
  EXPECT_FALSE(port->IsDlgRunning());
  const VxTargetScanSettings defaults = port->GetSettings();
  EXPECT_FALSE(port->IsDlgRunning());
  EXPECT_EQ(defaults.nbrLines, 4);
  EXPECT_EQ(defaults.minLineLength, 8);
  EXPECT_TRUE(defaults.findNearestCorner);
  // Unlike GetSettings through the port, this call opens the window, which the next line relies
  // on.
  EXPECT_EQ(CDlgTargetscannerSingleton::GetNbrLines(), 4);
  ASSERT_TRUE(CDlgTargetscannerSingleton::IsDlgRunning());
  CDlgToolTargetscanner* dialog = CDlgTargetscannerSingleton::Dlg();
  EXPECT_EQ(dialog->windowTitle(), "Automatisch messen");
  EXPECT_EQ(dialog->Tabs()->tabText(0), "Zielmarken");
  EXPECT_EQ(dialog->Tabs()->tabText(1), "Ecken");

  // The corner tab: corner scan; its values are written.
  dialog->Tabs()->setCurrentIndex(1);
  EXPECT_EQ(CDlgTargetscannerSingleton::GetScanMode(), eScanModeCorner);
  dialog->CornerPage()->NearestCheck()->setChecked(false);
  // The unticked box and the chosen tab are checked in the registry only after the window has
  // gone. Mode 1 stands for the corner scan.
  CDlgTargetscannerSingleton::DestroyWindow();
  EXPECT_EQ(Value("TargetScannerMode"), "1");
  EXPECT_EQ(Value("FindNearestCorner"), "0");
  EXPECT_EQ(Value("LineScanNbrLines"), "4");
  EXPECT_EQ(Value("LineScanMinLength"), "8");

  // Read back: the stored mode selects the corner tab.
  VxSettingsKey().Write("LineScanNbrLines", 6);
  // Set against the stored mode on purpose: the corner tab and the 6 lines expected below can then
  // come only from the registry, as the statics still say circle and 4.
  VxTargetScannerState::m_eScanMode = eScanModeCircle;
  dialog = CDlgTargetscannerSingleton::Dlg();
  EXPECT_EQ(dialog->Tabs()->currentIndex(), 1);
  EXPECT_EQ(VxTargetScannerState::m_eScanMode, eScanModeCorner);
  EXPECT_EQ(dialog->CornerPage()->LinesEdit()->value(), 6);
  EXPECT_FALSE(dialog->CornerPage()->NearestCheck()->isChecked());

  // The ellipse page without its box: colour-area scan.
  dialog->Tabs()->setCurrentIndex(0);
  dialog->EllipsePage()->EllipseCheck()->setChecked(false);
  EXPECT_EQ(VxTargetScannerState::m_eScanMode, eScanModeColorArea);
  dialog->EllipsePage()->EllipseCheck()->setChecked(true);
  EXPECT_EQ(VxTargetScannerState::m_eScanMode, eScanModeCircle);
}

TEST_F(ScannerWindow, TypedValuesAreClampedAndTheSpinsOnlyKeepTheirFloor) {
  CDlgToolTargetscanner* dialog = CDlgTargetscannerSingleton::Dlg();
  CTargetscannerSpin* lines = dialog->CornerPage()->LinesEdit();
  CTargetscannerSpin* length = dialog->CornerPage()->MinLengthEdit();
  // Imitates a user leaving the field. Setting the text alone does not finish an edit, so
  // interpretText takes the text over as the value and editingFinished is emitted by hand to
  // trigger the clamping and the write.
  auto type = [](CTargetscannerSpin* spin, const QString& text) {
    spin->Edit()->setText(text);
    spin->interpretText();
    emit spin->editingFinished();
  };
  // 11 is cut to 10 here and 5 is raised to 8 below; the registry receives the clamped number, not
  // the typed one.
  type(lines, "11");
  EXPECT_EQ(lines->value(), 10);
  EXPECT_EQ(Value("LineScanNbrLines"), "10");
  type(length, "5");
  EXPECT_EQ(length->value(), 8);
  EXPECT_EQ(Value("LineScanMinLength"), "8");
  // The arrows: up passes 10, down stops at 0 and at 8.
  lines->stepBy(1);
  EXPECT_EQ(lines->value(), 11);
  lines->setValue(0);
  lines->stepBy(-1);
  EXPECT_EQ(lines->value(), 0);
  // Three steps down from 8 would reach 5, but the floor holds the value at 8.
  length->stepBy(-3);
  EXPECT_EQ(length->value(), 8);
}

// Each character of the stored string is the flag of one circle size, by position. "0100" switches
// sizes 0, 2 and 3 off and size 1 on; sizes from 4 up have no character and stay on, as the
// fixture left them.
TEST_F(ScannerWindow, CircleCheckerStrings) {
  const int count = ImgHoughCircle::GetCircleDiameterDetectFlagArraySize();
  // A short string leaves the other sizes on.
  VxSettingsKey().Write("HoughCircleChecker", String("0100"));
  CHoughCircleChecker::ReadFromRegistry();
  EXPECT_FALSE(ImgHoughCircle::GetCircleDiameterDetectFlag(0));
  EXPECT_TRUE(ImgHoughCircle::GetCircleDiameterDetectFlag(1));
  EXPECT_FALSE(ImgHoughCircle::GetCircleDiameterDetectFlag(3));
  EXPECT_TRUE(ImgHoughCircle::GetCircleDiameterDetectFlag(4));
  EXPECT_TRUE(ImgHoughCircle::GetCircleDiameterDetectFlag(count - 1));
  // A long one is cut to the number of sizes.
  VxSettingsKey().Write("HoughCircleChecker", String(std::string(count + 5, '0').c_str()));
  {
    // The control lives in its own block, because its destructor has to run before the registry is
    // read at the end of the test.
    CHoughCircleChecker checker;
    EXPECT_EQ(checker.GetItemCount(), count);
    EXPECT_EQ(checker.GetItemState(count - 1), 0);
    EXPECT_EQ(checker.ToolTipText(0), "Kreisdurchmesser: 3 Pixel\nWird ausgefiltert.");
    // Changed behind the control's back, through the global flags. The leading 1 in the string
    // expected below shows that the control saves these flags as they stand when it goes.
    ImgHoughCircle::SetCircleDiameterDetectFlag(0, true);
  }
  // Written when the control goes.
  EXPECT_EQ(Value("HoughCircleChecker"), "1" + std::string(count - 1, '0'));
}

TEST_F(ScannerWindow, ShowsTheReportAndTogglesTheSensitivity) {
  CDlgToolTargetscanner* dialog = CDlgTargetscannerSingleton::Dlg();
  VxTargetScanReport report;
  report.clip.Create(40, 30, true);
  report.circles.push_back({20, 15, 10});
  report.scanTime = 0.0123;
  report.userInfo.circles = 1;
  report.userInfo.diameter = 10;
  // The report goes in through the image views' port and is checked on the open window. The scan
  // time is given in seconds and shown in milliseconds: 0.0123 becomes 12.3 ms.
  CDlgTargetscannerSingleton::Dialog()->ShowReport(report);
  EXPECT_EQ(dialog->ScanTimeLabel()->text(), "12.3 ms");
  EXPECT_EQ(dialog->EllipsePage()->TargetsLabel()->text(), "1");
  EXPECT_EQ(dialog->EllipsePage()->DiameterLabel()->text(), "10");
  EXPECT_EQ(dialog->ImageCtrl()->Report().circles.size(), 1u);
  const QImage image = VxRenderWidget(dialog->ImageCtrl());
  // A lower bound is enough; the exact number of red pixels depends on the size at which the
  // circle is drawn.
  EXPECT_GT(VxCountPixels(image, QColor(255, 0, 0)), 10);  // the circle

  // The fixture does not set this static switch, so the test compares with the value it finds and
  // toggles back at the end to leave it unchanged for other tests.
  const bool before = VxTargetScannerState::m_bContrastAdjust != 0;
  EXPECT_EQ(CDlgTargetscannerSingleton::ToggleContrastAdjust(), !before);
  EXPECT_EQ(dialog->ContrastCheck()->isChecked(), !before);
  CDlgTargetscannerSingleton::ToggleContrastAdjust();
}

TEST_F(ScannerWindow, ClosingRemovesAllSuggestions) {
  MeasureScene scene(false);
  VxMeasureGUI measure;
  measure.SetProject(&scene.Project());
  // One suggestion in each of the two photos, so the test would notice if closing cleared just one
  // of them.
  for (unsigned int id : {1u, 2u}) measure.AddToSuggestSymbol(VxPoint(id, 5, 5), scene.Photo(id), NoBikoConversion);
  CDlgToolTargetscanner* dialog = CDlgTargetscannerSingleton::Dlg();
  dialog->close();  // deleted later, like a click on the close button
  // No event loop runs here, so the pending deletion is carried out explicitly; before that the
  // window object would still exist.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(CDlgTargetscannerSingleton::IsDlgRunning());
  for (unsigned int id : {1u, 2u})
    EXPECT_EQ(VxAttributeDrawItem::Find(scene.Photo(id))->Suggestions().Count(), 0) << id;
  measure.SetProject(nullptr);
}

}  // namespace
