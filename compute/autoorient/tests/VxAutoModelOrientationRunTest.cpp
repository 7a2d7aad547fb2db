// The automatic model orientation when steps fail: a turned photo refused,
// a refused pair that leaves the block's measurements, a global orientation
// failed by the engine retried and then rolled back or
// the young block dissolved, every pair failing, and a stop request.

#include "compute/autoorient/VxAutoModelOrientation.h"
#include "compute/autoorient/VxAutoOrientContext.h"
#include "compute/autoorient/VxAutoRelorModel.h"
#include "compute/autoorient/tests/support/TieBlocks.h"
#include "compute/orient/tests/BundleTestSupport.h"
#include "compute/project/VxProject.h"
#include "core/base/VxMsgTarget.h"
#include "core/base/VxParallelFor.h"
#include "core/base/VxRand.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

namespace {

using autoorient_test::TieBlock;
using autoorient_test::TieScene;

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// The engine in this process; while `fails` answers true the loader dies
// by a signal instead.
struct SwitchableEngine {
  std::function<bool()> fails = [] { return false; };
  int runs = 0;
  int failed = 0;
  VxKavrinEngineRunner Runner() {
    return [this](const std::string& dir, const VxKavrinLineHandler& onLine, const VxKavrinCancelPredicate& cancel,
                  double limit) {
      ++runs;
      if (fails()) {
        ++failed;
        return 128 + 11;
      }
      return orient_test::InProcessEngine()(dir, onLine, cancel, limit);
    };
  }
};

std::set<unsigned> Oriented(VxProject& project) {
  std::set<unsigned> ids;
  for (VxPhoto* p = project.FirstPhoto(); p; p = p->Next())
    if (p->HasAOR()) ids.insert(p->GetId());
  return ids;
}

// The strip's photo moved round the wall point it looks at, so that it
// looks at the wall from the side, turned by `degrees` against the others.
TieScene StripWithTurnedPhoto(int photos, unsigned turned, double degrees) {
  TieScene t = autoorient_test::Strip(photos, 60 * photos, 8);
  orient_test::KitPhoto& p = t.scene.photos[turned - 1];
  const double to[3] = {p.X0[0], 0.0, 3.0};
  const double a = degrees * kDegree, d = -p.X0[1];
  const double from[3] = {to[0] + d * std::sin(a), -d * std::cos(a), p.X0[2]};
  p = orient_test::LookAt(turned, from, to);
  return t;
}

// Photos, orientation and points of the block, to compare two states.
struct BlockState {
  explicit BlockState(VxProject& project) {
    for (VxPhoto* p = project.FirstPhoto(); p; p = p->Next()) {
      double x, y, z;
      p->GetPosAOR(&x, &y, &z);
      values.insert(values.end(), {p->HasAOR() ? 1.0 : 0.0, x, y, z});
    }
    for (VxPoint* p = project.GetCooList()->First(); p; p = p->Next())
      values.insert(values.end(), {static_cast<double>(p->GetId()), p->X, p->Y, p->Z});
  }
  std::vector<double> values;
};

}  // namespace

TEST(VxAutoModelOrientationRun, PhotoTurnedBeyond45DegreesIsRefused) {
  struct Case {
    double degrees;
    bool joins;
  };
  for (const Case c : {Case{30.0, true}, Case{40.0, true}, Case{50.0, false}, Case{60.0, false}}) {
    TieBlock block(StripWithTurnedPhoto(5, 3, c.degrees));
    VxAutoMeasureComm comm;
    VxAutoOrientContext context(orient_test::InProcessEngine(), &comm);
    VxAutoModelOrientation orientation(&block.Project(), &context);
    VxAutoRelorModel model(block.Pairs(30));
    orientation.DoAutoOrientation(model);
    const std::set<unsigned> all{1, 2, 3, 4, 5}, withoutTurned{1, 2, 4, 5};
    EXPECT_EQ(Oriented(block.Project()), c.joins ? all : withoutTurned) << c.degrees;
    EXPECT_LE(block.CentreRmse(), block.Extent() / 2000.0) << c.degrees;
  }
}

TEST(VxAutoModelOrientationRun, RefusedPairLeavesItsPhotosMeasurements) {
  // Photo 3 looks at the wall turned by 60 degrees: its pair with the
  // block's photo 2 is oriented relatively, wrong measurements rejected,
  // but its model is refused. The block keeps every measurement it had.
  autoorient_test::TieOptions options;
  options.wrongShare = 0.1;
  TieBlock block(StripWithTurnedPhoto(5, 3, 60.0), options);
  VxAutoOrientContext context(orient_test::InProcessEngine());
  VxAutoModelOrientation orientation(&block.Project(), &context);
  ASSERT_TRUE(orientation.AddPhotoPair(1, 2));
  const auto ids = [&](unsigned photo) {
    std::vector<unsigned> list;
    for (VxPoint* p = block.Project().FindPhoto(photo)->FirstImo(); p; p = p->Next()) list.push_back(p->GetId());
    std::sort(list.begin(), list.end());
    return list;
  };
  const std::vector<unsigned> before2 = ids(2), before3 = ids(3);
  const int relorRejected = orientation.m_RelorRejectedImos.Count();
  const int offBlock = orientation.m_RejectedImos.Count();
  EXPECT_FALSE(orientation.AddPhotoPair(2, 3));
  ASSERT_TRUE(orientation.GetRelorErrorImo()) << "the pair's relative orientation rejected nothing";
  EXPECT_EQ(ids(2), before2);
  EXPECT_EQ(ids(3), before3);
  EXPECT_EQ(orientation.m_RelorRejectedImos.Count(), relorRejected);
  EXPECT_EQ(orientation.m_RejectedImos.Count(), offBlock);
  EXPECT_EQ(Oriented(block.Project()), (std::set<unsigned>{1, 2}));
}

TEST(VxAutoModelOrientationRun, FailedGlobalOrientationIsRetriedThenRolledBack) {
  TieBlock block(autoorient_test::Strip(7, 420, 6));
  VxProject& project = block.Project();
  VxAutoMeasureComm comm;
  SwitchableEngine engine;
  bool failing = false;
  engine.fails = [&] { return failing; };
  VxAutoOrientContext context(engine.Runner(), &comm);
  VxAutoModelOrientation orientation(&project, &context);
  VxAutoRelorModel model(block.Pairs(30));
  orientation.CheckRelativeOrientations(model);
  for (int id = 1; id <= 4; ++id) ASSERT_TRUE(orientation.AddPhotoPair(id, id + 1)) << id;
  // Five photos oriented: the last save can be rolled back.
  EXPECT_EQ(orientation.m_OriCache.GetNbrSaves(), 1);
  const BlockState saved(project);
  const int rejectedAtSave = orientation.m_RelorRejectedImos.Count();

  failing = true;
  const int runsBefore = engine.runs;
  EXPECT_FALSE(orientation.AddPhotoPair(5, 6));
  // The global orientation and its one retry, then the last save back.
  EXPECT_EQ(engine.runs - runsBefore, 2);
  EXPECT_EQ(BlockState(project).values, saved.values);
  EXPECT_EQ((Oriented(project)), (std::set<unsigned>{1, 2, 3, 4, 5}));
  EXPECT_EQ(orientation.m_OriCache.GetNbrSaves(), 0);
  EXPECT_LE(orientation.m_RelorRejectedImos.Count(), rejectedAtSave);

  // With no save left, the next failure dissolves the block.
  EXPECT_FALSE(orientation.AddPhotoPair(5, 6));
  EXPECT_TRUE(Oriented(project).empty());
  EXPECT_TRUE(project.GetCooList()->IsEmpty());
  EXPECT_EQ(orientation.m_NbrOriented, 0u);
  EXPECT_EQ(orientation.m_NbrObjPoints, 0u);
  // The growth then starts again from the best pair of the tables.
  VxIdMap<VxPhoto> photos(project.GetPhotoList());
  int a = 0, b = 0, bestA = 0, bestB = 0;
  ASSERT_TRUE(orientation.FindBestPair(photos, bestA, bestB));
  ASSERT_TRUE(orientation.FindNextPair(photos, a, b));
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(bestA, bestB));
}

TEST(VxAutoModelOrientationRun, YoungBlockDissolvesAndGrowsAgainWithoutTheFailingPhoto) {
  // Every global orientation with photo 3 fails: each try dissolves the
  // block (fewer than five photos were ever saved) and the growth starts
  // again from the best pair left, until photo 3 has no pair left.
  TieBlock block(autoorient_test::Strip(6, 360, 7));
  VxProject& project = block.Project();
  VxAutoMeasureComm comm;
  SwitchableEngine engine;
  engine.fails = [&] { return project.FindPhoto(3)->HasAOR(); };
  VxAutoOrientContext context(engine.Runner(), &comm);
  VxAutoModelOrientation orientation(&project, &context);
  VxAutoRelorModel model(block.Pairs(30));
  orientation.DoAutoOrientation(model);
  EXPECT_GE(engine.failed, 2);
  EXPECT_EQ(Oriented(project), (std::set<unsigned>{1, 2, 4, 5, 6}));
  EXPECT_EQ(orientation.m_NbrOriented, 5u);
  EXPECT_FALSE(orientation.WasBestRestored());
  EXPECT_LE(block.CentreRmse(), block.Extent() / 5000.0);
  for (VxPhoto* p = project.FirstPhoto(); p; p = p->Next()) EXPECT_TRUE(p->m_RelorNeighbours.empty());
}

TEST(VxAutoModelOrientationRun, BestStateBackWhenTheBlockEndsSmaller) {
  // The engine fails from the sixth photo on, and after that always: the
  // block of five is rolled back once, then dissolved, and nothing grows
  // again. At the end the orientations of the five come back, without
  // object points: the caller has to run the global orientation.
  TieBlock block(autoorient_test::Strip(7, 420, 12));
  VxProject& project = block.Project();
  VxAutoMeasureComm comm;
  SwitchableEngine engine;
  engine.fails = [&] { return engine.failed >= 2 || Oriented(project).size() >= 6; };
  VxAutoOrientContext context(engine.Runner(), &comm);
  VxAutoModelOrientation orientation(&project, &context);
  VxAutoRelorModel model(block.Pairs(30));
  orientation.DoAutoOrientation(model);
  EXPECT_TRUE(orientation.WasBestRestored());
  EXPECT_EQ(Oriented(project).size(), 5u);
  EXPECT_TRUE(project.GetCooList()->IsEmpty());
  EXPECT_LE(block.CentreRmse(), block.Extent() / 5000.0);
}

TEST(VxAutoModelOrientationRun, EveryPairFailingLeavesAnEmptyBlock) {
  TieBlock block(autoorient_test::Strip(5, 300, 9));
  VxAutoMeasureComm comm;
  SwitchableEngine engine;
  engine.fails = [] { return true; };
  VxAutoOrientContext context(engine.Runner(), &comm);
  VxAutoModelOrientation orientation(&block.Project(), &context);
  VxAutoRelorModel model(block.Pairs(30));
  EXPECT_TRUE(orientation.DoAutoOrientation(model));
  // Every pair was tried (twice each: the retry), none stayed.
  EXPECT_EQ(engine.runs, 2 * model.m_MaxRelorPairs.Size());
  EXPECT_TRUE(Oriented(block.Project()).empty());
  EXPECT_TRUE(block.Project().GetCooList()->IsEmpty());
  EXPECT_EQ(orientation.m_NbrOriented, 0u);
  EXPECT_FALSE(orientation.WasBestRestored());
}

namespace {

// Asks to stop when the second pair is announced.
struct StopAtSecondPair : VxMsgTarget {
  bool Post(unsigned int msg, VxWParam w, VxLParam l) override {
    if (msg == VxAutoModelOrientation::kMsgAddPair && (w != 0 || l != 0)) {
      pairs.emplace_back(static_cast<int>(w), static_cast<int>(l));
      if (pairs.size() == 2) comm->m_Cancel = 1;
    }
    return true;
  }
  VxAutoMeasureComm* comm = nullptr;
  std::vector<std::pair<int, int>> pairs;
};

}  // namespace

TEST(VxAutoModelOrientationRun, StopEndsTheGrowthAfterTheCurrentPair) {
  TieBlock block(autoorient_test::Strip(8, 480, 10));
  VxAutoMeasureComm comm;
  StopAtSecondPair target;
  target.comm = &comm;
  comm.SetHWnd(&target);
  int runs = 0;
  VxAutoOrientContext context(orient_test::InProcessEngine(&runs), &comm);
  VxAutoModelOrientation orientation(&block.Project(), &context);
  VxAutoRelorModel model(block.Pairs(30));
  EXPECT_TRUE(orientation.DoAutoOrientation(model));
  comm.SetHWnd(nullptr);
  // No pair after the second; the second's global orientation did not run.
  EXPECT_EQ(target.pairs.size(), 2u);
  EXPECT_EQ(runs, 1);
  EXPECT_LE(block.CountOriented(), 2);
}

// A model of more than 50 photos checks every pair on the measurements as
// they were before the check, on the thread's parallel count, and applies
// the removals in pair order: neighbour tables, best pair, rejected
// measurements and every photo's measurements with their flags and
// residuals are the same on 1, 3 and 8 threads, and each pair's common
// count is the one it has on the untouched block.
TEST(VxAutoModelOrientationRun, ManyPhotosCheckTheirPairsOnTheStateBeforeAlikeOnAnyThreadCount) {
  const TieScene scene = autoorient_test::Strip(56, 40 * 56, 12);
  autoorient_test::TieOptions options;
  options.wrongShare = 0.05;
  struct Result {
    std::vector<std::tuple<unsigned, int, int>> neighbours;
    std::vector<std::tuple<unsigned, unsigned, int>> rejected;
    std::vector<std::tuple<unsigned, unsigned, int, double, double, double>> imos;
    unsigned best1 = 0, best2 = 0;
    bool operator==(const Result&) const = default;
  };
  std::vector<Result> results;
  VxIdPairTable pairs;
  for (const int threads : {1, 3, 8}) {
    TieBlock block(scene, options);
    VxProject& project = block.Project();
    VxAutoModelOrientation orientation(&project);
    VxAutoRelorModel model(block.Pairs(20));
    ASSERT_GT(model.m_ModelPhotos.Size(), VxAutoModelOrientation::kSequentialCheckPhotos);
    pairs = model.m_MaxRelorPairs;
    VxSetParallelCount(threads);
    VxSrand(5);
    orientation.CheckRelativeOrientations(model);
    VxSetParallelCount(1);
    Result r;
    r.best1 = model.m_BestPair.GetFirst();
    r.best2 = model.m_BestPair.GetSecond();
    for (VxPhoto* p = project.FirstPhoto(); p; p = p->Next()) {
      for (const auto& [n, neighbour] : p->m_RelorNeighbours) r.neighbours.emplace_back(p->GetId(), n, neighbour);
      for (const VxPoint* m = p->FirstImo(); m; m = m->Next())
        r.imos.emplace_back(p->GetId(), m->GetId(), m->GetFlag(), m->Dx, m->Dy, m->Redu1);
    }
    for (const VxPoint* m = orientation.m_RelorRejectedImos.First(); m; m = m->Next())
      r.rejected.emplace_back(m->GetPhotoId(), m->GetId(), m->GetFlag());
    results.push_back(r);
    if (results.size() > 1) EXPECT_TRUE(results.back() == results.front()) << threads << " threads";
  }
  const Result& r = results.front();
  EXPECT_FALSE(r.rejected.empty());
  EXPECT_NE(r.best1, 0u);
  // Each checked pair's count: the common ids of its photos on the
  // untouched block.
  TieBlock block(scene, options);
  const auto ids = [&](unsigned photo) {
    std::set<unsigned> found;
    for (const VxPoint* m = block.Project().FindPhoto(photo)->FirstImo(); m; m = m->Next()) found.insert(m->GetId());
    return found;
  };
  int checked = 0;
  for (const auto& [photo, n, neighbour] : r.neighbours) {
    const std::set<unsigned> a = ids(photo), b = ids(static_cast<unsigned>(neighbour));
    const auto common = std::count_if(a.begin(), a.end(), [&](unsigned id) { return b.count(id) != 0; });
    EXPECT_EQ(n, common) << photo << " - " << neighbour;
    ++checked;
  }
  EXPECT_GT(checked, 100);
}
