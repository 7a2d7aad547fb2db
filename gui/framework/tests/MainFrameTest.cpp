// The main window: its bars and the overlay combo box, the log window,
// the progress bar, the window position, the menus and the title, and
// closing while the GUI is locked.

#include "AppFixtures.h"

#include "core/base/VxProgressBarRouter.h"
#include "gui/framework/mainframe/CDialogBarList.h"
#include "gui/framework/mainframe/VxMainToolBars.h"
#include "mfcutil/bars/CCoolBar.h"
#include "mfcutil/bars/CStatusBarEx.h"
#include "mfcutil/checks/CCheckComboBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>

#include <thread>

using namespace framework_test;

namespace {

// A measuring object whose overlay answers the test sets.
class OverlayMeasure : public VxMeasureGUI {
 public:
  OverlayMeasure() : VxMeasureGUI(nullptr, 1) {}
  bool HasEpipolarLine(VxPhoto*) override { return epipolar; }
  bool HasImoDrawItemSymbol(VxPhoto*) override { return imageMeasurements; }
  bool epipolar = false;
  bool imageMeasurements = false;
};

// Starts the application anew for each test, with a measuring object whose answers the test
// controls.
class MainFrame : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The factory has to be in place before InitInstance, which is when the measuring object is
    // made.
    App().makeMeasure = [this] {
      auto measure = std::make_unique<OverlayMeasure>();
      // Ownership goes to the caller with the returned pointer. The raw pointer is kept for the
      // tests and is valid only as long as the application keeps the object.
      m_pMeasure = measure.get();
      return measure;
    };
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the frame
    // without checking that the start worked.
    ASSERT_TRUE(App().InitInstance());
  }
  CVexaMainFrame* Frame() { return App().GetMainFrame(); }
  static void Pump() {
    // Handling one event can post the next, so a single round might leave some of them waiting.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  OverlayMeasure* m_pMeasure = nullptr;
};

// The command ids of a bar, 0 for separators, the combo as its command.
std::vector<unsigned> BarCommands(const QToolBar* bar) {
  std::vector<unsigned> ids;
  // An action without data also yields 0 and would look like a separator in the comparison.
  for (QAction* action : bar->actions()) ids.push_back(action->isSeparator() ? 0 : action->data().toUInt());
  return ids;
}

}  // namespace

TEST_F(MainFrame, BarsTitlesAndOrder) {
  CCoolBar* main = Frame()->MainToolBar();
  CCoolBar* tools = Frame()->ToolsBar();
  ASSERT_NE(main, nullptr);
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(main->windowTitle(), QStringLiteral("VEXAMETRIC 10"));
  EXPECT_EQ(tools->windowTitle(), QStringLiteral("Tools VEXAMETRIC 10"));
  EXPECT_EQ(Frame()->LogBar()->windowTitle(), QStringLiteral("VEXAMETRIC 10 Statusmeldungen"));
  EXPECT_EQ(BarCommands(main), VxToolBarCommands(kMainToolBarId));
  EXPECT_EQ(BarCommands(tools), VxToolBarCommands(kToolsBarId));
  // The tools bar sits right of the main bar, in its row.
  Frame()->resize(1200, 800);
  Pump();
  EXPECT_EQ(Frame()->toolBarArea(tools), Qt::TopToolBarArea);
  EXPECT_EQ(tools->geometry().top(), main->geometry().top());
  EXPECT_GT(tools->geometry().left(), main->geometry().left());
  EXPECT_EQ(Frame()->dockWidgetArea(Frame()->LogBar()), Qt::BottomDockWidgetArea);
  // The buttons share the router's actions and have pictures.
  EXPECT_EQ(main->actions().value(0), App().Router().FindAction(57600));
  // Separators, listed as 0, and the combo box are not picture buttons and are skipped.
  for (unsigned id : {kMainToolBarId, kToolsBarId})
    for (unsigned command : VxToolBarCommands(id))
      if (command != 0 && command != kOverlayComboCommand)
        EXPECT_FALSE(VxCommandIcon(command).pixmap(16, 16).isNull()) << command;
}

TEST_F(MainFrame, OverlayComboItemsAndCommands) {
  CCheckComboBox* combo = Frame()->OverlayCombo();
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 7);
  const std::vector<VxOverlayItem>& items = VxOverlayItems();
  const QStringList texts = {"Bildmessungen",     "Bildmessungen + Abweichungen",
                             "Objektpunkte",      "Selektierte Objektpunkte",
                             "Entzerrungsebenen", "Bildnummer",
                             "Epipolarlinie"};
  // The first id is sent when the item gets ticked, the second when the tick goes. Items 0 and 1
  // share their second id, as do items 2 and 3.
  const std::pair<unsigned, unsigned> pairs[] = {{35528, 35516}, {35614, 35516}, {35613, 35615}, {35649, 35615},
                                                 {35527, 35515}, {35619, 35620}, {2339, 2340}};
  std::vector<unsigned> sent;
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(combo->itemText(i), texts[i]);
    EXPECT_EQ(combo->CheckCommands()[i].id, pairs[i].first);
    EXPECT_EQ(combo->UncheckCommands()[i].id, pairs[i].second);
    EXPECT_EQ(items[i].onCheck, pairs[i].first);
    App().HostCommands().On(pairs[i].first, [&sent, id = pairs[i].first] { sent.push_back(id); });
    // Items 2 and 3 register the same second id, 35615. That it turns up once in the list at the
    // end shows that a command runs one handler, however often it was registered.
    App().HostCommands().On(pairs[i].second, [&sent, id = pairs[i].second] { sent.push_back(id); });
  }
  // SetCheck sends the command itself: ticking item 2 gives 35613, clearing it 35615, and ticking
  // item 6 gives 2339.
  combo->SetCheck(2, 1);
  combo->SetCheck(2, 0);
  combo->SetCheck(6, 1);
  EXPECT_EQ(sent, (std::vector<unsigned>{35613, 35615, 2339}));
}

// The combo reads the epipolar line and the image measurements from the
// measuring object; the other items keep the user's state.
TEST_F(MainFrame, ComboUpdateLink) {
  CCheckComboBox* combo = Frame()->OverlayCombo();
  ASSERT_NE(combo, nullptr);
  ASSERT_NE(m_pMeasure, nullptr);
  // The tick is written as item data, which bypasses SetCheck and the command it sends. It stands
  // for a choice of the user that the updates below must leave alone.
  combo->setItemData(2, Qt::Checked, Qt::CheckStateRole);
  struct Case {
    bool epipolar, imageMeasurements;
  };
  // The last case clears both answers straight after both were set, so the update has to remove
  // ticks as well as set them.
  for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(testing::Message() << c.epipolar << c.imageMeasurements);
    m_pMeasure->epipolar = c.epipolar;
    m_pMeasure->imageMeasurements = c.imageMeasurements;
    EXPECT_EQ(combo->OnUpdateCheckInfo(), 0);
    EXPECT_EQ(combo->GetCheck(6), c.epipolar ? 1 : 0);
    EXPECT_EQ(combo->GetCheck(0), c.imageMeasurements ? 1 : 0);
    // Item 1 also concerns image measurements but does not follow the measuring object; only item
    // 0 does.
    EXPECT_EQ(combo->GetCheck(1), 0);
    EXPECT_EQ(combo->GetCheck(2), 1);
  }
}

// Lines of four threads arrive whole, in each thread's order, in the log
// format; the start line comes first.
TEST_F(MainFrame, LogLinesFromFourThreads) {
  CDialogBarList* log = Frame()->LogBar();
  ASSERT_NE(log, nullptr);
  ASSERT_GE(log->LineCount(), 1);
  EXPECT_TRUE(log->Line(0).endsWith(QString::fromLatin1(CVexaMainFrame::kStartLine)));
  EXPECT_TRUE(log->Line(0).startsWith(QLatin1Char('[')));
  // The start has already written lines of its own, so the check counts from here.
  const int before = log->LineCount();
  constexpr int kLines = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) VxApplicationLogger::Log(3, "thread %d line %d", t, i);
    });
  for (std::thread& thread : threads) thread.join();
  VxApplicationLogger::Log(4, "debug lines stay out");
  // Lines from other threads reach the list through the event loop. Joining the threads alone
  // would not make them appear.
  Pump();
  ASSERT_EQ(log->LineCount(), before + 4 * kLines);
  // The threads may mix in any way, so each gets its own counter, which has to run from 0 to 299
  // without a gap.
  int next[4] = {0, 0, 0, 0};
  for (int row = before; row < log->LineCount(); ++row) {
    const QString line = log->Line(row);
    const qsizetype at = line.indexOf(QStringLiteral("] thread "));
    ASSERT_GT(at, 0) << line.toStdString();
    const QStringList words = line.mid(at + 2).split(QLatin1Char(' '));
    const int t = words.value(1).toInt();
    ASSERT_TRUE(t >= 0 && t < 4);
    EXPECT_EQ(words.value(3).toInt(), next[t]++) << line.toStdString();
  }
}

TEST(LogCap, LinesToDrop) {
  struct Case {
    int count, adding, expected;
  };
  // What exceeds the limit is rounded up to whole steps of a thousand. 99999 + 1 just fits and
  // drops nothing; 99999 + 2 is one too many and drops 1000; 99500 + 2500 is 2000 over and drops
  // 2000.
  const Case cases[] = {{0, 1, 0},        {99999, 1, 0},       {100000, 1, 1000},
                        {99999, 2, 1000}, {99500, 2500, 2000}, {100000, 100000, 100000},
                        {500, 10, 0}};
  for (const Case c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " + " << c.adding);
    EXPECT_EQ(VxLogLinesToDrop(c.count, c.adding, CDialogBarList::kMaxLines, CDialogBarList::kDropLines), c.expected);
  }
}

// The full list drops its oldest thousand lines at once.
TEST_F(MainFrame, LogCap) {
  CDialogBarList* log = Frame()->LogBar();
  // The lines written at the start count too, so only the rest is filled in.
  const int missing = CDialogBarList::kMaxLines - log->LineCount();
  for (int i = 0; i < missing; ++i) log->Log(3, "filler");
  EXPECT_EQ(log->LineCount(), CDialogBarList::kMaxLines);
  log->Log(3, "one more");
  // 100000 - 1000 + 1 = 99001 lines. The oldest go, and the new line is the last one. The gap lets
  // the next 999 lines come in without another removal.
  EXPECT_EQ(log->LineCount(), CDialogBarList::kMaxLines - CDialogBarList::kDropLines + 1);
  EXPECT_EQ(log->Line(log->LineCount() - 1), QStringLiteral("one more"));
}

// The handlers read the router's values, whatever the message carries.
TEST_F(MainFrame, ProgressBarFollowsTheRouter) {
  ASSERT_EQ(VxProgressBarRouter::GetMsgHWND(), Frame()->MsgTarget());
  CStatusBarEx* status = Frame()->StatusBarEx();
  VxProgressBarRouter::ShowProgressBar("Bilder laden", 5, 40);
  // The 1 and 2 are deliberately wrong: the bar must still end up with the 5 and 40 that the
  // router holds.
  Frame()->MsgTarget()->Post(VxProgressBarRouter::GetMsgShowProgressBar(), 1, 2);
  Pump();
  EXPECT_EQ(status->currentMessage(), QStringLiteral("Bilder laden"));
  EXPECT_TRUE(status->IsProgressBarVisible());
  EXPECT_EQ(status->ProgressBar()->minimum(), 5);
  EXPECT_EQ(status->ProgressBar()->maximum(), 40);
  // The position is set by another thread and joined before the message goes out, so the handler
  // finds 17 and not the 99 in the message.
  std::thread worker([] { VxProgressBarRouter::SetProgressBarPos(17); });
  worker.join();
  Frame()->MsgTarget()->Post(VxProgressBarRouter::GetMsgSetProgressBarPos(), 99, 98);
  Pump();
  EXPECT_EQ(status->ProgressBar()->value(), 17);
  VxProgressBarRouter::HideProgressBar();
  Pump();
  EXPECT_TRUE(status->currentMessage().isEmpty());
  EXPECT_FALSE(status->IsProgressBarVisible());
  // The router forgets the frame before it goes.
  m_pApp.reset();
  // The router is global and would otherwise keep pointing at a destroyed window, to which later
  // progress calls would post.
  EXPECT_EQ(VxProgressBarRouter::GetMsgHWND(), nullptr);
}

TEST_F(MainFrame, LogWindowHideAndShow) {
  CDialogBarList* log = Frame()->LogBar();
  ASSERT_TRUE(log->isVisible());
  EXPECT_EQ(App().Router().QueryState(35554).check, 1);
  // One command serves both ways: it hides a visible log window and shows a hidden one, and the
  // check state of the menu entry follows.
  EXPECT_TRUE(App().Router().Dispatch(35554));
  EXPECT_FALSE(log->isVisible());
  EXPECT_EQ(App().Router().QueryState(35554).check, 0);
  EXPECT_TRUE(App().Router().Dispatch(35554));
  EXPECT_TRUE(log->isVisible());
  EXPECT_EQ(Frame()->dockWidgetArea(log), Qt::BottomDockWidgetArea);
  EXPECT_EQ(App().Router().Action(35554)->shortcut(), QKeySequence(QStringLiteral("Alt+L")));
}

TEST_F(MainFrame, PositionRestoredUnderItsName) {
  Frame()->setGeometry(120, 140, 900, 600);
  Pump();
  // The geometry is read back instead of using the requested numbers, because the window system
  // may have adjusted them.
  const QRect placed = Frame()->geometry();
  m_pApp.reset();
  DeleteLater();
  // This is a second start after the first application is gone, so the same position can only come
  // from what was stored.
  ASSERT_TRUE(App().InitInstance());
  Pump();
  EXPECT_EQ(Frame()->geometry(), placed);
}

// Menu 100 without a document window, 669 for a project window; the title
// names the document.
TEST_F(MainFrame, MenusAndTitleFollowTheActiveWindow) {
  EXPECT_EQ(Frame()->CurrentMenuId(), 100);
  EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("VEXAMETRIC 10"));
  QStringList titles;
  for (QAction* action : Frame()->menuBar()->actions()) titles << action->text();
  EXPECT_EQ(titles, QStringList({"&Datei", "&Ansicht", "E&xtras", "&Hilfe"}));

  CVexaDoc* doc = OpenActiveDocument();
  ASSERT_NE(doc, nullptr);
  // The frames of a document are MDI sub windows, whose title the main window takes over.
  auto* window = qobject_cast<QMdiSubWindow*>(doc->GetFrames().value(0));
  EXPECT_EQ(Frame()->CurrentMenuId(), 669);
  EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("VEXAMETRIC 10 - ") + window->windowTitle());
  titles.clear();
  for (QAction* action : Frame()->menuBar()->actions()) titles << action->text();
  EXPECT_TRUE(titles.contains(QStringLiteral("&Fenster")));
  window->setWindowTitle(QStringLiteral("projekt*"));
  // The new title is there without Pump, so the main window follows the change directly. The
  // asterisk passes through unchanged.
  EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("VEXAMETRIC 10 - projekt*"));
}

// Closing is refused while a batch run holds the GUI lock.
TEST_F(MainFrame, CloseRefusedWhileLocked) {
  {
    // The lock lasts to the end of the block, so the same call that is refused here succeeds right
    // after it.
    VexaAppLockGui lock;
    EXPECT_FALSE(Frame()->close());
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_FALSE(Frame()->StatusBarEx()->currentMessage().isEmpty());
  }
  EXPECT_TRUE(Frame()->close());
}

// Photo commands pass their id on; an id that names no photo does nothing.
TEST_F(MainFrame, PhotoCommandsTakeTheirId) {
  for (unsigned command : {35564u, 35565u, 35566u, 35567u, 35568u})
    EXPECT_TRUE(Frame()->OnCommand(command, 4711)) << command;
  // The same command once more by message, to cover the posted way in. No photo has the id 4711,
  // so no window may open, although the direct calls report the command as handled.
  Frame()->MsgTarget()->Post(CVexaMainFrame::kMsgCommand, 35566, 4711);
  Pump();
  EXPECT_TRUE(Frame()->MdiArea()->subWindowList().isEmpty());
}

// The file menu lists the recent files when it opens; "Letzte Datei"
// stands greyed for an empty list.
TEST_F(MainFrame, RecentFilesInTheFileMenu) {
  QMenu* file = Frame()->menuBar()->actions().value(0)->menu();
  ASSERT_NE(file, nullptr);
  // Recent entries carry a property that tells them from the fixed entries of the menu. The suffix
  // puts the enabled state into the text, so one comparison checks both.
  const auto recentTexts = [file] {
    QStringList texts;
    for (QAction* action : file->actions())
      if (action->property("vexaRecent").toBool()) texts << action->text() + (action->isEnabled() ? "" : " (grey)");
    return texts;
  };
  // The menu is not really opened here. Sending the signal by hand runs the step that fills in the
  // recent files.
  emit file->aboutToShow();
  EXPECT_EQ(recentTexts(), QStringList({"Letzte Datei (grey)"}));
  App().GetDocManager()->AddToRecentFileList(QStringLiteral("/tmp/b/zwei.pro"));
  App().GetDocManager()->AddToRecentFileList(QStringLiteral("/tmp/a/eins.pro"));
  emit file->aboutToShow();
  // The file added last comes first, and just the file name is shown, without its folder.
  EXPECT_EQ(recentTexts(), QStringList({"&1 eins.pro", "&2 zwei.pro"}));
}

// A frame is always made anew for the active window's document; without
// one there is none.
TEST_F(MainFrame, CreateOrActivateFrameAlwaysMakesANewFrame) {
  CVexaDocTemplate* tmpl = CVexaMFCTemplateStatic::VexaProjectDocTemplate();
  EXPECT_EQ(Frame()->CreateOrActivateFrame(tmpl, "CVexaView"), nullptr);
  CVexaDoc* doc = OpenActiveDocument();
  ASSERT_NE(doc, nullptr);
  QWidget* first = Frame()->CreateOrActivateFrame(tmpl, "CVexaView");
  QWidget* second = Frame()->CreateOrActivateFrame(tmpl, "CVexaView");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // The window that came with the document plus the two made here. The document and the MDI area
  // have to agree on the number.
  EXPECT_EQ(doc->GetFrames().size(), 3);
  EXPECT_EQ(Frame()->MdiArea()->subWindowList().size(), 3);
  EXPECT_EQ(Frame()->GetDocument(), doc);
}
