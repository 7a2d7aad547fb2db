// The check combo box and the check frame.

#include "mfcutil/checks/CCheckComboBox.h"
#include "mfcutil/checks/CCheckFrame.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(CheckCombo, JoinedTextUsesTheListSeparatorAndOneBlank) {
  // The unchecked B is skipped together with its separator, and none follows the last text.
  EXPECT_EQ(VxCheckComboText({"A", "B", "C"}, {1, 0, 1}, "; "), "A; C");
  EXPECT_EQ(VxCheckComboText({"A", "B"}, {0, 0}, "; "), "");
  // The list separator depends on the system settings, so only its form is tested here: a visible
  // part followed by a blank.
  EXPECT_TRUE(VxCheckComboSeparator().endsWith(' '));
  EXPECT_FALSE(VxCheckComboSeparator().trimmed().isEmpty());

  CCheckComboBox combo;
  combo.addItems({"Punkte", "Bilder", "Ebenen"});
  EXPECT_EQ(combo.GetWindowText(), "");
  combo.SetCheck(0, 1);
  combo.SetCheck(2, 1);
  EXPECT_EQ(combo.GetWindowText(), "Punkte" + VxCheckComboSeparator() + "Ebenen");
  EXPECT_EQ(combo.GetCheck(1), 0);
  // An index past the last item gives −1, for reading and for setting alike, which keeps it apart
  // from 0 for unchecked.
  EXPECT_EQ(combo.GetCheck(5), -1);
  EXPECT_EQ(combo.SetCheck(5, 1), -1);
}

TEST(CheckCombo, CommandPairsGoToTheSink) {
  CCheckComboBox combo;
  combo.addItems({"a", "b", "c"});
  // Pairs belong to items in the order they are added, the first command for checked and the
  // second for unchecked. The third item gets none.
  combo.AddMessagePair(100, 200, "a an", "a aus");
  combo.AddMessagePair(101, 200);
  std::vector<unsigned> sent;
  combo.SetSendTo([&](unsigned command, CCheckComboBox* from) {
    EXPECT_EQ(from, &combo);
    sent.push_back(command);
  });
  combo.SetCheck(0, 1);
  // Item 1 is unchecked already, yet 200 is still sent: the command follows each SetCheck call,
  // not only a real change.
  combo.SetCheck(1, 0);
  combo.SetCheck(2, 1);  // no pair: nothing sent
  EXPECT_EQ(sent, (std::vector<unsigned>{100, 200}));
  EXPECT_EQ(combo.GetIndexFromMsg(200), 0);  // the first index that uses it
  EXPECT_EQ(combo.GetIndexFromMsg(101), 1);
  EXPECT_EQ(combo.GetIndexFromMsg(999), -1);
  EXPECT_EQ(combo.CheckCommands()[0].text, "a an");
}

// Stands in for a dialog that refreshes the checks when the list opens. The link passes the combo
// box as an untyped pointer, and setting check 1 makes the call visible to the test.
struct UpdateCounter : LinkHdl {
  int calls = 0;
  int LnkHdlUpdate(void* combo) {
    ++calls;
    static_cast<CCheckComboBox*>(combo)->SetCheck(1, 1);
    return 7;
  }
};

TEST(CheckCombo, OpenListTogglesAndStaysOpen) {
  QWidget window;
  auto* combo = new CCheckComboBox(&window);
  combo->SetDlgCtrlID(55);
  combo->addItems({"eins", "zwei", "drei"});
  UpdateCounter counter;
  combo->m_UpdateLink = Link(&counter, &UpdateCounter::LnkHdlUpdate);
  window.resize(300, 200);
  combo->setGeometry(10, 10, 200, 24);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QSignalSpy changes(combo, &CCheckComboBox::CBN_SELCHANGE);

  combo->showPopup();
  EXPECT_EQ(counter.calls, 1);
  EXPECT_EQ(CCheckComboBox::Current(), combo);
  QAbstractItemView* list = combo->view();
  ASSERT_TRUE(list->isVisible());
  EXPECT_EQ(combo->GetCheck(1), 1);  // the update link re-read the checks

  // The item's rectangle is in viewport coordinates, so the clicks have to go to the viewport and
  // not to the list.
  const QPoint first = list->visualRect(list->model()->index(0, 0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
  EXPECT_EQ(combo->GetCheck(0), 1);
  EXPECT_TRUE(list->isVisible());  // stays open
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
  EXPECT_EQ(combo->GetCheck(0), 0);

  // Right click: any unchecked → all checked; all checked → none.
  QTest::mouseClick(list->viewport(), Qt::RightButton, {}, first);
  EXPECT_EQ(combo->GetCheck(0) + combo->GetCheck(1) + combo->GetCheck(2), 3);
  QTest::mouseClick(list->viewport(), Qt::RightButton, {}, first);
  EXPECT_EQ(combo->GetCheck(0) + combo->GetCheck(1) + combo->GetCheck(2), 0);

  // Space toggles the current row, so row 2 must be made current first.
  list->setCurrentIndex(list->model()->index(2, 0));
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(combo->GetCheck(2), 1);
  // Two left clicks, two right clicks and one Space make five. A right click counts once however
  // many items it changes, and the SetCheck made by the update link while the list opened is not
  // reported.
  ASSERT_EQ(changes.count(), 5);
  EXPECT_EQ(changes.at(0).at(0).toInt(), 55);
  EXPECT_EQ(combo->GetWindowText(), "drei");
  combo->hidePopup();
}

TEST(CheckFrame, CollectsControlsInsideTheFrameAndEnablesThem) {
  QWidget dialog;
  dialog.resize(400, 300);
  auto* frame = new QGroupBox("Optionen", &dialog);
  // The object name carries the control ID under which Set finds the frame.
  frame->setObjectName("1500");
  frame->setGeometry(10, 10, 200, 100);
  auto* inside = new QCheckBox("innen", &dialog);  // a sibling over the frame
  // Sibling positions are in dialog coordinates, where the frame spans x 10 to 210. The child
  // below is placed relative to the frame.
  inside->setGeometry(20, 30, 80, 20);
  auto* child = new QLineEdit(frame);  // a child of the frame
  child->setGeometry(10, 50, 100, 20);
  auto* edge = new QCheckBox("Kante", &dialog);  // its corner on the frame's right edge
  // 150 + 60 reaches 210, the same edge as the frame's 10 + 200, and such a control does not count
  // as inside.
  edge->setGeometry(150, 30, 60, 20);
  auto* outside = new QCheckBox("außen", &dialog);
  outside->setGeometry(250, 30, 80, 20);

  CCheckFrame check;
  check.Set(&dialog, 1500);
  check.Enable(false);
  EXPECT_FALSE(inside->isEnabled());
  EXPECT_FALSE(child->isEnabled());
  EXPECT_TRUE(edge->isEnabled());
  EXPECT_TRUE(outside->isEnabled());
  // The frame itself must stay enabled, since disabling it would also disable its child widgets in
  // Qt.
  EXPECT_TRUE(frame->isEnabled());
  check.Enable(true);
  EXPECT_TRUE(inside->isEnabled());

  VxCapturedMessages messages;
  const auto before = check.Controls().size();
  check.Set(&dialog, 4711);
  EXPECT_EQ(messages.Texts(), QStringList{"Unable to find frame control"});
  EXPECT_EQ(check.Controls().size(), before);  // kept
}

}  // namespace
