// The bundle driver's run: DoBundle's sequence with the engine in-process or
// a stub runner, the engine files of a pass, repeats and failed passes.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "compute/orient/tests/BundleTestSupport.h"

namespace orient_test {
namespace {

// The preparation block with perturbed photos, adjusted in-process: the
// photos return to the truth, the protocol is written, no engine file stays.
TEST(BundleRun, PerturbedBlockReturnsToTheTruth) {
  PrepBlock block;
  block.kit.PerturbPhotos(0.05, 0.002, 77);
  ScriptedBundle bundle(&block.Project());
  bundle.runner = InProcessEngine();
  ASSERT_TRUE(bundle.DoBundle());
  EXPECT_NEAR(bundle.GetResult().m_dSigma0, 0.25 * 0.004, 0.1 * 0.25 * 0.004);
  for (const VxPhoto* photo = block.Project().FirstPhoto(); photo; photo = photo->Next()) {
    const KitPhoto* t = block.kit.Truth().FindPhoto(photo->GetId());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(photo->GetPosAOR()[i + 1], t->X0[i], 2e-3) << photo->GetId();
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(photo->GetRotAOR()[i + 1][j + 1], t->R[i][j], 1e-4) << photo->GetId();
  }
  EXPECT_NE(ReadText(block.folder.Path("block.log")).find("BUNDLE ADJUST"), std::string::npos);
  EXPECT_EQ(FileNames(block.folder.dir), std::vector<std::string>({"block.log"}));
  EXPECT_TRUE(block.Project().IsDirty());
}

// The engine files a pass leaves, and stale ones planted before the run.
bool IsEngineFile(const std::string& name) { return name.rfind("KAVRIN.", 0) == 0 || name.rfind("FOR0", 0) == 0; }

std::vector<std::string> EngineFiles(const std::string& folder) {
  std::vector<std::string> found;
  for (const std::string& name : FileNames(folder))
    if (IsEngineFile(name)) found.push_back(name);
  return found;
}

void PlantStaleFiles(const projecttest::TempFolder& folder, const std::string& sub = "") {
  for (const char* name : {"KAVRIN.ADJ", "FOR015", "KAVRIN.MSG.TMP", "KAVRIN.CAM"})
    folder.Make(sub.empty() ? name : sub + "/" + name);
}

VxKavrinEngineRunner Fails(int status) {
  return [status](const std::string&, const VxKavrinLineHandler&, const VxKavrinCancelPredicate&, double) {
    return status;
  };
}

// Every way out of DoBundle: what it answers, which hooks it asked, and no
// engine file left in the engine folder or the project's folder (stale
// files planted in both are gone too).
TEST(BundleRun, NoPathOutLeavesAnEngineFile) {
  struct Case {
    const char* what;
    std::function<void(ScriptedBundle&, PrepBlock&)> setup;
    bool success;
    std::vector<std::string> asked;
  };
  const std::vector<std::string> prepared = {"photos", "notvalid", "aob"};
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> all = prepared;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  const Case cases[] = {
      {"photos refused", [](ScriptedBundle& b, PrepBlock&) { b.acceptPhotos = false; }, false, {"photos"}},
      {"one photo left",
       [](ScriptedBundle& b, PrepBlock& k) {
         b.selectAll = false;
         k.Project().GetBundleIdTable().Add(3);
       },
       false,
       {"photos"}},
      {"rejected points refused",
       [](ScriptedBundle& b, PrepBlock&) { b.acceptNotValid = false; },
       false,
       {"photos", "notvalid"}},
      {"local system refused",
       [](ScriptedBundle& b, PrepBlock& k) {
         b.acceptKoordSys = false;
         for (VxPoint* p = k.Project().GetCooList()->First(); p; p = p->Next()) p->SetControlFlags(0);
       },
       false,
       {"photos", "notvalid", "koordsys"}},
      {"distances refused", [](ScriptedBundle& b, PrepBlock&) { b.acceptAob = false; }, false, with({})},
      {"engine not started", [](ScriptedBundle& b, PrepBlock&) { b.runner = Fails(kKavrinRunnerNotStarted); }, false,
       with({"run"})},
      {"engine error", [](ScriptedBundle& b, PrepBlock&) { b.runner = Fails(11); }, false, with({"run"})},
      {"cancelled", [](ScriptedBundle& b, PrepBlock&) { b.actions = {VXBundleAdjust::DlgActionCancel}; }, false,
       with({"run", "result"})},
      {"accepted", [](ScriptedBundle&, PrepBlock&) {}, true, with({"run", "result"})},
  };
  for (const Case& c : cases) {
    PrepBlock block;
    projecttest::TempFolder engine;
    PlantStaleFiles(block.folder);
    PlantStaleFiles(engine);
    ScriptedBundle bundle(&block.Project());
    bundle.SetEngineDirectory(engine.dir);
    bundle.runner = InProcessEngine();
    c.setup(bundle, block);
    EXPECT_EQ(bundle.DoBundle(), c.success) << c.what;
    EXPECT_EQ(bundle.asked, c.asked) << c.what;
    EXPECT_TRUE(EngineFiles(engine.dir).empty()) << c.what;
    EXPECT_TRUE(EngineFiles(block.folder.dir).empty()) << c.what;
    if (bundle.Count("run") > 0) {
      // The pass's files were there for the run, the stale ones not.
      const std::vector<std::string> expected = {"KAVRIN.CCP", "KAVRIN.GPS", "KAVRIN.IMS",
                                                 "KAVRIN.JCP", "KAVRIN.OR",  "KAVRIN.PAR"};
      EXPECT_EQ(bundle.engineFilesAtRun, expected) << c.what;
    }
    EXPECT_EQ(block.Project().IsDirty(), c.success) << c.what;
  }
}

// A writer that cannot write (the engine folder is missing) starts no run:
// the pass fails with a line at level 1.
TEST(BundleRun, WriterFailureStartsNoRun) {
  PrepBlock block;
  projecttest::CaptureLog log;
  ScriptedBundle bundle(&block.Project());
  bundle.SetEngineDirectory(block.folder.Path("missing"));
  bundle.runner = InProcessEngine();
  EXPECT_FALSE(bundle.DoBundle());
  EXPECT_EQ(bundle.Count("run"), 0);
  EXPECT_EQ(bundle.Count("result"), 0);
  EXPECT_TRUE(log.Has("1:Bundle adjustment: the engine files could not be written in")) << log.all;
}

// A repeated pass whose engine fails offers the result of the first pass
// again; accepted, it goes into the project.
TEST(BundleRun, FailedPassOffersTheEarlierResult) {
  PrepBlock block;
  block.kit.PerturbPhotos(0.05, 0.002, 3);
  ScriptedBundle bundle(&block.Project());
  int runs = 0;
  const VxKavrinEngineRunner engine = InProcessEngine();
  bundle.runner = [&](const std::string& dir, const VxKavrinLineHandler& l, const VxKavrinCancelPredicate& c,
                      double t) { return runs++ == 0 ? engine(dir, l, c, t) : kKavrinRunnerNotStarted; };
  bundle.actions = {VXBundleAdjust::DlgActionRepeat, VXBundleAdjust::DlgActionAccept};
  std::vector<bool> freshResult;
  double firstSigma = 0;
  bundle.onResult = [&](ScriptedBundle& b) {
    freshResult.push_back(b.IsResultValid());
    EXPECT_TRUE(b.GetResult().IsValid());
    if (freshResult.size() == 1) firstSigma = b.GetResult().m_dSigma0;
    EXPECT_EQ(b.GetResult().m_dSigma0, firstSigma);
  };
  ASSERT_TRUE(bundle.DoBundle());
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(freshResult, std::vector<bool>({true, false}));
  const KitPhoto* t = block.kit.Truth().FindPhoto(1);
  EXPECT_NEAR(block.Project().FindPhoto(1)->GetPosAOR()[1], t->X0[0], 2e-3);
}

// A point with two rays loses one observation in the result dialog: the
// repeat drops its other one (RemoveSingleImo) and then asks
// PrepareRedoGlobal; the next pass no longer has the point, and after
// acceptance the project lacks the deleted observation. A distance taken
// out of the result becomes inactive.
TEST(BundleRun, RepeatDropsSingleObservations) {
  PrepBlock block;
  ScriptedBundle bundle(&block.Project());
  bundle.runner = InProcessEngine();
  bundle.actions = {VXBundleAdjust::DlgActionRepeat};
  unsigned int point = 0, photo = 0;
  int pass = 0;
  bundle.onResult = [&](ScriptedBundle& b) {
    ++pass;
    VxPointList& results = b.GetResult().m_ImageObservations;
    if (pass == 1) {
      std::map<unsigned int, int> rays;
      for (const VxPoint* o = results.First(); o; o = o->Next()) ++rays[o->GetId()];
      for (const VxPoint* o = results.First(); o && !point; o = o->Next())
        if (rays[o->GetId()] == 2) point = o->GetId(), photo = o->GetPhotoId();
      ASSERT_NE(point, 0u);
      const int working = b.GetBundleImoList().Count();
      delete results.Subtract(results.Find(point, photo));
      EXPECT_EQ(b.GetBundleImoList().Count(), working - 1);
      ASSERT_EQ(b.GetDeletedImoList().Count(), 1);
      EXPECT_EQ(b.GetDeletedImoList().First()->GetId(), point);
      ASSERT_FALSE(b.GetResult().m_Distances.IsEmpty());
      delete b.GetResult().m_Distances.SubtractFirst();
    } else {
      EXPECT_EQ(b.GetCooList()->Find(point), nullptr);
      EXPECT_EQ(results.Find(point), nullptr);
      EXPECT_EQ(b.GetRemovedImoList().Find(point)->GetPhotoId() != photo, true);
    }
  };
  ASSERT_TRUE(bundle.DoBundle());
  EXPECT_EQ(pass, 2);
  const std::vector<std::string> tail(bundle.asked.end() - 5, bundle.asked.end());
  EXPECT_EQ(tail, std::vector<std::string>({"run", "result", "redo", "run", "result"}));
  EXPECT_EQ(block.Project().GetImoList()->Find(point, photo), nullptr);
  EXPECT_NE(block.Project().GetImoList()->Find(point), nullptr);
  EXPECT_FALSE(block.Project().GetAobList()->First()->IsActive());

  // PrepareRedoGlobal false accepts the present result.
  PrepBlock second;
  ScriptedBundle once(&second.Project());
  once.runner = InProcessEngine();
  once.actions = {VXBundleAdjust::DlgActionRepeat};
  once.redo = false;
  ASSERT_TRUE(once.DoBundle());
  EXPECT_EQ(once.Count("run"), 1);
  EXPECT_EQ(once.Count("redo"), 1);
}

TEST(BundleRun, RemoveSingleImo) {
  ScriptedBundle bundle(nullptr);
  VxPointList* coo = bundle.GetCooList();
  for (unsigned int id : {1u, 2u, 3u, 4u}) coo->Add(VxPoint(id, id, 0, 0));
  // Point 1 in photos 2 and 1, point 2 in photo 1 only, point 3 twice in
  // photo 1, point 4 without observations; point 7 has no working point.
  const std::pair<unsigned int, unsigned int> observations[] = {{1, 2}, {2, 1}, {3, 1}, {1, 1}, {3, 1}, {7, 1}, {7, 3}};
  for (auto [id, photo] : observations) {
    VxPoint o(id, 0.1 * id, 0.1 * photo);
    o.SetPhotoId(photo);
    bundle.GetBundleImoList().Add(o);
  }
  ASSERT_TRUE(bundle.RemoveSingleImo());
  std::vector<std::pair<unsigned int, unsigned int>> kept, removed;
  for (const VxPoint* o = bundle.GetBundleImoList().First(); o; o = o->Next())
    kept.emplace_back(o->GetId(), o->GetPhotoId());
  for (const VxPoint* o = bundle.GetRemovedImoList().First(); o; o = o->Next())
    removed.emplace_back(o->GetId(), o->GetPhotoId());
  using Pairs = std::vector<std::pair<unsigned int, unsigned int>>;
  EXPECT_EQ(kept, Pairs({{1, 1}, {1, 2}, {7, 1}, {7, 3}}));
  EXPECT_EQ(removed, Pairs({{2, 1}, {3, 1}}));
  std::vector<unsigned int> left;
  for (const VxPoint* p = coo->First(); p; p = p->Next()) left.push_back(p->GetId());
  EXPECT_EQ(left, std::vector<unsigned int>({1}));
}

}  // namespace
}  // namespace orient_test
