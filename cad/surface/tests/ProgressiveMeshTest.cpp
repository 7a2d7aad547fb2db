// Progressive mesh simplification: costs and tie rules seen through their
// results, the collapse map and its level mapping, broken faces, properties
// on grids and spheres, and two golden results.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "cad/surface/VxProgressiveMesh.h"
#include "cad/surface/VxSurface.h"
#include "cad/surface/VxTriangulate25D.h"
#include "cad/surface/tests/SurfaceTestMeshes.h"
#include "cad/surface/tests/SurfaceTestSupport.h"

namespace {

using Face3 = std::array<int, 3>;

VxSurface Mesh(const std::vector<VxPoint3d>& vertices, const std::vector<std::vector<int>>& faces) {
  VxSurface s;
  for (const VxPoint3d& p : vertices) s.AddVertex(p);
  for (const auto& f : faces) s.AddFace(f);
  return s;
}

std::vector<Face3> Faces(const VxSurface& s) {
  std::vector<Face3> r;
  for (int f = 0; f < s.GetFaceCount(); ++f) {
    const auto face = s.GetFace(f);
    EXPECT_EQ(face.size(), 3u);
    r.push_back({face[0], face[1], face[2]});
  }
  return r;
}

std::vector<std::array<double, 3>> Positions(const VxSurface& s) {
  std::vector<std::array<double, 3>> r;
  for (const VxPoint3d& p : s.GetVertices()) r.push_back({p.x, p.y, p.z});
  return r;
}

VxSurface Simplified(VxSurface s, int target) {
  ProgressiveMesh().SimplifyMesh(s, target);
  return s;
}

// An nx x ny grid of squares, each cut into two triangles, heights from f.
template <class F>
VxSurface GridMesh(int nx, int ny, F height) {
  VxSurface s;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) s.AddVertex(i, j, height(i, j));
  const auto at = [&](int i, int j) { return j * (nx + 1) + i; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      s.AddFace({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      s.AddFace({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return s;
}

// Faces valid, their corners distinct.
void ExpectSoundFaces(const VxSurface& s, const char* name) {
  for (const Face3& f : Faces(s)) {
    for (const int i : f) ASSERT_TRUE(i >= 0 && i < s.GetVertexCount()) << name;
    ASSERT_TRUE(f[0] != f[1] && f[1] != f[2] && f[0] != f[2]) << name;
  }
}

}  // namespace

TEST(ProgressiveMesh, SingleTriangleLosesItsShortestEdge) {
  // Edges 3 (0-1), 1 (0-2), sqrt 10 (1-2): corners 0 and 2 tie at 0.001 x 1;
  // the heap keeps 0 first, which goes onto 2 and takes the triangle along.
  const VxSurface s = Simplified(Mesh({{0, 0, 0}, {3, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}), 2);
  EXPECT_EQ(Positions(s), (std::vector<std::array<double, 3>>{{0, 1, 0}, {3, 0, 0}}));
  EXPECT_EQ(s.GetFaceCount(), 0);
}

TEST(ProgressiveMesh, IsolatedVertexGoesFirst) {
  const VxSurface s = Simplified(Mesh({{0, 0, 0}, {5, 5, 5}, {1, 0, 0}, {0, 1, 0}}, {{0, 2, 3}}), 3);
  EXPECT_EQ(Positions(s), (std::vector<std::array<double, 3>>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}));
  EXPECT_EQ(Faces(s), (std::vector<Face3>{{0, 2, 1}}));
}

TEST(ProgressiveMesh, FlatInteriorVertexIsCheap) {
  // A hexagon fan whose centre lies near one rim vertex: the centre costs
  // 0.001 x its shortest spoke, the rim can only go along the rim at 0.001 x
  // its length 2, so the centre goes first.
  std::vector<VxPoint3d> v{{1.7, 0.1, 0}};
  for (int k = 0; k < 6; ++k) v.push_back({2 * std::cos(k * M_PI / 3), 2 * std::sin(k * M_PI / 3), 0});
  std::vector<std::vector<int>> f;
  for (int k = 0; k < 6; ++k) f.push_back({0, 1 + k, 1 + (k + 1) % 6});
  const VxSurface fan = Mesh(v, f);
  ProgressiveMesh().BuildCollapseMap(fan);
  VxPmPreviewGuard guard;
  const VxPmPreviewMesh& preview = guard.Mesh();
  ASSERT_EQ(preview.m_DisplayVertices.size(), 7u);
  EXPECT_EQ(preview.m_DisplayVertices[6].x, 1.7);  // removed first: the last position
  EXPECT_EQ(preview.m_DisplayVertices[6].y, 0.1);
  EXPECT_EQ(preview.m_DisplayTriangles.size(), 6u);
}

TEST(ProgressiveMesh, BorderIsSimplifiedAlongItself) {
  // Two triangles on the diagonal 0-2: pulling a corner across the diagonal
  // costs sqrt 2, along an outer edge 0.001.
  const VxSurface s = Simplified(Mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}}), 3);
  ASSERT_EQ(s.GetFaceCount(), 1);
  const Face3 f = Faces(s)[0];
  const VxPoint3d &a = s.GetVertex(f[0]), &b = s.GetVertex(f[1]), &c = s.GetVertex(f[2]);
  EXPECT_DOUBLE_EQ(((b - a) % (c - a)).Norm() / 2, 0.5);
}

TEST(ProgressiveMesh, CollapseMapAndLevels) {
  const VxSurface grid = GridMesh(6, 5, [](int i, int j) { return std::sin(i) * std::cos(j); });
  ProgressiveMesh().BuildCollapseMap(grid);
  VxPmPreviewGuard guard;
  const VxPmPreviewMesh& preview = guard.Mesh();
  const std::vector<int>& map = preview.m_CollapseMap;
  const int n = grid.GetVertexCount();
  ASSERT_EQ(static_cast<int>(map.size()), n);
  EXPECT_EQ(map[0], 0);
  for (int k = 1; k < n; ++k) EXPECT_TRUE(map[k] < k) << k;
  EXPECT_EQ(static_cast<int>(preview.m_DisplayTriangles.size()), grid.GetFaceCount());
  // Every input position appears once among the display vertices.
  std::multiset<std::array<double, 3>> in, shown;
  for (const VxPoint3d& p : grid.GetVertices()) in.insert({p.x, p.y, p.z});
  for (const VxPoint3d& p : preview.m_DisplayVertices) shown.insert({p.x, p.y, p.z});
  EXPECT_EQ(in, shown);
  // The box and the mean of every face's first vertex.
  EXPECT_EQ(preview.m_Box.Xmax(), 5.0);
  EXPECT_EQ(preview.m_Box.Ymax(), 4.0);
  EXPECT_EQ(preview.m_Centre.GetCount(), grid.GetFaceCount());
  EXPECT_EQ(preview.m_MappedVertexCount, -1);

  for (int a = 0; a < n; ++a) {
    EXPECT_EQ(ProgressiveMesh::MapIndex(map, a, n), a);
    EXPECT_EQ(ProgressiveMesh::MapIndex(map, a, 1), 0);
    EXPECT_EQ(ProgressiveMesh::MapIndex(map, a, 0), 0);
    EXPECT_LT(ProgressiveMesh::MapIndex(map, a, 7), 7);
  }
}

TEST(ProgressiveMesh, TargetsAtTheEnds) {
  const VxSurface s = Mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}, {2, 3, 0}});
  const VxSurface same = Simplified(s, 4);
  EXPECT_EQ(Positions(same), Positions(s));
  EXPECT_EQ(Faces(same), (std::vector<Face3>{{0, 1, 2}, {2, 3, 0}}));  // cut to three indices
  EXPECT_EQ(Simplified(s, 100).GetFaceCount(), 2);
  for (const int target : {0, -5}) {
    const VxSurface none = Simplified(s, target);
    EXPECT_EQ(none.GetVertexCount(), 0);
    EXPECT_EQ(none.GetFaceCount(), 0);
  }
}

TEST(ProgressiveMesh, BrokenFacesAreDropped) {
  const VxSurface s = Mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                           {{0, 1, 2}, {0, 1}, {}, {0, 9, 2}, {-1, 2, 3}, {0, 0, 3}, {3, 2, 3}, {0, 2, 3}});
  const VxSurface kept = Simplified(s, 4);
  EXPECT_EQ(Faces(kept), (std::vector<Face3>{{0, 1, 2}, {0, 2, 3}}));
  const VxSurface reduced = Simplified(s, 2);
  ExpectSoundFaces(reduced, "broken");
  ProgressiveMesh().BuildCollapseMap(s);
  VxPmPreviewGuard guard;
  EXPECT_EQ(guard.Mesh().m_DisplayTriangles.size(), 2u);
}

TEST(ProgressiveMesh, GridAndSphereProperties) {
  const VxSurface grid = GridMesh(8, 8, [](int i, int j) { return 0.3 * std::sin(i + 2 * j); });
  const VxSurface sphere = SphereMesh(5.0, 12, 8);
  for (const auto& [name, mesh] : {std::pair<const char*, const VxSurface&>{"grid", grid}, {"sphere", sphere}}) {
    int faces = mesh.GetFaceCount();
    for (int target = mesh.GetVertexCount(); target >= 0; target -= 3) {
      const VxSurface s = Simplified(mesh, target);
      EXPECT_EQ(s.GetVertexCount(), target) << name;
      EXPECT_LE(s.GetFaceCount(), faces) << name << " " << target;
      faces = s.GetFaceCount();
      ExpectSoundFaces(s, name);
    }
  }
  // The open grid's border stays on the border: every vertex of the outline
  // that survives lies on an edge with a single face.
  for (const VxSurface& input : {grid, GridMesh(4, 3, [](int i, int j) { return (i * j) % 3 * 0.5; })}) {
    const VxPoint3d far = input.GetVertices().back();
    for (int target = input.GetVertexCount() - 1; target >= 4; target -= 3) {
      const VxSurface s = Simplified(input, target);
      std::map<std::pair<int, int>, int> edges;
      for (const Face3& f : Faces(s))
        for (int k = 0; k < 3; ++k) ++edges[std::minmax(f[k], f[(k + 1) % 3])];
      std::set<int> border;
      for (const auto& [edge, count] : edges)
        if (count == 1) border.insert({edge.first, edge.second});
      for (int v = 0; v < s.GetVertexCount(); ++v) {
        const VxPoint3d& p = s.GetVertex(v);
        if ((p.x == 0 || p.x == far.x || p.y == 0 || p.y == far.y) && !edges.empty()) {
          EXPECT_TRUE(border.count(v)) << target << ": " << p.x << " " << p.y;
        }
      }
    }
  }
}

TEST(ProgressiveMesh, FlatTerrainKeepsItsCornersWithoutFolding) {
  // Random points inside a square and its four corners, on a tilted plane.
  std::mt19937 random(3);
  std::uniform_real_distribution<double> c(1.0, 99.0);
  std::vector<VxPoint3d> points{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
  for (int i = 0; i < 150; ++i) points.push_back({c(random), c(random), 0});
  for (VxPoint3d& p : points) p.z = 0.2 * p.x - 0.1 * p.y + 7;
  VxBoundingBox3d box;
  for (const VxPoint3d& p : points) box.Update(p);
  VxSurface terrain = Triangulate25D(
      box, [&](VxSurfaceSampler& s) { s.AddMeshVertices(points); }, VxAffinMap3d(), nullptr);
  MessageLog log;
  terrain.SimplifyToVertexCount(4, &log);
  ASSERT_EQ(terrain.GetVertexCount(), 4);
  for (const VxPoint3d& p : terrain.GetVertices())
    EXPECT_TRUE((p.x == 0 || p.x == 100) && (p.y == 0 || p.y == 100)) << p.x << " " << p.y;
  ASSERT_EQ(terrain.GetFaceCount(), 2);
  double area = 0.0;
  for (const Face3& f : Faces(terrain)) {
    const VxVector3d n =
        (terrain.GetVertex(f[1]) - terrain.GetVertex(f[0])) % (terrain.GetVertex(f[2]) - terrain.GetVertex(f[0]));
    EXPECT_GT(n.z, 0.0);  // no face turned over
    area += n.z / 2;
  }
  EXPECT_DOUBLE_EQ(area, 10000.0);
  ASSERT_EQ(log.m_Messages.size(), 3u);
  EXPECT_EQ(log.m_Messages[0].second,
            "\nProgressiveMesh Start: Vertex: 154  Faces: " + std::to_string(2 * 154 - 2 - 4));
  EXPECT_EQ(log.m_Messages[2].second.rfind("\nProgressiveMesh End:   Vertex: 4  Faces: 2 (", 0), 0u);
}

TEST(VxSurface, SimplifyTargetsAndMessages) {
  const VxSurface grid = GridMesh(3, 3, [](int i, int j) { return double(i * j); });
  {
    VxSurface s = grid;
    MessageLog log;
    s.SimplifyToVertexCount(16, &log);  // not below the count: nothing at all
    EXPECT_TRUE(log.m_Messages.empty());
    EXPECT_EQ(s.GetFaceCount(), 18);
  }
  {
    VxSurface s = grid;
    MessageLog log;
    s.SimplifyByPercent(100, &log);  // at least one vertex stays
    EXPECT_EQ(s.GetVertexCount(), 1);
    ASSERT_EQ(log.m_Messages.size(), 2u);
    EXPECT_EQ(log.m_Messages[1].second.rfind("\nProgressiveMesh End: Vertex: 1  Faces: 0 (", 0), 0u);
  }
  for (const auto& [percent, left] : std::vector<std::pair<double, int>>{{0, 16}, {25, 12}, {33.3, 11}, {99.9, 1}}) {
    VxSurface s = grid;
    s.SimplifyByPercent(percent, nullptr);
    EXPECT_EQ(s.GetVertexCount(), left) << percent;
  }
  VxSurface empty;
  empty.PrepareProgressiveMesh(nullptr);  // nothing to prepare
  VxSurface quads = Mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
  quads.PrepareProgressiveMesh(nullptr);
  EXPECT_EQ(quads.GetFaceCount(), 2);  // triangulated first
  VxPmPreviewGuard guard;
  EXPECT_EQ(guard.Mesh().m_DisplayTriangles.size(), 2u);
}

// Results pinned by the list orders, the tie rules and the heap order.
TEST(ProgressiveMesh, GoldenGrid) {
  const VxSurface s = Simplified(GridMesh(4, 3, [](int i, int j) { return (i * j) % 3 * 0.5; }), 7);
  EXPECT_EQ(Positions(s), (std::vector<std::array<double, 3>>{
                              {0, 0, 0}, {3, 1, 0}, {1, 2, 1}, {3, 0, 0}, {0, 2, 0}, {3, 3, 0}, {3, 2, 0}}));
  EXPECT_EQ(Faces(s), (std::vector<Face3>{
                          {2, 6, 5}, {2, 5, 4}, {0, 3, 2}, {0, 2, 4}, {2, 1, 6}, {3, 1, 2}, {1, 5, 6}, {3, 5, 1}}));
}

TEST(ProgressiveMesh, GoldenSphereCollapseMap) {
  ProgressiveMesh().BuildCollapseMap(SphereMesh(1.0, 6, 4));
  VxPmPreviewGuard guard;
  EXPECT_EQ(guard.Mesh().m_CollapseMap,
            (std::vector<int>{0, 0, 0, 0, 1, 1, 0, 2, 2, 5, 1, 1, 7, 11, 10, 4, 11, 2, 5, 9}));
  ASSERT_EQ(guard.Mesh().m_DisplayTriangles.size(), 36u);
  EXPECT_EQ(guard.Mesh().m_DisplayTriangles[0], (std::array<int, 3>{13, 10, 1}));
  EXPECT_EQ(guard.Mesh().m_DisplayTriangles[35], (std::array<int, 3>{12, 8, 3}));
}
