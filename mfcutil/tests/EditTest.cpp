// The edit with colours, filter, menu and font; the real-valued slider; the
// folder browser.

#include "mfcutil/edit/CDirDialog.h"
#include "mfcutil/edit/CEditEx.h"
#include "mfcutil/edit/CSliderCtrlEx.h"
#include "mfcutil/edit/VxFolderRules.h"
#include "mfcutil/edit/VxSliderMapping.h"
#include "mfcutil/helpers/VxBeep.h"
#include "mfcutil/resources/VxMenuResource.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Test gets one typed character and returns true to let it in. Of the keys in "12a3" it accepts 1,
// 2 and 3 and refuses the a.
class DigitsOnly : public CEditMask {
 public:
  bool Test(unsigned int c) override { return c >= '0' && c <= '9'; }
};

// Counts beeps while it lives.
class BeepCounter {
 public:
  BeepCounter() {
    // The hook keeps a pointer to this counter, so the counter has to stay at its address for as
    // long as the hook is set.
    VxSetBeepHook([this] { ++m_nBeeps; });
  }
  // Setting null takes the hook out again. If it stayed, the next beep would count through a
  // pointer to a destroyed object.
  ~BeepCounter() { VxSetBeepHook(nullptr); }
  int Count() const { return m_nBeeps; }

 private:
  int m_nBeeps = 0;
};

TEST(EditEx, RefusedCharactersBeepAndLeaveTheText) {
  BeepCounter beeps;
  CEditEx edit;
  edit.setCustomMask(new DigitsOnly);
  edit.show();
  // The refused a costs one beep and is dropped, but typing goes on: the 3 after it still arrives,
  // so the text is "123" and the count 1.
  QTest::keyClicks(&edit, "12a3");
  EXPECT_EQ(edit.text(), "123");
  EXPECT_EQ(beeps.Count(), 1);
  // QTest derives the text "x" from the key code, so this press reaches the filter as a character
  // just as the typed string did.
  QTest::keyClick(&edit, Qt::Key_X);
  EXPECT_EQ(edit.text(), "123");
  EXPECT_EQ(beeps.Count(), 2);
  // Keys without a character (arrows) are not filtered.
  QTest::keyClick(&edit, Qt::Key_Left);
  EXPECT_EQ(beeps.Count(), 2);

  // Without a filter everything is typed and nothing beeps.
  edit.setCustomMask(nullptr);
  QTest::keyClicks(&edit, "b");
  // The left arrow above moved the cursor from behind the 3 to between 2 and 3. The b goes in
  // there, which shows that the arrow key worked although it passed no filter.
  EXPECT_EQ(edit.text(), "12b3");
  EXPECT_EQ(beeps.Count(), 2);
}

TEST(EditEx, ColoursReturnThePreviousOneAndPaint) {
  CEditEx edit;
  edit.resize(120, 24);
  EXPECT_EQ(edit.GetBkColor(), GetSysColor(COLOR_WINDOW));
  const COLORREF before = edit.GetBkColor();
  // Each setter hands back the colour it replaces. The first call returns the system default, the
  // second the yellow that the first one set.
  EXPECT_EQ(edit.SetBkColor(RGB(255, 255, 0)), before);
  EXPECT_EQ(edit.SetBkColor(RGB(0, 128, 255)), RGB(255, 255, 0));
  EXPECT_EQ(edit.SetTextColor(RGB(200, 0, 0)), GetSysColor(COLOR_WINDOWTEXT));
  const QImage image = VxRenderWidget(&edit);
  // The point (60, 12) is the middle of the 120 by 24 edit. No text has been set yet, so the
  // background colour is what shows there.
  EXPECT_TRUE(VxPixelIs(image, 60, 12, QColor(0, 128, 255)));

  // Assignment takes colours and the own font, not the text.
  edit.setFont(-11, FW_BOLD, FIXED_PITCH, "Courier New");
  edit.setText("eins");
  CEditEx copy;
  copy = edit;
  EXPECT_EQ(copy.GetBkColor(), RGB(0, 128, 255));
  EXPECT_EQ(copy.GetTextColor(), RGB(200, 0, 0));
  EXPECT_EQ(copy.text(), "");
  LOGFONT font;
  ASSERT_TRUE(copy.GetOwnFont(font));
  EXPECT_EQ(font.lfHeight, -11);
  EXPECT_EQ(font.lfWeight, FW_NORMAL);  // the weight argument is not used
  EXPECT_STREQ(font.lfFaceName, "Courier New");
  // A negative lfHeight gives the size of the characters in pixels, so -11 becomes a pixel size of
  // 11.
  EXPECT_EQ(copy.font().pixelSize(), 11);
  EXPECT_TRUE(VxIsMonospaced(copy.font()));

  // A null description changes nothing; an edit without an own font has none.
  copy.setFont(static_cast<const LOGFONT*>(nullptr));
  EXPECT_EQ(copy.font().pixelSize(), 11);
  EXPECT_FALSE(CEditEx().GetOwnFont(font));
}

// Sends the context menu event directly to the edit and then looks for a visible menu among the
// top-level windows, giving null if there is none. sendEvent returns only when the handler is
// done, so this works only with a menu that opens without waiting for the user's choice.
QMenu* OpenContextMenu(CEditEx& edit) {
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&edit, &event);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* menu = qobject_cast<QMenu*>(w); menu != nullptr && menu->isVisible()) return menu;
  return nullptr;
}

TEST(EditEx, ContextMenuByNumberOrTheStandardOne) {
  // The function registered under 7001 builds a new menu on each call and makes the owner its
  // parent, so the menu is deleted with the owner at the latest.
  VxRegisterMenuResource(7001, [](QWidget* owner) {
    auto* menu = new QMenu(owner);
    menu->setObjectName("Menu7001");
    menu->addAction("Eigener Eintrag");
    return menu;
  });
  CEditEx edit;
  edit.show();
  edit.definePopupMenu(7001);
  QMenu* own = OpenContextMenu(edit);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->objectName(), "Menu7001");
  // OpenContextMenu returns the first visible menu it meets. A menu left open here could be taken
  // for the standard one below.
  own->close();

  edit.definePopupMenu(7002);  // no such menu: the standard one
  QMenu* standard = OpenContextMenu(edit);
  ASSERT_NE(standard, nullptr);
  EXPECT_NE(standard->objectName(), "Menu7001");
  // The registered menu has a single entry, so more than three entries cannot come from it.
  EXPECT_GT(standard->actions().size(), 3);
  standard->close();
  // The registration outlives this test, so it is taken back by registering null under the same
  // number.
  VxRegisterMenuResource(7001, nullptr);
  QApplication::processEvents();
}

TEST(Slider, MappingBetweenValuesAndPositions) {
  struct Row {
    int min, max, scale;
    bool reversed;
    double value;
    int position;
    double readBack;
  };
  // The scale is the number of positions per unit. Products are cut towards zero, so positive
  // values read back smaller and negative ones can read back larger: with -5 to 5, scale 4,
  // reversed, -4.9 gives -19.6, cut to -19, position 20 + 19 = 39, and 5 - 39/4 = -4.75.
  const Row rows[] = {
      {0, 10, 10, false, 2.5, 25, 2.5},    {0, 10, 10, true, 2.5, 75, 2.5},
      {0, 10, 0, false, 3.0, 3, 3.0},   // scale 0 counts as 1
      {0, 10, 10, false, 0.0, 0, 0.0},  // the ends
      {0, 10, 10, false, 10.0, 100, 10.0}, {0, 10, 10, true, 10.0, 0, 10.0},
      {0, 10, 10, true, 0.0, 100, 0.0},    {0, 10, 10, false, 2.59, 25, 2.5},  // positions truncate
      {0, 10, 10, true, 2.59, 75, 2.5},    {-5, 5, 4, false, -5.0, 0, -5.0},
      {-5, 5, 4, false, 1.3, 25, 1.25},   // int(5.2) − int(−20)
      {-5, 5, 4, true, -4.9, 39, -4.75},  // int(20 − int(−19.6))
  };
  for (const Row& r : rows) {
    VxSliderMapping mapping;
    mapping.SetRange(r.min, r.max, r.scale, r.reversed);
    const int position = mapping.Position(r.value);
    EXPECT_EQ(position, r.position) << r.value << (r.reversed ? " reversed" : "");
    // A value comes back unchanged only if it falls on a position. At scale 10, 2.5 does, while
    // 2.59 shares position 25 with it and is read as 2.5.
    EXPECT_DOUBLE_EQ(mapping.Value(position), r.readBack) << r.value;
  }
}

TEST(Slider, TrackbarRangeTicksAndPosition) {
  CSliderCtrlEx slider;
  slider.SetRangeEx(0, 10, 10, false);
  EXPECT_EQ(slider.minimum(), 0);
  // The range has (10 - 0) * 10 = 100 steps, and a tick interval equal to the scale puts one tick
  // at each whole unit.
  EXPECT_EQ(slider.maximum(), 100);
  EXPECT_EQ(slider.tickInterval(), 10);
  slider.SetPosEx(2.5);
  EXPECT_EQ(slider.value(), 25);
  EXPECT_DOUBLE_EQ(slider.GetPosEx(), 2.5);
  slider.SetRangeEx(0, 10, 10, true);
  slider.SetPosEx(2.5);
  // Reversed, positions count down from the maximum: 100 - 25 = 75. Reading turns this round
  // again, so callers see 2.5 either way.
  EXPECT_EQ(slider.value(), 75);
  EXPECT_DOUBLE_EQ(slider.GetPosEx(), 2.5);
  slider.SetRangeEx(2, 7, 0, false);
  // The trackbar starts at 0 whatever the lower limit is, and scale 0 counts as 1, so 2 to 7
  // becomes 0 to 5 with a tick at each step.
  EXPECT_EQ(slider.maximum(), 5);
  EXPECT_EQ(slider.tickInterval(), 1);
  // A vertical one has its minimum at the top.
  EXPECT_TRUE(CSliderCtrlEx(Qt::Vertical).invertedAppearance());
}

TEST(FolderRules, TrimmingAndRoot) {
  EXPECT_EQ(VxTrimInitialFolder("/data/Data/"), "/data/Data");
  EXPECT_EQ(VxTrimInitialFolder("C:\\Data\\"), "C:\\Data");
  EXPECT_EQ(VxTrimInitialFolder("/data/Data//"), "/data/Data/");  // one separator only
  // The blanks have to go before the separator; in the other order the slash would not be at the
  // end and would stay.
  EXPECT_EQ(VxTrimInitialFolder("/data/Data/  "), "/data/Data");
  EXPECT_EQ(VxTrimInitialFolder(""), "");
  EXPECT_TRUE(VxIsInFolder("/a/b", "/a/b"));
  EXPECT_TRUE(VxIsInFolder("/a/b/c", "/a/b/"));
  // "/a/bc" begins with the text "/a/b" but is a sibling folder, so a plain comparison of the
  // beginnings is not enough: the match must end at a separator.
  EXPECT_FALSE(VxIsInFolder("/a/bc", "/a/b"));
  EXPECT_FALSE(VxIsInFolder("/a", "/a/b"));
  EXPECT_TRUE(VxIsInFolder("/a/b/../b/c", "/a/b"));
}

// A browser that records what SelChanged saw and refuses folders named
// "locked".
class RecordingDirDialog : public CDirDialog {
 public:
  // Returning 0 refuses the folder, and statusText carries the text for the status line back to
  // the dialog. The path is noted before the decision, so refused folders are in m_Seen too.
  int SelChanged(const QString& path, QString& statusText) override {
    m_Seen << path;
    statusText = "Gewählt: " + QDir(path).dirName();
    return QDir(path).dirName() == "locked" ? 0 : 1;
  }
  QStringList m_Seen;
};

class FolderDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Base = VxTestFolder() + "/browse";
    // mkpath creates missing parents and succeeds if the folder is there already. "Data" holds
    // exactly the two folders "inner" and "locked"; a later wait counts them.
    for (const char* sub : {"Data/inner", "Other", "Data/locked"}) QDir().mkpath(m_Base + "/" + sub);
  }
  QString m_Base;
};

TEST_F(FolderDialogTest, OpensWithTheInitialFolderWithoutItsTrailingSeparator) {
  for (const QString& tail : {QString("/"), QString("\\"), QString("/  ")}) {
    CDirDialog dialog;
    dialog.m_strSelDir = m_Base + "/Data" + tail;
    QStringList selected;
    // The answer must be in place before DoBrowse, which returns only after the modal dialog has
    // closed.
    VxAnswerNextModal([&](QWidget* w) {
      auto* files = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(files, nullptr);
      selected = files->selectedFiles();
      // QFileDialog declares accept() protected while QDialog has it public. The cast makes the
      // call possible, and as the method is virtual the file dialog's own version still runs.
      static_cast<QDialog*>(files)->accept();
    });
    EXPECT_EQ(dialog.DoBrowse(), 1) << tail.toStdString();
    EXPECT_EQ(selected, QStringList{m_Base + "/Data"});
    EXPECT_EQ(dialog.m_strPath, m_Base + "/Data");
  }
}

TEST_F(FolderDialogTest, CancelAndAMissingRootReturnZero) {
  CDirDialog dialog;
  dialog.m_strSelDir = m_Base + "/Other";
  // A value set beforehand shows that cancelling leaves m_strPath as it was instead of emptying
  // it.
  dialog.m_strPath = "vorher";
  VxAnswerNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(dialog.DoBrowse(), 0);
  EXPECT_EQ(dialog.m_strPath, "vorher");

  dialog.m_strInitDir = m_Base + "/nicht-da";
  EXPECT_EQ(dialog.DoBrowse(), 0);  // no dialog is shown
}

TEST_F(FolderDialogTest, RootStatusLineAndRefusedFolders) {
  RecordingDirDialog dialog;
  dialog.m_strInitDir = m_Base + "/Data";
  dialog.m_strSelDir = m_Base + "/Other";  // outside the root: the root is selected
  dialog.m_bStatus = 1;
  dialog.m_strWindowTitle = "Ordner wählen";
  QString status, caption, title;
  // Starts as true so that the check at the end fails if no accept button is found at all.
  bool okWhileLocked = true;
  QString afterParent;
  VxAnswerNextModal([&](QWidget* w) {
    auto* files = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(files, nullptr);
    caption = files->windowTitle();
    title = files->labelText(QFileDialog::LookIn);
    auto* line = files->findChild<QLabel*>("VxStatusLine");
    ASSERT_NE(line, nullptr);
    status = line->text();
    // Leaving the root goes back to it.
    auto* up = files->findChild<QToolButton*>("toParentButton");
    ASSERT_NE(up, nullptr);
    // The dialog starts at the root, so one step up leaves it. The folder read afterwards must be
    // the root again.
    up->click();
    afterParent = QDir::cleanPath(files->directory().absolutePath());
    // A refused folder keeps the dialog open (the name typed as a user would).
    auto* name = files->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    // The names complete against the listing, which loads in the background.
    auto* list = files->findChild<QListView*>("listView");
    ASSERT_NE(list, nullptr);
    // The two rows are "inner" and "locked". The wait gives up after five seconds instead of
    // hanging.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == 2; }, 5000));
    name->setText("locked");
    // Text set in the name field selects nothing in the list, so the signal of a changed selection
    // is sent by hand. It makes the dialog ask SelChanged about the folder.
    emit files->currentChanged(m_Base + "/Data/locked");
    QApplication::processEvents();
    auto* buttons = files->findChild<QDialogButtonBox*>();
    for (QAbstractButton* b : buttons->buttons())
      if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) okWhileLocked = b->isEnabled();
    static_cast<QDialog*>(files)->accept();
    // Accepting by code does not pass through the disabled button, so the refusal has to hold in
    // accept() as well.
    EXPECT_TRUE(files->isVisible());
    name->setText("inner");
    emit files->currentChanged(m_Base + "/Data/inner");
    static_cast<QDialog*>(files)->accept();
  });
  EXPECT_EQ(dialog.DoBrowse(), 1);
  EXPECT_EQ(dialog.m_strPath, m_Base + "/Data/inner");
  EXPECT_EQ(caption, "Ordner wählen");
  EXPECT_EQ(title, "Open");
  EXPECT_EQ(status, "Gewählt: Data");
  EXPECT_EQ(afterParent, m_Base + "/Data");
  EXPECT_FALSE(okWhileLocked);
  ASSERT_FALSE(dialog.m_Seen.isEmpty());
  // The first folder seen is the root and not "Other", which shows that the start folder outside
  // the root was replaced before SelChanged heard of it.
  EXPECT_EQ(dialog.m_Seen.first(), m_Base + "/Data");
  EXPECT_TRUE(dialog.m_Seen.contains(m_Base + "/Data/locked"));
}

}  // namespace
