/*
 * Turns each triangle side into a pair of edge key and triangle number, sorts the pairs and cuts
 * them into runs of equal key. A run becomes one edge, its triangles a contiguous slice of
 * m_triangles. The key order is also the order of m_edges, which lets Find use a binary search.
 */
#include "programs/crust/VxCrustEdges.h"

#include <algorithm>
#include <utility>

namespace {

// The smaller corner fills the upper half: (5, 2) and (2, 5) both give 0x0000000200000005.
uint64_t Key(int32_t a, int32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

}  // namespace

VxCrustEdgeTable::VxCrustEdgeTable(const std::vector<VxCrustTriangle>& triangles, const std::vector<bool>& keep) {
  std::vector<std::pair<uint64_t, int32_t>> entries;
  entries.reserve(3 * triangles.size());
  for (size_t t = 0; t < triangles.size(); ++t) {
    // A keep list that is not empty needs an entry per triangle; recorded numbers still refer to
    // the full list.
    if (!keep.empty() && !keep[t]) continue;
    const VxCrustTriangle& c = triangles[t];
    for (int k = 0; k < 3; ++k)
      if (c[k] != c[(k + 1) % 3]) entries.emplace_back(Key(c[k], c[(k + 1) % 3]), static_cast<int32_t>(t));
  }
  std::sort(entries.begin(), entries.end());
  // A triangle with two equal corners names one edge twice: count it once.
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  m_triangles.reserve(entries.size());
  for (size_t i = 0; i < entries.size();) {
    Edge edge;
    edge.a = static_cast<int32_t>(entries[i].first >> 32);
    edge.b = static_cast<int32_t>(entries[i].first & 0xffffffffu);
    edge.first = m_triangles.size();
    size_t j = i;
    for (; j < entries.size() && entries[j].first == entries[i].first; ++j) m_triangles.push_back(entries[j].second);
    edge.count = j - i;
    m_edges.push_back(edge);
    i = j;
  }
}

const VxCrustEdgeTable::Edge* VxCrustEdgeTable::Find(int32_t a, int32_t b) const {
  if (a > b) std::swap(a, b);
  const auto it = std::lower_bound(
      m_edges.begin(), m_edges.end(), std::make_pair(a, b),
      [](const Edge& e, const std::pair<int32_t, int32_t>& k) { return std::make_pair(e.a, e.b) < k; });
  return it != m_edges.end() && it->a == a && it->b == b ? &*it : nullptr;
}
