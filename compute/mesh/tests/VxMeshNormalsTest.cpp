// Triangles from polygons and the smoothed triangle normals.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "compute/mesh/VxPlyFile.h"
#include "compute/mesh/tests/MeshTestSupport.h"
#include "core/base/VxRand.h"

using namespace meshtest;

namespace {

// Checks the smoothed triangle normals in two ways: small meshes with results worked out by hand,
// and a large random grid compared bit for bit with a plain reference version of the same rule. A
// face normal is the normalized cross product of two edges; the smoothed one adds to it the
// neighbours' face normals, once per shared vertex, and normalizes the sum. Another test feeds
// polygons to the check that turns them into triangles and then computes normals.
void ExpectNormal(const VxMeshNormal& n, double x, double y, double z) {
  EXPECT_NEAR(n.x, x, 1e-6);
  EXPECT_NEAR(n.y, y, 1e-6);
  EXPECT_NEAR(n.z, z, 1e-6);
}

// The minimum and maximum run over the whole list while corner holds just the first three, so {1,
// 3, 2, 4} gives corners 1, 3, 2 with range 1 to 4 and count 4. An empty list leaves them at zero.
VxPlyPolygon Polygon(std::initializer_list<int32_t> corners) {
  VxPlyPolygon p{{0, 0, 0}, 0, 0, static_cast<uint32_t>(corners.size())};
  int k = 0;
  for (int32_t c : corners) {
    if (k < 3) p.corner[k] = c;
    p.minIndex = k == 0 ? c : std::min(p.minIndex, c);
    p.maxIndex = k == 0 ? c : std::max(p.maxIndex, c);
    ++k;
  }
  return p;
}

// The normals as the smoothing rule states them, with an ordered set of
// triangles per vertex and an explicit neighbour list.
std::vector<VxMeshNormal> ReferenceNormals(const VxMesh& mesh) {
  const auto& tris = mesh.m_triangles;
  std::vector<VxMeshNormal> face;
  for (const VxMeshTriangle& t : tris) {
    const VxMeshVertex& a = mesh.m_vertices[t.vertexA];
    const VxMeshVertex& b = mesh.m_vertices[t.vertexB];
    const VxMeshVertex& c = mesh.m_vertices[t.vertexC];
    const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    // This edge starts at b, not a. The cross product is the same, since c - b differs from c - a
    // by the first edge.
    const double v[3] = {double(c.x) - b.x, double(c.y) - b.y, double(c.z) - b.z};
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A degenerate triangle has length 0 and keeps the zero vector; dividing would give NaN and
    // spoil its neighbours' sums.
    if (length > 0)
      for (double& x : n) x /= length;
    // Rounding to float before summing is part of the rule under comparison; sums of doubles could
    // differ in the last bits.
    face.push_back(VxMeshNormal{float(n[0]), float(n[1]), float(n[2])});
  }
  // A set holds a triangle once per vertex even if the triangle names that vertex twice, and it
  // iterates in ascending order, which fixes the order of the float additions.
  std::vector<std::set<int>> corners(mesh.m_vertices.size());
  for (size_t i = 0; i < tris.size(); ++i)
    for (int v : {tris[i].vertexA, tris[i].vertexB, tris[i].vertexC}) corners[v].insert(static_cast<int>(i));
  std::vector<VxMeshNormal> out;
  for (size_t i = 0; i < tris.size(); ++i) {
    // A triangle that shares an edge is reached through both vertices and is listed twice.
    std::vector<int> neighbours;
    neighbours.reserve(6);
    for (int v : {tris[i].vertexA, tris[i].vertexB, tris[i].vertexC})
      for (int t : corners[v])
        if (t != static_cast<int>(i)) neighbours.push_back(t);
    float s[3] = {face[i].x, face[i].y, face[i].z};
    for (int t : neighbours) {
      s[0] += face[t].x;
      s[1] += face[t].y;
      s[2] += face[t].z;
    }
    const float length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    if (length > 0)
      for (float& x : s) x /= length;
    out.push_back(VxMeshNormal{s[0], s[1], s[2]});
  }
  return out;
}

}  // namespace

TEST(VxMeshNormals, FaceNormalsAndSmoothing) {
  ExpectNormal(MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}).m_normals[0], 0, 0, 1);
  ExpectNormal(MakeMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 1, 2}}).m_normals[0], 0, 0, -1);

  // Coplanar neighbours keep the plane's normal.
  const VxMesh flat = MakeMesh({{0, 0, 2}, {3, 0, 2}, {3, 1, 2}, {0, 1, 2}}, {{0, 1, 2}, {0, 2, 3}});
  ExpectNormal(flat.m_normals[0], 0, 0, 1);
  ExpectNormal(flat.m_normals[1], 0, 0, 1);

  // A right angle along the edge (0,0,0)-(1,0,0), face normals (0,0,1)
  // and (0,-1,0): each counts the other twice.
  const VxMesh fold = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {{0, 1, 2}, {1, 0, 3}});
  const double r5 = std::sqrt(5.0);
  // (0,0,1) + 2 * (0,-1,0) = (0,-2,1), whose length is the root of 5.
  ExpectNormal(fold.m_normals[0], 0, -2 / r5, 1 / r5);
  ExpectNormal(fold.m_normals[1], 0, -1 / r5, 2 / r5);

  // The same rule with the face normals (0,0,1) and (1,0,0).
  const VxMesh wall = MakeMesh({{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}}, {{2, 0, 1}, {0, 3, 1}});
  ExpectNormal(wall.m_normals[0], 2 / r5, 0, 1 / r5);
  ExpectNormal(wall.m_normals[1], 1 / r5, 0, 2 / r5);

  // A degenerate triangle takes its neighbours' normals; an isolated one
  // keeps the zero vector.
  const VxMesh degenerate = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {5, 5, 5}, {6, 6, 6}, {7, 7, 7}},
                                     {{0, 1, 2}, {0, 1, 3}, {4, 5, 6}});
  ExpectNormal(degenerate.m_normals[1], 0, 0, 1);
  ExpectNormal(degenerate.m_normals[2], 0, 0, 0);
  EXPECT_EQ(degenerate.m_normals.size(), 3u);
}

TEST(VxMeshNormals, PolygonChecks) {
  VxMesh mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 0}}, {});
  // Five vertices make 0 to 4 the valid indices. {0, 1} and {} give no triangle yet are not
  // counted as bad, while {7} is counted although it has a single corner.
  const std::vector<VxPlyPolygon> polygons = {
      Polygon({0, 1, 2}),    Polygon({0, 1}),       Polygon({0, 1, 9}), Polygon({-1, 1, 2}),
      Polygon({1, 3, 2, 4}), Polygon({0, 1, 2, 5}), Polygon({}),        Polygon({7}),
  };
  // Bad indices: 9, -1, the fourth corner 5 and the lone 7.
  EXPECT_EQ(mesh.CheckPolygonsAndComputeNormals(polygons), 4);
  ASSERT_EQ(mesh.m_triangles.size(), 2u);
  EXPECT_EQ(mesh.m_triangles[1].vertexA, 1);
  EXPECT_EQ(mesh.m_triangles[1].vertexB, 3);
  EXPECT_EQ(mesh.m_triangles[1].vertexC, 2);
  EXPECT_EQ(mesh.m_triangles[1].reserved, 0);
  EXPECT_EQ(mesh.m_normals.size(), 2u);
}

TEST(VxMeshNormals, BitIdenticalToTheSetBasedRuleOnARandomGrid) {
  // A 40 x 30 grid of jittered heights, two triangles per cell, plus
  // degenerate triangles and triangles naming a vertex twice.
  VxSrand(7);
  const int nx = 40, ny = 30;
  VxMesh mesh;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      mesh.m_vertices.push_back(VxMeshVertex{float(i), float(j), float(VxRand() % 1000) / 300.0f, 0, 0, 0, 0});
  for (int j = 0; j + 1 < ny; ++j) {
    for (int i = 0; i + 1 < nx; ++i) {
      // At i = j = 0 this gives a = 0, b = 1, c = 41, d = 40; the two triangles share the diagonal
      // a-c.
      const int a = j * nx + i, b = a + 1, c = a + nx + 1, d = a + nx;
      mesh.m_triangles.push_back({a, b, c, 0});
      mesh.m_triangles.push_back({a, c, d, 0});
      if (VxRand() % 7 == 0) mesh.m_triangles.push_back({a, a, c, 0});  // a corner twice
      // In the last column b + 1 would fall into the next row, so a takes its place.
      if (VxRand() % 11 == 0) mesh.m_triangles.push_back({a, b, b + 1 < (j + 1) * nx ? b + 1 : a, 0});  // on a line
    }
  }
  mesh.m_triangles.push_back({5, 5, 5, 0});
  EXPECT_EQ(mesh.ComputeNormals(), static_cast<int>(mesh.m_triangles.size()));
  const std::vector<VxMeshNormal> reference = ReferenceNormals(mesh);
  ASSERT_EQ(reference.size(), mesh.m_normals.size());
  // memcmp also tells -0.0 from 0.0, which a float comparison would not.
  EXPECT_EQ(std::memcmp(reference.data(), mesh.m_normals.data(), reference.size() * sizeof(VxMeshNormal)), 0);
}
