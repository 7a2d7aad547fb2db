// The surface mesh: faces, boxes, clipping, transforming, triangulating.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "cad/surface/VxSurface.h"
#include "cad/surface/tests/SurfaceTestSupport.h"

namespace {

// Tests the surface mesh as a vertex list plus faces that refer to it by index. AddFace stores
// indices unchecked, so the tests look at how the later steps (fetching points, clipping,
// triangulating) deal with bad ones. Most start from SquareAndFarPoint, whose fifth vertex gives
// faces that a box around the square must drop.
std::vector<int> Face(const VxSurface& s, int f) {
  const auto face = s.GetFace(f);
  return {face.begin(), face.end()};
}

// A unit square of four vertices (0 ... 3) at z 0 and one vertex (4) far off.
VxSurface SquareAndFarPoint() {
  VxSurface s;
  s.AddVertex(0, 0, 0);
  s.AddVertex(1, 0, 0);
  s.AddVertex(1, 1, 0);
  s.AddVertex(0, 1, 0);
  s.AddVertex(10, 10, 10);
  return s;
}

}  // namespace

TEST(VxSurface, CountsFacesAndPoints) {
  VxSurface s = SquareAndFarPoint();
  // Vertices alone don't make a surface valid; it needs faces.
  EXPECT_FALSE(s.IsValid());
  s.AddFace({0, 1, 2});
  // A face without indices is kept and takes number 1, so the next one is number 2.
  s.AddFace({});
  s.AddFace({3, 2, 4, 0});
  EXPECT_TRUE(s.IsValid());
  EXPECT_EQ(s.GetFaceCount(), 3);
  EXPECT_EQ(Face(s, 1), std::vector<int>{});
  EXPECT_EQ(Face(s, 2), (std::vector<int>{3, 2, 4, 0}));

  std::vector<VxPoint3d> points;
  ASSERT_TRUE(s.GetFacePoints(points, 2));
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[2].x, 10.0);
  // A face number out of range returns false and leaves the earlier four points in the vector.
  EXPECT_FALSE(s.GetFacePoints(points, 3));
  EXPECT_FALSE(s.GetFacePoints(points, -1));
  EXPECT_EQ(points.size(), 4u);

  s.ReserveVertices(-5);  // ignored
  s.ReserveFaces(-5);
  EXPECT_EQ(s.GetVertexCount(), 5);

  VxSurface moved = std::move(s);
  EXPECT_EQ(moved.GetFaceCount(), 3);
  s.AddFace({0, 1, 2});  // a moved-from surface is a usable empty one
  EXPECT_EQ(s.GetFaceCount(), 1);
}

TEST(VxSurface, BadIndicesHaveNoPointsAndAreClipped) {
  VxSurface s = SquareAndFarPoint();
  s.AddFace({0, 1, 2});
  s.AddFace({0, 5, 2});  // 5: no such vertex
  s.AddFace({-1, 1, 2});
  EXPECT_FALSE(s.HasValidIndices());
  std::vector<VxPoint3d> points;
  EXPECT_FALSE(s.GetFacePoints(points, 1));
  EXPECT_FALSE(s.GetFacePoints(points, 2));
  EXPECT_TRUE(points.empty());

  const VxBoundingBox3d everything(-100, -100, -100, 100, 100, 100);
  EXPECT_FALSE(s.IsFaceInBox(everything, 1));
  // Differs from a face with bad indices, which counts as outside.
  EXPECT_TRUE(s.IsFaceInBox(everything, 7));  // a face number out of range
  // Returns the number of faces removed: the two with bad indices go even though the box holds
  // every vertex.
  EXPECT_EQ(s.ClipToBox(everything), 2);
  EXPECT_TRUE(s.HasValidIndices());
}

TEST(VxSurface, ClipToBoxKeepsOrderAndVertices) {
  VxSurface s = SquareAndFarPoint();
  s.AddFace({0, 1, 2});
  s.AddFace({0, 1, 4});
  s.AddFace({2, 3, 0});
  s.AddFace({4, 4, 4});
  EXPECT_EQ(s.ClipToBox(VxBoundingBox3d(-1, -1, -1, 20, 20, 20)), 0);
  EXPECT_EQ(s.GetFaceCount(), 4);

  // Bounds count as inside.
  EXPECT_EQ(s.ClipToBox(VxBoundingBox3d(0, 0, 0, 1, 1, 0)), 2);
  ASSERT_EQ(s.GetFaceCount(), 2);
  EXPECT_EQ(Face(s, 0), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Face(s, 1), (std::vector<int>{2, 3, 0}));
  EXPECT_EQ(s.GetVertexCount(), 5);
}

TEST(VxSurface, TransformBy) {
  VxSurface s = SquareAndFarPoint();
  // The right factor acts first: 10 * 2 + 1 = 21. The other order would give 22.
  s.TransformBy(VxAffinMap3d::Translate(1, 2, 3) * VxAffinMap3d::Scale(2, 2, 2));
  EXPECT_EQ(s.GetVertex(4).x, 21.0);
  EXPECT_EQ(s.GetVertex(2).y, 4.0);
  EXPECT_EQ(s.GetVertex(0).z, 3.0);
}

TEST(VxSurface, TriangulateFaces) {
  VxSurface s;
  // A regular pentagon (0 ... 4) and a square (5 ... 8).
  for (int i = 0; i < 5; ++i) s.AddVertex(std::cos(2 * M_PI * i / 5), std::sin(2 * M_PI * i / 5), 1);
  for (const auto& p : std::vector<VxPoint3d>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}) s.AddVertex(p);
  s.AddFace({7, 8, 5});        // a triangle stays as it is
  s.AddFace({0, 1, 2, 3, 4});  // three triangles
  s.AddFace({5, 6});           // none
  s.AddFace({8, 7, 6, 5});     // two, with the face's own indices
  s.AddFace({5, 6, 99, 7});    // a bad index: none

  MessageLog log;
  s.TriangulateFaces(&log);
  // 1 + 3 + 0 + 2 + 0 = 6. The triangles keep the order of their faces: 0 from the triangle, 1 to
  // 3 from the pentagon, 4 and 5 from the square.
  ASSERT_EQ(s.GetFaceCount(), 6);
  EXPECT_EQ(Face(s, 0), (std::vector<int>{7, 8, 5}));
  for (int f = 1; f < 4; ++f)
    for (int i : Face(s, f)) EXPECT_LT(i, 5);
  for (int f = 4; f < 6; ++f)
    for (int i : Face(s, f)) EXPECT_TRUE(i >= 5 && i <= 8);
  ASSERT_EQ(log.m_Messages.size(), 1u);
  EXPECT_EQ(log.m_Messages[0].first, 0);
  // rfind from position 0 tests the beginning of the text; what follows the bracket is left open.
  EXPECT_EQ(log.m_Messages[0].second.rfind("\nTriangles: 5 -> 6 (", 0), 0u) << log.m_Messages[0].second;
}
