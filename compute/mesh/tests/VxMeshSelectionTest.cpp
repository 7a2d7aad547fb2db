// Selecting triangles with a pick volume, deleting them as undoable steps
// and undoing the steps.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "compute/mesh/tests/MeshTestSupport.h"
#include "core/base/VxRand.h"
#include "core/geometry/Vx3dSelectVolume.h"

using namespace meshtest;

namespace {

// A pick volume holding the points with x0 <= x <= x1 and y0 <= y <= y1
// (any z): four planes around the eye at the origin.
Vx3dSelectVolume Rectangle(double x0, double x1, double y0, double y1) {
  Vx3dSelectVolume volume;
  const double planes[4][4] = {{1, 0, 0, -x0}, {-1, 0, 0, x1}, {0, 1, 0, -y0}, {0, -1, 0, y1}};
  for (int i = 0; i < 4; ++i) {
    volume.planes[i].A() = planes[i][0];
    volume.planes[i].B() = planes[i][1];
    volume.planes[i].C() = planes[i][2];
    volume.planes[i].D() = planes[i][3];
  }
  volume.StartPyramid();
  return volume;
}

// A strip of n triangles along x: triangle i has its corners at x = i and
// i + 1, and a normal of its own that a change in the sixth digit shows.
VxMesh Strip(int n, VxMeshOffset offset = {}) {
  VxMesh mesh;
  for (int i = 0; i <= n; ++i) {
    mesh.m_vertices.push_back(VxMeshVertex{float(i), 0, 0, 0, 0, 0, 0});
    mesh.m_vertices.push_back(VxMeshVertex{float(i), 1, 0, 0, 0, 0, 0});
  }
  for (int i = 0; i < n; ++i) {
    mesh.m_triangles.push_back(VxMeshTriangle{2 * i, 2 * i + 2, 2 * i + 1, 0});
    mesh.m_normals.push_back(VxMeshNormal{1.2345678e-3f * (i + 1), -0.5f, 0.8660254f});
  }
  mesh.m_coordOffset = offset;
  return mesh;
}

std::vector<int> FirstCorners(const VxMesh& mesh) {
  std::vector<int> out;
  for (const VxMeshTriangle& t : mesh.m_triangles) out.push_back(t.vertexA / 2);
  return out;
}

// Every triangle still carries the normal it was made with, bit for bit.
void ExpectOwnNormals(const VxMesh& mesh, const VxMesh& original) {
  ASSERT_EQ(mesh.m_normals.size(), mesh.m_triangles.size());
  for (size_t i = 0; i < mesh.m_triangles.size(); ++i) {
    const int k = mesh.m_triangles[i].vertexA / 2;
    EXPECT_EQ(std::memcmp(&mesh.m_normals[i], &original.m_normals[k], sizeof(VxMeshNormal)), 0) << i;
  }
}

}  // namespace

TEST(VxMeshSelection, SelectingByAPickVolume) {
  VxMesh mesh = Strip(5, {1000, 2000, 0});
  // World x 1001.5 to 1003.5 holds corners of triangles 1, 2 and 3.
  const Vx3dSelectVolume box = Rectangle(1001.5, 1003.5, 2000 - 1, 2000 + 2);
  EXPECT_EQ(mesh.Select(box), 3u);
  EXPECT_EQ(mesh.m_selection, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(mesh.m_selectionChanged, 1);
  mesh.m_selectionChanged = 0;
  EXPECT_EQ(mesh.Select(box), 3u);  // counted again, selected once
  EXPECT_EQ(mesh.m_selection.size(), 3u);
  EXPECT_EQ(mesh.Select(Rectangle(1004.5, 1005.5, 1999, 2002)), 1u);
  EXPECT_EQ(mesh.m_selection, (std::set<int>{1, 2, 3, 4}));

  // Nothing in the volume: no flag.
  mesh.m_selectionChanged = 0;
  EXPECT_EQ(mesh.Select(Rectangle(0, 10, 0, 10)), 0u);
  EXPECT_EQ(mesh.m_selectionChanged, 0);
  Vx3dSelectVolume stopped = box;
  stopped.Stop();
  EXPECT_EQ(mesh.Select(stopped), 0u);
  EXPECT_EQ(VxMesh().Select(box), 0u);

  mesh.Deselect();
  EXPECT_TRUE(mesh.m_selection.empty());
  EXPECT_EQ(mesh.m_selectionChanged, 1);
  EXPECT_EQ(mesh.m_changeCount, 0);
}

TEST(VxMeshSelection, DeletionAndUndo) {
  const VxMesh original = Strip(5);
  VxMesh mesh = original;
  EXPECT_FALSE(mesh.HasUndoData());
  EXPECT_FALSE(mesh.UndoDelete());

  // An empty selection changes nothing.
  EXPECT_EQ(mesh.DeleteSelected(), 0u);
  EXPECT_FALSE(mesh.HasUndoData());
  EXPECT_EQ(mesh.m_changeCount, 0);
  EXPECT_EQ(mesh.m_geometryChanged + mesh.m_selectionChanged, 0);

  mesh.m_selection = {1, 3};
  EXPECT_EQ(mesh.DeleteSelected(), 2u);
  EXPECT_EQ(FirstCorners(mesh), (std::vector<int>{0, 2, 4}));
  ExpectOwnNormals(mesh, original);
  EXPECT_TRUE(mesh.m_selection.empty());
  EXPECT_EQ(mesh.m_changeCount, 1);
  EXPECT_EQ(mesh.m_geometryChanged, 1);
  EXPECT_EQ(mesh.m_selectionChanged, 1);
  EXPECT_TRUE(mesh.HasUndoData());
  EXPECT_EQ(mesh.m_vertices.size(), 12u);  // vertices stay

  // A second step takes triangle 0 (vertexA 0) and passes over indices
  // that name no triangle.
  mesh.m_selection = {0, 7, -2};
  const VxMesh betweenSteps = mesh;
  EXPECT_EQ(mesh.DeleteSelected(), 1u);
  EXPECT_EQ(FirstCorners(mesh), (std::vector<int>{2, 4}));

  // The latest step first; restored triangles go to the end; the selection
  // is not restored but survives an undo.
  mesh.m_selection = {1};
  mesh.m_geometryChanged = 0;
  EXPECT_TRUE(mesh.UndoDelete());
  EXPECT_EQ(FirstCorners(mesh), (std::vector<int>{2, 4, 0}));
  EXPECT_EQ(mesh.m_triangles.back().vertexA, 0);
  EXPECT_EQ(mesh.m_selection, std::set<int>{1});
  EXPECT_EQ(mesh.m_changeCount, 3);
  EXPECT_EQ(mesh.m_geometryChanged, 1);
  EXPECT_TRUE(mesh.UndoDelete());
  EXPECT_EQ(FirstCorners(mesh), (std::vector<int>{2, 4, 0, 1, 3}));
  ExpectOwnNormals(mesh, original);
  EXPECT_FALSE(mesh.HasUndoData());
  EXPECT_FALSE(mesh.UndoDelete());
  EXPECT_EQ(mesh.m_changeCount, 4);

  // The copy made between the steps undoes on its own.
  VxMesh copy = betweenSteps;
  EXPECT_TRUE(copy.UndoDelete());
  EXPECT_EQ(FirstCorners(copy), (std::vector<int>{0, 2, 4, 1, 3}));
  EXPECT_FALSE(copy.UndoDelete());
}

TEST(VxMeshSelection, NormalsComeBackBitForBitOverManyCycles) {
  const VxMesh original = Strip(40);
  VxMesh mesh = original;
  VxSrand(3);
  for (int cycle = 0; cycle < 100; ++cycle) {
    if (!mesh.m_triangles.empty() && (VxRand() % 3 != 0 || !mesh.HasUndoData())) {
      for (int k = VxRand() % 5; k >= 0; --k)
        mesh.m_selection.insert(VxRand() % static_cast<int>(mesh.m_triangles.size()));
      mesh.DeleteSelected();
    } else {
      mesh.UndoDelete();
    }
    ExpectOwnNormals(mesh, original);
    ASSERT_FALSE(HasFailure()) << "cycle " << cycle;
  }
  while (mesh.UndoDelete()) {}
  EXPECT_EQ(mesh.m_triangles.size(), original.m_triangles.size());
  ExpectOwnNormals(mesh, original);
}
