/*
 * Gives nearby points a common index by hashing them into cubic cells. FindOrAdd asks Find first
 * and stores the point only when nothing lies within the tolerance; the points of one cell form a
 * chain through m_NextInCell that starts at m_First.
 */
#include "cad/surface/VxPointWelder.h"

#include <cmath>
#include <cstring>

VxPointWelder::VxPointWelder(double tolerance) : m_Tolerance(tolerance) {}

std::size_t VxPointWelder::CellHash::operator()(const Cell& c) const noexcept {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (const double v : {c.x, c.y, c.z}) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    h ^= bits + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  }
  return static_cast<std::size_t>(h);
}

VxPointWelder::Cell VxPointWelder::CellOf(const VxPoint3d& p) const noexcept {
  // + 0.0 makes -0 the same cell as 0.
  return {std::floor(p.x / m_Tolerance) + 0.0, std::floor(p.y / m_Tolerance) + 0.0,
          std::floor(p.z / m_Tolerance) + 0.0};
}

namespace {

bool IsFinite(const VxPoint3d& p) noexcept { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

int VxPointWelder::Find(const VxPoint3d& p) const {
  if (!IsFinite(p)) return -1;  // equal to nothing, not even itself
  const Cell c = CellOf(p);
  int best = -1;
  // Points within the tolerance can lie one cell apart: with tolerance 0.5, x = 0.9 is in cell 1
  // and x = 1.1 in cell 2.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dz = -1; dz <= 1; ++dz) {
        const auto it = m_First.find({c.x + dx + 0.0, c.y + dy + 0.0, c.z + dz + 0.0});
        if (it == m_First.end()) continue;
        // The chain runs from newest to oldest, so the search goes on after a hit to reach the
        // lowest index.
        for (int i = it->second; i >= 0; i = m_NextInCell[i])
          if ((best < 0 || i < best) && m_Points[i].Distance(p) <= m_Tolerance) best = i;
      }
  return best;
}

int VxPointWelder::FindOrAdd(const VxPoint3d& p) {
  const int found = Find(p);
  if (found >= 0) return found;
  const int index = Count();
  m_Points.push_back(p);
  if (!IsFinite(p)) {
    // Stored but put in no cell; the entry keeps m_NextInCell parallel to m_Points.
    m_NextInCell.push_back(-1);
    return index;
  }
  auto [it, inserted] = m_First.try_emplace(CellOf(p), index);
  m_NextInCell.push_back(inserted ? -1 : it->second);
  it->second = index;
  return index;
}

void VxPointWelder::Reserve(std::size_t points) {
  m_Points.reserve(points);
  m_NextInCell.reserve(points);
  m_First.reserve(points);
}

void VxPointWelder::Clear() {
  m_Points.clear();
  m_NextInCell.clear();
  m_First.clear();
}
