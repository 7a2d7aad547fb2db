// The automatic global orientation with the engine run in this process and
// with engines that fail: wrong observations leave, the engine files stay in
// the run's private folder.

#include "compute/autoorient/VxAutoOrientContext.h"
#include "compute/autoorient/VxAutoOrientGlobal.h"
#include "compute/orient/tests/BundleTestSupport.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <utility>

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

TEST(VxAutoOrientGlobal, FailingEnginesAndCancel) {
  struct Case {
    const char* what;
    int status;  // what the fake loader returns
    bool cancel;
  };
  const Case cases[] = {{"not started", kKavrinRunnerNotStarted, false},
                        {"killed", 128 + 9, false},
                        {"no result file", 0, false},
                        {"cancelled", 0, true}};
  for (const Case& c : cases) {
    orient_test::PrepBlock block;
    VxAutoMeasureComm comm;
    comm.m_Cancel = c.cancel ? 1 : 0;
    int runs = 0;
    VxAutoOrientContext context(
        [&](const std::string&, const VxKavrinLineHandler&, const VxKavrinCancelPredicate&, double) {
          ++runs;
          return c.status;
        },
        &comm);
    const double x = block.Project().GetCooList()->Find(100)->X;
    VxPointList rejected;
    VxAutoOrientGlobal global(&block.Project(), 0.005, &rejected, &context);
    EXPECT_FALSE(global.DoAutoGlobalOrientation()) << c.what;
    EXPECT_EQ(runs, c.cancel ? 0 : 1) << c.what;
    EXPECT_EQ(block.Project().GetCooList()->Find(100)->X, x) << c.what;
    EXPECT_TRUE(orient_test::FileNames(context.GetEngineDirectory()).empty()) << c.what;
  }
  // Without a context nothing is written anywhere.
  orient_test::PrepBlock block;
  VxAutoOrientGlobal alone(&block.Project(), 0.005, nullptr);
  EXPECT_FALSE(alone.DoAutoGlobalOrientation());
  EXPECT_TRUE(orient_test::FileNames(block.folder.dir).empty());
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
