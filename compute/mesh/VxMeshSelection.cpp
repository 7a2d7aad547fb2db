// Selecting triangles with the 3D view's pick volume, deleting them as
// undoable steps, and undoing the steps.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "compute/mesh/VxMesh.h"
#include "core/geometry/Vx3dSelectVolume.h"

namespace {

// Moves the entries whose mask byte is set, in order, into removed; the
// others close up in their order.
template <class T>
void SplitOff(std::vector<T>& items, const std::vector<uint8_t>& mask, std::vector<T>& removed) {
  const size_t n = std::min(items.size(), mask.size());
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    if (mask[i])
      removed.push_back(items[i]);
    else
      items[kept++] = items[i];
  }
  for (size_t i = n; i < items.size(); ++i) items[kept++] = items[i];
  items.resize(kept);
}

}  // namespace

uint64_t VxMesh::Select(const Vx3dSelectVolume& volume) {
  uint64_t count = 0;
  for (size_t i = 0; i < m_triangles.size(); ++i) {
    const VxMeshTriangle& t = m_triangles[i];
    for (int32_t corner : {t.vertexA, t.vertexB, t.vertexC}) {
      const VxMeshVertex& v = m_vertices[corner];
      if (volume.IsInSelectRange(v.x + m_coordOffset.x, v.y + m_coordOffset.y, v.z + m_coordOffset.z)) {
        m_selection.insert(static_cast<int>(i));
        ++count;
        break;
      }
    }
  }
  if (count != 0) m_selectionChanged = 1;
  return count;
}

void VxMesh::Deselect() {
  m_selection.clear();
  m_selectionChanged = 1;
}

uint64_t VxMesh::DeleteSelected() {
  if (m_selection.empty()) return 0;
  const size_t before = m_triangles.size();
  // The step's triangles by a mask rather than by marks in the arrays, so
  // that the normals go to the undo entry bit for bit. Selected indices
  // beyond the triangles (left by callers that edit the arrays) are passed
  // over.
  std::vector<uint8_t> mask(before, 0);
  size_t marked = 0;
  for (int index : m_selection) {
    if (index >= 0 && static_cast<size_t>(index) < before) {
      mask[index] = 1;
      ++marked;
    }
  }
  std::vector<VxMeshTriangle>& removedTriangles = m_triangleUndo.emplace_back();
  removedTriangles.reserve(marked);
  SplitOff(m_triangles, mask, removedTriangles);
  std::vector<VxMeshNormal>& removedNormals = m_normalUndo.emplace_back();
  removedNormals.reserve(marked);
  SplitOff(m_normals, mask, removedNormals);

  ++m_changeCount;
  m_geometryChanged = 1;
  m_selection.clear();
  m_selectionChanged = 1;
  return before - m_triangles.size();
}

bool VxMesh::UndoDelete() {
  if (m_triangleUndo.empty()) return false;
  const std::vector<VxMeshTriangle>& triangles = m_triangleUndo.back();
  m_triangles.insert(m_triangles.end(), triangles.begin(), triangles.end());
  m_triangleUndo.pop_back();
  if (!m_normalUndo.empty()) {
    const std::vector<VxMeshNormal>& normals = m_normalUndo.back();
    m_normals.insert(m_normals.end(), normals.begin(), normals.end());
    m_normalUndo.pop_back();
  }
  ++m_changeCount;
  m_geometryChanged = 1;
  return true;
}
