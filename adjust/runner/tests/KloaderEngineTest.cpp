// The bundle driver's engine runner bound to kloader: stopping a run by the
// cancel predicate and by the time limit.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include "adjust/kavrin/tests/EngineTestDir.h"
#include "adjust/runner/KloaderEngine.h"
#include "core/base/VxLogger.h"

namespace kavrin_test {
namespace {

// Catches the application log while it lives.
class CaptureLog : public VxLogger {
 public:
  CaptureLog() : VxLogger(4) {
    master_.SetFormat("$mesg");
    master_.AddLogger(this);
    previous_ = VxApplicationLogger::GetMasterLogger();
    VxApplicationLogger::RegisterMasterLogger(&master_);
  }
  ~CaptureLog() override {
    VxApplicationLogger::RegisterMasterLogger(previous_);
    master_.SubtractLogger(this);
  }
  int Log(int level, const char* text) override {
    all += std::to_string(level) + ":" + text + "\n";
    return 1;
  }
  bool Has(const std::string& s) const { return all.find(s) != std::string::npos; }
  std::string all;

 private:
  VxMasterLogger master_;
  VxMasterLogger* previous_ = nullptr;
};

// A loader that hangs and ignores the removal of "KAVRIN.MSG": the
// predicate, and the time limit, each end the run within the grace.
TEST(KloaderEngine, PredicateAndLimitEndAHangingRun) {
  EngineTestDir folder;
  folder.Write("hang.sh", "#!/bin/sh\nexec sleep 600\n");
  const std::string script = folder.File("hang.sh");
  ::chmod(script.c_str(), 0755);
  KloaderEngineOptions options;
  options.program = script;
  options.grace = std::chrono::milliseconds(400);
  const VxKavrinEngineRunner runner = MakeKloaderEngineRunner(options);

  struct Case {
    const char* what;
    bool byPredicate;
    const char* logged;
  };
  const Case cases[] = {{"predicate", true, "1:Bundle engine stopped: cancelled"},
                        {"time limit", false, "1:Bundle engine stopped: its time limit of 0.3 s has passed"}};
  for (const Case& c : cases) {
    CaptureLog log;
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    std::vector<std::string> lines;
    const VxKavrinCancelPredicate cancel = [&] { return c.byPredicate && elapsed() >= 0.3; };
    const int status = runner(
        folder.Path(), [&](const std::string& l) { lines.push_back(l); }, cancel, c.byPredicate ? 0.0 : 0.3);
    const double took = elapsed();
    EXPECT_EQ(status, 128 + SIGTERM) << c.what;
    EXPECT_FALSE(KavrinRunnerRanToEnd(status));
    EXPECT_GE(took, 0.3 + 0.4) << c.what;  // the stop request, then the grace
    EXPECT_LT(took, 0.3 + 0.1 + 0.4 + 1.5) << c.what;
    EXPECT_TRUE(log.Has(c.logged)) << log.all;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "KAVRYNTHREADEND 0");
  }
  // A program that is not there.
  KloaderEngineOptions missing;
  missing.program = folder.File("no-such-program");
  EXPECT_EQ(MakeKloaderEngineRunner(missing)(folder.Path(), nullptr, nullptr, 0), 127);
}

}  // namespace
}  // namespace kavrin_test
