// The robust relative orientation: when it searches and with which subsets,
// against OpenCV's RANSAC on pairs with mismatched ids, what it leaves in
// the photos, its failures, the possibility check and its determinism.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "compute/orient/tests/RelorTestSupport.h"
#include "core/base/VxParallelFor.h"
#include "core/base/VxRand.h"
#include "core/geometry/VxGenerateRandomIndex.h"

namespace orient_test {
namespace {

class RobustRelor : public TestRelor {
 public:
  // Without a protocol: a kit project's log file would land in the
  // current folder.
  explicit RobustRelor(VxProject* project = nullptr) : VxOrientProjectUpdate(project), TestRelor(project) {
    SetLog(false);
  }

  void MoveRandomSubsetToWorking(VxGenerateRandomIndex& generator, int size) override {
    subsetSizes.push_back(size);
    TestRelor::MoveRandomSubsetToWorking(generator, size);
  }
  bool Notify() const { return m_bNotify; }
  using TestRelor::DoRobustRelorImproveStep;
  using TestRelor::MovePairsToWorking;

  std::vector<int> subsetSizes;
};

// What a photo's image measurements hold, in list order.
struct ImoState {
  unsigned int id;
  int flags;
  double dx, dy, redu;
  bool operator==(const ImoState& o) const {
    return id == o.id && flags == o.flags && dx == o.dx && dy == o.dy && redu == o.redu;
  }
};

std::vector<ImoState> StateOf(VxPhoto* photo) {
  std::vector<ImoState> out;
  for (const VxPoint* p = photo->FirstImo(); p; p = p->Next())
    out.push_back({p->GetId(), p->GetFlag(), p->Dx, p->Dy, p->Redu1});
  return out;
}

std::set<unsigned int> WorkingIds(const VxRelativeOrientation& relor) {
  std::set<unsigned int> ids;
  for (int k : relor.GetWorkingPairs()) ids.insert(relor.GetPairLeft(k).GetId());
  return ids;
}

KitOptions Noise(double pixels, uint64_t seed = 1) {
  KitOptions o;
  o.noisePixels = pixels;
  o.seed = seed;
  return o;
}

// Deletes image measurements of the first photo until exactly n points are
// measured in both photos.
void KeepCommon(KitProject& kit, int n) {
  int common = 0;
  for (VxPoint* p = kit.Photo(1)->FirstImo(); p;) {
    VxPoint* next = p->Next();
    if (kit.Photo(2)->FindImo(p->GetId()) && ++common > n) delete kit.Photo(1)->GetImoList()->Subtract(p);
    p = next;
  }
  ASSERT_EQ(common > n ? n : common, n);
}

TEST(RobustRelor, WhenItSearchesAndWithWhichSubsets) {
  struct Case {
    const char* name;
    int points;
    std::function<void(KitProject&)> spoil;
    std::function<double(KitProject&)> threshold;  // null: the default
    eOrientStat status;
    std::vector<eOrientStat> messages;
    int subsetSize;  // 0: no search
  };
  auto mismatch = [](double fraction) { return [fraction](KitProject& kit) { kit.MismatchIds(2, fraction, 4); }; };
  // sigma0 of the plain computation over all points.
  auto plainSigma0 = [](KitProject& kit) {
    TestRelor plain;
    plain.Use(kit.Photo(1), kit.Photo(2));
    EXPECT_EQ(plain.DoRelor(false, false), Ok);
    return plain.GetRelorSigma0();
  };
  const Case cases[] = {
      {"4 points: 2, no status message", 4, nullptr, nullptr, ErrorLessThanMinRelorPoint, {MsgOrientCalc}, 0},
      {"7 points failing plainly: that status, no search",
       7,
       [](KitProject& kit) { kit.Photo(2)->GetCamera().c = 0; },
       nullptr,
       ErrorZeroPrincipalDistance,
       {MsgOrientCalc, ErrorZeroPrincipalDistance},
       0},
      {"threshold = the plain sigma0: accepted, no search", 30, nullptr, plainSigma0, Ok, {MsgOrientCalc, Ok}, 0},
      {"9 points with a gross error across the base: subsets of 6",
       9,
       [](KitProject& kit) { kit.Photo(2)->FindImo(3)->Y += 40 * 0.004; },
       nullptr,
       Ok,
       {MsgOrientCalc, Ok},
       6},
      {"31 points, mismatched ids: subsets of 8", 31, mismatch(0.2), nullptr, Ok, {MsgOrientCalc, Ok}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KitProject kit(StereoPair(PairKind::Convergent, c.points + 10, 17), Noise(0.25));
    KeepCommon(kit, c.points);
    if (c.spoil) c.spoil(kit);
    const double threshold = c.threshold ? c.threshold(kit) : 0.0;
    RobustRelor relor(&kit.Project());
    relor.SetPhotoLeft(kit.Photo(1));
    relor.SetPhotoRight(kit.Photo(2));
    VxSrand(5);
    EXPECT_EQ(relor.RobustDoRelor(false, true, threshold), c.status);
    ASSERT_EQ(relor.messages.size(), c.messages.size());
    for (size_t i = 0; i < c.messages.size(); ++i) EXPECT_EQ(relor.messages[i].status, c.messages[i]) << i;
    EXPECT_EQ(relor.GetRelorErrorImo(), c.subsetSize > 0);
    if (c.subsetSize == 0) {
      EXPECT_TRUE(relor.subsetSizes.empty());
    } else {
      ASSERT_FALSE(relor.subsetSizes.empty());
      for (int size : relor.subsetSizes) EXPECT_EQ(size, c.subsetSize);
    }
    EXPECT_TRUE(relor.Notify());
  }

  // Two shots from one place and direction: 9, no status message.
  KitScene scene = StereoPair(PairKind::Normal, 30, 2);
  scene.photos[1] = scene.photos[0];
  scene.photos[1].id = 2;
  KitProject same(scene, Noise(0.3));
  RobustRelor relor;
  relor.SetPhotoLeft(same.Photo(1));
  relor.SetPhotoRight(same.Photo(2));
  EXPECT_EQ(relor.RobustDoRelor(false, true, 0), ErrorSamePhotoPos);
  EXPECT_EQ(relor.messages.size(), 1u);
}

// The kit pair with a fraction of the second photo's ids mismatched (the
// first photo keeps its order), and the ids that still pair the same point.
struct SpoiledPair {
  KitProject kit;
  std::set<unsigned int> consistent;

  SpoiledPair(int points, double fraction, uint64_t seed)
      : kit(StereoPair(PairKind::Convergent, points, seed), Noise(0.25, seed)) {
    for (const VxPoint* p = kit.Photo(2)->FirstImo(); p; p = p->Next()) consistent.insert(p->GetId());
    std::vector<unsigned int> before;
    for (const VxPoint* p = kit.Photo(2)->FirstImo(); p; p = p->Next()) before.push_back(p->GetId());
    kit.MismatchIds(2, fraction, seed + 1);
    size_t i = 0;
    for (const VxPoint* p = kit.Photo(2)->FirstImo(); p; p = p->Next(), ++i)
      if (p->GetId() != before[i]) consistent.erase(p->GetId());
  }
};

double F1(const std::set<unsigned int>& a, const std::set<unsigned int>& b) {
  size_t both = 0;
  for (unsigned int id : a) both += b.count(id);
  return 2.0 * both / static_cast<double>(a.size() + b.size());
}

TEST(RobustRelor, AgreesWithOpenCvOnPairsWithMismatchedIds) {
  const struct {
    int points;
    double fraction;
  } cases[] = {{100, 0.2}, {100, 0.25}, {300, 0.2}, {300, 0.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.points << " points, " << c.fraction << " mismatched");
    SpoiledPair pair(c.points, c.fraction, 24);
    VxPhoto* left = pair.kit.Photo(1);
    VxPhoto* right = pair.kit.Photo(2);
    const std::vector<ImoState> leftBefore = StateOf(left), rightBefore = StateOf(right);
    RobustRelor relor(&pair.kit.Project());
    relor.SetPhotoLeft(left);
    relor.SetPhotoRight(right);
    VxSrand(11);
    ASSERT_EQ(relor.RobustDoRelor(false, false, 0), Ok);
    EXPECT_TRUE(relor.GetRelorErrorImo());
    const double x = relor.DefaultThreshold();

    // The consensus against OpenCV's inliers (same threshold) and the
    // truth.
    std::vector<cv::Point2d> a, b;
    CommonCvPoints(left, right, a, b);
    cv::Mat mask;
    const RelativePose opencv = OpenCvPose(left, right, x, &mask);
    std::set<unsigned int> cvInliers;
    {
      size_t i = 0;
      for (const VxPoint* l = left->FirstImo(); l; l = l->Next())
        if (right->FindImo(l->GetId()) && mask.at<uchar>(static_cast<int>(i++))) cvInliers.insert(l->GetId());
    }
    const std::set<unsigned int> ours = WorkingIds(relor);
    EXPECT_GE(F1(ours, cvInliers), 0.95);
    EXPECT_GE(F1(ours, pair.consistent), 0.95);
    // The pose within 3 sigma of the truth (the seed gives a consensus
    // without a mismatched pair that fits by chance: one such pair
    // within 2 pixels of its line may shift the pose by several sigma).
    const RelativePose truth = TruePose(*pair.kit.Truth().FindPhoto(relor.GetPhotoLeft()->GetId()),
                                        *pair.kit.Truth().FindPhoto(relor.GetPhotoRight()->GetId()));
    const RelativePose pose = PoseOf(relor);
    const double variance = CoplanarityVariance(relor);
    const VxMatrix& q = relor.GetQxx();
    const double rotationSigma = std::sqrt(variance * (q[3][3] + q[4][4] + q[5][5]));
    const VxRelorStartvalue& v = relor.GetStartValue();
    const double baseSigma = std::sqrt(variance * (q[1][1] + q[2][2])) / std::hypot(v.GetBx(), v.GetBy(), v.GetBz());
    EXPECT_LT(RotationAngle(pose.R, truth.R), 3 * rotationSigma);
    EXPECT_LT(DirectionAngle(pose.t, truth.t), 3 * baseSigma);
    // OpenCV's pose is the minimal-sample solution of its best sample,
    // not adjusted over the inliers (up to about 20 sigma of ours here):
    // it agrees in the solution, not in the precision.
    EXPECT_LT(RotationAngle(opencv.R, pose.R), 0.01);
    EXPECT_LT(DirectionAngle(opencv.t, pose.t), 0.01);

    // In both photos: the rejected measurements at the front with 0x480
    // and no residuals, the others in their old order with 0x80 where
    // used.
    for (auto [photo, before] : {std::pair{left, &leftBefore}, std::pair{right, &rightBefore}}) {
      const std::vector<ImoState> after = StateOf(photo);
      ASSERT_EQ(after.size(), before->size());
      size_t rejected = 0;
      while (rejected < after.size() && after[rejected].flags & VxImoFlagRejected) ++rejected;
      EXPECT_EQ(rejected, relor.GetRestPairs().size());
      std::vector<unsigned int> oldOrder, newOrder;
      std::set<unsigned int> rejectedIds;
      for (size_t i = 0; i < rejected; ++i) {
        EXPECT_EQ(after[i].flags & 0x780, 0x480);
        EXPECT_EQ(after[i].dx, 0.0);
        EXPECT_EQ(after[i].redu, 0.0);
        rejectedIds.insert(after[i].id);
      }
      for (size_t i = rejected; i < after.size(); ++i) {
        EXPECT_EQ(after[i].flags & VxImoFlagRejected, 0);
        EXPECT_EQ((after[i].flags & VxImoFlagRelor) != 0, ours.count(after[i].id) == 1);
        newOrder.push_back(after[i].id);
      }
      for (const ImoState& s : *before)
        if (!rejectedIds.count(s.id)) oldOrder.push_back(s.id);
      EXPECT_EQ(newOrder, oldOrder);
    }
  }
}

TEST(RobustRelor, AllIdsMismatchedFailsAndLeavesThePhotosAlone) {
  SpoiledPair pair(60, 1.0, 31);
  VxPhoto* left = pair.kit.Photo(1);
  VxPhoto* right = pair.kit.Photo(2);
  left->FirstImo()->SetFlag(VxImoFlagRelor);  // an old mark stays too
  left->FirstImo()->Dx = 0.5;
  const std::vector<ImoState> leftBefore = StateOf(left), rightBefore = StateOf(right);
  RobustRelor relor(&pair.kit.Project());
  relor.SetPhotoLeft(left);
  relor.SetPhotoRight(right);
  VxSrand(3);
  EXPECT_EQ(relor.RobustDoRelor(false, false, 0), ErrorNoConvergence);
  EXPECT_FALSE(relor.subsetSizes.empty());
  EXPECT_TRUE(relor.GetWorkingPairs().empty());
  EXPECT_TRUE(StateOf(left) == leftBefore);
  EXPECT_TRUE(StateOf(right) == rightBefore);
  EXPECT_TRUE(relor.Notify());
}

// An improve step moves the rest pairs near their epipolar lines to the end
// of the working set and keeps the others as the rest, both in ascending
// ids.
TEST(RobustRelor, AnImproveStepTakesTheRestPairsNearTheirLinesInAscendingIds) {
  KitProject kit(StereoPair(PairKind::Normal, 30, 3), Noise(0.25));
  // Two measurements of the right photo far across their lines.
  std::set<unsigned int> spoiled;
  int position = 0;
  for (const VxPoint* p = kit.Photo(1)->FirstImo(); p; p = p->Next(), ++position)
    if (position == 11 || position == 14) spoiled.insert(p->GetId());
  for (unsigned int id : spoiled) kit.Photo(2)->FindImo(id)->Y += 100 * kit.Photo(2)->GetPixelSize();
  RobustRelor relor(&kit.Project());
  relor.SetPhotoLeft(kit.Photo(1));
  relor.SetPhotoRight(kit.Photo(2));
  const int n = relor.CollectCommonImos();
  ASSERT_GE(n, 20);
  const std::vector<int> first = {0, 1, 2, 3, 4, 5, 6, 7};  // a small model to start from
  relor.MovePairsToWorking(first);
  ASSERT_EQ(relor.DoRelor(false, false), Ok);
  ASSERT_EQ(relor.GetWorkingPairs(), first);
  EXPECT_EQ(relor.DoRobustRelorImproveStep(relor.DefaultThreshold()), Ok);

  std::vector<int> others;
  for (int k = 8; k < n; ++k) others.push_back(k);
  std::sort(others.begin(), others.end(),
            [&](int a, int b) { return relor.GetPairLeft(a).GetId() < relor.GetPairLeft(b).GetId(); });
  std::vector<int> working = first, rest;
  for (int k : others) (spoiled.count(relor.GetPairLeft(k).GetId()) ? rest : working).push_back(k);
  EXPECT_EQ(relor.GetWorkingPairs(), working);
  EXPECT_EQ(relor.GetRestPairs(), rest);
  EXPECT_EQ(rest.size(), 2u);
}

TEST(RobustRelor, PossibilityCheck) {
  struct Case {
    const char* name;
    int points;
    std::function<void(KitProject&)> spoil;
    bool possible;
    bool search;
  };
  const Case cases[] = {
      {"a clean pair", 30, nullptr, true, false},
      {"4 points", 4, nullptr, false, false},
      {"camera constant 0", 20, [](KitProject& kit) { kit.Photo(1)->GetCamera().c = 0; }, false, false},
      {"a measurement far outside: subsets", 20, [](KitProject& kit) { kit.Photo(2)->FindImo(5)->Y = 1e9; }, true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KitProject kit(StereoPair(PairKind::Normal, c.points + 10, 3), Noise(0.25));
    KeepCommon(kit, c.points);
    if (c.spoil) c.spoil(kit);
    const std::vector<ImoState> leftBefore = StateOf(kit.Photo(1)), rightBefore = StateOf(kit.Photo(2));
    RobustRelor relor(&kit.Project());
    relor.SetPhotoLeft(kit.Photo(1));
    relor.SetPhotoRight(kit.Photo(2));
    VxSrand(2);
    EXPECT_EQ(relor.CheckIsRelorPossible(0), c.possible);
    EXPECT_EQ(relor.subsetSizes.empty(), !c.search);
    for (int size : relor.subsetSizes) EXPECT_EQ(size, c.points > 15 ? 8 : 6);
    EXPECT_TRUE(relor.Notify());
    EXPECT_TRUE(StateOf(kit.Photo(1)) == leftBefore);
    EXPECT_TRUE(StateOf(kit.Photo(2)) == rightBefore);
  }
  // Two shots from one place.
  KitScene scene = StereoPair(PairKind::Normal, 30, 2);
  scene.photos[1] = scene.photos[0];
  scene.photos[1].id = 2;
  KitProject same(scene, Noise(0.3));
  RobustRelor relor;
  relor.SetPhotoLeft(same.Photo(1));
  relor.SetPhotoRight(same.Photo(2));
  EXPECT_FALSE(relor.CheckIsRelorPossible(0));
}

// Above 4000 pairs the trials see 4000 of them; the best result is grown
// over all. Every pair ends in the working or the rest lists, the consensus
// is the consistent pairs, the search stops long before its maximum of
// trials (12 % wrong ids), and the result does not depend on the threads.
TEST(RobustRelor, ManyPairsTrialsOnAGridChoiceAndOneGrowingOverAll) {
  struct Result {
    eOrientStat status;
    std::set<unsigned int> ids;
    int rest;
    std::vector<int> subsets;
    double values[9];
  };
  auto run = [](SpoiledPair& pair, int threads) {
    const int previous = VxGetParallelCount();
    VxSetParallelCount(threads);
    RobustRelor relor(&pair.kit.Project());
    relor.SetPhotoLeft(pair.kit.Photo(1));
    relor.SetPhotoRight(pair.kit.Photo(2));
    VxSrand(9);
    Result r;
    r.status = relor.RobustDoRelor(false, false, 0);
    VxSetParallelCount(previous);
    r.ids = WorkingIds(relor);
    r.rest = relor.GetRestCount();
    r.subsets = relor.subsetSizes;
    const VxRelorStartValueElem& v = relor.GetStartValue().Values();
    const double values[9] = {v.Omega1, v.Phi1, v.Kappa1, v.Omega2, v.Phi2, v.Kappa2, v.Bx, v.By, v.Bz};
    std::copy(values, values + 9, r.values);
    EXPECT_EQ(relor.GetCommonImoCount(), static_cast<int>(r.ids.size()) + r.rest);
    return r;
  };
  SpoiledPair pair(6000, 0.12, 52);
  const Result one = run(pair, 1);
  ASSERT_EQ(one.status, Ok);
  EXPECT_GT(one.ids.size(), 4000u);  // grown beyond the trials' pairs
  EXPECT_GE(F1(one.ids, pair.consistent), 0.98);
  const int maxTrials = static_cast<int>(std::log(6000.0) * 3.5 + 45);
  EXPECT_GE(one.subsets.size(), 10u);
  EXPECT_LT(static_cast<int>(one.subsets.size()), maxTrials);
  for (int size : one.subsets) EXPECT_EQ(size, 8);
  SpoiledPair again(6000, 0.12, 52);
  const Result four = run(again, 4);
  EXPECT_EQ(four.ids, one.ids);
  EXPECT_EQ(four.subsets, one.subsets);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(four.values[i], one.values[i]) << i;
}

TEST(RobustRelor, TheSameSeedGivesTheSameResultOnAnyNumberOfThreads) {
  struct Result {
    std::set<unsigned int> ids;
    double values[9];
    std::vector<ImoState> left;
  };
  auto run = [](int threads, unsigned int seed) {
    SpoiledPair pair(400, 0.25, 41);
    const int previous = VxGetParallelCount();
    VxSetParallelCount(threads);
    RobustRelor relor(&pair.kit.Project());
    relor.SetPhotoLeft(pair.kit.Photo(1));
    relor.SetPhotoRight(pair.kit.Photo(2));
    VxSrand(seed);
    EXPECT_EQ(relor.RobustDoRelor(false, false, 0), Ok);
    VxSetParallelCount(previous);
    Result r;
    r.ids = WorkingIds(relor);
    const VxRelorStartValueElem& v = relor.GetStartValue().Values();
    const double values[9] = {v.Omega1, v.Phi1, v.Kappa1, v.Omega2, v.Phi2, v.Kappa2, v.Bx, v.By, v.Bz};
    std::copy(values, values + 9, r.values);
    r.left = StateOf(pair.kit.Photo(1));
    return r;
  };
  const Result one = run(1, 7), four = run(4, 7), again = run(1, 7);
  for (const Result* r : {&four, &again}) {
    EXPECT_EQ(r->ids, one.ids);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(r->values[i], one.values[i]) << i;
    EXPECT_TRUE(r->left == one.left);
  }
}
}  // namespace
}  // namespace orient_test
