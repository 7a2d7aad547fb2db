// The tab control with pages, disabled tabs, colours and hover tracking.

#include "mfcutil/tabs/CXTabCtrl.h"
#include "mfcutil/tabs/VxTabRules.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(TabRules, NextEnabledTab) {
  struct Row {
    std::vector<int> enabled;
    int current;
    bool forward;
    int expected;
  };
  // The search starts beside the current tab and gives -1 when it finds none. From 0 in {1, 0, 0,
  // 1} it passes 1 and 2 and stops at 3. With no tabs and no current one it ends at once.
  const Row rows[] = {
      {{1, 1, 1}, 2, true, -1},                               // the last tab: no wrapping
      {{1, 1, 1}, 0, false, -1},                              // the first tab backwards
      {{1, 0, 0, 1}, 0, true, 3},                             // disabled tabs are passed over
      {{1, 0, 0, 1}, 3, false, 0}, {{1, 0, 0}, 0, true, -1},  // nothing enabled after it
      {{1, 1, 1}, 1, true, 2},     {{}, -1, true, -1},
  };
  for (const Row& r : rows) EXPECT_EQ(VxNextEnabledTab(r.enabled, r.current, r.forward), r.expected);
}

TEST(TabRules, TextColourTable) {
  const COLORREF btn = RGB(1, 1, 1), gray = RGB(2, 2, 2);
  // No colour is marked as set here, so the two system colours passed in decide.
  VxTabColours none;
  VxTabColours set;
  set.selected = RGB(10, 0, 0);
  set.disabled = RGB(20, 0, 0);
  set.normal = RGB(30, 0, 0);
  set.mouseOver = RGB(40, 0, 0);
  set.selectedSet = set.disabledSet = set.normalSet = set.mouseOverSet = true;
  struct Row {
    const VxTabColours* colours;
    VxTabLook look;
    COLORREF expected;
  };
  // The look holds selected, enabled and mouse over, in that order. Selected wins over everything,
  // disabled wins over mouse over, and mouse over wins over normal.
  const Row rows[] = {
      {&none, {true, true, false}, btn},           {&none, {false, true, false}, btn},
      {&none, {false, false, false}, gray},        {&none, {false, true, true}, btn},  // no hover colour set
      {&set, {true, true, true}, RGB(10, 0, 0)},   {&set, {false, false, true}, RGB(20, 0, 0)},
      {&set, {false, true, false}, RGB(30, 0, 0)}, {&set, {false, true, true}, RGB(40, 0, 0)},
  };
  for (const Row& r : rows) EXPECT_EQ(VxTabTextColour(*r.colours, r.look, btn, gray), r.expected);
}

// Counts the calls of each Link; a handler returns its new count.
struct TabRecorder : LinkHdl {
  int changes = 0, changing = 0, moves = 0, timers = 0;
  int Change(void*) { return ++changes; }
  int Changing(void*) { return ++changing; }
  int Move(void*) { return ++moves; }
  int Timer(void*) { return ++timers; }
};

// Shows a control with four enabled tabs, the first selected. Tab i shows m_Pages[i] until a test
// changes or deletes tabs.
class TabsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Tabs.resize(400, 200);
    for (const char* name : {"Bild", "Messung", "Kamera", "Ergebnis"}) {
      auto* page = new QLabel(name);
      m_Pages.push_back(page);
      m_Tabs.AddTab(page, name);
    }
    // Connected after the tabs are added, so the selection made while filling the control is not
    // counted.
    m_Tabs.m_SelChangeLink = Link(&m_Rec, &TabRecorder::Change);
    m_Tabs.m_SelChangingLink = Link(&m_Rec, &TabRecorder::Changing);
    m_Tabs.m_MouseMoveLink = Link(&m_Rec, &TabRecorder::Move);
    m_Tabs.m_TimerLink = Link(&m_Rec, &TabRecorder::Timer);
    m_Tabs.show();
    QApplication::processEvents();
  }
  void ClickTab(int index) {
    // tabRect is in the tab bar's coordinates, so the click goes to the bar and not to the
    // control.
    QTest::mouseClick(m_Tabs.tabBar(), Qt::LeftButton, {}, m_Tabs.tabBar()->tabRect(index).center());
  }
  // Gives the index of the one visible page, -1 for none and -2 for more than one, so a page left
  // showing behind the selected one fails a comparison with any index.
  int VisiblePage() const {
    int visible = -1;
    for (int i = 0; i < static_cast<int>(m_Pages.size()); ++i)
      if (m_Pages[i]->isVisible()) visible = visible == -1 ? i : -2;
    return visible;
  }

  CXTabCtrl m_Tabs;
  std::vector<QWidget*> m_Pages;
  TabRecorder m_Rec;
};

TEST_F(TabsTest, OnlyTheSelectedPageIsVisible) {
  EXPECT_EQ(m_Tabs.GetSelectedTab(), 0);
  EXPECT_EQ(VisiblePage(), 0);
  ClickTab(2);
  EXPECT_EQ(m_Tabs.GetSelectedTab(), 2);
  EXPECT_EQ(VisiblePage(), 2);
  EXPECT_EQ(m_Rec.changing, 1);
  EXPECT_EQ(m_Rec.changes, 1);
  // Programmatic selection calls no Link.
  EXPECT_EQ(m_Tabs.SelectTab(1), 1);
  // Selecting the tab that is already current counts as success.
  EXPECT_EQ(m_Tabs.SelectTab(1), 1);
  EXPECT_EQ(VisiblePage(), 1);
  EXPECT_EQ(m_Rec.changes, 1);
  // There are four tabs, so index 7 is refused.
  EXPECT_EQ(m_Tabs.SelectTab(7), 0);
}

TEST_F(TabsTest, DisabledTabsKeepTheSelection) {
  m_Tabs.EnableTab(1, 0);
  EXPECT_EQ(m_Tabs.IsTabEnabled(1), 0);
  ClickTab(1);
  EXPECT_EQ(m_Tabs.GetSelectedTab(), 0);
  // The selection and Qt's own current index must agree; if the click had moved only the latter,
  // the wrong page would show.
  EXPECT_EQ(m_Tabs.currentIndex(), 0);
  EXPECT_EQ(VisiblePage(), 0);
  EXPECT_EQ(m_Rec.changes, 1);  // still reported
  EXPECT_EQ(m_Tabs.SelectTab(1), 0);
  EXPECT_EQ(m_Tabs.GetSelectedTab(), 0);
  // The keyboard cannot reach it either.
  m_Tabs.tabBar()->setFocus();
  // Tabs 2 and 3 are enabled, yet the key does not jump over tab 1 to reach them.
  QTest::keyClick(m_Tabs.tabBar(), Qt::Key_Right);
  EXPECT_EQ(m_Tabs.GetSelectedTab(), 0);
  EXPECT_EQ(VisiblePage(), 0);
  // Disabling the selected tab does not move the selection.
  m_Tabs.EnableTab(0, 0);
  EXPECT_EQ(m_Tabs.currentIndex(), 0);
  EXPECT_EQ(VisiblePage(), 0);
}

TEST_F(TabsTest, NextAndByName) {
  m_Tabs.SelectTab(3);
  // Tab 3 is the last; there is no wrapping, and failure leaves the selection as it was.
  EXPECT_EQ(m_Tabs.SelectNextTab(1), 0);
  EXPECT_EQ(m_Tabs.GetSelectedTab(), 3);
  m_Tabs.SelectTab(0);
  m_Tabs.EnableTab(1, 0);
  m_Tabs.EnableTab(2, 0);
  // 1 steps forwards and 0 backwards. With 1 and 2 disabled the step goes from 0 straight to 3,
  // and the next one straight back.
  EXPECT_EQ(m_Tabs.SelectNextTab(1), 1);
  EXPECT_EQ(m_Tabs.GetSelectedTab(), 3);
  EXPECT_EQ(m_Tabs.SelectNextTab(0), 1);
  EXPECT_EQ(m_Tabs.GetSelectedTab(), 0);

  // Names are compared with case, so the lower-case spelling finds nothing.
  EXPECT_EQ(m_Tabs.SelectTabByName("ergebnis"), 0);
  EXPECT_EQ(m_Tabs.GetSelectedTab(), 0);
  EXPECT_EQ(m_Tabs.SelectTabByName("Ergebnis"), 1);
  EXPECT_EQ(m_Tabs.GetSelectedTab(), 3);
  EXPECT_EQ(m_Tabs.SelectTabByName("Kamera"), 0);  // disabled
}

TEST_F(TabsTest, ChangeAndDeleteLeaveThePagesAlone) {
  auto* replacement = new QLabel("Neu");
  m_Tabs.SelectTab(2);
  m_Tabs.EnableTab(1, 0);
  m_Tabs.ChangeTab(1, replacement, "Neu");
  EXPECT_EQ(m_Tabs.tabText(1), "Neu");
  // Changing a tab enables it again, though it was disabled just before.
  EXPECT_EQ(m_Tabs.IsTabEnabled(1), 1);
  EXPECT_EQ(m_Tabs.currentIndex(), 2);
  // Tab 2 is current, so the new page of tab 1 has to stay hidden.
  EXPECT_FALSE(replacement->isVisible());
  // A QPointer turns null when its widget is destroyed, which makes it possible to check below
  // that the replaced page survived.
  QPointer<QWidget> old(m_Pages[1]);
  m_Tabs.DeleteTab(1);
  EXPECT_EQ(m_Tabs.count(), 3);
  EXPECT_FALSE(QPointer<QWidget>(replacement).isNull());
  m_Tabs.DeleteAllTabs();
  EXPECT_EQ(m_Tabs.count(), 0);
  EXPECT_FALSE(old.isNull());
  // The control removed the tabs without destroying these two widgets, so the test frees them
  // itself.
  delete old.data();
  delete replacement;
  m_Tabs.AddTab(new QLabel("x"), QString(600, 'a'));
  // The 600 characters are cut to 500.
  EXPECT_EQ(m_Tabs.tabText(0).size(), 500);
}

TEST_F(TabsTest, TextColoursAndHover) {
  m_Tabs.SetSelectedColor(RGB(0, 0, 200));
  m_Tabs.SetNormalColor(RGB(0, 100, 0));
  m_Tabs.EnableTab(3, 0);
  QTabBar* bar = m_Tabs.tabBar();
  EXPECT_EQ(bar->tabTextColor(0), QColor(0, 0, 200));
  EXPECT_EQ(bar->tabTextColor(1), QColor(0, 100, 0));
  // No disabled colour was set, so the system's gray is used.
  EXPECT_EQ(bar->tabTextColor(3), VxColor(GetSysColor(COLOR_GRAYTEXT)));

  // Moves without hover tracking report, but nothing becomes hot.
  QTest::mouseMove(bar, bar->tabRect(1).center());
  EXPECT_GT(m_Rec.moves, 0);
  EXPECT_EQ(m_Tabs.GetHotTab(), -1);

  // Setting this colour is what switches hover tracking on; the same kind of move now makes a tab
  // hot.
  m_Tabs.SetMouseOverColor(RGB(250, 0, 0));
  m_Tabs.SetHoverInterval(5);
  QTest::mouseMove(bar, bar->tabRect(2).center() + QPoint(1, 0));
  EXPECT_EQ(m_Tabs.GetHotTab(), 2);
  EXPECT_EQ(bar->tabTextColor(2), QColor(250, 0, 0));
  // The mouse leaves the control: the timer notices and ends tracking.
  QCursor::setPos(m_Tabs.mapToGlobal(QPoint(390, 190)));
  // Moving the cursor does not clear the hot tab at once; that happens on a timer tick, so the
  // test waits for up to two seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return m_Tabs.GetHotTab() == -1; }, 2000));
  // Once no longer hot, the tab falls back to the normal colour set above.
  EXPECT_EQ(bar->tabTextColor(2), QColor(0, 100, 0));
  EXPECT_GT(m_Rec.timers, 0);
}

}  // namespace
