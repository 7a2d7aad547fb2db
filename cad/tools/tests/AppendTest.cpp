// Chains of lines as drawing entities: 2D polylines in the plane of a
// planar chain, 3D polylines for sloped and degenerate chains, lines for the
// segments left over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "cad/surface/AcDbMakePolyLines.h"
#include "cad/tools/AcDbAppendToModelSpace.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/dxf/DrawingFiles.h"
#include "cadhost/testsupport/TestHost.h"

using vexatools::AcDbAppendToModelSpace;

namespace {

struct Counts {
  int polylines2d, polylines3d, lines;
};

// Chains the segments and appends them inside a command.
Counts Append(cadhost::TestHost& t, const std::vector<VxSegment3d>& segments, bool make2D, bool appendLines) {
  Counts counts{};
  t.AddCommand("Append", [&] {
    const AcDbMakePolyLines chains(segments);
    const AcDbAppendToModelSpace append(chains, make2D, appendLines);
    counts = {append.Polylines2d(), append.Polylines3d(), append.Lines()};
  });
  EXPECT_TRUE(t.Run("Append\n"));
  return counts;
}

std::vector<VxSegment3d> Ring(const std::vector<VxPoint3d>& points) {
  std::vector<VxSegment3d> segments;
  for (std::size_t i = 0; i < points.size(); ++i) segments.push_back({points[i], points[(i + 1) % points.size()]});
  return segments;
}

// The world positions of a 2D polyline's vertices.
std::vector<AcGePoint3d> Vertices(const AcDbPolyline& polyline) {
  std::vector<AcGePoint3d> points;
  for (unsigned i = 0; i < polyline.numVerts(); ++i) {
    AcGePoint3d p;
    polyline.getPointAt(i, p);
    points.push_back(p);
  }
  return points;
}

void ExpectSamePoints(const std::vector<AcGePoint3d>& actual, const std::vector<VxPoint3d>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << i;
    EXPECT_NEAR(actual[i].z, expected[i].z, 1e-9) << i;
  }
}

}  // namespace

TEST(AppendToModelSpace, PlanarChainsBecome2dPolylinesInTheirOwnPlane) {
  struct Case {
    const char* name;
    std::vector<VxPoint3d> ring;
    AcGeVector3d normal;
    double elevation;
  };
  const Case cases[] = {
      {"a square ring", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, {0, 0, 1}, 0},
      {"a ring at z = 5", {{1, 1, 5}, {6, 1, 5}, {6, 3, 5}, {2, 7, 5}}, {0, 0, 1}, 5},
      {"a ring in the plane x = -2", {{-2, 0, 0}, {-2, 3, 0}, {-2, 3, 2}, {-2, 0, 2}}, {1, 0, 0}, -2},
      {"a tilted triangle", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, AcGeVector3d(1, 1, 1).normal(), 1 / std::sqrt(3.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cadhost::TestHost t;
    const Counts counts = Append(t, Ring(c.ring), true, true);
    EXPECT_EQ(counts.polylines2d, 1);
    EXPECT_EQ(counts.polylines3d + counts.lines, 0);
    {
      const auto polyline = t.Only<AcDbPolyline>();
      ASSERT_TRUE(polyline);
      // The fitted normal may point either way; the plane is the same.
      const double sense = polyline->normal().dotProduct(c.normal) < 0 ? -1.0 : 1.0;
      EXPECT_TRUE(polyline->normal().isEqualTo(c.normal * sense, AcGeTol())) << polyline->normal().x;
      EXPECT_NEAR(polyline->elevation() * sense, c.elevation, 1e-9);
      EXPECT_FALSE(polyline->isClosed());
      // The ring comes out closed by its points: first and last coincide.
      const std::vector<AcGePoint3d> points = Vertices(*polyline);
      ASSERT_EQ(points.size(), c.ring.size() + 1);
      EXPECT_TRUE(points.front().isEqualTo(points.back()));
      for (const VxPoint3d& corner : c.ring) {
        bool found = false;
        for (const AcGePoint3d& p : points) found = found || p.distanceTo({corner.x, corner.y, corner.z}) < 1e-9;
        EXPECT_TRUE(found) << corner.x << "," << corner.y << "," << corner.z;
      }
    }
    EXPECT_TRUE(t.AllObjectsClosed());
  }
}

TEST(AppendToModelSpace, SlopedDegenerateAndUnwantedPlanesGive3dPolylines) {
  const std::vector<VxPoint3d> sloped{{0, 0, 0}, {3, 0, 1}, {3, 3, 0}, {0, 3, 2}};
  const std::vector<VxPoint3d> square{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  struct Case {
    const char* name;
    std::vector<VxSegment3d> segments;
    bool make2D;
    std::vector<VxPoint3d> points;  // expected vertices, in either direction
  };
  const VxPoint3d p{2, 2, 2};
  const Case cases[] = {
      {"a chain on a slope", {{{0, 0, 0}, {3, 0, 1}}, {{3, 0, 1}, {3, 3, 0}}, {{3, 3, 0}, {0, 3, 2}}}, true, sloped},
      // Degenerate segments at one point: planar with no normal, so no 2D
      // polyline is made of them.
      {"coincident points", {{p, p}, {p, p}, {p, p}}, true, {p, p, p, p}},
      {"a planar square without make 2D", Ring(square), false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cadhost::TestHost t;
    const Counts counts = Append(t, c.segments, c.make2D, true);
    EXPECT_EQ(counts.polylines2d, 0);
    EXPECT_EQ(counts.polylines3d, 1);
    EXPECT_EQ(counts.lines, 0);
    EXPECT_TRUE(t.All<AcDbPolyline>().empty());
    const auto polyline = t.Only<AcDb3dPolyline>();
    ASSERT_TRUE(polyline);
    EXPECT_FALSE(polyline->isClosed());
    EXPECT_EQ(polyline->polyType(), AcDb::k3dSimplePoly);
    const AcGePoint3dArray vertices = polyline->vertexPositions();
    if (c.points.empty()) {
      EXPECT_EQ(vertices.length(), 5);
      continue;
    }
    std::vector<AcGePoint3d> actual;
    for (int i = 0; i < vertices.length(); ++i) actual.push_back(vertices[i]);
    if (actual.size() == c.points.size() &&
        actual.front().distanceTo({c.points[0].x, c.points[0].y, c.points[0].z}) > 0)
      std::reverse(actual.begin(), actual.end());
    ExpectSamePoints(actual, c.points);
  }
}

TEST(AppendToModelSpace, LooseSegmentsBecomeLinesOnlyWhenAsked) {
  // A chain of two segments and one segment on its own.
  const std::vector<VxSegment3d> segments{{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{5, 5, 5}, {6, 5, 5}}};
  for (const bool appendLines : {true, false}) {
    SCOPED_TRACE(appendLines);
    cadhost::TestHost t;
    const Counts counts = Append(t, segments, true, appendLines);
    // Two segments are three points in a plane with one shared z: a chain
    // of fewer than three points never becomes a 2D polyline, three do.
    EXPECT_EQ(counts.polylines2d, 1);
    EXPECT_EQ(counts.polylines3d, 0);
    EXPECT_EQ(counts.lines, appendLines ? 1 : 0);
    EXPECT_EQ(t.All<AcDbLine>().size(), appendLines ? 1u : 0u);
    if (appendLines) {
      const auto line = t.Only<AcDbLine>();
      EXPECT_TRUE(line->startPoint().isEqualTo({5, 5, 5}) || line->startPoint().isEqualTo({6, 5, 5}));
      EXPECT_NEAR(line->startPoint().distanceTo(line->endPoint()), 1.0, 1e-12);
    }
  }
}

TEST(AppendToModelSpace, AnIndependentReaderFindsTheSavedPolylinesWhereTheChainsWere) {
  if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0) GTEST_SKIP() << "python3-ezdxf is missing";
  // A ring tilted out of every world plane, a ring at z = 5, a sloped chain
  // and a loose segment.
  const std::vector<VxPoint3d> tilted{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const std::vector<VxPoint3d> high{{1, 1, 5}, {6, 1, 5}, {6, 3, 5}, {2, 7, 5}};
  std::vector<VxSegment3d> segments = Ring(tilted);
  for (const VxSegment3d& s : Ring(high)) segments.push_back(s);
  segments.push_back({{10, 0, 0}, {13, 0, 1}});
  segments.push_back({{13, 0, 1}, {13, 3, 0}});
  segments.push_back({{13, 3, 0}, {10, 3, 2}});
  segments.push_back({{20, 20, 20}, {21, 20, 20}});
  cadhost::TestHost t;
  const Counts counts = Append(t, segments, true, true);
  ASSERT_EQ(counts.polylines2d, 2);
  ASSERT_EQ(counts.polylines3d, 1);
  ASSERT_EQ(counts.lines, 1);

  // What each entity should hold, from the host's own vertex order (the
  // reader checks where they are in the world, independently of the host).
  const std::filesystem::path folder = std::filesystem::path(t.ModuleFolder()) / "ezdxf";
  std::filesystem::create_directories(folder);
  std::ofstream expected(folder / "expected.txt");
  for (const AcDbObjectId id : t.All<AcDbEntity>()) {
    const cadhost::ReadOpened<AcDbEntity> entity(id);
    auto point = [](const AcGePoint3d& p) {
      char text[100];
      std::snprintf(text, sizeof text, " %.12g,%.12g,%.12g", p.x, p.y, p.z);
      return std::string(text);
    };
    if (const AcDbPolyline* pl = AcDbPolyline::cast(entity.get())) {
      expected << "LWPOLYLINE";
      for (const AcGePoint3d& p : Vertices(*pl)) expected << point(p);
    } else if (const AcDb3dPolyline* p3 = AcDb3dPolyline::cast(entity.get())) {
      expected << "POLYLINE";
      const AcGePoint3dArray v = p3->vertexPositions();
      for (int i = 0; i < v.length(); ++i) expected << point(v[i]);
    } else if (const AcDbLine* line = AcDbLine::cast(entity.get())) {
      expected << "LINE" << point(line->startPoint()) << point(line->endPoint());
    }
    expected << "\n";
  }
  expected.close();
  // The host's world vertices are the chains' points.
  {
    std::ifstream in(folder / "expected.txt");
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find(" 6,3,5"), std::string::npos) << all;
  }
  std::string message;
  ASSERT_TRUE(cadhost::saveDrawingFile(t.drawing(), (folder / "chains.dxf").string(), message)) << message;
  const std::string command = "/usr/bin/python3 " TOOLS_TEST_DATA "/../ezdxf_polylines.py \"" +
                              (folder / "chains.dxf").string() + "\" \"" + (folder / "expected.txt").string() + "\"";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}
