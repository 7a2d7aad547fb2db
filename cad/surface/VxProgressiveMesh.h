#pragma once
// Progressive mesh simplification by edge collapses.
//
// Each step removes the vertex whose collapse onto one of its neighbours
// costs least: the length of the edge times a curvature term taken from the
// normals of the faces around the vertex (at least 0.001; 1 for pulling a
// border vertex inwards). A min-heap over the vertices picks the next one.
//
// Two operations on the same machinery:
// - SimplifyMesh reduces a surface in place to a number of vertices;
// - BuildCollapseMap collapses a copy of the surface down to nothing and
//   keeps, in the process-wide preview mesh, the order of the removals and
//   the vertex each one went to, from which the preview draws every level
//   without collapsing again.
// Only the first three indices of a face count. Faces with fewer than three
// indices, an index outside the vertex list or a repeated index among the
// first three are dropped before anything else.
//
// The working mesh, the heap and the preview mesh are one process-wide
// state: each operation clears and rebuilds it under a mutex, and readers of
// the preview hold VxPmPreviewGuard. Everything runs on the calling thread.

#include <array>
#include <mutex>
#include <vector>

#include "core/geometry/VxBoundingBox3d.h"
#include "core/geometry/VxPoint3d.h"

class VxSurface;

// What the preview draws (filled by BuildCollapseMap).
struct VxPmPreviewMesh {
  // The input positions, reordered: position k holds the vertex that was
  // removed when k + 1 vertices were left.
  std::vector<VxPoint3d> m_DisplayVertices;
  // The input faces' first three indices, as display positions.
  std::vector<std::array<int, 3>> m_DisplayTriangles;
  // For display position k: the position of the vertex it was collapsed
  // onto (always smaller), or 0 when it had none.
  std::vector<int> m_CollapseMap;
  // The level mapping of the display triangles' corners for one vertex
  // count, kept by the preview's drawing; the count is -1 when empty.
  std::vector<int> m_MappedIndices;
  int m_MappedVertexCount = -1;
  // Box and mean of the first vertex of every face.
  VxBoundingBox3d m_Box;
  VxCenterPoint3d m_Centre;

  void Clear();
};

// Holds the process-wide state locked while the caller reads the preview.
class VxPmPreviewGuard {
 public:
  VxPmPreviewGuard();
  VxPmPreviewMesh& Mesh() noexcept;

 private:
  std::unique_lock<std::mutex> m_Lock;
};

class ProgressiveMesh {
 public:
  // Afterwards the surface holds min(n, max(target, 0)) of its n vertices
  // and the faces that survived, as index triples. A target not below n
  // collapses nothing, but the faces are still cut to three indices.
  void SimplifyMesh(VxSurface& surface, int target);
  // Fills the preview mesh from the surface, which stays as it is.
  void BuildCollapseMap(const VxSurface& surface);

  // The display position drawn for position a at the level of m vertices:
  // 0 when m <= 0; otherwise a follows the collapse map while a >= m.
  static int MapIndex(const std::vector<int>& collapseMap, int a, int m) noexcept;
  // Frees the process-wide state (when the plug-in is unloaded).
  static void Clear();
};
