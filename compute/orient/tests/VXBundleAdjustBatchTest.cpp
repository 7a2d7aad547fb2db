// The bundle driver without a user interface: its scripted answers and its
// run hook over an engine runner (the lines it understands, the statuses
// that count as a run), and a whole run with the engine in-process.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adjust/kavrin/MessageBlock.h"
#include "adjust/kavrin/MessageChannel.h"
#include "compute/orient/VXBundleAdjustBatch.h"
#include "compute/orient/tests/BundleTestSupport.h"
#include "compute/project/tests/ProjectTestSupport.h"

namespace orient_test {
namespace {

TEST(BundleBatch, RunHookOverARunner) {
  struct Case {
    int status;
    bool ran;
  };
  // The loader's end, whatever the engine's code; not started; a signal.
  const Case cases[] = {{0, true}, {11, true}, {104, true}, {120, true}, {127, false}, {143, false}};
  for (const Case& c : cases) {
    projecttest::TempFolder engine;
    kavrin::MessageBlock block;
    kavrin::KavrinMessageInit(block);
    kavrin::KavrinSetMessageInt(block, 7, 3);
    engine.Make("KAVRIN.MSG", kavrin::KavrinMessageFileText(block));
    std::string seenDirectory;
    bool hadCancel = false;
    double seenLimit = -1;
    VXBundleAdjustBatch bundle(nullptr, [&](const std::string& dir, const VxKavrinLineHandler& onLine,
                                            const VxKavrinCancelPredicate& cancel, double limit) {
      seenDirectory = dir;
      hadCancel = static_cast<bool>(cancel);
      seenLimit = limit;
      for (const char* line :
           {"MSG_KAVRINDATA1", "MSG_KSETUPERROR 36", "MSG_KAVRINERROR 104", "KAVRYNTHREADEND 0", "SOMETHING ELSE"})
        onLine(line);
      return c.status;
    });
    bundle.SetEngineDirectory(engine.dir);
    bundle.SetWallTimeLimit(30);
    bundle.SetCancelPredicate([] { return false; });
    std::vector<std::string> iterations;
    bundle.SetProgressCallback([&](const KavrinMsgTag& m) { iterations.push_back(m.Iteration); });
    std::vector<VxBundleStatusInfo> statuses;
    bundle.SetStatusCallback([&](const VxBundleStatusInfo& s) { statuses.push_back(s); });

    EXPECT_EQ(bundle.RunKavrin(), c.ran) << c.status;
    EXPECT_EQ(bundle.GetLastRunnerStatus(), c.status);
    EXPECT_EQ(seenDirectory, engine.dir);
    EXPECT_TRUE(hadCancel);
    EXPECT_EQ(seenLimit, 30.0);
    EXPECT_EQ(iterations, std::vector<std::string>({"        3"}));
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0].m_eStatus, BundleStatusSetupError);
    EXPECT_EQ(statuses[0].m_nErrorCode, 36);
    EXPECT_EQ(statuses[1].m_eStatus, BundleStatusEngineError);
    EXPECT_EQ(statuses[1].m_nErrorCode, 104);
  }
  EXPECT_FALSE(VXBundleAdjustBatch(nullptr, nullptr).RunKavrin());
}

// Every photo selected, every question accepted, two repeats, then accept.
TEST(BundleBatch, ScriptedAnswers) {
  PrepBlock block;
  block.Project().GetBundleIdTable().Add(2);  // the last run had photo 2 only
  int runs = 0;
  VXBundleAdjustBatch bundle(&block.Project(), InProcessEngine(&runs));
  bundle.SetRepeats(2);
  int offered = 0;
  bundle.SetResultCallback([&](VXBundleAdjust& b) {
    ++offered;
    EXPECT_TRUE(b.IsResultValid());
    EXPECT_EQ(b.GetOrientPhotos()->Count(), 8);
  });
  ASSERT_TRUE(bundle.DoBundle());
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(offered, 3);
  EXPECT_EQ(bundle.GetResultsOffered(), 3);
  EXPECT_EQ(block.Project().GetBundleIdTable().Size(), 8);
}

// An engine stand-in that runs the engine in-process the first time and
// then fails as told.
VxKavrinEngineRunner SucceedsOnceThenFails(int failure, int* runs) {
  const VxKavrinEngineRunner engine = InProcessEngine();
  return [=](const std::string& dir, const VxKavrinLineHandler& onLine, const VxKavrinCancelPredicate& cancel,
             double limit) { return (*runs)++ == 0 ? engine(dir, onLine, cancel, limit) : failure; };
}

// A repeat pass whose engine fails (an engine error, a crash, the time limit,
// a cancel) ends the batch as failed: the first pass's result is not taken
// in its place, nothing goes into the project, no engine file stays.
TEST(BundleBatch, FailedRepeatPassIsNoResult) {
  const struct {
    const char* what;
    int status;
  } cases[] = {{"engine error", 11}, {"crash", 128 + 11},   {"time limit", 128 + 15},
               {"cancel", 104},      {"no result file", 0}, {"not started", kKavrinRunnerNotStarted}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PrepBlock block;
    projecttest::TempFolder engine;
    const double x = block.Project().GetCooList()->Find(100)->X;
    int runs = 0;
    VXBundleAdjustBatch bundle(&block.Project(), SucceedsOnceThenFails(c.status, &runs));
    bundle.SetEngineDirectory(engine.dir);
    bundle.SetRepeats(1);
    projecttest::CaptureLog log;
    EXPECT_FALSE(bundle.DoBundle());
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(bundle.GetResultsOffered(), 1);
    EXPECT_FALSE(block.Project().IsDirty());
    EXPECT_EQ(block.Project().GetCooList()->Find(100)->X, x);
    EXPECT_TRUE(FileNames(engine.dir).empty());
    EXPECT_TRUE(log.Has("1:Bundle adjustment: pass 2 gave no result; the run ends without one")) << log.all;
  }
}

// With a person to ask, the earlier result is offered again after a failed
// repeat pass, and taken when accepted.
TEST(BundleBatch, InteractiveDriverOffersTheEarlierResultAgain) {
  PrepBlock block;
  projecttest::TempFolder engine;
  int runs = 0;
  ScriptedBundle bundle(&block.Project());
  bundle.SetEngineDirectory(engine.dir);
  bundle.runner = SucceedsOnceThenFails(11, &runs);
  bundle.actions = {VXBundleAdjust::DlgActionRepeat};
  std::vector<bool> valid;
  bundle.onResult = [&](ScriptedBundle& b) { valid.push_back(b.IsResultValid()); };
  EXPECT_TRUE(bundle.DoBundle());
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(valid, std::vector<bool>({true, false}));
  EXPECT_TRUE(block.Project().IsDirty());
}

}  // namespace
}  // namespace orient_test
