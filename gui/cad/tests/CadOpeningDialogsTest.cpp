// The door and window dialogs against a recording controller.

#include "gui/cad/CDlgMeasureOpening.h"
#include "gui/cad/VxCadPointTextTokenSequenz.h"
#include "gui/measure/AcUiMeasureOpeningBase.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace {

// Records the commands in the order they arrive and does nothing else with them. In particular no
// command changes the mode, so a test sets the mode it wants reported before it clicks.
struct FakeController : AcUiMeasureOpeningBase {
  std::vector<std::string> calls;
  int mode = 0;
  bool left = true;
  VxCadPointTextTokenSequenz label;
  void CmdMeasureObject() override { calls.push_back("object"); }
  void CmdMeasureWidth() override { calls.push_back("width"); }
  void CmdMeasureBottom() override { calls.push_back("bottom"); }
  void CmdMeasureTop() override { calls.push_back("top"); }
  void CmdEnd() override { calls.push_back("end"); }
  VxCadPointTextTokenSequenz* GetStempelSequenz() override { return &label; }
  bool DrawModeLeft() const override { return left; }
  // Stores the side as well as recording it, so that a later DrawModeLeft answers with the new
  // state.
  void SetDrawModeLeft(bool l) override {
    left = l;
    calls.push_back(l ? "hinge left" : "hinge right");
  }
  int GetMeasureMode() const override { return mode; }
};

// The controls carry their number as object name. The result is null when no child of that type
// has the number, and the callers use it unchecked.
template <class T>
T* Child(QWidget* dialog, int id) {
  return dialog->findChild<T*>(QString::number(id));
}

// Setting the text from code does not emit editingFinished, which the line edit sends for Return
// or loss of focus, so it is emitted by hand.
void Type(QWidget* dialog, int id, const char* text) {
  auto* edit = Child<QLineEdit>(dialog, id);
  edit->setText(QString::fromLatin1(text));
  emit edit->editingFinished();
}

// The dialogs are singletons and would survive into the next test with their bindings. IsDlg has
// to be asked first, because DestroyWindow creates a dialog when there is none.
struct OpeningDialogs : ::testing::Test {
  ~OpeningDialogs() override {
    if (CDlgMeasureDoorSingleton::IsDlg()) CDlgMeasureDoorSingleton::DestroyWindow();
    if (CDlgMeasureWindowSingleton::IsDlg()) CDlgMeasureWindowSingleton::DestroyWindow();
  }
};

TEST_F(OpeningDialogs, HeightsFollowTopAndBottom) {
  double width = 0.9, top = 2.1, bottom = 0.1;
  CDlgMeasureOpening* dialog = CDlgMeasureWindowSingleton::Dlg();
  EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Fenster messen und hinzufügen"));
  // The dialog keeps the addresses and writes typed values back into these variables, as the
  // checks on top and bottom show.
  CDlgMeasureWindowSingleton::EditWidth(&width);
  CDlgMeasureWindowSingleton::EditTop(&top);
  CDlgMeasureWindowSingleton::EditBottom(&bottom);
  CDlgMeasureWindowSingleton::UpdateData(0);  // the controller shows its numbers
  // The height is derived from the other two: 2.1 - 0.1 = 2.000.
  CDlgMeasureWindowSingleton::OnChangeEditTop();
  EXPECT_EQ(Child<QLineEdit>(dialog, 1506)->text(), "2.000");
  EXPECT_EQ(Child<QLineEdit>(dialog, 1701)->text(), "0.900");
  // A typed height moves the top and leaves the bottom alone: 0.1 + 2.5 = 2.6.
  Type(dialog, 1506, "2.500");
  EXPECT_EQ(Child<QLineEdit>(dialog, 1505)->text(), "2.600");
  EXPECT_DOUBLE_EQ(top, 2.6);
  // A typed bottom keeps the top and changes the height: 2.6 - 0.5 = 2.1.
  Type(dialog, 1507, "0.5");
  EXPECT_EQ(Child<QLineEdit>(dialog, 1506)->text(), "2.100");
  EXPECT_DOUBLE_EQ(bottom, 0.5);
  double a = 0;
  CDlgMeasureWindowSingleton::EditA(&a);
  // Cleared first so that the typed digits are the whole text. The value reaches the variable
  // while typing, with no editingFinished.
  Child<QLineEdit>(dialog, 1716)->clear();
  QTest::keyClicks(Child<QLineEdit>(dialog, 1716), "1.25");
  EXPECT_DOUBLE_EQ(a, 1.25);
}

TEST_F(OpeningDialogs, ControlsFollowTheController) {
  FakeController controller;
  CDlgMeasureOpening* dialog = CDlgMeasureDoorSingleton::Dlg();
  EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Türen messen und hinzufügen"));
  CDlgMeasureDoorSingleton::SetController(&controller);
  // Mode 3 checks buttons 1502 and 1503 but not 1504. The dialog shows it only once EnableControls
  // has run.
  controller.SetMeasureObjectMode(3);
  CDlgMeasureDoorSingleton::EnableControls();
  EXPECT_FALSE(Child<QLineEdit>(dialog, 1701)->isEnabled());
  EXPECT_TRUE(Child<QLineEdit>(dialog, 1505)->isEnabled());
  EXPECT_TRUE(Child<QPushButton>(dialog, 1502)->isChecked());
  EXPECT_FALSE(Child<QPushButton>(dialog, 1504)->isChecked());
  EXPECT_TRUE(Child<QPushButton>(dialog, 1503)->isChecked());

  // Ticking a dimension tells the controller; the mode it reports then
  // leaves only that check box enabled.
  controller.mode = 2;
  QTest::mouseClick(Child<QCheckBox>(dialog, 1500), Qt::LeftButton);
  EXPECT_EQ(controller.calls, (std::vector<std::string>{"bottom"}));
  EXPECT_TRUE(Child<QCheckBox>(dialog, 1500)->isEnabled());
  EXPECT_FALSE(Child<QCheckBox>(dialog, 1510)->isEnabled());
  EXPECT_FALSE(Child<QPushButton>(dialog, 1502)->isEnabled());
  controller.mode = 0;
  // Unticking the box sends "object", and as the controller now reports mode 0 the other check
  // boxes are enabled again.
  QTest::mouseClick(Child<QCheckBox>(dialog, 1500), Qt::LeftButton);
  EXPECT_EQ(controller.calls.back(), "object");
  EXPECT_FALSE(Child<QCheckBox>(dialog, 1500)->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(dialog, 1510)->isEnabled());

  // The middle button; then the right side off again: back to the left.
  QTest::mouseClick(Child<QPushButton>(dialog, 1504), Qt::LeftButton);
  EXPECT_EQ(controller.GetMeasureObjectMode(), 1);
  EXPECT_TRUE(Child<QPushButton>(dialog, 1504)->isChecked());
  EXPECT_FALSE(Child<QPushButton>(dialog, 1502)->isChecked());

  // Hinge side and label.
  controller.calls.clear();
  // Boxes 1720 and 1524 exclude each other. Only one command may result, although two boxes
  // change.
  QTest::mouseClick(Child<QCheckBox>(dialog, 1720), Qt::LeftButton);
  EXPECT_FALSE(Child<QCheckBox>(dialog, 1524)->isChecked());
  EXPECT_EQ(controller.calls, (std::vector<std::string>{"hinge right"}));
  controller.label.SetActiv(1);
  // The box changes the controller's own sequence through the pointer it hands out, so nothing is
  // added to the recorded calls.
  QTest::mouseClick(Child<QCheckBox>(dialog, 1518), Qt::LeftButton);
  EXPECT_EQ(controller.label.GetActiv(), 0);

  // "Schliessen" and Cancel tell the controller and leave the window open.
  controller.calls.clear();
  QTest::mouseClick(Child<QPushButton>(dialog, 1), Qt::LeftButton);
  // Rejecting the dialog takes the same path as the button, hence the second "end". Closing is
  // left to the controller.
  dialog->reject();
  EXPECT_EQ(controller.calls, (std::vector<std::string>{"end", "end"}));
  EXPECT_TRUE(CDlgMeasureDoorSingleton::IsDlg());
  EXPECT_TRUE(dialog->isVisible());
}

// Clicks and EnableControls must cope with a missing controller: nothing is sent, and the close
// button leaves the dialog open.
TEST_F(OpeningDialogs, WithoutControllerAndDestroy) {
  CDlgMeasureOpening* dialog = CDlgMeasureDoorSingleton::Dlg();
  QTest::mouseClick(Child<QPushButton>(dialog, 1), Qt::LeftButton);
  QTest::mouseClick(Child<QCheckBox>(dialog, 1510), Qt::LeftButton);
  CDlgMeasureDoorSingleton::EnableControls();
  EXPECT_TRUE(CDlgMeasureDoorSingleton::IsDlg());
  EXPECT_TRUE(dialog->isVisible());
  CDlgMeasureDoorSingleton::DestroyWindow();
  EXPECT_FALSE(CDlgMeasureDoorSingleton::IsDlg());

  // Destroying without a dialog makes one and destroys it; the next is
  // fresh: no controller, bindings back at zero.
  CDlgMeasureWindowSingleton::DestroyWindow();
  EXPECT_FALSE(CDlgMeasureWindowSingleton::IsDlg());
  double top = 3;
  CDlgMeasureDoorSingleton::EditTop(&top);
  CDlgMeasureDoorSingleton::DestroyWindow();
  // The binding to top went away with the destroyed dialog, so the field shows "0.000" and not
  // "3.000".
  CDlgMeasureDoorSingleton::OnChangeEditTop();
  EXPECT_EQ(CDlgMeasureDoorSingleton::Dlg()->GetController(), nullptr);
  EXPECT_EQ(Child<QLineEdit>(CDlgMeasureDoorSingleton::Dlg(), 1505)->text(), "0.000");
}

}  // namespace
