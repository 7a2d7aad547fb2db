// Status bar with progress bar, docking bars, the dialog bar and the tool
// bar with embedded controls.

#include "mfcutil/bars/CControlBarEx.h"
#include "mfcutil/bars/CCoolBar.h"
#include "mfcutil/bars/CStatusBarEx.h"
#include "mfcutil/bars/CStatusToolBar.h"
#include "mfcutil/bars/VxBarLayout.h"
#include "mfcutil/bars/VxControlClasses.h"
#include "mfcutil/bars/VxProgressRange.h"
#include "mfcutil/resources/VxToolBarResource.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Each row gives one query and the three sizes expected after it: the returned one and the stored
// docked and floating ones. The stretch rows return 32767 along the stretched side but store
// nothing.
TEST(BarLayout, DialogBarSizes) {
  struct Row {
    int flag, length;
    unsigned mode;
    QSize result, docked, floating;
  };
  const QSize start(150, 40);
  // LM_LENGTHY puts the length into the height, otherwise it goes into the width: 300 turns 150 ×
  // 40 into 150 × 300, and 220 without the mode gives 220 × 40. The floating size takes the result
  // in both cases, the docked size only when the flag is 1.
  const Row rows[] = {
      {0, 0, LM_HORZDOCK, start, start, start},
      {0, 0, LM_HORZDOCK | LM_STRETCH | LM_HORZ, QSize(32767, 40), start, start},
      {0, 0, LM_VERTDOCK | LM_STRETCH, QSize(150, 32767), start, start},
      {0, 0, LM_MRUWIDTH, start, start, start},
      {1, 300, LM_LENGTHY, QSize(150, 300), QSize(150, 300), QSize(150, 300)},
      {0, 300, LM_LENGTHY, QSize(150, 300), start, QSize(150, 300)},
      {1, 220, 0, QSize(220, 40), QSize(220, 40), QSize(220, 40)},
      {0, 220, 0, QSize(220, 40), start, QSize(220, 40)},
  };
  for (const Row& r : rows) {
    // A query can change the stored sizes, so every row starts from a fresh layout.
    VxDialogBarLayout layout(start, r.flag);
    EXPECT_EQ(layout.CalcDynamicLayout(r.length, r.mode), r.result) << r.mode << " " << r.length;
    EXPECT_EQ(layout.m_szDocked, r.docked) << r.mode;
    EXPECT_EQ(layout.m_szFloating, r.floating) << r.mode;
  }
}

// The calls build on each other: a committed or lengthy query changes the floating size from which
// the next one starts, so their order must stay.
TEST(BarLayout, SizingBarSizes) {
  VxSizingBarLayout layout;
  layout.m_szHorz = QSize(200, 120);
  layout.m_szVert = QSize(90, 200);
  // Docked without stretching, the bar is 4 pixels longer than the space given, 800 + 4 or 604 for
  // 600. Its depth comes from the height of m_szHorz or the width of m_szVert.
  EXPECT_EQ(layout.CalcFixedLayout(false, true, 800, 600), QSize(804, 120));
  EXPECT_EQ(layout.CalcFixedLayout(true, true, 800, 600), QSize(32767, 120));
  EXPECT_EQ(layout.CalcFixedLayout(false, false, 800, 600), QSize(90, 604));
  EXPECT_EQ(layout.CalcDynamicLayout(0, LM_VERTDOCK | LM_STRETCH, 800, 600), QSize(90, 32767));
  EXPECT_EQ(layout.CalcDynamicLayout(0, LM_MRUWIDTH, 800, 600), QSize(200, 200));
  // LM_COMMIT stores the new width of 250, which is why the lengthy query below answers 250 wide
  // although it only sets a height.
  EXPECT_EQ(layout.CalcDynamicLayout(250, LM_COMMIT, 800, 600), QSize(250, 200));
  EXPECT_EQ(layout.CalcDynamicLayout(10, LM_LENGTHY, 800, 600), QSize(250, 32));  // not below the minimum
  // The length 10 is raised to 32 as a width, while the height of 32 is the one the lengthy query
  // stored just before.
  EXPECT_EQ(layout.CalcDynamicLayout(10, 0, 800, 600), QSize(32, 32));
  EXPECT_EQ(layout.m_szFloat, QSize(250, 32));  // a plain query stores nothing
  EXPECT_EQ(VxDockBarOfStyle(CBRS_RIGHT), unsigned(AFX_IDW_DOCKBAR_RIGHT));
  // A style that names no side falls back to the top dock bar.
  EXPECT_EQ(VxDockBarOfStyle(0), unsigned(AFX_IDW_DOCKBAR_TOP));
}

TEST(ProgressRange, ClampsAndStartsAgainAfterTheEnd) {
  VxProgressRange range;
  range.SetRange(0, 50);
  // The setters and steps return the value from before the call, so each result here is the
  // earlier position or step. The position itself is clamped: 70 becomes 50, and 50 − 80 becomes
  // 0.
  EXPECT_EQ(range.SetPos(70), 0);
  EXPECT_EQ(range.Pos(), 50);
  EXPECT_EQ(range.OffsetPos(-80), 50);
  EXPECT_EQ(range.Pos(), 0);
  EXPECT_EQ(range.SetStep(20), 10);
  // From 0 with a step of 20 the calls return 0, 20 and 40. The third would reach 60, beyond 50,
  // so the position starts again at the lower end.
  EXPECT_EQ(range.StepIt(), 0);
  EXPECT_EQ(range.StepIt(), 20);
  EXPECT_EQ(range.StepIt(), 40);  // 60 is past the end
  EXPECT_EQ(range.Pos(), 0);
  // The bar starts behind the 80 pixels of text with a gap, and leaves one pixel free above and
  // below: y is 3 + 1, the height 20 − 2.
  EXPECT_EQ(VxStatusProgressRect(QRect(2, 3, 400, 20), 80, 100), QRect(90, 4, 100, 18));
}

TEST(StatusBarEx, ProgressBarAfterTheTextShownOnce) {
  QMainWindow frame;
  auto* owned = new CStatusBarEx(100);  // the frame takes it
  CStatusBarEx& bar = *owned;
  // Before Create there is no progress bar to act on, and the calls answer 0 instead of failing.
  EXPECT_EQ(bar.ShowProgressBar(1), 0);  // no progress bar before Create
  EXPECT_EQ(bar.IsProgressBarVisible(), 0);
  EXPECT_EQ(bar.SetProgressBarPos(5), 0);

  EXPECT_EQ(bar.Create(&frame, 0, 59393), 1);
  EXPECT_EQ(frame.statusBar(), &bar);
  ASSERT_NE(bar.ProgressBar(), nullptr);
  // The frame is not shown yet, so isVisible would be false in any case. isVisibleTo tells whether
  // the progress bar would appear together with its status bar.
  EXPECT_FALSE(bar.ProgressBar()->isVisibleTo(&bar));
  frame.resize(600, 400);
  frame.show();
  bar.showMessage("Bilder werden geladen");
  // Measured with the bar's own font, so that the expected place holds whatever font the platform
  // chooses.
  const int text = bar.fontMetrics().horizontalAdvance("Bilder werden geladen");
  EXPECT_EQ(bar.ShowProgressBar(1), 0);
  EXPECT_TRUE(bar.ProgressBar()->isVisible());
  EXPECT_EQ(bar.ProgressBar()->x(), text + 10);
  EXPECT_EQ(bar.ProgressBar()->width(), 100);
  // Showing again changes nothing, not even the place.
  bar.ProgressBar()->move(300, 0);
  // The result is the visibility before the call: 0 for the first showing, 1 now. The hand-made
  // move to 300 survives, which shows that no new placement took place.
  EXPECT_EQ(bar.ShowProgressBar(1), 1);
  EXPECT_EQ(bar.ProgressBar()->x(), 300);
  // A new size places it again, with a new width.
  bar.SetProgressBarWidth(150);
  frame.resize(640, 400);
  // The layout follows the resize through events, so they must be delivered before the geometry is
  // read.
  QApplication::processEvents();
  EXPECT_EQ(bar.ProgressBar()->x(), text + 10);
  EXPECT_EQ(bar.ProgressBar()->width(), 150);

  bar.SetProgressBarRange(0, 40);
  EXPECT_EQ(bar.SetProgressBarPos(30), 0);
  EXPECT_EQ(bar.ProgressBar()->value(), 30);
  // 30 + 20 is clamped to the upper end of 40, and the old 30 is returned. The later step of 5
  // from 40 passes the end and wraps to 0.
  EXPECT_EQ(bar.ProgressBarOffsetPos(20), 30);
  EXPECT_EQ(bar.ProgressBar()->value(), 40);
  EXPECT_EQ(bar.ProgressBarSetStep(5), 10);
  EXPECT_EQ(bar.ProgressBarStepIt(), 40);
  EXPECT_EQ(bar.ProgressBar()->value(), 0);
  EXPECT_EQ(bar.ShowProgressBar(0), 1);
  EXPECT_FALSE(bar.ProgressBar()->isVisible());
}

// Gives each docking test its own main window. The bar must be created before Show, so that the
// first layout already includes it and its real sizes can be read afterwards.
class DockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Frame.setCentralWidget(new QLabel("Mitte"));
    m_Frame.resize(800, 600);
  }
  void Show() {
    m_Frame.show();
    QApplication::processEvents();
  }
  QMainWindow m_Frame;
};

TEST_F(DockTest, DepthFollowsTheUserAndStopsAtTheMinimum) {
  auto* bar = new CControlBarEx;
  bar->setWidget(new QLabel("Protokoll"));
  ASSERT_EQ(bar->Create(&m_Frame, QSize(200, 100), 59500, CBRS_TOP), 1);
  EXPECT_EQ(bar->GetDlgCtrlID(), 59500u);
  Show();
  EXPECT_EQ(bar->GetDockBarID(), unsigned(AFX_IDW_DOCKBAR_TOP));
  EXPECT_TRUE(bar->IsHorz());
  // The starting height depends on the widget style, so the test works with differences from the
  // measured value.
  const int before = bar->height();
  m_Frame.resizeDocks({bar}, {before + 50}, Qt::Vertical);
  QApplication::processEvents();
  EXPECT_EQ(bar->height(), before + 50);
  // What the user drags is written back into the layout, where the height is the depth of a
  // horizontal bar.
  EXPECT_EQ(bar->Layout().m_szHorz.height(), before + 50);
  m_Frame.resizeDocks({bar}, {5}, Qt::Vertical);
  QApplication::processEvents();
  // Qt's own minimum can exceed 32 in some styles, hence the larger of the two. The qualified call
  // asks QDockWidget itself and goes past any override.
  EXPECT_EQ(bar->height(), std::max(32, bar->QDockWidget::minimumSizeHint().height()));
  EXPECT_GE(bar->Layout().m_szHorz.height(), 32);
}

TEST_F(DockTest, SidesWidthAtTheRightAndFloatingSize) {
  auto* bar = new CControlBarEx;
  bar->setWidget(new QLabel("Protokoll"));
  bar->Create(&m_Frame, QSize(120, 120), 59501, CBRS_RIGHT);
  Show();
  EXPECT_EQ(bar->GetDockBarID(), unsigned(AFX_IDW_DOCKBAR_RIGHT));
  EXPECT_FALSE(bar->IsHorz());
  // At the left or right side the depth is the width, so the dragged size is kept in m_szVert and
  // not in m_szHorz.
  const int width = bar->width();
  m_Frame.resizeDocks({bar}, {width + 60}, Qt::Horizontal);
  QApplication::processEvents();
  EXPECT_EQ(bar->width(), width + 60);
  EXPECT_EQ(bar->Layout().m_szVert.width(), width + 60);

  // From the left to the top: the bar turns horizontal.
  m_Frame.addDockWidget(Qt::LeftDockWidgetArea, bar);
  EXPECT_EQ(bar->GetDockBarID(), unsigned(AFX_IDW_DOCKBAR_LEFT));
  m_Frame.addDockWidget(Qt::TopDockWidgetArea, bar);
  EXPECT_EQ(bar->GetDockBarID(), unsigned(AFX_IDW_DOCKBAR_TOP));
  EXPECT_TRUE(bar->IsHorz());

  // Floating it takes its floating size, and the size the user gave it
  // comes back the next time it floats.
  bar->setFloating(true);
  QApplication::processEvents();
  // A floating bar belongs to no dock bar and reports 0. Its first floating size is the one passed
  // to Create.
  EXPECT_EQ(bar->GetDockBarID(), 0u);
  EXPECT_EQ(bar->size(), QSize(120, 120));
  bar->resize(300, 180);
  QApplication::processEvents();
  EXPECT_EQ(bar->Layout().m_szFloat, QSize(300, 180));
  bar->setFloating(false);
  QApplication::processEvents();
  bar->setFloating(true);
  QApplication::processEvents();
  EXPECT_EQ(bar->size(), QSize(300, 180));
}

TEST_F(DockTest, DoubleClickOnTheTitleFloatsAndDocks) {
  auto* bar = new CControlBarEx;
  bar->setWindowTitle("Protokoll");
  bar->setWidget(new QLabel("Text"));
  bar->Create(&m_Frame, QSize(200, 100), 59502, CBRS_BOTTOM);
  Show();
  EXPECT_FALSE(bar->isFloating());
  // The point lies in the middle near the upper edge, on the title and away from the buttons at
  // its end. The width is read again for the second double click because floating may change it.
  QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 4));
  QApplication::processEvents();
  EXPECT_TRUE(bar->isFloating());
  QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 4));
  QApplication::processEvents();
  EXPECT_FALSE(bar->isFloating());
  // Docking again returns the bar to the side it left.
  EXPECT_EQ(bar->GetDockBarID(), unsigned(AFX_IDW_DOCKBAR_BOTTOM));
}

TEST_F(DockTest, DialogBarChangesItsDockedSizeWithTheFlag) {
  CStatusToolBar empty;
  // Without a content widget Create refuses with 0.
  EXPECT_EQ(empty.Create(&m_Frame, nullptr, CBRS_TOP, 1, 0), 0);

  auto* bar = new CStatusToolBar;
  auto* content = new QLabel("Status der Messung: alle Bilder geladen");
  ASSERT_EQ(bar->Create(&m_Frame, content, CBRS_BOTTOM, 59503, 1), 1);
  const QSize hint = bar->QDockWidget::sizeHint();
  EXPECT_GE(hint.height(), content->sizeHint().height());
  EXPECT_EQ(bar->Layout().m_szDocked, hint);
  // The last argument of Create was 1, so the lengthy query changes the docked height as well as
  // the floating one. The width stays that of Qt's size hint.
  EXPECT_EQ(bar->CalcDynamicLayout(300, LM_LENGTHY), QSize(hint.width(), 300));
  EXPECT_EQ(bar->Layout().m_szDocked.height(), 300);
  EXPECT_EQ(bar->Layout().m_szFloating.height(), 300);
  Show();
  EXPECT_EQ(bar->GetDockBarID(), unsigned(AFX_IDW_DOCKBAR_BOTTOM));
  bar->setFloating(true);
  QApplication::processEvents();
  EXPECT_EQ(bar->height(), 300);
  EXPECT_NEAR(bar->width(), hint.width(), 4);  // a floating frame may add its border
}

TEST(CoolBar, DropDownButtonAndEmbeddedControls) {
  VxRegisterToolBarResource(9100, [] {
    return std::vector<VxToolButton>{{101, QIcon(), "Öffnen"}, {102, QIcon(), "Messen"}, {0, QIcon(), ""},
                                     {103, QIcon(), "Ebene"},  {104, QIcon(), "Knopf"},  {105, QIcon(), "Zahl"}};
  });
  QMainWindow frame;
  auto* bar = new CCoolBar;
  ASSERT_EQ(bar->Create(&frame, CBRS_TOP, 700), 1);
  // Loading an ID that was never registered fails, and the bar can still load a registered one
  // afterwards.
  EXPECT_FALSE(bar->LoadToolBar(9101));
  ASSERT_TRUE(bar->LoadToolBar(9100));
  EXPECT_EQ(frame.toolBarArea(bar), Qt::TopToolBarArea);
  frame.show();
  QApplication::processEvents();

  bar->SetButtonDropDown(102);
  auto* arrow = qobject_cast<QToolButton*>(bar->widgetForAction(bar->CommandAction(102)));
  ASSERT_NE(arrow, nullptr);
  // This mode splits the button: the main part triggers the command, and only the arrow part opens
  // the menu.
  EXPECT_EQ(arrow->popupMode(), QToolButton::MenuButtonPopup);
  ASSERT_NE(bar->DropDownMenu(102), nullptr);

  // Taken before the insertion, to prove that the combo box replaces the button at the same
  // position and is not appended.
  const int place = bar->actions().indexOf(bar->CommandAction(103));
  QWidget* control = bar->InsertControl("CComboBox", "", QRect(0, 0, 120, 200), 103, CBS_DROPDOWNLIST);
  auto* combo = qobject_cast<QComboBox*>(control);
  ASSERT_NE(combo, nullptr);
  EXPECT_FALSE(combo->isEditable());
  EXPECT_EQ(combo->width(), 120);
  EXPECT_EQ(combo->font(), bar->ToolbarFont());
  EXPECT_EQ(bar->actions().indexOf(bar->CommandAction(103)), place);
  EXPECT_EQ(bar->widgetForAction(bar->CommandAction(103)), combo);
  EXPECT_TRUE(combo->isVisible());

  auto* button = qobject_cast<QPushButton*>(bar->InsertControl("CButton", "Los", QRect(0, 0, 60, 20), 104, 0));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "Los");
  // An unknown class name yields null and leaves button 105 unused, so the same ID can take the
  // spin box once its class is registered.
  EXPECT_EQ(bar->InsertControl("CUnbekannt", "", QRect(0, 0, 60, 20), 105, 0), nullptr);
  VxRegisterControlClass("CSpinButtonCtrl",
                         [](QWidget* parent, const QString&, unsigned) { return new QSpinBox(parent); });
  EXPECT_NE(qobject_cast<QSpinBox*>(bar->InsertControl("CSpinButtonCtrl", "", QRect(0, 0, 50, 20), 105, 0)), nullptr);
  EXPECT_EQ(bar->InsertControl("CEdit", "", QRect(0, 0, 50, 20), 999, 0), nullptr);  // no such button
  // The combo box, the push button and the spin box are counted, the two failed insertions are
  // not.
  EXPECT_EQ(bar->Controls().size(), 3u);
  // Both registrations are made through free functions and do not end with the bar, so the
  // factories are replaced by null before the next test.
  VxRegisterControlClass("CSpinButtonCtrl", nullptr);
  VxRegisterToolBarResource(9100, nullptr);
}

}  // namespace
