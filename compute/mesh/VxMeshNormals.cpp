// Triangles from the polygons of a file, and the smoothed triangle normals.

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "compute/mesh/VxMesh.h"
#include "compute/mesh/VxPlyFile.h"
#include "core/base/VxProfiler.h"

int VxMesh::CheckPolygonsAndComputeNormals(const std::vector<VxPlyPolygon>& polygons) {
  VxProfiler profiler("VxMesh::CheckPolygonsAndComputeNormals");
  profiler.SetProfilerEntry("VxMesh::CheckPolygonsAndComputeNormals");
  const int rejected = AppendPolygons(polygons);
  ComputeNormals();
  return rejected;
}

int VxMesh::AppendPolygons(const std::vector<VxPlyPolygon>& polygons) {
  const int64_t vertexCount = static_cast<int64_t>(m_vertices.size());
  int rejected = 0;
  m_triangles.reserve(m_triangles.size() + polygons.size());
  for (const VxPlyPolygon& p : polygons) {
    if (p.cornerCount > 0 && (p.minIndex < 0 || p.maxIndex >= vertexCount)) {
      ++rejected;
      continue;
    }
    // Fewer than three corners: dropped, not counted. Corners beyond the
    // third are left out: a quad gives one triangle.
    if (p.cornerCount >= 3) m_triangles.push_back(VxMeshTriangle{p.corner[0], p.corner[1], p.corner[2], 0});
  }
  return rejected;
}

namespace {

// (B - A) x (C - B) in double, scaled to unit length when it has one.
VxMeshNormal FaceNormal(const VxMeshVertex& a, const VxMeshVertex& b, const VxMeshVertex& c) {
  const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
  const double vx = double(c.x) - b.x, vy = double(c.y) - b.y, vz = double(c.z) - b.z;
  double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (length > 0.0) {
    nx /= length;
    ny /= length;
    nz /= length;
  }
  return VxMeshNormal{float(nx), float(ny), float(nz)};
}

bool HasValidCorners(const VxMeshTriangle& t, size_t vertexCount) {
  for (int32_t v : {t.vertexA, t.vertexB, t.vertexC})
    if (v < 0 || static_cast<size_t>(v) >= vertexCount) return false;
  return true;
}

// For every vertex the ascending indices of the triangles that use it, each
// triangle once per vertex: tris[offsets[v] .. offsets[v + 1]).
struct CornerTable {
  std::vector<size_t> offsets;
  std::vector<int32_t> tris;

  CornerTable(const std::vector<VxMeshTriangle>& triangles, size_t vertexCount) : offsets(vertexCount + 1, 0) {
    auto distinctCorners = [vertexCount](const VxMeshTriangle& t, int32_t out[3]) {
      if (!HasValidCorners(t, vertexCount)) return 0;
      int n = 0;
      out[n++] = t.vertexA;
      if (t.vertexB != t.vertexA) out[n++] = t.vertexB;
      if (t.vertexC != t.vertexA && t.vertexC != t.vertexB) out[n++] = t.vertexC;
      return n;
    };
    int32_t corners[3];
    for (const VxMeshTriangle& t : triangles) {
      const int n = distinctCorners(t, corners);
      for (int k = 0; k < n; ++k) ++offsets[corners[k] + 1];
    }
    for (size_t v = 0; v < vertexCount; ++v) offsets[v + 1] += offsets[v];
    tris.resize(offsets[vertexCount]);
    // offsets[v] serves as v's fill cursor and ends at the start of
    // v + 1; one shift puts the starts back.
    for (size_t i = 0; i < triangles.size(); ++i) {
      const int n = distinctCorners(triangles[i], corners);
      for (int k = 0; k < n; ++k) tris[offsets[corners[k]]++] = static_cast<int32_t>(i);
    }
    for (size_t v = vertexCount; v > 0; --v) offsets[v] = offsets[v - 1];
    offsets[0] = 0;
  }
};

}  // namespace

int VxMesh::ComputeNormals() {
  m_normals.clear();
  m_normals.reserve(m_triangles.size());
  const size_t vertexCount = m_vertices.size();

  std::vector<VxMeshNormal> face(m_triangles.size(), VxMeshNormal{0.0f, 0.0f, 0.0f});
  for (size_t i = 0; i < m_triangles.size(); ++i) {
    const VxMeshTriangle& t = m_triangles[i];
    if (HasValidCorners(t, vertexCount))
      face[i] = FaceNormal(m_vertices[t.vertexA], m_vertices[t.vertexB], m_vertices[t.vertexC]);
  }

  std::unique_ptr<CornerTable> table;
  {
    VxProfiler profiler("Suche Dreicke");
    table = std::make_unique<CornerTable>(m_triangles, vertexCount);
  }
  {
    // Each normal: its own face normal, then those of the triangles
    // around its corners A, B, C in ascending order, a triangle sharing
    // an edge counted twice; summed in single precision in that order.
    VxProfiler profiler("Normalenvektoren glätten");
    const size_t* offsets = table->offsets.data();
    const int32_t* around = table->tris.data();
    const VxMeshNormal* faces = face.data();
    for (size_t i = 0; i < m_triangles.size(); ++i) {
      const VxMeshTriangle& t = m_triangles[i];
      float x = faces[i].x, y = faces[i].y, z = faces[i].z;
      auto addAround = [&](int32_t corner) {
        for (size_t k = offsets[corner], end = offsets[corner + 1]; k < end; ++k) {
          const size_t other = static_cast<size_t>(around[k]);
          if (other != i) {
            x += faces[other].x;
            y += faces[other].y;
            z += faces[other].z;
          }
        }
      };
      if (HasValidCorners(t, vertexCount)) {
        addAround(t.vertexA);
        addAround(t.vertexB);
        addAround(t.vertexC);
      }
      const float length = std::sqrt(x * x + y * y + z * z);
      if (length > 0.0f) {
        x /= length;
        y /= length;
        z /= length;
      }
      m_normals.push_back(VxMeshNormal{x, y, z});
    }
  }
  return static_cast<int>(m_normals.size());
}
