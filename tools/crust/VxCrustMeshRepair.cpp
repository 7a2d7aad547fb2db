/*
 * Cleans a triangle mesh in place and counts what each step changed. Each triangle step sets a
 * keep flag per triangle from the mesh as it finds it, and KeepMarked then closes the gaps,
 * leaving the survivors in order. Vertices are merged first, because the later steps compare
 * triangles by corner index.
 */
#include "tools/crust/VxCrustMeshRepair.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

#include "tools/crust/VxCrustEdges.h"

namespace {

// The area test is relative, so the scale of the model does not matter: a triangle goes when its
// height over the longest side is at most 1e-10 of that side. Three corners in one place give 0 <=
// 0 and go too.
bool IsDegenerate(const VxCrustMesh& mesh, const VxCrustTriangle& t) {
  if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) return true;
  const VxCrustPoint& p = mesh.vertices[static_cast<size_t>(t[0])];
  const VxCrustPoint& q = mesh.vertices[static_cast<size_t>(t[1])];
  const VxCrustPoint& r = mesh.vertices[static_cast<size_t>(t[2])];
  const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
  const double v[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
  const double w[3] = {r[0] - q[0], r[1] - q[1], r[2] - q[2]};
  const double cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double twiceArea = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
  auto square = [](const double* d) { return d[0] * d[0] + d[1] * d[1] + d[2] * d[2]; };
  const double longest = std::max({square(u), square(v), square(w)});
  return twiceArea <= 1e-10 * longest;
}

// Keeps the triangles marked, in order; returns how many went.
size_t KeepMarked(VxCrustMesh& mesh, const std::vector<bool>& keep) {
  size_t next = 0;
  for (size_t t = 0; t < mesh.triangles.size(); ++t)
    if (keep[t]) mesh.triangles[next++] = mesh.triangles[t];
  const size_t removed = mesh.triangles.size() - next;
  mesh.triangles.resize(next);
  return removed;
}

size_t RemoveDegenerate(VxCrustMesh& mesh) {
  std::vector<bool> keep(mesh.triangles.size());
  for (size_t t = 0; t < mesh.triangles.size(); ++t) keep[t] = !IsDegenerate(mesh, mesh.triangles[t]);
  return KeepMarked(mesh, keep);
}

size_t RemoveDuplicates(VxCrustMesh& mesh) {
  std::vector<std::pair<VxCrustTriangle, size_t>> sorted;
  sorted.reserve(mesh.triangles.size());
  for (size_t t = 0; t < mesh.triangles.size(); ++t) {
    // Sorting a copy makes (5, 2, 9) and its reverse (9, 2, 5) both (2, 5, 9), so they count as
    // duplicates, while the mesh keeps its own winding.
    VxCrustTriangle corners = mesh.triangles[t];
    std::sort(corners.begin(), corners.end());
    sorted.emplace_back(corners, t);
  }
  // Equal corners end up side by side, lowest index first, so the first occurrence in the mesh
  // stays.
  std::sort(sorted.begin(), sorted.end());
  std::vector<bool> keep(mesh.triangles.size(), true);
  for (size_t i = 1; i < sorted.size(); ++i)
    if (sorted[i].first == sorted[i - 1].first) keep[sorted[i].second] = false;
  return KeepMarked(mesh, keep);
}

size_t RemoveFins(VxCrustMesh& mesh) {
  // Table and counts describe the mesh on entry and are not updated as triangles are marked, so
  // the order of the edges does not matter.
  const VxCrustEdgeTable edges(mesh.triangles);
  // How many of a triangle's edges it shares with another triangle.
  std::vector<int> shared(mesh.triangles.size(), 0);
  for (const VxCrustEdgeTable::Edge& e : edges.Edges())
    if (e.count >= 2)
      for (int32_t t : edges.TrianglesOf(e)) ++shared[static_cast<size_t>(t)];
  std::vector<bool> keep(mesh.triangles.size(), true);
  for (const VxCrustEdgeTable::Edge& e : edges.Edges()) {
    if (e.count <= 2) continue;
    std::vector<int32_t> around(edges.TrianglesOf(e).begin(), edges.TrianglesOf(e).end());
    // The edge itself is shared by all of them: what counts is the rest.
    std::stable_sort(around.begin(), around.end(), [&](int32_t a, int32_t b) {
      return shared[static_cast<size_t>(a)] > shared[static_cast<size_t>(b)];
    });
    // Shared counts of 3, 1 and 2 around an edge drop the triangle with 1.
    for (size_t i = 2; i < around.size(); ++i) keep[static_cast<size_t>(around[i])] = false;
  }
  return KeepMarked(mesh, keep);
}

}  // namespace

VxCrustRepairCounts VxRepairCrustMesh(VxCrustMesh& mesh) {
  VxCrustRepairCounts counts;
  counts.mergedVertices = VxMergeEqualVertices(mesh);
  // Merging can give a triangle the same corner twice, so this follows it.
  counts.degenerate = RemoveDegenerate(mesh);
  counts.duplicate = RemoveDuplicates(mesh);
  // Duplicates would count as neighbours on all their edges, so they must be gone by now.
  counts.fins = RemoveFins(mesh);
  // Last, since the removals above can leave vertices without a triangle.
  counts.unusedVertices = VxDropUnusedVertices(mesh);
  return counts;
}
