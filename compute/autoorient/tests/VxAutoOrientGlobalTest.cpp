// The automatic global orientation with the engine run in this process and
// with engines that fail: wrong observations leave, the engine files stay in
// the run's private folder.

#include "compute/autoorient/VxAutoModelOrientation.h"
#include "compute/autoorient/VxAutoOrientContext.h"
#include "compute/autoorient/VxAutoOrientGlobal.h"
#include "compute/autoorient/VxAutoOrientHelpers.h"
#include "compute/autoorient/VxAutoRelorModel.h"
#include "compute/autoorient/tests/support/TieBlocks.h"
#include "compute/orient/tests/BundleTestSupport.h"
#include "core/base/VxLogger.h"
#include "core/geometry/VxLokalSystem.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::set<std::pair<unsigned, unsigned>> Entries(const VxPointList& list) {
  std::set<std::pair<unsigned, unsigned>> out;
  for (VxPoint* p = list.First(); p; p = p->Next()) out.insert({p->GetId(), p->GetPhotoId()});
  return out;
}

}  // namespace

TEST(VxAutoOrientGlobal, RemovesWrongObservationsUntilNoneIsLeft) {
  orient_test::PrepBlock block;
  // 25 to 40 pixels off in three photos.
  std::set<std::pair<unsigned, unsigned>> wrong;
  const std::pair<unsigned, double> errors[] = {{3, 25.0}, {5, -30.0}, {2, 40.0}};
  for (const auto& [photo, pixels] : errors) {
    const unsigned point = block.kit.Photo(photo)->GetImoList()->Get(20)->GetId();
    ASSERT_TRUE(block.kit.AddGrossError(photo, point, pixels));
    wrong.insert({point, photo});
  }
  VxAutoMeasureComm comm;
  int runs = 0;
  VxAutoOrientContext context(orient_test::InProcessEngine(&runs), &comm);
  const std::string engineFolder = context.GetEngineDirectory();
  VxPointList rejected;
  VxAutoOrientGlobal global(&block.Project(), 1.2 * 0.004, &rejected, &context);
  ASSERT_TRUE(global.DoAutoGlobalOrientation());
  EXPECT_GE(global.GetNbrPasses(), 2);
  EXPECT_EQ(runs, global.GetNbrPasses());
  EXPECT_EQ(context.GetEngineRuns(), runs);
  // Every wrong observation left, and few others with it.
  const auto removed = Entries(global.GetRemovedImoList());
  for (const auto& w : wrong) EXPECT_EQ(removed.count(w), 1u) << w.first << "/" << w.second;
  EXPECT_LE(removed.size(), wrong.size() + 3);
  EXPECT_LT(global.GetResult().m_dSigma0, 0.002);
  // The engine files were in the private folder only, and are gone.
  EXPECT_TRUE(orient_test::FileNames(engineFolder).empty());
  EXPECT_TRUE(orient_test::FileNames(block.folder.dir).empty());
}

namespace {

// Every field a run writes into the project, in list order.
std::vector<double> ProjectState(VxProject& project) {
  std::vector<double> out;
  const auto points = [&out](const VxPointList& list) {
    out.push_back(list.Count());
    for (const VxPoint* p = list.First(); p; p = p->Next())
      out.insert(out.end(), {double(p->GetId()), double(p->GetPhotoId()), p->X, p->Y, p->Z, p->Dx, p->Dy, p->Dz});
  };
  points(*project.GetImoList());
  points(*project.GetCooList());
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
    points(*photo->GetImoList());
    out.insert(out.end(),
               {double(photo->HasAOR()), photo->GetPosAOR()[1], photo->GetPosAOR()[2], photo->GetPosAOR()[3]});
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) out.push_back(photo->GetRotAOR()[i][j]);
  }
  return out;
}

}  // namespace

TEST(VxAutoOrientGlobal, FreedCopiesGiveTheSameProject) {
  // The same block with gross errors, once keeping every list and once
  // freeing the copies: the same passes, project and quality.
  const auto run = [](bool release, bool engineFails) {
    orient_test::PrepBlock block;
    for (const std::pair<unsigned, double> e : {std::pair<unsigned, double>{3, 25.0}, {5, -30.0}})
      EXPECT_TRUE(block.kit.AddGrossError(e.first, block.kit.Photo(e.first)->GetImoList()->Get(20)->GetId(), e.second));
    block.Project().CopyPhotoImoToImo(true);
    VxAutoMeasureComm comm;
    VxAutoOrientContext context(engineFails
                                    ? VxKavrinEngineRunner([](const std::string&, const VxKavrinLineHandler&,
                                                              const VxKavrinCancelPredicate&, double) { return 3; })
                                    : orient_test::InProcessEngine(),
                                &comm);
    VxPointList rejected;
    VxAutoOrientGlobal global(&block.Project(), 1.2 * 0.004, &rejected, &context);
    global.m_bReleaseCopies = release;
    const bool ok = global.DoAutoGlobalOrientation();
    EXPECT_EQ(ok, !engineFails);
    if (release && ok) {
      EXPECT_TRUE(global.GetBundleImoList().IsEmpty());
      EXPECT_TRUE(global.GetRemovedImoList().IsEmpty());
    }
    std::vector<double> state = ProjectState(block.Project());
    state.insert(state.end(), {double(global.GetNbrPasses()), global.GetResult().m_dSigma0, global.GetGlobalQuality()});
    return state;
  };
  const std::vector<double> kept = run(false, false);
  EXPECT_GT(kept.size(), 10000u);
  EXPECT_GT(kept.back(), 0.0);
  EXPECT_EQ(run(true, false), kept);
  // A run without a result leaves the project's list as it was.
  EXPECT_EQ(run(true, true), run(false, true));
}

TEST(VxAutoOrientGlobal, FailingEnginesAndCancel) {
  struct Case {
    const char* what;
    int status;  // what the fake loader returns
    bool cancel;
  };
  const Case cases[] = {{"not started", kKavrinRunnerNotStarted, false},
                        {"killed", 128 + 9, false},
                        {"crashed without end line", 128 + 11, false},
                        {"engine error code", 3, false},
                        {"no result file", 0, false},
                        {"cancelled", 0, true}};
  // A working folder of its own, to see that nothing lands there.
  projecttest::TempFolder working;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(working.dir);
  for (const Case& c : cases) {
    orient_test::PrepBlock block;
    VxAutoMeasureComm comm;
    comm.m_Cancel = c.cancel ? 1 : 0;
    int runs = 0;
    std::string engineFolder;
    {
      VxAutoOrientContext context(
          [&](const std::string&, const VxKavrinLineHandler&, const VxKavrinCancelPredicate&, double) {
            ++runs;
            return c.status;
          },
          &comm);
      engineFolder = context.GetEngineDirectory();
      const double x = block.Project().GetCooList()->Find(100)->X;
      VxPointList rejected;
      VxAutoOrientGlobal global(&block.Project(), 0.005, &rejected, &context);
      EXPECT_FALSE(global.DoAutoGlobalOrientation()) << c.what;
      EXPECT_EQ(runs, c.cancel ? 0 : 1) << c.what;
      EXPECT_EQ(block.Project().GetCooList()->Find(100)->X, x) << c.what;
      EXPECT_TRUE(orient_test::FileNames(engineFolder).empty()) << c.what;
    }
    // The private folder ends with the run; nothing went anywhere else.
    EXPECT_FALSE(std::filesystem::exists(engineFolder)) << c.what;
    EXPECT_TRUE(orient_test::FileNames(block.folder.dir).empty()) << c.what;
    EXPECT_TRUE(orient_test::FileNames(working.dir).empty()) << c.what;
  }
  std::filesystem::current_path(previous);
  // Without a context nothing is written anywhere.
  orient_test::PrepBlock block;
  VxAutoOrientGlobal alone(&block.Project(), 0.005, nullptr);
  EXPECT_FALSE(alone.DoAutoGlobalOrientation());
  EXPECT_TRUE(orient_test::FileNames(block.folder.dir).empty());
}

// A pass after the first that gives no result ends the run without one:
// the first pass's result is not taken in its place.
TEST(VxAutoOrientGlobal, FailedRepeatPassIsNoResult) {
  orient_test::PrepBlock block;
  const unsigned point = block.kit.Photo(3)->GetImoList()->Get(20)->GetId();
  ASSERT_TRUE(block.kit.AddGrossError(3, point, 30.0));  // the first result asks for a repeat
  const double x = block.Project().GetCooList()->Find(100)->X;
  VxAutoMeasureComm comm;
  int runs = 0;
  const VxKavrinEngineRunner engine = orient_test::InProcessEngine();
  VxAutoOrientContext context(
      [&](const std::string& dir, const VxKavrinLineHandler& onLine, const VxKavrinCancelPredicate& cancel,
          double limit) { return runs++ == 0 ? engine(dir, onLine, cancel, limit) : 128 + 11; },
      &comm);
  const std::string engineFolder = context.GetEngineDirectory();
  VxPointList rejected;
  VxAutoOrientGlobal global(&block.Project(), 1.2 * 0.004, &rejected, &context);
  EXPECT_FALSE(global.DoAutoGlobalOrientation());
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(global.GetNbrPasses(), 1);
  EXPECT_EQ(block.Project().GetCooList()->Find(100)->X, x);
  EXPECT_TRUE(orient_test::FileNames(engineFolder).empty());
  EXPECT_TRUE(orient_test::FileNames(block.folder.dir).empty());
}

namespace {

// A loader that hangs until it is stopped through the cancel predicate or
// the wall-time limit, as the loader's binding stops a real one.
int HangUntilStopped(const VxKavrinLineHandler& onLine, const VxKavrinCancelPredicate& cancel, double limit) {
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  while (!(cancel && cancel()) && !(limit > 0 && elapsed() >= limit) && elapsed() < 30.0)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (onLine) onLine("KAVRYNTHREADEND 0");
  return 128 + 15;
}

}  // namespace

TEST(VxAutoOrientGlobal, HangingEngineEndedByTheLimitOrAStopRequest) {
  for (const bool byLimit : {true, false}) {
    orient_test::PrepBlock block;
    VxAutoMeasureComm comm;
    std::string engineFolder;
    const auto start = std::chrono::steady_clock::now();
    {
      VxAutoOrientContext context(
          [](const std::string&, const VxKavrinLineHandler& onLine, const VxKavrinCancelPredicate& cancel,
             double limit) { return HangUntilStopped(onLine, cancel, limit); },
          &comm);
      engineFolder = context.GetEngineDirectory();
      if (byLimit) context.SetWallTimeLimit(0.3);
      // The stop request comes from another thread, as from the dialog.
      std::thread stopper([&] {
        if (byLimit) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        comm.m_Cancel = 1;
      });
      VxPointList rejected;
      VxAutoOrientGlobal global(&block.Project(), 0.005, &rejected, &context);
      EXPECT_FALSE(global.DoAutoGlobalOrientation()) << byLimit;
      stopper.join();
      EXPECT_EQ(context.GetEngineRuns(), 1) << byLimit;
    }
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 6.0) << byLimit;
    EXPECT_FALSE(std::filesystem::exists(engineFolder)) << byLimit;
    EXPECT_TRUE(orient_test::FileNames(block.folder.dir).empty()) << byLimit;
  }
}

TEST(VxAutoOrientGlobal, CalibratedCameraKeptOutWhenItsPrincipalPointIsFarOff) {
  struct Probe : VxAutoOrientGlobal {
    explicit Probe(VxProject* project) : VxOrientProjectUpdate(project), VxAutoOrientGlobal(project, 0.005, nullptr) {}
    bool TakesCameraOver() const { return m_bUpdateCamera; }
  };
  struct Case {
    double x, y;  // principal point offsets in r0
    bool taken;
  };
  const Case cases[] = {{0.6, 0.0, false}, {0.0, -0.6, false}, {0.4, 0.4, true}, {-0.5, 0.5, true}, {0.0, 0.0, true}};
  for (const Case& c : cases) {
    orient_test::PrepBlock block;
    Probe probe(&block.Project());
    VxCamera camera = orient_test::MakeKitCamera(orient_test::KitCamera());
    camera.xh = c.x * camera.r0;
    camera.yh = c.y * camera.r0;
    VXKalibCamera& kalib = probe.GetKalibCamera();
    kalib.SetCamera(camera);
    for (double& r : kalib.m_dResults) r = -1.0;  // nothing estimated: the adjusted camera is the input
    kalib.SetValid(true);
    ASSERT_TRUE(kalib.InterpretResults());
    probe.SetCameraUpdateOption(false);
    probe.CheckCalibratedCamera();
    EXPECT_EQ(probe.TakesCameraOver(), c.taken) << c.x << " " << c.y;
  }
}

TEST(VxAutoOrientGlobal, LostDefinitionPointGivesANewLocalSystem) {
  // A block grown from tie measurements, its local system on three points
  // of the first model. The origin point has left the block's object points
  // (a block transformation refused it) while a photo still measures it,
  // 30 pixels off: the first pass removes that observation, and the system
  // is defined anew on points the block has, the block rescaled to it.
  autoorient_test::TieBlock block(autoorient_test::Strip(5, 300, 13));
  VxProject& project = block.Project();
  VxAutoMeasureComm comm;
  VxAutoOrientContext context(orient_test::InProcessEngine(), &comm);
  {
    VxAutoModelOrientation growth(&project, &context);
    VxAutoRelorModel model(block.Pairs(30));
    growth.DoAutoOrientation(model);
    ASSERT_EQ(block.CountOriented(), 5);
  }
  const VxLokalSystem old = project.GetLokalSystem();
  unsigned photoId = 0;
  for (VxPhoto* photo = project.FirstPhoto(); photo && !photoId; photo = photo->Next())
    if (photo->FindImo(old.m_nOriginId)) photoId = photo->GetId();
  ASSERT_NE(photoId, 0u);
  project.CopyPhotoImoToImo(true);
  ASSERT_TRUE(block.Kit().AddGrossError(photoId, old.m_nOriginId, 30.0));
  delete project.GetCooList()->Subtract(project.GetCooList()->Find(old.m_nOriginId));

  VxPointList rejected;
  VxAutoOrientGlobal global(&project, 1.2 * 0.004, &rejected, &context);
  global.m_FlagLokalSystem = 1;
  ASSERT_TRUE(global.DoAutoGlobalOrientation());
  EXPECT_GE(global.GetNbrPasses(), 2);
  EXPECT_TRUE(global.GetLostDefIds().IsEmpty());
  const VxLokalSystem& now = project.GetLokalSystem();
  EXPECT_NE(now.m_nOriginId, old.m_nOriginId);
  const VxPoint* origin = project.GetCooList()->Find(now.m_nFirstId);
  const VxPoint* axis = project.GetCooList()->Find(now.m_nSecondId);
  ASSERT_NE(origin, nullptr);
  ASSERT_NE(axis, nullptr);
  ASSERT_NE(project.GetCooList()->Find(now.m_nThirdId), nullptr);
  // The block sits in the new system at the scale of its distance: the
  // origin point at 0, the axis point on X at the scale distance.
  const VxBundleAOB* scale = project.GetAobList()->First();
  EXPECT_EQ(scale->Point1, now.m_nFirstId);
  EXPECT_EQ(scale->Point2, now.m_nSecondId);
  EXPECT_EQ(scale->Kind, 123);
  EXPECT_TRUE(scale->IsActive());
  EXPECT_NEAR(origin->Distance(VxPoint(0u, 0.0, 0.0, 0.0)), 0.0, 1e-3);
  EXPECT_NEAR(origin->Distance(*axis), now.m_Distance[0].m_dLength, 2e-3);
  EXPECT_NEAR(axis->Y, 0.0, 1e-3);
  EXPECT_NEAR(axis->Z, 0.0, 1e-3);
}

TEST(VxAutoOrientGlobal, DefinitionPointTheBlockNoLongerHoldsGivesANewLocalSystem) {
  // The local system's origin point is still among the project's points but
  // measured in one photo only: the intersection does not give it, and the
  // engine would get a block without its origin (no datum, singular
  // normal equations). The system is defined anew on the block's points.
  autoorient_test::TieBlock block(autoorient_test::Strip(5, 300, 13));
  VxProject& project = block.Project();
  VxAutoMeasureComm comm;
  VxAutoOrientContext context(orient_test::InProcessEngine(), &comm);
  {
    VxAutoModelOrientation growth(&project, &context);
    VxAutoRelorModel model(block.Pairs(30));
    growth.DoAutoOrientation(model);
    ASSERT_EQ(block.CountOriented(), 5);
  }
  const VxLokalSystem old = project.GetLokalSystem();
  ASSERT_NE(project.GetCooList()->Find(old.m_nOriginId), nullptr);
  int measured = 0;
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next())
    if (VxPoint* imo = photo->FindImo(old.m_nOriginId); imo && ++measured > 1)
      delete photo->GetImoList()->Subtract(imo);
  ASSERT_GE(measured, 2);
  project.CopyPhotoImoToImo(true);

  VxPointList rejected;
  VxAutoOrientGlobal global(&project, 1.2 * 0.004, &rejected, &context);
  global.m_FlagLokalSystem = 1;
  ASSERT_TRUE(global.DoAutoGlobalOrientation());
  const VxLokalSystem& now = project.GetLokalSystem();
  EXPECT_NE(now.m_nOriginId, old.m_nOriginId);
  eTrafo3DStatus status{};
  EXPECT_TRUE(now.IsValid(status, project.GetCooList(), true));
  const VxPoint* origin = project.GetCooList()->Find(now.m_nFirstId);
  const VxPoint* axis = project.GetCooList()->Find(now.m_nSecondId);
  ASSERT_NE(origin, nullptr);
  ASSERT_NE(axis, nullptr);
  const VxBundleAOB* scale = project.GetAobList()->First();
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(scale->Point1, now.m_nFirstId);
  EXPECT_EQ(scale->Point2, now.m_nSecondId);
  EXPECT_TRUE(scale->IsActive());
  EXPECT_NEAR(origin->Distance(VxPoint(0u, 0.0, 0.0, 0.0)), 0.0, 1e-3);
  EXPECT_NEAR(origin->Distance(*axis), now.m_Distance[0].m_dLength, 2e-3);
  EXPECT_NEAR(axis->Y, 0.0, 1e-3);
  EXPECT_NEAR(axis->Z, 0.0, 1e-3);
}

TEST(VxAutoOrientGlobal, NextPassOfAPerfectBlockStartsWhereItWas) {
  // Exact measurements: the first result is accepted, and carrying it into
  // the working copy moves nothing by more than the engine's convergence
  // (1 mm on a wall of 20 m).
  orient_test::PrepBlock block;
  for (VxPhoto* photo = block.Project().FirstPhoto(); photo; photo = photo->Next())
    for (VxPoint* imo = photo->FirstImo(); imo; imo = imo->Next()) {
      double x, y;
      const orient_test::KitPoint* point = block.kit.Truth().FindPoint(imo->GetId());
      ASSERT_TRUE(block.kit.Measure(*block.kit.Truth().FindPhoto(photo->GetId()), point->X, x, y));
      imo->X = x;
      imo->Y = y;
    }
  block.Project().CopyPhotoImoToImo(true);
  VxAutoMeasureComm comm;
  VxAutoOrientContext context(orient_test::InProcessEngine(), &comm);
  VxPointList rejected;
  VxAutoOrientGlobal global(&block.Project(), 0.005, &rejected, &context);
  ASSERT_TRUE(global.DoAutoGlobalOrientation());
  EXPECT_EQ(global.GetNbrPasses(), 1);
  EXPECT_TRUE(global.GetRemovedImoList().IsEmpty());
  std::vector<double> before;
  for (VxPhoto* p = global.GetOrientPhotos()->First(); p; p = p->Next()) {
    double x, y, z;
    p->GetPosAOR(&x, &y, &z);
    before.insert(before.end(), {x, y, z});
  }
  for (VxPoint* p = global.GetCooList()->First(); p; p = p->Next()) before.insert(before.end(), {p->X, p->Y, p->Z});
  ASSERT_TRUE(global.PrepareRedoGlobal());
  std::vector<double> after;
  for (VxPhoto* p = global.GetOrientPhotos()->First(); p; p = p->Next()) {
    double x, y, z;
    p->GetPosAOR(&x, &y, &z);
    after.insert(after.end(), {x, y, z});
  }
  for (VxPoint* p = global.GetCooList()->First(); p; p = p->Next()) after.insert(after.end(), {p->X, p->Y, p->Z});
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-3) << i;
}

TEST(VxAutoOrientGlobal, OnePhotoAgainstTheRestOfTheBlock) {
  // Photo 4 moved by 5 cm: the points the other photos see three times or
  // more hold the block, photo 4 is carried back to its place.
  orient_test::PrepBlock block;
  VxPhoto* photo = block.Project().FindPhoto(4);
  double x, y, z;
  photo->GetPosAOR(&x, &y, &z);
  photo->SetPosAOR(x + 0.05, y, z - 0.03);
  VxAutoMeasureComm comm;
  int runs = 0;
  VxAutoOrientContext context(orient_test::InProcessEngine(&runs), &comm);
  VxPointList rejected;
  VxAutoOrientGlobal global(&block.Project(), 0.005, &rejected, &context);
  ASSERT_TRUE(global.DoAutoGlobalForSubProject(4));
  EXPECT_GE(runs, 1);
  double ax, ay, az;
  photo->GetPosAOR(&ax, &ay, &az);
  EXPECT_NEAR(ax, x, 0.005);
  EXPECT_NEAR(ay, y, 0.005);
  EXPECT_NEAR(az, z, 0.005);
  EXPECT_GT(global.GetCountX(), 20);
  EXPECT_TRUE(orient_test::FileNames(context.GetEngineDirectory()).empty());

  // Three photos that all see every point hold nothing: no engine run.
  orient_test::KitProject three(orient_test::Facade(3, 60, 2));
  int threeRuns = 0;
  VxAutoOrientContext threeContext(orient_test::InProcessEngine(&threeRuns), &comm);
  VxAutoOrientGlobal small(&three.Project(), 0.005, &rejected, &threeContext);
  EXPECT_FALSE(small.DoAutoGlobalForSubProject(2));
  EXPECT_EQ(threeRuns, 0);
}

namespace {

// Keeps the lines logged while it lives.
struct LogLines : VxLogger {
  LogLines() : VxLogger(4) {
    master.AddLogger(this);
    previous = VxApplicationLogger::GetMasterLogger();
    VxApplicationLogger::RegisterMasterLogger(&master);
  }
  ~LogLines() override {
    VxApplicationLogger::RegisterMasterLogger(previous);
    master.SubtractLogger(this);
  }
  int Log(int level, const char* text) override {
    lines.push_back(std::to_string(level) + " " + text);
    return 1;
  }
  VxMasterLogger master;
  VxMasterLogger* previous = nullptr;
  std::vector<std::string> lines;
};

}  // namespace

TEST(VxAutoOrientGlobal, StopsAfterTheMostPassesWithTheLastResult) {
  // An engine that always answers with its first result: the same
  // observations stay above the limit however many are taken out, so only
  // the pass limit ends the run, and the last result is taken.
  orient_test::PrepBlock block;
  VxAutoMeasureComm comm;
  std::string firstResult;
  int runs = 0;
  VxAutoOrientContext context(
      [&](const std::string& dir, const VxKavrinLineHandler& onLine, const VxKavrinCancelPredicate& cancel,
          double limit) {
        ++runs;
        const std::string file = dir + "/KAVRIN.ADJ";
        if (firstResult.empty()) {
          const int code = orient_test::InProcessEngine()(dir, onLine, cancel, limit);
          firstResult = orient_test::ReadText(file);
          return code;
        }
        std::ofstream(file, std::ios::binary) << firstResult;
        return 0;
      },
      &comm);
  const double x = block.Project().GetCooList()->Find(100)->X;
  VxPointList rejected;
  // A tenth of the noise: most observations exceed the limit.
  VxAutoOrientGlobal global(&block.Project(), 0.1 * 0.25 * 0.004, &rejected, &context);
  LogLines log;
  ASSERT_TRUE(global.DoAutoGlobalOrientation());
  ASSERT_FALSE(firstResult.empty());
  EXPECT_EQ(global.GetNbrPasses(), VxAutoOrientGlobal::kMaxPasses);
  EXPECT_EQ(runs, VxAutoOrientGlobal::kMaxPasses);
  EXPECT_NE(block.Project().GetCooList()->Find(100)->X, x);  // the result went into the project
  int warnings = 0;
  for (const std::string& line : log.lines)
    warnings += line.rfind("2 ", 0) == 0 && line.find("100 passes") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(orient_test::FileNames(context.GetEngineDirectory()).empty());
}
