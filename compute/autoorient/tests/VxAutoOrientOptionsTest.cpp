/*
 * Checks how the settings of an automatic orientation become the values a VxOrientAuto works with.
 * The first test sends a table of raw settings through the clamping getters and then through
 * Apply, and both ways must give the same numbers. The second applies one options object twice to
 * the same run, first with its defaults and then with changed switches, and calls the engine
 * through the run's context to see that the folder and the time limit reach it.
 */
#include "compute/autoorient/VxAutoOrientOptions.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "compute/autoorient/VxOrientAuto.h"

namespace {

// The members up to pixelError are input, the rest are the values expected after clamping.
struct ClampCase {
  const char* name;
  int cpu, processors, density, startImo;
  double pixelError;
  int threads, wantDensity;
  unsigned int startId;
  double maxPixelError;
};

TEST(AutoOrientOptions, ValuesClampedAsAnUnattendedRunTakesThem) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The thread count is the smaller of the processors asked for and present, but at least 1: 1000
  // asked on 8 gives 8, -4 gives 1. Density is held to 0 ... 2, the start id to 1 or more, the
  // pixel error to 0.5 or more. NaN compares false with every number, so the last row makes sure
  // that it ends at the lower limit too.
  const ClampCase cases[] = {
      {"defaults on eight processors", 1000, 8, 1, 10000, 1.0, 8, 1, 10000u, 1.0},
      {"density 5, start 0, pixel error 0.2", 1000, 8, 5, 0, 0.2, 8, 2, 1u, 0.5},
      {"density -1, two processors asked", 2, 8, -1, 1, 0.5, 2, 0, 1u, 0.5},
      {"no processor asked", 0, 8, 0, 20000, 3.0, 1, 0, 20000u, 3.0},
      {"negative processors and start", -4, 8, 2, -5, -1.0, 1, 2, 1u, 0.5},
      {"machine reporting no processor", 1000, 0, 1, 10000, nan, 1, 1, 10000u, 0.5},
  };
  for (const ClampCase& c : cases) {
    SCOPED_TRACE(c.name);
    VxAutoOrientOptions options;
    options.m_NbrCPU = c.cpu;
    options.m_CloudDensity = c.density;
    options.m_StartImo = c.startImo;
    options.m_PixelError = c.pixelError;
    EXPECT_EQ(options.ThreadCount(c.processors), c.threads);
    EXPECT_EQ(options.Density(), c.wantDensity);
    EXPECT_EQ(options.StartId(), c.startId);
    EXPECT_DOUBLE_EQ(options.MaxPixelError(), c.maxPixelError);

    VxOrientAuto orient(nullptr);
    options.Apply(orient, c.processors);
    EXPECT_EQ(orient.m_NbrThreads, c.threads);
    EXPECT_EQ(orient.m_Density, c.wantDensity);
    EXPECT_EQ(orient.m_StartId, c.startId);
    EXPECT_EQ(orient.m_NextId, c.startId);
    EXPECT_DOUBLE_EQ(orient.GetMaxPixelError(), c.maxPixelError);
  }
}

TEST(AutoOrientOptions, SwitchesSeedAndEngineReachTheRun) {
  VxOrientAuto orient(nullptr);
  VxAutoOrientOptions options;
  options.Apply(orient, 4);
  EXPECT_EQ(orient.m_bFastPairCheck, 1);
  EXPECT_EQ(orient.m_bUseGPS, 1);
  EXPECT_EQ(orient.m_bRepeatUntil, 0);
  EXPECT_EQ(orient.m_bUsePhotoGrid, 0);

  std::string seenFolder;
  double seenLimit = -1.0;
  options.m_bFastCheck = false;
  // This option is a negative one: true here must give m_bUseGPS 0.
  options.m_bNoGPS = true;
  // One setting feeds two fields: 95 switches the repetition on and is also its percentage.
  options.m_RepeatUntil = 95;
  options.m_GridFile = "grid.txt";
  options.m_bLowContrast = options.m_bDeepSearch = options.m_bDetectTargets = true;
  options.m_Seed = 77;
  options.m_EngineTimeLimit = 12.5;
  options.m_EngineRunner = [&](const std::string& folder, const VxKavrinLineHandler&, const VxKavrinCancelPredicate&,
                               double limit) {
    seenFolder = folder;
    seenLimit = limit;
    return 0;
  };
  options.Apply(orient, 4);
  EXPECT_EQ(orient.m_bFastPairCheck, 0);
  EXPECT_EQ(orient.m_bUseGPS, 0);
  EXPECT_EQ(orient.m_bRepeatUntil, 1);
  EXPECT_DOUBLE_EQ(orient.m_RepeatPercent, 95.0);
  EXPECT_EQ(orient.m_bUsePhotoGrid, 0);  // a grid needs its file read first
  EXPECT_EQ(orient.m_bLowContrast, 1);
  EXPECT_EQ(orient.m_bDeepSearch, 1);
  EXPECT_EQ(orient.m_bDetectTargets, 1);
  EXPECT_EQ(orient.GetContext().GetSeed(), 77u);

  ASSERT_TRUE(orient.GetContext().HasEngineDirectory());
  EXPECT_EQ(orient.GetContext().RunEngine([](const std::string&) {}), 0);
  EXPECT_EQ(seenFolder, orient.GetContext().GetEngineDirectory());
  EXPECT_DOUBLE_EQ(seenLimit, 12.5);

  // A new communication object keeps the engine, the seed and the limit.
  orient.SetComm(nullptr);
  EXPECT_EQ(orient.GetContext().GetSeed(), 77u);
  // Put back to a value the engine is not given, so that 12.5 below can come only from the second
  // call.
  seenLimit = -1.0;
  EXPECT_EQ(orient.GetContext().RunEngine([](const std::string&) {}), 0);
  EXPECT_DOUBLE_EQ(seenLimit, 12.5);
}

}  // namespace
