// The steps of the automatic model orientation: the relative orientations
// of the model's pairs, the weak and dense measurements held back, and the
// search of the next pair in the photos' neighbour tables.

#include "compute/autoorient/VxAutoModelOrientation.h"
#include "compute/autoorient/VxAutoOrientContext.h"
#include "compute/autoorient/VxAutoOrientHelpers.h"
#include "compute/autoorient/VxAutoRelorModel.h"
#include "compute/orient/tests/BundleTestSupport.h"
#include "compute/project/VxProject.h"
#include "core/base/VxMsgTarget.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

namespace {

struct RecordingTarget : VxMsgTarget {
  bool Post(unsigned int msg, VxWParam w, VxLParam l) override {
    const std::lock_guard<std::mutex> lock(mutex);
    posted.emplace_back(msg, static_cast<long long>(w), static_cast<long long>(l));
    return true;
  }
  std::mutex mutex;
  std::vector<std::tuple<unsigned, long long, long long>> posted;
};

VxIdPairTable Chain(unsigned n) {
  VxIdPairTable table;
  for (unsigned id = 1; id < n; ++id) table.Add(VxIdPair(id, id + 1));
  return table;
}

struct Photos {
  explicit Photos(int n) {
    for (int id = 1; id <= n; ++id) project.GetPhotoList()->Add(new VxPhoto(static_cast<unsigned>(id)));
  }
  // n points measured in every photo listed, ids from first on.
  void Share(std::initializer_list<unsigned> photos, unsigned first, int n) {
    for (unsigned photo : photos)
      for (int i = 0; i < n; ++i)
        project.FindPhoto(photo)->AddImoFast(VxPoint(first + static_cast<unsigned>(i)), NoBikoConversion);
  }
  int Count(unsigned photo) { return project.FindPhoto(photo)->CountImo(); }
  VxProject project;
};

}  // namespace

TEST(VxAutoModelOrientation, Remove2ImoMeasures) {
  // Photo 1: 25 points of three rays and 50 two-ray points shared with
  // photo 4, which has 40 points of three rays itself.
  auto build = [](Photos& p) {
    p.Share({1, 2, 3}, 1, 25);
    p.Share({1, 4}, 1000, 50);
    p.Share({4, 5, 6}, 3000, 40);
    p.Share({5}, 9000, 1);
  };
  {
    // Four photos in the model: nothing moves.
    Photos p(6);
    build(p);
    VxAutoModelOrientation orientation(&p.project);
    VxAutoRelorModel model(Chain(4));
    orientation.Remove2ImoMeasures(model);
    EXPECT_EQ(p.Count(1), 75);
    EXPECT_TRUE(orientation.m_WeakImos.IsEmpty());
  }
  {
    // Five photos: it runs.
    Photos p(6);
    build(p);
    VxAutoModelOrientation orientation(&p.project);
    VxAutoRelorModel model(Chain(5));
    orientation.Remove2ImoMeasures(model);
    EXPECT_EQ(p.Count(1), 60);
    EXPECT_EQ(orientation.m_WeakImos.Count(), 2 * 15 + 1);
  }
  Photos p(6);
  build(p);
  RecordingTarget target;
  VxAutoMeasureComm comm;
  comm.SetHWnd(&target);
  VxAutoOrientContext context(orient_test::InProcessEngine(), &comm);
  VxAutoModelOrientation orientation(&p.project, &context);
  VxAutoRelorModel model(Chain(6));
  orientation.Remove2ImoMeasures(model);
  // 60 - 25 = 35 pairs back, each one measurement in photo 1 and one in 4.
  EXPECT_EQ(p.Count(1), 60);
  EXPECT_EQ(p.Count(4), 75);
  EXPECT_EQ(p.Count(5), 40);
  EXPECT_EQ(orientation.m_WeakImos.Count(), 2 * 15 + 1);
  EXPECT_TRUE(orientation.m_ThinnedImos.IsEmpty());
  // The first pairs by id came back; the image counts are stored.
  EXPECT_NE(p.project.FindPhoto(1)->GetImoList()->Find(1034), nullptr);
  EXPECT_EQ(p.project.FindPhoto(1)->GetImoList()->Find(1035), nullptr);
  EXPECT_EQ(p.project.FindPhoto(1)->GetImoList()->Find(7)->NImo, 3);
  EXPECT_EQ(p.project.FindPhoto(4)->GetImoList()->Find(1000)->NImo, 2);
  EXPECT_EQ(orientation.m_WeakImos.Find(9000)->NImo, 1);
  for (VxPoint* w = orientation.m_WeakImos.First(); w; w = w->Next()) EXPECT_LE(w->NImo, 2);
  using Post = std::tuple<unsigned, long long, long long>;
  EXPECT_EQ(target.posted, (std::vector<Post>{{1514, 0, 0}, {1514, 31, 0}}));
  comm.SetHWnd(nullptr);

  // Reset empties the stores.
  orientation.Reset();
  EXPECT_TRUE(orientation.m_WeakImos.IsEmpty());
}

TEST(VxAutoModelOrientation, NeighbourTablesGiveTheNextPair) {
  Photos p(5);
  VxIdMap<VxPhoto> photos(p.project.GetPhotoList());
  VxAutoModelOrientation orientation(&p.project);
  auto link = [&](unsigned a, unsigned b, int n) {
    p.project.FindPhoto(a)->m_RelorNeighbours.insert({n, static_cast<int>(b)});
    p.project.FindPhoto(b)->m_RelorNeighbours.insert({n, static_cast<int>(a)});
  };
  int a = 0, b = 0;
  EXPECT_FALSE(orientation.FindBestPair(photos, a, b));
  EXPECT_FALSE(orientation.FindNextPair(photos, a, b));
  link(1, 2, 40);
  link(2, 3, 90);
  link(3, 4, 90);  // a tie: the first photo's entry wins
  link(4, 5, 60);
  ASSERT_TRUE(orientation.FindBestPair(photos, a, b));
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(2, 3));
  // Nothing oriented: the best pair.
  ASSERT_TRUE(orientation.FindNextPair(photos, a, b));
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(2, 3));
  // 2 and 3 oriented: from them to an unoriented photo only.
  p.project.FindPhoto(2)->SetHasAOR(true);
  p.project.FindPhoto(3)->SetHasAOR(true);
  ASSERT_TRUE(orientation.FindNextPair(photos, a, b));
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(3, 4));
  orientation.RemoveNeighbourPair(photos, 3, 4);
  ASSERT_TRUE(orientation.FindNextPair(photos, a, b));
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(2, 1));
  orientation.RemoveNeighbourPair(photos, 1, 2);
  // Oriented photos without a candidate end the growth, even though 4 and
  // 5 still have their pair.
  EXPECT_FALSE(orientation.FindNextPair(photos, a, b));
  EXPECT_EQ(p.project.FindPhoto(4)->m_RelorNeighbours.size(), 1u);
  EXPECT_EQ(p.project.FindPhoto(2)->m_RelorNeighbours.size(), 1u);
  // Unknown photos and a photo paired with itself change nothing.
  orientation.RemoveNeighbourPair(photos, 4, 99);
  orientation.RemoveNeighbourPair(photos, 4, 4);
  EXPECT_EQ(p.project.FindPhoto(4)->m_RelorNeighbours.size(), 1u);
}

TEST(VxAutoModelOrientation, PairOfOrientedPhotosCountsAsAddedAtOnce) {
  Photos p(3);
  p.Share({1, 2, 3}, 1, 20);
  p.project.FindPhoto(1)->SetHasAOR(true);
  p.project.FindPhoto(2)->SetHasAOR(true);
  RecordingTarget target;
  VxAutoMeasureComm comm;
  comm.SetHWnd(&target);
  int runs = 0;
  VxAutoOrientContext context(orient_test::InProcessEngine(&runs), &comm);
  VxAutoModelOrientation orientation(&p.project, &context);
  EXPECT_TRUE(orientation.AddPhotoPair(1, 2));
  EXPECT_TRUE(orientation.AddPhotoPair(2, 1));
  // Missing photos and a photo paired with itself are refused.
  EXPECT_FALSE(orientation.AddPhotoPair(1, 9));
  EXPECT_FALSE(orientation.AddPhotoPair(-1, 2));
  EXPECT_FALSE(orientation.AddPhotoPair(3, 3));
  comm.SetHWnd(nullptr);
  // Nothing was computed, announced or taken out of the photos.
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(target.posted.empty());
  EXPECT_EQ(p.Count(1), 20);
  EXPECT_EQ(p.Count(2), 20);
  EXPECT_TRUE(orientation.m_RelorRejectedImos.IsEmpty());
  EXPECT_TRUE(p.project.GetCooList()->IsEmpty());
}

TEST(VxAutoModelOrientation, RelativeOrientationsOfTheModelPairs) {
  // The facade block, its photos paired along the strip.
  orient_test::PrepBlock block;
  RecordingTarget target;
  VxAutoMeasureComm comm;
  comm.SetHWnd(&target);
  VxAutoOrientContext context(orient_test::InProcessEngine(), &comm);
  VxAutoModelOrientation orientation(&block.Project(), &context);
  VxAutoRelorModel model(Chain(8));
  orientation.CheckRelativeOrientations(model);
  comm.SetHWnd(nullptr);
  // Progress: the start, each new percentage of the 7 pairs (from the
  // second pair on), the number of rejected measurements at the end.
  using Post = std::tuple<unsigned, long long, long long>;
  const long long rejected = orientation.m_RelorRejectedImos.Count();
  EXPECT_EQ(target.posted, (std::vector<Post>{{1504, 0, 0},
                                              {1504, 14, 2},
                                              {1504, 28, 2},
                                              {1504, 42, 2},
                                              {1504, 57, 2},
                                              {1504, 71, 2},
                                              {1504, 85, 2},
                                              {1504, rejected, 1}}));
  int bestCount = 0;
  for (VxPhoto* photo = block.Project().FirstPhoto(); photo; photo = photo->Next()) {
    const unsigned id = photo->GetId();
    const std::size_t expected = (id == 1 || id == 8) ? 1u : 2u;
    EXPECT_EQ(photo->m_RelorNeighbours.size(), expected) << id;
    for (const auto& [n, neighbour] : photo->m_RelorNeighbours) {
      EXPECT_EQ(std::abs(neighbour - static_cast<int>(id)), 1) << id;
      EXPECT_GE(n, 5);
      bestCount = std::max(bestCount, n);
    }
  }
  // The best pair has the most common measurements, both photos know it.
  VxPhoto* first = block.Project().FindPhoto(model.m_BestPair.GetFirst());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_RelorNeighbours.begin()->first, bestCount);
  EXPECT_EQ(model.m_BestPair.GetSecond(), model.m_BestPair.GetFirst() + 1);
  // Every measurement rejected by a pair left its photo.
  for (VxPoint* r = orientation.m_RelorRejectedImos.First(); r; r = r->Next()) {
    EXPECT_TRUE(r->IsFlagSet(0x400));
    EXPECT_EQ(block.Project().FindPhoto(r->GetPhotoId())->GetImoList()->Find(r->GetId()), nullptr);
  }
}

TEST(VxAutoModelOrientation, ModelsPlacedIntoTheBlock) {
  // The facade block without orientations or object points: the first
  // model defines the local system, the next ones join the block.
  orient_test::PrepBlock block;
  VxProject& project = block.Project();
  project.GetCooList()->Destroy();
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) photo->SetHasAOR(false);
  VxAutoModelOrientation orientation(&project);
  auto add = [&](unsigned a, unsigned b) {
    orientation.SetPhotoLeft(project.FindPhoto(a));
    orientation.SetPhotoRight(project.FindPhoto(b));
    if (orientation.RobustDoRelor(false, false, PairSigma(project.FindPhoto(a), project.FindPhoto(b), 1.0)) != 0)
      return false;
    MoveRejectedImos(project.FindPhoto(a)->GetImoList(), &orientation.m_RelorRejectedImos);
    MoveRejectedImos(project.FindPhoto(b)->GetImoList(), &orientation.m_RelorRejectedImos);
    return orientation.AddModelToBlock();
  };
  ASSERT_TRUE(add(1, 2));
  const int firstModel = project.GetCooList()->Count();
  EXPECT_GT(firstModel, 20);
  EXPECT_TRUE(project.FindPhoto(1)->HasAOR() && project.FindPhoto(2)->HasAOR());
  EXPECT_FALSE(project.FindPhoto(3)->HasAOR());
  // The first model's points span the local system: its first point at the
  // origin, the second on the X axis at the scale distance 10.
  const VxPoint* origin = project.GetCooList()->First();
  double nearOrigin = 1e9;
  for (const VxPoint* p = origin; p; p = p->Next())
    nearOrigin = std::min(nearOrigin, std::sqrt(p->X * p->X + p->Y * p->Y + p->Z * p->Z));
  EXPECT_LT(nearOrigin, 1e-6);

  // The next models join the block; the placed centres are the true ones
  // up to a similarity: their distance ratios agree.
  ASSERT_TRUE(add(2, 3));
  ASSERT_TRUE(add(3, 4));
  EXPECT_TRUE(project.FindPhoto(4)->HasAOR());
  EXPECT_GT(project.GetCooList()->Count(), firstModel);
  auto centre = [&](unsigned id) {
    double x, y, z;
    project.FindPhoto(id)->GetPosAOR(&x, &y, &z);
    return VxVector(x, y, z);
  };
  auto truth = [&](unsigned id) {
    const orient_test::KitPhoto* p = block.kit.Truth().FindPhoto(id);
    return VxVector(p->X0[0], p->X0[1], p->X0[2]);
  };
  auto length = [](const VxVector& v) { return std::sqrt(v * v); };
  const double placed = length(centre(4) - centre(1)) / length(centre(2) - centre(1));
  const double real = length(truth(4) - truth(1)) / length(truth(2) - truth(1));
  EXPECT_NEAR(placed, real, 0.02 * real);
}
