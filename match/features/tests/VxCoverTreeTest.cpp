// The cover tree against a search over all pairs, its structure, its
// scales and its worker threads.
#include "match/features/VxCoverTree.h"
#include "match/features/VxKeyPointTree.h"

#include "match/features/tests/VxDescriptorSets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <latch>
#include <limits>
#include <map>
#include <new>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using vxtest::Random;
using vxtest::TreeThreads;
using Tree = VxKeypointCoverTree;
using Neighbours = std::map<const void*, std::set<const void*>>;

std::vector<KeypointN> RandomDescriptors(int n, unsigned seed) { return vxtest::SeededDescriptors(n, seed); }

// Each point up to two steps away from one of six centres in three elements.
std::vector<KeypointN> Clustered(int n, unsigned seed) { return vxtest::ClusteredDescriptors(n, seed, 6, 3, 2); }

// Copies of a few descriptors.
std::vector<KeypointN> Duplicates(int n, unsigned seed) {
  // Element i takes the descriptor of original i % 4, so 300 elements make four groups of 75
  // coinciding points. Only the descriptor is set; the other fields keep their defaults.
  std::vector<KeypointN> originals = RandomDescriptors(4, seed);
  std::vector<KeypointN> set(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < set.size(); ++i) set[i].m_Descriptor = originals[i % 4].m_Descriptor;
  return set;
}

// The keypoint tree over a list.
struct Indexed {
  // The tree's points refer to the keypoints by address, so the list must outlive this object and
  // must not be resized while it is in use.
  explicit Indexed(std::vector<KeypointN>& set) { EXPECT_TRUE(keypoints.CreateTree(set)); }
  VxKeyPointTreeInterface keypoints;
  const Tree& tree() const { return keypoints.GetTree(); }
};

// The neighbours of every query by the rule: all points within the k-th
// smallest distance.
Neighbours BruteForce(std::vector<KeypointN>& reference, std::vector<KeypointN>& queries, int k) {
  // Ties at the bound all count: distances 3, 5, 5, 9 with k = 2 give the bound 5 and three
  // neighbours. A k beyond the number of points is cut to that number, so all points are expected.
  // The reference must not be empty. The limit of 1e300 keeps the distance from being cut short.
  Neighbours expected;
  for (KeypointN& q : queries) {
    std::vector<double> d;
    for (KeypointN& r : reference) d.push_back(VxKeypointDistance(&q, &r, 1e300));
    std::vector<double> sorted = d;
    std::sort(sorted.begin(), sorted.end());
    const double bound = sorted[std::min<std::size_t>(static_cast<std::size_t>(k), sorted.size()) - 1];
    std::set<const void*>& n = expected[&q];
    for (std::size_t i = 0; i < reference.size(); ++i)
      if (d[i] <= bound) n.insert(&reference[i]);
  }
  return expected;
}

// Element 0 of a result list is the query itself and its neighbours follow. Gathering them in sets
// keyed by address removes the order of lists and neighbours, which may differ between worker
// counts, so that results can be compared directly.
Neighbours Collect(const std::vector<Tree::ResultSet>& results) {
  Neighbours found;
  for (const Tree::ResultSet& set : results)
    for (const Tree::ResultList& list : set) {
      EXPECT_EQ(found.count(list[0]->keypoint), 0u) << "a query answered twice";
      std::set<const void*>& n = found[list[0]->keypoint];
      for (std::size_t i = 1; i < list.size(); ++i) n.insert(list[i]->keypoint);
    }
  return found;
}

Neighbours Search(const Tree& reference, const Tree& queries, int k) {
  std::vector<Tree::ResultSet> results;
  EXPECT_TRUE(Tree::SearchRuns(reference, queries, k, results));
  return Collect(results);
}

Neighbours Search(std::vector<KeypointN>& reference, std::vector<KeypointN>& queries, int k) {
  const Indexed r(reference), q(queries);
  return Search(r.tree(), q.tree(), k);
}

// 3D points with the Euclidean distance.
struct Point3 {
  double x, y, z;
};

}  // namespace

// A specialisation has to stand in the namespace of its template, hence outside the unnamed one,
// and before the first container of Point3 pointers is instantiated. The bound is ignored, so the
// distance is always exact.
template <>
struct CoverTreeMetric<const Point3*> {
  static double Distance(const Point3* const& a, const Point3* const& b, double) {
    return std::sqrt((a->x - b->x) * (a->x - b->x) + (a->y - b->y) * (a->y - b->y) + (a->z - b->z) * (a->z - b->z));
  }
};

namespace {

// 1D points under the plain difference or its square.
struct Point1 {
  double x;
};
struct EuclideanMetric {
  static double Distance(const Point1* const& a, const Point1* const& b, double) { return std::fabs(a->x - b->x); }
};
// The square breaks the triangle inequality: for 0, 1 and 2 the outer distance is 4, but the two
// steps add up to only 2.
struct SquaredMetric {
  static double Distance(const Point1* const& a, const Point1* const& b, double) {
    return (a->x - b->x) * (a->x - b->x);
  }
};

// Builds one tree for the reference and one for the single query, and returns the positions found.
// The loop starts at 1 because the list begins with the query; at(0) throws if the search gave no
// list.
template <class Metric>
std::set<double> NearestIn1D(std::vector<Point1>& reference, Point1& query) {
  covertree_container<const Point1*, Metric> r, q;
  for (Point1& p : reference) r.AddPoint(&p);
  q.AddPoint(&query);
  r.CreateTree();
  q.CreateTree();
  CoverTreeResultSet<const Point1*> results;
  covertree_container<const Point1*, Metric>::BatchSearch(r.GetRoot(), q.GetRoot(), CoverTreeQuery{}, results);
  std::set<double> found;
  for (std::size_t i = 1; i < results.at(0).size(); ++i) found.insert(results[0][i]->x);
  return found;
}

}  // namespace

TEST(VxCoverTree, NearestNeighboursAsAllPairsGiveThem) {
  struct Case {
    const char* what;
    std::vector<KeypointN> (*make)(int, unsigned);
    int n, queries;
  };
  // The sizes lie around the limits of the worker runs: with four threads 49 points stay in one
  // run, 120 make two and 201 make four. With one or two reference points k also exceeds the size
  // of the set.
  const Case cases[] = {
      {"random 1", RandomDescriptors, 1, 3},      {"random 2", RandomDescriptors, 2, 5},
      {"random 49", RandomDescriptors, 49, 49},   {"random 120", RandomDescriptors, 120, 60},
      {"random 201", RandomDescriptors, 201, 80}, {"random 5000", RandomDescriptors, 5000, 60},
      {"clustered 400", Clustered, 400, 150},     {"duplicates 300", Duplicates, 300, 40},
  };
  for (int threads : {1, 4}) {
    TreeThreads setting(threads);
    for (const Case& c : cases) {
      if (c.n > 1000 && threads > 1) continue;  // the smaller sets cover the workers
      std::vector<KeypointN> reference = c.make(c.n, 3);
      std::vector<KeypointN> queries = c.make(c.queries, 4);
      // Some queries equal reference points.
      for (std::size_t i = 0; i < queries.size() && i < reference.size(); i += 3)
        queries[i].m_Descriptor = reference[i].m_Descriptor;
      // Built only after the descriptors above were overwritten, since the trees are arranged by
      // the distances between descriptors at the time of the build.
      const Indexed r(reference), q(queries);
      for (int k = 1; k <= 3; ++k) {
        const std::string what =
            std::string(c.what) + " k " + std::to_string(k) + " threads " + std::to_string(threads);
        EXPECT_EQ(Search(r.tree(), q.tree(), k), BruteForce(reference, queries, k)) << what;
      }
      // The tree searched with its own points.
      if (c.n <= 400) {
        // The same tree stands on both sides, so each point is also its own neighbour at distance
        // 0, which the search over all pairs counts in the same way.
        EXPECT_EQ(Search(r.tree(), r.tree(), 2), BruteForce(reference, reference, 2)) << c.what;
      }
    }
  }
}

namespace {

// Every point of the set within the bound of each query's list, the bound
// taken from the distances to all points.
void ExpectSearchOfItself(const std::vector<Point3>& points, const CoverTreeQuery& query, const std::string& what) {
  // The tree is searched with itself and each list is compared with a bound worked out from all
  // distances of its query. The function returns void because the ASSERT macros leave it with a
  // plain return.
  covertree_container<const Point3*> tree;
  for (const Point3& p : points) tree.AddPoint(&p);
  ASSERT_TRUE(tree.CreateTree()) << what;
  CoverTreeResultSet<const Point3*> results;
  covertree_container<const Point3*>::BatchSearch(tree.GetRoot(), tree.GetRoot(), query, results);
  ASSERT_EQ(results.size(), points.size()) << what;
  const auto distance = CoverTreeMetric<const Point3*>::Distance;
  for (const auto& list : results) {
    std::vector<double> d;
    for (const Point3& p : points) d.push_back(distance(list[0], &p, 0));
    double bound = query.epsilon;
    // The query is one of the points, so its own distance 0 counts towards k: for k = 1 the bound
    // is 0 and the point and its duplicates are expected.
    if (query.mode == CoverTreeMode::Nearest) {
      std::vector<double> sorted = d;
      std::sort(sorted.begin(), sorted.end());
      bound = sorted[static_cast<std::size_t>(query.k) - 1];
    } else if (query.mode == CoverTreeMode::NearestNonZero) {
      // Points at distance 0 are within the bound as well: distances 0, 0, 3, 5 give the bound 3
      // and three expected points. If no distance differs from 0 the bound stays at 1e300 and
      // every point is expected.
      bound = 1e300;
      for (double x : d)
        if (x != 0.0) bound = std::min(bound, x);
    }
    std::set<const Point3*> expected, found(list.begin() + 1, list.end());
    for (std::size_t i = 0; i < points.size(); ++i)
      if (d[i] <= bound) expected.insert(&points[i]);
    EXPECT_EQ(found, expected) << what;
  }
}

}  // namespace

TEST(VxCoverTree, RadiusAndNearestNonZeroOnPoints) {
  VxSrand(17);
  std::vector<Point3> plain(600);
  for (Point3& p : plain) p = {Random(1000) / 10.0, Random(1000) / 10.0, Random(20) / 10.0};
  for (std::size_t i = 0; i < 60; ++i) plain[i + 100] = plain[i];  // duplicates
  // Distances from 1e-6 to 1e6: a tree of more than 100 levels, with groups
  // of coinciding points below nodes of scales beyond 100.
  std::vector<Point3> wide;
  for (int i = 0; i < 200; ++i) {
    const Point3 p = {VxRand() * 30.0, VxRand() * 30.0, VxRand() * 30.0};
    wide.push_back(p);
    if (i % 3 == 0) {
      // The shift is less than seven steps of 1e-6, so the radius 3e-6 below splits these close
      // groups. A shift of 0 gives one more copy of p.
      wide.push_back({p.x + 1e-6 * (VxRand() % 7), p.y, p.z});
      wide.push_back(p);
      wide.push_back(p);
    }
  }
  struct Case {
    const char* what;
    // A reference, not a copy: the tree and the expected sets work with addresses in these
    // vectors, which must be complete before the cases are formed.
    const std::vector<Point3>& points;
    std::vector<double> radii;
  };
  const Case cases[] = {{"plain", plain, {0.0, 1.5, 7.0}}, {"wide", wide, {0.0, 3e-6, 2e5}}};
  for (const Case& c : cases) {
    // Radius 0 must still find the query and the points that coincide with it.
    for (double radius : c.radii) {
      CoverTreeQuery query;
      query.mode = CoverTreeMode::Radius;
      query.epsilon = radius;
      ExpectSearchOfItself(c.points, query, std::string(c.what) + " radius " + std::to_string(radius));
    }
    CoverTreeQuery nonZero;
    nonZero.mode = CoverTreeMode::NearestNonZero;
    ExpectSearchOfItself(c.points, nonZero, std::string(c.what) + " nearest non-zero");
    for (int k = 1; k <= 3; ++k) {
      CoverTreeQuery nearest;
      nearest.k = k;
      ExpectSearchOfItself(c.points, nearest, std::string(c.what) + " k " + std::to_string(k));
    }
  }
}

TEST(VxCoverTree, SquaredDistancesBreakThePruning) {
  // Query 27 against 0, 38 and 17: 17 is nearest (10 against 11), but a
  // tree on squared distances prunes it; the Euclidean tree finds it.
  std::vector<Point1> reference = {{0.0}, {38.0}, {17.0}};
  Point1 query{27.0};
  EXPECT_EQ(NearestIn1D<EuclideanMetric>(reference, query), std::set<double>{17.0});
  // Squared, the distances from 27 are 729 to 0, 121 to 38 and 100 to 17, and from 0 to 17 it is
  // 289. The triangle inequality would put 17 at least 729 - 289 = 440 from the query, farther
  // than 38, although it is the nearest.
  EXPECT_NE(NearestIn1D<SquaredMetric>(reference, query), std::set<double>{17.0});
}

TEST(VxCoverTree, Structure) {
  std::vector<KeypointN> one = RandomDescriptors(1, 5);
  const Indexed single(one);
  EXPECT_FALSE(single.tree().GetRoot().HasChildren());
  EXPECT_EQ(single.tree().GetRoot().point->keypoint, &one[0]);

  // Identical descriptors: one node of scale 100 with a leaf for each.
  std::vector<KeypointN> same = Duplicates(7, 5);
  // The helper makes copies of four different descriptors; this leaves a single one, so that all
  // seven points coincide.
  for (KeypointN& k : same) k.m_Descriptor = same[0].m_Descriptor;
  const Indexed duplicates(same);
  const Tree::Node& root = duplicates.tree().GetRoot();
  EXPECT_EQ(root.scale, VX_COVER_TREE_LEAF_SCALE);
  EXPECT_EQ(root.maxDist, 0.0);
  ASSERT_EQ(root.childCount, 7u);
  for (std::uint32_t i = 0; i < root.childCount; ++i) EXPECT_FALSE(root.Child(i).HasChildren());

  Tree empty;
  // A build without points reports failure, so a caller must look at the result before asking for
  // the root.
  EXPECT_FALSE(empty.CreateTree());
  std::vector<KeypointN> none;
  EXPECT_FALSE(VxKeyPointTreeInterface().CreateTree(none));

  // Runs of the build workers.
  struct Split {
    std::size_t n;
    int threads;
    std::vector<std::size_t> runs;
  };
  // A run gets at least 50 points unless the whole set is smaller, whatever the number of threads:
  // 120 / 50 allows two runs, 4950 / 50 allows 99. What does not divide evenly goes to the front,
  // so 201 points in four runs start with 51.
  const Split splits[] = {{120, 2, {60, 60}},
                          {120, 4, {60, 60}},
                          {49, 8, {49}},
                          {201, 4, {51, 50, 50, 50}},
                          {4950, 100, std::vector<std::size_t>(99, 50)}};
  for (const Split& s : splits) EXPECT_EQ(Tree::RunSizes(s.n, s.threads), s.runs) << s.n << " " << s.threads;
  std::vector<KeypointN> many = RandomDescriptors(201, 6);
  TreeThreads threads(4);
  const Indexed parts(many);
  ASSERT_EQ(parts.tree().GetPartRoots().size(), 4u);
  EXPECT_EQ(parts.tree().GetParts()[3].size(), 50u);
  // Runs are consecutive pieces of the list, so the fourth starts after 51 + 50 + 50 = 151 points.
  EXPECT_EQ(parts.tree().GetParts()[3][0]->keypoint, &many[151]);
}

TEST(VxCoverTree, Scales) {
  EXPECT_EQ(crDistOfScale(0), 1.0);
  EXPECT_EQ(crDistOfScale(-1), 1.0 / 1.2999999523162842);
  EXPECT_EQ(VX_COVER_TREE_BASE, 1.2999999523162842);
  // The power by repeated squaring: 150 = 2 + 4 + 16 + 128, so those four powers of the base are
  // multiplied in rising order. The comparison is exact, and another order of multiplication could
  // round differently; against std::pow only a relative tolerance is asked.
  double squared = 1.0, base = VX_COVER_TREE_BASE;
  for (unsigned n = 150; n != 0; n >>= 1, base *= base)
    if (n & 1) squared *= base;
  EXPECT_EQ(crDistOfScale(150), squared);
  EXPECT_NEAR(crDistOfScale(149) / std::pow(VX_COVER_TREE_BASE, 149), 1.0, 1e-13);
  // The scale is the smallest s whose power of the base is not below the distance. 1.7 is just
  // above 1.3 squared, 1.69, and so gets 3; 0.5 lies between the powers -3 (0.455) and -2 (0.592)
  // and gets -2. Distance 0 has no such s and gets a fixed lowest value.
  EXPECT_EQ(crScaleOfDist(0.0), -2147483647);
  EXPECT_EQ(crScaleOfDist(1.0), 0);
  EXPECT_EQ(crScaleOfDist(1.2), 1);
  EXPECT_EQ(crScaleOfDist(0.5), -2);
  EXPECT_EQ(crScaleOfDist(1.7), 3);
}

TEST(VxCoverTree, SameResultSetsForEveryWorkerCount) {
  std::vector<KeypointN> reference = Clustered(700, 8), queries = Clustered(300, 9);
  Neighbours first;
  // The count 1 has to come first, since its result is what the others are compared with.
  for (int threads : {1, 2, 8}) {
    TreeThreads setting(threads);
    const Neighbours found = Search(reference, queries, 2);
    if (threads == 1)
      first = found;
    else
      EXPECT_EQ(found, first) << threads;
  }
  // Equal results could also be equally empty; this makes sure that each query was answered.
  EXPECT_EQ(first.size(), queries.size());
}

// The worker count is the calling thread's own parallel count: two threads
// with different counts build at the same time, each with its own runs,
// and find the same neighbours; inside a parallel loop's body (count 1)
// the tree has no runs.
TEST(VxCoverTree, WorkersFollowTheCallingThreadsParallelCount) {
  std::vector<KeypointN> reference = Clustered(400, 10), queries = Clustered(201, 11);
  struct Seen {
    std::size_t runs = 0;
    Neighbours found;
  };
  Seen seen[2];
  const int counts[2] = {1, 4};
  // Holds both threads back until each has set its count, so that their builds overlap. If the
  // count were shared, one thread would see the other's.
  std::latch start(2);
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i)
    threads.emplace_back([&, i] {
      VxSetParallelCount(counts[i]);
      start.arrive_and_wait();
      const Indexed r(reference), q(queries);
      // Each thread writes only its own element and the results are read after both joins, so no
      // lock is needed.
      seen[i].runs = q.tree().GetPartRoots().size();
      seen[i].found = Search(r.tree(), q.tree(), 2);
    });
  for (std::thread& t : threads) t.join();
  // A build by a single worker leaves the list of run roots empty rather than holding one entry.
  EXPECT_EQ(seen[0].runs, 0u);
  EXPECT_EQ(seen[1].runs, 4u);
  EXPECT_EQ(seen[1].found, seen[0].found);
  EXPECT_EQ(seen[0].found.size(), queries.size());

  // A starting value that no build gives, so the test fails if the body never ran.
  std::size_t runsInBody = 99;
  TreeThreads setting(4);
  VxParallelFor(2, 2, [&](std::ptrdiff_t begin, std::ptrdiff_t) {
    // Only the part that begins at 0 writes the variable, so the parts do not race. The temporary
    // index lives to the end of the statement, long enough for its run count to be read.
    if (begin == 0) runsInBody = Indexed(queries).tree().GetPartRoots().size();
  });
  EXPECT_EQ(runsInBody, 0u);
}

namespace {

// The distance of 3D points that fails with another error than memory after
// a number of calls.
std::atomic<long> gCallsBeforeFailure{0};
struct FailingMetric {
  static double Distance(const Point3* const& a, const Point3* const& b, double bound) {
    // fetch_sub returns the value before the subtraction, so a start of 400 lets 400 calls through
    // and the 401st throws, as do those after it. The counter is atomic because the workers draw
    // on it together.
    if (gCallsBeforeFailure.fetch_sub(1) <= 0)
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return CoverTreeMetric<const Point3*>::Distance(a, b, bound);
  }
};

}  // namespace

// An error in one run of a build or search reaches the caller once every run
// has ended, and leaves no half tree and no results.
TEST(VxCoverTree, AnErrorInARunLeavesNothingBehind) {
  using Failing = covertree_container<const Point3*, FailingMetric>;
  VxSrand(31);
  std::vector<Point3> points(400);
  for (Point3& p : points) p = {Random(1000) / 10.0, Random(1000) / 10.0, Random(1000) / 10.0};
  TreeThreads threads(4);
  Failing reference, queries;
  for (const Point3& p : points) {
    reference.AddPoint(&p);
    queries.AddPoint(&p);
  }
  gCallsBeforeFailure = 400;  // fails within the build
  // Unlike running out of memory, which the build reports by returning false, this error is passed
  // on to the caller.
  EXPECT_THROW(reference.CreateTree(), std::system_error);
  EXPECT_FALSE(reference.HasTree());
  EXPECT_TRUE(reference.GetPartRoots().empty());
  EXPECT_EQ(reference.Size(), points.size());  // the points stay for a new try

  // The same for a search.
  gCallsBeforeFailure = 1L << 40;
  // The same container is built again without adding its points a second time.
  ASSERT_TRUE(reference.CreateTree());
  ASSERT_TRUE(queries.CreateTree());
  std::vector<Failing::ResultSet> results;
  // Set only after both builds, which use up the same counter.
  gCallsBeforeFailure = 1000;  // fails within the search
  EXPECT_THROW(Failing::SearchRuns(reference, queries, 2, results), std::system_error);
  EXPECT_TRUE(results.empty());
  gCallsBeforeFailure = 1L << 40;
  EXPECT_TRUE(Failing::SearchRuns(reference, queries, 2, results));
  // One result set for each run of the queries: 400 points would allow eight runs, but four
  // threads limit them to four.
  EXPECT_EQ(results.size(), 4u);
}

namespace {

// The distance of 3D points that runs out of memory after a number of calls.
std::atomic<long> gDistancesLeft{0};
struct ExhaustingMetric {
  static double Distance(const Point3* const& a, const Point3* const& b, double bound) {
    // bad_alloc is the one error that the build and the search turn into a false return; the test
    // below relies on that difference from the system_error above.
    if (gDistancesLeft.fetch_sub(1) <= 0) throw std::bad_alloc();
    return CoverTreeMetric<const Point3*>::Distance(a, b, bound);
  }
};

}  // namespace

TEST(VxCoverTree, RunningOutOfMemoryLeavesNoHalfTreeAndNoResults) {
  using Exhausting = covertree_container<const Point3*, ExhaustingMetric>;
  VxSrand(23);
  std::vector<Point3> points(300);
  for (Point3& p : points) p = {Random(1000) / 10.0, Random(1000) / 10.0, Random(1000) / 10.0};
  // One thread takes the path without workers; with four the error arises in a run and has to
  // reach the calling thread.
  for (int threads : {1, 4}) {
    TreeThreads setting(threads);
    const std::string what = "threads " + std::to_string(threads);
    Exhausting reference, queries;
    for (const Point3& p : points) {
      reference.AddPoint(&p);
      queries.AddPoint(&p);
    }
    gDistancesLeft = 400;  // fails within the build
    EXPECT_FALSE(reference.CreateTree()) << what;
    EXPECT_FALSE(reference.HasTree()) << what;
    EXPECT_TRUE(reference.GetPartRoots().empty()) << what;
    EXPECT_EQ(reference.Size(), points.size()) << what;  // the points stay for a new try

    gDistancesLeft = 1L << 40;
    ASSERT_TRUE(reference.CreateTree()) << what;
    ASSERT_TRUE(queries.CreateTree()) << what;
    std::vector<Exhausting::ResultSet> results(1);  // a set of an earlier search stays
    gDistancesLeft = 1000;                          // fails within the search
    EXPECT_FALSE(Exhausting::SearchRuns(reference, queries, 2, results)) << what;
    EXPECT_EQ(results.size(), 1u) << what;
    gDistancesLeft = 1L << 40;
    EXPECT_TRUE(Exhausting::SearchRuns(reference, queries, 2, results)) << what;
    // A successful search appends to the sets already there: one set from one worker gives 1 + 1 =
    // 2, four runs give 1 + 4 = 5.
    EXPECT_EQ(results.size(), threads == 1 ? 2u : 5u) << what;
  }
}

namespace {

// 3D distances counted, exact or +infinity once beyond the bound.
std::atomic<long> gDistanceCalls{0};
struct CountedMetric {
  static double Distance(const Point3* const& a, const Point3* const& b, double bound) {
    ++gDistanceCalls;
    return CoverTreeMetric<const Point3*>::Distance(a, b, bound);
  }
};
struct LeavingEarlyMetric {
  static double Distance(const Point3* const& a, const Point3* const& b, double bound) {
    const double d = CountedMetric::Distance(a, b, bound);
    // A distance equal to the bound is returned as it is, because points exactly at the bound
    // belong to the result. The exact distance is counted first, so both metrics count a call in
    // the same way.
    return d > bound ? std::numeric_limits<double>::infinity() : d;
  }
};

template <class Metric>
long DistancesOfASearch(const std::vector<Point3>& points, std::vector<CoverTreeResultSet<const Point3*>>& results) {
  covertree_container<const Point3*, Metric> tree;
  for (const Point3& p : points) tree.AddPoint(&p);
  EXPECT_TRUE(tree.CreateTree());
  // Cleared after the build, so that only the distances of the search are counted.
  gDistanceCalls = 0;
  using Tree3 = covertree_container<const Point3*, Metric>;
  EXPECT_TRUE(Tree3::SearchRuns(tree, tree, 2, results));
  return gDistanceCalls;
}

}  // namespace

TEST(VxCoverTree, ADistanceThatLeavesEarlyPrunesAsTheExactOne) {
  VxSrand(29);
  std::vector<Point3> points(2000);
  for (Point3& p : points) p = {Random(1000) / 10.0, Random(1000) / 10.0, Random(1000) / 10.0};
  std::vector<CoverTreeResultSet<const Point3*>> exact, early;
  const long exactCalls = DistancesOfASearch<CountedMetric>(points, exact);
  const long earlyCalls = DistancesOfASearch<LeavingEarlyMetric>(points, early);
  // Both searches use the same points, so the addresses can be compared directly; this also asks
  // for the same order of lists and neighbours.
  EXPECT_EQ(early, exact);
  EXPECT_LE(earlyCalls, exactCalls);
}

TEST(VxCoverTree, CopiesStartEmptyAndTheWalkVisitsEveryList) {
  std::vector<KeypointN> a = RandomDescriptors(30, 11), b = RandomDescriptors(40, 12);
  VxKeyPointTreeInterface ia, ib;
  ASSERT_TRUE(ia.CreateTree(a));
  ASSERT_TRUE(ib.CreateTree(b));
  Tree& ta = ia.GetTree();
  Tree& tb = ib.GetTree();
  // The copy takes over neither the tree nor the points, so it has to be filled and built anew
  // before it is searched.
  const Tree copy(ta);
  EXPECT_FALSE(copy.HasTree());
  EXPECT_EQ(copy.Size(), 0u);
  const VxKeyPointTreeInterface interfaceCopy(ia);
  EXPECT_EQ(interfaceCopy.Size(), 0u);

  EXPECT_TRUE(ta.SearchTree(tb, 1));
  // The flag tells whether the tree the call was made on was the one searched. Here the 30 points
  // of a are the queries, so it is false, yet the lists are still read through ta, one for each
  // point of a.
  EXPECT_FALSE(ta.WasSearched());  // the smaller one supplies the queries
  std::size_t lists = 0;
  for (bool more = ta.FirstResult(); more; more = ta.NextResult()) {
    ASSERT_NE(ta.GetResult(), nullptr);
    // A list holds the query and, for k = 1, at least one neighbour; ties can make it longer.
    EXPECT_GE(ta.GetResult()->size(), 2u);
    ++lists;
  }
  EXPECT_EQ(lists, a.size());
  // Called the other way round, the smaller tree still supplies the queries, so this time the tree
  // of the call is the one searched.
  EXPECT_TRUE(tb.SearchTree(ta, 1));
  EXPECT_TRUE(tb.WasSearched());
}
