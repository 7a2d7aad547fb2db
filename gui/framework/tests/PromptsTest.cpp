// The three forms of prompts, and posted messages.

#include "FrameworkTestSupport.h"

#include "gui/framework/VxQtMsgTarget.h"
#include "mfcutil/resources/VxMessageSink.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <thread>

using namespace framework_test;

namespace {

using Prompts = FrameworkTest;

// Top-level windows that are shown.
int VisibleWindows() {
  // isVisible() counts as 0 or 1 in the sum, so hidden top-level widgets add nothing.
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) n += w->isVisible();
  return n;
}

}  // namespace

// Unattended: no window, the caller's defaults, the texts in the log.
TEST_F(Prompts, UnattendedOpensNoWindow) {
  LogCapture log;
  VxPrompts::SetMode(VxPrompts::Mode::Unattended);
  EXPECT_TRUE(VxPrompts::IsUnattended());
  bool windowSeen = false;
  QTimer watcher;
  // A timer with interval 0 fires on each turn of the event loop, including the nested loop of a
  // modal dialog. A window that opens and closes again inside a prompt is thus noticed, and the
  // flag stays set once it is true.
  QObject::connect(&watcher, &QTimer::timeout, [&] { windowSeen = windowSeen || VisibleWindows() > 0; });
  watcher.start(0);
  VxPrompts::Message("Hinweis");
  EXPECT_TRUE(VxPrompts::Question("Weiter?", true));
  EXPECT_FALSE(VxPrompts::Question("Löschen?", false));
  EXPECT_EQ(VxPrompts::OpenFileName(nullptr, "Öffnen", QString(), "*.pro", "/data/a.pro"), "/data/a.pro");
  // Without a default from the caller the answer is an empty name, the same as after a cancelled
  // dialog.
  EXPECT_EQ(VxPrompts::SaveFileName(nullptr, "Speichern", QString(), "*.imo"), QString());
  EXPECT_EQ(VxPrompts::FolderName(nullptr, "Ordner", QString(), "/data"), "/data");
  // Messages and questions from the library take the same route as the direct prompts: they reach
  // the log and open no window.
  VxShowMessage("aus der Bibliothek");
  EXPECT_FALSE(VxAskYesNo("Frage der Bibliothek?"));
  // Gives the watcher a turn of the event loop even if none of the prompts ran one.
  QCoreApplication::processEvents();
  EXPECT_FALSE(windowSeen);
  EXPECT_EQ(VisibleWindows(), 0);
  EXPECT_EQ(log.Count("Hinweis", 1), 1);
  EXPECT_EQ(log.Count("Weiter?", 1), 1);
  EXPECT_EQ(log.Count("aus der Bibliothek", 1), 1);
  EXPECT_FALSE(VxPrompts::Beep());
}

TEST_F(Prompts, ScriptedAnswersAndRecords) {
  // Answers are used up in the order they were queued, whatever kind of prompt asks: "yes"
  // overrides the default false, the path goes to the file prompt, and "no" goes to the library's
  // question.
  VxPrompts::QueueAnswer("yes");
  VxPrompts::QueueAnswer("/tmp/x.cam");
  VxPrompts::QueueAnswer("no");
  EXPECT_TRUE(VxPrompts::Question("Eins?", false));
  EXPECT_EQ(VxPrompts::OpenFileName(nullptr, "Kamera", QString(), "*.cam"), "/tmp/x.cam");
  EXPECT_FALSE(VxAskYesNo("Zwei?"));
  // With the queue empty the question returns false although its default is true. This differs
  // from unattended mode, where the default decides.
  EXPECT_FALSE(VxPrompts::Question("Drei?", true)) << "no answer left";
  VxShowMessage("Text");
  // Questions and messages are recorded by their text, the file prompt by its title, in the order
  // of the calls.
  EXPECT_EQ(VxPrompts::TakeRecordedTexts(), (QStringList{"Eins?", "Kamera", "Zwei?", "Drei?", "Text"}));
  EXPECT_FALSE(VxPrompts::IsUnattended());
}

// ---------------------------------------------------------------------------
// Posted messages

namespace {

// Runs the event loop until the condition holds or a second has passed.
template <class Condition>
bool ProcessUntil(Condition done) {
  // Bounds the wait at 5000 ms, so a message that does not arrive fails the test instead of
  // hanging it.
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Asks once more, so a condition met in the very last pass still counts.
  return done();
}

}  // namespace

TEST(MsgTarget, PostAfterDeletionIsDropped) {
  int received = 0;
  auto target = std::make_unique<VxQtMsgTarget>([&](unsigned int, VxWParam, VxLParam) { ++received; });
  auto survivor = std::make_unique<VxQtMsgTarget>([&](unsigned int msg, VxWParam w, VxLParam l) {
    EXPECT_EQ(msg, 0xC123u);
    EXPECT_EQ(w, 7u);
    EXPECT_EQ(l, -3);
    // The different step tells the two handlers apart: 100 means the survivor ran once and the
    // deleted target not at all, while 101 would mean the dropped message had arrived.
    received += 100;
  });
  // Post reports success because the target still exists at this moment. Acceptance does not
  // promise delivery.
  EXPECT_TRUE(target->Post(1, 0, 0));
  EXPECT_TRUE(survivor->Post(0xC123u, 7, -3));
  // Deleted before the event loop runs, so its message is still waiting. The survivor's later
  // message shows that the queue was worked through.
  target.reset();
  ASSERT_TRUE(ProcessUntil([&] { return received >= 100; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(received, 100);
}

TEST(MsgTarget, HandlerMayDeleteItsTarget) {
  std::unique_ptr<VxQtMsgTarget> target;
  int received = 0;
  // The handler captures the pointer by reference, because the pointer is filled only by this very
  // assignment.
  target = std::make_unique<VxQtMsgTarget>([&](unsigned int, VxWParam, VxLParam) {
    ++received;
    // Destroys the target while its handler is running. The count is raised first, and nothing
    // captured is touched after this statement.
    target.reset();
  });
  VxQtMsgTarget* raw = target.get();
  raw->Post(1, 0, 0);
  raw->Post(2, 0, 0);
  ASSERT_TRUE(ProcessUntil([&] { return received >= 1; }));
  QCoreApplication::processEvents();
  // The second message was already posted when the first one deleted the target, and it is dropped
  // with it.
  EXPECT_EQ(received, 1);
  EXPECT_EQ(target, nullptr);
}

// Four threads post at once: each thread's messages arrive in its order.
TEST(MsgTarget, FourThreadsKeepTheirOrder) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  std::vector<std::vector<VxLParam>> received(kThreads);
  int total = 0;
  // The first parameter picks the thread's list, the second is its running number. Neither the
  // lists nor the total has a lock: the handler runs when this thread processes events, which
  // happens after the workers are joined.
  VxQtMsgTarget target([&](unsigned int, VxWParam thread, VxLParam sequence) {
    received[thread].push_back(sequence);
    ++total;
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&target, t] {
      for (int i = 0; i < kPerThread; ++i) target.Post(0xC000, static_cast<VxWParam>(t), i);
    });
  // No events are processed while joining, so Post must queue and return without waiting for the
  // handler. All 4 x 500 = 2000 messages can be pending at this point.
  for (std::thread& thread : threads) thread.join();
  ASSERT_TRUE(ProcessUntil([&] { return total == kThreads * kPerThread; }));
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(received[t].size(), static_cast<size_t>(kPerThread));
    for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(received[t][i], i);
  }
}
