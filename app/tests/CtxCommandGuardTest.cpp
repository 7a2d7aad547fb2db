// A guard over every command of the program on a real display: the sample
// project with photos is opened, and in the project window, an image
// window and the bare main window every enabled command of the menus and
// tool bars is triggered once; what it opens is closed again (dialogs by
// reject). No command may crash, hang or be enabled without a handler, and
// every command id there stands in the one table of ids with a handler or
// a recorded reason to stay greyed.

#include "gui/framework/tests/AppFixtures.h"

#include "app/CVEXAMETRIC10App.h"
#include "compute/project/VxProject.h"
#include "gui/common/VxCommandIds.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/VxThumbnailLoader.h"
#include "gui/framework/views/CProjectFrame.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace framework_test {
namespace {

// Longest time one command may take before the guard calls it a hang.
constexpr auto kHangLimit = std::chrono::seconds(30);

// Ends the process with the command's id when a command runs too long: a
// hung command would otherwise keep the test until the runner gives up.
class HangWatch {
 public:
  HangWatch()
      : m_Thread([this] {
          std::unique_lock<std::mutex> lock(m_Mutex);
          while (!m_bStop) {
            if (m_nCommand != 0 && std::chrono::steady_clock::now() - m_Started > kHangLimit) {
              std::fprintf(stderr, "command %u did not end within %lld s\n", m_nCommand,
                           static_cast<long long>(kHangLimit.count()));
              std::fflush(stderr);
              std::_Exit(3);
            }
            m_Wake.wait_for(lock, std::chrono::milliseconds(200));
          }
        }) {}
  ~HangWatch() {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_bStop = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
  }
  void Begin(unsigned command) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_nCommand = command;
    m_Started = std::chrono::steady_clock::now();
  }
  void End() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_nCommand = 0;
  }

 private:
  std::mutex m_Mutex;
  std::condition_variable m_Wake;
  unsigned m_nCommand = 0;
  std::chrono::steady_clock::time_point m_Started;
  bool m_bStop = false;
  std::thread m_Thread;
};

// Rejects every modal dialog and closes every popup as soon as it shows.
class ModalCloser {
 public:
  ModalCloser() {
    m_Timer.setInterval(15);
    QObject::connect(&m_Timer, &QTimer::timeout, [this] { CloseOne(); });
    m_Timer.start();
  }
  int Closed() const { return m_nClosed; }

 private:
  void CloseOne() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      popup->close();
      ++m_nClosed;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      else
        modal->close();
      ++m_nClosed;
    }
  }
  QTimer m_Timer;
  int m_nClosed = 0;
};

// A copy of the sample project with four photos (small rendered JPEGs under
// the names the project gives them); the .pro path.
QString SampleWithPhotos(const QTemporaryDir& dir) {
  const QString source = QStringLiteral(VEXA_SOURCE_DIR "/examples/small-block/");
  for (const char* name : {"small-block.pro", "small-block.coo", "small-block.coo2", "small-block.vxptc"})
    QFile::copy(source + name, dir.filePath(name));
  for (int i = 1; i <= 4; ++i) {
    QImage photo(480, 320, QImage::Format_RGB32);
    photo.fill(QColor(90 + 30 * i, 120, 160));
    QPainter painter(&photo);
    for (int x = 0; x < photo.width(); x += 40) painter.drawLine(x, 0, x + 60, photo.height());
    painter.end();
    photo.save(dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'))), "JPG", 90);
  }
  return dir.filePath("small-block.pro");
}

// The command id of a routed action (its object name); 0 for others.
unsigned CommandOf(const QAction* action) { return action->objectName().toUInt(); }

// Every action of the main window's menus (with submenus) and tool bars
// that carries a command id.
std::vector<QAction*> CommandActions(QMainWindow* window) {
  std::vector<QAction*> actions;
  std::set<QAction*> seen;
  const auto add = [&](QAction* action) {
    if (action->isSeparator() || action->menu() || CommandOf(action) < 100) return;
    if (seen.insert(action).second) actions.push_back(action);
  };
  std::function<void(QMenu*)> walk = [&](QMenu* menu) {
    // A menu fills and updates its entries when it is about to show.
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
      if (action->menu())
        walk(action->menu());
      else
        add(action);
    }
  };
  for (QAction* top : window->menuBar()->actions())
    if (top->menu()) walk(top->menu());
  for (QToolBar* bar : window->findChildren<QToolBar*>())
    for (QAction* action : bar->actions()) add(action);
  return actions;
}

class CtxCommandGuard : public FrameworkTest {
 protected:
  void TearDown() override {
    if (m_pApp) m_pApp->ExitInstance();
    m_pApp.reset();
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FrameworkTest::TearDown();
  }

  // Whether some table of the chain answers the command with a handler.
  bool HasHandler(unsigned id) {
    for (const VxCommandTable* table : m_pApp->Router().Chain())
      if (const VxCommandTable::Entry* entry = table->Find(id); entry && entry->handler) return true;
    return false;
  }

  // Triggers every enabled command with the frame made active first (null:
  // no window in the area); closes what the command opened.
  void WalkCommands(QMdiSubWindow* frame, const char* where) {
    SCOPED_TRACE(where);
    CVexaMainFrame* main = m_pApp->GetMainFrame();
    QMdiArea* area = main->MdiArea();
    const auto activate = [&] {
      if (frame) area->setActiveSubWindow(frame);
      QCoreApplication::processEvents();
    };
    activate();
    const std::vector<QAction*> actions = CommandActions(main);
    ASSERT_GT(actions.size(), 10u);
    std::vector<unsigned> ids;
    for (QAction* action : actions) ids.push_back(CommandOf(action));
    for (unsigned id : ids) {
      SCOPED_TRACE(id);
      // Exit would end the program under test.
      if (id == VxCommandIdOf("AppExit")) continue;
      EXPECT_NE(VxFindCommandId(id), nullptr) << "command not in the table of ids";
      const bool handled = HasHandler(id);
      if (handled) m_Handled.insert(id);
      m_Shown.insert(id);
      activate();
      if (!m_pApp->Router().QueryState(id).enabled) continue;
      m_Enabled.insert(id);
      EXPECT_TRUE(handled) << "enabled without a handler";
      const QWidgetList windowsBefore = QApplication::topLevelWidgets();
      const QList<QMdiSubWindow*> framesBefore = area->subWindowList();
      m_Watch.Begin(id);
      m_pApp->Router().Dispatch(id);
      QCoreApplication::processEvents();
      m_Watch.End();
      ++m_nTriggered;
      // What the command opened goes again.
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (windowsBefore.contains(window) || !window->isVisible()) continue;
        if (auto* dialog = qobject_cast<QDialog*>(window))
          dialog->reject();
        else
          window->close();
      }
      for (QMdiSubWindow* opened : area->subWindowList())
        if (!framesBefore.contains(opened) && opened != frame) opened->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // Every command a menu or bar showed has a handler in some window or a
  // reason to stay greyed; a command that was enabled somewhere carries no
  // such reason (it would be out of date).
  void ExpectHandlerOrReason() const {
    for (unsigned id : m_Shown) {
      const VxCommandId* row = VxFindCommandId(id);
      if (m_Enabled.count(id))
        EXPECT_TRUE(row && row->disabledReason.empty())
            << id << ": runs, yet the id table gives a reason to stay greyed";
      if (m_Handled.count(id)) continue;
      EXPECT_TRUE(row && !row->disabledReason.empty())
          << id << ": no handler in any window and no reason to stay greyed";
    }
  }

  std::unique_ptr<CVEXAMETRIC10App> m_pApp;
  std::set<unsigned> m_Shown;
  std::set<unsigned> m_Handled;
  std::set<unsigned> m_Enabled;
  HangWatch m_Watch;
  int m_nTriggered = 0;
};

TEST_F(CtxCommandGuard, EveryEnabledCommandOfEveryWindowRunsAndReturns) {
  QTemporaryDir dir;
  const QString path = SampleWithPhotos(dir);
  VxPrompts::SetMode(VxPrompts::Mode::Scripted);
  Vx10StartSettings settings;
  settings.startScreen = false;
  m_pApp = std::make_unique<CVEXAMETRIC10App>(settings);
  ASSERT_TRUE(m_pApp->InitInstance());
  m_pApp->GetMainFrame()->show();
  ModalCloser closer;

  ASSERT_NE(m_pApp->OpenVexaDocument(path), nullptr);
  ASSERT_EQ(m_pApp->GetDocManager()->GetDocuments().size(), 1u);
  auto* doc = dynamic_cast<CVexaDoc*>(m_pApp->GetDocManager()->GetDocuments().front());
  ASSERT_NE(doc, nullptr);
  if (VxThumbnailLoader* loader = doc->GetThumbnailLoader())
    (void)QTest::qWaitFor([loader] { return loader->PassesEnded() >= 1; }, 20000);
  QCoreApplication::processEvents();
  auto* project = qobject_cast<QMdiSubWindow*>(doc->GetFrames().value(0));
  ASSERT_NE(project, nullptr);
  VxPhoto* photo = doc->GetProject()->GetPhotoList()->First();
  ASSERT_NE(photo, nullptr);
  ASSERT_TRUE(CVexaAppBaseStatic::CreatePhotoWindow(photo));
  QCoreApplication::processEvents();
  QMdiSubWindow* image = m_pApp->GetMainFrame()->MdiArea()->activeSubWindow();
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image, project);

  // Changed, as a project usually is: saving is enabled too.
  doc->GetProject()->SetDirty(true);
  const auto start = std::chrono::steady_clock::now();
  WalkCommands(project, "project window");
  WalkCommands(image, "image window");
  // The main window alone.
  for (QMdiSubWindow* window : m_pApp->GetMainFrame()->MdiArea()->subWindowList()) window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  WalkCommands(nullptr, "main window");
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("[ guard    ] %d commands triggered in %.1f s, %d dialogs closed\n", m_nTriggered, seconds,
              closer.Closed());
  EXPECT_GT(m_nTriggered, 40);
  ExpectHandlerOrReason();
}

}  // namespace
}  // namespace framework_test
