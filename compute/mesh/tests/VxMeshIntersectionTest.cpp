// Rays against meshes: the nearest hit on a mesh and on a container's active
// meshes, the view table of a photo and the hinted search in it.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "compute/mesh/VxMeshIntersection.h"
#include "compute/mesh/tests/MeshTestSupport.h"
#include "compute/project/tests/ProjectFileTestSupport.h"
#include "core/geometry/VxLine3d.h"

using namespace meshtest;

namespace {

// A square of side 10 at height z, in two triangles meeting on the diagonal
// from (0, 0) to (10, 10).
VxMesh Plane(float z, VxMeshOffset offset = {}) {
  return MakeMesh({{0, 0, z}, {10, 0, z}, {10, 10, z}, {0, 10, z}}, {{0, 1, 2}, {0, 2, 3}}, offset);
}

VxLine3d Down(double x, double y, double z) { return VxLine3d(VxPoint3d(x, y, z), VxVector3d(0, 0, -1)); }

VxMesh* Add(VxMeshContainer& container, const VxMesh& mesh, unsigned id, bool active = true) {
  VxMesh* m = container.AddMesh();
  *m = mesh;
  m->SetId(id);
  if (active) m->SetActive();
  return m;
}

// The photo of the project tests (24 mm camera, 24 x 16 mm image) ten units
// above the origin, looking down: it sees about +-5 x +-3.3 on the ground.
VxPhoto LookingDown() {
  VxPhoto photo = projfiletest::MakeDigitalPhoto(1, "down.jpg");
  photo.SetRotAOR(0.0, 0.0, 0.0);
  photo.SetPosAOR(0.0, 0.0, 10.0);
  photo.SetHasAOR(true);
  return photo;
}

}  // namespace

TEST(VxMeshIntersection, NearestHitOnMeshesInEitherOrder) {
  for (bool lowerFirst : {true, false}) {
    VxMeshContainer container;
    if (lowerFirst) {
      Add(container, Plane(0), 1);
      Add(container, Plane(5), 2);
    } else {
      Add(container, Plane(5), 2);
      Add(container, Plane(0), 1);
    }
    VxPoint3d hit;
    unsigned id = 99;
    ASSERT_TRUE(container.NearestIntersection(Down(2, 3, 20), hit, id)) << lowerFirst;
    EXPECT_EQ(id, 2u);
    EXPECT_DOUBLE_EQ(hit.z, 5.0);
    EXPECT_DOUBLE_EQ(hit.x, 2.0);
    // Between the planes only the lower one lies ahead.
    ASSERT_TRUE(container.NearestIntersection(Down(2, 3, 4), hit, id));
    EXPECT_EQ(id, 1u);
    EXPECT_DOUBLE_EQ(hit.z, 0.0);
    // Both behind the start.
    hit = VxPoint3d(7, 7, 7);
    EXPECT_FALSE(container.NearestIntersection(Down(2, 3, -1), hit, id));
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(hit.x, 7.0);
  }

  // World coordinates through the offset; a mesh with id 0 is hit too;
  // inactive meshes are not.
  VxMeshContainer container;
  Add(container, Plane(0, {2600000, 1200000, 400}), 0);
  Add(container, Plane(3, {2600000, 1200000, 400}), 4, false);
  VxPoint3d hit;
  unsigned id = 99;
  ASSERT_TRUE(container.NearestIntersection(Down(2600002.5, 1200001.25, 500), hit, id));
  EXPECT_EQ(id, 0u);
  EXPECT_DOUBLE_EQ(hit.z, 400.0);
  EXPECT_DOUBLE_EQ(hit.y, 1200001.25);
  container.First()->ClearFlag(VxMesh::ActiveFlag);
  id = 99;
  EXPECT_FALSE(container.NearestIntersection(Down(2600002.5, 1200001.25, 500), hit, id));
  EXPECT_EQ(id, 0u);

  // Two meshes hit at the same distance: the first in list order wins.
  for (unsigned int firstId : {3u, 5u}) {
    VxMeshContainer coincident;
    Add(coincident, Plane(0), firstId);
    Add(coincident, Plane(0), firstId == 3 ? 5 : 3);
    ASSERT_TRUE(coincident.NearestIntersection(Down(2, 3, 20), hit, id));
    EXPECT_EQ(id, firstId);
  }

  // A ray through the shared edge meets both triangles at one point.
  const VxMesh plane = Plane(0);
  ASSERT_TRUE(plane.NearestIntersection(Down(4, 4, 1), hit));
  EXPECT_DOUBLE_EQ(hit.x, 4.0);
  EXPECT_DOUBLE_EQ(hit.z, 0.0);
  EXPECT_FALSE(VxMesh().NearestIntersection(Down(4, 4, 1), hit));
}

TEST(VxMeshIntersection, ViewTableOfAPhoto) {
  VxPhoto photo = LookingDown();
  VxMeshContainer container;
  Add(container,
      MakeMesh({{1, 1, 0},
                {2, 1, 0},
                {1, 2, 0},  // 0: seen
                {100, 100, 0},
                {101, 100, 0},
                {100, 101, 0},  // 1: far outside
                {1, 1, 0},
                {2, 2, 0},
                {3, 3, 0},  // 2: seen, but on a line
                {-1000, -1000, 0},
                {1000, -1000, 0},
                {0, 1000, 0},  // 3: covers the view, corners outside
                {-1, -1, 20},
                {1, -1, 20},
                {0, 1, 20},  // 4: behind the camera
                {4.5f, 0, 0},
                {50, 0, 0},
                {50, 1, 0}},  // 5: one corner in view
               {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}, {12, 13, 14}, {15, 16, 17}}),
      1);
  Add(container, Plane(0), 2, false);  // inactive
  // A triangle with half-millimetre edges stays in the table.
  Add(container, MakeMesh({{0.5f, 0.5f, 0}, {0.5005f, 0.5f, 0}, {0.5f, 0.5005f, 0}}, {{0, 1, 2}}), 3);

  VxMeshIntersection table(container, &photo);
  ASSERT_EQ(table.m_viewTriangles.size(), 3u);
  EXPECT_DOUBLE_EQ(table.m_viewTriangles[0].p0.x, 1.0);
  EXPECT_DOUBLE_EQ(table.m_viewTriangles[1].p0.x, 4.5);
  EXPECT_DOUBLE_EQ(table.m_viewTriangles[2].p1.x, 0.5005f);
  EXPECT_DOUBLE_EQ(table.m_viewTriangles[0].n.z, 1.0);  // u x v, not normalised

  // A null photo leaves the table; a copy is a snapshot.
  EXPECT_EQ(table.GetMeshesInView(container, nullptr), 0u);
  EXPECT_EQ(table.m_viewTriangles.size(), 3u);
  VxMeshIntersection copy = table;
  container.GetList().Destroy();
  EXPECT_EQ(copy.m_viewTriangles.size(), 3u);
  EXPECT_EQ(table.GetMeshesInView(container, &photo), 0u);
  EXPECT_TRUE(table.m_viewTriangles.empty());
}

TEST(VxMeshIntersection, HintedSearch) {
  VxPhoto photo = LookingDown();
  VxMeshContainer container;
  // Triangles 0 and 1 at the ground, triangles 2 and 3 one unit above it.
  VxMesh two = MakeMesh({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}},
                        {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}});
  Add(container, two, 1);
  const VxMeshIntersection table(container, &photo);
  ASSERT_EQ(table.m_viewTriangles.size(), 4u);

  VxPoint3d hit;
  double distance = -1;
  uint64_t hint = 0;
  // No hint: the whole table; the nearest is triangle 2 (z = 1).
  ASSERT_TRUE(table.FastNearestIntersection(Down(1.5, 0.5, 5), hit, distance, hint, 0));
  EXPECT_EQ(hint, 2u);
  EXPECT_DOUBLE_EQ(distance, 4.0);
  EXPECT_DOUBLE_EQ(hit.z, 1.0);

  // A hint that is hit answers at once, even with a nearer triangle.
  hint = 1;
  ASSERT_TRUE(table.FastNearestIntersection(Down(0.5, 1.5, 5), hit, distance, hint, 0));
  EXPECT_EQ(hint, 1u);
  EXPECT_DOUBLE_EQ(hit.z, 0.0);
  EXPECT_DOUBLE_EQ(distance, 5.0);
  // A missed hint, then the second hint, which becomes the hint.
  hint = 2;
  ASSERT_TRUE(table.FastNearestIntersection(Down(0.5, 1.5, 5), hit, distance, hint, 1));
  EXPECT_EQ(hint, 1u);
  EXPECT_DOUBLE_EQ(hit.z, 0.0);
  // Hints beyond the table are not used; index 0 is never a hint.
  hint = 77;
  ASSERT_TRUE(table.FastNearestIntersection(Down(0.5, 1.5, 5), hit, distance, hint, 99));
  EXPECT_EQ(hint, 3u);
  hint = 0;
  ASSERT_TRUE(table.FastNearestIntersection(Down(1.5, 0.5, 0.5), hit, distance, hint, 0));
  EXPECT_EQ(hint, 0u);  // only triangle 0 lies ahead
  EXPECT_DOUBLE_EQ(distance, 0.5);

  // A miss changes nothing.
  hint = 3;
  hit = VxPoint3d(9, 9, 9);
  distance = 42;
  EXPECT_FALSE(table.FastNearestIntersection(Down(5, 5, 5), hit, distance, hint, 2));
  EXPECT_EQ(hint, 3u);
  EXPECT_EQ(hit.x, 9.0);
  EXPECT_EQ(distance, 42.0);
  EXPECT_FALSE(VxMeshIntersection().FastNearestIntersection(Down(1, 1, 5), hit, distance, hint, 0));

  // On a shared edge the lower index wins the search.
  hint = 0;
  ASSERT_TRUE(table.FastNearestIntersection(Down(1.25, 1.25, 0.5), hit, distance, hint, 0));
  EXPECT_EQ(hint, 0u);
  ASSERT_TRUE(table.FastNearestIntersection(Down(1.25, 1.25, 5), hit, distance, hint, 0));
  EXPECT_EQ(hint, 2u);
}
