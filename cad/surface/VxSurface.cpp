/*
 * Stores polygon faces in two flat arrays and clips, triangulates and simplifies them. Clipping
 * and triangulating build new index and end arrays and replace both together, because an end has
 * meaning only for its own index array; the vertices stay put, so the indices keep their meaning.
 * Simplification counts only the first three indices of a face, so polygons must be triangulated
 * beforehand.
 */
#include "cad/surface/VxSurface.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "cad/surface/AcGePoly2Triangle.h"
#include "cad/surface/VxProgressiveMesh.h"
#include "cad/surface/VxSurfaceMessages.h"
#include "core/base/VxDifftime.h"

// The indices go in first, so the array's new size is the end of this face: {0, 1, 2} and then {2,
// 3} give the ends 3 and 5. The span must not view this surface's own indices, which the insertion
// may move.
void VxSurface::AddFace(std::span<const int> indices) {
  m_FaceIndices.insert(m_FaceIndices.end(), indices.begin(), indices.end());
  m_FaceEnds.push_back(m_FaceIndices.size());
}

void VxSurface::Clear() noexcept {
  m_Vertices.clear();
  m_FaceIndices.clear();
  m_FaceEnds.clear();
}

void VxSurface::ReserveVertices(int n) {
  if (n > 0) m_Vertices.reserve(static_cast<std::size_t>(n));
}

void VxSurface::ReserveFaces(int n) {
  if (n > 0) m_FaceEnds.reserve(static_cast<std::size_t>(n));
}

// With the ends 3 and 5, face 1 is the range [3, 5). The span points into the index array, so it
// must not be used after faces are added or replaced.
std::span<const int> VxSurface::GetFace(int face) const noexcept {
  const std::size_t begin = face == 0 ? 0 : m_FaceEnds[face - 1];
  return {m_FaceIndices.data() + begin, m_FaceEnds[face] - begin};
}

bool VxSurface::HasValidIndices() const noexcept {
  const int n = GetVertexCount();
  return std::all_of(m_FaceIndices.begin(), m_FaceIndices.end(), [n](int i) { return i >= 0 && i < n; });
}

bool VxSurface::GetFacePoints(std::vector<VxPoint3d>& out, int face) const {
  if (face < 0 || face >= GetFaceCount()) return false;
  const std::span<const int> indices = GetFace(face);
  const int n = GetVertexCount();
  // All indices are checked before the first point is appended, so a failure leaves the caller's
  // list as it was.
  if (!std::all_of(indices.begin(), indices.end(), [n](int i) { return i >= 0 && i < n; })) return false;
  for (const int i : indices) out.push_back(m_Vertices[i]);
  return true;
}

// A face without indices has no vertex that could lie outside, so it counts as inside and survives
// ClipToBox.
bool VxSurface::IsFaceInBox(const VxBoundingBox3d& box, int face) const noexcept {
  if (face < 0 || face >= GetFaceCount()) return true;
  const int n = GetVertexCount();
  for (const int i : GetFace(face))
    if (i < 0 || i >= n || !box.IsInBox(m_Vertices[i])) return false;
  return true;
}

int VxSurface::ClipToBox(const VxBoundingBox3d& box) {
  std::vector<int> indices;
  std::vector<std::size_t> ends;
  int removed = 0;
  for (int f = 0; f < GetFaceCount(); ++f) {
    if (!IsFaceInBox(box, f)) {
      ++removed;
      continue;
    }
    const std::span<const int> face = GetFace(f);
    indices.insert(indices.end(), face.begin(), face.end());
    ends.push_back(indices.size());
  }
  if (removed > 0) {
    m_FaceIndices = std::move(indices);
    m_FaceEnds = std::move(ends);
  }
  return removed;
}

void VxSurface::TransformBy(const VxAffinMap3d& map) noexcept {
  for (VxPoint3d& p : m_Vertices) p = map.Transform(p);
}

void VxSurface::TriangulateFaces(VxSurfaceMessageSink* messages) {
  VxDifftime watch;
  VxSurface triangles;
  triangles.m_FaceIndices.reserve(3 * (m_Vertices.size() / 3 + static_cast<std::size_t>(GetFaceCount())));
  std::vector<VxPoint3d> points;
  for (int f = 0; f < GetFaceCount(); ++f) {
    const std::span<const int> face = GetFace(f);
    // Triangles are copied without an index check, so one that names a missing vertex stays, while
    // any other face with such an index is dropped below.
    if (face.size() == 3) {
      triangles.AddFace(face);
      continue;
    }
    points.clear();
    if (!GetFacePoints(points, f)) continue;
    const AcGePoly2Triangle polygon(points);
    for (int t = 0; t < polygon.GetTriangleCount(); ++t) {
      int a, b, c;
      polygon.GetTriangle(t, a, b, c);
      // The triangle's corners are positions within the face, not vertex indices: corners 0, 1, 2
      // of the face {7, 4, 9, 2} become {7, 4, 9}.
      triangles.AddFace({face[a], face[b], face[c]});
    }
  }
  const int before = GetFaceCount();
  m_FaceIndices = std::move(triangles.m_FaceIndices);
  m_FaceEnds = std::move(triangles.m_FaceEnds);
  watch.Stop();
  VxSurfacePrintText(messages, "\nTriangles: %d -> %d (%.3fs)", before, GetFaceCount(), watch.Value());
}

void VxSurface::SimplifyToVertexCount(int target, VxSurfaceMessageSink* messages) {
  if (target >= GetVertexCount()) return;
  // This face count still includes polygons, the one at the end only triangles. The watch below
  // starts after the triangulation, which prints its own time.
  VxSurfacePrintText(messages, "\nProgressiveMesh Start: Vertex: %d  Faces: %d", GetVertexCount(), GetFaceCount());
  TriangulateFaces(messages);
  VxDifftime watch;
  ProgressiveMesh().SimplifyMesh(*this, target);
  watch.Stop();
  VxSurfacePrintText(messages, "\nProgressiveMesh End:   Vertex: %d  Faces: %d (%.3fs)", GetVertexCount(),
                     GetFaceCount(), watch.Value());
}

void VxSurface::SimplifyByPercent(double percent, VxSurfaceMessageSink* messages) {
  VxSurfacePrintText(messages, "\nProgressiveMesh Start: Vertex: %d  Faces: %d", GetVertexCount(), GetFaceCount());
  const int n = GetVertexCount();
  // n - int(n percent / 100), at least 1; a percentage that is not a
  // number removes nothing.
  const double removed = n * percent / 100.0;
  const double kept = std::isnan(removed) ? n : n - std::trunc(removed);
  // For 10 vertices, 25 percent is 2.5, cut to 2, so 8 are kept; 100 percent still leaves a target
  // of 1. The limits come before the cast because converting a double outside the int range is
  // undefined.
  const int target = kept < 1.0 ? 1 : (kept > INT_MAX ? INT_MAX : static_cast<int>(kept));
  VxDifftime watch;
  ProgressiveMesh().SimplifyMesh(*this, target);
  watch.Stop();
  VxSurfacePrintText(messages, "\nProgressiveMesh End: Vertex: %d  Faces: %d (%.3fs)", GetVertexCount(), GetFaceCount(),
                     watch.Value());
}

void VxSurface::PrepareProgressiveMesh(VxSurfaceMessageSink* messages) {
  if (GetVertexCount() < 1) return;
  TriangulateFaces(messages);
  ProgressiveMesh().BuildCollapseMap(*this);
}
