// Colours, shape parameters and the shapes' primitives, without a context.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <limits>
#include <set>

#include "opengl/COpenGlColor.h"
#include "opengl/GlAuxParameter.h"
#include "opengl/GlAuxShapes.h"

namespace {

// Checks colour conversion, the shape parameters and the vertices of box, cross and doughnut as
// plain data. The shape functions return lists of primitives, each with a GL mode and vertices
// carrying position and normal, so nothing has to be drawn to inspect them. Position and Normal
// turn a vertex into a P3 for exact comparison; the doughnut's coordinates are computed from
// angles and are compared with a tolerance instead.
struct P3 {
  double x, y, z;
  bool operator<(const P3& o) const { return std::tie(x, y, z) < std::tie(o.x, o.y, o.z); }
  // No tolerance, but -0.0 equals 0.0, so the sign of a zero in a normal does not matter.
  bool operator==(const P3& o) const { return x == o.x && y == o.y && z == o.z; }
};

P3 Position(const GlShapeVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }

P3 Normal(const GlShapeVertex& v) { return {v.normal[0], v.normal[1], v.normal[2]}; }

}  // namespace

TEST(Color, BytesDividedBy256) {
  const COpenGlColor pink(255, 0, 128);
  // 255 / 256 = 0.99609375: a full byte stays just below 1, while alpha is set to exactly 1.
  EXPECT_EQ(pink.RGBA()[0], 0.99609375f);
  EXPECT_EQ(pink.RGBA()[1], 0.0f);
  EXPECT_EQ(pink.RGBA()[2], 0.5f);
  EXPECT_EQ(pink.RGBA()[3], 1.0f);
  // The same colour as 0x00BBGGRR.
  const unsigned int colorref = 0x008000FFu;
  // From the low byte up: 0xFF red, 0x00 green, 0x80 = 128 blue. The top byte is 0, yet alpha has
  // to be 1 as for pink.
  const COpenGlColor fromRef(colorref);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(fromRef.RGBA()[i], pink.RGBA()[i]);
  const COpenGlColor none;
  // Here alpha is 0 too, unlike in colours built from bytes.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(none.RGBA()[i], 0.0f);
  const float values[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  COpenGlColor copy(values);
  copy.Alpha() = 0.5f;
  // Floats are taken as they are, without the division by 256.
  EXPECT_EQ(copy.RGBA()[0], 0.1f);
  EXPECT_EQ(copy.RGBA()[3], 0.5f);
}

TEST(AuxParameter, CountsIndexAndEquality) {
  const GlAuxParameter counts[] = {GlAuxParameter(),
                                   GlAuxParameter(1),
                                   GlAuxParameter(1, 2),
                                   GlAuxParameter(1, 2, 3),
                                   GlAuxParameter(1, 2, 3, 4),
                                   GlAuxParameter(1, 2, 3, 4, 5),
                                   GlAuxParameter(1, 2, 3, 4, 5, 6)};
  for (int n = 0; n <= 6; ++n) {
    GlAuxParameter p = counts[n];
    EXPECT_EQ(p.GetCount(), n);
    // Value i is i + 1, so reading a neighbouring slot would show.
    for (int i = 0; i < n; ++i) EXPECT_EQ(p[i], i + 1.0);
    // An index at or beyond the count refers to value 0.
    EXPECT_EQ(&p[n], &p[0]);
    // Addresses are compared, because equal values would not prove that the index refers to the
    // same slot.
    EXPECT_EQ(&p[6], &p[0]);
    EXPECT_EQ(&p[-1], &p[0]);
  }
  GlAuxParameter p(7, 8, 9);
  p[5] = 42;  // beyond the count: writes value 0
  EXPECT_EQ(p[0], 42.0);
  // Resizing discards the old contents, including the 42 just written, and leaves zeros.
  EXPECT_EQ(p.SetSize(2), 1);
  EXPECT_EQ(p.GetCount(), 2);
  EXPECT_EQ(p[0], 0.0);
  EXPECT_EQ(p[1], 0.0);

  // Equal only with the same count and bit-identical values.
  EXPECT_TRUE(GlAuxParameter(1, 8) == GlAuxParameter(1, 8));
  EXPECT_FALSE(GlAuxParameter(1, 8) == GlAuxParameter(1, 9));
  EXPECT_FALSE(GlAuxParameter(1) == GlAuxParameter(1, 0));
  // 0.1 + 0.2 differs from 0.3 in the last bits, which is enough to be unequal.
  EXPECT_FALSE(GlAuxParameter(0.1 + 0.2) == GlAuxParameter(0.3));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN is unequal to itself, so parameters holding one do not match even when built alike.
  EXPECT_FALSE(GlAuxParameter(nan) == GlAuxParameter(nan));
  EXPECT_FALSE(GlAuxParameter(1, nan).IsFinite());
  EXPECT_FALSE(GlAuxParameter(std::numeric_limits<double>::infinity()).IsFinite());
  EXPECT_TRUE(GlAuxParameter(1, 2).IsFinite());
}

TEST(AuxShapes, BoxCornersAndReversedBounds) {
  // Three different extents, so that swapped axes would show.
  const GlShape box = GlBoxShape(0, 1, 0, 2, 0, 3, GL_QUADS);
  // Stops the test here if a face is missing, since the loops below index all six.
  ASSERT_EQ(box.size(), 6u);
  // Corners 0 to 3 lie at x = 0, and 4 to 7 repeat them at x = 1.
  const P3 corner[8] = {{0, 0, 0}, {0, 0, 3}, {0, 2, 3}, {0, 2, 0}, {1, 0, 0}, {1, 0, 3}, {1, 2, 3}, {1, 2, 0}};
  struct Face {
    P3 normal;
    int corners[4];
  };
  // The corner order runs counter-clockwise seen from outside: for face 0 the edges (0, 0, 3) and
  // (0, 2, 0) have the cross product (-6, 0, 0), along its normal.
  const Face faces[6] = {{{-1, 0, 0}, {0, 1, 2, 3}}, {{0, 1, 0}, {3, 2, 6, 7}}, {{1, 0, 0}, {7, 6, 5, 4}},
                         {{0, -1, 0}, {4, 5, 1, 0}}, {{0, 0, 1}, {5, 6, 2, 1}}, {{0, 0, -1}, {7, 4, 0, 3}}};
  for (int f = 0; f < 6; ++f) {
    EXPECT_EQ(box[f].mode, static_cast<unsigned int>(GL_QUADS));
    ASSERT_EQ(box[f].vertices.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Position(box[f].vertices[i]), corner[faces[f].corners[i]]) << f << "," << i;
      EXPECT_EQ(Normal(box[f].vertices[i]), faces[f].normal);
    }
  }
  // Bounds in either order give the same box.
  const GlShape reversed = GlBoxShape(1, 0, 2, 0, 3, 0, GL_QUADS);
  // Compared vertex by vertex, so the winding has to survive reversed bounds as well.
  for (int f = 0; f < 6; ++f)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Position(reversed[f].vertices[i]), Position(box[f].vertices[i]));
  EXPECT_EQ(GlBoxShape(0, 1, 0, 1, 0, 1, GL_LINE_LOOP)[0].mode, static_cast<unsigned int>(GL_LINE_LOOP));
}

TEST(AuxShapes, Crosses) {
  const GlShape flat = GlCross2dShape(-1, 1, -2, 2);
  ASSERT_EQ(flat.size(), 1u);
  EXPECT_EQ(flat[0].mode, static_cast<unsigned int>(GL_LINES));
  // Two separate lines of two vertices each, both in the plane z = 0.
  ASSERT_EQ(flat[0].vertices.size(), 4u);
  EXPECT_EQ(Position(flat[0].vertices[0]), (P3{-1, 0, 0}));
  EXPECT_EQ(Position(flat[0].vertices[3]), (P3{0, 2, 0}));
  for (const GlShapeVertex& v : flat[0].vertices) EXPECT_EQ(Normal(v), (P3{0, 0, 1}));

  // Three rectangles in one primitive, with the unnormalised normals.
  const GlShape cross = GlCross3dShape(1, -1, 1, -1, 1, -1, GL_QUADS);
  ASSERT_EQ(cross.size(), 1u);
  ASSERT_EQ(cross[0].vertices.size(), 12u);
  const P3 normals[3] = {{0, -1, 1}, {0, -1, 1}, {-1, 1, 0}};
  for (int r = 0; r < 3; ++r) {
    std::set<double> zeroAxis;
    for (int i = 0; i < 4; ++i) {
      const GlShapeVertex& v = cross[0].vertices[4 * r + i];
      EXPECT_EQ(Normal(v), normals[r]);
      // Each rectangle lies in one coordinate plane through the origin.
      zeroAxis.insert(v.position[r == 0 ? 1 : (r == 1 ? 2 : 0)]);
    }
    // A set holding only 0 means that all four corners lie in that plane.
    EXPECT_EQ(zeroAxis, std::set<double>{0.0});
  }
  // The bounds are ordered: the first corner is the smallest.
  EXPECT_EQ(Position(cross[0].vertices[0]), (P3{-1, 0, -1}));
}

TEST(AuxShapes, Doughnut) {
  // No rings or no sides: no primitive at all.
  for (auto [sides, rings] : {std::pair{8, 0}, {8, -2}, {0, 6}, {-1, 6}})
    EXPECT_TRUE(GlDoughnutShape(0.2, 1.0, sides, rings, GL_QUADS).empty()) << sides << "," << rings;

  const double r = 0.25, R = 1.0;
  const GlShape torus = GlDoughnutShape(r, R, 4, 6, GL_LINE_LOOP);
  // 4 sides times 6 rings give 24 cells, each a primitive of its own.
  ASSERT_EQ(torus.size(), 24u);
  for (const GlShapePrimitive& cell : torus) {
    EXPECT_EQ(cell.mode, static_cast<unsigned int>(GL_LINE_LOOP));
    ASSERT_EQ(cell.vertices.size(), 4u);
    for (const GlShapeVertex& v : cell.vertices) {
      // On the tube around the ring in the x-y plane, normal along the
      // tube's radius.
      const double ring = std::hypot(v.position[0], v.position[1]);
      EXPECT_NEAR(std::hypot(ring - R, v.position[2]), r, 1e-12);
      const double n = std::hypot(v.normal[0], v.normal[1], v.normal[2]);
      EXPECT_NEAR(n, 1.0, 1e-12);
      // Cosine of the angle around the tube: 1 on the outer side, -1 on the inner side, where the
      // normal points towards the axis. The division by ring below cannot hit 0, as ring is at
      // least R - r = 0.75.
      const double scale = (ring - R) / r;
      EXPECT_NEAR(v.normal[0], v.position[0] / ring * scale, 1e-12);
      EXPECT_NEAR(v.normal[2], v.position[2] / r, 1e-12);
    }
  }
  // The first cell: (θ0, φ1), (θ1, φ1), (θ1, φ0), (θ0, φ0) with θ going
  // clockwise seen from +z.
  const auto& first = torus[0].vertices;
  // Vertex 3 is the starting point (θ0, φ0) at (1.25, 0, 0); vertex 2 differs from it only in θ
  // and vertex 0 only in φ, so each shows one direction of travel.
  EXPECT_NEAR(first[3].position[0], R + r, 1e-12);
  EXPECT_NEAR(first[3].position[1], 0.0, 1e-12);
  EXPECT_LT(first[2].position[1], 0.0);
  EXPECT_GT(first[0].position[2], 0.0);
}
