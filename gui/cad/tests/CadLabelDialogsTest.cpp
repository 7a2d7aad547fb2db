// The point-number and stamp dialogs and their bridges: the rules as
// tables, the widgets offscreen, in a store redirected to the run's folder.

#include "gui/cad/CDlgCADPunktnummer.h"
#include "gui/cad/CDlgCADStempel.h"
#include "gui/cad/CDlgFormatStempelText.h"
#include "gui/cad/CVxPointTextRichEditCtrl.h"
#include "gui/cad/DlgCadBridges.h"
#include "gui/cad/VxCadLabelDialogRules.h"
#include "gui/cad/VxCadPointStempelDatabase.h"
#include "gui/cad/VxCadSampleLabels.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/measure/CVxCoordEdit.h"
#include "mfcutil/stamp/CStempelCtrl.h"
#include "mfcutil/testsupport/VxTestSupport.h"
#include "platform/registry/CRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Both keys lie below kVexaUserKey, so deleting that one key in the fixture clears everything
// these tests store. The database key has subkeys such as Stamp_1\Element_1, counted from zero.
const std::string kDatabaseKey = std::string(kVexaUserKey) + "\\PointStampDataBase";
// The "Field" value under this key is a bit set with one bit per user text: two saved texts give 1
// + 2 = 3.
const std::string kUserSampleKey = std::string(kVexaUserKey) + "\\UserStempel";

// Preset with "<missing>", which is what comes back when the value is absent. Tests can so tell an
// absent value from a stored empty one.
std::string Value(const std::string& key, const char* name) {
  std::string text = "<missing>";
  CRegistry(HKEY_CURRENT_USER).LoadKey(key.c_str(), name, text);
  return text;
}

// Goes round the parser: the whole text becomes one literal token, even if it contains words such
// as PtNr. The std::string picks the text constructor of the token.
VxCadPointTextTokenSequenz Literal(const char* text) {
  VxCadPointTextTokenSequenz sequenz;
  sequenz.Add(VxCadPointTextToken(std::string(text)));
  return sequenz;
}

// The dialogs give each control its numeric id as object name, so a control is found by id and
// type. The result is null if either does not match.
template <class T>
T* Child(QWidget* dialog, int id) {
  return dialog->findChild<T*>(QString::number(id));
}

// A control that does not exist counts as disabled, so a true result also proves that the control
// is there.
bool Enabled(QWidget* dialog, int id) {
  QWidget* widget = Child<QWidget>(dialog, id);
  return widget != nullptr && widget->isEnabled();
}

// Handling one event may post others, hence several rounds. processEvents leaves deferred
// deletions pending, so they are sent explicitly; without that a closed dialog would still exist
// when a test looks for it.
void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// topLevelWidgets also lists hidden windows, so a dialog that is closed but not yet destroyed is
// still counted. A zero therefore proves destruction and not just closing.
int OpenStampDialogs() {
  int open = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<CDlgCADStempel*>(widget) != nullptr) ++open;
  return open;
}

// A caller of the stamp dialog as the CAD plug-in is: it counts how often
// the user ended the dialog, and may end itself then.
class CountingBridge : public DlgCadStempelBridge {
 public:
  // The number picks the name of the stored label: 2 gives "VxxxStempelString2". Tests use
  // different numbers and open a second bridge with the same number to read a label back.
  explicit CountingBridge(int number) : DlgCadStempelBridge(number) {}
  // Called from inside the dialog's own end. With m_bDeleteSelf set the bridge is gone when this
  // returns, so the deletion has to stay the last statement and the caller may not touch the
  // bridge afterwards.
  void UserCanceledDialog() override {
    ++m_nCanceled;
    if (m_bDeleteSelf) delete this;
  }
  int m_nCanceled = 0;
  // Set this only on a bridge made with new, and do not delete that bridge in the test as well.
  bool m_bDeleteSelf = false;
};

// Base for the tests that read or write the store. Each one starts and ends with an empty key, so
// labels, stamps and window positions of one test cannot satisfy the checks of the next.
class CadLabelDialogs : public ::testing::Test {
 protected:
  void SetUp() override { CRegistry(HKEY_CURRENT_USER).DeleteKey(kVexaUserKey); }
  void TearDown() override {
    // Dialogs waiting for deletion have to go first; whatever they wrote is then removed with the
    // key.
    Settle();
    CRegistry(HKEY_CURRENT_USER).DeleteKey(kVexaUserKey);
  }
};

// ---- rules

TEST(CadLabelDialogRules, EnablingPerState) {
  // These controls follow the labelling switch alone; the second argument is the active flag.
  for (int id : {1704, 1949, 1512, 1508, 1514}) {
    EXPECT_TRUE(VxSimplePunktnummerEnabled(id, 1)) << id;
    EXPECT_FALSE(VxSimplePunktnummerEnabled(id, 0)) << id;
  }
  // The switch itself (1952), OK (1) and Cancel (2) stay usable with labelling off. Otherwise the
  // user could neither switch it on again nor leave the dialog.
  for (int id : {1952, 1, 2}) EXPECT_TRUE(VxSimplePunktnummerEnabled(id, 0)) << id;

  // Three expectations cover four states, because a selected element makes no difference while
  // labelling is off. The names give the switch first and the selection second.
  struct Row {
    int id;
    bool offNone, onNone, onSelected;
  };
  // The rows fall into three groups: on in every state (1952 and 1), on as soon as labelling is
  // on, and on only with an element selected as well. 2080, which adds an element, belongs to the
  // second group, while 2081, which deletes one, needs a selection.
  const Row rows[] = {
      {1952, true, true, true},   {1, true, true, true},      {2083, false, true, true},  {2079, false, true, true},
      {1552, false, true, true},  {2082, false, true, true},  {2090, false, true, true},  {2078, false, true, true},
      {2084, false, true, true},  {2085, false, true, true},  {1998, false, true, true},  {2086, false, true, true},
      {2088, false, true, true},  {2089, false, true, true},  {2080, false, true, true},  {2102, false, true, true},
      {2091, false, true, true},  {2099, false, true, true},  {1949, false, false, true}, {1514, false, false, true},
      {2087, false, false, true}, {2076, false, false, true}, {2015, false, false, true}, {2081, false, false, true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(VxPunktnummerEnabled(row.id, false, false), row.offNone) << row.id;
    EXPECT_EQ(VxPunktnummerEnabled(row.id, false, true), row.offNone) << row.id;
    EXPECT_EQ(VxPunktnummerEnabled(row.id, true, false), row.onNone) << row.id;
    EXPECT_EQ(VxPunktnummerEnabled(row.id, true, true), row.onSelected) << row.id;
  }
}

TEST(CadLabelDialogRules, ElementFieldsSlidersAndZoom) {
  VxCadPointStempelElement element;
  // X, Y and Z are the last three arguments of VxPoint, so this point has X 1.25 and Y -3.
  element.SetPos(VxPoint(0, 1.25, -3, 0.5));
  // The field shows one decimal, so 2.24 is shown as "2.2" while the element keeps its own value.
  element.SetTextSize(2.24);
  element.SetLayer("Beschriftung");
  element.GetSequenz() = Literal("a##b");
  const VxStempelElemFields fields = VxStempelElemToFields(element);
  EXPECT_EQ(fields.position.X, 1.25);
  EXPECT_EQ(fields.position.Y, -3);
  EXPECT_EQ(fields.layer, "Beschriftung");
  EXPECT_EQ(fields.textSize, "2.2");
  EXPECT_EQ(fields.label, "a##b");

  struct Typed {
    const char* text;
    double x, y, z;
  };
  // Coordinates that are not typed become 0, and empty text gives the origin. The last case is the
  // form the dialog writes itself, four decimals and two trailing blanks, which has to be readable
  // again.
  for (const Typed& typed : {Typed{"2.5, -1", 2.5, -1, 0}, Typed{"1, 2, 3", 1, 2, 3}, Typed{"7", 7, 0, 0},
                             Typed{"", 0, 0, 0}, Typed{"2.5000, -1.0000  ", 2.5, -1, 0}}) {
    VxStempelElemSetPosition(element, typed.text);
    EXPECT_EQ(element.GetPos().X, typed.x) << typed.text;
    EXPECT_EQ(element.GetPos().Y, typed.y) << typed.text;
    EXPECT_EQ(element.GetPos().Z, typed.z) << typed.text;
  }
  // Blanks around the number are accepted.
  EXPECT_TRUE(VxStempelElemSetTextSize(element, " 2.5 "));
  EXPECT_EQ(element.GetTextSize(), 2.5);
  // Refused text returns false and leaves the height at 2.5. "nan" and "inf" need their own cases
  // because common number parsers accept them as values.
  for (const char* bad : {"", "abc", "nan", "inf"}) {
    EXPECT_FALSE(VxStempelElemSetTextSize(element, bad)) << bad;
    EXPECT_EQ(element.GetTextSize(), 2.5) << bad;
  }

  const VxPoint first(0, 0, 0, 0), second(0, 10, 10, 10);
  // The last three arguments are percentages for X, Y and Z on the way from the first point to the
  // second: 0 + 10 * 50 / 100 gives Y 5, and 100 percent gives the second point's Z.
  const VxPoint middle = VxStempelTextPosition(first, second, 0, 50, 100);
  EXPECT_EQ(middle.X, 0);
  EXPECT_EQ(middle.Y, 5);
  EXPECT_EQ(middle.Z, 10);
  // Each axis is worked out by itself and may run downwards: X is 2 + 2 * 0.25 = 2.5, Y is 4 - 4 *
  // 0.75 = 1, and Z stays 6 because both ends are equal.
  const VxPoint shifted = VxStempelTextPosition(VxPoint(0, 2, 4, 6), VxPoint(0, 4, 0, 6), 25, 75, 50);
  EXPECT_DOUBLE_EQ(shifted.X, 2.5);
  EXPECT_DOUBLE_EQ(shifted.Y, 1);
  EXPECT_DOUBLE_EQ(shifted.Z, 6);

  // The scale is the slider value divided by 5. The division keeps fractions, so the lowest slider
  // value 1 gives 0.2; an integer division would give a scale of 0.
  EXPECT_EQ(VxPunktnummerZoom(150), 30);
  EXPECT_DOUBLE_EQ(VxPunktnummerZoom(1), 0.2);
  EXPECT_EQ(VxPunktnummerZoom(300), 60);
}

TEST_F(CadLabelDialogs, TextManagerRowsAndBits) {
  VxCadStempelSampleLables samples;
  std::vector<VxStempelTextRow> rows = VxStempelTextRows(samples);
  // With an empty store only the three built-in texts are listed. Their bit is 0 because they take
  // no place in the user table.
  ASSERT_EQ(rows.size(), 3u);
  for (const VxStempelTextRow& row : rows) EXPECT_EQ(row.bit, 0);
  VxCadPointTextTokenSequenz first = Literal("erster"), second = Literal("zweiter");
  ASSERT_TRUE(samples.SaveUserSample(first));
  ASSERT_TRUE(samples.SaveUserSample(second));
  rows = VxStempelTextRows(samples);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[3].text, "erster");
  // User texts follow the built-in ones in the order they were saved, and each carries its own bit
  // value, 1 and then 2.
  EXPECT_EQ(rows[3].bit, 1);
  EXPECT_EQ(rows[4].text, "zweiter");
  EXPECT_EQ(rows[4].bit, 2);
  // Whether a row can be deleted depends on its index alone: rows 0 to 2 are built in, user texts
  // begin at row 3.
  for (int row = 0; row < 5; ++row) EXPECT_EQ(VxStempelTextRowDeletable(row), row >= 3) << row;
  // The display form has no carriage returns, so it can differ from the raw text of the row.
  EXPECT_EQ(VxStempelTextRowDisplay(rows[0]).count(QLatin1Char('\r')), 0);
}

// ---- bridges

TEST_F(CadLabelDialogs, BridgeTextPositionLabelsAndTheirNames) {
  {
    // The inner scope ends both bridges before their labels are read back. Bridge two never opens
    // a dialog, so its label has to reach the store without one.
    DlgCadStempelBridge one(1);
    DlgCadStempelBridge two(2);
    // Without a dialog there are no sliders to ask, and the result is the origin whatever the two
    // points are.
    EXPECT_EQ(one.GetTextPosition(VxPoint(0, 1, 2, 3), VxPoint(0, 10, 10, 10)).X, 0);
    EXPECT_EQ(one.GetTextPosition(VxPoint(0, 1, 2, 3), VxPoint(0, 10, 10, 10)).Z, 0);

    one.GoModeless();
    CDlgCADStempel* dialog = one.GetDialog();
    ASSERT_NE(dialog, nullptr);
    // The sliders 1709, 1710 and 1711 hold the percentages for X, Y and Z. With 0, 50 and 100
    // between 0 and 10 the text lands at 0, 5, 10.
    dialog->GetSlider(1709)->setValue(0);
    dialog->GetSlider(1710)->setValue(50);
    dialog->GetSlider(1711)->setValue(100);
    const VxPoint position = one.GetTextPosition(VxPoint(0, 0, 0, 0), VxPoint(0, 10, 10, 10));
    EXPECT_EQ(position.X, 0);
    EXPECT_EQ(position.Y, 5);
    EXPECT_EQ(position.Z, 10);

    // The text reaches the bridge's label as soon as the field changes; no OK is needed.
    dialog->GetField()->SetWindowText(QStringLiteral("Raum PtNr"));
    EXPECT_EQ(one.GetCurrentSequenz().GetAsText(false), "Raum PtNr");
    // A second call while it is open raises the same dialog.
    one.GoModeless();
    // With the dialog already open this has to return at once. No answer is queued here, so a
    // modal loop would never end.
    one.GoModal();
    EXPECT_EQ(one.GetDialog(), dialog);
    EXPECT_EQ(OpenStampDialogs(), 1);

    // The user closes it: the bridge keeps the last label.
    QTest::keyClick(dialog->GetSlider(1709), Qt::Key_Escape);
    // From here on the raw pointer dialog dangles; only the bridge may be asked.
    Settle();
    EXPECT_EQ(one.GetDialog(), nullptr);
    EXPECT_EQ(OpenStampDialogs(), 0);
    EXPECT_EQ(one.GetCurrentSequenz().GetAsText(false), "Raum PtNr");
    // Slider 1711 stood at 100, which would give 10. The 0 shows that a closed dialog's sliders no
    // longer count.
    EXPECT_EQ(one.GetTextPosition(VxPoint(0, 0, 0, 0), VxPoint(0, 10, 10, 10)).Z, 0);

    // A label taken over from a user text keeps the bridge's own name.
    VxCadPointTextTokenSequenz user = Literal("Fenster");
    user.SetName(VxCadStempelSampleLables::UserSampleName(1));
    // The assignment goes through the returned reference and brings the user text's name along.
    // The bridge has to put its own name back, or its label would be stored under the user text's
    // key.
    two.GetCurrentSequenz() = user;
    EXPECT_EQ(two.GetCurrentSequenz().GetName(), "VxxxStempelString2");
  }
  EXPECT_EQ(DlgCadStempelBridge(1).GetCurrentSequenz().GetAsText(false), "Raum PtNr");
  EXPECT_EQ(DlgCadStempelBridge(2).GetCurrentSequenz().GetAsText(false), "Fenster");
  EXPECT_EQ(Value(std::string(kVexaUserKey) + "\\VxxxStempelString2", "0_String"), "Fenster");
  // Nothing was written under the user text's name, although the label had carried it.
  EXPECT_EQ(Value(std::string(kVexaUserKey) + "\\UserStempel0001", "0_String"), "<missing>");
}

TEST_F(CadLabelDialogs, EveryUserEndTellsTheCallerOnceTheBridgesEndDoesNot) {
  // The first three are ends by the user, the last two come from the bridge. All five have to
  // destroy the dialog, close the command list and store the label; they differ in whether the
  // caller is told.
  enum class End { EnterOnSlider, Escape, CloseBox, BridgeDestroys, BridgeGoes };
  for (End end : {End::EnterOnSlider, End::Escape, End::CloseBox, End::BridgeDestroys, End::BridgeGoes}) {
    // Made with new because one of the ends deletes the bridge itself.
    auto* bridge = new CountingBridge(3);
    bridge->GoModeless();
    // The QPointer turns null when the dialog is destroyed, so the check after Settle proves
    // destruction without touching freed memory.
    QPointer<CDlgCADStempel> dialog = bridge->GetDialog();
    ASSERT_TRUE(dialog);
    // Opens the command list, which has to disappear together with the stamp dialog.
    dialog->OnCommands();
    ASSERT_NE(CDlgFormatStempelTextSingleton::Dlg(), nullptr);
    dialog->GetField()->SetWindowText(QStringLiteral("PtNr"));
    // Starts at -1, which matches neither expected count, so an end that never reads the counter
    // fails.
    int canceled = -1;
    switch (end) {
      case End::EnterOnSlider: QTest::keyClick(dialog->GetSlider(1710), Qt::Key_Return); break;
      case End::Escape: QTest::keyClick(dialog->GetSlider(1710), Qt::Key_Escape); break;
      case End::CloseBox: dialog->close(); break;
      case End::BridgeDestroys: bridge->GetDialog()->DestroyByBridge(); break;
      case End::BridgeGoes:
        // The counter lives in the bridge and is read before the deletion. Setting bridge to null
        // then skips the checks below that need it.
        canceled = bridge->m_nCanceled;
        delete bridge;
        bridge = nullptr;
        break;
    }
    Settle();
    EXPECT_FALSE(dialog) << static_cast<int>(end);
    EXPECT_EQ(CDlgFormatStempelTextSingleton::Dlg(), nullptr) << static_cast<int>(end);
    // The window position has to be written at each kind of end; the key is cleared after every
    // round, so an earlier round cannot supply it.
    EXPECT_EQ(Value(std::string(kVexaUserKey) + "\\Window Positions", "CDlgCADStempel") != "<missing>", true);
    if (bridge) {
      canceled = bridge->m_nCanceled;
      EXPECT_EQ(bridge->GetDialog(), nullptr);
      EXPECT_EQ(bridge->GetCurrentSequenz().GetAsText(false), "PtNr");
      delete bridge;
    }
    // OK counts as well: despite the name UserCanceledDialog, Enter on a slider notifies the
    // caller once, just as Escape and the close box do.
    const bool byUser = end == End::EnterOnSlider || end == End::Escape || end == End::CloseBox;
    EXPECT_EQ(canceled, byUser ? 1 : 0) << static_cast<int>(end);
    // A new bridge with the same number reads the label from the store. Escape does not discard
    // the text either.
    EXPECT_EQ(DlgCadStempelBridge(3).GetCurrentSequenz().GetAsText(false), "PtNr") << static_cast<int>(end);
    CRegistry(HKEY_CURRENT_USER).DeleteKey(kVexaUserKey);
  }
}

// The caller ends its command, and with it the bridge, from inside the
// dialog's OK: the dialog finishes its end without reaching the bridge.
TEST_F(CadLabelDialogs, BridgeEndingInsideTheDialogsOwnEnd) {
  // No delete follows in this test, because the bridge deletes itself during the key click and the
  // pointer dangles afterwards.
  auto* bridge = new CountingBridge(4);
  bridge->m_bDeleteSelf = true;
  bridge->GoModeless();
  QPointer<CDlgCADStempel> dialog = bridge->GetDialog();
  dialog->GetField()->SetWindowText(QStringLiteral("NK1"));
  QTest::keyClick(dialog->GetSlider(1709), Qt::Key_Enter);
  Settle();
  EXPECT_FALSE(dialog);
  // The label was stored even though the bridge went away in the middle of the dialog's end.
  EXPECT_EQ(DlgCadStempelBridge(4).GetCurrentSequenz().GetAsText(false), "NK1");
}

// ---- point-number dialogs

TEST_F(CadLabelDialogs, SimpleDialogSwitchSamplesAndOk) {
  VxCadPointTextTokenSequenz label = Literal("alt");
  label.SetName("VexaPointString");
  // A failed ASSERT leaves only the lambda and not the test. The flag is set after the last of
  // them, so it proves that the dialog appeared and was checked to the end.
  bool answered = false;
  // The answer has to be registered before Go, since Go does not return until the dialog is
  // closed.
  VxAnswerNextModal([&](QWidget* widget) {
    auto* dialog = qobject_cast<CDlgSimpleCADPunktnummer*>(widget);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Punktübertragung und Beschriftung"));
    EXPECT_TRUE(dialog->GetActive()->isChecked());
    ASSERT_EQ(dialog->GetSamples()->count(), 4);
    dialog->GetSamples()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
    // signal is sent by hand.
    emit dialog->GetSamples()->activated(1);
    EXPECT_EQ(dialog->GetField()->toPlainText(), "PtNr: bksX bksY bksZ");
    for (int id : {1704, 1949, 1512, 1508, 1514}) EXPECT_TRUE(Enabled(dialog, id)) << id;
    dialog->GetActive()->click();
    for (int id : {1704, 1949, 1512, 1508, 1514}) EXPECT_FALSE(Enabled(dialog, id)) << id;
    EXPECT_TRUE(Enabled(dialog, 1952));
    answered = true;
    Child<QPushButton>(dialog, 1)->click();
  });
  // On OK the text and the active flag go into the caller's label. The text chosen before
  // switching off is still taken over, and the label keeps its own name.
  EXPECT_TRUE(DlgCadPunktnummerBridge().Go(label));
  EXPECT_TRUE(answered);
  EXPECT_EQ(label.GetActiv(), 0);
  EXPECT_EQ(label.GetAsText(false), "PtNr: bksX bksY bksZ");
  EXPECT_EQ(label.GetName(), "VexaPointString");

  VxAnswerNextModal([](QWidget* widget) {
    auto* dialog = qobject_cast<CDlgSimpleCADPunktnummer*>(widget);
    dialog->GetField()->SetWindowText(QStringLiteral("anders"));
    Child<QPushButton>(dialog, 2)->click();
  });
  // Cancel returns false and the typed "anders" never reaches the caller's label.
  EXPECT_FALSE(DlgCadPunktnummerBridge().Go(label));
  EXPECT_EQ(label.GetAsText(false), "PtNr: bksX bksY bksZ");
}

// Runs the full point-number dialog without a modal loop, so that a test can click and look at the
// database in turn. The dialog works directly on the database it is given.
class StampEditor : public CadLabelDialogs {
 protected:
  void SetUp() override {
    CadLabelDialogs::SetUp();
    m_pDatabase = std::make_unique<VxCadPointStempelDatabase>();
    // With labelling off nearly all controls are disabled, and disabled buttons ignore the clicks
    // the tests send.
    m_pDatabase->SetActive(1);
    m_pDialog = std::make_unique<CDlgCADPunktnummer>(m_pDatabase.get(), std::vector<std::string>{"0", "Text"});
    // Called by hand because the dialog is only shown and not run modally.
    m_pDialog->OnInitDialog();
    m_pDialog->show();
    Settle();
  }
  void TearDown() override {
    // The dialog holds a plain pointer to the database, so it goes first; the store is cleared
    // last, by the base class.
    m_pDialog.reset();
    m_pDatabase.reset();
    CadLabelDialogs::TearDown();
  }
  // Names in stored order, which lets a test compare the whole list, order and empty names
  // included.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& stamp : m_pDatabase->GetStempelObjects()) names.push_back(stamp->GetName());
    return names;
  }
  void Click(int id) { QTest::mouseClick(Child<QAbstractButton>(m_pDialog.get(), id), Qt::LeftButton); }

  // Declared before the dialog so that it is also destroyed after it.
  std::unique_ptr<VxCadPointStempelDatabase> m_pDatabase;
  std::unique_ptr<CDlgCADPunktnummer> m_pDialog;
};

TEST_F(StampEditor, StartsOnTheFirstElementAtZoomThirty) {
  EXPECT_EQ(m_pDialog->GetZoom()->value(), 150);
  EXPECT_EQ(m_pDialog->GetZoom()->minimum(), 1);
  EXPECT_EQ(m_pDialog->GetZoom()->maximum(), 300);
  ASSERT_EQ(m_pDialog->GetPreview()->Items().size(), 1u);
  // Slider value 150 divided by 5 gives the scale 30; further down 10 gives 2.
  EXPECT_EQ(m_pDialog->GetPreview()->Items().front().Scale(), 30);
  EXPECT_EQ(m_pDialog->GetStamps()->currentText(), "Vexa 1");
  EXPECT_EQ(m_pDialog->GetLayers()->count(), 2);
  EXPECT_EQ(m_pDialog->GetLayers()->currentText(), "0");
  ASSERT_NE(m_pDialog->SelectedElement(), nullptr);
  EXPECT_EQ(m_pDialog->GetField()->toPlainText(), "PtNr");
  EXPECT_EQ(m_pDialog->GetTextSize()->text(), "0.0");
  for (int id : {1949, 1514, 2087, 2076, 2015, 2081, 2080, 2079}) EXPECT_TRUE(Enabled(m_pDialog.get(), id)) << id;
  m_pDialog->GetZoom()->setValue(10);
  EXPECT_EQ(m_pDialog->GetPreview()->Items().front().Scale(), 2);

  // Labelling off leaves only the switch and OK.
  m_pDialog->GetActive()->click();
  // The switch acts on the database at once, before any OK.
  EXPECT_EQ(m_pDatabase->IsActive(), 0);
  for (int id : {2079, 1552, 2082, 2078, 2102, 2091, 1949, 1514, 2087, 2076, 2015, 2080, 2081})
    EXPECT_FALSE(Enabled(m_pDialog.get(), id)) << id;
  EXPECT_TRUE(Enabled(m_pDialog.get(), 1952));
  EXPECT_TRUE(Enabled(m_pDialog.get(), 1));
}

TEST_F(StampEditor, ElementEditsReachTheDatabaseAndThePreview) {
  // The database selection is set first and the dialog is then told, as a choice in the stamp box
  // would do. The second stamp has two elements, and the last of them becomes the selected one.
  m_pDatabase->SetSelStempel(1);
  m_pDialog->OnStempelChosen(1);
  ASSERT_EQ(m_pDialog->GetPreview()->Items().size(), 2u);
  // A plain pointer into the database: it holds only as long as this element is not deleted and
  // the stamps are not reloaded.
  VxCadPointStempelElement* last = m_pDatabase->GetCurrentStempel()->GetElements()[1].get();
  EXPECT_EQ(m_pDialog->SelectedElement(), last);
  EXPECT_EQ(m_pDialog->GetField()->toPlainText(), "PtNr##WieBKS");
  Click(2091);  // first
  EXPECT_EQ(m_pDialog->SelectedElement(), m_pDatabase->GetCurrentStempel()->GetElements()[0].get());
  Click(2096);  // next
  EXPECT_EQ(m_pDialog->SelectedElement(), last);

  // Typing a position moves the element and its preview item.
  m_pDialog->GetPosition()->clear();
  QTest::keyClicks(m_pDialog->GetPosition(), "2.5, -1");
  EXPECT_EQ(last->GetPos().X, 2.5);
  EXPECT_EQ(last->GetPos().Y, -1);
  EXPECT_EQ(last->GetPos().Z, 0);
  CStempelCtrlItem* item = m_pDialog->GetPreview()->GetCurSelCtrlItem();
  ASSERT_NE(item, nullptr);
  // The frame is measured from the centre of the preview in pixels: 2.5 * 30 = 75 to the right,
  // and Y -1 gives 30 downwards because screen Y grows down.
  EXPECT_EQ(item->Frame().topLeft(), QPoint(75, 30));
  EXPECT_EQ(item->GetCadCoord().X, 2.5);
  EXPECT_EQ(item->GetCadCoord().Y, -1);

  // Dragging it 30 pixels right and up moves it one unit in X and in Y.
  CStempelCtrl* preview = m_pDialog->GetPreview();
  // The frame position is relative to the centre, so the centre is added to get widget
  // coordinates. The extra 2 pixels put the press inside the frame and not on its edge.
  const QPoint start = preview->rect().center() + item->Frame().topLeft() + QPoint(2, 2);
  QMouseEvent press(QEvent::MouseButtonPress, start, preview->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(preview, &press);
  const QPoint to = start + QPoint(30, -30);
  // During a drag no button causes the move, but the left one is held; the two button arguments
  // say just that.
  QMouseEvent move(QEvent::MouseMove, to, preview->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(preview, &move);
  // 30 pixels at scale 30 are one unit: X goes from 2.5 to 3.5, and Y from -1 to 0, since moving
  // up the screen raises Y.
  EXPECT_EQ(last->GetPos().X, 3.5);
  EXPECT_EQ(last->GetPos().Y, 0);
  EXPECT_EQ(m_pDialog->GetPosition()->text(), "3.5000, 0.0000  ");

  // Label, text height and layer.
  m_pDialog->GetField()->selectAll();
  // The field corrects the spelling of known words while typing, so "bksz" becomes "bksZ".
  QTest::keyClicks(m_pDialog->GetField(), "bksz m");
  EXPECT_EQ(last->GetSequenz().GetAsText(false), "bksZ m");
  m_pDialog->GetTextSize()->clear();
  QTest::keyClicks(m_pDialog->GetTextSize(), "2.5");
  EXPECT_EQ(last->GetTextSize(), 2.5);
  m_pDialog->GetLayers()->lineEdit()->clear();
  // The layer box takes names that are not in its list.
  QTest::keyClicks(m_pDialog->GetLayers()->lineEdit(), "Hoehen");
  EXPECT_EQ(last->GetLayer(), "Hoehen");
  m_pDialog->GetLayers()->setCurrentIndex(1);
  // As with activated, Qt sends textActivated only for a choice by the user, so it is emitted by
  // hand.
  emit m_pDialog->GetLayers()->textActivated(QStringLiteral("Text"));
  EXPECT_EQ(last->GetLayer(), "Text");
  // Showing another element changes nothing of this one.
  Click(2091);
  // Going to the first element and back refills the layer and height fields. Filling them must not
  // count as typing, or one element's values would be written into the other.
  Click(2099);
  EXPECT_EQ(last->GetLayer(), "Text");
  EXPECT_EQ(last->GetTextSize(), 2.5);
  EXPECT_EQ(m_pDialog->GetTextSize()->text(), "2.5");

  // OK stores the database.
  m_pDialog->accept();
  // Both indexes count from zero: this is the second element of the second stamp.
  EXPECT_EQ(Value(kDatabaseKey + "\\Stamp_1\\Element_1", "POS_X"), "3.5");
  EXPECT_EQ(Value(kDatabaseKey + "\\Stamp_1\\Element_1", "LAYER"), "Text");
  EXPECT_EQ(Value(kDatabaseKey, "Active"), "1");
}

TEST_F(StampEditor, StampsNewWithoutNameDeleteFirstAndElements) {
  // An empty name is allowed. The new stamp goes to the end of the list, is selected and starts
  // with one element.
  m_pDialog->GetStamps()->setEditText(QString());
  Click(1552);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Vexa 1", "Vexa 2", ""}));
  ASSERT_EQ(m_pDialog->GetStamps()->count(), 3);
  EXPECT_EQ(m_pDialog->GetStamps()->currentIndex(), 2);
  EXPECT_EQ(m_pDialog->GetStamps()->itemText(2), "");
  EXPECT_EQ(m_pDialog->GetField()->toPlainText(), "Element");
  Click(2080);
  EXPECT_EQ(m_pDatabase->GetCurrentStempel()->GetElements().size(), 2u);
  ASSERT_EQ(m_pDialog->GetPreview()->Items().size(), 2u);
  Click(2081);
  EXPECT_EQ(m_pDatabase->GetCurrentStempel()->GetElements().size(), 1u);
  EXPECT_EQ(m_pDialog->GetPreview()->Items().size(), 1u);

  // The first stamp deleted: nothing selected, only "Neu" of the elements
  // stays enabled, and it adds nothing.
  m_pDialog->GetStamps()->setCurrentIndex(0);
  emit m_pDialog->GetStamps()->activated(0);
  // Deleting leaves no stamp selected; no neighbour moves up into the selection.
  Click(2082);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Vexa 2", ""}));
  EXPECT_EQ(m_pDatabase->GetCurrentStempel(), nullptr);
  EXPECT_TRUE(m_pDialog->GetPreview()->Items().empty());
  EXPECT_EQ(m_pDialog->GetStamps()->currentIndex(), -1);
  for (int id : {1949, 1514, 2087, 2076, 2015, 2081}) EXPECT_FALSE(Enabled(m_pDialog.get(), id)) << id;
  EXPECT_TRUE(Enabled(m_pDialog.get(), 2080));
  // The button is enabled but there is no current stamp to add to, so neither the preview nor the
  // remaining stamps may change.
  Click(2080);
  EXPECT_TRUE(m_pDialog->GetPreview()->Items().empty());
  EXPECT_EQ(m_pDatabase->GetStempelObjects()[0]->GetElements().size(), 2u);

  // The last stamp deleted: no stale name stays offered.
  for (int i = 0; i < 2; ++i) {
    // Each deletion clears the selection, so the first remaining stamp has to be selected again
    // before the next click.
    m_pDatabase->SetSelStempel(0);
    Click(2082);
  }
  EXPECT_TRUE(m_pDatabase->GetStempelObjects().empty());
  EXPECT_EQ(m_pDialog->GetStamps()->count(), 0);
}

TEST_F(StampEditor, EscapeRestoresTheStoredStampsOrTheSamples) {
  // The first pass has nothing stored, so Escape brings back the sample stamps. The second saves
  // an extra stamp beforehand and expects the stored state.
  for (bool stored : {false, true}) {
    if (stored) {
      m_pDatabase->AddNewStempel("Gespeichert", "X");
      m_pDatabase->SaveToRegistry();
      // The first dialog has already ended, so the second pass needs a new one on the same
      // database.
      m_pDialog = std::make_unique<CDlgCADPunktnummer>(m_pDatabase.get(), std::vector<std::string>{"0"});
      m_pDialog->OnInitDialog();
      m_pDialog->show();
    }
    const std::vector<std::string> before = Names();
    // A mix of changes to undo: a new element, a moved position, a new stamp and deletions.
    Click(2080);
    m_pDialog->GetPosition()->clear();
    QTest::keyClicks(m_pDialog->GetPosition(), "4, 4");
    Click(1552);
    Click(2082);
    Click(2082);
    QTest::keyClick(m_pDialog.get(), Qt::Key_Escape);
    EXPECT_EQ(m_pDialog->result(), QDialog::Rejected);
    EXPECT_TRUE(m_pDialog->GetPreview()->Items().empty());
    EXPECT_EQ(Names(), before) << stored;
    // Equal names do not prove that the elements were restored, so the typed X of 4 is looked for
    // as well.
    for (const auto& stamp : m_pDatabase->GetStempelObjects())
      for (const auto& element : stamp->GetElements()) EXPECT_NE(element->GetPos().X, 4) << stored;
  }
}

// The full dialog through its bridge: OK saves, Cancel undoes.
TEST_F(CadLabelDialogs, PunktnummerBridgeSavesOnOkAndUndoesOnCancel) {
  VxCadPointStempelDatabase database;
  VxAnswerNextModal([](QWidget* widget) {
    auto* dialog = qobject_cast<CDlgCADPunktnummer*>(widget);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetLayers()->itemText(0), "0");
    // A fresh database has labelling off; this click turns it on, which the stored "Active" of 1
    // confirms.
    dialog->GetActive()->click();
    Child<QPushButton>(dialog, 1)->click();
  });
  EXPECT_TRUE(DlgCadPunktnummerBridge().Go(&database, {"0"}));
  EXPECT_EQ(Value(kDatabaseKey, "Active"), "1");
  EXPECT_EQ(Value(kDatabaseKey, "Size"), "2");

  VxAnswerNextModal([](QWidget* widget) {
    auto* dialog = qobject_cast<CDlgCADPunktnummer*>(widget);
    // Deletes a stamp before Escape. The database is the caller's own object, so the undo has to
    // bring it back to two stamps there.
    Child<QPushButton>(dialog, 2082)->click();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(DlgCadPunktnummerBridge().Go(&database, {"0"}));
  EXPECT_EQ(database.GetStempelObjects().size(), 2u);
  EXPECT_EQ(database.IsActive(), 1);
  // Without a database the bridge returns false and opens nothing; no answer is queued for a
  // dialog.
  EXPECT_FALSE(DlgCadPunktnummerBridge().Go(nullptr, {"0"}));
}

// ---- stamp dialogs

TEST_F(CadLabelDialogs, EnterBreaksTheLabelAndClosesElsewhere) {
  CountingBridge bridge(5);
  bridge.GoModeless();
  QPointer<CDlgCADStempel> dialog = bridge.GetDialog();
  CVxPointTextRichEditCtrl* field = dialog->GetField();
  field->setFocus();
  field->SetWindowText(QStringLiteral("Raum"));
  // The caret has to stand behind "Raum", otherwise the line break would not follow it.
  field->moveCursor(QTextCursor::End);
  // Inside the label field Return makes a line break and must not reach the dialog's OK. On a
  // slider the same key ends the dialog.
  QTest::keyClick(field, Qt::Key_Return);
  QTest::keyClicks(field, "DeltaZ");
  EXPECT_TRUE(dialog);
  EXPECT_EQ(field->toPlainText(), "Raum\nDeltaZ");
  EXPECT_EQ(bridge.GetCurrentSequenz().GetAsText(false), "Raum\nDeltaZ");
  EXPECT_EQ(bridge.m_nCanceled, 0);
  QTest::keyClick(dialog->GetSlider(1711), Qt::Key_Return);
  Settle();
  EXPECT_FALSE(dialog);
  EXPECT_EQ(bridge.m_nCanceled, 1);
}

TEST_F(CadLabelDialogs, TextManagerAppliesDeletesAndCancelRestores) {
  DlgCadStempelBridge bridge(6);
  bridge.GoModeless();
  CDlgCADStempel* dialog = bridge.GetDialog();
  dialog->GetField()->SetWindowText(QStringLiteral("Mein PtNr"));
  // "&Speichern" twice: two user texts.
  Child<QPushButton>(dialog, 1611)->click();
  // The same text saved again is not merged with the first: it takes a second bit, which makes
  // "Field" 1 + 2 = 3.
  Child<QPushButton>(dialog, 1611)->click();
  EXPECT_EQ(Value(kUserSampleKey, "Field"), "3");
  // Saving a copy as a user text does not rename the bridge's own label.
  EXPECT_EQ(bridge.GetCurrentSequenz().GetName(), "VxxxStempelString6");

  // Cancel brings back the label as it was.
  VxAnswerNextModal([](QWidget* widget) {
    auto* manager = qobject_cast<CDlgCADStempelTextManager*>(widget);
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetList()->count(), 5);
    EXPECT_FALSE(manager->GetDeleteButton()->isEnabled());
    for (int row = 0; row < 3; ++row) {
      manager->GetList()->setCurrentRow(row);
      EXPECT_FALSE(manager->GetDeleteButton()->isEnabled()) << row;
    }
    manager->GetList()->setCurrentRow(2);
    // Choosing a row changes the owner's label at once, before OK. That is why Cancel has
    // something to restore.
    EXPECT_EQ(manager->m_pOwner->Label().GetAsText(false), manager->Rows()[2].text);
    // click on a disabled button does nothing, so the built-in text stays in the list.
    manager->GetDeleteButton()->click();
    EXPECT_EQ(manager->GetList()->count(), 5);
    Child<QPushButton>(manager, 2)->click();
  });
  // This click opens the manager and returns only after the answer registered above has closed it.
  Child<QPushButton>(dialog, 1955)->click();
  EXPECT_EQ(dialog->GetField()->toPlainText(), "Mein PtNr");
  EXPECT_EQ(bridge.GetCurrentSequenz().GetAsText(false), "Mein PtNr");

  // OK keeps the last text chosen; a user text can be deleted.
  std::string chosen;
  VxAnswerNextModal([&](QWidget* widget) {
    auto* manager = qobject_cast<CDlgCADStempelTextManager*>(widget);
    // Row 4 is the second user text, with bit 2. Deleting it takes "Field" from 3 to 1, and the
    // first user text stays.
    manager->GetList()->setCurrentRow(4);
    EXPECT_TRUE(manager->GetDeleteButton()->isEnabled());
    manager->GetDeleteButton()->click();
    EXPECT_EQ(manager->GetList()->count(), 4);
    EXPECT_FALSE(manager->GetDeleteButton()->isEnabled());
    manager->GetList()->setCurrentRow(0);
    // The field keeps a line break as one character.
    chosen = VxStempelTextRowDisplay(manager->Rows()[0]).toStdString();
    Child<QPushButton>(manager, 1)->click();
  });
  Child<QPushButton>(dialog, 1955)->click();
  EXPECT_EQ(Value(kUserSampleKey, "Field"), "1");
  EXPECT_EQ(bridge.GetCurrentSequenz().GetAsText(false), chosen);
  EXPECT_EQ(bridge.GetCurrentSequenz().GetName(), "VxxxStempelString6");
}

TEST_F(CadLabelDialogs, FullUserTableKeepsEveryText) {
  // 2147483647 is 2 to the power 31 minus 1: all 31 bits below the sign bit are set, so there is
  // no free place for another text.
  CRegistry(HKEY_CURRENT_USER).SaveKey(kUserSampleKey.c_str(), "Field", "2147483647");
  DlgCadStempelBridge bridge(7);
  bridge.GoModeless();
  CDlgCADStempel* dialog = bridge.GetDialog();
  dialog->GetField()->SetWindowText(QStringLiteral("noch einer"));
  {
    // Catches the message box for as long as the scope lasts. Comparing the whole list also proves
    // that there was just one message.
    VxCapturedMessages messages;
    Child<QPushButton>(dialog, 1611)->click();
    EXPECT_EQ(messages.Texts(), QStringList{QString::fromUtf8("Die Liste der Stempeltexte ist voll.")});
  }
  EXPECT_EQ(Value(kUserSampleKey, "Field"), "2147483647");
  // A full table refuses the new text and does not overwrite an entry.
  EXPECT_EQ(Value(std::string(kVexaUserKey) + "\\UserStempel0001", "SequenzCount"), "<missing>");
  EXPECT_EQ(dialog->GetField()->toPlainText(), "noch einer");
}

}  // namespace
