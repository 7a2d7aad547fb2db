// Random k-subsets for the robust estimation: subset counts, the draw rules
// and their use of the thread's VxRand sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "core/base/VxCalcCRC32.h"
#include "core/base/VxRand.h"
#include "core/geometry/VxGenerateRandomIndex.h"

namespace {

// The value VxRand returns after `skip` further draws from seed.
int DrawAfter(unsigned int seed, int skip) {
  VxSrand(seed);
  for (int i = 0; i < skip; ++i) VxRand();
  return VxRand();
}

uint32_t CrcOf(std::initializer_list<unsigned int> subset) {
  VxCalcCRC32 crc;
  crc.StartSingleCrc();
  for (unsigned int i : subset) crc.AddSingleCrc(i);
  crc.StopSingleCrc();
  return crc.GetCrc();
}

}  // namespace

TEST(VxGenerateRandomIndex, BinomialCount) {
  const struct {
    unsigned int n, k;
    double expected;
  } cases[] = {{5, 2, 10}, {6, 6, 1}, {4, 7, 0}, {10, 3, 120}, {7, 0, 1}, {0, 0, 1}, {52, 5, 2598960}};
  for (const auto& c : cases) EXPECT_EQ(BinomialCount(c.n, c.k), c.expected) << c.n << " " << c.k;

  // Against exact binomials from Pascal's triangle in 128-bit integers:
  // exact while every product stays below 2^53 (n <= 50), within rounding
  // beyond.
  std::vector<unsigned __int128> row{1};
  for (unsigned int n = 0; n <= 60; ++n) {
    for (unsigned int k = 0; k <= n; ++k) {
      const double exact = static_cast<double>(row[k]);
      const double got = BinomialCount(n, k);
      if (n <= 50)
        EXPECT_EQ(got, exact) << n << " " << k;
      else
        EXPECT_NEAR(got / exact, 1, 1e-14) << n << " " << k;
    }
    std::vector<unsigned __int128> next(row.size() + 1, 0);
    for (size_t i = 0; i < row.size(); ++i) {
      next[i] += row[i];
      next[i + 1] += row[i];
    }
    row.swap(next);
  }
}

TEST(VxGenerateRandomIndex, IndexOfDrawRefusesTheIncompleteLastRun) {
  const struct {
    uint64_t r;
    int bits;
    unsigned int n;
    bool accepted;
    unsigned int index;
  } cases[] = {
      {0, 15, 3, true, 0},
      {32765, 15, 3, true, 2},  // 32768 = 3 * 10922 + 2: the top two are refused
      {32766, 15, 3, false, 0},
      {32767, 15, 3, false, 0},
      {32759, 15, 10, true, 9},
      {32760, 15, 10, false, 0},
      {32767, 15, 1, true, 0},
      {32767, 15, 32768, true, 32767},
      {12345, 15, 32768, true, 12345},
      {(1u << 30) - 1, 30, 1u << 30, true, (1u << 30) - 1},
      {(1u << 30) - 1, 30, 32769, false, 0},  // 2^30 = 32769 * 32767 + 1
      {(1u << 30) - 2, 30, 32769, true, 32768},
      {(uint64_t{1} << 45) - 1, 45, 4294967295u, false, 0},  // the top 2^13 are refused
      {(uint64_t{1} << 45) - 8192, 45, 4294967295u, false, 0},
      {(uint64_t{1} << 45) - 8193, 45, 4294967295u, true, 4294967294u},
      {4294967295u, 45, 4294967295u, true, 0},
      {4294967294u, 45, 4294967295u, true, 4294967294u},
  };
  for (const auto& c : cases) {
    unsigned int index = 0;
    EXPECT_EQ(VxGenerateRandomIndex::IndexOfDraw(c.r, c.bits, c.n, &index), c.accepted)
        << c.r << " " << c.bits << " " << c.n;
    if (c.accepted) {
      EXPECT_EQ(index, c.index) << c.r << " " << c.bits << " " << c.n;
    }
  }
  const struct {
    unsigned int n;
    int draws;
  } widths[] = {{1, 1}, {32768, 1}, {32769, 2}, {1u << 30, 2}, {(1u << 30) + 1, 3}, {4294967295u, 3}};
  for (const auto& w : widths) EXPECT_EQ(VxGenerateRandomIndex::DrawsPerNumber(w.n), w.draws) << w.n;
}

TEST(VxGenerateRandomIndex, EveryIndexEquallyLikely) {
  // Small lists (one draw per number) and a large one (two draws), against
  // the even expectation: within 5 standard deviations.
  const struct {
    unsigned int n, buckets;
    int samples;
  } cases[] = {{3, 3, 30000}, {8, 8, 40000}, {15, 15, 45000}, {100000, 10, 50000}};
  for (const auto& c : cases) {
    VxSrand(17);
    std::vector<int> hits(c.buckets, 0);
    for (int i = 0; i < c.samples; ++i) {
      const unsigned int index = VxGenerateRandomIndex::DrawIndex(c.n);
      ASSERT_LT(index, c.n);
      ++hits[static_cast<size_t>(static_cast<uint64_t>(index) * c.buckets / c.n)];
    }
    const double expected = static_cast<double>(c.samples) / c.buckets;
    const double sigma = std::sqrt(expected * (1.0 - 1.0 / c.buckets));
    for (unsigned int b = 0; b < c.buckets; ++b) EXPECT_NEAR(hits[b], expected, 5 * sigma) << c.n << " bucket " << b;
  }
}

TEST(VxGenerateRandomIndex, SubsetsAreSortedDistinctAndEven) {
  VxSrand(77);
  VxGenerateRandomIndex g;
  std::vector<int> hits(9, 0);
  for (int i = 0; i < 3000; ++i) {
    g.Generate(3, 9);
    const std::vector<int32_t>& r = g.GetResult();
    ASSERT_EQ(r.size(), 3u);
    for (size_t j = 0; j < r.size(); ++j) {
      ASSERT_GE(r[j], 0);
      ASSERT_LT(r[j], 9);
      if (j) {
        ASSERT_LT(r[j - 1], r[j]);
      }
      ++hits[r[j]];
    }
  }
  EXPECT_EQ(g.m_dSubsetCount, 84);
  // The ends of the range come up as often as its middle.
  for (int h : hits) EXPECT_NEAR(h, 1000, 150);
}

TEST(VxGenerateRandomIndex, TwoOfThreeUntilExhausted) {
  VxSrand(5);
  VxGenerateRandomIndex g;
  std::set<std::vector<int32_t>> seen;
  for (int i = 0; i < 3; ++i) {
    g.Generate(2, 3);
    EXPECT_TRUE(seen.insert(g.GetResult()).second) << "call " << i;
  }
  EXPECT_EQ(g.m_dSubsetCount, 3);
  EXPECT_EQ(g.m_Seen.size(), 3u);
  EXPECT_TRUE(g.IsExhausted());

  // Exhausted: each call makes exactly one draw and returns it.
  for (unsigned int seed : {1u, 2u, 3u, 4u}) {
    VxGenerateRandomIndex exhausted(g);
    VxSrand(seed);
    exhausted.Generate(2, 3);
    const int after = VxRand();
    VxGenerateRandomIndex fresh;
    VxSrand(seed);
    fresh.DrawSubset(2, 3);
    EXPECT_EQ(after, VxRand());
    EXPECT_EQ(exhausted.GetResult(), std::vector<int32_t>(fresh.m_Current.begin(), fresh.m_Current.end()));
  }
}

TEST(VxGenerateRandomIndex, FortyOneDrawsAtMost) {
  // Every 1-subset of 40 seen, but the count says far from exhausted: the
  // generator gives up after 41 subsets and keeps the last. Each index
  // takes one VxRand value, drawn again when it is one of the 8 refused at
  // the top (32768 = 40 * 819 + 8).
  VxGenerateRandomIndex g;
  g.m_dSubsetCount = 1000;
  for (unsigned int i = 0; i < 40; ++i) g.m_Seen.insert(CrcOf({i}));
  VxSrand(9);
  int values = 0;
  for (int accepted = 0; accepted < 41; ++values) accepted += VxRand() < 32760 ? 1 : 0;
  VxSrand(9);
  g.Generate(1, 40);
  const int next = VxRand();
  EXPECT_EQ(next, DrawAfter(9, values));
  ASSERT_EQ(g.GetResult().size(), 1u);
  EXPECT_EQ(g.m_Seen.size(), 40u);
}

TEST(VxGenerateRandomIndex, AllEmptyAndNearlyAll) {
  VxGenerateRandomIndex g;
  // k >= n: every index at once, without a draw.
  for (unsigned int k : {5u, 9u}) {
    VxSrand(3);
    g.Generate(k, 5);
    EXPECT_EQ(g.GetResult(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    const int next = VxRand();
    EXPECT_EQ(next, DrawAfter(3, 0));
  }
  // k or n 0: empty.
  g.Generate(0, 5);
  EXPECT_TRUE(g.GetResult().empty());
  VxGenerateRandomIndex h;
  h.Generate(3, 0);
  EXPECT_TRUE(h.GetResult().empty());
  EXPECT_EQ(h.m_dSubsetCount, 0);

  // k just below n: drawn within the cap.
  VxSrand(11);
  VxGenerateRandomIndex big;
  big.Generate(98, 100);
  const std::vector<int32_t>& r = big.GetResult();
  ASSERT_EQ(r.size(), 98u);
  EXPECT_EQ(std::set<int32_t>(r.begin(), r.end()).size(), 98u);
  EXPECT_GE(r.front(), 0);
  EXPECT_LE(r.back(), 99);

  // k close to a large n: the draw cap completes the subset with the lowest
  // unused indices.
  VxSrand(12);
  VxGenerateRandomIndex huge;
  huge.Generate(49990, 50000);
  EXPECT_EQ(huge.GetResult().size(), 49990u);
  EXPECT_EQ(huge.GetResult().front(), 0);
}
