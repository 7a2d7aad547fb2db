// The ring of the block-growth tests with the engine in its own process,
// through the loader program and the binding the programs use: the same
// block, and how many engine runs it takes and their share of the time.

#include "adjust/runner/KloaderEngine.h"
#include "compute/autoorient/VxAutoModelOrientation.h"
#include "compute/autoorient/VxAutoOrientContext.h"
#include "compute/autoorient/VxAutoRelorModel.h"
#include "compute/autoorient/tests/support/TieBlocks.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

TEST(VxAutoOrientKloader, RingOfTwelveThroughTheLoader) {
  autoorient_test::TieBlock block(autoorient_test::Ring(12, 30.0, 600, 3));
  VxAutoMeasureComm comm;
  KloaderEngineOptions options;
  options.program = KLOADER_PROGRAM;
  std::string engineFolder;
  {
    VxAutoOrientContext context(MakeKloaderEngineRunner(options), &comm);
    engineFolder = context.GetEngineDirectory();
    VxAutoModelOrientation orientation(&block.Project(), &context);
    VxAutoRelorModel model(block.Pairs(30));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(orientation.DoAutoOrientation(model));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(block.CountOriented(), 12);
    EXPECT_LE(block.CentreRmse(), block.Extent() / 5000.0);
    EXPECT_LE(orientation.m_Sigma0, 1.5 * 0.3 * 0.004);
    EXPECT_EQ(block.WrongLeft(), 0);
    // One global orientation per pair at least.
    EXPECT_GE(context.GetEngineRuns(), 11);
    std::printf("ring of 12 through the loader: %d engine runs, %.2f s of %.2f s (%.0f %%)\n", context.GetEngineRuns(),
                context.GetEngineSeconds(), seconds, 100.0 * context.GetEngineSeconds() / seconds);
  }
  EXPECT_FALSE(std::filesystem::exists(engineFolder));
}
