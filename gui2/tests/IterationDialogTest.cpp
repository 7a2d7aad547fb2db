// The iteration dialog and the engine runs of the bundle GUI, with scripted
// engine runners: progress lines with a written "KAVRIN.MSG", error lines,
// the end line with 0 or 1, no end line, a hanging engine; and kloader
// itself where it matters.

#include "adjust/runner/KloaderEngine.h"
#include "gui2/bundle/CDlgGlobalIterat.h"
#include "gui2/bundle/VXBundleAdjustGUI.h"
#include "gui2/tests/Gui2TestSupport.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr const char* kHeader = "Es ist folgender Fehler in der Globale Orientierung aufgetreten: ";

// A runner that writes the message file when asked, then hands over its
// lines and returns the status.
struct ScriptedRun {
  bool writeMessageFile = false;
  std::vector<std::string> lines;
  int status = 0;
  bool hangUntilCancel = false;
};

void WriteMessageFile(const std::string& folder) {
  std::FILE* file = std::fopen((folder + "/KAVRIN.MSG").c_str(), "w");
  ASSERT_NE(file, nullptr);
  for (int line = 1; line <= 14; ++line) std::fprintf(file, " field %d\n", line);
  std::fclose(file);
}

VxKavrinEngineRunner Scripted(const ScriptedRun& run) {
  return [run](const std::string& folder, const VxKavrinLineHandler& onLine, const VxKavrinCancelPredicate& cancel,
               double) {
    if (run.writeMessageFile) WriteMessageFile(folder);
    if (run.hangUntilCancel)
      while (!cancel()) std::this_thread::sleep_for(10ms);
    for (const std::string& line : run.lines) onLine(line);
    return run.status;
  };
}

class IterationDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Folder.isValid());
    m_Driver.SetEngineDirectory(m_Folder.path().toStdString());
  }
  VXBundleAdjustGUI m_Driver;
  QTemporaryDir m_Folder;
  VxCaptureLog m_Log;
  VxScriptedPrompts m_Prompts;
};

TEST_F(IterationDialog, ShowsTheFourteenFieldsOfTheMessageFile) {
  m_Driver.SetEngineRunner(Scripted({true, {"MSG_KAVRINDATA1", "KAVRYNTHREADEND 1"}, 0}));
  CDlgGlobalIterat dialog;
  dialog.SetDriver(&m_Driver);
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  m_Driver.JoinKavrinThread();
  for (int field = 1; field <= 14; ++field)
    EXPECT_EQ(dialog.FieldText(field), QString(" field %1").arg(field)) << field;
  EXPECT_EQ(dialog.GetSuccess(), 1);
  EXPECT_TRUE(m_Prompts.Take().isEmpty());
}

TEST_F(IterationDialog, EndLineDecidesTheAnswer) {
  const struct {
    ScriptedRun run;
    bool answer;
    QStringList boxes;
  } cases[] = {
      {{false, {"KAVRYNTHREADEND 1"}, 0}, true, {}},
      {{false, {"KAVRYNTHREADEND 0"}, 0}, false, {}},
      // An error, then the end: one box, and the dialog closes.
      {{false, {"MSG_KAVRINERROR 4", "KAVRYNTHREADEND 0"}, 4},
       false,
       {QString::fromUtf8(kHeader) + "\nKVIMTR  Singular Reduced Normal Equations"}},
      {{false, {"MSG_KSETUPERROR 36", "KAVRYNTHREADEND 0"}, 120},
       false,
       {QString::fromUtf8(kHeader) + "\nError processing Command Line"}},
      // A runner that returns without an end line: the dialog closes, no success.
      {{false, {}, 0}, false, {}},
      // The loader could not be started.
      {{false, {"MSG_KSETUPERROR 127", "KAVRYNTHREADEND 0"}, 127}, false, {QString::fromUtf8("Can´t Start Kavrin!")}},
      // A signal ended it.
      {{false, {"MSG_KSETUPERROR 137", "KAVRYNTHREADEND 0"}, 137},
       false,
       {QString::fromUtf8("Die Globale Orientierung wurde durch das Signal 9 beendet.")}},
  };
  for (const auto& c : cases) {
    m_Driver.SetEngineRunner(Scripted(c.run));
    EXPECT_EQ(m_Driver.RunKavrin(), c.answer) << c.run.status;
    EXPECT_EQ(m_Prompts.Take(), c.boxes) << c.run.status;
  }
}

TEST_F(IterationDialog, LoaderThatCannotStartLogsAtLevelOne) {
  KloaderEngineOptions options;
  options.program = "/nonexistent/kloader";
  m_Driver.SetEngineRunner(MakeKloaderEngineRunner(options));
  EXPECT_FALSE(m_Driver.RunKavrin());
  EXPECT_EQ(m_Prompts.Take(), QStringList{QString::fromUtf8("Can´t Start Kavrin!")});
  EXPECT_GE(m_Log.CountAtLevel(1), 1);
  // Without a runner at all the dialog does not open either.
  m_Driver.SetEngineRunner({});
  EXPECT_FALSE(m_Driver.RunKavrin());
  EXPECT_EQ(m_Prompts.Take(), QStringList{QString::fromUtf8("Can´t Start Kavrin!")});
}

// A hanging engine: Escape does nothing, "Abbrechen" stops it well within
// the grace time, and the engine's answer to the cancel is only logged.
TEST_F(IterationDialog, HangingEngineStoppedByCancel) {
  m_Driver.SetEngineRunner(
      Scripted({false, {"MSG_KAVRINERROR 104", "KAVRYNTHREADEND 0"}, 104, /*hangUntilCancel=*/true}));
  CDlgGlobalIterat dialog;
  dialog.SetDriver(&m_Driver);
  bool openAfterEscape = false;
  QTimer::singleShot(100, &dialog, [&] {
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.close();
  });
  QTimer::singleShot(250, &dialog, [&] {
    openAfterEscape = dialog.isVisible();
    dialog.CancelButton()->click();
  });
  QElapsedTimer clock;
  clock.start();
  dialog.exec();
  m_Driver.JoinKavrinThread();
  EXPECT_TRUE(openAfterEscape);
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_TRUE(dialog.WasCancelled());
  EXPECT_EQ(dialog.GetSuccess(), 0);
  EXPECT_TRUE(m_Prompts.Take().isEmpty());
  bool logged = false;
  for (const std::string& line : m_Log.lines) logged |= line.find("Kavrin aborted by user") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(IterationDialog, DurationShowsTheHoursWithinTheDay) {
  // The clock stands at the start, then 25 hours later; the engine ends
  // once the window has ticked a few times.
  auto start = std::chrono::system_clock::now();
  std::atomic<int> calls{0};
  auto clock = [&] { return calls++ == 0 ? start : start + 25h; };
  m_Driver.SetEngineRunner(
      [&](const std::string&, const VxKavrinLineHandler& onLine, const VxKavrinCancelPredicate&, double) {
        for (int wait = 0; calls.load() < 4 && wait < 1000; ++wait) std::this_thread::sleep_for(10ms);
        onLine("KAVRYNTHREADEND 1");
        return 0;
      });
  CDlgGlobalIterat dialog(nullptr, clock, 10ms);
  dialog.SetDriver(&m_Driver);
  dialog.exec();
  m_Driver.JoinKavrinThread();
  EXPECT_EQ(dialog.DurationText(), "01:00:00");
  EXPECT_EQ(dialog.StartTimeText(), CDlgGlobalIterat::FormatLocalTime(start));

  const struct {
    std::chrono::seconds span;
    const char* text;
  } spans[] = {{0s, "00:00:00"},     {59s, "00:00:59"},    {3661s, "01:01:01"},
               {86399s, "23:59:59"}, {86400s, "00:00:00"}, {90061s, "01:01:01"}};
  for (const auto& s : spans) EXPECT_EQ(CDlgGlobalIterat::FormatDuration(s.span), s.text) << s.span.count();
}

TEST(BundleEngineRun, WithoutDialogOnTheCallingThread) {
  QTemporaryDir folder;
  VXBundleAdjustGUI driver(nullptr, true);
  driver.SetEngineDirectory(folder.path().toStdString());
  std::string seenFolder;
  std::thread::id seenThread;
  driver.SetEngineRunner([&](const std::string& f, const VxKavrinLineHandler&, const VxKavrinCancelPredicate&, double) {
    seenFolder = f;
    seenThread = std::this_thread::get_id();
    return 4;  // whatever the engine did
  });
  VxCaptureLog log;
  EXPECT_TRUE(driver.RunKavrin());
  EXPECT_EQ(seenFolder, folder.path().toStdString());
  EXPECT_EQ(seenThread, std::this_thread::get_id());
  driver.SetEngineRunner(
      [](const std::string&, const VxKavrinLineHandler&, const VxKavrinCancelPredicate&, double) { return 127; });
  EXPECT_FALSE(driver.RunKavrin());
  EXPECT_EQ(log.CountAtLevel(1), 1);
}

}  // namespace
