// Robust estimation of the 3D similarity transformation from random subsets:
// outlier separation, failure paths, the output order and reproducibility.
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>

#include "Trafo3dTestKit.h"
#include "core/base/VxRand.h"
#include "core/geometry/VxBoundingBox3d.h"
#include "core/geometry/VxTrafo3d.h"
#include "core/geometry/VxTrafo3dRobust.h"

using namespace trafo3dtest;

namespace {

// Sources in general position over a 100-unit cube, their images under a
// known similarity, and the robust call's outputs.
struct Scene {
  VxPointList sources, targets;
  Similarity truth;
  VxPointList out, rejected, rejectedTargets;
  VxTrafo3d t;

  Scene(int n, unsigned int seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 100);
    for (int i = 0; i < n; ++i) sources.Add(new VxPoint(static_cast<unsigned int>(i + 1), u(rng), u(rng), u(rng)));
    truth.s = 0.37;
    truth.R = RandomRotation(rng);
    truth.t = Eigen::Vector3d(5000, -300, 12);
    truth.Map(sources, targets);
  }

  void Displace(unsigned int id, const Eigen::Vector3d& by) {
    VxPoint* q = targets.Find(id);
    q->X += by.x();
    q->Y += by.y();
    q->Z += by.z();
  }

  eTrafo3DStatus Run(double maxResidual, bool absolute, int minPoints = 4, bool withRejectedList = true) {
    return t.RobustCalcByControlPointsAndTransform(&out, withRejectedList ? &rejected : nullptr, &rejectedTargets,
                                                   targets, sources, maxResidual, absolute, 0.8, minPoints, false, 3,
                                                   2);
  }

  double RotationError() const { return (RotationBlock(t.m_Rotation) - truth.R).cwiseAbs().maxCoeff(); }
  // Largest distance between the solution's and the truth's image of a source.
  double MappingError() const {
    const VxMatrix h = t.GetAsMatrix();
    double worst = 0;
    for (const VxPoint* p = sources.First(); p; p = p->Next()) {
      double x = p->X, y = p->Y, z = p->Z;
      h.PTrans3D(&x, &y, &z);
      worst = std::max(worst, (Eigen::Vector3d(x, y, z) - truth(Position(*p))).norm());
    }
    return worst;
  }
};

std::string Describe(const VxPointList& list) {
  std::string s;
  for (const VxPoint* p = list.First(); p; p = p->Next())
    s += std::to_string(p->GetId()) + ":" + std::to_string(p->X) + "," + std::to_string(p->Y) + "," +
         std::to_string(p->Z) + ":" + std::to_string(p->GetFlag()) + " ";
  return s;
}

}  // namespace

TEST(VxTrafo3dRobust, ConsistentDataNeedsNoTrial) {
  Scene scene(10, 1);
  VxSrand(21);
  EXPECT_EQ(scene.Run(0.01, true), Trafo3dStatusOk);
  // No draw was made.
  const int next = VxRand();
  VxSrand(21);
  EXPECT_EQ(next, VxRand());
  EXPECT_EQ(scene.out.Count(), 10);
  EXPECT_TRUE(scene.rejected.IsEmpty());
  EXPECT_TRUE(scene.rejectedTargets.IsEmpty());
  EXPECT_LT(scene.RotationError(), 1e-10);
  for (const VxPoint* p = scene.out.First(); p; p = p->Next()) {
    EXPECT_TRUE(p->IsFlagSet(VxTrafo3dWrittenFlag));
    EXPECT_FALSE(p->IsFlagSet(VxTrafo3dRejectedFlag));
    EXPECT_NEAR(p->X, scene.targets.Find(p->GetId())->X, 1e-9);
  }
}

// Eight common points, one displaced by 100 times the threshold: the first
// subset without it grows to the seven consistent points (more than 6.4), the
// final transformation rejects the displaced one and copies its partner,
// wherever it sits in the common-id order.
TEST(VxTrafo3dRobust, EightPointsOneDisplaced) {
  for (unsigned int displaced : {1u, 2u, 4u, 5u, 7u, 8u}) {
    Scene scene(8, 2);
    scene.Displace(displaced, Eigen::Vector3d(6, -7, 5) / std::sqrt(110.0) * 10.0);
    VxSrand(1234);
    ASSERT_EQ(scene.Run(0.1, true), Trafo3dStatusOk) << displaced;
    EXPECT_EQ(Ids(scene.rejected), std::to_string(displaced));
    EXPECT_TRUE(scene.rejected.First()->IsFlagSet(VxTrafo3dRejectedFlag));
    EXPECT_NEAR(std::hypot(scene.rejected.First()->Dx, scene.rejected.First()->Dy, scene.rejected.First()->Dz), 10.0,
                1e-8);
    ASSERT_EQ(Ids(scene.rejectedTargets), std::to_string(displaced));
    EXPECT_EQ(scene.rejectedTargets.First()->X, scene.targets.Find(displaced)->X);
    EXPECT_EQ(scene.out.Count(), 7);
    EXPECT_LT(scene.RotationError(), 1e-10);
    EXPECT_LT(scene.MappingError(), 1e-9);
  }
}

TEST(VxTrafo3dRobust, GrossOutliersAreAllFlagged) {
  for (double fraction : {0.1, 0.2, 0.3}) {
    for (int n : {20, 40, 60}) {
      for (unsigned int seed = 1; seed <= 3; ++seed) {
        Scene scene(n, 100 * seed + n);
        std::mt19937 rng(seed);
        std::normal_distribution<double> noise(0, 0.001 * 37 / 3);  // 0.1 % of the target extent
        for (VxPoint* q = scene.targets.First(); q; q = q->Next()) {
          q->X += noise(rng);
          q->Y += noise(rng);
          q->Z += noise(rng);
        }
        // Outliers at random places in the list, displaced by 5 to 30 % of the extent.
        std::vector<unsigned int> ids;
        for (int i = 1; i <= n; ++i) ids.push_back(static_cast<unsigned int>(i));
        std::shuffle(ids.begin(), ids.end(), rng);
        const int outliers = static_cast<int>(std::lround(fraction * n));
        std::set<unsigned int> bad(ids.begin(), ids.begin() + outliers);
        std::uniform_real_distribution<double> size(2, 11);
        std::normal_distribution<double> g;
        for (unsigned int id : bad) {
          const Eigen::Vector3d dir = Eigen::Vector3d(g(rng), g(rng), g(rng)).normalized();
          scene.Displace(id, dir * size(rng));
        }
        VxSrand(seed);
        ASSERT_EQ(scene.Run(0.4, true), Trafo3dStatusOk) << fraction << " " << n << " " << seed;
        std::set<unsigned int> rejected;
        for (const VxPoint* p = scene.rejected.First(); p; p = p->Next()) {
          EXPECT_TRUE(p->IsFlagSet(VxTrafo3dRejectedFlag));
          rejected.insert(p->GetId());
        }
        EXPECT_EQ(rejected, bad) << fraction << " " << n << " " << seed;
        EXPECT_EQ(scene.out.Count(), n - outliers);
        EXPECT_LT(scene.RotationError(), 1e-3) << fraction << " " << n << " " << seed;
        EXPECT_LT(scene.MappingError(), 0.05) << fraction << " " << n << " " << seed;
      }
    }
  }
}

// Small sets with gross outliers at random places of the list, 100 runs each
// with fixed seeds: the runs that end with the exact outlier set. Subsets
// drawn with every index equally likely leave out an outlier in the middle
// of the list as often as one at its ends.
TEST(VxTrafo3dRobust, FewPointsWithOutliersAreSeparatedMostOfTheTime) {
  const struct {
    int n;
    double share;
    int atLeast;
  } cases[] = {{8, 0.1, 95}, {10, 0.2, 85}, {15, 0.3, 70}};  // draws from the sum of three: 65, 51, 57
  for (const auto& c : cases) {
    const int outliers = static_cast<int>(std::lround(c.share * c.n));
    int separated = 0;
    for (unsigned int seed = 1; seed <= 100; ++seed) {
      Scene scene(c.n, 1000 * seed + static_cast<unsigned int>(c.n));
      std::mt19937 rng(seed);
      std::vector<unsigned int> ids;
      for (int i = 1; i <= c.n; ++i) ids.push_back(static_cast<unsigned int>(i));
      std::shuffle(ids.begin(), ids.end(), rng);
      const std::set<unsigned int> bad(ids.begin(), ids.begin() + outliers);
      std::normal_distribution<double> g;
      for (unsigned int id : bad) scene.Displace(id, Eigen::Vector3d(g(rng), g(rng), g(rng)).normalized() * 5.0);
      VxSrand(seed);
      if (scene.Run(0.1, true) != Trafo3dStatusOk) continue;
      std::set<unsigned int> rejected;
      for (const VxPoint* p = scene.rejected.First(); p; p = p->Next()) rejected.insert(p->GetId());
      if (rejected == bad) ++separated;
    }
    EXPECT_GE(separated, c.atLeast) << c.n << " " << c.share;
  }
}

TEST(VxTrafo3dRobust, SameSeedSameResult) {
  std::string first;
  VxTrafo3dData firstParameters;
  for (int run = 0; run < 2; ++run) {
    Scene scene(30, 7);
    for (unsigned int id : {3u, 9u, 14u, 22u, 27u, 30u}) scene.Displace(id, Eigen::Vector3d(1, 2, -2) * (1 + id % 4));
    VxSrand(99);
    ASSERT_EQ(scene.Run(0.2, true), Trafo3dStatusOk);
    const std::string result = Describe(scene.out) + "|" + Describe(scene.rejected);
    if (run == 0) {
      first = result;
      firstParameters = scene.t;
    } else {
      EXPECT_EQ(result, first);
      EXPECT_EQ(scene.t.m_dScale, firstParameters.m_dScale);
      EXPECT_TRUE(scene.t.m_Translation == firstParameters.m_Translation);
    }
  }
}

// out receives the rejected points (without a rejected list), the accepted
// ones, the transformed sources without partner, then the targets without
// partner; the inputs stay as they were.
TEST(VxTrafo3dRobust, OutputOrder) {
  for (bool withRejectedList : {false, true}) {
    Scene scene(9, 3);
    scene.sources.Add(new VxPoint(40, 1, 2, 3));
    scene.sources.Add(new VxPoint(41, 4, 5, 6));
    scene.sources.Last()->SetFlag(VxTrafo3dRejectedFlag | 0x1);
    scene.targets.Add(new VxPoint(50, 7, 8, 9));
    scene.targets.Add(new VxPoint(51, 1, 1, 1));
    scene.targets.Last()->SetFlag(VxTrafo3dWrittenFlag);
    scene.Displace(1, Eigen::Vector3d(0, 0, 20));
    const std::string sourcesBefore = Describe(scene.sources), targetsBefore = Describe(scene.targets);
    VxSrand(4);
    ASSERT_EQ(scene.Run(0.5, true, 4, withRejectedList), Trafo3dStatusOk);

    std::vector<unsigned int> order;
    for (const VxPoint* p = scene.out.First(); p; p = p->Next()) order.push_back(p->GetId());
    ASSERT_EQ(order.size(), withRejectedList ? 12u : 13u);
    size_t at = 0;
    if (!withRejectedList)
      EXPECT_EQ(order[at++], 1u);
    else
      EXPECT_EQ(Ids(scene.rejected), "1");
    std::set<unsigned int> accepted(order.begin() + at, order.begin() + at + 8);
    EXPECT_EQ(accepted, (std::set<unsigned int>{2, 3, 4, 5, 6, 7, 8, 9}));
    at += 8;
    EXPECT_EQ(std::vector<unsigned int>(order.begin() + at, order.end()), (std::vector<unsigned int>{40, 41, 50, 51}));

    // Sources without partner: transformed, both bits cleared, no residual.
    const VxPoint* p41 = scene.out.Find(41u);
    const Eigen::Vector3d expected = scene.truth(Eigen::Vector3d(4, 5, 6));
    EXPECT_LT((Position(*p41) - expected).norm(), 1e-9);
    EXPECT_EQ(p41->GetFlag(), 0x1);
    EXPECT_EQ(p41->Dx, 0);
    // Targets without partner: unchanged copies.
    EXPECT_EQ(scene.out.Find(51u)->GetFlag(), VxTrafo3dWrittenFlag);
    EXPECT_EQ(scene.out.Find(50u)->Y, 8);
    EXPECT_EQ(Describe(scene.sources), sourcesBefore);
    EXPECT_EQ(Describe(scene.targets), targetsBefore);
  }
}

TEST(VxTrafo3dRobust, FailuresLeaveTheOutputsAlone) {
  auto untouched = [](Scene& s) {
    EXPECT_EQ(Ids(s.out), "77");
    EXPECT_TRUE(s.rejected.IsEmpty());
    EXPECT_TRUE(s.rejectedTargets.IsEmpty());
  };
  {
    // Fewer common points than minPoints.
    Scene s(3, 4);
    s.out.Add(new VxPoint(77));
    EXPECT_EQ(s.Run(0.1, true), Trafo3dTooFewPoints);
    EXPECT_EQ(s.t.GetStatus(), Trafo3dTooFewPoints);
    untouched(s);
  }
  {
    // Six common points that fail together, fewer than 4 + 3.
    Scene s(6, 5);
    s.Displace(2, Eigen::Vector3d(30, 0, 0));
    s.out.Add(new VxPoint(77));
    EXPECT_EQ(s.Run(0.1, true), Trafo3dTooFewPoints);
    untouched(s);
  }
  {
    // No consistent subset: targets unrelated to the sources.
    Scene s(12, 6);
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> u(0, 100);
    for (VxPoint* q = s.targets.First(); q; q = q->Next()) q->X = u(rng), q->Y = u(rng), q->Z = u(rng);
    s.out.Add(new VxPoint(77));
    VxSrand(8);
    EXPECT_EQ(s.Run(1e-3, true), Trafo3dBadPointCombination);
    EXPECT_EQ(s.t.GetStatus(), Trafo3dBadPointCombination);
    untouched(s);
  }
}

// The relative threshold is that fraction of the largest edge of the box of
// the matched targets: 0.1 of a 50 x 20 x 5 box is 5.
TEST(VxTrafo3dRobust, RelativeThresholdFromTheTargetBox) {
  auto run = [](double displacement, double maxResidual, bool absolute) {
    VxPointList sources, targets, out, rejected;
    std::mt19937 rng(12);
    std::uniform_real_distribution<double> x(0, 50), y(0, 20), z(0, 5);
    for (unsigned int id = 1; id <= 30; ++id) {
      const double px = id == 1 ? 0 : (id == 2 ? 50 : x(rng));
      sources.Add(new VxPoint(id, px, id == 3 ? 0 : (id == 4 ? 20 : y(rng)), id == 5 ? 0 : (id == 6 ? 5 : z(rng))));
      targets.Add(new VxPoint(*sources.Last()));
    }
    // Far target points without partner do not widen the box.
    targets.Add(new VxPoint(99, 1000, 1000, 1000));
    targets.Find(20u)->Y += displacement;
    targets.Find(21u)->X += 40;  // a gross outlier starts the search
    VxTrafo3d t;
    VxSrand(3);
    EXPECT_EQ(t.RobustCalcByControlPointsAndTransform(&out, &rejected, nullptr, targets, sources, maxResidual, absolute,
                                                      0.8, 4, false, 3, 2),
              Trafo3dStatusOk);
    return Ids(rejected);
  };
  EXPECT_EQ(run(4.0, 0.1, false), "21");
  EXPECT_EQ(run(4.0, 5, true), "21");
  EXPECT_EQ(run(4.0, 2, true), "20 21");
  EXPECT_EQ(run(8.0, 0.1, false), "20 21");
}

TEST(VxTrafo3dRobust, SplitByCommonIds) {
  VxPointList targets, sources;
  Fill(targets, {{1, 0, 0, 0}, {2, 1, 2, 3}, {3, 4, 5, 6}, {4, -1, 0, 9}});
  Fill(sources, {{3, 0, 0, 0}, {7, 1, 1, 1}, {2, 10, 20, 30}, {3, 5, 5, 5}});
  targets.Find(2u)->SetFlag(VxTrafo3dRejectedFlag | 0x2);
  sources.First()->SetFlag(VxTrafo3dWrittenFlag | 0x4);
  VxPointList mt, ms, ut, us;
  VxIdTable common;
  VxBoundingBox3d targetBox, sourceBox;
  SplitByCommonIds(&mt, &ms, &ut, &us, &common, &targetBox, &sourceBox, targets, sources);
  EXPECT_EQ(Ids(mt), "3 2");
  EXPECT_EQ(Ids(ms), "3 2");
  // The second source 3 finds its partner taken.
  EXPECT_EQ(Ids(us), "7 3");
  EXPECT_EQ(Ids(ut), "1 4");
  ASSERT_EQ(common.Size(), 2);
  EXPECT_EQ(common[0], 3u);
  EXPECT_EQ(common[1], 2u);
  EXPECT_EQ(mt.Last()->GetFlag(), 0x2);
  EXPECT_EQ(ms.First()->GetFlag(), 0x4);
  EXPECT_EQ(ms.First()->X, 0);
  EXPECT_EQ(targetBox.GetCount(), 2u);
  EXPECT_EQ(targetBox.GetMax(), 3);   // x 1 ... 4, y 2 ... 5, z 3 ... 6
  EXPECT_EQ(sourceBox.GetMax(), 30);  // z 0 ... 30
  EXPECT_EQ(Ids(targets), "1 2 3 4");

  // Null outputs are skipped.
  SplitByCommonIds(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, targets, sources);

  // A random subset leaves the matched sources for the subset list.
  VxPointList subset;
  VxSrand(2);
  PickRandomSubset(&subset, common, &ms, 1);
  EXPECT_EQ(subset.Count(), 1);
  EXPECT_EQ(ms.Count(), 1);
  PickRandomSubset(&subset, common, &ms, 5);
  EXPECT_EQ(subset.Count(), 2);
  EXPECT_TRUE(ms.IsEmpty());
}
