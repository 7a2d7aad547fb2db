#pragma once
// Seeded keypoint descriptor sets for the nearest-neighbour search tests,
// and a guard that sets the search's worker count for one test.

#include "core/base/VxParallelFor.h"
#include "core/base/VxRand.h"
#include "match/features/VxImgFeatures.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vxtest {

// Sets the worker count for a test and restores it.
struct TreeThreads {
  explicit TreeThreads(int count) : previous(VxGetParallelCount()) { VxSetParallelCount(count); }
  ~TreeThreads() { VxSetParallelCount(previous); }
  int previous;
};

inline int Random(int n) { return VxRand() % n; }

// Descriptors with most elements small, as in detected ones.
inline std::vector<KeypointN> SeededDescriptors(int n, unsigned seed) {
  VxSrand(seed);
  std::vector<KeypointN> set(static_cast<std::size_t>(n));
  for (KeypointN& k : set) {
    k.m_Descriptor.resize(128);
    for (std::int16_t& e : k.m_Descriptor) {
      const int r = Random(256);
      e = static_cast<std::int16_t>(r * r * r / 65536);
    }
  }
  return set;
}

// Points around a few centres, `edits` elements each moved by up to
// ±spread: many equal distances.
inline std::vector<KeypointN> ClusteredDescriptors(int n, unsigned seed, int centres, int edits, int spread) {
  VxSrand(seed);
  std::vector<std::vector<std::int16_t>> centre(static_cast<std::size_t>(centres), std::vector<std::int16_t>(128));
  for (auto& c : centre)
    for (std::int16_t& e : c) e = static_cast<std::int16_t>(20 + Random(200));
  std::vector<KeypointN> set(static_cast<std::size_t>(n));
  for (KeypointN& k : set) {
    k.m_Descriptor = centre[static_cast<std::size_t>(Random(centres))];
    for (int j = 0; j < edits; ++j)
      k.m_Descriptor[static_cast<std::size_t>(Random(128))] +=
          static_cast<std::int16_t>(Random(2 * spread + 1) - spread);
  }
  return set;
}

}  // namespace vxtest
