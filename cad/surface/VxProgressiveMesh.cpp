/*
 * Reduces a triangle surface by collapsing one vertex after another into a neighbour, cheapest
 * first. PmMesh is the working copy: Build links vertices and faces and fills a heap of costs,
 * then the callers repeat TakeCheapest and Collapse, which refreshes the costs around the change.
 * SimplifyMesh stops at a target count and writes the remaining mesh back to the surface.
 * BuildCollapseMap collapses everything and records the order, so that MapIndex can find the
 * corner that stands in for a vertex at a lower count. Both share one working mesh and one preview
 * behind a mutex.
 */
#include "cad/surface/VxProgressiveMesh.h"

#include <algorithm>
#include <cmath>

#include "cad/surface/VxSurface.h"

namespace {

// The value of an empty heap slot or one beyond the heap's count.
constexpr double kEmptySlot = 9999999999999.9;
// Edge costs are a length times a positive factor, so a vertex without neighbours goes before
// those that have some.
constexpr double kIsolatedCost = -0.01;
// Only a start value: ComputeCost replaces it with the cost of the first neighbour, however large
// that is.
constexpr double kNoTargetCost = 1000000.0;
// Keeps edges in flat regions from all costing nothing, so the shorter ones go first: lengths 2
// and 5 cost 0.002 and 0.005.
constexpr double kFlatCurvature = 0.001;
constexpr double kBorderCurvature = 1.0;

// Per-vertex lists start at 16 entries and double when full.
template <class T>
void Append(std::vector<T>& list, T value) {
  if (list.size() == list.capacity()) list.reserve(list.capacity() == 0 ? 16 : 2 * list.capacity());
  list.push_back(value);
}

template <class T>
bool Contains(const std::vector<T>& list, T value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

template <class T>
void AddUnique(std::vector<T>& list, T value) {
  if (!Contains(list, value)) Append(list, value);
}

// Removes the first occurrence; the rest keep their order.
template <class T>
void RemoveValue(std::vector<T>& list, T value) {
  const auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) list.erase(it);
}

struct PmVertex {
  VxPoint3d position;
  // The input index after Build; SimplifyMesh overwrites it with the index in the output surface.
  int id = 0;
  std::vector<int> neighbours;
  std::vector<int> faces;
  // The cheapest collapse of this vertex and the neighbour it leads to; a target of -1 means it is
  // removed without a replacement.
  double cost = 0.0;
  int target = -1;
  // Positions in m_VertexList and m_Heap, updated with each move so that neither needs a search.
  // heapIndex is -1 before the vertex enters the heap and again once it is taken.
  int listIndex = 0;
  int heapIndex = -1;
};

struct PmTriangle {
  int v[3];
  VxVector3d normal;
  int listIndex = 0;

  bool Has(int vertex) const noexcept { return v[0] == vertex || v[1] == vertex || v[2] == vertex; }
};

// The faces that take part: three distinct valid indices each.
std::vector<std::array<int, 3>> UsableFaces(const VxSurface& surface) {
  std::vector<std::array<int, 3>> faces;
  faces.reserve(static_cast<std::size_t>(surface.GetFaceCount()));
  const int n = surface.GetVertexCount();
  for (int f = 0; f < surface.GetFaceCount(); ++f) {
    const auto face = surface.GetFace(f);
    if (face.size() < 3) continue;
    const std::array<int, 3> t{face[0], face[1], face[2]};
    if (std::any_of(t.begin(), t.end(), [n](int i) { return i < 0 || i >= n; })) continue;
    if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) continue;
    faces.push_back(t);
  }
  return faces;
}

// The working mesh with its heap.
class PmMesh {
 public:
  void Clear() {
    m_V = {};
    m_T = {};
    m_VertexList = {};
    m_TriangleList = {};
    m_Heap = {};
  }

  void Build(const std::vector<VxPoint3d>& positions, const std::vector<std::array<int, 3>>& faces) {
    Clear();
    const int n = static_cast<int>(positions.size());
    m_V.resize(n);
    m_VertexList.reserve(n);
    for (int i = 0; i < n; ++i) {
      m_V[i].position = positions[i];
      m_V[i].id = i;
      m_V[i].listIndex = i;
      m_VertexList.push_back(i);
    }
    m_T.reserve(faces.size());
    m_TriangleList.reserve(faces.size());
    for (const auto& f : faces) {
      const int t = static_cast<int>(m_T.size());
      m_T.push_back({{f[0], f[1], f[2]}, {}, static_cast<int>(m_TriangleList.size())});
      m_TriangleList.push_back(t);
      for (const int v : f) Append(m_V[v].faces, t);
      LinkCorners(t);
      ComputeNormal(t);
    }
    // Costs come after all faces are linked, because each depends on the normals of all faces
    // around the vertex.
    m_Heap.reserve(n);
    for (const int u : m_VertexList) {
      ComputeCost(u);
      m_V[u].heapIndex = static_cast<int>(m_Heap.size());
      m_Heap.push_back(u);
      SiftUp(m_V[u].heapIndex);
    }
  }

  int VertexCount() const noexcept { return static_cast<int>(m_VertexList.size()); }
  const std::vector<int>& VertexList() const noexcept { return m_VertexList; }
  const std::vector<int>& TriangleList() const noexcept { return m_TriangleList; }
  PmVertex& Vertex(int u) noexcept { return m_V[u]; }
  const PmTriangle& Triangle(int t) const noexcept { return m_T[t]; }

  // The cheapest vertex, taken out of the heap; -1 when none is left.
  int TakeCheapest() {
    int slot = 0;
    // A slot 0 left empty while vertices remain only happens with costs
    // beyond the empty-slot value or not a number: take the first one.
    while (slot < static_cast<int>(m_Heap.size()) && m_Heap[slot] < 0) ++slot;
    if (slot == static_cast<int>(m_Heap.size())) return -1;
    const int u = m_Heap[slot];
    // Marks u as taken. Its slot becomes a hole that sinks below the cheaper slots; the heap array
    // itself does not shrink.
    m_V[u].heapIndex = -1;
    m_Heap[slot] = -1;
    SiftDown(slot);
    return u;
  }

  // Moves u onto v. Faces that hold both disappear, the other faces of u get v as a corner, and u
  // leaves the mesh. The caller has already taken u out of the heap.
  void Collapse(int u, int v) {
    if (v < 0) {
      RemoveVertex(u);
      return;
    }
    // A copy, because the steps below empty the list of u, while the former neighbours are still
    // needed for the cost update.
    const std::vector<int> neighbours = m_V[u].neighbours;
    std::vector<int>& faces = m_V[u].faces;
    // RemoveTriangle shortens this same list, so the walk runs from the end and checks i again.
    for (int i = static_cast<int>(faces.size()) - 1; i >= 0; --i)
      if (i < static_cast<int>(faces.size()) && m_T[faces[i]].Has(v)) RemoveTriangle(faces[i]);
    // Must follow the removal above: replacing u in a face that also holds v would give a triangle
    // with v twice.
    for (int i = static_cast<int>(faces.size()) - 1; i >= 0; --i) ReplaceCorner(faces[i], u, v);
    RemoveVertex(u);
    // The corners of each changed face are former neighbours of u, v among them, so no other
    // vertex needs a new cost. A cost may rise or fall, hence both sifts.
    for (const int n : neighbours) {
      if (m_V[n].heapIndex < 0) continue;
      ComputeCost(n);
      SiftUp(m_V[n].heapIndex);
      SiftDown(m_V[n].heapIndex);
    }
  }

 private:
  // Every pair of the triangle's corners become neighbours.
  void LinkCorners(int t) {
    const int* v = m_T[t].v;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (i != j) AddUnique(m_V[v[i]].neighbours, v[j]);
  }

  void ComputeNormal(int t) {
    PmTriangle& tri = m_T[t];
    const VxVector3d e1 = m_V[tri.v[1]].position - m_V[tri.v[0]].position;
    const VxVector3d e2 = m_V[tri.v[2]].position - m_V[tri.v[1]].position;
    const VxVector3d n = e1 % e2;
    const double length = n.Norm();
    // A face without area has a zero cross product; dividing by its length would put not-a-number
    // values into the costs.
    tri.normal = length == 0.0 ? VxVector3d() : n / length;
  }

  // A result of 1 means the edge from u to n has a face on one side only.
  int FacesWith(int u, int n) const {
    int count = 0;
    for (const int f : m_V[u].faces)
      if (m_T[f].Has(n)) ++count;
    return count;
  }

  // Whether u lies on a border: the first of its neighbours (in list
  // order) that lies in exactly one face of u decides, so any such one.
  bool IsBorder(int u) const {
    for (const int n : m_V[u].neighbours)
      if (FacesWith(u, n) == 1) return true;
    return false;
  }

  // The cost of moving u to v, which can differ from that of moving v to u. Each face of u is
  // compared with the faces on the edge and keeps its best match; the worst face then decides. For
  // unit normals (1 - dot) / 2 is 0 for the same direction, 0.5 at a right angle and 1 for
  // opposite ones, so an edge of length 4 whose worst face stands at a right angle costs 4 * 0.5 =
  // 2.
  double EdgeCost(int u, int v, bool border) const {
    const PmVertex& pu = m_V[u];
    const double length = pu.position.Distance(m_V[v].position);
    std::vector<int>& sides = m_Sides;
    sides.clear();
    for (const int f : pu.faces)
      if (m_T[f].Has(v)) sides.push_back(f);
    double curvature = kFlatCurvature;
    // A border vertex moving along an edge with two faces would leave the border and change the
    // outline, so it pays the full factor. Moving along the border starts from the flat factor,
    // and the loop below can still raise it.
    if (border && !pu.faces.empty()) curvature = sides.size() >= 2 ? kBorderCurvature : kFlatCurvature;
    for (const int f : pu.faces) {
      double m = 1.0;
      for (const int s : sides) m = std::min(m, (1.0 - m_T[f].normal * m_T[s].normal) / 2.0);
      curvature = std::max(curvature, m);
    }
    return length * curvature;
  }

  void ComputeCost(int u) {
    PmVertex& pu = m_V[u];
    pu.target = -1;
    if (pu.neighbours.empty()) {
      pu.cost = kIsolatedCost;
      return;
    }
    pu.cost = kNoTargetCost;
    const bool border = IsBorder(u);
    for (const int n : pu.neighbours) {
      const double c = EdgeCost(u, n, border);
      // The strict comparison keeps the earliest neighbour on equal costs, so the order of the
      // neighbour lists affects the result.
      if (pu.target < 0 || pu.cost > c) {
        pu.target = n;
        pu.cost = c;
      }
    }
  }

  double Value(int slot) const noexcept {
    if (slot >= static_cast<int>(m_Heap.size()) || m_Heap[slot] < 0) return kEmptySlot;
    return m_V[m_Heap[slot]].cost;
  }

  void Swap(int a, int b) noexcept {
    std::swap(m_Heap[a], m_Heap[b]);
    if (m_Heap[a] >= 0) m_V[m_Heap[a]].heapIndex = a;
    if (m_Heap[b] >= 0) m_V[m_Heap[b]].heapIndex = b;
  }

  void SiftUp(int i) noexcept {
    // At slot 0 the division truncates to parent 0; the slot is compared with itself and the loop
    // ends.
    for (int parent = (i - 1) / 2; Value(parent) > Value(i); parent = (i - 1) / 2) {
      Swap(parent, i);
      i = parent;
    }
  }

  void SiftDown(int i) noexcept {
    const int count = static_cast<int>(m_Heap.size());
    // Slots past the end read as kEmptySlot, so a slot with one child or none needs no case of its
    // own.
    while (Value(2 * i + 2) < Value(i) || Value(i) > Value(2 * i + 1)) {
      const int child = Value(2 * i + 2) < Value(2 * i + 1) ? 2 * i + 2 : 2 * i + 1;
      // Reached when the cost at i is above kEmptySlot, so that a slot past the end compares as
      // smaller.
      if (child >= count) return;
      Swap(i, child);
      i = child;
    }
  }

  // a forgets n unless they still share a face.
  void DropNeighbour(int a, int n) {
    std::vector<int>& list = m_V[a].neighbours;
    if (!Contains(list, n)) return;
    for (const int f : m_V[a].faces)
      if (m_T[f].Has(n)) return;
    RemoveValue(list, n);
  }

  // Fills the gap with the last entry, which takes constant time but changes the working order.
  // setIndex tells the moved element its new place.
  void RemoveFromList(std::vector<int>& list, int index, auto setIndex) {
    const int last = list.back();
    list[index] = last;
    setIndex(last, index);
    list.pop_back();
  }

  void RemoveTriangle(int t) {
    RemoveFromList(m_TriangleList, m_T[t].listIndex, [this](int moved, int index) { m_T[moved].listIndex = index; });
    const int* v = m_T[t].v;
    // The face must leave the lists of its corners first, since DropNeighbour searches those lists
    // for a face still shared. The entry in m_T stays, so the other triangle indices remain valid.
    for (int k = 0; k < 3; ++k) RemoveValue(m_V[v[k]].faces, t);
    for (int k = 0; k < 3; ++k) {
      const int a = v[k], b = v[(k + 1) % 3];
      DropNeighbour(a, b);
      DropNeighbour(b, a);
    }
  }

  void ReplaceCorner(int t, int u, int v) {
    PmTriangle& tri = m_T[t];
    for (int& corner : tri.v)
      if (corner == u) corner = v;
    // Comes before DropNeighbour for the same reason: while t is in the list of u, its other
    // corners would still count as neighbours.
    RemoveValue(m_V[u].faces, t);
    Append(m_V[v].faces, t);
    for (const int w : tri.v) {
      DropNeighbour(u, w);
      DropNeighbour(w, u);
    }
    LinkCorners(t);
    ComputeNormal(t);
  }

  void RemoveVertex(int u) {
    std::vector<int>& list = m_V[u].neighbours;
    while (!list.empty()) {
      const int n = list.front();
      // Links run both ways, so u is struck from the neighbour's list as well as the neighbour
      // from its own.
      RemoveValue(m_V[n].neighbours, u);
      RemoveValue(list, n);
    }
    RemoveFromList(m_VertexList, m_V[u].listIndex, [this](int moved, int index) { m_V[moved].listIndex = index; });
  }

  std::vector<PmVertex> m_V;         // by input index
  std::vector<PmTriangle> m_T;       // by usable-face index
  std::vector<int> m_VertexList;     // the vertices left, in working order
  std::vector<int> m_TriangleList;   // the triangles left, in working order
  std::vector<int> m_Heap;           // vertex per slot, -1 for an empty slot
  mutable std::vector<int> m_Sides;  // scratch of EdgeCost
};

struct ProgressiveMeshState {
  std::mutex mutex;
  PmMesh mesh;
  VxPmPreviewMesh preview;
};

// Created on first use and shared by the whole process; the language makes that first creation
// thread-safe.
ProgressiveMeshState& State() {
  static ProgressiveMeshState state;
  return state;
}

}  // namespace

void VxPmPreviewMesh::Clear() {
  m_DisplayVertices = {};
  m_DisplayTriangles = {};
  m_CollapseMap = {};
  m_MappedIndices = {};
  m_MappedVertexCount = -1;
  m_Box.Reset();
  m_Centre = VxCenterPoint3d();
}

// Holds the mutex while the guard lives, so the preview cannot be rebuilt during reading.
// SimplifyMesh, BuildCollapseMap and Clear lock the same non-recursive mutex and must not be
// called by the thread that holds a guard.
VxPmPreviewGuard::VxPmPreviewGuard() : m_Lock(State().mutex) {}

VxPmPreviewMesh& VxPmPreviewGuard::Mesh() noexcept { return State().preview; }

void ProgressiveMesh::SimplifyMesh(VxSurface& surface, int target) {
  ProgressiveMeshState& state = State();
  const std::lock_guard<std::mutex> lock(state.mutex);
  // Simplifying also drops an earlier preview, so BuildCollapseMap has to run again before the
  // next display.
  state.preview.Clear();
  PmMesh& mesh = state.mesh;
  mesh.Build(surface.GetVertices(), UsableFaces(surface));
  while (mesh.VertexCount() > target) {
    const int u = mesh.TakeCheapest();
    if (u < 0) break;
    mesh.Collapse(u, mesh.Vertex(u).target);
  }
  // The surface can be emptied here because Build copied the positions into the working mesh.
  surface.Clear();
  surface.ReserveVertices(mesh.VertexCount());
  for (std::size_t i = 0; i < mesh.VertexList().size(); ++i) {
    PmVertex& v = mesh.Vertex(mesh.VertexList()[i]);
    // The new numbers must be in place before the faces are written, as the corners are translated
    // through id.
    v.id = static_cast<int>(i);
    surface.AddVertex(v.position);
  }
  surface.ReserveFaces(static_cast<int>(mesh.TriangleList().size()));
  for (const int t : mesh.TriangleList()) {
    const int* c = mesh.Triangle(t).v;
    surface.AddFace({mesh.Vertex(c[0]).id, mesh.Vertex(c[1]).id, mesh.Vertex(c[2]).id});
  }
  // Nothing reads the working mesh afterwards.
  mesh.Clear();
}

// Renumbers the vertices so that the first m of them are the ones left at a count of m. Each map
// entry names the vertex that one collapses into, in the new numbering, and the display triangles
// are renumbered to match.
void ProgressiveMesh::BuildCollapseMap(const VxSurface& surface) {
  ProgressiveMeshState& state = State();
  const std::lock_guard<std::mutex> lock(state.mutex);
  VxPmPreviewMesh& preview = state.preview;
  preview.Clear();
  const std::vector<VxPoint3d>& positions = surface.GetVertices();
  const std::vector<std::array<int, 3>> faces = UsableFaces(surface);
  PmMesh& mesh = state.mesh;
  mesh.Build(positions, faces);

  preview.m_DisplayTriangles = faces;
  if (!faces.empty()) {
    const VxPoint3d& first = positions[faces.front()[0]];
    preview.m_Centre.Reset(first.x, first.y, first.z);
  }
  for (const auto& f : faces) {
    preview.m_Box.Update(positions[f[0]]);
    preview.m_Centre.Add(positions[f[0]]);
  }

  const int n = static_cast<int>(positions.size());
  std::vector<int> permutation(n, 0);
  std::vector<int>& collapseMap = preview.m_CollapseMap;
  collapseMap.assign(n, -1);
  while (mesh.VertexCount() > 0) {
    const int u = mesh.TakeCheapest();
    if (u < 0) break;
    const int left = mesh.VertexCount();
    const int target = mesh.Vertex(u).target;
    // The count still includes u: of five vertices the first one taken gets number 4 and the last
    // one 0.
    permutation[mesh.Vertex(u).id] = left - 1;
    // Holds an input index for now, because the target gets its new number only when it is taken
    // itself.
    collapseMap[left - 1] = target < 0 ? -1 : mesh.Vertex(target).id;
    mesh.Collapse(u, target);
  }
  // A target is taken later than its source and so has a smaller number; vertices without a target
  // point to 0.
  for (int& c : collapseMap) c = c < 0 ? 0 : permutation[c];
  preview.m_DisplayVertices.resize(n);
  for (int i = 0; i < n; ++i) preview.m_DisplayVertices[permutation[i]] = positions[i];
  for (auto& t : preview.m_DisplayTriangles)
    for (int& corner : t) corner = permutation[corner];
  mesh.Clear();
}

// Follows the collapses until the index is below m. With the map {0, 0, 1, 1}, index 3 becomes 1
// for m = 2 and goes 3, 1, 0 for m = 1. The loop ends because entries above 0 lead to a smaller
// index, which a map passed in must guarantee.
int ProgressiveMesh::MapIndex(const std::vector<int>& collapseMap, int a, int m) noexcept {
  if (m <= 0 || a < 0 || a >= static_cast<int>(collapseMap.size())) return 0;
  while (a >= m) a = collapseMap[a];
  return a;
}

void ProgressiveMesh::Clear() {
  ProgressiveMeshState& state = State();
  const std::lock_guard<std::mutex> lock(state.mutex);
  state.mesh.Clear();
  state.preview.Clear();
}
