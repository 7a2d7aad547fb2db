// Trimming of a reconstructed surface at a threshold of its vertex values.

#include "compute/reconstruct/VxSurfaceTrimmer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <numeric>

#include "core/base/VxAtomicSave.h"

namespace {

// Polygons with more corners are triangulated as a fan: the minimal-area
// search costs the cube of the corner count.
constexpr size_t kMaxMinimalAreaCorners = 128;

// Marks an entry of parent in ReassignIslands that already holds a component number instead of a
// polygon number. Read refuses a face element with this many entries or more, so the polygon
// numbers it loads leave the bit free.
constexpr uint32_t kDenseBit = 0x80000000u;

// The order of the ends does not matter: (7, 3) and (3, 7) both give 3 in the high half and 7 in
// the low half. Split takes the two vertex numbers back out of the halves.
uint64_t EdgeKey(int32_t a, int32_t b) {
  const uint32_t lo = static_cast<uint32_t>(std::min(a, b));
  const uint32_t hi = static_cast<uint32_t>(std::max(a, b));
  return (static_cast<uint64_t>(lo) << 32) | hi;
}

// A root is its own parent. On the way up, visited entries are pointed at their grandparent, which
// shortens the path for later searches.
uint32_t FindRoot(std::vector<uint32_t>& parent, uint32_t p) {
  while (parent[p] != p) {
    parent[p] = parent[parent[p]];
    p = parent[p];
  }
  return p;
}

// The smaller root becomes the parent, so the root of a component is its lowest polygon number.
void Unite(std::vector<uint32_t>& parent, uint32_t a, uint32_t b) {
  a = FindRoot(parent, a);
  b = FindRoot(parent, b);
  if (a != b) parent[std::max(a, b)] = std::min(a, b);
}

}  // namespace

// Returns false so that a caller can store the text and leave in one statement.
bool VxSurfaceTrimmer::Fail(std::string text) {
  m_error = std::move(text);
  return false;
}

// The order matters: ReassignIslands needs the sides Split has set, and KeepUpperSide comes last
// because the steps before it only mark polygons as replaced and leave them in the arrays. The
// steps between Read and Write report no failure of their own; running out of memory in one of
// them arrives here as an exception and becomes the error text.
bool VxSurfaceTrimmer::Run(const std::string& input, const std::string& output, const Settings& settings) {
  try {
    if (!Read(input)) return false;
    SmoothValues(settings.smoothPasses);
    Split(settings.threshold);
    ReassignIslands(settings.islandAreaRatio);
    if (!settings.polygonMesh) TriangulatePolygons();
    KeepUpperSide();
    return Write(output);
  } catch (const std::bad_alloc&) {
    return Fail("not enough memory");
  }
}

// ---------------------------------------------------------------- reading

bool VxSurfaceTrimmer::Read(const std::string& path) {
  *this = VxSurfaceTrimmer();
  VxPlyReader reader;
  if (!reader.Open(path)) return Fail(reader.GetError());
  const VxPlyHeader& header = reader.GetHeader();
  const int vertexElement = header.FindElement("vertex");
  if (vertexElement < 0 || header.elements[vertexElement].count == 0) return Fail("the file has no vertices");
  const VxPlyElement& ve = header.elements[vertexElement];
  for (const char* name : {"x", "y", "z"})
    if (ve.FindProperty(name, false) < 0) return Fail(std::string("the vertices have no \"") + name + "\"");
  if (ve.FindProperty("value", false) < 0) return Fail("the vertices have no \"value\"");
  if (ve.count > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
    return Fail("more vertices than a mesh can index");
  m_comments = header.comments;
  m_format = header.format;

  bool facesRead = false;
  // Elements are taken in the order of the header and read or skipped one after the other. Faces
  // may therefore come before the vertices, which is why the corner indices are checked only after
  // this loop.
  for (size_t e = 0; e < header.elements.size(); ++e) {
    const VxPlyElement& element = header.elements[e];
    bool ok = true;
    if (static_cast<int>(e) == vertexElement) {
      m_vertices.assign(element.count, Vertex{0, 0, 0, 0});
      constexpr size_t stride = sizeof(Vertex);
      // The pointers are valid because an empty vertex element was refused above and m_vertices
      // already has its full size.
      const VxPlyField fields[] = {{"x", VxPlyType::Float32, &m_vertices[0].x, stride},
                                   {"y", VxPlyType::Float32, &m_vertices[0].y, stride},
                                   {"z", VxPlyType::Float32, &m_vertices[0].z, stride},
                                   {"value", VxPlyType::Float32, &m_vertices[0].value, stride}};
      ok = reader.ReadElement(fields, 4);
    } else if (element.name == "face" && !facesRead) {
      // Either name of the list is accepted. A face element with neither is skipped and facesRead
      // stays false, so a later face element can still be taken.
      int list = element.FindProperty("vertex_indices", true);
      if (list < 0) list = element.FindProperty("vertex_index", true);
      if (list < 0) {
        ok = reader.SkipElement();
      } else if (element.count >= static_cast<uint64_t>(kDenseBit)) {
        return Fail("more faces than a mesh can hold");
      } else {
        ok = reader.ReadPolygonLists(list, m_corners, m_starts);
        facesRead = ok;
      }
    } else {
      ok = reader.SkipElement();
    }
    if (!ok) return Fail(reader.GetError());
  }
  // Polygon i spans m_starts[i] to m_starts[i + 1], so n polygons need n + 1 entries. Without
  // faces the single 0 is still needed, as KeepPolygons writes the closing entry even when it
  // keeps nothing.
  if (m_starts.empty()) m_starts.push_back(0);

  // Polygons that cannot be part of a surface are dropped.
  const int32_t vertexCount = static_cast<int32_t>(m_vertices.size());
  // This call is needed even when nothing is dropped, because it also gives m_side its size. The
  // later steps index vertices by corner without a check and rely on this one.
  m_dropped = KeepPolygons([&](size_t p) {
    bool valid = CornerCount(p) >= 3;
    for (size_t k = 0; valid && k < CornerCount(p); ++k) valid = Corners(p)[k] >= 0 && Corners(p)[k] < vertexCount;
    return valid;
  });
  return true;
}

// Compacts in place: kept never passes p and write never passes begin, so nothing is overwritten
// before it has been read. With starts 0, 3, 7, 10, dropping the middle polygon leaves 0, 3, 6.
// The sides are reset only after the loop, so keep may still read the old ones.
template <class Keep>
size_t VxSurfaceTrimmer::KeepPolygons(Keep keep) {
  const size_t polygonCount = PolygonCount();
  size_t kept = 0, write = 0;
  for (size_t p = 0; p < polygonCount; ++p) {
    if (!keep(p)) continue;
    // Both bounds are read before the next line, which overwrites m_starts[p] itself as long as
    // nothing has been dropped.
    const uint32_t begin = m_starts[p], end = m_starts[p + 1];
    m_starts[kept++] = static_cast<uint32_t>(write);
    for (uint32_t k = begin; k < end; ++k) m_corners[write++] = m_corners[k];
  }
  m_starts[kept] = static_cast<uint32_t>(write);
  m_starts.resize(kept + 1);
  m_corners.resize(write);
  m_side.assign(kept, kUpper);
  return polygonCount - kept;
}

// A triangle (5, 8, 9) gives (9, 5), (5, 8), (8, 9). An edge shared by two polygons is reported
// once for each of them. The callback must not append polygons, since c points into m_corners.
template <class Edge>
void VxSurfaceTrimmer::ForEachEdge(Edge edge) const {
  for (size_t p = 0; p < PolygonCount(); ++p) {
    if (m_side[p] == kReplaced) continue;
    const int32_t* c = Corners(p);
    const size_t n = CornerCount(p);
    for (size_t k = 0, previous = n - 1; k < n; previous = k++) edge(p, c[previous], c[k]);
  }
}

// ---------------------------------------------------------------- smoothing

void VxSurfaceTrimmer::SmoothValues(int passes) {
  if (passes <= 0 || m_vertices.empty()) return;
  // Each vertex is counted twice per polygon it is a corner of (its two
  // edges there); the counts do not change between passes.
  std::vector<double> weight(m_vertices.size(), 1.0);
  // The initial 1 stands for the vertex's own value. A vertex without polygons keeps weight 1 and
  // sum 0, and so keeps its value.
  for (size_t p = 0; p < PolygonCount(); ++p)
    if (m_side[p] != kReplaced)
      for (size_t k = 0; k < CornerCount(p); ++k) weight[Corners(p)[k]] += 2.0;
  std::vector<double> sum(m_vertices.size());
  for (int pass = 0; pass < passes; ++pass) {
    std::fill(sum.begin(), sum.end(), 0.0);
    // The sums are completed from the old values before any value changes, so the result of a pass
    // does not depend on the order of the polygons. A vertex of value 4 in one triangle with 7 and
    // 10 gets (17 + 4) / 3 = 7.
    ForEachEdge([&](size_t, int32_t v1, int32_t v2) {
      sum[v1] += m_vertices[v2].value;
      sum[v2] += m_vertices[v1].value;
    });
    for (size_t v = 0; v < m_vertices.size(); ++v)
      m_vertices[v].value = static_cast<float>((sum[v] + m_vertices[v].value) / weight[v]);
  }
}

// ---------------------------------------------------------------- split

void VxSurfaceTrimmer::AppendPolygon(const int32_t* c, size_t n, uint8_t side) {
  m_corners.insert(m_corners.end(), c, c + n);
  // The last entry, so far the end of the previous polygon, serves as the start of this one; only
  // the new end is added. This needs m_starts to be non-empty, which Read ensures.
  m_starts.push_back(static_cast<uint32_t>(m_corners.size()));
  m_side.push_back(side);
}

// Reserving the room at once avoids repeated reallocation, during which the old and the new array
// exist together.
void VxSurfaceTrimmer::Reserve(size_t extraCorners, size_t extraPolygons) {
  m_corners.reserve(m_corners.size() + extraCorners);
  m_starts.reserve(m_starts.size() + extraPolygons);
  m_side.reserve(m_side.size() + extraPolygons);
}

// The corners are copied to scratch first, because appending may move m_corners and leave
// Corners(p) dangling. Polygon p stays in the arrays with its number, so loops over polygon
// numbers remain valid while triangles are added behind it.
void VxSurfaceTrimmer::ReplaceByTriangles(size_t p, std::vector<int32_t>& scratch) {
  scratch.assign(Corners(p), Corners(p) + CornerCount(p));
  AppendTriangles(scratch.data(), scratch.size(), m_side[p]);
  m_side[p] = kReplaced;
}

// Around a closed polygon the count is even: 0 means uncut, 2 a single cut. Flags 1, 0, 1, 0 on a
// quad give 4, while a triangle cannot exceed 2.
size_t VxSurfaceTrimmer::Crossings(size_t polygon, const std::vector<uint8_t>& above) const {
  const int32_t* c = Corners(polygon);
  const size_t n = CornerCount(polygon);
  size_t crossings = 0;
  for (size_t k = 0, previous = n - 1; k < n; previous = k++) crossings += above[c[previous]] != above[c[k]] ? 1 : 0;
  return crossings;
}

// Exactly one end must be above. The place of the edge in the sorted cutEdges is also the place of
// its vertex: with firstNew = 100, the third key gives vertex 102. Since the key ignores
// direction, both polygons of an edge get the same vertex.
int32_t VxSurfaceTrimmer::CutVertex(int32_t a, int32_t b, const std::vector<uint8_t>& above,
                                    const std::vector<uint64_t>& cutEdges, int32_t firstNew) const {
  const int32_t below = above[a] ? b : a;
  if (m_vertices[below].value == m_threshold) return below;
  const auto it = std::lower_bound(cutEdges.begin(), cutEdges.end(), EdgeKey(a, b));
  return firstNew + static_cast<int32_t>(it - cutEdges.begin());
}

void VxSurfaceTrimmer::Split(float threshold) {
  // CutVertex compares with this member, and must see the same threshold as the collection of
  // cutEdges below; otherwise it would look up edges that have no key.
  m_threshold = threshold;
  std::vector<uint8_t> above(m_vertices.size());
  // A value equal to the threshold counts as below, so on a cut edge only the lower end can lie on
  // the threshold. NaN also counts as below, as the comparison is false.
  for (size_t v = 0; v < m_vertices.size(); ++v) above[v] = m_vertices[v].value > threshold ? 1 : 0;

  // A polygon crossed more than twice (a saddle of the values, possible
  // only with four corners or more) has no single cut: its triangles are
  // cut one by one instead.
  std::vector<int32_t> scratch;
  // The count is taken before the loop, so the appended triangles are not visited; they could not
  // be crossed more than twice anyway.
  const size_t before = PolygonCount();
  for (size_t p = 0; p < before; ++p)
    if (CornerCount(p) > 3 && m_side[p] != kReplaced && Crossings(p, above) > 2) ReplaceByTriangles(p, scratch);

  // The cut polygons and the new vertices: one per cut edge whose lower
  // end is not on the threshold, numbered in the order of the edge keys.
  const size_t polygonCount = PolygonCount();
  std::vector<uint8_t> cut(polygonCount, 0);
  std::vector<uint64_t> cutEdges;
  size_t cutCount = 0, cutCorners = 0;
  // An edge shared by two polygons enters cutEdges twice; the sort and unique below reduce it to
  // one key, hence one vertex.
  ForEachEdge([&](size_t p, int32_t a, int32_t b) {
    if (above[a] == above[b]) return;
    cut[p] = 1;
    if (m_vertices[above[a] ? b : a].value != threshold) cutEdges.push_back(EdgeKey(a, b));
  });
  for (size_t p = 0; p < polygonCount; ++p) {
    if (m_side[p] == kReplaced) continue;
    if (cut[p]) {
      ++cutCount;
      // The corners are divided between the pieces and the two cut vertices go into both. A quad
      // cut through opposite edges gives two quads, 8 corners = 4 + 4.
      cutCorners += CornerCount(p) + 4;  // each piece has at most two corners more
    } else {
      // In an uncut polygon all corners have the same flag, so the first one decides.
      m_side[p] = above[Corners(p)[0]] ? kUpper : kLower;
    }
  }
  std::sort(cutEdges.begin(), cutEdges.end());
  cutEdges.erase(std::unique(cutEdges.begin(), cutEdges.end()), cutEdges.end());
  const int32_t firstNew = static_cast<int32_t>(m_vertices.size());
  m_vertices.reserve(m_vertices.size() + cutEdges.size());
  for (const uint64_t key : cutEdges) {
    const Vertex a = m_vertices[static_cast<int32_t>(key >> 32)];
    const Vertex b = m_vertices[static_cast<int32_t>(key & 0xFFFFFFFFu)];
    // t runs from the end with the lower vertex number. With threshold 6 and values 5 and 9, t is
    // 0.25, so x going from 0 to 4 is cut at 1. Where t is not finite, as with a NaN value at one
    // end, the middle of the edge is taken.
    double t = (static_cast<double>(threshold) - a.value) / (static_cast<double>(b.value) - a.value);
    t = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.5;
    m_vertices.push_back(Vertex{static_cast<float>(a.x + t * (b.x - a.x)), static_cast<float>(a.y + t * (b.y - a.y)),
                                static_cast<float>(a.z + t * (b.z - a.z)), threshold});
  }
  above.resize(m_vertices.size(), 0);  // the new vertices lie on the threshold

  // Each cut polygon is replaced by its lower and its upper piece.
  Reserve(cutCorners, 2 * cutCount);
  std::vector<int32_t> piece[2];
  for (size_t p = 0; p < polygonCount; ++p) {
    if (!cut[p]) continue;
    const int32_t* c = Corners(p);
    const size_t n = CornerCount(p);
    piece[0].clear();
    piece[1].clear();
    // Skips a repeat of the vertex just pushed. It arises when the lower end lies on the
    // threshold: CutVertex then returns that corner, which the lower piece also receives as an
    // ordinary corner.
    auto push = [&](int side, int32_t v) {
      if (piece[side].empty() || piece[side].back() != v) piece[side].push_back(v);
    };
    for (size_t k = 0; k < n; ++k) {
      const int32_t a = c[k], b = c[k + 1 < n ? k + 1 : 0];
      push(above[a], a);
      if (above[a] != above[b]) {
        const int32_t vertex = CutVertex(a, b, above, cutEdges, firstNew);
        push(0, vertex);
        push(1, vertex);
      }
    }
    m_side[p] = kReplaced;
    for (int side = 0; side < 2; ++side) {
      // The same repeat can occur across the start of the loop. For a triangle with values 6, 5, 7
      // and threshold 6, the lower piece begins with the first corner and gets it again from the
      // last edge.
      std::vector<int32_t>& v = piece[side];
      while (v.size() > 1 && v.front() == v.back()) v.pop_back();
      // A piece can shrink to a point or an edge. With values 7, 6, 6 and threshold 6 the lower
      // piece has two vertices and is left out, while the upper piece is the whole triangle.
      if (v.size() >= 3) AppendPolygon(v.data(), v.size(), side == 1 ? kUpper : kLower);
    }
  }
}

// ---------------------------------------------------------------- islands

double VxSurfaceTrimmer::Area(int32_t a, int32_t b, int32_t c) const {
  const Vertex& p = m_vertices[a];
  const Vertex& q = m_vertices[b];
  const Vertex& r = m_vertices[c];
  const double u[3] = {static_cast<double>(q.x) - p.x, static_cast<double>(q.y) - p.y, static_cast<double>(q.z) - p.z};
  const double v[3] = {static_cast<double>(r.x) - p.x, static_cast<double>(r.y) - p.y, static_cast<double>(r.z) - p.z};
  // Half the length of the cross product of two sides; collinear or coinciding corners give 0.
  const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// Sums a fan from the first corner, which is exact for a flat convex polygon.
double VxSurfaceTrimmer::PolygonArea(size_t polygon) const {
  const int32_t* c = Corners(polygon);
  double area = 0.0;
  for (size_t k = 1; k + 1 < CornerCount(polygon); ++k) area += Area(c[0], c[k], c[k + 1]);
  return area;
}

// Joins polygons of one side across shared edges, sums the area of each component and then flips
// the small ones. The areas and the contact with the cut are fixed before the first flip, so a
// component changes side as a whole and no flip influences another.
void VxSurfaceTrimmer::ReassignIslands(float areaRatio) {
  const size_t polygonCount = PolygonCount();
  // Written as a negation so that a NaN ratio also leaves the sides as they are.
  if (!(areaRatio > 0.0f) || polygonCount == 0) return;

  // The polygons at each vertex (compressed rows).
  std::vector<uint32_t> first(m_vertices.size() + 1, 0);
  // Counting one place further on lets the partial sum produce the row starts: counts 2, 0, 3
  // become 0, 2, 2, 5, and vertex v owns first[v] up to first[v + 1].
  for (size_t p = 0; p < polygonCount; ++p)
    if (m_side[p] != kReplaced)
      for (size_t k = 0; k < CornerCount(p); ++k) ++first[Corners(p)[k] + 1];
  std::partial_sum(first.begin(), first.end(), first.begin());
  std::vector<uint32_t> at(first.back());
  {
    // A copy of the row starts is advanced while filling, so first stays intact. Going through p
    // in ascending order is what sorts the rows, and the joint walk below depends on that.
    std::vector<uint32_t> fill(first.begin(), first.end() - 1);
    for (size_t p = 0; p < polygonCount; ++p)
      if (m_side[p] != kReplaced)
        for (size_t k = 0; k < CornerCount(p); ++k) at[fill[Corners(p)[k]]++] = static_cast<uint32_t>(p);
  }

  // Components of each side through shared edges.
  std::vector<uint32_t> parent(polygonCount);
  std::iota(parent.begin(), parent.end(), 0u);
  // A polygon at both ends of an edge has the edge when it is a triangle;
  // a larger one is asked whether the two corners are neighbours.
  auto hasEdge = [&](size_t q, int32_t a, int32_t b) {
    const size_t n = CornerCount(q);
    if (n == 3) return true;
    const int32_t* c = Corners(q);
    for (size_t k = 0, previous = n - 1; k < n; previous = k++)
      if ((c[previous] == a && c[k] == b) || (c[previous] == b && c[k] == a)) return true;
    return false;
  };
  ForEachEdge([&](size_t p, int32_t a, int32_t b) {
    // The rows of both ends hold ascending polygon numbers: walk them
    // together.
    uint32_t i = first[a], j = first[b];
    const uint32_t iEnd = first[a + 1], jEnd = first[b + 1];
    while (i < iEnd && j < jEnd) {
      if (at[i] < at[j]) {
        ++i;
      } else if (at[j] < at[i]) {
        ++j;
      } else {
        const uint32_t q = at[i];
        // With q > p a pair is handled from one side only and p never meets itself. Replaced
        // polygons are not in the rows.
        if (q > p && m_side[q] == m_side[p] && hasEdge(q, a, b)) Unite(parent, static_cast<uint32_t>(p), q);
        ++i;
        ++j;
      }
    }
  });
  // Swapping with an empty vector releases the memory, which clear() need not do, before the next
  // arrays are allocated.
  std::vector<uint32_t>().swap(at);
  std::vector<uint32_t>().swap(first);

  // Dense component numbers in place: a root's entry becomes its number
  // with the top bit set, every other entry its root's.
  for (size_t p = 0; p < polygonCount; ++p) parent[p] = FindRoot(parent, static_cast<uint32_t>(p));
  uint32_t components = 0;
  for (size_t p = 0; p < polygonCount; ++p)
    if (parent[p] == p) parent[p] = kDenseBit | components++;
  // Entries 0, 0, 2, 2 have the roots 0 and 2, which became components 0 and 1; this loop turns
  // the entries into 0, 0, 1, 1, all with the top bit set. Replaced polygons form components of
  // their own without area.
  for (size_t p = 0; p < polygonCount; ++p)
    if (!(parent[p] & kDenseBit)) parent[p] = parent[parent[p]];

  // Which vertices both sides use: the cut.
  std::vector<uint8_t> sides(m_vertices.size(), 0);
  for (size_t p = 0; p < polygonCount; ++p)
    if (m_side[p] != kReplaced)
      for (size_t k = 0; k < CornerCount(p); ++k) sides[Corners(p)[k]] |= m_side[p] == kUpper ? 2 : 1;

  std::vector<double> area(components, 0.0);
  std::vector<uint8_t> touchesCut(components, 0);
  double total = 0.0;
  for (size_t p = 0; p < polygonCount; ++p) {
    if (m_side[p] == kReplaced) continue;
    const uint32_t id = parent[p] & ~kDenseBit;
    const double a = PolygonArea(p);
    area[id] += a;
    total += a;
    // A component with no vertex used by both sides keeps its side, however small it is.
    for (size_t k = 0; k < CornerCount(p) && !touchesCut[id]; ++k) touchesCut[id] = sides[Corners(p)[k]] == 3;
  }
  for (size_t p = 0; p < polygonCount; ++p) {
    const uint32_t id = parent[p] & ~kDenseBit;
    // The total covers both sides. With a ratio of 0.001 and a total of 500, components below 0.5
    // flip: a small upper one will be dropped by KeepUpperSide, a small lower one is kept and
    // closes its hole.
    if (m_side[p] != kReplaced && touchesCut[id] && area[id] < areaRatio * total)
      m_side[p] = m_side[p] == kUpper ? kLower : kUpper;
  }
}

// ---------------------------------------------------------------- triangles

void VxSurfaceTrimmer::AppendTriangles(const int32_t* c, size_t n, uint8_t side) {
  // A triangle comes out unchanged through the same fan, and fewer than three corners give
  // nothing.
  if (n <= 3 || n > kMaxMinimalAreaCorners) {
    for (size_t k = 1; k + 1 < n; ++k) {
      const int32_t t[3] = {c[0], c[k], c[k + 1]};
      AppendPolygon(t, 3, side);
    }
    return;
  }
  // cost[i][j]: least area of the triangles of the sub-polygon i ... j;
  // split[i][j] the corner that makes it (the first of equal ones).
  std::vector<double> cost(n * n, 0.0);
  std::vector<uint32_t> split(n * n, 0);
  // Spans grow in length, so both shorter spans a split refers to are already solved; neighbouring
  // corners cost 0. For a quad the last step compares its two diagonals.
  for (size_t length = 2; length < n; ++length) {
    for (size_t i = 0; i + length < n; ++i) {
      const size_t j = i + length;
      double best = std::numeric_limits<double>::infinity();
      for (size_t k = i + 1; k < j; ++k) {
        const double a = cost[i * n + k] + cost[k * n + j] + Area(c[i], c[k], c[j]);
        if (a < best) {
          best = a;
          split[i * n + j] = static_cast<uint32_t>(k);
        }
      }
      cost[i * n + j] = best;
    }
  }
  // Triangles in the polygon's turning sense.
  std::vector<std::pair<size_t, size_t>> pending{{0, n - 1}};
  while (!pending.empty()) {
    const auto [i, j] = pending.back();
    pending.pop_back();
    if (j - i < 2) continue;
    const size_t k = split[i * n + j];
    const int32_t t[3] = {c[i], c[k], c[j]};
    AppendPolygon(t, 3, side);
    pending.emplace_back(k, j);
    pending.emplace_back(i, k);
  }
}

// Counts first so that Reserve can ask for the exact room: a polygon of n corners becomes n - 2
// triangles of three corners each.
void VxSurfaceTrimmer::TriangulatePolygons() {
  const size_t polygonCount = PolygonCount();
  size_t polygons = 0, triangles = 0;
  for (size_t p = 0; p < polygonCount; ++p) {
    if (CornerCount(p) > 3 && m_side[p] != kReplaced) {
      ++polygons;
      triangles += CornerCount(p) - 2;
    }
  }
  if (polygons == 0) return;
  Reserve(3 * triangles, triangles);
  std::vector<int32_t> scratch;
  for (size_t p = 0; p < polygonCount; ++p)
    if (CornerCount(p) > 3 && m_side[p] != kReplaced) ReplaceByTriangles(p, scratch);
}

// ---------------------------------------------------------------- result

void VxSurfaceTrimmer::KeepUpperSide() {
  // Removes lower and replaced polygons alike, so m_corners then names only vertices that must
  // stay.
  KeepPolygons([&](size_t p) { return m_side[p] == kUpper; });

  // The vertices they use, in order, in place.
  std::vector<int32_t> renumber(m_vertices.size(), -1);
  // 0 marks a used vertex and -1 an unused one, until the loop below puts in the new number.
  for (const int32_t v : m_corners) renumber[v] = 0;
  int32_t next = 0;
  for (size_t v = 0; v < m_vertices.size(); ++v) {
    if (renumber[v] < 0) continue;
    renumber[v] = next;
    // next never exceeds v, so no vertex is overwritten before it is moved. If 0, 2 and 3 of four
    // vertices are used, they become 0, 1 and 2.
    m_vertices[next++] = m_vertices[v];
  }
  m_vertices.resize(next);
  for (int32_t& v : m_corners) v = renumber[v];
}

bool VxSurfaceTrimmer::Write(const std::string& path) {
  // The largest corner count decides the type of the list length in the header: one byte holds up
  // to 255.
  size_t largest = 0;
  for (size_t p = 0; p < PolygonCount(); ++p) largest = std::max(largest, CornerCount(p));
  VxPlyHeader header;
  header.comments = m_comments;
  header.elements = {
      VxPlyElement{"vertex",
                   m_vertices.size(),
                   {VxPlyProperty{"x"}, VxPlyProperty{"y"}, VxPlyProperty{"z"}, VxPlyProperty{"value"}}},
      VxPlyElement{"face",
                   PolygonCount(),
                   {VxPlyProperty{"vertex_indices", VxPlyType::Int32, true,
                                  largest > 255 ? VxPlyType::Int32 : VxPlyType::UInt8}}},
  };
  VxAtomicFileWriter file(path, std::ios::out | std::ios::binary);
  if (!file.IsOpen()) return Fail("the file cannot be created");
  VxPlyWriter writer(file.Stream(), m_format);
  writer.WriteHeader(header);
  // Taking the address of m_vertices[0] needs at least one vertex. An empty surface still gets a
  // header with zero counts.
  if (!m_vertices.empty()) {
    constexpr size_t stride = sizeof(Vertex);
    const VxPlyField fields[] = {{"x", VxPlyType::Float32, &m_vertices[0].x, stride},
                                 {"y", VxPlyType::Float32, &m_vertices[0].y, stride},
                                 {"z", VxPlyType::Float32, &m_vertices[0].z, stride},
                                 {"value", VxPlyType::Float32, &m_vertices[0].value, stride}};
    writer.WriteRecords(header.elements[0], fields, m_vertices.size());
  }
  for (size_t p = 0; p < PolygonCount(); ++p) writer.WritePolygon(header.elements[1], Corners(p), CornerCount(p));
  // Commit is reached only after Finish has succeeded, so a failed write is not committed to the
  // target.
  if (!writer.Finish() || !file.Commit()) return Fail("the file cannot be written");
  return true;
}
