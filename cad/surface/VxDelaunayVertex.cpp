/*
 * Keeps the point set sorted and free of repeats, but only brings it into that state when it is
 * read. Insert just appends behind the ordered part; Count and Vertices call Normalize first,
 * which sorts the new tail and merges it in.
 */
#include "cad/surface/VxDelaunayVertex.h"

#include <algorithm>
#include <cmath>

namespace {

bool PlaneLess(const VxDelaunayVertex& a, const VxDelaunayVertex& b) noexcept {
  return a.x < b.x || (a.x == b.x && a.y < b.y);
}

bool SamePlacePoint(const VxDelaunayVertex& a, const VxDelaunayVertex& b) noexcept { return a.x == b.x && a.y == b.y; }

}  // namespace

void VxDelaunayVertexSet::Insert(double x, double y, double z) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
  m_Vertices.push_back({x, y, z, 0});
}

void VxDelaunayVertexSet::Normalize() const {
  // Equal sizes mean nothing was appended since the last read.
  if (m_Normalized == m_Vertices.size()) return;
  // Sorting the new tail and merging it stably keeps every earlier point
  // before a later one of the same place, so unique keeps the first sampled.
  const auto middle = m_Vertices.begin() + static_cast<std::ptrdiff_t>(m_Normalized);
  std::stable_sort(middle, m_Vertices.end(), PlaneLess);
  std::inplace_merge(m_Vertices.begin(), middle, m_Vertices.end(), PlaneLess);
  m_Vertices.erase(std::unique(m_Vertices.begin(), m_Vertices.end(), SamePlacePoint), m_Vertices.end());
  m_Normalized = m_Vertices.size();
}

int VxDelaunayVertexSet::Count() const {
  Normalize();
  return static_cast<int>(m_Vertices.size());
}

const std::vector<VxDelaunayVertex>& VxDelaunayVertexSet::Vertices() const {
  Normalize();
  return m_Vertices;
}

// Writing through this reference does not mark the set as unordered, so callers may change z and
// index but must leave x and y alone.
std::vector<VxDelaunayVertex>& VxDelaunayVertexSet::Vertices() {
  Normalize();
  return m_Vertices;
}

void VxDelaunayVertexSet::Clear() noexcept {
  m_Vertices.clear();
  m_Normalized = 0;
}
