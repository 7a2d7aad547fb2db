#pragma once
// The exact k nearest keypoints of every query keypoint among a searched
// set, by the keypoint trees' distance (VxTreeKeypointDistance): for each
// query all searched keypoints within its k-th smallest distance, ties
// included (so more than k where distances tie), as the cover tree gives
// them. Every distance is computed: descriptors become rows (bytes for
// AVX-512 with VNNI, 16-bit elements for AVX2 and the SSE2 baseline) whose
// dot products are summed in blocks that stay in the caches, vectorised for
// the processor found at run time. On 128-element descriptors a tree prunes
// too little to beat this.
//
//   VxKeypointNeighbours nearest;
//   if (nearest.Search(queries, searched, 2, VxGetParallelCount()))
//     for (std::size_t q = 0; q < nearest.QueryCount(); ++q)
//       for (const VxTreeKeypoint* n : nearest.Neighbours(q)) ...
//
// Results follow the query order; each query's neighbours ascend by
// distance, then by their place in the searched set. Neither depends on
// the worker count: workers take groups of queries as they go, and each
// writes only the queries of its groups.

#include "match/features/VxKeyPointTree.h"

class VxKeypointForest;

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class VxKeypointNeighbours {
 public:
  enum class Kernel {
    Best,      // the fastest the processor has
    Avx2,      // AVX2 where the processor has it, else the baseline (for comparison)
    Baseline,  // SSE2 (or plain code), for comparison
  };

  // Replaces the results. k >= 1; threads below 1 count as 1. False, with
  // no results, when memory runs out.
  bool Search(const std::vector<VxTreeKeypoint>& queries, const std::vector<VxTreeKeypoint>& searched, int k,
              int threads, Kernel kernel = Kernel::Best);
  // The same among the forest's records, approximately (VxKeypointForest.h):
  // each query's k nearest the forest finds, without ties beyond k. Neither
  // result depends on the worker count.
  bool Search(const std::vector<VxTreeKeypoint>& queries, const VxKeypointForest& forest, int k, int threads);

  std::size_t QueryCount() const { return m_Offsets.empty() ? 0 : m_Offsets.size() - 1; }
  std::span<const VxTreeKeypoint* const> Neighbours(std::size_t query) const {
    return {m_Neighbours.data() + m_Offsets[query], m_Offsets[query + 1] - m_Offsets[query]};
  }
  // Their squared distances (VxTreeKeypointDistance squared), in the same
  // order.
  std::span<const std::int32_t> SquaredDistances(std::size_t query) const {
    return {m_SquaredDistances.data() + m_Offsets[query], m_Offsets[query + 1] - m_Offsets[query]};
  }
  void Clear();

 private:
  std::vector<std::size_t> m_Offsets;
  std::vector<const VxTreeKeypoint*> m_Neighbours;
  std::vector<std::int32_t> m_SquaredDistances;
};
