/*
 * Checks how log lines travel from the application logger through a registered master to its
 * sinks, with levels, format tokens, length limits, results, exceptions, nested calls and threads.
 * A fixture fixes clock, time zone and diagnostics folder and captures the debug channel, so whole
 * lines can be compared literally. Recording sinks stand at the end of the path; their hook runs
 * in the middle of a delivery, which lets a test log again, change the sink list or hold the
 * delivery open. The last test covers the separate log file class.
 */
#include "core/base/VxClock.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxDiagDir.h"
#include "core/base/VxLogfile.h"
#include "core/base/VxLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Records level and line; can throw or run a hook; returns a set value.
class FakeSink : public VxLogger {
 public:
  FakeSink(int level, std::string name = "", std::vector<std::string>* journal = nullptr, int result = 0)
      : VxLogger(level), m_name(std::move(name)), m_journal(journal), m_result(result) {}
  // The lock covers only the recording. The hook runs after it is released, because it may cause
  // another delivery to this same sink, which would block on the non-recursive mutex. Throwing
  // comes last, so a failing sink still shows up in lines and journal.
  int Log(int level, const char* text) override {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      lines.emplace_back(level, text);
      if (m_journal != nullptr) m_journal->push_back(m_name);
    }
    if (onLog) onLog();
    if (throws) throw std::runtime_error("sink failed");
    return m_result;
  }
  int Start() override { return m_result; }
  std::vector<std::pair<int, std::string>> lines;
  std::function<void()> onLog;
  bool throws = false;

 private:
  std::mutex m_mutex;
  std::string m_name;
  std::vector<std::string>* m_journal;
  int m_result;
};

// 7 March 2024 at the given time. tm counts years from 1900 and months from 0, and the weekday is
// left at 0, though the log file test expects Thu in the header.
std::tm LocalTm(int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;  // March
  t.tm_mday = 7;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// Binary mode keeps line ends as written. A file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A fixed clock in a fixed time zone, a registered master, a temporary
// diagnostics folder and a captured debug channel.
class LoggerTest : public testing::Test {
 protected:
  VxManualClock clock;
  VxMasterLogger master;
  std::vector<std::string> debugTexts;
  std::mutex debugMutex;
  fs::path diagDir;
  std::string savedTz;
  bool hadTz = false;

  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) {
      hadTz = true;
      savedTz = tz;
    }
    setenv("TZ", "UTC0", 1);
    // The C library takes over the changed TZ here; the clock's local time is set only afterwards,
    // under the new zone.
    tzset();
    clock.SetWallLocal(LocalTm(13, 5, 9));
    VxSetClock(&clock);
    VxApplicationLogger::RegisterMasterLogger(&master);
    diagDir = fs::path(testing::TempDir()) / "logger-diag";
    // Lines left by an earlier test would otherwise show up in Protocol().
    fs::remove_all(diagDir);
    VxSetDiagDir(diagDir.string());
    VxSetDebugSink([this](const char* text) {
      std::lock_guard<std::mutex> lock(debugMutex);
      debugTexts.emplace_back(text);
    });
  }
  void TearDown() override {
    // Done while the master is still registered, as uninstalling logs a line through it.
    // Afterwards the master, debug sink and clock are let go, since they belong to or point into
    // this fixture, which is destroyed next.
    UninstallVexaDebugLogger();
    VxApplicationLogger::RegisterMasterLogger(nullptr);
    VxResetDebugSink();
    VxSetDiagDir("");
    VxSetClock(nullptr);
    if (hadTz)
      setenv("TZ", savedTz.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  std::string Protocol() { return ReadFile(diagDir / "VexaProtokoll.log"); }
};

}  // namespace

TEST_F(LoggerTest, DefaultFormatAndTokenTable) {
  FakeSink sink(3);
  master.AddLogger(&sink);
  EXPECT_EQ(master.GetFormat(), "[$hour24:$minute:$second] $mesg");
  VxApplicationLogger::LogText(3, "Projekt geladen");
  ASSERT_EQ(sink.lines.size(), 1u);
  EXPECT_EQ(sink.lines[0].second, "[13:05:09] Projekt geladen");

  // Hours 1 to 11 after noon drop by 12, so 13 gives 01, while midnight stays 00 and noon 12.
  const struct {
    int hour, minute;
    const char* expected;
  } twelveHour[] = {
      {0, 5, "00:05 AM"}, {11, 59, "11:59 AM"}, {12, 30, "12:30 PM"}, {13, 0, "01:00 PM"}, {23, 1, "11:01 PM"}};
  master.SetFormat("$hour12:$minute $ampm");
  for (const auto& c : twelveHour) {
    clock.SetWallLocal(LocalTm(c.hour, c.minute, 0));
    VxApplicationLogger::LogText(3, "x");
    EXPECT_EQ(sink.lines.back().second, c.expected);
  }

  // Every token, "$day" twice, and tokens inside the message kept.
  clock.SetWallLocal(LocalTm(9, 4, 3));
  master.SetFormat("$day.$month.$year $hour24:$minute:$second $ampm $day <$mesg>");
  VxApplicationLogger::LogText(3, "$day $mesg $hour24 100%");
  EXPECT_EQ(sink.lines.back().second, "07.03.2024 09:04:03 AM 07 <$day $mesg $hour24 100%>");
}

TEST_F(LoggerTest, SinkLevelsOrderAndResult) {
  std::vector<std::string> journal;
  // A sink takes lines whose level is not above its own: level 2 passes debug (4) and info (3) but
  // not error (1). Since only error returns 1, the master's result is 1 just for level 1, the one
  // line it receives.
  FakeSink debug(4, "debug", &journal), error(1, "error", &journal, 1), info(3, "info", &journal);
  master.AddLogger(&debug);
  master.AddLogger(&error);
  master.AddLogger(&info);
  master.SetFormat("$mesg");
  const struct {
    int level;
    std::vector<std::string> receivers;
    int result;
  } cases[] = {
      {1, {"debug", "error", "info"}, 1}, {2, {"debug", "info"}, 0}, {3, {"debug", "info"}, 0}, {4, {"debug"}, 0}};
  for (const auto& c : cases) {
    journal.clear();
    EXPECT_EQ(master.Log(c.level, "m"), c.result) << c.level;
    EXPECT_EQ(journal, c.receivers) << c.level;
  }
  EXPECT_EQ(master.Start(), 1);  // "error" returns 1
  // LogText returns 0 even when a sink reports success.
  EXPECT_EQ(VxApplicationLogger::LogText(1, "m"), 0);
  EXPECT_EQ(error.lines.back(), (std::pair<int, std::string>{1, "m"}));
}

TEST_F(LoggerTest, SinkAddedTwiceAndSubtractRemovesFirstReference) {
  std::vector<std::string> journal;
  FakeSink a(3, "a", &journal), b(3, "b", &journal), absent(3, "absent", &journal);
  master.AddLogger(&a);
  master.AddLogger(&b);
  master.AddLogger(&a);
  master.Log(3, "one");
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "a"}));
  // The list a, b, a becomes b, a; subtracting a sink that was not added changes nothing.
  master.SubtractLogger(&a);
  master.SubtractLogger(&absent);
  journal.clear();
  master.Log(3, "two");
  EXPECT_EQ(journal, (std::vector<std::string>{"b", "a"}));
  // A copy shares the sinks; the original's list is unchanged by the copy's.
  VxMasterLogger copy(master);
  // Leaves a alone in the copy. Line three therefore adds a to the journal, and line four, through
  // the original, adds b and a.
  copy.SubtractLogger(&b);
  journal.clear();
  copy.Log(3, "three");
  master.Log(3, "four");
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "a"}));
}

// The master catches the exception, ends the dispatch and returns the results collected so far,
// here the 1 from first. LogText gives 0 even then.
TEST_F(LoggerTest, ThrowingSinkStopsTheRest) {
  std::vector<std::string> journal;
  FakeSink first(3, "first", &journal, 1), thrower(3, "thrower", &journal), last(3, "last", &journal);
  thrower.throws = true;
  master.AddLogger(&first);
  master.AddLogger(&thrower);
  master.AddLogger(&last);
  int result = -1;
  EXPECT_NO_THROW(result = master.Log(2, "boom"));
  EXPECT_EQ(result, 1);  // what had been gathered
  EXPECT_EQ(journal, (std::vector<std::string>{"first", "thrower"}));
  EXPECT_EQ(VxApplicationLogger::LogText(2, "again"), 0);
  EXPECT_TRUE(last.lines.empty());
}

TEST_F(LoggerTest, LogTextWritesTheDebugChannelFirstAndNothingWithoutMaster) {
  FakeSink sink(3);
  // The marker lands in the same list as the debug texts, so the list shows which came first.
  sink.onLog = [this] {
    std::lock_guard<std::mutex> lock(debugMutex);
    debugTexts.push_back("<sink>");
  };
  master.AddLogger(&sink);
  VxApplicationLogger::Log(3, "Punkt %d von %s", 7, "Bild");
  // The debug text has a prefix but no time, because the master's format is applied only to lines
  // for the sinks.
  EXPECT_EQ(debugTexts, (std::vector<std::string>{"Log: Punkt 7 von Bild", "<sink>"}));
  debugTexts.clear();
  EXPECT_EQ(sink.lines.back().second, "[13:05:09] Punkt 7 von Bild");
  // A finished wide text arrives as UTF-8.
  VxApplicationLogger::LogText(3, L"Gr\u00f6\u00dfe \U0001F600");
  // The literal is split because a hex escape takes in all hex digits that follow, and the e after
  // \x9f is one.
  EXPECT_EQ(sink.lines.back().second,
            "[13:05:09] Gr\xc3\xb6\xc3\x9f"
            "e \xf0\x9f\x98\x80");
  EXPECT_EQ(sink.lines.size(), 2u);

  VxApplicationLogger::RegisterMasterLogger(nullptr);
  debugTexts.clear();
  EXPECT_EQ(VxApplicationLogger::LogText(1, "dropped"), 0);
  EXPECT_EQ(VxApplicationLogger::Log(1, "dropped %d", 1), 0);
  EXPECT_TRUE(debugTexts.empty());
  EXPECT_EQ(sink.lines.size(), 2u);
  InstallVexaDebugLogger();
  EXPECT_FALSE(IsVexaDebugLoggerInstalled());
}

TEST_F(LoggerTest, InstallAndUninstallAreIdempotentAndLogAtLevel4) {
  FakeSink trace(4), info(3);
  master.AddLogger(&trace);
  master.AddLogger(&info);
  master.SetFormat("$mesg");
  UninstallVexaDebugLogger();  // nothing installed: nothing happens
  EXPECT_TRUE(trace.lines.empty());

  // The second call adds neither a sink nor a line. The logger is in place before the install line
  // is sent and still there for the uninstall line, so the protocol holds both.
  InstallVexaDebugLogger();
  InstallVexaDebugLogger();
  EXPECT_TRUE(IsVexaDebugLoggerInstalled());
  VxApplicationLogger::LogText(2, "Warnung");
  UninstallVexaDebugLogger();
  UninstallVexaDebugLogger();
  EXPECT_FALSE(IsVexaDebugLoggerInstalled());
  VxApplicationLogger::LogText(2, "not in the protocol");

  EXPECT_EQ(trace.lines, (std::vector<std::pair<int, std::string>>{{4, "InstallVexaDebugLogger()"},
                                                                   {2, "Warnung"},
                                                                   {4, "UninstallVexaDebugLogger()"},
                                                                   {2, "not in the protocol"}}));
  EXPECT_EQ(info.lines.size(), 2u);  // level 3 sees no traces
  EXPECT_EQ(Protocol(), "4 : InstallVexaDebugLogger()\n2 : Warnung\n4 : UninstallVexaDebugLogger()\n");
}

TEST_F(LoggerTest, ProtocolLineAndUnwritableFolder) {
  VxVexaDebugLogger protocol;
  EXPECT_EQ(protocol.GetLevel(), 4);
  EXPECT_EQ(protocol.Log(2, "[13:05:09] Datei fehlt: M\xc3\xbcller.jpg"), 0);
  EXPECT_EQ(Protocol(), "2 : [13:05:09] Datei fehlt: M\xc3\xbcller.jpg\n");
  // A folder that cannot be created: the line is lost, nothing breaks.
  const fs::path blocker = diagDir / "blocker";
  // A plain file sits where a folder would be needed, so sub cannot be created below it.
  std::ofstream(blocker) << "a file";
  VxSetDiagDir((blocker / "sub").string());
  EXPECT_EQ(protocol.Log(1, "lost"), 0);
  EXPECT_FALSE(fs::exists(blocker / "sub"));
}

TEST_F(LoggerTest, NestedLoggingFromASinkIsDroppedAndSinkListIsLocked) {
  FakeSink other(3);
  FakeSink nested(3);
  // The hook runs inside a dispatch. Level 1 would pass this sink, so the missing line shows that
  // nesting dropped it; had SubtractLogger taken effect, the line second would not arrive.
  nested.onLog = [&] {
    VxApplicationLogger::Log(1, "nested %d", 1);  // no deadlock, line dropped
    master.AddLogger(&other);                     // ignored while dispatching
    master.SubtractLogger(&nested);               // ignored while dispatching
  };
  master.AddLogger(&nested);
  master.SetFormat("$mesg");
  VxApplicationLogger::LogText(3, "outer");
  VxApplicationLogger::LogText(3, "second");
  EXPECT_EQ(nested.lines, (std::vector<std::pair<int, std::string>>{{3, "outer"}, {3, "second"}}));
  EXPECT_TRUE(other.lines.empty());
  // The nested line still reached the debug channel.
  EXPECT_EQ(debugTexts, (std::vector<std::string>{"Log: outer", "Log: nested 1", "Log: second", "Log: nested 1"}));
}

TEST_F(LoggerTest, TextLimitsCutOnCharacterBoundaries) {
  FakeSink sink(3);
  master.AddLogger(&sink);
  auto repeat = [](const char* ch, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += ch;
    return s;
  };
  // Format: 199 characters.
  master.SetFormat((repeat("\xc3\xa4", 250) + "$mesg").c_str());
  // The limit counts characters, not bytes: 199 two-byte characters are 398 bytes, and the token
  // behind them is cut off.
  EXPECT_EQ(master.GetFormat(), repeat("\xc3\xa4", 199));
  master.SetFormat(nullptr);
  EXPECT_EQ(master.GetFormat(), "");

  // Finished line: 499 characters, whatever the message and format add.
  master.SetFormat("$mesg");
  VxApplicationLogger::LogText(3, repeat("\xe2\x82\xac", 600).c_str());
  EXPECT_EQ(sink.lines.back().second, repeat("\xe2\x82\xac", 499));
  master.SetFormat("$mesg $mesg");
  VxApplicationLogger::LogText(3, repeat("\xf0\x9f\x98\x80", 300).c_str());
  // 300 characters, the space and 198 of the second copy make 499.
  EXPECT_EQ(sink.lines.back().second, repeat("\xf0\x9f\x98\x80", 300) + " " + repeat("\xf0\x9f\x98\x80", 198));

  // printf form: 1,499 characters reach LogText (seen on the debug channel).
  debugTexts.clear();
  VxApplicationLogger::Log(3, "%s", repeat("\xf0\x9f\x98\x80", 2000).c_str());
  ASSERT_EQ(debugTexts.size(), 1u);
  EXPECT_EQ(debugTexts[0], "Log: " + repeat("\xf0\x9f\x98\x80", 1499));
}

TEST_F(LoggerTest, ThreadsLoggingAtOnceDeliverWholeLines) {
  VxSetDebugSink(VxDebugSink());
  FakeSink a(3), b(4);
  master.AddLogger(&a);
  master.AddLogger(&b);
  master.SetFormat("<$hour24> $mesg");
  constexpr int kThreads = 8, kLines = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i)
        VxApplicationLogger::Log(3, "T%d L%d %s", t, i, std::string(40, char('a' + t)).c_str());
    });
  for (auto& th : threads) th.join();
  for (FakeSink* sink : {&a, &b}) {
    ASSERT_EQ(sink->lines.size(), static_cast<std::size_t>(kThreads * kLines));
    // The next line number expected from each thread; a lost, doubled or swapped line breaks the
    // sequence.
    std::vector<int> next(kThreads, 0);
    for (const auto& [level, line] : sink->lines) {
      int t = -1, i = -1;
      char payload[64] = {};
      // The 13 comes from the fixed clock. %63s leaves room for the terminator in the 64 bytes,
      // and a line mixed from two threads would fail here or in the payload comparison.
      ASSERT_EQ(std::sscanf(line.c_str(), "<13> T%d L%d %63s", &t, &i, payload), 3) << line;
      ASSERT_TRUE(t >= 0 && t < kThreads);
      EXPECT_EQ(i, next[t]++);  // each thread's lines in order
      EXPECT_EQ(std::string(payload), std::string(40, char('a' + t)));
    }
  }
  // Both sinks saw the same lines (sinks run outside the logging lock, so
  // lines of different threads may reach them in different orders).
  std::sort(a.lines.begin(), a.lines.end());
  std::sort(b.lines.begin(), b.lines.end());
  EXPECT_EQ(a.lines, b.lines);
}

// A sink that waits for another thread which logs, changes the sinks or
// removes one: like a log view that hands its lines to the GUI thread while
// the GUI thread logs. The wait must end because the other thread got
// through, not by running out of time.
TEST_F(LoggerTest, SinkWaitingForAnotherThreadDoesNotBlockIt) {
  VxSetDebugSink(VxDebugSink());
  master.SetFormat("$mesg");
  struct Case {
    const char* what;
    std::function<void(FakeSink& waiting, FakeSink& other)> otherThread;
  };
  const Case cases[] = {
      {"logs a line the waiting sink gets",
       [](FakeSink&, FakeSink&) { VxApplicationLogger::LogText(3, "from the other thread"); }},
      {"logs a line only another sink gets", [](FakeSink&, FakeSink&) { VxApplicationLogger::LogText(1, "error"); }},
      {"logs through the master", [this](FakeSink&, FakeSink&) { master.Log(3, "direct"); }},
      {"adds a sink",
       [this](FakeSink&, FakeSink&) {
         static FakeSink added(3);
         master.AddLogger(&added);
         master.SubtractLogger(&added);
       }},
      {"removes an idle sink", [this](FakeSink&, FakeSink& other) { master.SubtractLogger(&other); }},
      {"starts the sinks", [this](FakeSink&, FakeSink&) { master.Start(); }},
      {"reads the format", [this](FakeSink&, FakeSink&) { (void)master.GetFormat(); }},
  };
  for (const Case& c : cases) {
    // The line first, at level 2, reaches waiting only; other takes just level 1.
    FakeSink waiting(2), other(1);
    master.AddLogger(&waiting);
    master.AddLogger(&other);
    std::atomic<bool> done{false};
    bool inTime = false;
    waiting.onLog = [&] {
      // Later deliveries return at once. Otherwise a line logged by the other thread could start a
      // further thread and wait again.
      if (waiting.lines.size() != 1) return;
      std::thread t([&] {
        c.otherThread(waiting, other);
        done = true;
      });
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!done && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // Taken before join, so it tells whether the other thread finished while this delivery was
      // still waiting.
      inTime = done;
      t.join();
    };
    VxApplicationLogger::LogText(2, "first");
    EXPECT_TRUE(inTime) << c.what;
    // Both sinks are locals of this pass and must leave the master before they are destroyed. In
    // the case that already removed other, the second removal does nothing.
    master.SubtractLogger(&waiting);
    master.SubtractLogger(&other);
  }
}

// Removing a sink returns only after the deliveries to it have ended, so
// the host may delete it right afterwards.
TEST_F(LoggerTest, RemovingASinkWaitsForItsDeliveries) {
  VxSetDebugSink(VxDebugSink());
  // Ways 0 and 1 remove the sink from the registered master, and way 1 also logs after the sink is
  // deleted; way 2 destroys a separate master instead.
  for (int way = 0; way < 3; ++way) {
    auto sink = std::make_unique<FakeSink>(3);
    // inside tells that the delivery has begun, release lets it end, and removed tells that the
    // removal has returned.
    std::atomic<bool> inside{false}, release{false}, removed{false};
    sink->onLog = [&] {
      inside = true;
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    auto own = std::make_unique<VxMasterLogger>();
    VxMasterLogger& m = way == 2 ? *own : master;
    m.AddLogger(sink.get());
    std::thread logging([&m] { m.Log(3, "slow"); });
    while (!inside) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread removing([&] {
      if (way == 2)
        own.reset();  // the master's destruction waits as well
      else
        master.SubtractLogger(sink.get());
      removed = true;
    });
    // Gives the removing thread time to return too early; while release is false the delivery
    // cannot end, so removed has to be false.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(removed) << way;
    release = true;
    removing.join();
    logging.join();
    EXPECT_TRUE(removed) << way;
    sink.reset();
    if (way == 1) VxApplicationLogger::LogText(3, "after");  // nothing reaches the deleted sink
  }
}

TEST_F(LoggerTest, LogfileHeaderAndAppend) {
  const fs::path path = fs::path(testing::TempDir()) / "logfile-test.log";
  fs::remove(path);
  clock.SetWallLocal(LocalTm(21, 49, 8));  // Thursday, 7 March 2024
  {
    VxLogfile log(path.string());
    ASSERT_TRUE(log.is_open());
    log << "ORIENTIERUNG " << 1234.5 << '\n';
  }
  // The header is a row of 132 slashes, the date line and a comment start without line end, so the
  // first text continues that line.
  const std::string slashes(132, '/');
  const std::string first = slashes + "\n//  Thu Mar  7 21:49:08 2024\n//  ORIENTIERUNG 1234.5\n";
  EXPECT_EQ(ReadFile(path), first);
  {
    VxLogfile log(path.string());
    // Reopening appends with a header of its own. The text has no line end, so the slashes of the
    // small header follow it directly.
    log << "zweiter Abschnitt";
    log.WriteSmallHeader();
  }
  EXPECT_EQ(ReadFile(path), first + slashes + "\n//  Thu Mar  7 21:49:08 2024\n//  zweiter Abschnitt" + slashes +
                                "\n//  Thu Mar  7 21:49:08 2024\n//  ");
  VxLogfile unopened;
  EXPECT_FALSE(unopened.is_open());
  // The missing folder is not created and the constructor does not throw; is_open() tells of the
  // failure.
  VxLogfile bad((fs::path(testing::TempDir()) / "no-such-folder" / "x.log").string());
  EXPECT_FALSE(bad.is_open());
}
