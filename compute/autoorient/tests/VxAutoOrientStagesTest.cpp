// The stages of the automatic orientation on their worker threads, with
// engines that fail on purpose: thin clouds (also after the block came back
// to its best state), the repetition of passes (the share reached, and
// given up with the best pass going on), memory running out, targets
// restored on several threads, the workers' nice values, the orientation
// from the measurements already in a project, and the developer's model
// orientation of a stored pair table.

#include "compute/autoorient/VxAutoOrientMessages.h"
#include "compute/autoorient/VxAutoOrientRepeat.h"
#include "compute/autoorient/VxAutoOrientRun.h"
#include "compute/autoorient/VxKorrelPairMatchDataBase.h"
#include "compute/autoorient/VxOrientAuto.h"
#include "compute/autoorient/tests/support/FeatureWorld.h"
#include "compute/autoorient/tests/support/RecordingTarget.h"
#include "compute/autoorient/tests/support/TieBlocks.h"
#include "compute/matching/VxDetectSignalizedTargets.h"
#include "compute/orient/tests/BundleTestSupport.h"
#include "compute/project/VxVirtualProject.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/model/VxPhoto.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <functional>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using autoorient_test::FeatureWorld;
namespace M = VxAutoOrientMsg;

autoorient_test::FeatureWorldOptions WorldOptions() {
  autoorient_test::FeatureWorldOptions options;
  options.levelNoise = 14.0;
  return options;
}

// Records the messages; counts the orientation passes (one 1454 each) and
// whether the final global orientation has begun.
class PassTarget : public autoorient_test::RecordingTarget {
 public:
  bool Post(unsigned int msg, VxWParam wParam, VxLParam lParam) override {
    if (msg == M::kModel) ++passes;
    if (msg == M::kGlobal) final = true;
    if (onMessage) onMessage(msg);
    return RecordingTarget::Post(msg, wParam, lParam);
  }
  std::atomic<int> passes{0};
  std::atomic<bool> final{false};
  std::function<void(unsigned int)> onMessage;
};

std::string ProjectBytes(VxProject& project, const std::string& file) {
  project.Write(file.c_str(), false);
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class AutoOrientStagesTest : public ::testing::Test {
 protected:
  explicit AutoOrientStagesTest(int photos = 4, int points = 60)
      : world(orient_test::Facade(photos, points, 7), folder.dir, WorldOptions()), handle(&world.Project()) {
    GetGlobalKorrelPairMatchDataBase().CreateDataBase(nullptr);
    comm.SetHWnd(&target);
    orient.SetComm(&comm);
    orient.SetMeasure(&handle);
    orient.m_bUseGPS = 0;
    orient.m_NbrThreads = 2;
    // The engine in this process; a photo that `fails` names makes it
    // die by a signal while that photo is oriented.
    orient.SetEngineRunner([this](const std::string& dir, const VxKavrinLineHandler& onLine,
                                  const VxKavrinCancelPredicate& cancel, double limit) {
      ++engineRuns;
      for (VxPhoto* p = orient.GetWorkingProject().FirstPhoto(); p; p = p->Next())
        if (p->HasAOR() && fails(p->GetId())) return 128 + 11;
      return orient_test::InProcessEngine()(dir, onLine, cancel, limit);
    });
  }
  ~AutoOrientStagesTest() override { GetGlobalKorrelPairMatchDataBase().CreateDataBase(nullptr); }

  // Both stages on their threads, one after the other.
  void RunStages() {
    orient.StartFeatureDetectThread(&target);
    orient.WaitForThread();
    orient.StartOrientThread(&target);
    orient.WaitForThread();
  }
  int Oriented() {
    int n = 0;
    for (VxPhoto* p = orient.GetWorkingProject().FirstPhoto(); p; p = p->Next()) n += p->HasAOR() ? 1 : 0;
    return n;
  }

  projecttest::TempFolder folder;
  FeatureWorld world;
  VxVirtualProject handle;
  VxAutoMeasureComm comm;
  PassTarget target;
  VxOrientAuto orient;
  std::function<bool(unsigned int)> fails = [](unsigned int) { return false; };
  int engineRuns = 0;
};

TEST_F(AutoOrientStagesTest, FinalGlobalOrientationByDensityAndPoints) {
  struct Case {
    int density;
    bool engineFails;  // no block: no object points after the block orientation
    bool global;       // 1544 posted
  };
  const Case cases[] = {{0, false, false}, {0, true, true}, {1, false, true}, {2, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.density * 10 + c.engineFails);
    GetGlobalKorrelPairMatchDataBase().CreateDataBase(nullptr);
    VxOrientAuto run;
    run.SetComm(&comm);
    run.SetMeasure(&handle);
    run.m_bUseGPS = 0;
    run.m_Density = c.density;
    run.SetEngineRunner([&c](const std::string& dir, const VxKavrinLineHandler& onLine,
                             const VxKavrinCancelPredicate& cancel, double limit) {
      return c.engineFails ? 128 + 11 : orient_test::InProcessEngine()(dir, onLine, cancel, limit);
    });
    target.messages.clear();
    run.StartFeatureDetectThread(&target);
    run.WaitForThread();
    run.StartOrientThread(&target);
    run.WaitForThread();
    EXPECT_EQ(run.GetRunStatus(), VxOrientAuto::RunOk);
    EXPECT_EQ(target.Count(M::kGlobal), c.global ? 1 : 0);
    EXPECT_EQ(target.Count(M::kDensify), c.density >= 1 ? 1 : 0);
    const int oriented = [&run] {
      int n = 0;
      for (VxPhoto* p = run.GetWorkingProject().FirstPhoto(); p; p = p->Next()) n += p->HasAOR() ? 1 : 0;
      return n;
    }();
    EXPECT_EQ(oriented, c.engineFails ? 0 : 4);
    if (!c.engineFails) {
      VxPointList* points = run.GetWorkingProject().GetCooList();
      EXPECT_GT(points->Count(), 30);
      // The final adjustment gave the points (not the fallback
      // intersection), or the thin cloud kept the block's.
      int adjusted = 0;
      for (VxPoint* p = points->First(); p; p = p->Next())
        adjusted += p->IsFlagSet(VxAutoModelOrientationBase::kGlobalPointFlag) ? 1 : 0;
      EXPECT_EQ(adjusted, points->Count());
    }
    EXPECT_EQ(target.messages.back().msg, M::kFinished);
  }
}

TEST_F(AutoOrientStagesTest, ThinCloudIsAdjustedAnewWhenTheBlockCameBackToItsBestState) {
  // A thin cloud of an oriented block; its points lose the mark of the
  // final adjustment so that a new adjustment shows.
  orient.m_Density = 0;
  RunStages();
  ASSERT_EQ(orient.GetRunStatus(), VxOrientAuto::RunOk);
  ASSERT_EQ(target.Count(M::kGlobal), 0);
  VxPointList* points = orient.GetWorkingProject().GetCooList();
  ASSERT_GT(points->Count(), 30);
  const auto adjusted = [points] {
    int n = 0;
    for (VxPoint* p = points->First(); p; p = p->Next())
      n += p->IsFlagSet(VxAutoModelOrientationBase::kGlobalPointFlag) ? 1 : 0;
    return n;
  };
  struct Case {
    bool bestRestored;
    int globals;  // 1544 posted
    bool adjustedAnew;
  };
  for (const Case c : {Case{false, 0, false}, Case{true, 1, true}}) {
    SCOPED_TRACE(c.bestRestored);
    for (VxPoint* p = points->First(); p; p = p->Next()) p->ClearFlag(VxAutoModelOrientationBase::kGlobalPointFlag);
    target.messages.clear();
    orient.FinalGlobalOrientation(c.bestRestored);
    EXPECT_EQ(target.Count(M::kGlobal), c.globals);
    EXPECT_GT(points->Count(), 30);
    EXPECT_EQ(adjusted(), c.adjustedAnew ? points->Count() : 0);
    EXPECT_EQ(Oriented(), 4);
  }
}

TEST_F(AutoOrientStagesTest, DebugOrientationRunsTheModelOfTheStoredPairTable) {
  VxProject& user = world.Project();
  user.GetAutoOrientRelorPair().Add(VxIdPair(1, 2));
  user.GetAutoOrientRelorPair().Add(VxIdPair(2, 3));
  const std::string before = ProjectBytes(user, folder.dir + "/before.pro");
  VxOrientAuto debug;
  debug.SetComm(&comm);
  debug.DbgOrient(&user);
  VxProject& working = debug.GetWorkingProject();
  EXPECT_EQ(working.GetPhotoList()->Count(), 4);
  EXPECT_EQ(working.GetAutoOrientRelorPair().Size(), 2);
  // The model of the stored pairs: photos 1, 2 and 3.
  EXPECT_EQ(debug.m_ModelOrientation.m_NbrModelPhotos, 3u);
  EXPECT_GT(target.Count(M::kRelor), 0);
  EXPECT_EQ(target.Of(M::kAddPair).size(), 1u);
  // The working photos carry no measurements: nothing is oriented, and
  // the given project stays as it was.
  for (VxPhoto* p = working.FirstPhoto(); p; p = p->Next()) EXPECT_FALSE(p->HasAOR());
  EXPECT_EQ(ProjectBytes(user, folder.dir + "/after.pro"), before);
  EXPECT_TRUE(debug.DbgKorrelateFeatures(working.FindPhoto(1), working.FindPhoto(2), true));
}

// Five photos of the facade; the fifth is never oriented (the engine
// fails while it is), so a share of 100 % is out of reach.
class FivePhotoStagesTest : public AutoOrientStagesTest {
 protected:
  FivePhotoStagesTest() : AutoOrientStagesTest(5, 75) { orient.m_bRepeatUntil = 1; }
};

TEST_F(FivePhotoStagesTest, RepetitionUntilTheShareIsOriented) {
  // The first pass loses photos 4 and 5, the second only photo 5: 4 of
  // the 4 required (80 %) are oriented then.
  fails = [this](unsigned int id) { return id == 5 || (id == 4 && target.passes < 2); };
  orient.m_RepeatPercent = 80.0;
  RunStages();
  EXPECT_EQ(orient.GetRunStatus(), VxOrientAuto::RunOk);
  EXPECT_EQ(target.passes, 2);
  EXPECT_EQ(Oriented(), 4);
  EXPECT_EQ(target.Count(M::kGlobal), 1);
}

TEST_F(FivePhotoStagesTest, RepetitionGivesUpAndTheBestPassGoesOn) {
  // Photo 4 joins in the first pass only (and in the final global
  // orientation): the later passes orient 3 photos, no gain three times.
  fails = [this](unsigned int id) { return id == 5 || (id == 4 && target.passes >= 2 && !target.final); };
  orient.m_RepeatPercent = 150.0;  // taken as 100
  RunStages();
  EXPECT_EQ(orient.GetRunStatus(), VxOrientAuto::RunOk);
  EXPECT_DOUBLE_EQ(orient.m_RepeatPercent, 100.0);
  EXPECT_EQ(target.passes, 1 + VxAutoOrientRepeat::kMaxPassesWithoutGain);
  // The first pass's block went on to the final steps, not the last one.
  EXPECT_EQ(Oriented(), 4);
  EXPECT_TRUE(orient.GetWorkingProject().FindPhoto(4)->HasAOR());
  EXPECT_GT(orient.GetWorkingProject().GetCooList()->Count(), 30);
  EXPECT_EQ(target.messages.back().msg, M::kFinished);
}

TEST_F(AutoOrientStagesTest, MemoryRunningOutEndsTheRunAndTheProcessGoesOn) {
  const std::string before = ProjectBytes(world.Project(), folder.dir + "/before.pro");
  orient.StartFeatureDetectThread(&target);
  orient.WaitForThread();
  // The first pair's features fail, and again after all were freed.
  orient.GetFeatureAccess().InjectMemoryFailures(2);
  target.messages.clear();
  orient.StartOrientThread(&target);
  orient.WaitForThread();
  EXPECT_EQ(orient.GetRunStatus(), VxOrientAuto::RunOutOfMemory);
  EXPECT_TRUE(orient.EndedWithoutPairs());
  ASSERT_GE(target.messages.size(), 2u);
  EXPECT_EQ(target.messages[target.messages.size() - 2].msg, M::kNoPairs);
  EXPECT_EQ(target.messages.back().msg, M::kFinished);
  EXPECT_EQ(target.Count(M::kModel), 0);
  EXPECT_EQ(ProjectBytes(world.Project(), folder.dir + "/after.pro"), before);
}

TEST_F(AutoOrientStagesTest, MemoryRunningOutInTheEngineCallEndsTheRunNotTheProcess) {
  orient.SetEngineRunner([](const std::string&, const VxKavrinLineHandler&, const VxKavrinCancelPredicate&,
                            double) -> int { throw std::bad_alloc(); });
  const std::string before = ProjectBytes(world.Project(), folder.dir + "/before.pro");
  RunStages();
  EXPECT_EQ(orient.GetRunStatus(), VxOrientAuto::RunOutOfMemory);
  EXPECT_EQ(target.messages.back().msg, M::kFinished);
  EXPECT_EQ(comm.m_Running.load(), 0);
  EXPECT_EQ(ProjectBytes(world.Project(), folder.dir + "/after.pro"), before);
}

TEST_F(AutoOrientStagesTest, TargetsRestoredOnTwoThreadsBecomeMeasurements) {
  // Stored target files: coded targets 1 ... 3 plus 10 x the photo id.
  for (VxPhoto* p = world.Project().FirstPhoto(); p; p = p->Next()) {
    VxDetectSignalizedTargets targets;
    targets.m_photo = p;
    for (unsigned int code : {1u, 2u, 3u, 10 * p->GetId()})
      targets.m_codedTargets.Add(new VxPoint(code, 1.0 * code, -2.0, 0.0, p->GetId()));
    ASSERT_TRUE(targets.SaveTargets());
  }
  orient.m_bDetectTargets = 1;
  orient.DetectTargets();
  for (VxPhoto* p = orient.GetWorkingProject().FirstPhoto(); p; p = p->Next()) {
    std::set<unsigned int> ids;
    for (VxPoint* imo = p->GetImoList()->First(); imo; imo = imo->Next()) ids.insert(imo->GetId());
    EXPECT_EQ(ids, (std::set<unsigned int>{1, 2, 3, 10 * p->GetId()})) << p->GetId();
  }
  std::set<unsigned int> begun, done;
  for (const auto& m : target.Of(M::kTargetsBegin)) begun.insert(m.wParam);
  for (const auto& m : target.Of(M::kTargetsDone)) done.insert(m.wParam);
  EXPECT_EQ(begun, (std::set<unsigned int>{1, 2, 3, 4}));
  EXPECT_EQ(done, begun);
}

TEST_F(AutoOrientStagesTest, WorkersRunWithTheNiceValueOfTheirPriority) {
  struct Case {
    int priority, nice;
  };
  const Case cases[] = {{-15, 19}, {-2, 10}, {-1, 5}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(VxOrientAuto::NiceOfPriority(c.priority), c.nice) << c.priority;

  errno = 0;
  const int processNice = ::getpriority(PRIO_PROCESS, 0);
  std::atomic<int> seen{-100};
  target.onMessage = [&seen](unsigned int msg) {
    if (msg == M::kFeaturesDone) seen = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
  };
  orient.m_ThreadPriority = -2;
  orient.StartFeatureDetectThread(&target);
  orient.WaitForThread();
  // Lowering the value needs a privilege: a worker never runs above the
  // process.
  EXPECT_EQ(seen, std::max(10, processNice));
}

TEST(AutoOrientExistingMeasurements, RingOrientedFromItsOwnMeasurements) {
  autoorient_test::TieBlock block(autoorient_test::Ring(12, 30.0, 600, 3));
  GetMeasureComm().m_Cancel = 0;
  VxAutoOrientOptions options;
  options.m_bUseExistingImos = true;
  options.m_bNoGPS = true;
  options.m_EngineRunner = orient_test::InProcessEngine();
  autoorient_test::RecordingTarget target;
  const VxAutoOrientSummary summary = VxRunAutoOrient(block.Project(), options, &target);
  EXPECT_EQ(summary.status, VxOrientAuto::RunOk);
  EXPECT_EQ(summary.outcome, VxAutoOrientSummary::AllOriented);
  EXPECT_EQ(summary.orientedPhotos, 12);
  EXPECT_GE(summary.secondsPairs, 0.0);
  EXPECT_TRUE(summary.transferred);
  EXPECT_EQ(block.CountOriented(), 12);
  EXPECT_LE(block.CentreRmse(), block.Extent() / 2000.0);
  // No image analysis in this mode: one worker, one end.
  EXPECT_EQ(target.Count(M::kPhotoAnalysis), 0);
  EXPECT_EQ(target.Count(M::kFinished), 1);
  EXPECT_EQ(target.Count(M::kCreateImos), 0);
}

}  // namespace
