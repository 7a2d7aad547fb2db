#pragma once
// The undirected edges of a triangle list, each with the triangles that
// share it, in a fixed order (by corner numbers), so that everything built
// on it gives the same result on every run.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "programs/crust/VxCrustMesh.h"

class VxCrustEdgeTable {
 public:
  struct Edge {
    int32_t a = 0, b = 0;  // a < b
    size_t first = 0;      // its triangles in TrianglesOf
    size_t count = 0;
  };

  // Only the triangles for which keep is true (all when keep is empty).
  explicit VxCrustEdgeTable(const std::vector<VxCrustTriangle>& triangles, const std::vector<bool>& keep = {});

  const std::vector<Edge>& Edges() const { return m_edges; }
  std::span<const int32_t> TrianglesOf(const Edge& edge) const {
    return std::span<const int32_t>(m_triangles.data() + edge.first, edge.count);
  }
  // The edge (a, b) in either order, or null.
  const Edge* Find(int32_t a, int32_t b) const;

 private:
  std::vector<Edge> m_edges;
  std::vector<int32_t> m_triangles;
};
