// Feature correlation: the ratio test on hand-made descriptors, the
// combined trees of keypoint sets, and matching two renders of one plane.
#include "match/features/VxFeatureCorrelation.h"

#include "VxRenderedScene.h"
#include "match/features/VxImgFeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace vxtest;

namespace {

struct TreeThreads {
  explicit TreeThreads(int count) : previous(VxGetParallelCount()) { VxSetParallelCount(count); }
  ~TreeThreads() { VxSetParallelCount(previous); }
  int previous;
};

// A descriptor of zeros but the given (element, value) pairs.
KeypointN Desc(std::initializer_list<std::pair<int, int>> elements) {
  KeypointN k;
  k.m_Descriptor.assign(128, 0);
  for (const auto& [i, v] : elements) k.m_Descriptor[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(v);
  k.m_Id = 55;
  return k;
}

struct Record {
  int a, b;
  double best, second;
  bool operator==(const Record&) const = default;
};

std::vector<Record> Records(const VxFeatureCorrelation& c, std::vector<KeypointN>& a, std::vector<KeypointN>& b) {
  std::vector<Record> out;
  for (const KpMatchListEntry& m : c.GetMatchList())
    out.push_back(
        {static_cast<int>(m.m_pKp1 - a.data()), static_cast<int>(m.m_pKp2 - b.data()), m.m_dDist1, m.m_dDist2});
  return out;
}

}  // namespace

TEST(VxFeatureCorrelation, RatioTestOnTheTwoNearest) {
  const KeypointN far = Desc({{1, 200}});
  struct Case {
    const char* what;
    std::vector<KeypointN> a, b;
    std::vector<Record> expected;
  };
  const Case cases[] = {
      {"clear match, the first tree the smaller",
       {Desc({{0, 100}}), far},
       {Desc({{0, 101}}), Desc({{0, 110}}), Desc({{0, 200}})},
       {{0, 0, 1, 100}}},
      {"the second tree the smaller: the first is searched",
       {Desc({{0, 101}}), Desc({{0, 110}}), Desc({{0, 200}})},
       {Desc({{0, 100}}), far},
       {{0, 0, 1, 100}}},
      {"equal sizes", {Desc({{0, 100}}), far}, {Desc({{0, 110}}), Desc({{0, 101}})}, {{0, 1, 1, 100}}},
      {"nearest and second at one distance",
       {Desc({{0, 100}}), far},
       {Desc({{0, 101}}), Desc({{0, 99}}), Desc({{0, 200}})},
       {}},
      {"second and third at one distance: skipped",
       {Desc({{0, 100}}), far},
       {Desc({{0, 101}}), Desc({{0, 110}}), Desc({{0, 90}}), Desc({{0, 250}})},
       {}},
      {"0.39 of the second",
       {Desc({{0, 100}, {1, 100}, {2, 100}, {3, 100}}), far},
       {Desc({{0, 105}, {1, 103}, {2, 102}, {3, 101}}), Desc({{0, 110}, {1, 100}, {2, 100}, {3, 100}}),
        Desc({{0, 250}})},
       {{0, 0, 39, 100}}},
      {"elements beyond 255: the ratio of the descriptors' own distances",
       {Desc({{0, 300}}), far},
       {Desc({{0, 290}}), Desc({{0, 250}}), Desc({{0, 200}})},
       {{0, 0, 100, 2500}}},
      {"0.40 of the second",
       {Desc({{0, 100}, {1, 100}, {2, 100}, {3, 100}}), far},
       {Desc({{0, 106}, {1, 102}, {2, 100}, {3, 100}}), Desc({{0, 110}, {1, 100}, {2, 100}, {3, 100}}),
        Desc({{0, 250}})},
       {}},
  };
  for (const Case& c : cases) {
    std::vector<KeypointN> a = c.a, b = c.b;
    VxKeyPointTreeInterface ta, tb;
    ASSERT_TRUE(ta.CreateTree(a));
    ASSERT_TRUE(tb.CreateTree(b));
    for (KeypointN& k : a) k.m_Id = 9;
    VxFeatureCorrelation correlation(0.4, false);
    correlation.Match(ta, tb);
    EXPECT_EQ(Records(correlation, a, b), c.expected) << c.what;
    for (const std::vector<KeypointN>* set : {&a, &b})
      for (const KeypointN& k : *set) EXPECT_EQ(k.m_Id, 0) << c.what;
    // Twice appends twice.
    correlation.Match(ta, tb);
    EXPECT_EQ(correlation.GetMatchList().size(), 2 * c.expected.size()) << c.what;
  }
}

TEST(VxFeatureCorrelation, PromotionAndKeypointsWithoutDescriptors) {
  std::vector<KeypointN> fullA(2), fullB(2);
  std::vector<KeypointN> a = {Desc({{0, 100}}), Desc({{1, 200}})};
  std::vector<KeypointN> b = {Desc({{0, 101}}), Desc({{0, 110}}), Desc({{0, 200}})};
  a[0].m_PowerPoint = &fullA[1];  // b[0] has no partner
  VxKeyPointTreeInterface ta, tb;
  ASSERT_TRUE(ta.CreateTree(a));
  ASSERT_TRUE(tb.CreateTree(b));
  VxFeatureCorrelation promoted(0.4, true);
  promoted.Match(ta, tb);
  ASSERT_EQ(promoted.GetMatchList().size(), 1u);
  EXPECT_EQ(promoted.GetMatchList()[0].m_pKp1, &fullA[1]);
  EXPECT_EQ(promoted.GetMatchList()[0].m_pKp2, &b[0]);
  EXPECT_EQ(promoted.GetMatchList()[0].m_nNumber, 0);
  EXPECT_FALSE(promoted.GetMatchList()[0].m_bUsed);
  b[0].m_PowerPoint = &fullB[0];
  promoted.Match(ta, tb);
  EXPECT_EQ(promoted.GetMatchList()[1].m_pKp2, &fullB[0]);

  // Read without descriptors: every distance is 0, nothing passes, nothing
  // is read beyond the empty descriptors.
  std::vector<KeypointN> bare(3), bareToo(2);
  VxKeyPointTreeInterface tbare, tbareToo;
  ASSERT_TRUE(tbare.CreateTree(bare));
  ASSERT_TRUE(tbareToo.CreateTree(bareToo));
  VxFeatureCorrelation none(0.45, false);
  none.Match(tbare, tbareToo);
  none.Match(ta, tbareToo);
  EXPECT_TRUE(none.GetMatchList().empty());
  EXPECT_EQ(VxFeatureCorrelation::SquaredDistance(&a[0], &bare[0]), 0.0);

  // A tree of one keypoint matches nothing.
  std::vector<KeypointN> one = {Desc({{0, 100}})};
  VxKeyPointTreeInterface tone;
  ASSERT_TRUE(tone.CreateTree(one));
  none.Match(tone, tb);
  EXPECT_TRUE(none.GetMatchList().empty());
  VxFeatureCorrelation::SelftestFeatureDescriptor();
}

TEST(VxFeatureCorrelation, PromotedRatioTestComparesWithAnotherFeature) {
  // The searched set holds feature 0 three times (its full-resolution
  // keypoint and two linked copies with the same descriptor, as where the
  // levels of a small image coincide) and feature 1 once.
  std::vector<KeypointN> full = {Desc({{0, 100}}), Desc({{0, 200}})};
  std::vector<KeypointN> b = {full[0], full[0], full[0], full[1]};
  std::vector<KeypointN> fullB = {full[0], full[1]};
  b[0].m_PowerPoint = &fullB[0];
  b[1].m_PowerPoint = &fullB[0];
  b[2].m_PowerPoint = &fullB[0];
  b[3].m_PowerPoint = &fullB[1];
  std::vector<KeypointN> a = {Desc({{0, 101}}), Desc({{1, 200}})};  // the second matches nothing
  VxKeyPointTreeInterface ta, tb;
  ASSERT_TRUE(ta.CreateTree(a));
  ASSERT_TRUE(tb.CreateTree(b));
  VxFeatureCorrelation promoted(0.4, true);
  promoted.Match(ta, tb);
  ASSERT_EQ(promoted.GetMatchList().size(), 1u);
  EXPECT_EQ(promoted.GetMatchList()[0].m_pKp2, &fullB[0]);
  EXPECT_EQ(promoted.GetMatchList()[0].m_dDist1, 1.0);
  EXPECT_EQ(promoted.GetMatchList()[0].m_dDist2, 99.0 * 99.0);
  // Without promotion the copies are features of their own: no match.
  VxFeatureCorrelation plain(0.4, false);
  plain.Match(ta, tb);
  EXPECT_TRUE(plain.GetMatchList().empty());
  // Only copies of one feature: no second feature, no match.
  std::vector<KeypointN> copies = {b[0], b[1], b[2]};
  VxKeyPointTreeInterface tc;
  ASSERT_TRUE(tc.CreateTree(copies));
  VxFeatureCorrelation alone(0.4, true);
  alone.Match(ta, tc);
  EXPECT_TRUE(alone.GetMatchList().empty());
}

TEST(VxFeatureCorrelation, CombinedTreeOfAKeypointSet) {
  VxImgFeatures features;
  features.m_Levels[0] = {Desc({{0, 1}}), Desc({{0, 2}}), Desc({{0, 3}})};
  features.m_Levels[1] = {Desc({{0, 4}}), Desc({{0, 5}})};
  EXPECT_FALSE(features.CreateCombinedTree());  // no links, no level 2
  EXPECT_FALSE(features.IsValidTree());
  features.m_Levels[2] = {Desc({{0, 6}}), Desc({{0, 7}})};
  features.m_Levels[0][1].m_PowerPoint = &features.m_Levels[2][0];
  features.m_Levels[1][0].m_PowerPoint = &features.m_Levels[2][1];
  ASSERT_TRUE(features.CreateCombinedTree());
  EXPECT_TRUE(features.IsValidTree());
  const std::vector<KeypointN*> expected = {&features.m_Levels[0][1], &features.m_Levels[1][0],
                                            &features.m_Levels[2][0], &features.m_Levels[2][1]};
  EXPECT_EQ(features.GetTree().GetKeypoints(), expected);
  for (const KeypointN* k : expected) EXPECT_EQ(k->m_Id, 55);  // ids stay

  ASSERT_TRUE(features.CreateSingleTree(eKpLevel1));
  EXPECT_EQ(features.GetTree().Size(), 2u);
  EXPECT_EQ(features.m_Levels[1][0].m_Id, 0);
  const VxImgFeatures copy(features);
  EXPECT_EQ(copy.m_Tree.Size(), 0u);
  features.ReleaseTree();
  EXPECT_FALSE(features.IsValidTree());
  EXPECT_FALSE(features.CreateSingleTree(7));
}

namespace {

// Seven features found on every level (level 0 every second one), the
// reduced-level copies linked to their level-2 keypoints. Feature i: element
// i set to 50 + 10 i, so every other feature lies at its own distance. The
// copies differ from level 2 by copyNoise on element 126; the level-2
// keypoints by baseNoise on element 127.
void SevenFeaturesOnAllLevels(VxImgFeatures& f, int baseNoise, int copyNoise) {
  for (int i = 0; i < 7; ++i) f.m_Levels[2].push_back(Desc({{i, 50 + 10 * i}, {127, baseNoise}}));
  for (int i = 0; i < 7; ++i) {
    KeypointN copy = f.m_Levels[2][static_cast<std::size_t>(i)];
    copy.m_Descriptor[126] = static_cast<std::int16_t>(copyNoise);
    f.m_Levels[1].push_back(copy);
    if (i % 2 == 0) f.m_Levels[0].push_back(copy);
  }
  // Linked once the lists are complete (a copied keypoint loses its link).
  for (std::size_t i = 0; i < 7; ++i) {
    f.m_Levels[1][i].m_PowerPoint = &f.m_Levels[2][i];
    if (i % 2 == 0) f.m_Levels[0][i / 2].m_PowerPoint = &f.m_Levels[2][i];
  }
}

}  // namespace

TEST(VxFeatureCorrelation, AFeatureOnSeveralLevelsIsMatchedOnce) {
  VxImgFeatures a, b;
  SevenFeaturesOnAllLevels(a, 0, 2);
  SevenFeaturesOnAllLevels(b, 1, 0);
  ASSERT_TRUE(a.CreateCombinedTree());
  ASSERT_TRUE(b.CreateCombinedTree());
  ASSERT_EQ(a.GetTree().Size(), 18u);
  using Pair = std::pair<const KeypointN*, const KeypointN*>;
  std::vector<Pair> expected;
  for (std::size_t i = 0; i < 7; ++i) expected.emplace_back(&a.m_Levels[2][i], &b.m_Levels[2][i]);
  for (int threads : {1, 4}) {
    TreeThreads workers(threads);
    VxFeatureCorrelation promoted(0.4, true);
    promoted.Match(a.GetTree(), b.GetTree());
    std::vector<Pair> pairs;
    for (const KpMatchListEntry& m : promoted.GetMatchList()) {
      pairs.emplace_back(m.m_pKp1, m.m_pKp2);
      // The level-2 copy of A is the nearest of the feature's copies.
      EXPECT_EQ(m.m_dDist1, 1.0) << threads;
    }
    std::sort(pairs.begin(), pairs.end(), [&](const Pair& x, const Pair& y) { return x.first < y.first; });
    EXPECT_EQ(pairs, expected) << threads;
    // A second call appends its own seven.
    promoted.Match(a.GetTree(), b.GetTree());
    EXPECT_EQ(promoted.GetMatchList().size(), 14u) << threads;
  }
}

namespace {

// Two renders of one textured plane; B sees it through a homography. The
// width lets level 0 be detected at a quarter and level 1 at half the size.
// Sanitizer builds, many times slower, render fewer rows.
struct RenderedPair {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  static constexpr int kW = 1820, kH = 300;
#else
  static constexpr int kW = 1820, kH = 400;
#endif
  Homography toB;
  VxImgFeatures a, b;
  RenderedPair() {
    const Scene scene(kW + 600, kH + 600, 77);
    toB.h[0] = 0.92;
    toB.h[1] = -0.18;
    toB.h[2] = 70.0;
    toB.h[3] = 0.16;
    toB.h[4] = 0.95;
    toB.h[5] = -20.0;
    toB.h[6] = 1.2e-5;
    toB.h[7] = -0.8e-5;
    ImageMap<VxBgra> imageA, imageB;
    RenderScene(scene, Homography(), 200, 200, imageA, kW, kH);
    RenderScene(scene, toB, 200, 200, imageB, kW, kH);
    EXPECT_TRUE(a.Create(VxBgraView(imageA), false, false));
    EXPECT_TRUE(b.Create(VxBgraView(imageB), false, false));
  }
  // Share of matches whose A keypoint maps within 3 px of its B keypoint.
  double Correct(const VxFeatureCorrelation& c) const {
    int good = 0;
    for (const KpMatchListEntry& m : c.GetMatchList()) {
      double u, v;
      toB.Apply(m.m_pKp1->m_X - 0.5, kH - m.m_pKp1->m_Y - 0.5, u, v);
      good += std::hypot(u - (m.m_pKp2->m_X - 0.5), v - (kH - m.m_pKp2->m_Y - 0.5)) <= 3.0;
    }
    return good / std::max<double>(1.0, static_cast<double>(c.GetMatchList().size()));
  }
};

}  // namespace

TEST(VxFeatureCorrelation, TwoRendersOfOnePlane) {
  TreeThreads threads(4);
  RenderedPair pair;
  ASSERT_TRUE(pair.a.CreateCombinedTree());
  ASSERT_TRUE(pair.b.CreateCombinedTree());
  VxFeatureCorrelation power(0.4, true);
  power.Match(pair.a.GetTree(), pair.b.GetTree());
  ASSERT_GT(power.GetMatchList().size(), 100u);
  for (const KpMatchListEntry& m : power.GetMatchList()) {
    // Promoted: both ends at full resolution.
    EXPECT_TRUE(m.m_pKp1 >= pair.a.m_Levels[2].data() &&
                m.m_pKp1 < pair.a.m_Levels[2].data() + pair.a.m_Levels[2].size());
    EXPECT_TRUE(m.m_pKp2 >= pair.b.m_Levels[2].data() &&
                m.m_pKp2 < pair.b.m_Levels[2].data() + pair.b.m_Levels[2].size());
  }
  // Measured: 2009 matches, 99.4 % right (400 rows; each pair of keypoints once).
  EXPECT_GE(pair.Correct(power), 0.97) << power.GetMatchList().size() << " matches";
  // One worker gives the same records in the same order.
  {
    TreeThreads one(1);
    VxFeatureCorrelation single(0.4, true);
    single.Match(pair.a.GetTree(), pair.b.GetTree());
    ASSERT_EQ(single.GetMatchList().size(), power.GetMatchList().size());
    for (std::size_t i = 0; i < single.GetMatchList().size(); ++i) {
      const KpMatchListEntry &x = single.GetMatchList()[i], &y = power.GetMatchList()[i];
      EXPECT_TRUE(x.m_pKp1 == y.m_pKp1 && x.m_pKp2 == y.m_pKp2 && x.m_dDist1 == y.m_dDist1 && x.m_dDist2 == y.m_dDist2)
          << "record " << i;
    }
  }

  ASSERT_TRUE(pair.a.CreateSingleTree(eKpLevel0));
  ASSERT_TRUE(pair.b.CreateSingleTree(eKpLevel0));
  VxFeatureCorrelation small(0.45, false);
  small.Match(pair.a.GetTree(), pair.b.GetTree());
  ASSERT_GT(small.GetMatchList().size(), 100u);
  // Measured: 448 matches, 98.9 % right (300 rows: 250, 98.4 %).
  EXPECT_GE(pair.Correct(small), 0.97) << small.GetMatchList().size() << " matches";
}
