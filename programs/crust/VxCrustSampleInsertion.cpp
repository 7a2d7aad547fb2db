#include "programs/crust/VxCrustSampleInsertion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "core/geometry/VxPoint3d.h"

namespace {

constexpr double kInsertBeyond = 0.25;  // spacings from the mesh
constexpr double kSearchWithin = 2.0;   // spacings from the mesh
// cos 85 degrees: how far a new triangle may turn from the one it was cut
// from (a sharp edge of 90 degrees rebuilt from a rounded one turns its
// triangles by 45 degrees and more).
constexpr double kLeastAlignment = 0.087155742747658166;
// An edge is a split candidate when the nearest point lies nearer to it
// than to the triangle's centre (its opposite corner weighs less than 1/3).
constexpr double kNearEdgeWeight = 1.0 / 3.0;
constexpr int kPasses = 2;
// Triangles that cover more grid cells than this are searched one by one.
constexpr long kMostCellsPerTriangle = 4096;

VxPoint3d At(const VxCrustPoint& p) { return VxPoint3d(p[0], p[1], p[2]); }

// The unit normal of (a, b, c); zero for a triangle without area.
VxVector3d UnitNormal(const VxPoint3d& a, const VxPoint3d& b, const VxPoint3d& c) {
  const VxVector3d n = (b - a) % (c - a);
  const double length = n.Norm();
  return length > 0.0 ? n / length : VxVector3d();
}

// The weights of a, b and c of the point of (a, b, c) nearest to p.
std::array<double, 3> NearestWeights(const VxPoint3d& p, const VxPoint3d& a, const VxPoint3d& b, const VxPoint3d& c) {
  const VxVector3d ab = b - a, ac = c - a, ap = p - a;
  const double d1 = ab * ap, d2 = ac * ap;
  if (d1 <= 0 && d2 <= 0) return {1, 0, 0};
  const VxVector3d bp = p - b;
  const double d3 = ab * bp, d4 = ac * bp;
  if (d3 >= 0 && d4 <= d3) return {0, 1, 0};
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) {
    const double s = d1 / (d1 - d3);
    return {1 - s, s, 0};
  }
  const VxVector3d cp = p - c;
  const double d5 = ab * cp, d6 = ac * cp;
  if (d6 >= 0 && d5 <= d6) return {0, 0, 1};
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) {
    const double t = d2 / (d2 - d6);
    return {1 - t, 0, t};
  }
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    return {0, 1 - w, w};
  }
  const double sum = va + vb + vc;
  if (!(sum > 0.0)) return {1, 0, 0};  // no area: its first corner
  return {va / sum, vb / sum, vc / sum};
}

struct Nearest {
  int32_t triangle = -1;  // none within the search distance
  double distance = 0.0;
  std::array<double, 3> weights{};
};

// The triangles of the mesh in a grid of cubic cells, for the triangle
// nearest to a point within one cell size. A triangle is listed in every
// cell its box touches, again after each change of its corners (the old
// entries only cost a distance).
class TriangleGrid {
 public:
  TriangleGrid(const VxCrustMesh& mesh, double cell) : m_mesh(mesh), m_cell(cell) {
    for (size_t t = 0; t < mesh.triangles.size(); ++t) Add(static_cast<int32_t>(t));
  }

  void Add(int32_t t) {
    std::array<long, 3> low{}, high{};
    for (int axis = 0; axis < 3; ++axis) {
      double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
      for (int32_t v : m_mesh.triangles[static_cast<size_t>(t)]) {
        lo = std::min(lo, m_mesh.vertices[static_cast<size_t>(v)][axis]);
        hi = std::max(hi, m_mesh.vertices[static_cast<size_t>(v)][axis]);
      }
      low[axis] = Cell(lo);
      high[axis] = Cell(hi);
    }
    const double cells = static_cast<double>(high[0] - low[0] + 1) * static_cast<double>(high[1] - low[1] + 1) *
                         static_cast<double>(high[2] - low[2] + 1);
    if (cells > kMostCellsPerTriangle) {
      m_large.push_back(t);
      return;
    }
    for (long x = low[0]; x <= high[0]; ++x)
      for (long y = low[1]; y <= high[1]; ++y)
        for (long z = low[2]; z <= high[2]; ++z) m_cells[Key(x, y, z)].push_back(t);
  }

  // The nearest triangle within one cell size of p (the lower number on a tie).
  Nearest Find(const VxCrustPoint& p) const {
    Nearest best;
    best.distance = m_cell;
    const VxPoint3d q = At(p);
    const long cx = Cell(p[0]), cy = Cell(p[1]), cz = Cell(p[2]);
    for (long dx = -1; dx <= 1; ++dx)
      for (long dy = -1; dy <= 1; ++dy)
        for (long dz = -1; dz <= 1; ++dz) {
          if (BoxDistance(p, cx + dx, cy + dy, cz + dz) > best.distance) continue;
          const auto it = m_cells.find(Key(cx + dx, cy + dy, cz + dz));
          if (it == m_cells.end()) continue;
          for (int32_t t : it->second) Consider(q, t, best);
        }
    for (int32_t t : m_large) Consider(q, t, best);
    return best;
  }

 private:
  long Cell(double c) const { return static_cast<long>(std::floor(c / m_cell)); }

  static uint64_t Key(long x, long y, long z) {
    // Cells that share a key only cost distances, never a wrong answer.
    return static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^
           static_cast<uint64_t>(z) * 0x165667B19E3779F9ull;
  }

  double BoxDistance(const VxCrustPoint& p, long x, long y, long z) const {
    const long index[3] = {x, y, z};
    double sum = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
      const double lo = static_cast<double>(index[axis]) * m_cell, hi = lo + m_cell;
      const double d = p[axis] < lo ? lo - p[axis] : p[axis] > hi ? p[axis] - hi : 0.0;
      sum += d * d;
    }
    return std::sqrt(sum);
  }

  void Consider(const VxPoint3d& q, int32_t t, Nearest& best) const {
    const VxCrustTriangle& c = m_mesh.triangles[static_cast<size_t>(t)];
    const VxPoint3d a = At(m_mesh.vertices[static_cast<size_t>(c[0])]);
    const VxPoint3d b = At(m_mesh.vertices[static_cast<size_t>(c[1])]);
    const VxPoint3d d = At(m_mesh.vertices[static_cast<size_t>(c[2])]);
    const std::array<double, 3> w = NearestWeights(q, a, b, d);
    const VxPoint3d on(w[0] * a.x + w[1] * b.x + w[2] * d.x, w[0] * a.y + w[1] * b.y + w[2] * d.y,
                       w[0] * a.z + w[1] * b.z + w[2] * d.z);
    const double distance = (q - on).Norm();
    if (distance < best.distance || (distance == best.distance && best.triangle >= 0 && t < best.triangle) ||
        (distance == best.distance && best.triangle < 0)) {
      best.triangle = t;
      best.distance = distance;
      best.weights = w;
    }
  }

  const VxCrustMesh& m_mesh;
  double m_cell;
  std::unordered_map<uint64_t, std::vector<int32_t>> m_cells;
  std::vector<int32_t> m_large;
};

// One triangle of a split: which triangle it overwrites (-1: a new one),
// its corners and the normal of the triangle it was cut from.
struct Piece {
  int32_t replaces = -1;
  VxCrustTriangle corners{};
  VxVector3d parentNormal;
};

class SampleInserter {
 public:
  SampleInserter(VxCrustMesh& mesh, double spacing) : m_mesh(mesh), m_grid(mesh, kSearchWithin * spacing) {}

  Nearest Find(const VxCrustPoint& p) const { return m_grid.Find(p); }

  // Makes p a vertex through the best split of the triangle nearest to it;
  // false when no split passes.
  bool Insert(const VxCrustPoint& p, const Nearest& nearest) {
    if (m_stars.empty()) MakeStars();
    const int32_t n = static_cast<int32_t>(m_mesh.vertices.size());
    std::vector<std::vector<Piece>> candidates;
    candidates.push_back(TriangleSplit(nearest.triangle, n));
    const VxCrustTriangle& c = m_mesh.triangles[static_cast<size_t>(nearest.triangle)];
    for (int k = 0; k < 3; ++k)
      if (nearest.weights[static_cast<size_t>(k)] < kNearEdgeWeight) {
        std::vector<Piece> pieces = EdgeSplit(c[(k + 1) % 3], c[(k + 2) % 3], n);
        if (!pieces.empty()) candidates.push_back(std::move(pieces));
      }
    const std::vector<Piece>* chosen = nullptr;
    double chosenScore = kLeastAlignment;
    for (const std::vector<Piece>& pieces : candidates) {
      const double score = WorstAlignment(pieces, n, p);
      if (score >= chosenScore) {
        if (chosen && score == chosenScore) continue;  // the earlier on a tie
        chosen = &pieces;
        chosenScore = score;
      }
    }
    if (!chosen) return false;
    Apply(*chosen, p);
    return true;
  }

 private:
  // Built at the first insertion: most surfaces need none.
  void MakeStars() {
    m_stars.resize(m_mesh.vertices.size());
    for (size_t t = 0; t < m_mesh.triangles.size(); ++t)
      for (int32_t v : m_mesh.triangles[t]) m_stars[static_cast<size_t>(v)].push_back(static_cast<int32_t>(t));
  }

  VxPoint3d Corner(int32_t v, int32_t n, const VxCrustPoint& p) const {
    return At(v == n ? p : m_mesh.vertices[static_cast<size_t>(v)]);
  }

  VxVector3d NormalOf(int32_t t) const {
    const VxCrustTriangle& c = m_mesh.triangles[static_cast<size_t>(t)];
    return UnitNormal(At(m_mesh.vertices[static_cast<size_t>(c[0])]), At(m_mesh.vertices[static_cast<size_t>(c[1])]),
                      At(m_mesh.vertices[static_cast<size_t>(c[2])]));
  }

  // (a, b, c) becomes (a, b, n), (b, c, n) and (c, a, n).
  std::vector<Piece> TriangleSplit(int32_t t, int32_t n) const {
    const VxCrustTriangle c = m_mesh.triangles[static_cast<size_t>(t)];
    const VxVector3d normal = NormalOf(t);
    return {{t, {c[0], c[1], n}, normal}, {-1, {c[1], c[2], n}, normal}, {-1, {c[2], c[0], n}, normal}};
  }

  // Each triangle (x, y, o) on the edge becomes (x, n, o) and (n, y, o);
  // empty when more than two triangles share the edge.
  std::vector<Piece> EdgeSplit(int32_t a, int32_t b, int32_t n) const {
    std::vector<Piece> pieces;
    int sharing = 0;
    for (int32_t t : m_stars[static_cast<size_t>(a)]) {
      const VxCrustTriangle& c = m_mesh.triangles[static_cast<size_t>(t)];
      for (int k = 0; k < 3; ++k) {
        const int32_t x = c[k], y = c[(k + 1) % 3], o = c[(k + 2) % 3];
        if ((x == a && y == b) || (x == b && y == a)) {
          ++sharing;
          const VxVector3d normal = NormalOf(t);
          pieces.push_back({t, {x, n, o}, normal});
          pieces.push_back({-1, {n, y, o}, normal});
        }
      }
    }
    if (sharing > 2) pieces.clear();
    return pieces;
  }

  // The smallest cosine between a piece's normal, with n at p, and the
  // normal of its parent (-1 for a piece without area).
  double WorstAlignment(const std::vector<Piece>& pieces, int32_t n, const VxCrustPoint& p) const {
    double worst = 1.0;
    for (const Piece& piece : pieces) {
      const VxVector3d normal =
          UnitNormal(Corner(piece.corners[0], n, p), Corner(piece.corners[1], n, p), Corner(piece.corners[2], n, p));
      const bool flat = normal.Norm() == 0.0 || piece.parentNormal.Norm() == 0.0;
      worst = std::min(worst, flat ? -1.0 : normal * piece.parentNormal);
    }
    return worst;
  }

  void Apply(const std::vector<Piece>& pieces, const VxCrustPoint& p) {
    m_mesh.vertices.push_back(p);
    m_stars.emplace_back();
    for (const Piece& piece : pieces) {
      int32_t t = piece.replaces;
      if (t < 0) {
        t = static_cast<int32_t>(m_mesh.triangles.size());
        m_mesh.triangles.push_back(piece.corners);
      } else {
        for (int32_t v : m_mesh.triangles[static_cast<size_t>(t)]) {
          std::vector<int32_t>& star = m_stars[static_cast<size_t>(v)];
          star.erase(std::find(star.begin(), star.end(), t));
        }
        m_mesh.triangles[static_cast<size_t>(t)] = piece.corners;
      }
      for (int32_t v : piece.corners) m_stars[static_cast<size_t>(v)].push_back(t);
      m_grid.Add(t);
    }
  }

  VxCrustMesh& m_mesh;
  TriangleGrid m_grid;
  std::vector<std::vector<int32_t>> m_stars;  // the triangles at each vertex
};

}  // namespace

VxCrustInsertionCounts VxInsertDistantSamples(VxCrustMesh& mesh, const std::vector<VxCrustPoint>& samples,
                                              double spacing) {
  VxCrustInsertionCounts counts;
  if (!(spacing > 0.0) || mesh.triangles.empty()) return counts;
  const double beyond = kInsertBeyond * spacing;
  SampleInserter inserter(mesh, spacing);
  for (int pass = 0; pass < kPasses && (pass == 0 || counts.inserted > 0); ++pass) {
    struct Far {
      double distance;
      size_t sample;
    };
    std::vector<Far> far;
    for (size_t i = 0; i < samples.size(); ++i) {
      const Nearest nearest = inserter.Find(samples[i]);
      if (nearest.triangle >= 0 && nearest.distance > beyond) far.push_back({nearest.distance, i});
    }
    std::sort(far.begin(), far.end(), [](const Far& a, const Far& b) {
      return a.distance != b.distance ? a.distance > b.distance : a.sample < b.sample;
    });
    size_t refused = 0;
    for (const Far& f : far) {
      const Nearest nearest = inserter.Find(samples[f.sample]);
      if (nearest.triangle < 0 || nearest.distance <= beyond) continue;
      if (inserter.Insert(samples[f.sample], nearest))
        ++counts.inserted;
      else
        ++refused;
    }
    counts.refused = refused;  // those of the last pass
  }
  return counts;
}
