#include "programs/crust/VxCrustMeshRepair.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "programs/crust/VxCrustEdges.h"

namespace {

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

uint64_t EdgeKey(int32_t a, int32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// The triangles at each undirected edge, kept up to date while caps are
// taken out.
class EdgeIndex {
 public:
  void Add(const VxCrustTriangle& t, int32_t index) {
    for (int k = 0; k < 3; ++k) m_map[EdgeKey(t[k], t[(k + 1) % 3])].push_back(index);
  }
  void Remove(const VxCrustTriangle& t, int32_t index) {
    for (int k = 0; k < 3; ++k) {
      std::vector<int32_t>& list = m_map[EdgeKey(t[k], t[(k + 1) % 3])];
      list.erase(std::remove(list.begin(), list.end(), index), list.end());
    }
  }
  const std::vector<int32_t>& At(int32_t a, int32_t b) { return m_map[EdgeKey(a, b)]; }

 private:
  std::unordered_map<uint64_t, std::vector<int32_t>> m_map;
};

bool HasRepeatedCorner(const VxCrustTriangle& t) { return t[0] == t[1] || t[1] == t[2] || t[0] == t[2]; }

double SquaredLength(const VxCrustMesh& mesh, int32_t a, int32_t b) {
  const VxCrustPoint& p = mesh.vertices[static_cast<size_t>(a)];
  const VxCrustPoint& q = mesh.vertices[static_cast<size_t>(b)];
  return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
}

// Takes out a cap, a triangle whose corner c lies on its longest edge
// (a, b): the one triangle across that edge is split at c, so that the
// surface stays closed where it was. Returns the split triangle (its second
// half appended to the list), or -1 when there was none to split.
long TakeOutCap(VxCrustMesh& mesh, EdgeIndex& index, std::vector<bool>& keep, size_t cap) {
  const VxCrustTriangle t = mesh.triangles[cap];
  int k = 0;
  for (int i = 1; i < 3; ++i)
    if (SquaredLength(mesh, t[i], t[(i + 1) % 3]) > SquaredLength(mesh, t[k], t[(k + 1) % 3])) k = i;
  const int32_t a = t[k], b = t[(k + 1) % 3], c = t[(k + 2) % 3];
  index.Remove(t, static_cast<int32_t>(cap));
  keep[cap] = false;
  const std::vector<int32_t>& across = index.At(a, b);
  if (across.size() != 1) return -1;
  const auto other = static_cast<size_t>(across.front());
  const VxCrustTriangle o = mesh.triangles[other];
  int j = 0;
  while (!((o[j] == a || o[j] == b) && (o[(j + 1) % 3] == a || o[(j + 1) % 3] == b))) ++j;
  const int32_t x = o[j], y = o[(j + 1) % 3], d = o[(j + 2) % 3];
  if (d == c) return -1;
  index.Remove(o, static_cast<int32_t>(other));
  mesh.triangles[other] = {x, c, d};
  index.Add(mesh.triangles[other], static_cast<int32_t>(other));
  mesh.triangles.push_back({c, y, d});
  keep.push_back(true);
  index.Add(mesh.triangles.back(), static_cast<int32_t>(mesh.triangles.size() - 1));
  return static_cast<long>(other);
}

// Removes the triangles with a repeated corner and takes out the caps; the
// splits of their neighbours are counted in splits. Returns the number of
// triangles removed.
size_t RemoveDegenerate(VxCrustMesh& mesh, size_t& splits) {
  const size_t before = mesh.triangles.size();
  std::vector<bool> keep(before, true);
  std::vector<size_t> caps;
  for (size_t t = 0; t < before; ++t) {
    if (HasRepeatedCorner(mesh.triangles[t]))
      keep[t] = false;
    else if (IsDegenerate(mesh, mesh.triangles[t]))
      caps.push_back(t);
  }
  if (!caps.empty()) {
    EdgeIndex index;
    for (size_t t = 0; t < before; ++t)
      if (keep[t]) index.Add(mesh.triangles[t], static_cast<int32_t>(t));
    // A split can make a new cap (the neighbour's far corner on the same
    // line); it is taken out in turn while the list has not doubled.
    for (size_t i = 0; i < caps.size() && mesh.triangles.size() < 2 * before; ++i) {
      const size_t t = caps[i];
      if (!keep[t] || !IsDegenerate(mesh, mesh.triangles[t])) continue;
      const long other = TakeOutCap(mesh, index, keep, t);
      if (other < 0) continue;
      ++splits;
      for (size_t u : {static_cast<size_t>(other), mesh.triangles.size() - 1})
        if (IsDegenerate(mesh, mesh.triangles[u])) caps.push_back(u);
    }
    // Caps beyond that limit simply go.
    for (size_t t = 0; t < mesh.triangles.size(); ++t)
      if (keep[t] && IsDegenerate(mesh, mesh.triangles[t])) keep[t] = false;
  }
  const auto removed = static_cast<size_t>(std::count(keep.begin(), keep.end(), false));
  KeepMarked(mesh, keep);
  return removed;
}

size_t RemoveDuplicates(VxCrustMesh& mesh) {
  std::vector<std::pair<VxCrustTriangle, size_t>> sorted;
  sorted.reserve(mesh.triangles.size());
  for (size_t t = 0; t < mesh.triangles.size(); ++t) {
    VxCrustTriangle corners = mesh.triangles[t];
    std::sort(corners.begin(), corners.end());
    sorted.emplace_back(corners, t);
  }
  std::sort(sorted.begin(), sorted.end());
  std::vector<bool> keep(mesh.triangles.size(), true);
  for (size_t i = 1; i < sorted.size(); ++i)
    if (sorted[i].first == sorted[i - 1].first) keep[sorted[i].second] = false;
  return KeepMarked(mesh, keep);
}

size_t RemoveFins(VxCrustMesh& mesh) {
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
    for (size_t i = 2; i < around.size(); ++i) keep[static_cast<size_t>(around[i])] = false;
  }
  return KeepMarked(mesh, keep);
}

}  // namespace

VxCrustRepairCounts VxRepairCrustMesh(VxCrustMesh& mesh) {
  VxCrustRepairCounts counts;
  counts.mergedVertices = VxMergeEqualVertices(mesh);
  counts.degenerate = RemoveDegenerate(mesh, counts.splitTriangles);
  counts.duplicate = RemoveDuplicates(mesh);
  counts.fins = RemoveFins(mesh);
  counts.unusedVertices = VxDropUnusedVertices(mesh);
  return counts;
}
