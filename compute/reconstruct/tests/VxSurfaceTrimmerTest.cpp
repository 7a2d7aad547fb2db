// Trimming of reconstructed surfaces at a threshold of their vertex values.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "compute/reconstruct/VxSurfaceTrimmer.h"
#include "compute/reconstruct/tests/ReconstructTestSupport.h"

using namespace reconstructtest;

namespace {

// A closed sphere of latitude rings (poles included), values = z.
Surface UvSphere(int rings, int segments) {
  Surface s;
  s.vertices.push_back({0, 0, 1, 1});
  for (int r = 1; r < rings; ++r) {
    const double theta = M_PI * r / rings;
    for (int k = 0; k < segments; ++k) {
      const double phi = 2 * M_PI * k / segments;
      const float z = float(std::cos(theta));
      s.vertices.push_back({float(std::sin(theta) * std::cos(phi)), float(std::sin(theta) * std::sin(phi)), z, z});
    }
  }
  s.vertices.push_back({0, 0, -1, -1});
  const int south = static_cast<int>(s.vertices.size()) - 1;
  auto at = [&](int r, int k) { return 1 + (r - 1) * segments + (k % segments); };
  for (int k = 0; k < segments; ++k) {
    s.polygons.push_back({0, at(1, k), at(1, k + 1)});
    s.polygons.push_back({south, at(rings - 1, k + 1), at(rings - 1, k)});
    for (int r = 1; r + 1 < rings; ++r) {
      s.polygons.push_back({at(r, k), at(r + 1, k), at(r + 1, k + 1)});
      s.polygons.push_back({at(r, k), at(r + 1, k + 1), at(r, k + 1)});
    }
  }
  return s;
}

class SurfaceTrimmer : public ::testing::Test {
 protected:
  // Trims the surface with the settings and reads the result back.
  Surface Trimmed(const Surface& in, const VxSurfaceTrimmer::Settings& settings) {
    const std::string input = dir.Path("in.ply"), output = dir.Path("out.ply");
    WriteSurface(input, in);
    VxSurfaceTrimmer trimmer;
    EXPECT_TRUE(trimmer.Run(input, output, settings)) << trimmer.GetError();
    Surface out;
    EXPECT_TRUE(ReadSurface(output, out));
    return out;
  }
  static VxSurfaceTrimmer::Settings Cut(float threshold, int smooth = 0, float ratio = 0.0f, bool polygons = false) {
    VxSurfaceTrimmer::Settings s;
    s.threshold = threshold;
    s.smoothPasses = smooth;
    s.islandAreaRatio = ratio;
    s.polygonMesh = polygons;
    return s;
  }

  TempFolder dir;
  CaptureLog log;
};

TEST_F(SurfaceTrimmer, StripCutAtKnownPositionsWithSharedVertices) {
  // A strip 10 x 1 with the value x; the part above the threshold stays.
  const Surface strip = Grid(10, 1, [](int i, int) { return i; });
  struct Case {
    float threshold;
    double area;
    size_t vertices;  // of them new on the cut
    size_t cutVertices;
  };
  const Case cases[] = {
      {5.0f, 5.0, 12, 0},  // the column at 5 is the border itself
      {5.5f, 4.5, 13, 3},  // both long edges and the diagonal are cut
      {-1.0f, 10.0, 22, 0},
  };
  for (const Case& c : cases) {
    const Surface out = Trimmed(strip, Cut(c.threshold));
    EXPECT_NEAR(out.Area(), c.area, 1e-5) << c.threshold;
    EXPECT_EQ(out.vertices.size(), c.vertices) << c.threshold;
    std::set<std::pair<float, float>> onCut;
    size_t cut = 0;
    for (const auto& v : out.vertices) {
      EXPECT_GE(v.x, c.threshold - 1e-6) << c.threshold;
      EXPECT_NEAR(v.value, v.x, 1e-6) << "interpolated values follow x";
      if (v.x == c.threshold && c.threshold != std::floor(c.threshold)) {
        ++cut;
        onCut.insert({v.x, v.y});
      }
    }
    EXPECT_EQ(cut, c.cutVertices) << c.threshold;
    EXPECT_EQ(onCut.size(), cut) << "one vertex per cut edge, shared by its polygons";
    for (const auto& p : out.polygons) EXPECT_EQ(p.size(), 3u);
  }
  // (5.5, 0.5) is the middle of the diagonal from (5, 0) to (6, 1).
  const Surface half = Trimmed(strip, Cut(5.5f));
  const bool middle =
      std::any_of(half.vertices.begin(), half.vertices.end(), [](const auto& v) { return v.x == 5.5f && v.y == 0.5f; });
  EXPECT_TRUE(middle);

  // A polygon mesh keeps the quadrilateral piece of the cut triangle.
  const Surface polygons = Trimmed(strip, Cut(5.5f, 0, 0.0f, true));
  EXPECT_NEAR(polygons.Area(), 4.5, 1e-5);
  size_t quads = 0;
  for (const auto& p : polygons.polygons) quads += p.size() == 4 ? 1 : 0;
  EXPECT_EQ(quads, 1u);
  EXPECT_EQ(polygons.polygons.size(), 10u);  // eight whole triangles, the quad and a triangle
}

TEST_F(SurfaceTrimmer, IslandsAtTheCutChangeSideByTheirArea) {
  // A 20 x 20 plane of value 10 with a low hole of 2 x 2 cells in it, and a
  // low plane of value 0 with a high spot of 2 x 2 cells in it: cut at 5,
  // each is a piece of 8.75, about 2 % of the area.
  const Surface hole = Grid(20, 20, [](int i, int j) { return i >= 9 && i <= 11 && j >= 9 && j <= 11 ? 0 : 10; });
  const Surface spot = Grid(20, 20, [](int i, int j) { return i >= 9 && i <= 11 && j >= 9 && j <= 11 ? 10 : 0; });
  struct Case {
    const char* what;
    const Surface* surface;
    float ratio;
    double lowArea, highArea;  // bounds of the area kept
  };
  const Case cases[] = {
      {"hole, no island step", &hole, 0.0f, 390.0, 399.0},
      {"hole, ratio below its share", &hole, 0.001f, 390.0, 399.0},
      {"hole filled", &hole, 0.05f, 400.0 - 1e-4, 400.0 + 1e-4},
      {"spot, no island step", &spot, 0.0f, 1.0, 10.0},
      {"spot removed", &spot, 0.05f, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    const Surface out = Trimmed(*c.surface, Cut(5.0f, 0, c.ratio));
    EXPECT_GE(out.Area(), c.lowArea - 1e-9) << c.what;
    EXPECT_LE(out.Area(), c.highArea + 1e-9) << c.what;
  }

  // A piece that does not touch the cut stays whatever its size: two
  // separate strips, a small one wholly above.
  Surface two = Grid(10, 1, [](int, int) { return 10; });
  Surface small = Grid(1, 1, [](int, int) { return 10; });
  const int shift = static_cast<int>(two.vertices.size());
  for (auto v : small.vertices) {
    v.y += 5;
    two.vertices.push_back(v);
  }
  for (auto p : small.polygons) {
    for (int32_t& i : p) i += shift;
    two.polygons.push_back(p);
  }
  EXPECT_NEAR(Trimmed(two, Cut(5.0f, 0, 0.5f)).Area(), 11.0, 1e-6);
}

TEST_F(SurfaceTrimmer, SmoothingAveragesOverPolygonEdges) {
  // One triangle with the values 0, 0, 3: every vertex has two edges, and
  // each sum holds 3 or 0 + 0: one pass gives 1 everywhere.
  Surface triangle;
  triangle.vertices = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 3}};
  triangle.polygons = {{0, 1, 2}};
  const Surface once = Trimmed(triangle, Cut(-10.0f, 1));
  ASSERT_EQ(once.vertices.size(), 3u);
  for (const auto& v : once.vertices) EXPECT_FLOAT_EQ(v.value, 1.0f);

  // A spike of 40 on one vertex of a plane of zeros: unsmoothed a patch
  // around it is above 5; five passes spread it below the threshold (the
  // highest value is then 2.15).
  const Surface spike = Grid(20, 20, [](int i, int j) { return i == 10 && j == 10 ? 40 : 0; });
  const Surface raw = Trimmed(spike, Cut(5.0f, 0));
  EXPECT_GT(raw.Area(), 0.5);
  EXPECT_LT(raw.Area(), 6.0);
  const Surface smoothed = Trimmed(spike, Cut(5.0f, 5));
  EXPECT_TRUE(smoothed.vertices.empty());
  EXPECT_TRUE(smoothed.polygons.empty());
}

TEST_F(SurfaceTrimmer, TrimmedSphereHasNoCracks) {
  const Surface sphere = UvSphere(24, 36);
  for (const float threshold : {0.3f, -0.5f, 0.0f}) {
    const Surface cap = Trimmed(sphere, Cut(threshold, 2, 0.001f));
    ASSERT_FALSE(cap.polygons.empty()) << threshold;
    // Directed edges: an interior edge is used once in each direction,
    // a border edge once, and only on the cut.
    std::map<std::pair<int32_t, int32_t>, int> used;
    for (const auto& p : cap.polygons) {
      ASSERT_EQ(p.size(), 3u);
      for (size_t k = 0; k < 3; ++k) ++used[{p[k], p[(k + 1) % 3]}];
    }
    size_t border = 0;
    for (const auto& [edge, count] : used) {
      EXPECT_EQ(count, 1) << threshold;
      if (used.count({edge.second, edge.first})) continue;
      ++border;
      EXPECT_FLOAT_EQ(cap.vertices[edge.first].value, threshold);
      EXPECT_FLOAT_EQ(cap.vertices[edge.second].value, threshold);
    }
    EXPECT_GT(border, 0u) << threshold;
    for (const auto& v : cap.vertices) EXPECT_GE(v.value, threshold) << threshold;
  }
}

TEST_F(SurfaceTrimmer, BrokenInputsAndDroppedPolygons) {
  // Polygons with an index out of range or fewer than three corners are
  // dropped; the others are trimmed.
  Surface s = Grid(2, 1, [](int, int) { return 10; });
  s.polygons.push_back({0, 1, 99});
  s.polygons.push_back({0, 1});
  s.polygons.push_back({0, -1, 2});
  WriteSurface(dir.Path("bad.ply"), s);
  VxSurfaceTrimmer trimmer;
  ASSERT_TRUE(trimmer.Read(dir.Path("bad.ply")));
  EXPECT_EQ(trimmer.GetDroppedPolygons(), 3u);
  EXPECT_EQ(trimmer.PolygonCount(), 4u);

  // No file, no vertices, no value, a cut body: false and a reason.
  Surface empty;
  WriteSurface(dir.Path("empty.ply"), empty);
  WriteSurface(dir.Path("novalue.ply"), s, false);
  std::string cut = Slurp(dir.Path("bad.ply"));
  cut.resize(cut.size() - 5);
  std::ofstream(dir.Path("cut.ply"), std::ios::binary) << cut;
  for (const char* name : {"missing.ply", "empty.ply", "novalue.ply", "cut.ply"}) {
    VxSurfaceTrimmer t;
    EXPECT_FALSE(t.Run(dir.Path(name), dir.Path("never.ply"), Cut(5.0f))) << name;
    EXPECT_FALSE(t.GetError().empty()) << name;
    EXPECT_FALSE(std::filesystem::exists(dir.Path("never.ply"))) << name;
  }
}

}  // namespace
