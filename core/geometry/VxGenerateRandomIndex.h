#pragma once
// Random k-subsets of the index range 0 ... n-1 for the robust estimation of
// VxTrafo3d, with duplicate detection by CRC-32 over the subsets drawn so
// far by one generator.
//
// Every index has the same chance: an outlier anywhere in the list of common
// points is left out of a subset as often as one at its ends. The draws use
// the calling thread's VxRand sequence, which this code never seeds, so a
// computation seeded with VxSrand draws the same subsets on every run.

#include <cstdint>
#include <set>
#include <vector>

// The number of k-subsets of n elements (0 when k > n), as a double rounded
// to the nearest integer.
double BinomialCount(unsigned int n, unsigned int k);

class VxGenerateRandomIndex {
 public:
  // Draws of one subset before it is completed with the lowest unused
  // indices (only reachable when k is close to a large n).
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

  // One index of 0 ... n-1 (n > 0), each with the same chance: as many
  // VxRand values as n needs (one up to 32,768, two up to 2^30, else
  // three) make one number of 15, 30 or 45 bits, which is drawn anew until
  // IndexOfDraw accepts it.
  static unsigned int DrawIndex(unsigned int n);
  // The number of VxRand values DrawIndex takes per number for n.
  static int DrawsPerNumber(unsigned int n);
  // Rejection step: a number r of `bits` bits maps to r mod n unless it
  // falls into the incomplete last run of n values at the top of its range
  // (then false: draw again).
  static bool IndexOfDraw(uint64_t r, int bits, unsigned int n, unsigned int* index);

  std::vector<int32_t> m_Result;     // the last subset, ascending
  std::set<unsigned int> m_Current;  // the subset being drawn
  std::set<uint64_t> m_Seen;         // CRC-32 of every distinct subset drawn
  double m_dSubsetCount = 0;         // C(n, k) of the first generation
};
