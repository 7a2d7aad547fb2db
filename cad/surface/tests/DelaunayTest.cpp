// The terrain triangulation: edge cases, the empty-circle property, counts,
// coverage, orientation and translation, and the 2.5D modeller's frame.

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "cad/surface/VxDelaunay.h"
#include "cad/surface/VxExactPredicates.h"
#include "cad/surface/VxTriangulate25D.h"
#include "cad/surface/tests/SurfaceTestSupport.h"

namespace {

// Triangulates point lists in the plane and holds the result against properties that any Delaunay
// triangulation has, instead of stored output. Lists become a vertex set, the set yields triangles
// as index triples, and one shared helper measures these against the set's vertices and a
// separately built convex hull. Indices follow the set's own order, by x and then y, not the order
// of insertion, so expected triples must be read that way. The last tests feed the 2.5D modeller,
// comparing a turned frame with plain local coordinates and trying input that gives no faces.
struct P {
  double x, y, z;
};

using Triple = std::tuple<int, int, int>;

// Order matters where points share x and y: the first one's height stays, so the set may hold
// fewer vertices than the list has points.
VxDelaunayVertexSet SetOf(const std::vector<P>& points) {
  VxDelaunayVertexSet set;
  for (const P& p : points) set.Insert(p.x, p.y, p.z);
  return set;
}

std::vector<VxDelaunayTriangle> Triangulate(const VxDelaunayVertexSet& set) {
  std::vector<VxDelaunayTriangle> t;
  VxDelaunayTriangulate(set, t);
  return t;
}

// Drops the circumcentre and radius, which change under translation, so that two runs can be
// compared exactly by index.
std::vector<Triple> Triples(const std::vector<VxDelaunayTriangle>& t) {
  std::vector<Triple> r;
  for (const auto& x : t) r.emplace_back(x.c0, x.c1, x.c2);
  return r;
}

// Signed, positive for counter-clockwise corners: (0, 0), (1, 0), (0, 1) gives (1 x 1 - 0 x 0) / 2
// = 0.5. It is rounded, so it serves for sums, while orientation is decided by VxOrient2d.
double Area(const VxDelaunayVertex& a, const VxDelaunayVertex& b, const VxDelaunayVertex& c) {
  return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2.0;
}

// Area of the convex hull (monotone chain).
double HullArea(std::vector<VxDelaunayVertex> p) {
  // Both chains need the points by x, with ties broken by y.
  std::sort(p.begin(), p.end(), [](const auto& a, const auto& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // The lower chain adds at most n points and the upper n - 1, so 2n places suffice.
  std::vector<VxDelaunayVertex> h(2 * p.size());
  std::size_t k = 0;
  // Lower chain, left to right. A point that makes no strict left turn is popped, so points along
  // a hull side drop out as well; the area is the same without them.
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && VxOrient2d(h[k - 2].x, h[k - 2].y, h[k - 1].x, h[k - 1].y, p[i].x, p[i].y) <= 0) --k;
    h[k++] = p[i];
  }
  // Upper chain, right to left. The bound t keeps the pops from eating into the finished lower
  // chain. The list must not be empty, since p.size() - 1 is unsigned. The walk ends on p[0],
  // which closes the ring.
  for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && VxOrient2d(h[k - 2].x, h[k - 2].y, h[k - 1].x, h[k - 1].y, p[i - 1].x, p[i - 1].y) <= 0) --k;
    h[k++] = p[i - 1];
  }
  // Cross products taken from h[0] keep the terms small far from the origin. A unit square adds up
  // to 0 + 1 + 1 + 0 = 2, halved to 1.
  double area = 0.0;
  for (std::size_t i = 0; i + 1 < k; ++i)
    area += (h[i].x - h[0].x) * (h[i + 1].y - h[0].y) - (h[i + 1].x - h[0].x) * (h[i].y - h[0].y);
  return area / 2.0;
}

// Every property a Delaunay triangulation of the set must have.
void ExpectDelaunay(const VxDelaunayVertexSet& set, const std::vector<VxDelaunayTriangle>& t, const char* name) {
  const auto& v = set.Vertices();
  const int n = static_cast<int>(v.size());
  // Neighbouring counter-clockwise triangles run along their common edge in opposite directions,
  // so the key must compare equal both ways for the counts to work.
  std::map<VxDelaunayEdge, int> edges;
  std::set<int> used;
  double area = 0.0;
  for (const auto& tri : t) {
    const VxDelaunayVertex &a = v[tri.c0], &b = v[tri.c1], &c = v[tri.c2];
    ASSERT_GT(VxOrient2d(a.x, a.y, b.x, b.y, c.x, c.y), 0) << name;
    // The smallest index comes first, which fixes one of the three rotations of a triangle and
    // makes triples comparable between runs.
    ASSERT_TRUE(tri.c0 < tri.c1 && tri.c0 < tri.c2) << name;
    // Zero is allowed because the triangle's own corners, and other points on the same circle,
    // give exactly zero.
    for (int i = 0; i < n; ++i)
      ASSERT_LE(VxInCircle(a.x, a.y, b.x, b.y, c.x, c.y, v[i].x, v[i].y), 0) << name << ": point " << i;
    ++edges[VxDelaunayEdge(tri.c0, tri.c1)];
    ++edges[VxDelaunayEdge(tri.c1, tri.c2)];
    ++edges[VxDelaunayEdge(tri.c2, tri.c0)];
    used.insert({tri.c0, tri.c1, tri.c2});
    area += Area(a, b, c);
  }
  int border = 0;
  for (const auto& [edge, count] : edges) {
    // An edge with one triangle lies on the border, one with two lies inside; three would mean
    // overlap.
    ASSERT_LE(count, 2) << name;
    border += count == 1;
  }
  // Every point is a vertex, the triangles fill the hull without overlap.
  EXPECT_EQ(static_cast<int>(used.size()), n) << name;
  // Euler's formula for n points and b border edges gives 2n - 2 - b triangles. A square has 8 - 2
  // - 4 = 2, a 3 x 3 grid 18 - 2 - 8 = 8.
  EXPECT_EQ(static_cast<int>(t.size()), 2 * n - 2 - border) << name;
  EXPECT_NEAR(area, HullArea(v), 1e-9 * HullArea(v) + 1e-12) << name;  // floating areas of slivers
  // Ordered by circumcentre.
  for (std::size_t i = 1; i < t.size(); ++i)
    EXPECT_TRUE(t[i - 1].cx < t[i].cx || (t[i - 1].cx == t[i].cx && t[i - 1].cy <= t[i].cy)) << name;
}

std::vector<P> Grid(int nx, int ny, double step = 1.0) {
  std::vector<P> p;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) p.push_back({i * step, j * step, double(i + j)});
  return p;
}

// The generator is passed by reference, so successive calls go on in its sequence, and the braces
// draw x, y and z in that order.
std::vector<P> RandomPoints(std::mt19937& random, int n, double size) {
  std::uniform_real_distribution<double> c(0.0, size);
  std::vector<P> p;
  for (int i = 0; i < n; ++i) p.push_back({c(random), c(random), c(random)});
  return p;
}

}  // namespace

TEST(VxDelaunayTriangulate, EdgeCases) {
  EXPECT_TRUE(Triangulate(SetOf({{0, 0, 0}, {1, 0, 0}})).empty());
  EXPECT_TRUE(Triangulate(SetOf({{0, 0, 0}, {1, 0, 0}, {0, 0, 5}, {1, 0, 7}})).empty());  // two distinct
  // Collinear points span no area, be they along an axis or, as in the next case, out of order
  // along y = 2x.
  EXPECT_TRUE(Triangulate(SetOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}})).empty());
  EXPECT_TRUE(Triangulate(SetOf({{0, 0, 0}, {1, 2, 0}, {2, 4, 0}, {-3, -6, 0}, {0.5, 1, 0}})).empty());

  const auto one = Triangulate(SetOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  ASSERT_EQ(one.size(), 1u);
  // Vertex order: (0, 0), (0, 1), (1, 0); counter-clockwise from 0.
  EXPECT_EQ(Triples(one), std::vector<Triple>{Triple(0, 2, 1)});
  // The circumcentre of a right triangle is the middle of its hypotenuse, here (0.5, 0.5), and r2
  // = 0.25 + 0.25.
  EXPECT_DOUBLE_EQ(one[0].cx, 0.5);
  EXPECT_DOUBLE_EQ(one[0].cy, 0.5);
  EXPECT_DOUBLE_EQ(one[0].r2, 0.5);

  // All four corners lie on one circle, so either diagonal is valid; the count and the properties
  // are checked, not the indices.
  const VxDelaunayVertexSet square = SetOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  const auto two = Triangulate(square);
  ASSERT_EQ(two.size(), 2u);
  ExpectDelaunay(square, two, "square");

  // The first point sampled at a place keeps its height.
  const VxDelaunayVertexSet twice = SetOf({{0, 0, 1}, {1, 0, 2}, {0, 1, 3}, {1, 0, 9}});
  ASSERT_EQ(twice.Count(), 3);
  // Index 2 is (1, 0), inserted with height 2 and later with 9.
  EXPECT_EQ(twice.Vertices()[2].z, 2.0);
  EXPECT_EQ(Triangulate(twice).size(), 1u);
}

TEST(VxDelaunayTriangulate, PointsBeyondTheLargestCoordinateTakeNoPart) {
  // Spanning +-1e308, the box is infinite: such points are left out, the
  // others are triangulated as if alone.
  const VxDelaunayVertexSet far =
      SetOf({{-1e308, -1e308, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1e308, 1e308, 0}, {1e61, 0, 0}, {0, -2e60, 0}});
  // The set itself keeps all seven points. Only the triangulation passes over some, so the triple
  // below still uses indices of the full set.
  ASSERT_EQ(far.Count(), 7);
  const auto three = Triangulate(far);
  ASSERT_EQ(three.size(), 1u);
  // Vertex order: (-1e308, .), (0, -2e60), (0, 0), (0, 1), (1, 0), (1e61, 0), (1e308, .).
  EXPECT_EQ(Triples(three), std::vector<Triple>{Triple(2, 4, 3)});
  EXPECT_DOUBLE_EQ(three[0].cx, 0.5);
  EXPECT_DOUBLE_EQ(three[0].cy, 0.5);
  EXPECT_TRUE(Triangulate(SetOf({{-1e308, 0, 0}, {1e308, 0, 0}, {0, 1e308, 0}, {0, 0, 0}})).empty());

  // Up to the bound the decisions stay exact.
  const VxDelaunayVertexSet large =
      SetOf({{-1e60, -1e60, 0}, {1e60, -1e60, 0}, {1e60, 1e60, 0}, {-1e60, 1e60, 0}, {3e59, 1e58, 0}});
  const auto four = Triangulate(large);
  // Four hull corners and one inner point: 2 x 5 - 2 - 4 = 4.
  EXPECT_EQ(four.size(), 4u);
  ExpectDelaunay(large, four, "large");
}

TEST(VxDelaunayTriangulate, Grids) {
  // Each cell gives two triangles, so the count is 2(nx - 1)(ny - 1): 2 x 9 x 9 = 162 for 10 x 10
  // points.
  for (const auto& [nx, ny, count] :
       std::vector<std::tuple<int, int, std::size_t>>{{3, 3, 8}, {10, 10, 162}, {2, 7, 12}}) {
    const VxDelaunayVertexSet set = SetOf(Grid(nx, ny));
    const auto t = Triangulate(set);
    EXPECT_EQ(t.size(), count) << nx << " x " << ny;
    ExpectDelaunay(set, t, "grid");
    // The same input gives the same triangulation.
    EXPECT_EQ(Triples(Triangulate(SetOf(Grid(nx, ny)))), Triples(t));
  }
}

TEST(VxDelaunayTriangulate, RandomSetsAreDelaunay) {
  std::mt19937 random(50);
  for (int round = 0; round < 60; ++round) {
    // Sizes run within 3 to 200; round 1 gives 3 + 37 = 40.
    const int n = 3 + (round * 37) % 198;
    const VxDelaunayVertexSet set = SetOf(RandomPoints(random, n, 100.0));
    ExpectDelaunay(set, Triangulate(set), "random");
  }
  // Small integer coordinates: repeats, collinear runs and circles through
  // four and more points everywhere.
  for (int round = 0; round < 30; ++round) {
    // The 120 points fall on 7 x 7 = 49 places at the narrowest and 11 x 11 = 121 at the widest.
    std::uniform_int_distribution<int> c(0, 6 + round % 5);
    std::vector<P> p;
    for (int i = 0; i < 120; ++i) p.push_back({double(c(random)), double(c(random)), 0.0});
    const VxDelaunayVertexSet set = SetOf(p);
    ExpectDelaunay(set, Triangulate(set), "integer");
  }
}

TEST(VxDelaunayTriangulate, NearlyCollinearAndCocircularPoints) {
  // Points on a circle, and points within a few units in the last place of
  // one line: only exact predicates decide these.
  std::vector<P> circle;
  for (int i = 0; i < 64; ++i)
    circle.push_back({2.6e6 + 10 * std::cos(i * M_PI / 32), 1.2e6 + 10 * std::sin(i * M_PI / 32), 0});
  circle.push_back({2.6e6, 1.2e6, 0});
  const VxDelaunayVertexSet round = SetOf(circle);
  ExpectDelaunay(round, Triangulate(round), "circle");

  std::vector<P> line;
  // The products 0.1 * i and 0.3 * i are rounded separately, which pushes points off y = 3x by
  // tiny amounts.
  for (int i = 0; i < 50; ++i) line.push_back({0.1 * i, 0.3 * i + (i % 3 - 1) * 1e-17, 0});
  const VxDelaunayVertexSet thin = SetOf(line);
  const auto t = Triangulate(thin);
  // No triangles at all is an accepted answer for points this close to a line, but any triangles
  // returned must pass in full.
  if (!t.empty()) ExpectDelaunay(thin, t, "line");
}

TEST(VxDelaunayTriangulate, TranslationKeepsTheTriangles) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> c(0, 1000 * 1024);
  std::vector<P> exact;  // multiples of 1/1024: translated without rounding
  for (int i = 0; i < 500; ++i) exact.push_back({c(random) / 1024.0, c(random) / 1024.0, 0});
  std::vector<P> moved = exact;
  for (P& p : moved) {
    p.x += 2.6e6;
    p.y += 1.2e6;
  }
  // Compared unsorted: after an exact shift even the order of the triangles has to stay.
  EXPECT_EQ(Triples(Triangulate(SetOf(moved))), Triples(Triangulate(SetOf(exact))));

  // Any doubles: the same set of triangles.
  const std::vector<P> any = RandomPoints(random, 300, 1000.0);
  std::vector<P> anyMoved = any;
  for (P& p : anyMoved) {
    p.x += 2.6e6;
    p.y += 1.2e6;
  }
  // Here the shift rounds x by up to about 2.3e-10, which can swap triangles with nearly equal
  // circumcentres, so both lists are sorted first.
  auto a = Triples(Triangulate(SetOf(any))), b = Triples(Triangulate(SetOf(anyMoved)));
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
}

TEST(Triangulate25D, RotatedFrameEqualsTheFrameAsWorld) {
  std::mt19937 random(25);
  const std::vector<P> local = RandomPoints(random, 200, 50.0);
  // A frame turned by 30 degrees about its x axis, away from the origin.
  const VxAffinMap3d frame = VxAffinMap3d::Translate(100, 200, 300) * VxAffinMap3d::RotX(M_PI / 6);
  VxBoundingBox3d worldBox, localBox;
  std::vector<VxPoint3d> world;
  for (const P& p : local) {
    world.push_back(frame.Transform(VxPoint3d(p.x, p.y, p.z)));
    worldBox.Update(world.back());
    localBox.Update(p.x, p.y, p.z);
  }
  MessageLog log;
  const VxSurface seen = Triangulate25D(
      worldBox, [&](VxSurfaceSampler& s) { s.AddMeshVertices(world); }, frame, &log);
  // The reference run: the same points in local coordinates, under the identity frame and added
  // one by one.
  const VxSurface flat = Triangulate25D(
      localBox,
      [&](VxSurfaceSampler& s) {
        for (const P& p : local) s.AddPoint({p.x, p.y, p.z});
      },
      VxAffinMap3d(), nullptr);
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"\nTrianguliere 200 Punkte."});
  ASSERT_EQ(seen.GetVertexCount(), 200);
  // Faces are compared index by index, so both runs must also number their vertices alike.
  ASSERT_EQ(seen.GetFaceCount(), flat.GetFaceCount());
  for (int f = 0; f < seen.GetFaceCount(); ++f) {
    const auto a = seen.GetFace(f), b = flat.GetFace(f);
    ASSERT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << f;
  }
  for (int i = 0; i < seen.GetVertexCount(); ++i)
    EXPECT_LT(seen.GetVertex(i).Distance(frame.Transform(flat.GetVertex(i))), 1e-9);
}

TEST(Triangulate25D, TooFewPoints) {
  const VxSurface s = Triangulate25D(
      VxBoundingBox3d(0, 0, 0, 1, 1, 1),
      [](VxSurfaceSampler& sampler) {
        sampler.AddLine({0, 0, 0}, {1, 1, 1});
      },
      VxAffinMap3d(), nullptr);
  // More than two vertices shows that the line is subdivided. They stay in the surface although,
  // being collinear in plan, they form no face.
  EXPECT_GT(s.GetVertexCount(), 2);  // a line sampled at 1/250 of the box diagonal
  EXPECT_EQ(s.GetFaceCount(), 0);
  // A frame scaled by 0 in x has no inverse; the result then lacks vertices too, not just faces.
  EXPECT_EQ(Triangulate25D(VxBoundingBox3d(), {}, VxAffinMap3d::Scale(0, 1, 1), nullptr).GetVertexCount(), 0);
}
