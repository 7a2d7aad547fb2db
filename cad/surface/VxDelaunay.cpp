#include "cad/surface/VxDelaunay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "cad/surface/VxExactPredicates.h"
#include "core/base/VxLogger.h"

namespace {

// The vertex at infinity: the triangles that hold it (ghosts) stand outside
// the convex hull, one on each hull edge, so points outside the hull are
// inserted like any other.
constexpr int kInfinite = -1;
// Marks a triangle slot on the free list.
constexpr int kFreeSlot = -2;

struct Triangle {
  int v[3];  // counter-clockwise; kInfinite for the ghosts' outer corner
  int n[3];  // n[i]: the neighbour across the edge opposite v[i]
};

inline int Next(int i) { return i == 2 ? 0 : i + 1; }
inline int Prev(int i) { return i == 0 ? 2 : i - 1; }

// A boundary edge of the cavity: a -> b as its cavity triangle walks it, the
// triangle outside it and that triangle's link across the edge.
struct CavityEdge {
  int a, b, outside, link;
};

// The largest coordinate the triangulation takes. The exact predicates
// multiply up to four coordinate differences; beyond this bound those
// products, the circumcircles and the Hilbert box could overflow (points
// spanning +-1e308 give an infinite box and NaN keys). Survey coordinates
// stay far below it.
constexpr double kLargestCoordinate = 1e60;

bool IsTaken(const VxDelaunayVertex& v) {
  return std::fabs(v.x) <= kLargestCoordinate && std::fabs(v.y) <= kLargestCoordinate;
}

// The cell of t in [lo, hi] on a grid of `cells`.
uint32_t Cell(double t, double lo, double hi, double cells) {
  if (!(hi > lo)) return 0;
  const double c = (t - lo) / (hi - lo) * cells;
  return static_cast<uint32_t>(std::clamp(c, 0.0, cells));
}

// The points `taken` (indices into p) along a Hilbert curve over their box,
// so that each insertion starts its walk next to where the previous one
// ended.
std::vector<int> HilbertOrder(const std::vector<VxDelaunayVertex>& p, const std::vector<int>& taken) {
  constexpr int kBits = 24;
  constexpr double kCells = static_cast<double>((1u << kBits) - 1);
  if (taken.empty()) return {};
  double minX = p[taken[0]].x, maxX = minX, minY = p[taken[0]].y, maxY = minY;
  for (const int i : taken) {
    minX = std::min(minX, p[i].x);
    maxX = std::max(maxX, p[i].x);
    minY = std::min(minY, p[i].y);
    maxY = std::max(maxY, p[i].y);
  }
  std::vector<std::pair<uint64_t, int>> keyed(taken.size());
  for (std::size_t k = 0; k < taken.size(); ++k) {
    const int i = taken[k];
    uint32_t x = Cell(p[i].x, minX, maxX, kCells);
    uint32_t y = Cell(p[i].y, minY, maxY, kCells);
    uint64_t d = 0;
    for (uint32_t s = 1u << (kBits - 1); s > 0; s >>= 1) {
      const uint32_t rx = (x & s) ? 1 : 0;
      const uint32_t ry = (y & s) ? 1 : 0;
      d += static_cast<uint64_t>(s) * s * ((3 * rx) ^ ry);
      if (ry == 0) {  // turn the quadrant
        if (rx == 1) {
          x = ~x;
          y = ~y;
        }
        std::swap(x, y);
      }
    }
    keyed[k] = {d, i};
  }
  std::sort(keyed.begin(), keyed.end());
  std::vector<int> order(keyed.size());
  for (std::size_t k = 0; k < keyed.size(); ++k) order[k] = keyed[k].second;
  return order;
}

class DelaunayBuilder {
 public:
  explicit DelaunayBuilder(const std::vector<VxDelaunayVertex>& points)
      : m_P(points), m_FirstOf(points.size() + 1, -1) {
    m_T.reserve(2 * points.size() + 8);
  }

  // Builds the triangulation; false when all points lie on one line.
  bool Build(const std::vector<int>& order) {
    if (order.size() < 3) return false;
    std::size_t third = 2;
    while (third < order.size() && Orient(order[0], order[1], order[third]) == 0) ++third;
    if (third == order.size()) return false;
    Start(order[0], order[1], order[third]);
    for (std::size_t i = 2; i < order.size(); ++i)
      if (i != third) Insert(order[i]);
    return true;
  }

  // The finite triangles.
  template <class F>
  void ForEachTriangle(F f) const {
    for (const Triangle& t : m_T)
      if (t.v[0] >= 0 && t.v[1] >= 0 && t.v[2] >= 0) f(t.v[0], t.v[1], t.v[2]);
  }

 private:
  int Orient(int a, int b, int c) const {
    return VxOrient2d(m_P[a].x, m_P[a].y, m_P[b].x, m_P[b].y, m_P[c].x, m_P[c].y);
  }

  static bool IsGhost(const Triangle& t) { return t.v[0] == kInfinite || t.v[1] == kInfinite || t.v[2] == kInfinite; }
  static int InfiniteCorner(const Triangle& t) { return t.v[0] == kInfinite ? 0 : (t.v[1] == kInfinite ? 1 : 2); }

  // p lies on the line through a and b: is it strictly between them?
  bool IsBetween(int a, int b, int p) const {
    const VxDelaunayVertex &A = m_P[a], &B = m_P[b], &P = m_P[p];
    if (A.x != B.x) return (A.x < P.x && P.x < B.x) || (B.x < P.x && P.x < A.x);
    return (A.y < P.y && P.y < B.y) || (B.y < P.y && P.y < A.y);
  }

  // Whether inserting p destroys the triangle: p strictly inside its
  // circumcircle, or, for a ghost, strictly outside its hull edge or on the
  // open edge itself.
  bool InConflict(int t, int p) const {
    const Triangle& tri = m_T[t];
    if (IsGhost(tri)) {
      const int k = InfiniteCorner(tri);
      const int a = tri.v[Next(k)], b = tri.v[Prev(k)];
      const int o = Orient(a, b, p);
      return o > 0 || (o == 0 && IsBetween(a, b, p));
    }
    const VxDelaunayVertex &A = m_P[tri.v[0]], &B = m_P[tri.v[1]], &C = m_P[tri.v[2]], &P = m_P[p];
    return VxInCircle(A.x, A.y, B.x, B.y, C.x, C.y, P.x, P.y) > 0;
  }

  int NewTriangle(int a, int b, int c) {
    int id;
    if (!m_Free.empty()) {
      id = m_Free.back();
      m_Free.pop_back();
    } else {
      id = static_cast<int>(m_T.size());
      m_T.push_back({});
      m_Mark.push_back(0);
    }
    m_T[id] = {{a, b, c}, {-1, -1, -1}};
    return id;
  }

  void FreeTriangle(int t) {
    m_T[t].v[0] = m_T[t].v[1] = m_T[t].v[2] = kFreeSlot;
    m_Free.push_back(t);
  }

  // Links two triangles across their common edge.
  void Link(int t1, int t2) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (m_T[t1].v[Next(i)] == m_T[t2].v[Prev(j)] && m_T[t1].v[Prev(i)] == m_T[t2].v[Next(j)]) {
          m_T[t1].n[i] = t2;
          m_T[t2].n[j] = t1;
        }
  }

  void Start(int a, int b, int c) {
    if (Orient(a, b, c) < 0) std::swap(a, b);
    const int t = NewTriangle(a, b, c);
    const int gab = NewTriangle(b, a, kInfinite);
    const int gbc = NewTriangle(c, b, kInfinite);
    const int gca = NewTriangle(a, c, kInfinite);
    for (const int g : {gab, gbc, gca}) Link(t, g);
    Link(gab, gbc);
    Link(gbc, gca);
    Link(gca, gab);
    m_Last = t;
  }

  // A triangle in conflict with p: the finite triangle that holds it, or the
  // ghost of a hull edge that it lies beyond. A visibility walk from the
  // last insertion, choosing among the edges p lies beyond at random, which
  // always ends.
  int Locate(int p) {
    int t = m_Last;
    if (IsGhost(m_T[t])) t = m_T[t].n[InfiniteCorner(m_T[t])];
    for (std::size_t steps = 0; steps < 4 * m_T.size() + 16; ++steps) {
      m_Random = m_Random * 1103515245u + 12345u;
      const int start = static_cast<int>((m_Random >> 16) % 3);
      int next = -1;
      for (int k = 0; k < 3 && next < 0; ++k) {
        const int i = (start + k) % 3;
        if (Orient(m_T[t].v[Next(i)], m_T[t].v[Prev(i)], p) < 0) next = m_T[t].n[i];
      }
      if (next < 0 || IsGhost(m_T[next])) return next < 0 ? t : next;
      t = next;
    }
    // Not reached for a valid triangulation; a full search keeps it safe.
    for (int i = 0; i < static_cast<int>(m_T.size()); ++i)
      if (m_T[i].v[0] != kFreeSlot && InConflict(i, p)) return i;
    return -1;
  }

  void Insert(int p) {
    const int start = Locate(p);
    if (start < 0 || !InConflict(start, p)) return;  // a point at a vertex's place: the set holds none
    // The cavity: every triangle in conflict, a connected region around p.
    ++m_Stamp;
    m_Cavity.assign(1, start);
    m_Mark[start] = m_Stamp;
    m_Boundary.clear();
    for (std::size_t k = 0; k < m_Cavity.size(); ++k) {
      const int t = m_Cavity[k];
      for (int i = 0; i < 3; ++i) {
        const int nb = m_T[t].n[i];
        if (m_Mark[nb] == m_Stamp) continue;
        if (InConflict(nb, p)) {
          m_Mark[nb] = m_Stamp;
          m_Cavity.push_back(nb);
        } else {
          int link = 0;
          while (m_T[nb].n[link] != t) ++link;
          m_Boundary.push_back({m_T[t].v[Next(i)], m_T[t].v[Prev(i)], nb, link});
        }
      }
    }
    // Each boundary edge and p make a new triangle.
    for (const int t : m_Cavity) FreeTriangle(t);
    m_New.clear();
    for (const CavityEdge& e : m_Boundary) {
      const int id = NewTriangle(e.a, e.b, p);
      m_T[id].n[2] = e.outside;
      m_T[e.outside].n[e.link] = id;
      m_FirstOf[e.a + 1] = id;
      m_New.push_back(id);
    }
    for (const int id : m_New) {
      const int following = m_FirstOf[m_T[id].v[1] + 1];
      m_T[id].n[0] = following;
      m_T[following].n[1] = id;
      if (!IsGhost(m_T[id])) m_Last = id;
    }
  }

  const std::vector<VxDelaunayVertex>& m_P;
  std::vector<Triangle> m_T;
  std::vector<int> m_Free;
  std::vector<unsigned> m_Mark;
  unsigned m_Stamp = 0;
  std::vector<int> m_FirstOf;  // per vertex + 1: the new triangle whose first corner it is
  std::vector<int> m_Cavity, m_New;
  std::vector<CavityEdge> m_Boundary;
  int m_Last = 0;
  uint32_t m_Random = 1;
};

// The circumcircle of a, b, c with its centre relative to origin (ox, oy).
void Circumcircle(const VxDelaunayVertex& a, const VxDelaunayVertex& b, const VxDelaunayVertex& c, double ox, double oy,
                  VxDelaunayTriangle& t) {
  const double bx = b.x - a.x, by = b.y - a.y;
  const double cx = c.x - a.x, cy = c.y - a.y;
  const double d = 2.0 * (bx * cy - by * cx);
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double ux = (cy * b2 - by * c2) / d;
  const double uy = (bx * c2 - cx * b2) / d;
  t.cx = (a.x - ox) + ux;
  t.cy = (a.y - oy) + uy;
  t.r2 = ux * ux + uy * uy;
  t.r = std::sqrt(t.r2);
}

}  // namespace

void VxDelaunayTriangulate(const VxDelaunayVertexSet& set, std::vector<VxDelaunayTriangle>& output) {
  const std::vector<VxDelaunayVertex>& p = set.Vertices();
  if (p.size() < 3) return;
  std::vector<int> taken;
  taken.reserve(p.size());
  for (std::size_t i = 0; i < p.size(); ++i)
    if (IsTaken(p[i])) taken.push_back(static_cast<int>(i));
  if (taken.size() < p.size())
    VxApplicationLogger::Log(2, "Terrain triangulation: %zu points beyond +-%g left out", p.size() - taken.size(),
                             kLargestCoordinate);
  if (taken.size() < 3) return;
  DelaunayBuilder builder(p);
  if (!builder.Build(HilbertOrder(p, taken))) return;

  // The set is ordered by x: its first point taken has the smallest x.
  const double ox = p[taken.front()].x;
  double oy = p[taken.front()].y;
  for (const int i : taken) oy = std::min(oy, p[i].y);
  std::vector<VxDelaunayTriangle> triangles;
  builder.ForEachTriangle([&](int a, int b, int c) {
    // The smallest index first, keeping the turn.
    while (a > b || a > c) {
      const int t = a;
      a = b;
      b = c;
      c = t;
    }
    VxDelaunayTriangle t;
    t.c0 = a;
    t.c1 = b;
    t.c2 = c;
    Circumcircle(p[a], p[b], p[c], ox, oy, t);
    triangles.push_back(t);
  });
  std::sort(triangles.begin(), triangles.end(), [](const VxDelaunayTriangle& s, const VxDelaunayTriangle& t) {
    if (s.cx != t.cx) return s.cx < t.cx;
    if (s.cy != t.cy) return s.cy < t.cy;
    if (s.c0 != t.c0) return s.c0 < t.c0;
    if (s.c1 != t.c1) return s.c1 < t.c1;
    return s.c2 < t.c2;
  });
  output.reserve(output.size() + triangles.size());
  for (VxDelaunayTriangle& t : triangles) {
    t.cx += ox;
    t.cy += oy;
    output.push_back(t);
  }
}
