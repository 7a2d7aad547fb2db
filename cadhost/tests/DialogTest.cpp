// The user-interface seam without a window: dialog models answered by
// "@dialog" through their setters, message boxes, file choices, alerts and
// the beep in the transcript.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "cadhost/arx/arxHeaders.h"
#include "cadhost/editor/DialogModel.h"
#include "cadhost/editor/HeadlessUi.h"
#include "cadhost/editor/ScriptText.h"
#include "cadhost/testsupport/TestHost.h"

namespace {

// A dialog with the rules of a vertical shape's heights: changing the top
// or the bottom recomputes the height, changing the height moves the top.
class HeightDialog : public cadhost::DialogModel {
 public:
  // Each field is a name with a getter and a setter, and a setter returns false to refuse a text.
  // Top and bottom are stored, while the height is worked out on reading, so it follows the other
  // two by itself. The lambdas hold this, so a copied dialog would still work on the original.
  HeightDialog() : DialogModel("CDlgMeasurePerpendCylOrBox") {
    addField(
        "top", [this] { return text(top); }, [this](std::string_view v) { return set(v, top); });
    addField(
        "bottom", [this] { return text(bottom); }, [this](std::string_view v) { return set(v, bottom); });
    addField(
        "height", [this] { return text(top - bottom); },
        [this](std::string_view v) {
          double h = 0;
          // A text that is no number leaves before anything is assigned, so a refused height does
          // not move the top.
          if (!cadhost::parseTypedReal(v, h)) return false;
          top = bottom + h;
          return true;
        });
    addField(
        "broken", [] { return std::string(); }, [](std::string_view) -> bool { throw std::runtime_error("kaputt"); });
  }

  double top = 1, bottom = 0;

 private:
  static std::string text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
  }
  static bool set(std::string_view v, double& field) { return cadhost::parseTypedReal(v, field); }
};

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() {
    t.SetFailureSink([this](const std::string& f) { failures.push_back(f); });
  }
  // Runs a command that shows the dialog, with the token as the next script line to answer it, and
  // returns the dialog's result. The command captures a local variable by reference, so it is
  // registered anew on each call and must not be run after this function has returned.
  int runModal(const std::string& token) {
    int result = 0;
    t.AddCommand("Dlg", [&] { result = t.editor().ui().RunModal(dialog); });
    t.Run("Dlg\n" + token + "\n");
    return result;
  }

  cadhost::TestHost t;
  HeightDialog dialog;
  std::vector<std::string> failures;
};

TEST_F(DialogTest, FieldsGoThroughTheSettersInTheirOrderThenTheResultComesBack) {
  EXPECT_EQ(runModal("@dialog CDlgMeasurePerpendCylOrBox bottom=2 top=5"), 1);
  EXPECT_EQ(dialog.field("height"), "3.000");
  // The bottom is still 2 from the run before, so a height of 4 puts the top at 6. A result of 0
  // does not hold back the fields; they are applied all the same.
  EXPECT_EQ(runModal("@dialog CDlgMeasurePerpendCylOrBox result=0 height=4"), 0);
  EXPECT_EQ(dialog.top, 6);
  // The height comes first and sets the top to 2 + 1 = 3; the bottom then drops to 0 and leaves it
  // there. In the opposite order the top would be 1.
  EXPECT_EQ(runModal("@dialog CDlgMeasurePerpendCylOrBox height=1 bottom=0"), 1);
  EXPECT_EQ(dialog.field("top"), "3.000");  // the order counts: the height moved the top first
  EXPECT_EQ(runModal("@esc"), 2);
  EXPECT_TRUE(failures.empty());
  EXPECT_NE(t.Transcript().find("[DIALOG] CDlgMeasurePerpendCylOrBox\n@dialog CDlgMeasurePerpendCylOrBox bottom=2"),
            std::string::npos);
  EXPECT_EQ(dialog.fieldNames(), (std::vector<std::string>{"top", "bottom", "height", "broken"}));
}

// Five faults: another dialog's name, an unknown field, a refused value, a setter that throws, and
// an answer meant for a message box. Each one gives the cancel result 2 and exactly one failure,
// and the top keeps its first value of 1.
TEST_F(DialogTest, ScriptFaultsCancelTheDialog) {
  const struct {
    const char* token;
    const char* failure;
  } cases[] = {
      {"@dialog CDlgMeasureAnyCylorBox result=1",
       "[SCRIPT] dialog CDlgMeasurePerpendCylOrBox shown, the script "
       "answers CDlgMeasureAnyCylorBox"},
      {"@dialog CDlgMeasurePerpendCylOrBox depth=3", "[SCRIPT] dialog CDlgMeasurePerpendCylOrBox has no field depth"},
      {"@dialog CDlgMeasurePerpendCylOrBox top=hoch", "[SCRIPT] dialog CDlgMeasurePerpendCylOrBox refuses top=hoch"},
      {"@dialog CDlgMeasurePerpendCylOrBox broken=1", "[EXCEPTION] dialog CDlgMeasurePerpendCylOrBox: kaputt"},
      {"@answer yes", "[SCRIPT] dialog CDlgMeasurePerpendCylOrBox answered with \"@answer yes\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    // The sink gathers failures over the life of the fixture, so the list is emptied before each
    // case to compare with a single message.
    failures.clear();
    EXPECT_EQ(runModal(c.token), 2);
    EXPECT_EQ(failures, std::vector<std::string>{c.failure});
  }
  EXPECT_EQ(dialog.top, 1);
}

TEST_F(DialogTest, MessageBoxesFileChoicesAlertsAndTheBeep) {
  using Ui = cadhost::HostUi;
  std::vector<int> answers;
  std::vector<std::string> paths;
  // The questions are asked inside a command because the script lines that follow its name are
  // what answers them, one line per question in the order of the calls.
  t.AddCommand("Ask", [&] {
    Ui& ui = t.editor().ui();
    answers.push_back(ui.MessageBox("Punkte löschen?", "VxTools", Ui::Buttons::YesNo));
    answers.push_back(ui.MessageBox("Fehler", "", Ui::Buttons::RetryCancel));
    answers.push_back(ui.MessageBox("Weiter", "", Ui::Buttons::YesNo));  // Escape: the last button
    // A cancelled choice returns no value, which "-" makes visible in the list.
    paths.push_back(ui.ChooseFile({"Fläche laden", "Flächen (*.off)", "", false}).value_or("-"));
    paths.push_back(ui.ChooseFolder("Ordner", "/tmp").value_or("-"));
    acedAlert("Kein Netz gewählt");
    {
      // The wait cursor is shown as long as this object lives, so the check after the block finds
      // it hidden again.
      cadhost::WaitCursor wait(ui);
      EXPECT_TRUE(static_cast<cadhost::HeadlessUi&>(ui).waitCursorShown());
    }
    EXPECT_FALSE(static_cast<cadhost::HeadlessUi&>(ui).waitCursorShown());
    ui.Beep();
  });
  // Five lines answer five questions; the alert and the beep take none. "retry" is accepted in
  // lower case, and the path runs to the end of its line, including the space in it.
  EXPECT_TRUE(t.Run("Ask\n@answer Yes\n@answer retry\n@esc\n@file /data/Mesh 1.off\n@esc\n"));
  EXPECT_EQ(answers, (std::vector<int>{Ui::kYes, Ui::kRetry, Ui::kNo}));
  EXPECT_EQ(paths, (std::vector<std::string>{"/data/Mesh 1.off", "-"}));
  EXPECT_EQ(t.Transcript(),
            "Befehl: Ask\n[MSGBOX] VxTools: Punkte löschen?\n@answer Yes\n[MSGBOX] Fehler\n"
            "@answer retry\n[MSGBOX] Weiter\n@esc\n[FILE] Fläche laden\n@file /data/Mesh 1.off\n"
            "[FILE] Ordner\n@esc\n[ALERT] Kein Netz gewählt\n[BEEP]\n");

  // An answer the box does not offer is a fault, and the box is cancelled.
  EXPECT_FALSE(t.Run("Ask\n@answer ok\n"));
  // Just the first failure is compared. The command goes on after the cancelled box, and its
  // further questions find no script lines left.
  EXPECT_EQ(failures.front(), "[SCRIPT] message box answered with \"@answer ok\"");
}

}  // namespace
