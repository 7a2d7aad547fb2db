// Sampling drawing geometry into points, the two sinks, the selection box,
// the working scale and the point density.

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/surface/VxSampleSinks.h"
#include "cad/surface/VxSelectionBox.h"
#include "cad/surface/VxSurfaceScale.h"
#include "cad/surface/tests/SurfaceTestSupport.h"

namespace {

// Tests how lines, arcs, polylines, meshes and point files become a stream of points, and what the
// receivers make of it. A VxSurfaceSampler is built on a sink and hands its points over through
// Put, with a flag telling whether the point counts for box and centre. PointList records both in
// vectors that grow together, so entry i of one belongs to entry i of the other. Later tests put
// the real sinks behind the sampler, then check the selection box, the working scale and the point
// density on their own.
class PointList : public VxSamplePointSink {
 public:
  void Put(const VxPoint3d& p, bool counted) override {
    m_Points.push_back(p);
    m_Counted.push_back(counted);
  }
  std::vector<VxPoint3d> m_Points;
  std::vector<bool> m_Counted;
};

const VxVector3d kUp(0, 0, 1);

// One table row: points is what must reach the sink after repeats are dropped. Because sample is a
// plain function pointer, a row's lambda can't capture and has to spell out its own geometry.
struct SampleCase {
  const char* name;
  double spacing;
  void (*sample)(VxSurfaceSampler&);
  std::size_t points;
};

}  // namespace

TEST(VxSurfaceSampler, PointCounts) {
  const std::vector<SampleCase> cases = {
      {"line shorter than two spacings", 0.6,
       [](VxSurfaceSampler& s) {
         // 1 / 0.6 = 1.67 spacings, below two, so just the end points are expected.
         s.AddLine({0, 0, 0}, {1, 0, 0});
       },
       2},
      {"line of ten spacings", 0.5,
       [](VxSurfaceSampler& s) {
         s.AddLine({0, 0, 0}, {3, 4, 0});
       },
       11},
      {"line of 10.9 spacings", 0.5,
       [](VxSurfaceSampler& s) {
         // 5.45 / 0.5 = 10.9 is cut to 10 steps, not rounded to 11, which makes 11 points.
         s.AddLine({0, 0, 0}, {5.45, 0, 0});
       },
       11},
      {"line at spacing 0", 0.0,
       [](VxSurfaceSampler& s) {
         s.AddLine({0, 0, 0}, {1, 0, 0});
       },
       2},
      {"small full circle", 2.0,
       [](VxSurfaceSampler& s) {
         // 2 * pi / 2 is a mere 3.14 spacings, too coarse for a circle, so 12 steps are expected
         // instead; the 13th point closes it.
         s.AddCircle({0, 0, 0}, kUp, 1.0);
       },
       13},
      {"small quarter arc", 2.0,
       [](VxSurfaceSampler& s) {
         s.AddArc({0, 0, 0}, kUp, 1.0, 0.0, M_PI / 2);
       },
       4},
      {"small half arc", 2.0,
       [](VxSurfaceSampler& s) {
         s.AddArc({0, 0, 0}, kUp, 1.0, 1.0, 1.0 + M_PI);
       },
       7},
      {"small arc over zero", 2.0,
       [](VxSurfaceSampler& s) {
         // The end angle lies below the start angle, so the arc runs through zero: 0.5 + 2 * pi -
         // 6.0 = 0.78 rad. That is about half a quarter circle, yet it gets three steps like the
         // quarter arc.
         s.AddArc({0, 0, 0}, kUp, 1.0, 6.0, 0.5);
       },
       4},
      {"circle of ten spacings", 2 * M_PI,
       [](VxSurfaceSampler& s) {
         s.AddCircle({0, 0, 0}, kUp, 10.0);
       },
       11},
      {"arc of 10.5 spacings", 0.1,
       [](VxSurfaceSampler& s) {
         s.AddArc({0, 0, 0}, kUp, 1.0, 0.0, 1.05);
       },
       11},
      {"arc with a zero normal", 0.1,
       [](VxSurfaceSampler& s) {
         // Without a normal there is no plane to lay the arc in, so nothing is emitted.
         s.AddArc({0, 0, 0}, {0, 0, 0}, 1.0, 0.0, 1.0);
       },
       0},
      {"shared end point", 1.0,
       [](VxSurfaceSampler& s) {
         s.AddLine({0, 0, 0}, {1, 0, 0});
         s.AddLine({1, 0, 0}, {1, 1, 0});
       },
       3},
      {"repeated point", 1.0,
       [](VxSurfaceSampler& s) {
         s.AddPoint({1, 2, 3});
         s.AddPoint({1, 2, 3 + 1e-11});
         s.AddPoint({1, 2, 3});
       },
       1},
      {"polyline of one vertex", 1.0,
       [](VxSurfaceSampler& s) {
         const std::vector<VxPoint3d> v{{1, 1, 1}};
         s.Add3dPolyline(v, true);
       },
       0},
      {"open polyline", 5.0,
       [](VxSurfaceSampler& s) {
         const std::vector<VxPoint3d> v{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
         s.Add3dPolyline(v, false);
       },
       4},
      {"closed polyline", 5.0,
       [](VxSurfaceSampler& s) {
         const std::vector<VxPoint3d> v{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
         // The closing edge emits vertex 0 again. It isn't dropped as a repeat, because the point
         // before it is vertex 3.
         s.Add3dPolyline(v, true);
       },
       5},
      {"mesh vertices", 5.0,
       [](VxSurfaceSampler& s) {
         const std::vector<VxPoint3d> v{{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {0, 0, 0}};
         // A repeat is judged against the point just before, not against the whole set: the second
         // origin goes, the last one stays.
         s.AddMeshVertices(v);
       },
       3},
  };
  for (const SampleCase& c : cases) {
    PointList sink;
    // The sampler remembers its last point between calls, so sharing one among rows could swallow
    // the first point of the next row.
    VxSurfaceSampler sampler(sink, c.spacing);
    c.sample(sampler);
    EXPECT_EQ(sink.m_Points.size(), c.points) << c.name;
  }
}

TEST(VxSurfaceSampler, ArcPointsLieInTheArcsPlane) {
  PointList sink;
  VxSurfaceSampler sampler(sink, 2 * M_PI);
  const VxPoint3d centre(5, 5, 5);
  sampler.AddCircle(centre, VxVector3d(2, 0, 0), 10.0);  // the normal need not be a unit vector
  ASSERT_EQ(sink.m_Points.size(), 11u);
  // Arbitrary axes of (1, 0, 0): x = (0, 1, 0), y = (0, 0, 1).
  EXPECT_LT(sink.m_Points.front().Distance(VxPoint3d(5, 15, 5)), 1e-12);
  EXPECT_LT(sink.m_Points.back().Distance(VxPoint3d(5, 15, 5)), 1e-12);
  // Ten steps of 36 degrees: point 1 has y = 5 + 10 * 0.809 = 13.09 and z = 5 + 10 * 0.588 =
  // 10.88.
  EXPECT_LT(sink.m_Points[1].Distance(centre + 10.0 * VxVector3d(0, std::cos(0.2 * M_PI), std::sin(0.2 * M_PI))),
            1e-12);
  for (const VxPoint3d& p : sink.m_Points) {
    EXPECT_NEAR(p.Distance(centre), 10.0, 1e-12);
    EXPECT_EQ(p.x, 5.0);
  }

  // A fractional count: the step comes from the unrounded n, so the last
  // point lies short of the end angle.
  PointList part;
  VxSurfaceSampler fine(part, 0.1);
  fine.AddArc({0, 0, 0}, kUp, 1.0, 0.0, 1.05);
  // The step is 0.1, and ten whole steps end at 1.0 rad, not at 1.05.
  const double step = 1.05 / 10.5;
  EXPECT_LT(part.m_Points.back().Distance(VxPoint3d(std::cos(10 * step), std::sin(10 * step), 0)), 1e-12);
}

TEST(VxSurfaceSampler, LastPointSurvivesEntitiesAndSpacing) {
  PointList sink;
  VxSurfaceSampler sampler(sink, 1.0);
  // The spacing given here replaces the sampler's 1.0: points at 0, 5 and 10 instead of eleven.
  sampler.AddLine({0, 0, 0}, {10, 0, 0}, 5.0, false);  // the base rectangle: 5 spacings, not counted
  // Equals the line's last point, so it is dropped although it comes from another entity.
  sampler.AddPoint({10, 0, 0});
  sampler.AddPoint({3, 0, 0});
  EXPECT_EQ(sink.m_Points.size(), 4u);
  EXPECT_EQ(sink.m_Counted, (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(sampler.GetLastPoint().x, 3.0);
}

TEST(VxSurfaceSampler, PointFile) {
  ScratchFolder folder;
  PointList sink;
  VxSurfaceSampler sampler(sink);
  MessageLog log;
  // Return value and message give the points read, not the points passed on to the sink.
  EXPECT_EQ(sampler.AddPointFile(folder.Write("p.txt", "1 2 3\n1 2 3\n4 5 6\n"), &log), 3);
  EXPECT_EQ(sink.m_Points.size(), 2u);  // the repeat is dropped after reading
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"Anzahl Punkte: 3\n"});
}

TEST(VxDelaunayVertexSink, TransformsAndKeepsTheFirstOfEachPlace) {
  VxDelaunayVertexSet set;
  VxDelaunayVertexSink sink(set, VxAffinMap3d::Translate(-10, 0, 0));
  VxSurfaceSampler sampler(sink);
  sampler.AddPoint({12, 1, 5});
  sampler.AddPoint({11, 1, 7});
  sampler.AddPoint({12, 1, 9});  // same x and y as the first
  sampler.AddPoint({11, 0, 3});
  sampler.AddPoint({11, NAN, 3});  // not finite: not taken
  sampler.AddPoint({12, 1, 5});
  ASSERT_EQ(set.Count(), 3);
  const auto& v = set.Vertices();
  // Sorted by x, then y, after the translation: 11 - 10 = 1 comes before 12 - 10 = 2.
  EXPECT_EQ((std::vector<double>{v[0].x, v[0].y, v[0].z}), (std::vector<double>{1, 0, 3}));
  EXPECT_EQ((std::vector<double>{v[1].x, v[1].y, v[1].z}), (std::vector<double>{1, 1, 7}));
  EXPECT_EQ((std::vector<double>{v[2].x, v[2].y, v[2].z}), (std::vector<double>{2, 1, 5}));
  set.Insert(2, 1, 11);  // after a read, too
  // Both zeros are the same place, so the second insert is dropped and z stays 1. Inserting
  // straight into the set bypasses the sink's translation.
  set.Insert(-0.0, 5, 1);
  set.Insert(0.0, 5, 2);
  EXPECT_EQ(set.Count(), 4);
  EXPECT_EQ(set.Vertices()[0].z, 1.0);
  EXPECT_EQ(set.Vertices()[3].z, 5.0);
}

TEST(VxVertexFileSink, LinesBoxAndCount) {
  std::ostringstream file;
  VxBoundingBox3d box;
  VxCenterPoint3d centre;
  // The file gets scaled coordinates, while the box takes the unscaled point: 2600000.12 in the
  // text, 1300000.06 as Zmax.
  VxVertexFileSink sink(file, VxAffinMap3d::Scale(2, 2, 2), box, centre);
  VxSurfaceSampler sampler(sink, 1.0);
  sampler.AddPoint({0.75, -1, 1300000.0617283945});
  sampler.AddLine({0, 0, 0}, {0, 0, 1}, 5.0, false);
  const std::string blanks(18, ' ');
  // Right-aligns to 18 characters; substr would throw on a longer text.
  const auto field = [&](const std::string& text) { return blanks.substr(text.size()) + text; };
  EXPECT_EQ(file.str(), field("1.5") + "  " + field("-2") + "  " + field("2600000.123456789") + "\n" + field("0") +
                            "  " + field("0") + "  " + field("0") + "\n" + field("0") + "  " + field("0") + "  " +
                            field("2") + "\n");
  EXPECT_EQ(centre.GetCount(), 1);
  EXPECT_EQ(box.Zmax(), 1300000.0617283945);
  EXPECT_EQ(box.GetCount(), 1u);

  std::ostringstream wide;
  // The first number is wider than 18 characters and must be written whole, not cut.
  VxWriteVertexLine(wide, VxPoint3d(-1.234567890123456e-300, 1e21, 0.1));
  EXPECT_EQ(wide.str(), "-1.234567890123456e-300  " + field("1e+21") + "  " + field("0.1") + "\n");
}

TEST(VxSelectionBox, Extents) {
  VxBoundingBox3d box;
  VxSelectionBox selection(box);
  // The arc enters as centre plus and minus radius on every axis, so z reaches 12 without regard
  // to the arc's plane.
  selection.AddArc({10, 10, 10}, 2.0);
  EXPECT_EQ(box.Xmin(), 8.0);
  EXPECT_EQ(box.Zmax(), 12.0);
  selection.AddLine({0, 20, 5}, {1, 21, 6});
  const std::vector<VxPoint3d> vertices{{-5, 0, 0}, {0, 0, 30}};
  selection.AddVertices(vertices);
  selection.AddPoint({0, -1, 0});
  EXPECT_EQ(box.Xmin(), -5.0);
  EXPECT_EQ(box.Ymin(), -1.0);
  EXPECT_EQ(box.Ymax(), 21.0);
  EXPECT_EQ(box.Zmax(), 30.0);

  ScratchFolder folder;
  MessageLog log;
  selection.Reset();
  EXPECT_EQ(selection.AddPointFile(folder.Write("p.txt", "1 2 3\nbad\n-4 5 6\n"), &log), 2);
  EXPECT_EQ(log.Ids(), std::vector<int>{7093});  // no count at the end
  EXPECT_EQ(box.Xmin(), -4.0);
  // Down from 30, which shows that Reset emptied the caller's box.
  EXPECT_EQ(box.Zmax(), 6.0);
}

TEST(ComputeScaleMatrix, DiagonalBecomes1732) {
  // Sides 3, 4 and 0 give the diagonal 5, hence a factor of 1732.05 / 5 = 346.41.
  const VxBoundingBox3d box(2.6e6 + 1, 1.2e6 + 2, 3, 2.6e6 + 4, 1.2e6 + 6, 3);
  const VxSurfaceScale scale = ComputeScaleMatrix(box);
  EXPECT_DOUBLE_EQ(scale.m_PointSpacing, 5.0 / 250.0);
  const VxPoint3d lo = scale.m_ScaleMatrix.Transform(VxPoint3d(2.6e6 + 1, 1.2e6 + 2, 3));
  const VxPoint3d hi = scale.m_ScaleMatrix.Transform(VxPoint3d(2.6e6 + 4, 1.2e6 + 6, 3));
  // Scale and translation in one matrix cancel digits at survey coordinates.
  EXPECT_NEAR(lo.Distance(hi), 1732.05, 1e-6);
  // The box centre lands on the origin. The translation is near 9e8, where doubles lie about 1e-7
  // apart, so the tolerance can't be much tighter.
  EXPECT_NEAR(lo.MiddlePoint(hi).Distance(VxPoint3d::origin), 0.0, 1e-6);

  // A single point: diagonal 1.
  const VxSurfaceScale point = ComputeScaleMatrix(VxBoundingBox3d(7, 7, 7, 7, 7, 7));
  EXPECT_DOUBLE_EQ(point.m_PointSpacing, 1.0 / 250.0);
  EXPECT_NEAR(point.m_ScaleMatrix.Transform(VxPoint3d(8, 7, 7)).x, 1732.05, 1e-9);
}

TEST(GetPointDensity, Table) {
  const VxBoundingBox3d box10(0, 0, 0, 10, 2, 1);
  const VxBoundingBox3d flat(3, 3, 3, 3, 3, 3);
  // 5 / 100 is divided by 100, which matches the square of the longest side, 10. Below, 0 is
  // raised to 1, 500 is held at 100, and a box without extent divides by 1 instead of 0.
  EXPECT_DOUBLE_EQ(GetPointDensity(box10, 5), 5.0 / 100.0 / 100.0);
  EXPECT_DOUBLE_EQ(GetPointDensity(box10, 0), 1.0 / 100.0 / 100.0);
  EXPECT_DOUBLE_EQ(GetPointDensity(flat, 50), 0.5);
  EXPECT_DOUBLE_EQ(GetPointDensity(flat, 500), 1.0);
  EXPECT_DOUBLE_EQ(GetPointDensity(VxBoundingBox3d(), 500), 0.0);
}
