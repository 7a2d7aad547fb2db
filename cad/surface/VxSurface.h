#pragma once
// VxSurface: the indexed polygon mesh of the surface tools.
//
// A list of vertices and a list of faces, each face a list of 0-based vertex
// indices in order. A face may hold any number of indices, also fewer than
// three. The faces are stored flat: all indices in one array, and where each
// face ends in a second.
//
// The modellers and the surface file readers fill it; the plug-in draws it
// as 3D faces. Index checks: a face that names a vertex outside the list has
// no points (GetFacePoints fails) and never lies in a box, so ClipToBox
// removes it.

#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "core/geometry/VxAffinMap3d.h"
#include "core/geometry/VxBoundingBox3d.h"
#include "core/geometry/VxPoint3d.h"

class VxSurfaceMessageSink;

class VxSurface {
 public:
  VxSurface() = default;
  VxSurface(const VxSurface&) = default;
  VxSurface(VxSurface&&) noexcept = default;
  VxSurface& operator=(const VxSurface&) = default;
  VxSurface& operator=(VxSurface&&) noexcept = default;
  virtual ~VxSurface() = default;

  void AddVertex(double x, double y, double z) { m_Vertices.emplace_back(x, y, z); }
  void AddVertex(const VxPoint3d& p) { AddVertex(p.x, p.y, p.z); }
  // Appends a copy of the index list.
  void AddFace(std::span<const int> indices);
  void AddFace(std::initializer_list<int> indices) { AddFace(std::span<const int>(indices.begin(), indices.size())); }
  // Removes every vertex and face.
  void Clear() noexcept;
  // Grow the capacity to at least n; a negative n is ignored.
  void ReserveVertices(int n);
  void ReserveFaces(int n);

  int GetVertexCount() const noexcept { return static_cast<int>(m_Vertices.size()); }
  int GetFaceCount() const noexcept { return static_cast<int>(m_FaceEnds.size()); }
  // Both counts non-zero.
  bool IsValid() const noexcept { return GetVertexCount() != 0 && GetFaceCount() != 0; }

  const std::vector<VxPoint3d>& GetVertices() const noexcept { return m_Vertices; }
  const VxPoint3d& GetVertex(int index) const noexcept { return m_Vertices[index]; }
  // The indices of a face, unchecked face number.
  std::span<const int> GetFace(int face) const noexcept;
  // Whether every index of every face names a vertex of the list.
  bool HasValidIndices() const noexcept;

  // Appends the face's points in face order; false, appending nothing, for
  // a face number out of range or a face that names a vertex outside the
  // list.
  bool GetFacePoints(std::vector<VxPoint3d>& out, int face) const;
  // Every vertex of the face lies in the box (bounds included). True for a
  // face number out of range, false for a face with a bad vertex index.
  bool IsFaceInBox(const VxBoundingBox3d& box, int face) const noexcept;
  // Removes every face with a vertex outside the box, keeping the order of
  // the others; vertices stay. Returns the number of faces removed.
  int ClipToBox(const VxBoundingBox3d& box);
  void TransformBy(const VxAffinMap3d& map) noexcept;
  // Replaces every face of more or fewer than three indices by the
  // triangles of its polygon (faces of fewer than three give none); prints
  // the face counts before and after and the seconds taken.
  void TriangulateFaces(VxSurfaceMessageSink* messages = nullptr);

  // Progressive mesh simplification (ProgressiveMesh), each printing the
  // counts before and after and the seconds taken:
  // - to target vertices, only when target is below the vertex count,
  //   triangulating the faces first;
  void SimplifyToVertexCount(int target, VxSurfaceMessageSink* messages = nullptr);
  // - to n - int(n percent / 100) of the n vertices, at least 1, on faces
  //   triangulated before (by PrepareProgressiveMesh).
  void SimplifyByPercent(double percent, VxSurfaceMessageSink* messages = nullptr);
  // Triangulates the faces and builds the preview of every level, when the
  // surface has a vertex.
  void PrepareProgressiveMesh(VxSurfaceMessageSink* messages = nullptr);

 private:
  std::vector<VxPoint3d> m_Vertices;
  std::vector<int> m_FaceIndices;       // the indices of all faces, face after face
  std::vector<std::size_t> m_FaceEnds;  // face f is [end of f - 1 (0 for the first), end of f)
};
