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

namespace orient_test {
namespace {

TEST(BundleBatch, RunHookOverARunner)
{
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
            for (const char* line : {"MSG_KAVRINDATA1", "MSG_KSETUPERROR 36", "MSG_KAVRINERROR 104",
                                     "KAVRYNTHREADEND 0", "SOMETHING ELSE"})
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
TEST(BundleBatch, ScriptedAnswers)
{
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

}  // namespace
}  // namespace orient_test
