/*
 * Settles the winding of each part by a breadth-first walk over shared edges, then decides which
 * way a closed part faces. VxOrientCrustMesh starts a walk at each triangle not yet visited and
 * turns a new neighbour, where needed, as it queues it, so a triangle's winding is fixed before
 * its own edges are read. VxSignedVolume is asked only once the whole part is collected. The mesh
 * is changed in place.
 */
#include "programs/crust/VxCrustOrientation.h"

#include <algorithm>
#include <deque>

#include "programs/crust/VxCrustEdges.h"

namespace {

// Whether the triangle runs from a to b along one of its edges.
bool RunsFromTo(const VxCrustTriangle& t, int32_t a, int32_t b) {
  for (int k = 0; k < 3; ++k)
    if (t[k] == a && t[(k + 1) % 3] == b) return true;
  return false;
}

// Swapping two corners reverses all three edges: (0, 1, 2) runs 0-1-2-0, while (0, 2, 1) runs
// 0-2-1-0.
void Flip(VxCrustTriangle& t) { std::swap(t[1], t[2]); }

}  // namespace

double VxSignedVolume(const VxCrustMesh& mesh, const std::vector<size_t>& triangles) {
  // The volume of a closed surface does not depend on the reference point; one amid the corners
  // keeps the products small, so less precision is lost far from the origin.
  double centre[3] = {0.0, 0.0, 0.0};
  size_t corners = 0;
  for (size_t t : triangles)
    for (int32_t c : mesh.triangles[t]) {
      for (int i = 0; i < 3; ++i) centre[i] += mesh.vertices[static_cast<size_t>(c)][i];
      ++corners;
    }
  if (corners == 0) return 0.0;
  for (double& c : centre) c /= static_cast<double>(corners);
  double volume = 0.0;
  for (size_t t : triangles) {
    double p[3][3];
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 3; ++i) p[k][i] = mesh.vertices[static_cast<size_t>(mesh.triangles[t][k])][i] - centre[i];
    volume += p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) - p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
              p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]);
  }
  return volume / 6.0;
}

VxCrustOrientCounts VxOrientCrustMesh(VxCrustMesh& mesh) {
  VxCrustOrientCounts counts;
  // Built once: a flip changes the direction of edges, not which corners they join.
  const VxCrustEdgeTable edges(mesh.triangles);
  const size_t n = mesh.triangles.size();
  std::vector<bool> visited(n, false);
  for (size_t seed = 0; seed < n; ++seed) {
    if (visited[seed]) continue;
    ++counts.parts;
    std::vector<size_t> part;
    bool closed = true;
    std::deque<size_t> queue{seed};
    visited[seed] = true;
    while (!queue.empty()) {
      const size_t t = queue.front();
      queue.pop_front();
      part.push_back(t);
      const VxCrustTriangle tri = mesh.triangles[t];
      for (int k = 0; k < 3; ++k) {
        const int32_t a = tri[k], b = tri[(k + 1) % 3];
        const VxCrustEdgeTable::Edge* edge = edges.Find(a, b);
        if (!edge || edge->count != 2) {
          closed = false;
          continue;
        }
        for (int32_t other : edges.TrianglesOf(*edge)) {
          const auto o = static_cast<size_t>(other);
          if (o == t) continue;
          // A consistent neighbour runs from b to a.
          const bool consistent = !RunsFromTo(mesh.triangles[o], a, b);
          if (!visited[o]) {
            if (!consistent) {
              Flip(mesh.triangles[o]);
              ++counts.flippedTriangles;
            }
            visited[o] = true;
            queue.push_back(o);
          } else if (!consistent) {
            // Flipping a neighbour settled earlier could break joints that already fit, so the
            // clash is only counted.
            ++counts.conflicts;
          }
        }
      }
    }
    if (!closed) continue;
    ++counts.closedParts;
    if (VxSignedVolume(mesh, part) < 0.0) {
      // Turning the whole part keeps its neighbours opposed along their common edges.
      for (size_t t : part) Flip(mesh.triangles[t]);
      counts.flippedTriangles += part.size();
    }
  }
  // Each conflicting joint is seen from both of its triangles.
  counts.conflicts /= 2;
  return counts;
}
