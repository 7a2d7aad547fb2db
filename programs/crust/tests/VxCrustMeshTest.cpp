// Clean-up, orientation and simplification of meshes between the steps.

#include <gtest/gtest.h>

#include <set>

#include "programs/crust/VxCrustMeshRepair.h"
#include "programs/crust/VxCrustOrientation.h"
#include "programs/crust/VxCrustSampleInsertion.h"
#include "programs/crust/VxCrustSimplify.h"
#include "programs/crust/tests/CrustTestSupport.h"

using namespace crusttest;

namespace {

// The eight corners and twelve triangles of the cube [0, 1]^3, outward.
VxCrustMesh UnitCube() {
  VxCrustMesh mesh;
  for (int i = 0; i < 8; ++i) mesh.vertices.push_back({double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)});
  mesh.triangles = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                    {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
  return mesh;
}

}  // namespace

TEST(VxCrustRepair, RemovesDegenerateDuplicateAndFinTriangles) {
  VxCrustMesh mesh = FlatGrid(2, 2.0);  // 9 vertices, 8 triangles
  const size_t good = mesh.triangles.size();
  // An equal copy of vertex 4 (the centre), used by a duplicate of
  // triangle 0 in another order.
  mesh.vertices.push_back(mesh.vertices[4]);
  const VxCrustTriangle first = mesh.triangles[0];
  mesh.triangles.push_back({first[2], first[0], first[1]});
  mesh.triangles.push_back({0, 0, 1});  // repeated corner
  mesh.vertices.push_back({0.5, 0.0, 0.0});
  mesh.triangles.push_back({0, 10, 3});  // corners on one line (0, 0.5, 1 on the x axis)
  // A fin: a third triangle on the inner edge (0, 4), standing up.
  mesh.vertices.push_back({0.5, 0.5, 3.0});
  mesh.triangles.push_back({0, 9, 11});  // uses the copy of vertex 4
  const VxCrustRepairCounts counts = VxRepairCrustMesh(mesh);
  EXPECT_EQ(counts.mergedVertices, 1u);
  EXPECT_EQ(counts.degenerate, 2u);
  EXPECT_EQ(counts.duplicate, 1u);
  EXPECT_EQ(counts.fins, 1u);
  EXPECT_EQ(counts.unusedVertices, 2u);  // the point on the line and the fin's tip
  EXPECT_EQ(mesh.triangles.size(), good);
  EXPECT_EQ(mesh.vertices.size(), 9u);
  EXPECT_EQ(EdgeSharing(mesh)[2], 0u);
  EXPECT_NEAR(Area(mesh), 4.0, 1e-12);
}

TEST(VxCrustOrient, ClosedPartsTurnOutwardOpenPartsBecomeConsistent) {
  // A cube turned inside out with two triangles flipped back, and beside
  // it a flat grid with every third triangle flipped.
  VxCrustMesh mesh = UnitCube();
  for (size_t t = 0; t < mesh.triangles.size(); ++t)
    if (t != 3 && t != 8) std::swap(mesh.triangles[t][1], mesh.triangles[t][2]);
  VxCrustMesh grid = FlatGrid(4, 1.0);
  const auto offset = static_cast<int32_t>(mesh.vertices.size());
  for (VxCrustPoint p : grid.vertices) mesh.vertices.push_back({p[0] + 5.0, p[1], p[2]});
  for (size_t t = 0; t < grid.triangles.size(); ++t) {
    VxCrustTriangle c = grid.triangles[t];
    for (int32_t& k : c) k += offset;
    if (t % 3 == 1) std::swap(c[1], c[2]);
    mesh.triangles.push_back(c);
  }
  const VxCrustOrientCounts counts = VxOrientCrustMesh(mesh);
  EXPECT_EQ(counts.parts, 2u);
  EXPECT_EQ(counts.closedParts, 1u);
  EXPECT_EQ(counts.conflicts, 0u);
  EXPECT_TRUE(IsConsistentlyOriented(mesh));
  std::vector<size_t> cube(12);
  for (size_t i = 0; i < 12; ++i) cube[i] = i;
  EXPECT_NEAR(VxSignedVolume(mesh, cube), 1.0, 1e-12);
}

TEST(VxCrustOrient, OneSidedStripIsCountedNotLooped) {
  // A Moebius strip of six quads: no winding fits every joint.
  VxCrustMesh mesh;
  const int n = 6;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n, half = a / 2;
    for (int s : {-1, 1})
      mesh.vertices.push_back(
          {std::cos(a) * (3 + s * std::cos(half)), std::sin(a) * (3 + s * std::cos(half)), s * std::sin(half)});
  }
  for (int i = 0; i < n; ++i) {
    int32_t a = 2 * i, b = 2 * i + 1, c = 2 * ((i + 1) % n), d = c + 1;
    if (i == n - 1) std::swap(c, d);  // the half twist
    mesh.triangles.push_back({a, c, b});
    mesh.triangles.push_back({b, c, d});
  }
  const VxCrustOrientCounts counts = VxOrientCrustMesh(mesh);
  EXPECT_EQ(counts.parts, 1u);
  EXPECT_EQ(counts.closedParts, 0u);
  EXPECT_GE(counts.conflicts, 1u);
}

TEST(VxCrustSimplify, HalvesAFlatGridAndKeepsItsBorder) {
  VxCrustMesh mesh = FlatGrid(40, 100.0);  // 3200 triangles
  auto borderEdges = [](const VxCrustMesh& m) {
    std::set<std::pair<VxCrustPoint, VxCrustPoint>> border;
    const VxCrustEdgeTable edges(m.triangles);
    for (const VxCrustEdgeTable::Edge& e : edges.Edges())
      if (e.count == 1) {
        VxCrustPoint a = m.vertices[static_cast<size_t>(e.a)], b = m.vertices[static_cast<size_t>(e.b)];
        border.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
      }
    return border;
  };
  const auto before = borderEdges(mesh);
  const VxCrustSimplifyResult result = VxSimplifyCrustMesh(mesh, VxCrustSimplifySettings{});
  EXPECT_FALSE(result.copied);
  EXPECT_EQ(mesh.triangles.size(), 1600u);
  EXPECT_EQ(borderEdges(mesh), before);
  EXPECT_EQ(EdgeSharing(mesh)[2], 0u);
  EXPECT_NEAR(Area(mesh), 100.0 * 100.0, 1e-6);
  // Every triangle still faces up.
  for (const VxCrustTriangle& t : mesh.triangles) {
    const VxCrustPoint &a = mesh.vertices[size_t(t[0])], &b = mesh.vertices[size_t(t[1])],
                       &c = mesh.vertices[size_t(t[2])];
    EXPECT_GT((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]), 0.0);
  }
}

TEST(VxCrustSimplify, StopsAtTheToleranceAndCopiesSmallMeshes) {
  VxCrustMesh small = UnitCube();
  const VxCrustMesh copy = small;
  EXPECT_TRUE(VxSimplifyCrustMesh(small, VxCrustSimplifySettings{}).copied);
  EXPECT_EQ(small.triangles, copy.triangles);

  // A finely tessellated sphere cap: with a tiny tolerance no move is
  // cheap enough; a generous one reduces to the target.
  VxCrustMesh grid = FlatGrid(40, 2.0);
  for (VxCrustPoint& p : grid.vertices) {
    const double x = p[0] - 1.0, y = p[1] - 1.0;
    p[2] = std::sqrt(9.0 - x * x - y * y);
  }
  VxCrustMesh strict = grid;
  VxCrustSimplifySettings settings;
  settings.tolerance = 1e-9;
  EXPECT_EQ(VxSimplifyCrustMesh(strict, settings).collapses, 0u);
  EXPECT_EQ(strict.triangles.size(), grid.triangles.size());
  settings.tolerance = 1.0;
  VxCrustMesh loose = grid;
  VxSimplifyCrustMesh(loose, settings);
  EXPECT_EQ(loose.triangles.size(), grid.triangles.size() / 2);
  // The kept vertices are vertices of the input: still on the sphere.
  for (const VxCrustPoint& p : loose.vertices) EXPECT_NEAR(std::hypot(p[0] - 1.0, p[1] - 1.0, p[2]), 3.0, 1e-9);
}

TEST(VxCrustRepair, CapIsTakenOutSoTheBodyStaysClosed) {
  // The cube with triangle (0, 2, 3) split at the middle m of its edge
  // (3, 0) and a cap (0, m, 3) filling the crack to (0, 3, 1): closed, but
  // with a triangle of no area.
  VxCrustMesh mesh = UnitCube();
  const auto m = static_cast<int32_t>(mesh.vertices.size());
  mesh.vertices.push_back({0.5, 0.5, 0.0});
  mesh.triangles[0] = {0, 2, m};
  mesh.triangles.push_back({2, 3, m});
  mesh.triangles.push_back({0, m, 3});
  ASSERT_EQ(EdgeSharing(mesh)[0], 0u);
  const VxCrustRepairCounts counts = VxRepairCrustMesh(mesh);
  EXPECT_EQ(counts.degenerate, 1u);
  EXPECT_EQ(counts.splitTriangles, 1u);
  EXPECT_EQ(mesh.triangles.size(), 14u);
  EXPECT_EQ(EdgeSharing(mesh)[0], 0u);
  EXPECT_EQ(EdgeSharing(mesh)[2], 0u);
  EXPECT_TRUE(IsConsistentlyOriented(mesh));
  std::vector<size_t> all(mesh.triangles.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  EXPECT_NEAR(VxSignedVolume(mesh, all), 1.0, 1e-12);
}

TEST(VxCrustInsertion, DistantSamplesBecomeVerticesOfAClosedMesh) {
  // The unit cube with samples 0.2 apart: inserted beyond 0.05, searched
  // within 0.4.
  const struct {
    const char* name;
    VxCrustPoint sample;
    size_t inserted, refused;
    size_t trianglesAtSample;  // 3: the triangle split, 4: an edge split
  } cases[] = {
      {"above a triangle", {0.7, 0.3, 1.1}, 1, 0, 3},
      {"above a diagonal", {0.5, 0.5, 1.1}, 1, 0, 4},
      {"inside, below a triangle", {0.7, 0.3, 0.9}, 1, 0, 3},
      {"near enough", {0.7, 0.3, 1.04}, 0, 0, 0},
      {"too far", {0.7, 0.3, 1.5}, 0, 0, 0},
      {"beyond a corner (would turn triangles over)", {1.2, 1.2, 1.2}, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const VxCrustMesh cube = UnitCube();
    VxCrustMesh mesh = cube;
    const VxCrustInsertionCounts counts = VxInsertDistantSamples(mesh, {c.sample}, 0.2);
    EXPECT_EQ(counts.inserted, c.inserted);
    EXPECT_EQ(counts.refused, c.refused);
    const std::array<size_t, 3> sharing = EdgeSharing(mesh);
    EXPECT_EQ(sharing[0], 0u);
    EXPECT_EQ(sharing[2], 0u);
    EXPECT_TRUE(IsConsistentlyOriented(mesh));
    // The cube's own corners stay where they were.
    ASSERT_GE(mesh.vertices.size(), cube.vertices.size());
    EXPECT_TRUE(std::equal(cube.vertices.begin(), cube.vertices.end(), mesh.vertices.begin()));
    if (c.inserted == 0) {
      EXPECT_EQ(mesh.triangles, cube.triangles);
      continue;
    }
    ASSERT_EQ(mesh.vertices.size(), cube.vertices.size() + 1);
    EXPECT_EQ(mesh.vertices.back(), c.sample);
    const int32_t added = static_cast<int32_t>(cube.vertices.size());
    const size_t around = std::count_if(mesh.triangles.begin(), mesh.triangles.end(), [&](const VxCrustTriangle& t) {
      return std::find(t.begin(), t.end(), added) != t.end();
    });
    EXPECT_EQ(around, c.trianglesAtSample);
    // Still outward: the volume changes by the tip added or cut off.
    std::vector<size_t> triangles(mesh.triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) triangles[i] = i;
    EXPECT_NEAR(VxSignedVolume(mesh, triangles), 1.0, 0.05);
  }
}
