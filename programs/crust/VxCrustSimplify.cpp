/*
 * Shrinks a triangle mesh in place by sliding vertices along edges onto neighbours, always taking
 * the cheapest move from a heap. The Simplifier's constructor gathers the triangles around each
 * vertex, sums plane quadrics and locks the vertices that must stay; Run then pops moves, tests
 * them against the mesh as it is by then and applies them. Heap entries are not updated: each
 * carries the stamps of its two vertices, and a changed stamp marks it as stale. Dead triangles
 * are only flagged until Compact, so triangle numbers hold during the run. Compact does not
 * rebuild the tables, so a Simplifier serves for one Run.
 */
#include "programs/crust/VxCrustSimplify.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <queue>
#include <tuple>
#include <vector>

#include "programs/crust/VxCrustEdges.h"

namespace {

// A symmetric 4 x 4 matrix: a2 ab ac ad b2 bc bd c2 cd d2.
using Quadric = std::array<double, 10>;

double Evaluate(const Quadric& q, const VxCrustPoint& p) {
  const double x = p[0], y = p[1], z = p[2];
  return q[0] * x * x + 2 * q[1] * x * y + 2 * q[2] * x * z + 2 * q[3] * x + q[4] * y * y + 2 * q[5] * y * z +
         2 * q[6] * y + q[7] * z * z + 2 * q[8] * z + q[9];
}

// The cross product, not normalised: its length is twice the triangle's area, and it is zero when
// the corners lie on a line or coincide.
std::array<double, 3> Normal(const VxCrustPoint& p, const VxCrustPoint& q, const VxCrustPoint& r) {
  const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
  const double v[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
  return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

double Length(const std::array<double, 3>& n) { return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]); }

class Simplifier {
 public:
  Simplifier(VxCrustMesh& mesh) : m_mesh(mesh), m_alive(mesh.triangles.size(), true) {
    const size_t n = mesh.vertices.size();
    m_around.resize(n);
    m_quadric.assign(n, Quadric{});
    m_stamp.assign(n, 0);
    m_locked.assign(n, false);
    m_aliveCount = mesh.triangles.size();
    for (size_t t = 0; t < mesh.triangles.size(); ++t)
      for (int32_t c : mesh.triangles[t]) m_around[static_cast<size_t>(c)].push_back(static_cast<int32_t>(t));
    AddPlanes();
    LockBorders();
  }

  size_t Run(size_t target, double maxCost) {
    for (size_t u = 0; u < m_mesh.vertices.size(); ++u) PushMovesOf(static_cast<int32_t>(u));
    size_t collapses = 0;
    while (!m_heap.empty() && m_aliveCount > target) {
      const Move move = m_heap.top();
      m_heap.pop();
      // Stale: a collapse changed u or v after this move was pushed. Collapse has already pushed
      // the moves that replace it.
      if (move.stampU != m_stamp[static_cast<size_t>(move.u)] || move.stampV != m_stamp[static_cast<size_t>(move.v)])
        continue;
      // The heap gives the cheapest move first, so no move behind this one can be within the limit
      // either.
      if (move.cost > maxCost) break;
      // A refused move is dropped. It comes back only if a later collapse onto u or v pushes it
      // again.
      if (!IsAllowed(move.u, move.v)) continue;
      Collapse(move.u, move.v);
      ++collapses;
    }
    Compact();
    return collapses;
  }

  // Reads the triangles without looking at m_alive, so it holds only before Run starts collapsing.
  // A mesh without edges gives 0 instead of a division by zero.
  double MeanEdgeLength() const {
    const VxCrustEdgeTable edges(m_mesh.triangles);
    double sum = 0.0;
    for (const VxCrustEdgeTable::Edge& e : edges.Edges()) {
      const VxCrustPoint& a = m_mesh.vertices[static_cast<size_t>(e.a)];
      const VxCrustPoint& b = m_mesh.vertices[static_cast<size_t>(e.b)];
      sum += std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    }
    return edges.Edges().empty() ? 0.0 : sum / static_cast<double>(edges.Edges().size());
  }

 private:
  struct Move {
    double cost;
    int32_t u, v;  // u moves onto v
    unsigned stampU, stampV;
    // With std::greater this puts the smallest cost on top of the heap, then the lower u, then the
    // lower v. The stamps stay out of the order.
    bool operator>(const Move& o) const { return std::tie(cost, u, v) > std::tie(o.cost, o.u, o.v); }
  };

  const VxCrustPoint& P(int32_t v) const { return m_mesh.vertices[static_cast<size_t>(v)]; }

  // Adds to each corner the outer product of (n, d), where n is the unit normal and n.p + d = 0 on
  // the plane, so Evaluate gives the squared distance. Example: the plane z = 2 has n = (0, 0, 1)
  // and d = -2, so c2 = 1, cd = -2 and d2 = 4; a point at z = 5 gives 25 - 20 + 4 = 9, which is 3
  // squared.
  void AddPlanes() {
    for (const VxCrustTriangle& t : m_mesh.triangles) {
      std::array<double, 3> n = Normal(P(t[0]), P(t[1]), P(t[2]));
      const double length = Length(n);
      // A triangle without area has no plane, and dividing by its length would put NaN into the
      // quadrics of its corners.
      if (length == 0.0) continue;
      for (double& c : n) c /= length;
      const double d = -(n[0] * P(t[0])[0] + n[1] * P(t[0])[1] + n[2] * P(t[0])[2]);
      const Quadric plane = {n[0] * n[0], n[0] * n[1], n[0] * n[2], n[0] * d, n[1] * n[1],
                             n[1] * n[2], n[1] * d,    n[2] * n[2], n[2] * d, d * d};
      for (int32_t c : t)
        for (int i = 0; i < 10; ++i)
          m_quadric[static_cast<size_t>(c)][static_cast<size_t>(i)] += plane[static_cast<size_t>(i)];
    }
  }

  // Border and non-manifold vertices, the corners of triangles with a
  // repeated corner, and vertices whose triangles are not one closed fan.
  void LockBorders() {
    const VxCrustEdgeTable edges(m_mesh.triangles);
    for (const VxCrustEdgeTable::Edge& e : edges.Edges())
      if (e.count != 2) {
        m_locked[static_cast<size_t>(e.a)] = true;
        m_locked[static_cast<size_t>(e.b)] = true;
      }
    for (const VxCrustTriangle& t : m_mesh.triangles)
      if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2])
        for (int32_t c : t) m_locked[static_cast<size_t>(c)] = true;
    // Needed besides the edge test: where two closed fans touch in one vertex, every edge still
    // has two triangles, yet the vertex must not move.
    for (size_t v = 0; v < m_mesh.vertices.size(); ++v)
      if (!m_locked[v] && !IsOneClosedFan(static_cast<int32_t>(v))) m_locked[v] = true;
  }

  // The corners opposite v, one pair per triangle, form one cycle.
  bool IsOneClosedFan(int32_t v) const {
    const std::vector<int32_t>& around = m_around[static_cast<size_t>(v)];
    // Two triangles back to back enclose nothing, and a vertex without triangles would leave no
    // rim[0] to start from.
    if (around.size() < 3) return false;
    std::vector<std::pair<int32_t, int32_t>> rim;
    for (int32_t t : around) {
      const VxCrustTriangle& c = m_mesh.triangles[static_cast<size_t>(t)];
      const int k = c[0] == v ? 0 : c[1] == v ? 1 : 2;
      rim.emplace_back(c[(k + 1) % 3], c[(k + 2) % 3]);
    }
    // Walk from the first pair along shared corners.
    std::vector<bool> used(rim.size(), false);
    used[0] = true;
    int32_t at = rim[0].second;
    size_t steps = 1;
    while (at != rim[0].first) {
      bool moved = false;
      for (size_t i = 0; i < rim.size() && !moved; ++i) {
        if (used[i]) continue;
        // Either end of a pair may match, so neighbouring triangles with opposite winding still
        // count as joined.
        if (rim[i].first == at || rim[i].second == at) {
          at = rim[i].first == at ? rim[i].second : rim[i].first;
          used[i] = true;
          ++steps;
          moved = true;
        }
      }
      if (!moved) return false;
    }
    // The walk closed, but pairs left over belong to another fan. Two cones of four triangles
    // touching at v close after 4 steps while the rim holds 8.
    return steps == rim.size();
  }

  // Sorted and without repeats, as the binary search and the intersection in IsAllowed require.
  // The lists in m_around keep dead triangles, hence the test of m_alive.
  std::vector<int32_t> Neighbours(int32_t v) const {
    std::vector<int32_t> result;
    for (int32_t t : m_around[static_cast<size_t>(v)]) {
      if (!m_alive[static_cast<size_t>(t)]) continue;
      for (int32_t c : m_mesh.triangles[static_cast<size_t>(t)])
        if (c != v) result.push_back(c);
    }
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
  }

  // The cost is taken from both quadrics together at v's position, as v stays where it is.
  // Rounding can bring the sum slightly below zero, so it is cut off there. The present stamps are
  // stored to tell later whether the cost still holds.
  void Push(int32_t u, int32_t v) {
    Quadric q = m_quadric[static_cast<size_t>(u)];
    for (size_t i = 0; i < 10; ++i) q[i] += m_quadric[static_cast<size_t>(v)][i];
    m_heap.push(
        Move{std::max(Evaluate(q, P(v)), 0.0), u, v, m_stamp[static_cast<size_t>(u)], m_stamp[static_cast<size_t>(v)]});
  }

  void PushMovesOf(int32_t u) {
    // A locked vertex is not moved itself, but others may still be moved onto it.
    if (m_locked[static_cast<size_t>(u)]) return;
    for (int32_t v : Neighbours(u)) Push(u, v);
  }

  bool Contains(const VxCrustTriangle& t, int32_t v) const { return t[0] == v || t[1] == v || t[2] == v; }

  bool IsAllowed(int32_t u, int32_t v) const {
    const std::vector<int32_t> nu = Neighbours(u), nv = Neighbours(v);
    if (!std::binary_search(nu.begin(), nu.end(), v)) return false;
    std::vector<int32_t> common;
    std::set_intersection(nu.begin(), nu.end(), nv.begin(), nv.end(), std::back_inserter(common));
    size_t across = 0;
    for (int32_t t : m_around[static_cast<size_t>(u)]) {
      if (!m_alive[static_cast<size_t>(t)]) continue;
      const VxCrustTriangle& c = m_mesh.triangles[static_cast<size_t>(t)];
      if (Contains(c, v)) {
        ++across;
        continue;
      }
      // The triangle with u moved onto v must not turn over or flatten.
      VxCrustTriangle moved = c;
      for (int32_t& k : moved)
        if (k == u) k = v;
      const std::array<double, 3> before = Normal(P(c[0]), P(c[1]), P(c[2]));
      const std::array<double, 3> after = Normal(P(moved[0]), P(moved[1]), P(moved[2]));
      const double lb = Length(before), la = Length(after);
      // Measured against the triangle's former size, so the unit of the mesh does not matter. It
      // also keeps the divisor below from being zero.
      if (la <= 1e-12 * lb || lb == 0.0) return false;
      const double cosine = (before[0] * after[0] + before[1] * after[1] + before[2] * after[2]) / (la * lb);
      // The turn is measured from the triangle's present position, not from its position in the
      // input mesh.
      if (cosine < 0.5) return false;
    }
    // Just the two triangles on the edge may vanish. A third common neighbour w would mean that u,
    // v and w form a loop that is no triangle, and the collapse would fold the mesh together along
    // the edge from v to w.
    return across == 2 && common.size() == 2;
  }

  // Expects a move that IsAllowed has just passed. Triangles holding both vertices die; the others
  // get v in place of u, which keeps their winding, and join v's list.
  void Collapse(int32_t u, int32_t v) {
    for (int32_t t : m_around[static_cast<size_t>(u)]) {
      if (!m_alive[static_cast<size_t>(t)]) continue;
      VxCrustTriangle& c = m_mesh.triangles[static_cast<size_t>(t)];
      if (Contains(c, v)) {
        m_alive[static_cast<size_t>(t)] = false;
        --m_aliveCount;
        continue;
      }
      for (int32_t& k : c)
        if (k == u) k = v;
      m_around[static_cast<size_t>(v)].push_back(t);
    }
    m_around[static_cast<size_t>(u)].clear();
    // v takes over the planes u had gathered, so later moves of v are still measured against them.
    for (size_t i = 0; i < 10; ++i) m_quadric[static_cast<size_t>(v)][i] += m_quadric[static_cast<size_t>(u)][i];
    // The stamps must rise before the pushes below: the old moves of u and v become stale, while
    // the new ones carry the current values.
    ++m_stamp[static_cast<size_t>(u)];
    ++m_stamp[static_cast<size_t>(v)];
    m_locked[static_cast<size_t>(u)] = true;
    // Only the moves from and onto v changed their cost.
    PushMovesOf(v);
    for (int32_t w : Neighbours(v))
      if (!m_locked[static_cast<size_t>(w)]) Push(w, v);
  }

  // next never passes t, so no triangle is overwritten before it was read, and the order of the
  // survivors is kept.
  void Compact() {
    size_t next = 0;
    for (size_t t = 0; t < m_mesh.triangles.size(); ++t)
      if (m_alive[t]) m_mesh.triangles[next++] = m_mesh.triangles[t];
    m_mesh.triangles.resize(next);
    VxDropUnusedVertices(m_mesh);
  }

  VxCrustMesh& m_mesh;
  std::vector<bool> m_alive;
  size_t m_aliveCount = 0;
  // By vertex, the numbers of its triangles; entries may be dead, so readers check m_alive.
  std::vector<std::vector<int32_t>> m_around;
  std::vector<Quadric> m_quadric;
  std::vector<unsigned> m_stamp;
  // Vertices that must not be moved, including those already collapsed away.
  std::vector<bool> m_locked;
  std::priority_queue<Move, std::vector<Move>, std::greater<Move>> m_heap;
};

}  // namespace

VxCrustSimplifyResult VxSimplifyCrustMesh(VxCrustMesh& mesh, const VxCrustSimplifySettings& settings) {
  VxCrustSimplifyResult result;
  // The negated comparison also sends a reduction that is NaN down the copying path.
  if (mesh.triangles.size() < settings.smallMesh || !(settings.reduction > 1.0)) {
    result.copied = true;
    return result;
  }
  // Rounded up, and each collapse takes two triangles, so the count can end one below the target:
  // 2003 triangles at a reduction of 2 aim at 1002, and the step from 1003 leads to 1001.
  const auto target = static_cast<size_t>(std::ceil(static_cast<double>(mesh.triangles.size()) / settings.reduction));
  Simplifier simplifier(mesh);
  // Taken before Run changes the mesh. Costs are squared distances, so the limit is squared too: a
  // mean edge of 2 and a tolerance of 0.05 give 0.1, and moves costing more than 0.01 end the run.
  const double limit = settings.tolerance * simplifier.MeanEdgeLength();
  result.collapses = simplifier.Run(target, limit * limit);
  return result;
}
