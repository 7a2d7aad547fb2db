// Chaining segments into point sequences, and the planarity test.

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "cad/surface/AcDbMakePolyLines.h"

namespace {

using Chain = std::vector<VxPoint3d>;

// Order counts: a chain and its reverse are not the same. The distance must be exactly 0, so both
// sides have to report the same stored point, not merely one within the tolerance.
bool Same(const Chain& a, const Chain& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].Distance(b[i]) != 0.0) return false;
  return true;
}

// The chaining as a plain transcription: nodes found by a search through all
// nodes in order.
struct NaiveChains {
  std::vector<Chain> chains;
  std::vector<VxSegment3d> remaining;

  // Works on a graph: each node lists its neighbours, one entry for each unused segment end, and a
  // used segment leaves both lists. The order of nodes and neighbours decides the result, because
  // RandomSegmentsMatchTheNaiveChaining compares chain by chain and point by point.
  explicit NaiveChains(const std::vector<VxSegment3d>& segments) {
    std::vector<VxPoint3d> points;
    std::vector<std::vector<int>> nb;
    // The first end that falls on a node gives it its coordinates; later ends within the tolerance
    // take them over.
    const auto node = [&](const VxPoint3d& p) {
      for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i].Distance(p) <= AcDbMakePolyLines::kTolerance) return static_cast<int>(i);
      points.push_back(p);
      nb.emplace_back();
      return static_cast<int>(points.size()) - 1;
    };
    for (const VxSegment3d& s : segments) {
      const int a = node(s.start), b = node(s.end);
      nb[a].push_back(b);
      nb[b].push_back(a);
    }
    // Uses up the newest segment at n, which must have one. Erasing a single entry on the other
    // side keeps parallel segments apart, and a segment from a node to itself works too: it has
    // two entries in the same list, one popped and one erased.
    const auto take = [&](int n) {
      const int next = nb[n].back();
      nb[n].pop_back();
      nb[next].erase(std::find(nb[next].begin(), nb[next].end(), n));
      return next;
    };
    const auto walk = [&](int start) {
      Chain c{points[start]};
      for (int cur = start;;) {
        const int next = take(cur);
        c.push_back(points[next]);
        if (nb[next].empty()) return c;
        cur = next;
      }
    };
    for (std::size_t n = 0; n < points.size(); ++n) {
      if (nb[n].size() < 2) continue;
      Chain first = walk(static_cast<int>(n));
      // The first walk may start in the middle of a chain, so a second one fetches the other side.
      // For ab, bc, cd in this order the walk from b gives b, c, d; the second gives b, a, is
      // turned round to a, b and gets c, d appended, with b kept once.
      if (!nb[n].empty()) {
        Chain second = walk(static_cast<int>(n));
        std::reverse(second.begin(), second.end());
        second.insert(second.end(), first.begin() + 1, first.end());
        first = second;
      }
      chains.push_back(first);
    }
    // What is left are single segments and branches cut off at junctions: for ab, bc, be the walks
    // from b make c, b, e and leave ab.
    for (std::size_t n = 0; n < points.size(); ++n)
      while (!nb[n].empty()) {
        const int other = take(static_cast<int>(n));
        remaining.push_back({points[n], points[other]});
      }
  }
};

}  // namespace

TEST(AcDbMakePolyLines, ThreeSegmentsInAnyOrder) {
  const VxPoint3d a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(2, 1, 1);
  std::vector<VxSegment3d> segments{{a, b}, {b, c}, {c, d}};
  // next_permutation goes through all 6 orders only from the sorted one, and the keys must differ:
  // they are 0, 1 and 2 here. The flips work on the copy s, so the keys stay as they are.
  std::sort(segments.begin(), segments.end(),
            [](auto& s, auto& t) { return s.start.x + s.end.z < t.start.x + t.end.z; });
  do {
    for (int flip = 0; flip < 8; ++flip) {
      std::vector<VxSegment3d> s = segments;
      for (int i = 0; i < 3; ++i)
        if (flip & (1 << i)) std::swap(s[i].start, s[i].end);
      const AcDbMakePolyLines chains(s);
      ASSERT_EQ(chains.GetChains().size(), 1u);
      EXPECT_TRUE(chains.GetRemaining().empty());
      const Chain& chain = chains.GetChains()[0];
      EXPECT_TRUE(Same(chain, {a, b, c, d}) || Same(chain, {d, c, b, a}));
    }
  } while (std::next_permutation(segments.begin(), segments.end(),
                                 [](auto& s, auto& t) { return s.start.x + s.end.z < t.start.x + t.end.z; }));
}

TEST(AcDbMakePolyLines, RingSingleSegmentJunctionTolerance) {
  const VxPoint3d a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
  const AcDbMakePolyLines square({{a, b}, {c, d}, {b, c}, {d, a}});
  ASSERT_EQ(square.GetChains().size(), 1u);
  const Chain& ring = square.GetChains()[0];
  ASSERT_EQ(ring.size(), 5u);
  EXPECT_EQ(ring.front().Distance(ring.back()), 0.0);
  EXPECT_TRUE(square.GetRemaining().empty());

  const AcDbMakePolyLines single({{a, b}});
  EXPECT_TRUE(single.GetChains().empty());
  ASSERT_EQ(single.GetRemaining().size(), 1u);

  // Three branches meet in b: one chain through b, the third branch as a
  // chain or a remaining segment.
  const AcDbMakePolyLines junction({{a, b}, {b, c}, {b, VxPoint3d(2, 0, 0)}});
  std::size_t points = 0;
  for (const Chain& chain : junction.GetChains()) points += chain.size() - 1;
  EXPECT_EQ(points + junction.GetRemaining().size(), 3u);
  ASSERT_GE(junction.GetChains().size(), 1u);
  EXPECT_EQ(junction.GetChains()[0].size(), 3u);

  // Ends 5e-11 apart are one node; 5e-10 apart are two.
  const AcDbMakePolyLines joined({{a, b}, {VxPoint3d(1 + 5e-11, 0, 0), c}});
  EXPECT_EQ(joined.GetChains().size(), 1u);
  const AcDbMakePolyLines apart({{a, b}, {VxPoint3d(1 + 5e-10, 0, 0), c}});
  EXPECT_TRUE(apart.GetChains().empty());
  EXPECT_EQ(apart.GetRemaining().size(), 2u);
}

TEST(AcDbMakePolyLines, RandomSegmentsMatchTheNaiveChaining) {
  std::mt19937 random(5);
  const auto segments = [&](int count, int pool) {
    // Ends drawn from the same pool point lie up to 6e-11 apart, so joining them by exact equality
    // would fail.
    std::uniform_real_distribution<double> c(-100, 100), jitter(-3e-11, 3e-11);
    std::uniform_int_distribution<int> pick(0, pool - 1);
    std::vector<VxPoint3d> points;
    for (int i = 0; i < pool; ++i) points.push_back({c(random), c(random), c(random)});
    std::vector<VxSegment3d> s;
    for (int i = 0; i < count; ++i) {
      VxPoint3d p = points[pick(random)], q = points[pick(random)];
      p.x += jitter(random);
      q.y += jitter(random);
      s.push_back({p, q});
    }
    return s;
  };
  // The 2000 segment ends fall on 600, 1500 or 4000 points, on average 3.3, 1.3 or 0.5 a point:
  // from many junctions to many loose segments.
  for (const int pool : {600, 1500, 4000}) {
    const std::vector<VxSegment3d> s = segments(1000, pool);
    const AcDbMakePolyLines fast(s);
    const NaiveChains naive(s);
    ASSERT_EQ(fast.GetChains().size(), naive.chains.size()) << pool;
    for (std::size_t i = 0; i < naive.chains.size(); ++i)
      EXPECT_TRUE(Same(fast.GetChains()[i], naive.chains[i])) << pool << " chain " << i;
    ASSERT_EQ(fast.GetRemaining().size(), naive.remaining.size()) << pool;
    for (std::size_t i = 0; i < naive.remaining.size(); ++i)
      EXPECT_TRUE(Same({fast.GetRemaining()[i].start, fast.GetRemaining()[i].end},
                       {naive.remaining[i].start, naive.remaining[i].end}));
  }
  // 10^5 segments: every segment ends up in a chain or among the rest.
  const std::vector<VxSegment3d> many = segments(100000, 150000);
  // Too many for the naive search, whose cost grows with segments times nodes, so only the count
  // is checked.
  const AcDbMakePolyLines big(many);
  std::size_t used = big.GetRemaining().size();
  for (const Chain& chain : big.GetChains()) used += chain.size() - 1;
  EXPECT_EQ(used, many.size());
}

TEST(VxTestPlanarity, Table) {
  VxPlanarity flat;
  VxTestPlanarity({{0, 0, 5}, {3, 1, 5}, {2, 7, 5}, {-1, 4, 5}}, flat);
  EXPECT_TRUE(flat.m_Planar);
  EXPECT_FALSE(flat.m_AllCoincide);
  EXPECT_EQ(flat.m_Normal.z, 1.0);
  EXPECT_EQ(flat.m_Elevation, 5.0);

  VxPlanarity wall;  // all x and z shared: X wins
  VxTestPlanarity({{2, 0, 1}, {2, 1, 1}, {2, 5, 1}, {2, 3, 1}}, wall);
  EXPECT_TRUE(wall.m_Planar);
  EXPECT_EQ(wall.m_Normal.x, 1.0);
  EXPECT_EQ(wall.m_Elevation, 2.0);

  VxPlanarity same;
  // A spread of 1e-6 still counts as one point. No direction can be drawn from it, so the normal
  // is zero.
  VxTestPlanarity({{1, 1, 1}, {1, 1, 1}, {1, 1, 1 + 1e-6}, {1, 1, 1}}, same);
  EXPECT_TRUE(same.m_Planar);
  EXPECT_TRUE(same.m_AllCoincide);
  EXPECT_EQ(same.m_Normal.Norm(), 0.0);

  VxPlanarity tilted;  // a tilted plane through four points: the fit
  VxTestPlanarity({{0, 0, 0}, {1, 0, 1}, {1, 1, 2}, {0, 1, 1}}, tilted);
  EXPECT_TRUE(tilted.m_Planar);
  // The points satisfy z = x + y. The sign of a fitted normal is free, so only its absolute
  // alignment is tested.
  EXPECT_NEAR(std::fabs(tilted.m_Normal * Normalized(VxVector3d(1, 1, -1))), 1.0, 1e-12);
  EXPECT_NEAR(tilted.m_Elevation, 0.0, 1e-12);

  VxPlanarity slope;  // a twisted chain: sigma0 far above 1e-5
  VxTestPlanarity({{0, 0, 0}, {1, 0, 0.2}, {1, 1, 0}, {0, 1, 0.3}, {0.5, 0.5, 2}}, slope);
  EXPECT_FALSE(slope.m_Planar);

  VxPlanarity three;
  VxTestPlanarity({{0, 0, 7}, {1, 0, 7}, {0, 1, 7}}, three);
  EXPECT_TRUE(three.m_Planar);
  EXPECT_NEAR(std::fabs(three.m_Normal.z), 1.0, 1e-12);
  // Turning the normal round also turns the sign of the elevation: (0, 0, -1) goes with -7. The
  // product is 7 in both cases.
  EXPECT_NEAR(three.m_Elevation * three.m_Normal.z, 7.0, 1e-12);

  VxPlanarity two;
  VxTestPlanarity({{0, 0, 0}, {1, 1, 1}}, two);
  EXPECT_FALSE(two.m_Planar);
}
