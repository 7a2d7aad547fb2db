#pragma once
// The layout of the system's mesh files and their writer.
//
// The file is binary little-endian PLY with this header (LF line ends):
//   ply
//   format binary_little_endian 1.0
//   comment <text>                  one per entry of VxMesh::m_comments
//   element vertex <n>
//   property float x / y / z / value
//   property uchar red / green / blue
//   element face <m>
//   property list uchar int vertex_indices
//   end_header
// followed by n vertex records of 19 bytes and m face records of 13 bytes
// (count byte 3, three int32 indices). Vertex coordinates are relative to
// the offset that the comment "offset <x> <y> <z>" carries.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "compute/mesh/VxMesh.h"
#include "compute/mesh/VxPlyFile.h"

class VxMeshPlyWriter {
 public:
  // Writes the header for the counts and comments.
  VxMeshPlyWriter(std::ostream& os, size_t vertexCount, size_t triangleCount, const std::vector<String>& comments);

  // The records, in as many pieces as the caller has: all vertices first,
  // then all triangles (indices plus shift).
  void WriteVertices(const VxMeshVertex* vertices, size_t count);
  void WriteTriangles(const VxMeshTriangle* triangles, size_t count, int32_t shift);
  // True when everything reached the stream.
  bool Finish() { return m_Writer.Finish(); }

 private:
  VxPlyHeader m_Header;
  VxPlyWriter m_Writer;
};

// The comment "offset %f %f %f" (C locale) of an offset.
String VxMeshOffsetComment(const VxMeshOffset& offset);

// The scalar fields of the vertex element, in file order, over count
// vertices at vertices (null for none: the fields then point nowhere).
std::vector<VxPlyField> VxMeshVertexFields(VxMeshVertex* vertices);
