// The growth of large blocks by local orientations: a pair added to a block
// of more oriented photos than the exact-growth size is checked by an
// orientation of the new photo and its closest neighbours, the whole block
// is oriented now and then and at the end. The blocks come out as the
// exact rule grows them, and up to the exact-growth size nothing changes.

#include "compute/autoorient/VxAutoModelOrientation.h"
#include "compute/autoorient/VxAutoOrientContext.h"
#include "compute/autoorient/VxAutoOrientOptions.h"
#include "compute/autoorient/VxAutoOrientRun.h"
#include "compute/autoorient/VxAutoRelorModel.h"
#include "compute/autoorient/tests/support/RecordingTarget.h"
#include "compute/autoorient/tests/support/TieBlocks.h"
#include "compute/orient/tests/BundleTestSupport.h"
#include "compute/project/VxProject.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <tuple>
#include <vector>

namespace {

using autoorient_test::TieBlock;
using autoorient_test::TieScene;

struct Grown {
  int oriented = 0;
  std::set<unsigned int> photos;  // the oriented ones
  double rmse = -1.0, extent = 0.0, sigma0 = 0.0;
  VxAutoModelOrientation::GrowthCounts counts;
  int engineRuns = 0;
  double seconds = 0.0;
  // Every oriented photo's orientation and every object point, as numbers.
  std::vector<std::tuple<unsigned int, double, double, double, double, double, double>> state;
};

// The engine in this process; the size of each run's input files is
// recorded, and the run numbered failRun (from 0) ends without a result.
VxKavrinEngineRunner RecordingEngine(std::vector<std::uintmax_t>* sizes, int failRun, int* runs) {
  const VxKavrinEngineRunner engine = orient_test::InProcessEngine(runs);
  return [=](const std::string& dir, const VxKavrinLineHandler& onLine, const VxKavrinCancelPredicate& cancel,
             double limit) {
    std::uintmax_t size = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.is_regular_file()) size += entry.file_size();
    const int run = static_cast<int>(sizes->size());
    sizes->push_back(size);
    if (run == failRun) {
      // The engine gave up: no result.
      if (onLine) onLine("KAVRYNTHREADEND 0");
      return 1;
    }
    return engine(dir, onLine, cancel, limit);
  };
}

// Every oriented photo's orientation and every object point of the project.
std::vector<std::tuple<unsigned int, double, double, double, double, double, double>> StateOf(VxProject& project) {
  std::vector<std::tuple<unsigned int, double, double, double, double, double, double>> state;
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
    if (!photo->HasAOR()) continue;
    const VxVector c = photo->GetPosAOR();
    const VxMatrix& r = photo->GetRotAOR();
    state.emplace_back(photo->GetId(), c[1], c[2], c[3], r[1][1], r[2][2], r[3][3]);
  }
  for (const VxPoint* p = project.GetCooList()->First(); p; p = p->Next())
    state.emplace_back(p->GetId() + 1000000u, p->X, p->Y, p->Z, 0.0, 0.0, 0.0);
  return state;
}

Grown Grow(const TieScene& scene, int exactGrowth, int minCommon, std::vector<std::uintmax_t>* sizes = nullptr,
           int failRun = -1) {
  TieBlock block(scene);
  VxAutoMeasureComm comm;
  Grown g;
  std::vector<std::uintmax_t> ignored;
  VxAutoOrientContext context(RecordingEngine(sizes ? sizes : &ignored, failRun, &g.engineRuns), &comm);
  VxAutoModelOrientation orientation(&block.Project(), &context);
  orientation.m_ExactGrowth = exactGrowth;
  VxAutoRelorModel model(block.Pairs(minCommon));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(orientation.DoAutoOrientation(model));
  g.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  g.oriented = block.CountOriented();
  g.rmse = block.CentreRmse();
  g.extent = block.Extent();
  g.sigma0 = orientation.m_Sigma0;
  g.counts = orientation.GetGrowthCounts();
  for (VxPhoto* photo = block.Project().FirstPhoto(); photo; photo = photo->Next())
    if (photo->HasAOR()) g.photos.insert(photo->GetId());
  g.state = StateOf(block.Project());
  return g;
}

}  // namespace

// A facade of 15 x 8 photos (0.3 px noise, 2 % wrong ids, 10 % missing):
// grown locally above 50 photos, it orients the same photos as the exact
// rule, as accurately, with the same sigma naught.
TEST(VxAutoOrientLocalGrowth, ALargeGridGrownLocallyAgreesWithTheExactRule) {
  const TieScene scene = autoorient_test::Grid(15, 8, 3600, 21);
  const Grown exact = Grow(scene, 100000, 30);
  const Grown local = Grow(scene, VxAutoModelOrientation::kDefaultExactGrowth, 30);

  EXPECT_EQ(exact.oriented, 120);
  EXPECT_EQ(exact.counts.localSteps, 0);
  EXPECT_EQ(exact.counts.periodicGlobals, 0);
  EXPECT_EQ(local.photos, exact.photos);
  EXPECT_GT(local.counts.localSteps, 50);
  EXPECT_GE(local.counts.periodicGlobals, 2);
  EXPECT_GE(exact.rmse, 0.0);
  EXPECT_GE(local.rmse, 0.0);
  EXPECT_LE(local.rmse, 1.2 * exact.rmse) << "exact " << exact.rmse;
  EXPECT_LT(local.rmse, local.extent / 5000.0);
  EXPECT_NEAR(local.sigma0, exact.sigma0, 0.1 * exact.sigma0);
  RecordProperty("exact_rmse", std::to_string(exact.rmse));
  RecordProperty("local_rmse", std::to_string(local.rmse));
  RecordProperty("exact_engine_runs", exact.engineRuns);
  RecordProperty("local_engine_runs", local.engineRuns);
  std::printf(
      "120 photos: centre rmse exact %.3g, local %.3g (extent %.3g); sigma0 %.4g / %.4g; engine runs %d / %d; "
      "%.1f s / %.1f s; local steps %d (%d refused), whole-block orientations %d (%d failed, %d pairs again)\n",
      exact.rmse, local.rmse, local.extent, exact.sigma0, local.sigma0, exact.engineRuns, local.engineRuns,
      exact.seconds, local.seconds, local.counts.localSteps, local.counts.refusedLocalSteps,
      local.counts.periodicGlobals, local.counts.failedGlobals, local.counts.replayedPairs);
}

// Up to the exact-growth size every pair gets its whole-block orientation:
// a strip of 60 photos grows alike, to the last bit, with any size from 59
// on (at most 59 photos are oriented when the last one joins), and takes
// local steps with a size below that.
TEST(VxAutoOrientLocalGrowth, UpToTheExactGrowthSizeTheBlockGrowsByTheExactRule) {
  const TieScene scene = autoorient_test::Strip(60, 40 * 60, 17);
  const Grown huge = Grow(scene, 100000, 30);
  const Grown edge = Grow(scene, 59, 30);
  const Grown below = Grow(scene, 50, 30);
  EXPECT_EQ(huge.oriented, 60);
  EXPECT_EQ(huge.counts.localSteps, 0);
  EXPECT_EQ(edge.counts.localSteps, 0);
  EXPECT_TRUE(edge.state == huge.state);
  EXPECT_EQ(edge.engineRuns, huge.engineRuns);
  EXPECT_GT(below.counts.localSteps, 0);
  EXPECT_EQ(below.photos, huge.photos);
}

// A whole-block orientation between local steps that fails brings back the
// block of the last one and adds the pairs since then again, each with its
// whole-block orientation: the block still grows whole and as accurate.
TEST(VxAutoOrientLocalGrowth, AFailedWholeBlockOrientationBringsBackTheLastBlockAndAddsThePairsAgain) {
  const TieScene scene = autoorient_test::Strip(60, 40 * 60, 17);
  std::vector<std::uintmax_t> sizes;
  const Grown first = Grow(scene, 50, 30, &sizes);
  ASSERT_GE(first.counts.periodicGlobals, 1);
  ASSERT_EQ(first.counts.failedGlobals, 0);
  // The first local step's input is far smaller than the whole block's
  // before it; the first whole-block orientation after it far larger.
  std::size_t local = 1;
  while (local < sizes.size() && 2 * sizes[local] > sizes[local - 1]) ++local;
  std::size_t global = local + 1;
  while (global < sizes.size() && sizes[global] < 2 * sizes[global - 1]) ++global;
  ASSERT_LT(global, sizes.size());

  std::vector<std::uintmax_t> again;
  const Grown failed = Grow(scene, 50, 30, &again, static_cast<int>(global));
  EXPECT_EQ(failed.counts.failedGlobals, 1);
  EXPECT_GE(failed.counts.replayedPairs, 1);
  // The pairs since the last kept orientation came back with their
  // whole-block orientations.
  ASSERT_GT(again.size(), global + 1);
  EXPECT_GT(2 * again[global + 1], again[global]) << "no whole-block orientation after the failure";
  EXPECT_EQ(failed.photos, first.photos);
  EXPECT_EQ(failed.oriented, 60);
  EXPECT_LT(failed.rmse, failed.extent / 5000.0);
}

// The whole run on a block's own measurements takes the growth options: the
// result of a strip of 60 photos is the same to the last bit with an exact
// growth of 100000 and of 59, another with the default.
TEST(VxAutoOrientLocalGrowth, TheRunTakesTheExactGrowthSize) {
  const TieScene scene = autoorient_test::Strip(60, 40 * 60, 17);
  std::vector<std::vector<std::tuple<unsigned int, double, double, double, double, double, double>>> states;
  for (const int exactGrowth : {100000, 59, VxAutoOrientOptions().m_ExactGrowth}) {
    TieBlock block(scene);
    GetMeasureComm().m_Cancel = 0;
    VxAutoOrientOptions options;
    options.m_bUseExistingImos = true;
    options.m_bNoGPS = true;
    options.m_ExactGrowth = exactGrowth;
    options.m_EngineRunner = orient_test::InProcessEngine();
    autoorient_test::RecordingTarget target;
    const VxAutoOrientSummary summary = VxRunAutoOrient(block.Project(), options, &target);
    EXPECT_EQ(summary.outcome, VxAutoOrientSummary::AllOriented) << exactGrowth;
    EXPECT_EQ(block.CountOriented(), 60) << exactGrowth;
    EXPECT_LT(block.CentreRmse(), block.Extent() / 5000.0) << exactGrowth;
    states.push_back(StateOf(block.Project()));
  }
  EXPECT_TRUE(states[1] == states[0]);
  EXPECT_FALSE(states[2] == states[0]);
}

// Local steps give the same block whatever the run's thread count.
TEST(VxAutoOrientLocalGrowth, LocalStepsAreAlikeOnAnyThreadCount) {
  const TieScene scene = autoorient_test::Strip(60, 40 * 60, 17);
  std::vector<std::vector<std::tuple<unsigned int, double, double, double, double, double, double>>> states;
  for (const int threads : {1, 3, 8}) {
    TieBlock block(scene);
    GetMeasureComm().m_Cancel = 0;
    VxAutoOrientOptions options;
    options.m_bUseExistingImos = true;
    options.m_bNoGPS = true;
    options.m_NbrCPU = threads;
    options.m_EngineRunner = orient_test::InProcessEngine();
    autoorient_test::RecordingTarget target;
    const VxAutoOrientSummary summary = VxRunAutoOrient(block.Project(), options, &target);
    EXPECT_EQ(summary.outcome, VxAutoOrientSummary::AllOriented) << threads;
    states.push_back(StateOf(block.Project()));
    if (states.size() > 1) EXPECT_TRUE(states.back() == states.front()) << threads << " threads";
  }
}
