/*
 * Tests small base services: random numbers, named messages, the clock, the debug channel, text
 * limits and the diagnostics folder. Several keep state that outlives a call. The random state
 * belongs to a thread, while the installed clock, the debug sink, the folder setting and the
 * environment variables are shared by the process. Tests that change shared state therefore put it
 * back, either by hand or through the DebugCapture and EnvGuard helpers, so that later tests start
 * from the defaults.
 */
#include "core/base/VxClock.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxDiagDir.h"
#include "core/base/VxFormatText.h"
#include "core/base/VxMsgTarget.h"
#include "core/base/VxRand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

// ---- VxRand -----------------------------------------------------------------

TEST(VxRand, ClassicSequencePerThread) {
  // These literal values fix the sequence itself; the seeded checks below only compare the
  // generator with its own earlier output.
  VxSrand(1);
  EXPECT_EQ(VxRand(), 41);
  EXPECT_EQ(VxRand(), 18467);
  EXPECT_EQ(VxRand(), 6334);
  EXPECT_EQ(VxRand(), 26500);

  VxSrand(12345);
  std::vector<int> seeded;
  for (int i = 0; i < 5; ++i) seeded.push_back(VxRand());
  VxSrand(12345);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(VxRand(), seeded[i]);

  // A new thread starts at seed 1 and does not disturb this thread's state.
  VxSrand(12345);
  std::vector<int> other;
  std::thread t([&] {
    for (int i = 0; i < 3; ++i) other.push_back(VxRand());
  });
  t.join();
  EXPECT_EQ(other, (std::vector<int>{41, 18467, 6334}));
  // This thread still returns its first value for seed 12345, although the other thread drew three
  // numbers in between.
  EXPECT_EQ(VxRand(), seeded[0]);

  for (int i = 0; i < 1000; ++i) {
    const int r = VxRand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, VX_RAND_MAX);
  }
}

// ---- Named messages ---------------------------------------------------------

TEST(VxRegisterMessage, SameIdForSameNameAcrossThreads) {
  EXPECT_EQ(VxRegisterMessage(nullptr), 0u);
  EXPECT_EQ(VxRegisterMessage(""), 0u);
  const unsigned int first = VxRegisterMessage("TestMsgAlpha");
  EXPECT_GE(first, VX_FIRST_REGISTERED_MESSAGE);
  EXPECT_EQ(VxRegisterMessage("TestMsgAlpha"), first);
  // Names are compared without regard to case.
  EXPECT_EQ(VxRegisterMessage("testmsgALPHA"), first);
  EXPECT_NE(VxRegisterMessage("TestMsgBeta"), first);

  constexpr int kThreads = 8;
  constexpr int kNames = 50;
  std::vector<std::vector<unsigned int>> ids(kThreads, std::vector<unsigned int>(kNames));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int n = 0; n < kNames; ++n) {
        // Thread t starts 7 * t names further on and wraps around, so thread 7 begins at name 49.
        // Threads thus meet the same names at different times and compete to register them first.
        const int k = (n + t * 7) % kNames;  // different orders per thread
        // Each thread writes only to its own row, so the results need no lock.
        ids[t][k] = VxRegisterMessage(("TestMsgThreaded" + std::to_string(k)).c_str());
      }
    });
  for (auto& th : threads) th.join();
  std::set<unsigned int> distinct;
  for (int n = 0; n < kNames; ++n) {
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(ids[t][n], ids[0][n]);
    EXPECT_GE(ids[0][n], VX_FIRST_REGISTERED_MESSAGE);
    distinct.insert(ids[0][n]);
  }
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kNames));
}

// ---- Clock ------------------------------------------------------------------

TEST(VxClock, ManualClockReplacesTheSystemClock) {
  const VxClock* system = &VxGetClock();
  VxManualClock manual;
  manual.SetWall(std::chrono::system_clock::from_time_t(1000000000));
  VxClock* previous = VxSetClock(&manual);
  // Null means that no replacement was installed before; passing null to VxSetClock later brings
  // the system clock back.
  EXPECT_EQ(previous, nullptr);
  EXPECT_EQ(&VxGetClock(), &manual);
  // Only the difference between two steady readings is checked, since the starting point is
  // arbitrary.
  const auto steady0 = VxGetClock().SteadyNow();
  manual.AdvanceSeconds(1.5);
  EXPECT_EQ(VxGetClock().WallNow(),
            std::chrono::system_clock::from_time_t(1000000000) + std::chrono::milliseconds(1500));
  EXPECT_EQ(VxGetClock().SteadyNow() - steady0, std::chrono::milliseconds(1500));
  // The installed clock is used in place, as the address check shows, so it must be removed before
  // manual goes out of scope.
  VxSetClock(nullptr);
  EXPECT_EQ(&VxGetClock(), system);
}

// ---- Debug channel ----------------------------------------------------------

namespace {

// Collects debug texts for as long as it lives. The sink holds a pointer to this object, so the
// destructor has to reset the sink before the members are gone. The mutex protects the list in
// case several threads write.
struct DebugCapture {
  std::mutex mutex;
  std::vector<std::string> texts;
  DebugCapture() {
    VxSetDebugSink([this](const char* text) {
      std::lock_guard<std::mutex> lock(mutex);
      texts.emplace_back(text);
    });
  }
  ~DebugCapture() { VxResetDebugSink(); }
};

}  // namespace

TEST(VxDebugOutput, SinkGetsTextsWholeAndUnchanged) {
  {
    DebugCapture capture;
    EXPECT_TRUE(VxIsDebugOutputActive());
    // The return value counts characters, not bytes: the text has 10 characters but 11 bytes,
    // because the last one takes two.
    EXPECT_EQ(dbgprintf("value %d %s", 42, "\xc3\xa4"), 10);
    VxOutputDebugString("raw text\n");
    VxOutputDebugString(nullptr);
    ASSERT_EQ(capture.texts.size(), 2u);
    EXPECT_EQ(capture.texts[0], "value 42 \xc3\xa4");
    EXPECT_EQ(capture.texts[1], "raw text\n");
  }
  // An empty sink silences the channel.
  VxSetDebugSink(VxDebugSink());
  EXPECT_FALSE(VxIsDebugOutputActive());
  // The length is still returned when the channel is off, so callers get the same result either
  // way.
  EXPECT_EQ(dbgprintf("%s", "nobody reads this"), 17);
  VxResetDebugSink();
}

TEST(VxDebugOutput, DefaultFollowsVexaDebug) {
  const char* old = std::getenv("VEXA_DEBUG");
  // Copied at once, because the setenv and unsetenv calls below may invalidate the pointer from
  // getenv.
  const std::string saved = old ? old : "";
  unsetenv("VEXA_DEBUG");
  VxResetDebugSink();
  EXPECT_FALSE(VxIsDebugOutputActive());
  setenv("VEXA_DEBUG", "0", 1);
  // The sink is reset after each change of the variable, so the test does not depend on a running
  // channel noticing the change.
  VxResetDebugSink();
  EXPECT_FALSE(VxIsDebugOutputActive());
  setenv("VEXA_DEBUG", "1", 1);
  VxResetDebugSink();
  EXPECT_TRUE(VxIsDebugOutputActive());
  testing::internal::CaptureStderr();
  dbgprintf("to stderr %d", 7);
  // The default output adds a line end to a text that has none.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr 7\n");
  if (old)
    setenv("VEXA_DEBUG", saved.c_str(), 1);
  else
    unsetenv("VEXA_DEBUG");
  // Has to follow the restored variable, or the default would still reflect the test's value.
  VxResetDebugSink();
}

TEST(VxDebugOutput, DbgprintfCutsAtTheCharacterLimit) {
  DebugCapture capture;
  // 2,600 two-byte characters: cut to 2,499 whole characters.
  std::string umlauts;
  for (int i = 0; i < 2600; ++i) umlauts += "\xc3\xbc";
  // The limit counts characters, so 2,499 of them are kept here as 4,998 bytes.
  EXPECT_EQ(dbgprintf("%s", umlauts.c_str()), 2499);
  ASSERT_EQ(capture.texts.size(), 1u);
  EXPECT_EQ(capture.texts[0], umlauts.substr(0, 2 * 2499));
}

// ---- Text limits ------------------------------------------------------------

TEST(VxFormatText, CutsOnCharacterBoundaries) {
  const std::string mixed = "a\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80z";  // a, ä, €, 😀, z
  // The characters take 1, 2, 3, 4 and 1 bytes, so the byte counts are running sums: a limit of 3
  // keeps 1 + 2 + 3 = 6 bytes. A limit above the length keeps the whole text.
  const struct {
    std::size_t maxChars;
    std::size_t bytes;
  } cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 6}, {4, 10}, {5, 11}, {6, 11}};
  for (const auto& c : cases) {
    std::string s = mixed;
    VxUtf8Cut(s, c.maxChars);
    EXPECT_EQ(s, mixed.substr(0, c.bytes)) << c.maxChars;
  }
  EXPECT_EQ(VxUtf8CharCount(mixed.data(), mixed.size()), 5u);
  // Bytes outside well-formed sequences (CP1252 text, a broken sequence)
  // count one each and are never merged with what follows.
  const std::string cp1252 =
      "M\xfc"
      "ller\xe2\x82";
  // M, FC, l, l, e and r make six, and the broken sequence E2 82 adds two.
  EXPECT_EQ(VxUtf8CharCount(cp1252.data(), cp1252.size()), 8u);
  EXPECT_EQ(VxFormatTextLimited(3, "%s-%d", "\xc3\xa4\xc3\xb6", 123456), "\xc3\xa4\xc3\xb6-");
  // The limit that dbgprintf applies does not hold for VxFormatText: 5,000 characters and the two
  // brackets come back whole.
  std::string longText(5000, 'x');
  EXPECT_EQ(VxFormatText("<%s>", longText.c_str()).size(), 5002u);
}

// ---- Diagnostics folder -----------------------------------------------------

namespace {

// Saves one environment variable and restores it at the end of the scope, even when an assertion
// leaves the test early. had keeps an unset variable apart from one set to an empty value.
struct EnvGuard {
  std::string name;
  bool had;
  std::string value;
  explicit EnvGuard(const char* n) : name(n) {
    const char* v = std::getenv(n);
    had = v != nullptr;
    if (had) value = v;
  }
  ~EnvGuard() {
    if (had)
      setenv(name.c_str(), value.c_str(), 1);
    else
      unsetenv(name.c_str());
  }
};

}  // namespace

TEST(VxDiagDir, PrecedenceDefaultsAndNeverRoot) {
  EnvGuard diag("VEXA_DIAG_DIR"), state("XDG_STATE_HOME"), home("HOME");
  const fs::path base = fs::path(testing::TempDir()) / "diagdir-test";
  // Starting without the folder shows that VxGetDiagDir creates it.
  fs::remove_all(base);

  unsetenv("VEXA_DIAG_DIR");
  VxSetDiagDir("");
  setenv("XDG_STATE_HOME", (base / "state").c_str(), 1);
  EXPECT_EQ(VxGetDiagDir(), (base / "state" / "vexametric").string());
  EXPECT_TRUE(fs::is_directory(base / "state" / "vexametric"));

  unsetenv("XDG_STATE_HOME");
  setenv("HOME", (base / "home").c_str(), 1);
  EXPECT_EQ(VxGetDiagDir(), (base / "home" / ".local/state/vexametric").string());
  setenv("XDG_STATE_HOME", "relative/state", 1);  // not absolute: ignored
  EXPECT_EQ(VxGetDiagDir(), (base / "home" / ".local/state/vexametric").string());

  VxSetDiagDir((base / "setting/").string());
  // A folder from the setting is used as given, without the "vexametric" part that is added below
  // the state folder; only the trailing slash goes.
  EXPECT_EQ(VxGetDiagDir(), (base / "setting").string());
  setenv("VEXA_DIAG_DIR", (base / "env").c_str(), 1);
  // The environment variable wins over the setting, which is still in place.
  EXPECT_EQ(VxGetDiagDir(), (base / "env").string());
  EXPECT_EQ(VxGetDiagFilePath("x.log"), (base / "env" / "x.log").string());

  // "/" is never taken, however it is spelt: the next source is used.
  setenv("VEXA_DIAG_DIR", "/", 1);
  VxSetDiagDir("//.");
  setenv("XDG_STATE_HOME", "/", 1);
  EXPECT_EQ(VxGetDiagDir(), (base / "home" / ".local/state/vexametric").string());
  // The first two sources still name the root, so this shows that the search goes on to the state
  // folder before HOME.
  setenv("XDG_STATE_HOME", (base / "state").c_str(), 1);
  EXPECT_EQ(VxGetDiagDir(), (base / "state" / "vexametric").string());
  // The guards restore only the environment, so the setting is reset by hand.
  VxSetDiagDir("");
}
