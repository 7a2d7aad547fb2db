#pragma once
// Random k-subsets of the index range 0 ... n-1 for the robust estimation of
// VxTrafo3d, with duplicate detection by CRC-32 over the subsets drawn so
// far by one generator.
//
// Each index is cut from the sum of three draws of VxRand, so indices near
// the middle of the range come up more often than those near its ends; the
// estimation relies on nothing more than that every index can come up. The
// draws use the calling thread's VxRand sequence, which this code never
// seeds.

#include <cstdint>
#include <set>
#include <vector>

// The number of k-subsets of n elements (0 when k > n), as a double rounded
// to the nearest integer.
double BinomialCount(unsigned int n, unsigned int k);

class VxGenerateRandomIndex
{
public:
    // Draws of one subset before it is completed with the lowest unused
    // indices (only reachable when k is close to n).
    static constexpr int kMaxDrawsPerSubset = 10000;
    // Subsets drawn by one Generate at most.
    static constexpr int kMaxSubsetsPerGenerate = 41;

    VxGenerateRandomIndex() = default;
    VxGenerateRandomIndex(const VxGenerateRandomIndex&) = default;
    VxGenerateRandomIndex& operator=(const VxGenerateRandomIndex&) = default;
    virtual ~VxGenerateRandomIndex();

    // Draws one k-subset of 0 ... n-1 into the result, in ascending order:
    // subsets are drawn until one is new to this generator, until the 41st
    // draw, or until more than 0.8 of all k-subsets have been seen; the last
    // one drawn is kept, new or not. k >= n gives all indices 0 ... n-1
    // without drawing; k or n 0 an empty result.
    void Generate(unsigned int k, unsigned int n);
    // One subset of min(k, n) distinct indices into the current subset.
    void DrawSubset(unsigned int k, unsigned int n);
    // Whether the current subset was not seen before; remembers it.
    bool IsNewSubset();
    // Whether more than 0.8 of all k-subsets have been seen.
    bool IsExhausted() const;

    const std::vector<int32_t>& GetResult() const { return m_Result; }

    // The index cut from three draws: (r1 + r2 + r3) / (3 * 32767) * n
    // towards zero; n itself (all three draws at their maximum) becomes
    // n - 1.
    static unsigned int IndexOfDraws(int r1, int r2, int r3, unsigned int n);

    std::vector<int32_t> m_Result;       // the last subset, ascending
    std::set<unsigned int> m_Current;    // the subset being drawn
    std::set<uint64_t> m_Seen;           // CRC-32 of every distinct subset drawn
    double m_dSubsetCount = 0;           // C(n, k) of the first generation
};
