// Rectangles by three measured corners: a corner close enough to a right
// angle gives the face or the closed polyline through the computed fourth
// corner; otherwise the keyword prompt keeps the three points as point
// entities or as a triangle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "cad/tools/VexaToolModule.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/testsupport/TestHost.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Tools {
  cadhost::TestHost t;
  Tools() { EXPECT_TRUE(t.AddModule(vexatools::ModuleInfo())); }
};

std::string Typed(const AcGePoint3d& p) {
  char text[128];
  std::snprintf(text, sizeof text, "%.17g,%.17g,%.17g\n", p.x, p.y, p.z);
  return text;
}

void ExpectPoint(const AcGePoint3d& got, const AcGePoint3d& expected) {
  EXPECT_NEAR(got.x, expected.x, 1e-9);
  EXPECT_NEAR(got.y, expected.y, 1e-9);
  EXPECT_NEAR(got.z, expected.z, 1e-9);
}

}  // namespace

TEST(Rectangle, CornersByAngleAndChoice) {
  struct Case {
    const char* name;
    const char* command;
    double degrees;
    const char* answer;  // to the keyword prompt; "" when none follows
    int corners;         // of the face or polyline; 0: points
  };
  const Case cases[] = {
      {"95 degrees face", "VxRectanglePlane", 95, "", 4},
      {"95 degrees polygon", "VxRectanglePoly", 95, "", 4},
      {"80 degrees face, points", "VxRectanglePlane", 80, "Punkte", 0},
      {"80 degrees polygon, default points", "VxRectanglePoly", 80, "", 0},
      {"80 degrees face, triangle", "VxRectanglePlane", 80, "Dreieck", 3},
      {"80 degrees polygon, triangle", "VxRectanglePoly", 80, "Dreieck", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tools tools;
    cadhost::TestHost& t = tools.t;
    // The corner at (1, 1, 2), the first side along x, the second turned
    // by the angle in the plane z = 2.
    const AcGePoint3d corner(1, 1, 2);
    const AcGePoint3d first(5, 1, 2);
    const double a = c.degrees * kPi / 180;
    const AcGePoint3d third(1 + 3 * std::cos(a), 1 + 3 * std::sin(a), 2);
    const bool square = c.degrees == 95;
    std::string script = std::string(c.command) + "\n" + Typed(first) + Typed(corner) + Typed(third);
    if (!square) script += std::string(c.answer) + "\n";
    ASSERT_TRUE(t.Run(script));
    const std::string transcript = t.Transcript();
    EXPECT_NE(transcript.find("Messen Sie den 3. Punkt des Rechtecks: "), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("umschliessen nicht hinreichend genau") != std::string::npos, !square) << transcript;
    // The fourth corner: the first moved by the squared second side.
    const AcGePoint3d fourth(5, 4, 2);
    const AcGePoint3d expected[4] = {first, corner, third, fourth};
    if (c.corners == 0) {
      const std::vector<AcDbObjectId> ids = t.All<AcDbPoint>();
      ASSERT_EQ(ids.size(), 3u);
      for (int i = 0; i < 3; ++i) ExpectPoint(cadhost::ReadOpened<AcDbPoint>(ids[i])->position(), expected[i]);
      EXPECT_EQ(t.All<AcDbEntity>().size(), 3u);
      continue;
    }
    if (std::string(c.command) == "VxRectanglePlane") {
      const auto face = t.Only<AcDbFace>();
      ASSERT_TRUE(face);
      for (Adesk::UInt16 i = 0; i < 4; ++i) {
        AcGePoint3d p;
        face->getVertexAt(i, p);
        // A triangle ends on its first corner again, its fourth edge hidden.
        ExpectPoint(p, i < c.corners ? expected[i] : expected[0]);
        Adesk::Boolean visible = false;
        face->isEdgeVisibleAt(i, visible);
        EXPECT_EQ(bool(visible), i < 3 || c.corners == 4) << i;
      }
    } else {
      const auto polyline = t.Only<AcDb3dPolyline>();
      ASSERT_TRUE(polyline);
      EXPECT_TRUE(polyline->isClosed());
      const AcGePoint3dArray vertices = polyline->vertexPositions();
      ASSERT_EQ(vertices.length(), c.corners);
      for (int i = 0; i < c.corners; ++i) ExpectPoint(vertices[i], expected[i]);
    }
    EXPECT_EQ(t.All<AcDbEntity>().size(), 1u);
  }
}

TEST(Rectangle, ACancelledPromptDrawsNothing) {
  for (const char* script : {"VxRectanglePlane\n0,0,0\n@esc\n", "VxRectanglePoly\n0,0,0\n4,0,0\n0,3,1\n@esc\n"}) {
    SCOPED_TRACE(script);
    Tools tools;
    ASSERT_TRUE(tools.t.Run(script));
    EXPECT_TRUE(tools.t.All<AcDbEntity>().empty());
  }
}
