// The exhaustive nearest-neighbour search of keypoint descriptors against
// the rule (all within the k-th smallest distance) and the cover tree, on
// sets with many ties; its order, worker counts, kernels and keypoints
// without descriptors.
#include "match/features/VxKeypointNeighbours.h"

#include "match/features/VxImgFeatures.h"
#include "match/features/tests/VxDescriptorSets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using vxtest::Random;
using vxtest::TreeThreads;
using Lists = std::vector<std::vector<const VxTreeKeypoint*>>;

// Seeded descriptors with one element per keypoint beyond 0..255 (clamped
// in the records).
std::vector<KeypointN> RandomSet(int n, unsigned seed) {
  std::vector<KeypointN> set = vxtest::SeededDescriptors(n, seed);
  for (KeypointN& k : set)
    k.m_Descriptor[static_cast<std::size_t>(Random(128))] = static_cast<std::int16_t>(Random(400) - 50);
  return set;
}

// Each point a step away from one of five centres in two elements.
std::vector<KeypointN> ClusteredSet(int n, unsigned seed) { return vxtest::ClusteredDescriptors(n, seed, 5, 2, 1); }

// Every list of the search, in query order.
Lists SearchAll(const VxKeyPointTreeInterface& queries, const VxKeyPointTreeInterface& searched, int k, int threads,
                VxKeypointNeighbours::Kernel kernel = VxKeypointNeighbours::Kernel::Best) {
  VxKeypointNeighbours nearest;
  EXPECT_TRUE(nearest.Search(queries.GetRecords(), searched.GetRecords(), k, threads, kernel));
  Lists lists;
  for (std::size_t q = 0; q < nearest.QueryCount(); ++q)
    lists.emplace_back(nearest.Neighbours(q).begin(), nearest.Neighbours(q).end());
  return lists;
}

// By the rule: ascending by distance, then by place.
Lists ByTheRule(const VxKeyPointTreeInterface& queries, const VxKeyPointTreeInterface& searched, int k) {
  Lists lists;
  const std::vector<VxTreeKeypoint>& s = searched.GetRecords();
  for (const VxTreeKeypoint& q : queries.GetRecords()) {
    std::vector<std::pair<double, std::size_t>> d;
    for (std::size_t i = 0; i < s.size(); ++i) d.emplace_back(VxTreeKeypointDistance(&q, &s[i], 0.0), i);
    std::sort(d.begin(), d.end());
    const double bound = d[std::min<std::size_t>(static_cast<std::size_t>(k), d.size()) - 1].first;
    std::vector<const VxTreeKeypoint*>& list = lists.emplace_back();
    for (const auto& [distance, i] : d)
      if (distance <= bound) list.push_back(&s[i]);
  }
  return lists;
}

// The cover tree's lists by query, each sorted by address.
std::map<const VxTreeKeypoint*, std::vector<const VxTreeKeypoint*>> ByTheTree(VxKeyPointTreeInterface& queries,
                                                                              VxKeyPointTreeInterface& searched,
                                                                              int k) {
  std::vector<VxKeypointCoverTree::ResultSet> results;
  EXPECT_TRUE(VxKeypointCoverTree::SearchRuns(searched.GetTree(), queries.GetTree(), k, results));
  std::map<const VxTreeKeypoint*, std::vector<const VxTreeKeypoint*>> lists;
  for (const auto& set : results)
    for (const auto& list : set) {
      std::vector<const VxTreeKeypoint*> n(list.begin() + 1, list.end());
      std::sort(n.begin(), n.end());
      lists[list[0]] = n;
    }
  return lists;
}

}  // namespace

TEST(VxKeypointNeighbours, AllWithinTheKthDistanceAsTheRuleAndTheCoverTreeGiveThem) {
  struct Case {
    const char* what;
    std::vector<KeypointN> queries, searched;
  };
  // Sizes that are not whole tiles or blocks of the kernels.
  Case cases[] = {
      {"random", RandomSet(301, 1), RandomSet(517, 2)},
      {"clustered, many ties", ClusteredSet(203, 3), ClusteredSet(390, 4)},
      {"fewer searched than a tile", RandomSet(7, 5), RandomSet(3, 6)},
  };
  for (Case& c : cases) {
    VxKeyPointTreeInterface queries, searched;
    ASSERT_TRUE(queries.CreateTree(c.queries));
    ASSERT_TRUE(searched.CreateTree(c.searched));
    for (int k : {1, 2, 4}) {
      const std::string what = std::string(c.what) + ", k " + std::to_string(k);
      const Lists expected = ByTheRule(queries, searched, k);
      const Lists found = SearchAll(queries, searched, k, 1);
      EXPECT_EQ(found, expected) << what;
      for (int threads : {3, 8}) EXPECT_EQ(SearchAll(queries, searched, k, threads), found) << what << ", " << threads;
      for (VxKeypointNeighbours::Kernel kernel :
           {VxKeypointNeighbours::Kernel::Avx2, VxKeypointNeighbours::Kernel::Baseline})
        EXPECT_EQ(SearchAll(queries, searched, k, 2, kernel), found) << what << ", kernel " << static_cast<int>(kernel);
      const auto tree = ByTheTree(queries, searched, k);
      ASSERT_EQ(tree.size(), found.size()) << what;
      for (std::size_t q = 0; q < found.size(); ++q) {
        std::vector<const VxTreeKeypoint*> sorted = found[q];
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(tree.at(&queries.GetRecords()[q]), sorted) << what << ", query " << q;
      }
    }
  }
}

TEST(VxKeypointNeighbours, KeypointsWithoutDescriptorsAreAtDistanceZero) {
  std::vector<KeypointN> queries = RandomSet(5, 7), searched = RandomSet(9, 8);
  queries[1].m_Descriptor.clear();
  searched[6].m_Descriptor.clear();
  VxKeyPointTreeInterface q, s;
  ASSERT_TRUE(q.CreateTree(queries));
  ASSERT_TRUE(s.CreateTree(searched));
  const Lists found = SearchAll(q, s, 2, 4);
  EXPECT_EQ(found, ByTheRule(q, s, 2));
  ASSERT_EQ(found.size(), 5u);
  // The bare query is at 0 from all; every other query has the bare
  // searched keypoint first.
  EXPECT_EQ(found[1].size(), searched.size());
  for (std::size_t i : {0u, 2u, 3u, 4u}) EXPECT_EQ(found[i].front(), &s.GetRecords()[6]) << i;

  VxKeypointNeighbours nearest;
  EXPECT_TRUE(nearest.Search({}, s.GetRecords(), 2, 2));
  EXPECT_EQ(nearest.QueryCount(), 0u);
}

TEST(VxKeypointNeighbours, FeatureIndexLeavesTheCoverTreeOut) {
  VxImgFeatures features;
  features.m_Levels[2] = RandomSet(60, 9);
  ASSERT_TRUE(features.CreateCombinedTree());
  EXPECT_TRUE(features.IsValidTree());
  EXPECT_EQ(features.GetTree().Size(), 60u);
  EXPECT_FALSE(features.GetTree().GetTree().HasTree());
  ASSERT_TRUE(features.GetTree().BuildCoverTree());
  EXPECT_TRUE(features.GetTree().GetTree().HasTree());
  const VxImgFeatures copy(features);
  std::vector<KeypointN> level = copy.m_Levels[2];
  VxKeyPointTreeInterface copied(copy.m_Tree);
  ASSERT_TRUE(copied.CreateTree(level));
  EXPECT_FALSE(copied.GetTree().HasTree());  // a copy indexes as its original
  features.ReleaseTree();
  EXPECT_FALSE(features.IsValidTree());
}
