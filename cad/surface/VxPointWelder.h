#pragma once
// Finds points again within a tolerance: a hash over cells as large as the
// tolerance, searched with their 26 neighbours. Among the stored points
// within the tolerance (distance at most the tolerance) the one stored first
// is found, as a search through the points in order would find it. A point
// with a coordinate that is not finite is found by nothing.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/geometry/VxPoint3d.h"

class VxPointWelder {
 public:
  explicit VxPointWelder(double tolerance);

  // The index of the first stored point within the tolerance of p; -1 when
  // there is none.
  int Find(const VxPoint3d& p) const;
  // Find, or store p and return its new index.
  int FindOrAdd(const VxPoint3d& p);

  int Count() const noexcept { return static_cast<int>(m_Points.size()); }
  const VxPoint3d& Point(int index) const noexcept { return m_Points[index]; }
  void Reserve(std::size_t points);
  void Clear();

 private:
  struct Cell {
    double x, y, z;
    bool operator==(const Cell& o) const noexcept { return x == o.x && y == o.y && z == o.z; }
  };
  struct CellHash {
    std::size_t operator()(const Cell& c) const noexcept;
  };
  Cell CellOf(const VxPoint3d& p) const noexcept;

  double m_Tolerance;
  std::vector<VxPoint3d> m_Points;
  std::vector<int> m_NextInCell;                    // the next point stored in the same cell, -1 at the end
  std::unordered_map<Cell, int, CellHash> m_First;  // the last point stored in each cell
};
