// The cover tree over points in the plane against a search over all pairs,
// its worker runs, its depth limit, and why it measures the distance and
// not its square.

#include "compute/autoorient/VxPointCoverTree.h"
#include "compute/project/tests/ProjectTestSupport.h"

#include "adjust/kavrin/tests/support/SceneKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct TreeThreads {
  explicit TreeThreads(int count) : previous(VxGetParallelCount()) { VxSetParallelCount(count); }
  ~TreeThreads() { VxSetParallelCount(previous); }
  int previous;
};

using Points = std::vector<std::unique_ptr<VxPoint>>;
// Per query point, its neighbours (as a multiset: a point may come twice
// only when it is in the searched container twice, which never happens).
using Neighbours = std::map<const VxPoint*, std::multiset<const VxPoint*>>;

enum class Kind { Random, Clustered, Collinear, Duplicates, Grid };

Points MakePoints(Kind kind, int n, std::uint64_t seed) {
  kavrin_test::Noise noise(seed);
  Points points;
  for (int i = 0; i < n; ++i) {
    double x = 0, y = 0;
    switch (kind) {
      case Kind::Random:
        x = noise.Uniform(-5e5, 5e5) + 3.2e6;
        y = noise.Uniform(-5e5, 5e5) + 5.6e6;
        break;
      case Kind::Clustered: {
        const int c = static_cast<int>(noise.Uniform(0, 5));
        x = 1000.0 * c + noise.Normal(3.0);
        y = -700.0 * c + noise.Normal(3.0);
        break;
      }
      case Kind::Collinear:
        x = 2.0 * static_cast<int>(noise.Uniform(0, n));
        y = 0.5 * x;
        break;
      case Kind::Duplicates:
        x = 10.0 * (i % 7);
        y = 0.0;
        break;
      case Kind::Grid:
        x = i % 37;
        y = i / 37;
        break;
    }
    points.push_back(std::make_unique<VxPoint>(static_cast<unsigned>(i + 1), x, y, noise.Uniform(0, 100)));
  }
  return points;
}

template <class Tree>
void Fill(Tree& tree, const Points& points) {
  tree.Reserve(points.size());
  for (const auto& p : points) tree.AddPoint(p.get());
}

double Planar(const VxPoint* a, const VxPoint* b) {
  return CoverTreeMetric<VxPoint*>::Distance(const_cast<VxPoint*>(a), const_cast<VxPoint*>(b), 0);
}

// Every searched point within the k-th smallest distance of each query
// (ties give more than k).
Neighbours BruteForce(const Points& searched, const Points& queries, int k, std::size_t step = 1) {
  Neighbours out;
  for (std::size_t q = 0; q < queries.size(); q += step) {
    std::vector<double> d;
    for (const auto& p : searched) d.push_back(Planar(queries[q].get(), p.get()));
    std::vector<double> sorted = d;
    std::sort(sorted.begin(), sorted.end());
    const double bound = sorted[std::min<std::size_t>(static_cast<std::size_t>(k), sorted.size()) - 1];
    auto& set = out[queries[q].get()];
    for (std::size_t i = 0; i < searched.size(); ++i)
      if (d[i] <= bound) set.insert(searched[i].get());
  }
  return out;
}

template <class Tree>
Neighbours Results(Tree& tree, const Points& queries, std::size_t step = 1) {
  std::set<const VxPoint*> wanted;
  for (std::size_t q = 0; q < queries.size(); q += step) wanted.insert(queries[q].get());
  Neighbours out;
  for (bool more = tree.FirstResult(); more; more = tree.NextResult()) {
    const std::vector<VxPoint*>& list = *tree.GetResult();
    if (!wanted.count(list[0])) continue;
    EXPECT_EQ(out.count(list[0]), 0u) << "a query answered twice";
    auto& set = out[list[0]];
    set.insert(list.begin() + 1, list.end());
  }
  return out;
}

}  // namespace

TEST(VxPointCoverTree, NearestNeighboursEqualBruteForce) {
  struct Case {
    Kind kind;
    int searched, queries;  // queries 0: the container searched against itself
  };
  const Case cases[] = {{Kind::Random, 1, 0},      {Kind::Random, 2, 0},       {Kind::Random, 29, 0},
                        {Kind::Random, 120, 61},   {Kind::Random, 1000, 0},    {Kind::Clustered, 400, 0},
                        {Kind::Collinear, 300, 0}, {Kind::Duplicates, 150, 0}, {Kind::Grid, 370, 37}};
  for (int threads : {1, 2, 8}) {
    const TreeThreads workers(threads);
    for (const Case& c : cases)
      for (int k : {1, 2, 28}) {
        const std::string what = std::to_string(static_cast<int>(c.kind)) + " n " + std::to_string(c.searched) + " k " +
                                 std::to_string(k) + " T " + std::to_string(threads);
        const Points searched = MakePoints(c.kind, c.searched, 11);
        const Points queries = c.queries ? MakePoints(c.kind, c.queries, 12) : Points();
        VxPointCoverTree a, b;
        Fill(a, searched);
        ASSERT_TRUE(a.CreateTree()) << what;
        if (c.queries) {
          Fill(b, queries);
          ASSERT_TRUE(b.CreateTree()) << what;
          // The smaller container supplies the queries, whichever asks.
          EXPECT_TRUE(b.SearchTree(a, k));
          EXPECT_FALSE(b.WasSearched());
          EXPECT_EQ(Results(b, queries), BruteForce(searched, queries, k)) << what;
          continue;
        }
        EXPECT_TRUE(a.SearchTree(a, k));
        if (c.searched == 1) {
          // A root without children: nothing searched.
          EXPECT_FALSE(a.FirstResult()) << what;
          continue;
        }
        const Neighbours found = Results(a, searched);
        EXPECT_EQ(found, BruteForce(searched, searched, k)) << what;
        // Each point answers itself and finds itself among its neighbours.
        for (const auto& [query, set] : found) EXPECT_EQ(set.count(query), 1u) << what;
      }
  }
}

TEST(VxPointCoverTree, TenThousandPoints) {
  const Points points = MakePoints(Kind::Random, 10000, 5);
  for (int threads : {1, 8}) {
    const TreeThreads workers(threads);
    VxPointCoverTree tree;
    Fill(tree, points);
    ASSERT_TRUE(tree.CreateTree());
    ASSERT_TRUE(tree.SearchTree(tree, 28));
    // Every query answered once; a sample against brute force.
    std::size_t lists = 0;
    for (bool more = tree.FirstResult(); more; more = tree.NextResult()) ++lists;
    EXPECT_EQ(lists, points.size());
    EXPECT_EQ(Results(tree, points, 97), BruteForce(points, points, 28, 97)) << threads;
  }
}

TEST(VxPointCoverTree, WorkerRuns) {
  // n points and T workers: the runs the build makes.
  struct Runs {
    int n, threads;
    std::vector<std::size_t> sizes;
  };
  std::vector<std::size_t> sixty(60, 50);
  sixty[0] = 51;
  const Runs table[] = {{30, 8, {30}}, {120, 8, {60, 60}}, {49, 1, {}}, {3001, 60, sixty}};
  for (const Runs& r : table) {
    const TreeThreads workers(r.threads);
    const Points points = MakePoints(Kind::Random, r.n, 3);
    VxPointCoverTree tree;
    Fill(tree, points);
    ASSERT_TRUE(tree.CreateTree());
    std::vector<std::size_t> sizes;
    for (const auto& part : tree.GetParts()) sizes.push_back(part.size());
    EXPECT_EQ(sizes, r.sizes) << r.n << " " << r.threads;
    EXPECT_EQ(tree.GetPartRoots().size(), r.sizes.size());
  }
  // 60 workers search a container of 3,001 points against itself.
  const TreeThreads workers(60);
  const Points points = MakePoints(Kind::Clustered, 3001, 4);
  VxPointCoverTree tree;
  Fill(tree, points);
  ASSERT_TRUE(tree.CreateTree());
  ASSERT_TRUE(tree.SearchTree(tree, 2));
  EXPECT_EQ(tree.GetResults().size(), 60u);
  EXPECT_EQ(Results(tree, points, 31), BruteForce(points, points, 2, 31));
}

TEST(VxPointCoverTree, LimitsAndEmptyCases) {
  // Distances spanning far more than 1.3^100 (a tree of some 150 levels)
  // are searched like any others.
  for (int threads : {1, 2}) {
    const TreeThreads workers(threads);
    Points points;
    double x = 0.0;
    for (int i = 0; i < 120; ++i) {
      points.push_back(std::make_unique<VxPoint>(static_cast<unsigned>(i + 1), x, 0.5 * x));
      x += std::pow(10.0, -15.0 + 0.15 * (i % 120));
    }
    points.push_back(std::make_unique<VxPoint>(500, 0.0, 0.0));  // a duplicate of the first
    VxPointCoverTree tree;
    Fill(tree, points);
    ASSERT_TRUE(tree.CreateTree());
    ASSERT_TRUE(tree.SearchTree(tree, 2));
    EXPECT_EQ(Results(tree, points), BruteForce(points, points, 2)) << threads;
  }

  // Nothing to build; k below 1 asks for nothing.
  VxPointCoverTree empty;
  EXPECT_FALSE(empty.CreateTree());
  const Points points = MakePoints(Kind::Random, 40, 2);
  VxPointCoverTree tree;
  Fill(tree, points);
  ASSERT_TRUE(tree.CreateTree());
  for (int k : {0, -3}) {
    EXPECT_TRUE(tree.SearchTree(tree, k));
    EXPECT_FALSE(tree.FirstResult());
  }
  // Points at one place: one node of scale 100 with a leaf for each.
  const Points same = MakePoints(Kind::Duplicates, 7, 1);
  for (const auto& p : same) p->X = 3.0;
  VxPointCoverTree duplicates;
  Fill(duplicates, same);
  ASSERT_TRUE(duplicates.CreateTree());
  EXPECT_EQ(duplicates.GetRoot().scale, VX_COVER_TREE_LEAF_SCALE);
  EXPECT_EQ(duplicates.GetRoot().childCount, 7u);
  // Z takes no part.
  EXPECT_EQ(Planar(same[0].get(), same[1].get()), 0.0);
}

namespace {

// The planar distance squared, as a tree measure: pruning with it breaks
// the triangle inequality.
struct SquaredPlanar {
  static double Distance(VxPoint* const& a, VxPoint* const& b, double) {
    const double dx = a->X - b->X, dy = a->Y - b->Y;
    return dx * dx + dy * dy;
  }
};

}  // namespace

TEST(VxPointCoverTree, SquaredDistancesMissNeighbours) {
  // Four points on a line; each one's nearest other point.
  Points points;
  for (double x : {2.0, 8.0, 13.0, 18.0}) points.push_back(std::make_unique<VxPoint>(static_cast<unsigned>(x), x, 0.0));
  const Neighbours truth = BruteForce(points, points, 2);
  VxPointCoverTree planar;
  covertree_container<VxPoint*, SquaredPlanar> squared;
  Fill(planar, points);
  Fill(squared, points);
  ASSERT_TRUE(planar.CreateTree());
  ASSERT_TRUE(squared.CreateTree());
  ASSERT_TRUE(planar.SearchTree(planar, 2));
  ASSERT_TRUE(squared.SearchTree(squared, 2));
  EXPECT_EQ(Results(planar, points), truth);
  const Neighbours missed = Results(squared, points);
  int lost = 0;
  for (const auto& [query, set] : truth) lost += set.size() != missed.at(query).size();
  EXPECT_GT(lost, 0);
}
