// The randomised k-d forest against the exhaustive search: exact when it
// may visit every leaf, nearly always right with its usual budget on
// descriptors that have a clear nearest neighbour, and the same on every
// worker count and build; the feature correlation with it.
#include "match/features/VxKeypointForest.h"

#include "match/features/VxFeatureCorrelation.h"
#include "match/features/VxKeypointNeighbours.h"
#include "match/features/tests/VxDescriptorSets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

using vxtest::Random;

// Each query a copy of one of the searched descriptors with a few elements
// moved a little: that one is its clear nearest neighbour.
std::vector<KeypointN> NoisyCopies(const std::vector<KeypointN>& searched, int n, unsigned seed) {
  VxSrand(seed);
  std::vector<KeypointN> queries;
  for (int i = 0; i < n; ++i) {
    KeypointN q = searched[static_cast<std::size_t>(Random(static_cast<int>(searched.size())))];
    for (int e = 0; e < 8; ++e) {
      std::int16_t& v = q.m_Descriptor[static_cast<std::size_t>(Random(128))];
      v = static_cast<std::int16_t>(std::clamp(v + Random(21) - 10, 0, 255));
    }
    queries.push_back(q);
  }
  return queries;
}

// Every query's neighbours as (squared distance, place in the searched set).
std::vector<std::vector<std::pair<int, std::size_t>>> Lists(const VxKeypointNeighbours& nearest,
                                                            const std::vector<VxTreeKeypoint>& searched) {
  std::vector<std::vector<std::pair<int, std::size_t>>> lists(nearest.QueryCount());
  for (std::size_t q = 0; q < nearest.QueryCount(); ++q)
    for (std::size_t n = 0; n < nearest.Neighbours(q).size(); ++n)
      lists[q].emplace_back(nearest.SquaredDistances(q)[n],
                            static_cast<std::size_t>(nearest.Neighbours(q)[n] - searched.data()));
  return lists;
}

}  // namespace

TEST(VxKeypointForest, VisitingEveryLeafGivesTheExactNearest) {
  std::vector<KeypointN> searchedSet = vxtest::SeededDescriptors(700, 3);
  std::vector<KeypointN> querySet = vxtest::SeededDescriptors(150, 4);
  VxKeyPointTreeInterface searched(VxKeyPointTreeInterface::RecordsOnly), queries(VxKeyPointTreeInterface::RecordsOnly);
  ASSERT_TRUE(searched.CreateTree(searchedSet));
  ASSERT_TRUE(queries.CreateTree(querySet));
  VxKeypointForest forest;
  VxKeypointForest::Options all;
  all.leavesVisited = 1 << 20;
  ASSERT_TRUE(forest.Build(searched.GetRecords(), all));
  VxKeypointNeighbours exact, found;
  ASSERT_TRUE(exact.Search(queries.GetRecords(), searched.GetRecords(), 2, 1));
  ASSERT_TRUE(found.Search(queries.GetRecords(), forest, 2, 1));
  ASSERT_EQ(found.QueryCount(), exact.QueryCount());
  for (std::size_t q = 0; q < exact.QueryCount(); ++q) {
    // The same distances (random descriptors hardly tie), each squared
    // distance that of its record.
    ASSERT_EQ(found.Neighbours(q).size(), 2u);
    for (std::size_t n = 0; n < 2; ++n) {
      EXPECT_EQ(found.SquaredDistances(q)[n], exact.SquaredDistances(q)[n]) << q;
      EXPECT_EQ(found.SquaredDistances(q)[n],
                VxKeypointForest::SquaredDistance(queries.GetRecords()[q], *found.Neighbours(q)[n]));
    }
  }
}

TEST(VxKeypointForest, ItsBudgetFindsClearNearestNeighboursAlikeOnAnyWorkerCount) {
  std::vector<KeypointN> searchedSet = vxtest::SeededDescriptors(6000, 11);
  std::vector<KeypointN> querySet = NoisyCopies(searchedSet, 1500, 12);
  VxKeyPointTreeInterface searched(VxKeyPointTreeInterface::RecordsOnly), queries(VxKeyPointTreeInterface::RecordsOnly);
  ASSERT_TRUE(searched.CreateTree(searchedSet));
  ASSERT_TRUE(queries.CreateTree(querySet));
  VxKeypointForest forest, again;
  ASSERT_TRUE(forest.Build(searched.GetRecords()));
  ASSERT_TRUE(again.Build(searched.GetRecords()));
  VxKeypointNeighbours exact, one, four, rebuilt;
  ASSERT_TRUE(exact.Search(queries.GetRecords(), searched.GetRecords(), 2, 1));
  ASSERT_TRUE(one.Search(queries.GetRecords(), forest, 2, 1));
  ASSERT_TRUE(four.Search(queries.GetRecords(), forest, 2, 4));
  ASSERT_TRUE(rebuilt.Search(queries.GetRecords(), again, 2, 3));
  const auto lists = Lists(one, searched.GetRecords());
  EXPECT_EQ(Lists(four, searched.GetRecords()), lists);
  EXPECT_EQ(Lists(rebuilt, searched.GetRecords()), lists);
  const auto truth = Lists(exact, searched.GetRecords());
  int right = 0;
  for (std::size_t q = 0; q < lists.size(); ++q) right += !lists[q].empty() && lists[q][0] == truth[q][0];
  EXPECT_GE(right, static_cast<int>(0.98 * static_cast<double>(lists.size())));

  // The correlation on the forest keeps nearly every match of the
  // exhaustive one, and no match the exhaustive search refuses by far.
  VxFeatureCorrelation reference(0.6, false), fast(0.6, false);
  fast.SetMatcher(VxFeatureCorrelation::Matcher::Forest);
  reference.Match(queries, searched);
  fast.Match(queries, searched);
  std::set<std::pair<const KeypointN*, const KeypointN*>> byReference;
  for (const KpMatchListEntry& m : reference.GetMatchList()) byReference.insert({m.m_pKp1, m.m_pKp2});
  int common = 0;
  for (const KpMatchListEntry& m : fast.GetMatchList()) common += byReference.count({m.m_pKp1, m.m_pKp2}) > 0;
  ASSERT_GT(reference.GetMatchList().size(), 1000u);
  EXPECT_GE(common, static_cast<int>(0.98 * static_cast<double>(reference.GetMatchList().size())));
  EXPECT_LE(fast.GetMatchList().size(), reference.GetMatchList().size() + 10);
  ASSERT_NE(searched.GetForest(), nullptr);  // Match built the searched set's forest
}
