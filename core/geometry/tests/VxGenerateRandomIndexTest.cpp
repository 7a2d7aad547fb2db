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
int DrawAfter(unsigned int seed, int skip)
{
    VxSrand(seed);
    for (int i = 0; i < skip; ++i)
        VxRand();
    return VxRand();
}

uint32_t CrcOf(std::initializer_list<unsigned int> subset)
{
    VxCalcCRC32 crc;
    crc.StartSingleCrc();
    for (unsigned int i : subset)
        crc.AddSingleCrc(i);
    crc.StopSingleCrc();
    return crc.GetCrc();
}

}  // namespace

TEST(VxGenerateRandomIndex, BinomialCount)
{
    const struct {
        unsigned int n, k;
        double expected;
    } cases[] = {{5, 2, 10}, {6, 6, 1}, {4, 7, 0}, {10, 3, 120}, {7, 0, 1}, {0, 0, 1}, {52, 5, 2598960}};
    for (const auto& c : cases)
        EXPECT_EQ(BinomialCount(c.n, c.k), c.expected) << c.n << " " << c.k;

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

TEST(VxGenerateRandomIndex, IndexOfDraws)
{
    const struct {
        int r1, r2, r3;
        unsigned int n, expected;
    } cases[] = {
        {0, 0, 0, 10, 0},
        {32767, 32767, 32767, 10, 9},  // would be n itself
        {32767, 32767, 32767, 1, 0},
        {32767, 32767, 32766, 10, 9},
        {16383, 16384, 16383, 10, 4},
        {32766, 32767, 0, 3, 1},
        {32767, 32767, 0, 3, 2},
        {32767, 32767, 1, 3, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VxGenerateRandomIndex::IndexOfDraws(c.r1, c.r2, c.r3, c.n), c.expected)
            << c.r1 << " " << c.r2 << " " << c.r3 << " " << c.n;
}

TEST(VxGenerateRandomIndex, SubsetsAreSortedDistinctAndCentred)
{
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
    // The triple sum favours the middle, but every index comes up.
    EXPECT_GT(hits[4], 3 * hits[0]);
    EXPECT_GT(hits[4], 3 * hits[8]);
    EXPECT_GT(hits[0], 0);
    EXPECT_GT(hits[8], 0);
}

TEST(VxGenerateRandomIndex, TwoOfThreeUntilExhausted)
{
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

TEST(VxGenerateRandomIndex, FortyOneDrawsAtMost)
{
    // Every 1-subset of 40 seen, but the count says far from exhausted: the
    // generator gives up after 41 draws (3 numbers each) and keeps the last.
    VxGenerateRandomIndex g;
    g.m_dSubsetCount = 1000;
    for (unsigned int i = 0; i < 40; ++i)
        g.m_Seen.insert(CrcOf({i}));
    VxSrand(9);
    g.Generate(1, 40);
    const int next = VxRand();
    EXPECT_EQ(next, DrawAfter(9, 41 * 3));
    ASSERT_EQ(g.GetResult().size(), 1u);
    EXPECT_EQ(g.m_Seen.size(), 40u);
}

TEST(VxGenerateRandomIndex, AllEmptyAndNearlyAll)
{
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

    // k just below n: the rare end indices would take very long to come up;
    // the draw cap completes the subset with the lowest unused ones.
    VxSrand(11);
    VxGenerateRandomIndex big;
    big.Generate(98, 100);
    const std::vector<int32_t>& r = big.GetResult();
    ASSERT_EQ(r.size(), 98u);
    EXPECT_EQ(std::set<int32_t>(r.begin(), r.end()).size(), 98u);
    EXPECT_GE(r.front(), 0);
    EXPECT_LE(r.back(), 99);
}
