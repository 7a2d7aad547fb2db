// Random k-subsets of 0 ... n-1 for the robust estimation.
#include "core/geometry/VxGenerateRandomIndex.h"

#include <cmath>

#include "core/base/VxCalcCRC32.h"
#include "core/base/VxRand.h"

// C(n, k) = C(n, n - k) allows the shorter product. After step i, x is C(n - k + i, i): for n = 5,
// k = 3 it runs with k = 2 through 4 to 10.
double BinomialCount(unsigned int n, unsigned int k) {
  if (k > n) return 0;
  if (k > n / 2) k = n - k;
  double x = 1.0;
  for (unsigned int i = 1; i <= k; ++i) x = x * static_cast<double>(n - k + i) / static_cast<double>(i);
  return std::round(x);
}

VxGenerateRandomIndex::~VxGenerateRandomIndex() = default;

void VxGenerateRandomIndex::Generate(unsigned int k, unsigned int n) {
  // Set once and kept, so a generator should serve a single pair of k and n.
  if (m_dSubsetCount == 0 && k && n) m_dSubsetCount = BinomialCount(n, k);
  m_Result.clear();
  if (!k || !n) return;
  if (k >= n) {
    // The only subset there is.
    m_Result.reserve(n);
    for (unsigned int i = 0; i < n; ++i) m_Result.push_back(static_cast<int32_t>(i));
    return;
  }
  for (int draw = 1;; ++draw) {
    DrawSubset(k, n);
    // IsNewSubset comes first because it fills m_Seen, which IsExhausted reads. With k = 2, n = 4
    // there are 6 subsets and the limit is 4.8, so the fifth distinct one ends the search.
    if (IsNewSubset() || draw == kMaxSubsetsPerGenerate || IsExhausted()) break;
  }
  m_Result.assign(m_Current.begin(), m_Current.end());
}

void VxGenerateRandomIndex::DrawSubset(unsigned int k, unsigned int n) {
  m_Current.clear();
  const size_t m = k < n ? k : n;
  for (int draws = 0; m_Current.size() < m; ++draws) {
    if (draws == kMaxDrawsPerSubset) {
      // With k close to a large n the last few free indices take long
      // to come up: complete the subset with the lowest ones not yet in
      // it.
      for (unsigned int i = 0; m_Current.size() < m; ++i) m_Current.insert(i);
      break;
    }
    m_Current.insert(DrawIndex(n));
  }
}

int VxGenerateRandomIndex::DrawsPerNumber(unsigned int n) {
  if (n <= (1u << 15)) return 1;
  return n <= (1u << 30) ? 2 : 3;
}

bool VxGenerateRandomIndex::IndexOfDraw(uint64_t r, int bits, unsigned int n, unsigned int* index) {
  const uint64_t range = uint64_t{1} << bits;
  // For n = 10 and 15 bits, 32760 to 32767 are refused, leaving each index exactly 3276 values of
  // r; a plain modulo would favour 0 to 7.
  if (n == 0 || r >= range - range % n) return false;
  *index = static_cast<unsigned int>(r % n);
  return true;
}

unsigned int VxGenerateRandomIndex::DrawIndex(unsigned int n) {
  if (n == 0) return 0;
  const int draws = DrawsPerNumber(n);
  for (;;) {
    uint64_t r = 0;
    for (int i = 0; i < draws; ++i) r = (r << 15) | static_cast<uint64_t>(VxRand());
    unsigned int index = 0;
    if (IndexOfDraw(r, 15 * draws, n, &index)) return index;
  }
}

bool VxGenerateRandomIndex::IsNewSubset() {
  VxCalcCRC32 crc;
  crc.StartSingleCrc();
  // The set iterates in ascending order, so the same subset gives the same CRC whatever order it
  // was drawn in.
  for (unsigned int index : m_Current) crc.AddSingleCrc(index);
  crc.StopSingleCrc();
  return m_Seen.insert(crc.GetCrc()).second;
}

bool VxGenerateRandomIndex::IsExhausted() const {
  return m_dSubsetCount != 0 && static_cast<double>(m_Seen.size()) > 0.8 * m_dSubsetCount;
}
