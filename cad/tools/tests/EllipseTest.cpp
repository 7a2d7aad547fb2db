// The best-fit ellipse through picked points ("VxEllipse"): a circle in a
// horizontal plane, an ellipse of known parameters in a tilted plane, a
// point picked twice, too few points, points on a line, and the sampler's
// remembered sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cad/tools/AsdkEllipseJig.h"
#include "cad/tools/VexaToolModule.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/testsupport/TestHost.h"

namespace {

struct Tools {
  cadhost::TestHost t;
  Tools() { EXPECT_TRUE(t.AddModule(vexatools::ModuleInfo())); }
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Point(const AcGePoint3d& p) {
  char text[128];
  std::snprintf(text, sizeof text, "%.17g,%.17g,%.17g\n", p.x, p.y, p.z);
  return text;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(Ellipse, FivePointsOfACircleAtHeightThreeGiveThatCircle) {
  Tools tools;
  cadhost::TestHost& t = tools.t;
  const double s = std::sqrt(2.0);
  ASSERT_TRUE(t.Run("VxEllipse\n2,0,3\n0,2,3\n-2,0,3\n0,-2,3\n" + Point({s, s, 3}) + "\n"));
  EXPECT_TRUE(Contains(t.Transcript(), "\n5. Punkt auf der Ellipse: "));
  {
    const auto ellipse = t.Only<AcDbEllipse>();
    ASSERT_TRUE(ellipse);
    EXPECT_NEAR(ellipse->radiusRatio(), 1.0, 1e-6);
    EXPECT_NEAR(ellipse->majorAxis().length(), 2.0, 1e-6);
    EXPECT_NEAR(ellipse->center().distanceTo({0, 0, 3}), 0.0, 1e-6);
    EXPECT_TRUE(ellipse->normal().isParallelTo({0, 0, 1}));
  }
  EXPECT_TRUE(t.AllObjectsClosed());
}

TEST(Ellipse, AnEllipseInATiltedPlaneComesBackWithItsParameters) {
  // The ellipse in the plane's own coordinates: centre (1, 2), semi-axes 3
  // and 2, the major axis at 30 degrees; the plane has the normal (1, 2, 3)
  // and lies 4 from the origin.
  const AcGeVector3d normal = AcGeVector3d(1, 2, 3).normal();
  const AcGePlane plane(normal.x, normal.y, normal.z, -4.0);
  const AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(plane);
  const double pi = std::acos(-1.0), phi = pi / 6;
  const AcGeVector3d major = AcGeVector3d(3 * std::cos(phi), 3 * std::sin(phi), 0).transformBy(toWorld);
  const AcGePoint3d centre = toWorld * AcGePoint3d(1, 2, 0);

  for (const int n : {5, 8, 13}) {
    SCOPED_TRACE(n);
    std::string script = "VxEllipse\n";
    for (int i = 0; i < n; ++i) {
      const double u = 2 * pi * i / n + 0.3;
      const double x = 3 * std::cos(u), y = 2 * std::sin(u);
      const AcGePoint3d inPlane(1 + x * std::cos(phi) - y * std::sin(phi), 2 + x * std::sin(phi) + y * std::cos(phi),
                                0);
      script += Point(toWorld * inPlane);
    }
    Tools tools;
    cadhost::TestHost& t = tools.t;
    ASSERT_TRUE(t.Run(script + "\n"));
    const auto ellipse = t.Only<AcDbEllipse>();
    ASSERT_TRUE(ellipse);
    // The fit runs on 32-bit floats and gives its box in them: the
    // parameters come back to the float's precision.
    EXPECT_NEAR(ellipse->center().distanceTo(centre), 0.0, 5e-7);
    EXPECT_NEAR(ellipse->majorAxis().length(), 3.0, 5e-7);
    EXPECT_NEAR(ellipse->radiusRatio(), 2.0 / 3.0, 2e-7);
    // The major axis points along the known one (either sense).
    EXPECT_NEAR(std::abs(ellipse->majorAxis().normal().dotProduct(major.normal())), 1.0, 1e-12);
    EXPECT_NEAR(std::abs(ellipse->normal().dotProduct(normal)), 1.0, 1e-9);
    // Every picked point lies on it.
    const AcGeVector3d minor = ellipse->minorAxis();
    const AcGeVector3d majorAxis = ellipse->majorAxis();
    for (int i = 0; i < n; ++i) {
      const double u = 2 * pi * i / n + 0.3;
      const double x = 3 * std::cos(u), y = 2 * std::sin(u);
      const AcGePoint3d p = toWorld * AcGePoint3d(1 + x * std::cos(phi) - y * std::sin(phi),
                                                  2 + x * std::sin(phi) + y * std::cos(phi), 0);
      const AcGeVector3d r = p - ellipse->center();
      const double a = r.dotProduct(majorAxis) / majorAxis.lengthSqrd();
      const double b = r.dotProduct(minor) / minor.lengthSqrd();
      EXPECT_NEAR(a * a + b * b, 1.0, 1e-6) << i;
    }
  }
}

TEST(Ellipse, RepeatedPointsTooFewPointsAndPointsOnALine) {
  {
    // The third point twice: it counts once, and the prompt asks for the
    // third again.
    Tools tools;
    cadhost::TestHost& t = tools.t;
    ASSERT_TRUE(t.Run("VxEllipse\n3,0,0\n0,2,0\n0,2,0\n-3,0,0\n0,-2,0\n\n"));
    EXPECT_EQ(Count(t.Transcript(), "\n3. Punkt auf der Ellipse: "), 2);
    EXPECT_TRUE(t.All<AcDbEllipse>().empty());
  }
  {
    Tools tools;
    ASSERT_TRUE(tools.t.Run("VxEllipse\n3,0,0\n0,2,0\n-3,0,0\n0,-2,0\n\n"));
    EXPECT_TRUE(tools.t.All<AcDbEntity>().empty());
  }
  {
    Tools tools;
    cadhost::TestHost& t = tools.t;
    ASSERT_TRUE(t.Run("VxEllipse\n0,0,0\n1,1,1\n2,2,2\n3,3,3\n4,4,4\n\n"));
    EXPECT_TRUE(Contains(t.Transcript(), "\nFehler: Die Punkte liegen auf einer Linie!"));
    EXPECT_TRUE(t.All<AcDbEntity>().empty());
  }
  {
    // A valid fit and then a cancel: nothing stays.
    Tools tools;
    ASSERT_TRUE(tools.t.Run("VxtTest6\n3,0,0\n0,2,0\n-3,0,0\n0,-2,0\n2,1.4,0\n@esc\n"));
    EXPECT_TRUE(tools.t.All<AcDbEntity>().empty());
  }
}

TEST(Ellipse, DragSamplesShowTheFitAndEachRunStartsWithoutAPreviousSample) {
  Tools tools;
  cadhost::TestHost& t = tools.t;
  ASSERT_TRUE(t.Run("VxEllipse\n@drag 3,0,0\n@drag 3,0,0\n3,0,0\n@drag 0,2,0\n@esc\n"));
  const std::vector<std::string>& log = t.GrDrawLog();
  ASSERT_GE(log.size(), 4u);
  EXPECT_TRUE(log[0].starts_with("jig drag 3,0,0 normal")) << log[0];
  EXPECT_TRUE(log[1].starts_with("jig drag 3,0,0 nochange")) << log[1];
  // After the first point the rubber band starts there.
  EXPECT_TRUE(Contains(log[3], "base=3,0,0")) << log[3];
  const std::size_t first = log.size();
  ASSERT_TRUE(t.Run("VxEllipse\n@drag 0,2,0\n@esc\n"));
  ASSERT_GT(t.GrDrawLog().size(), first);
  EXPECT_TRUE(t.GrDrawLog()[first].starts_with("jig drag 0,2,0 normal")) << t.GrDrawLog()[first];
}
