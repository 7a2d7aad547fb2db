// Programming the digitizer buttons through the measuring object.

#include "FrameworkTestSupport.h"

#include "compute/rectify/VxDigitizer.h"
#include "gui/measure/CDlgProgrammButtons.h"
#include "gui/measure/VxMeasureGUI.h"

#include <QCheckBox>
#include <QPushButton>

#include <string>
#include <vector>

using namespace framework_test;

namespace {

// A measuring object that records the saving and restoring of the buttons.
class RecordingMeasure : public VxMeasureGUI {
 public:
  // Both overrides only log and never call the base class, so a test sees which of the two ran,
  // and in what order.
  void SaveProgrammedDigiButtons() override { calls.push_back("save"); }
  void RestoreProgrammedDigiButtons() override { calls.push_back("restore"); }
  std::vector<std::string> calls;
};

// Drives the dialog the way the device does. An event goes into the measuring object, which hands
// the code to the dialog's list, and the tests read the result from the list's texts and from the
// digitizer's own table.
class ProgrammButtons : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    digitizer = new VxDigitizer(&measure, VxDigitizer::CapsSerialTablet);  // the list owns it
    VxMeasureControl control;
    control.SetModeProgrammButton();
    measure.SetControl(control, true);
    // Taken once the programming mode is on and then reused across mode changes, which works
    // because the window is hidden and shown, not rebuilt.
    dialog = measure.GetProgrammButtons();
  }

  // A key or puck button of the digitizer.
  void Press(int code) { measure.ReceiveDigitzer2DData(VxDigitizerEvent(digitizer, VxPoint(), code, CmdNone)); }
  CProgButtonListCtrl* List() const { return dialog->List(); }

  RecordingMeasure measure;
  VxDigitizer* digitizer = nullptr;
  CDlgProgrammButtons* dialog = nullptr;
};

}  // namespace

// Codes 96 to 105 are number keys, the digit being the code minus 96, so 103 gives 7. This reading
// wins over the lower-case letters with the same codes, and letters start at 106 with 'j'. 64 and
// 123 lie just outside the letter ranges and come back as bare numbers in brackets.
TEST(ProgrammButtonTexts, CodesAndCommandNames) {
  const std::vector<std::pair<int, QString>> codes = {
      {96, "Num '0'"},   {97, "Num '1'"},   {103, "Num '7'"}, {105, "Num '9'"}, {106, "Alpha 'j'"}, {122, "Alpha 'z'"},
      {65, "Alpha 'A'"}, {90, "Alpha 'Z'"}, {0, "(0)"},       {64, "(64)"},     {123, "(123)"},     {200, "(200)"}};
  for (const auto& [code, text] : codes) EXPECT_EQ(VxDigiButtonCodeText(code), text) << code;
  EXPECT_EQ(VxDigiButtonCommandName(5), QString::fromUtf8("Zähler um 1 erhöhen"));
  EXPECT_EQ(VxDigiButtonCommandName(19), QString::fromUtf8("Fang ein/aus schalten"));
  // Numbers outside the named commands give an empty text. QString compares null and empty as
  // equal, so either passes.
  EXPECT_EQ(VxDigiButtonCommandName(0), QString());
  EXPECT_EQ(VxDigiButtonCommandName(20), QString());
}

TEST_F(ProgrammButtons, ShownInTheProgrammingModeWithTheDefaultTable) {
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(measure.IsDigitizerEnabled());
  ASSERT_EQ(List()->GetItemCount(), 19);
  // Row 0 shows the name of command 5, so a row index must not be used as a command number.
  EXPECT_EQ(List()->RowText(0, 0), QString::fromUtf8("Zähler um 1 erhöhen"));
  EXPECT_EQ(List()->RowText(0, 1), "Num '6'");
  EXPECT_EQ(List()->RowText(11, 1), "Alpha 'X'");
  EXPECT_EQ(List()->RowText(6, 1), "(0)");
  EXPECT_EQ(List()->SelectedRow(), 0);

  // Another mode hides it; the window is kept.
  VxMeasureControl other;
  other.SetModeNPic();
  measure.SetControl(other, true);
  EXPECT_FALSE(dialog->isVisible());
  measure.StartProgrammButtons();
  EXPECT_EQ(measure.GetProgrammButtons(), dialog);
}

TEST_F(ProgrammButtons, PressAssignsTheCodeAndMovesToTheNextRowUntilTheLast) {
  Press(103);  // keypad 7
  EXPECT_EQ(digitizer->GetButtonCode(0), 103);
  // The list edits the digitizer itself, not a copy: a press takes effect at once, before OK is
  // clicked.
  EXPECT_EQ(List()->GetInterpreter(), digitizer);
  EXPECT_EQ(List()->RowText(0, 1), "Num '7'");
  EXPECT_EQ(List()->SelectedRow(), 1);

  // 18 is the last of the 19 rows, so the selection has nowhere to go and neither wraps nor
  // clears.
  List()->SelectRow(18);
  Press(104);
  EXPECT_EQ(List()->RowText(18, 1), "Num '8'");
  EXPECT_EQ(List()->SelectedRow(), 18);

  // Without the automatic selection the row stays.
  dialog->findChild<QCheckBox*>("2124")->setChecked(false);
  List()->SelectRow(3);
  Press(90);
  EXPECT_EQ(List()->RowText(3, 1), "Alpha 'Z'");
  EXPECT_EQ(List()->SelectedRow(), 3);
}

TEST_F(ProgrammButtons, CodeZeroChangesNothing) {
  // Copies the button table out of the digitizer, so that the loop compares against the state
  // before the press.
  const VxButtonCommandInterpreter before = *digitizer;
  List()->SelectRow(2);
  Press(0);
  for (int i = 0; i < before.GetNbrButtonEntrys(); ++i)
    EXPECT_EQ(digitizer->GetButtonCode(i), before.GetButtonCode(i)) << i;
  EXPECT_EQ(List()->SelectedRow(), 2);
}

TEST_F(ProgrammButtons, ResetRestoresTheDefaultsAndKeepsTheRow) {
  // The two presses change rows 0 and 1, because the selection moves on after the first.
  Press(200);
  Press(201);
  List()->SelectRow(5);
  dialog->findChild<QPushButton*>("2125")->click();
  // A default-constructed interpreter supplies the expected codes, so the test needs no second
  // list of them.
  const VxButtonCommandInterpreter defaults;
  for (int i = 0; i < defaults.GetNbrButtonEntrys(); ++i)
    EXPECT_EQ(digitizer->GetButtonCode(i), defaults.GetButtonCode(i)) << i;
  EXPECT_EQ(List()->RowText(0, 1), "Num '6'");
  EXPECT_EQ(List()->SelectedRow(), 5);
}

TEST_F(ProgrammButtons, OkSavesCancelRestoresAndBothEndTheMode) {
  Press(103);
  dialog->findChild<QPushButton*>("2")->click();
  EXPECT_EQ(measure.calls, std::vector<std::string>({"restore"}));
  EXPECT_NE(measure.GetControl().GetMode(), MeasModeProgrammButton);
  EXPECT_FALSE(dialog->isVisible());

  // Cancel has ended the mode, so it must be entered again before OK can be tried. The call log is
  // not cleared in between and therefore holds both entries at the end.
  VxMeasureControl control;
  control.SetModeProgrammButton();
  measure.SetControl(control, true);
  EXPECT_TRUE(dialog->isVisible());
  dialog->findChild<QPushButton*>("1")->click();
  EXPECT_EQ(measure.calls, std::vector<std::string>({"restore", "save"}));
  EXPECT_FALSE(dialog->isVisible());
}
