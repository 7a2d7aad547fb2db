// The bundle driver's run: DoBundle's sequence with the engine in-process or
// a stub runner, the engine files of a pass, repeats and failed passes.

#include <gtest/gtest.h>

#include <cmath>

#include "compute/orient/tests/BundleTestSupport.h"

namespace orient_test {
namespace {

// The preparation block with perturbed photos, adjusted in-process: the
// photos return to the truth, the protocol is written, no engine file stays.
TEST(BundleRun, PerturbedBlockReturnsToTheTruth)
{
    PrepBlock block;
    block.kit.PerturbPhotos(0.05, 0.002, 77);
    ScriptedBundle bundle(&block.Project());
    bundle.runner = InProcessEngine();
    ASSERT_TRUE(bundle.DoBundle());
    EXPECT_NEAR(bundle.GetResult().m_dSigma0, 0.25 * 0.004, 0.1 * 0.25 * 0.004);
    for (const VxPhoto* photo = block.Project().FirstPhoto(); photo; photo = photo->Next()) {
        const KitPhoto* t = block.kit.Truth().FindPhoto(photo->GetId());
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(photo->GetPosAOR()[i + 1], t->X0[i], 2e-3) << photo->GetId();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(photo->GetRotAOR()[i + 1][j + 1], t->R[i][j], 1e-4) << photo->GetId();
    }
    EXPECT_NE(ReadText(block.folder.Path("block.log")).find("BUNDLE ADJUST"), std::string::npos);
    EXPECT_EQ(FileNames(block.folder.dir), std::vector<std::string>({"block.log"}));
    EXPECT_TRUE(block.Project().IsDirty());
}

}  // namespace
}  // namespace orient_test
