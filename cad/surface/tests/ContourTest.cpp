// Contour sections: plane placement and spacing, directions, sections of
// grids and spheres, and survey coordinates.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "cad/surface/VxContourSections.h"
#include "cad/surface/VxSurface.h"
#include "cad/surface/tests/SurfaceTestMeshes.h"

namespace {

// A grid mesh over [x0, x1] x [y0, y1] with n cells a side, heights from f.
VxSurface Grid(double x0, double x1, double y0, double y1, int n, const std::function<double(double, double)>& f,
               VxVector3d shift = {}) {
  // The (n + 1)^2 vertices go in row by row, and each cell is cut along the diagonal from its low
  // corner to its high one, both halves counterclockwise seen from above. The shift comes after f,
  // so a shifted grid has the same shape and the same faces apart from rounding.
  VxSurface s;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const double x = x0 + (x1 - x0) * i / n, y = y0 + (y1 - y0) * j / n;
      s.AddVertex(VxPoint3d(x, y, f(x, y)) + shift);
    }
  const auto at = [n](int i, int j) { return j * (n + 1) + i; };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      s.AddFace({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      s.AddFace({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return s;
}

// A plane that misses the surface still gives a section, with no chains, so in these tests the
// list can be indexed by plane number as long as there is one direction.
std::vector<VxContourSection> Sections(VxContourSections& contours, int* planes = nullptr) {
  std::vector<VxContourSection> all;
  const int n = contours.ComputeSections([&](const VxContourSection& s) { all.push_back(s); });
  if (planes) *planes = n;
  return all;
}

// z from 0.3 to 4.7 over x, y in [-2, 2].
VxSurface Ramp() {
  return Grid(-2, 2, -2, 2, 4, [](double x, double y) { return 2.5 + 0.55 * (x + y); });
}

double Length(const std::vector<VxPoint3d>& chain) {
  double l = 0.0;
  for (std::size_t i = 1; i < chain.size(); ++i) l += chain[i].Distance(chain[i - 1]);
  return l;
}

}  // namespace

TEST(VxContourSections, DefaultOptionsAndOriginModes) {
  VxContourSections contours;
  contours.AddSurface(Ramp());
  int planes = 0;
  const auto sections = Sections(contours, &planes);
  // The heights run from 0.3 to 4.7. By default the planes sit on multiples of the interval and
  // the range is widened to them: 0 to 5, six planes of which the outer two miss the ramp. m_Count
  // tells the intervals in the height of 4.4, not the planes.
  EXPECT_EQ(contours.m_Count, 4);
  EXPECT_DOUBLE_EQ(contours.m_Interval, 1.0);
  ASSERT_EQ(planes, 6);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(sections[k].m_Plane, k);
    EXPECT_NEAR(sections[k].m_PlanePoint.z, k, 1e-12);
    EXPECT_EQ(sections[k].m_Direction, 1u);
    // Planes 1 to 4 cut the ramp in one open line each.
    EXPECT_EQ(sections[k].m_Chains.size(), (k >= 1 && k <= 4) ? 1u : 0u) << k;
    for (const auto& chain : sections[k].m_Chains)
      for (const VxPoint3d& p : chain) EXPECT_NEAR(p.z, k, 1e-12);
  }
  VxPoint3d first, start, end;
  // first lies on the first plane, while start and end bound the surface itself.
  ASSERT_TRUE(contours.GetSectionRange(first, start, end));
  EXPECT_NEAR(first.z, 0.0, 1e-12);
  EXPECT_NEAR(start.z, 0.3, 1e-12);
  EXPECT_NEAR(end.z, 4.7, 1e-12);

  // In this mode the planes start at the lowest point, 0.3, and the sixth, at 5.3, lies above the
  // ramp.
  contours.m_OriginMode = 1;
  const auto low = Sections(contours, &planes);
  ASSERT_EQ(planes, 6);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(low[k].m_PlanePoint.z, 0.3 + k, 1e-12);

  // Planes aligned to the interval, not to whole units.
  VxContourSections fine;
  fine.AddSurface(Grid(0, 1, 0, 1, 2, [](double x, double) { return 0.95 + 0.4 * x; }));
  fine.m_Interval = 0.1;
  // The heights 0.95 to 1.35 widen to 0.9 and 1.4, so again the outer two of six planes miss.
  const auto tenths = Sections(fine, &planes);
  ASSERT_EQ(planes, 6);
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(tenths[k].m_PlanePoint.z, 0.9 + 0.1 * k, 1e-12);
    EXPECT_EQ(tenths[k].m_Chains.size(), (k >= 1 && k <= 4) ? 1u : 0u) << k;
  }
}

TEST(VxContourSections, SpacingAndDirections) {
  VxContourSections contours;
  contours.AddSurface(Grid(0, 10, 0, 4, 2, [](double x, double) { return x; }));  // z from 0 to 10
  contours.m_SpacingByCount = 1;
  contours.m_Count = 4;
  contours.UpdateSpacing();
  // By count, the interval follows from the range, 10 / 4; by interval, the count follows, 10 / 1.
  EXPECT_DOUBLE_EQ(contours.m_Interval, 2.5);
  contours.m_SpacingByCount = 0;
  contours.m_Interval = 0;  // taken as 1
  contours.UpdateSpacing();
  EXPECT_EQ(contours.m_Interval, 1.0);
  EXPECT_EQ(contours.m_Count, 10);

  contours.m_Interval = 2.0;
  // Setting a flag adds the direction to the set and makes it the current one. ComputeSections
  // goes through the whole set and afterwards the current direction is 4 again; clearing the
  // current one falls back to one still set, or to 0.
  contours.SetDirectionFlag(VxContourSections::WorldYZ, true);
  EXPECT_EQ(contours.m_CurrentDirection, 4);
  const auto sections = Sections(contours);
  // First the family across Z (z 0 ... 10: 6 planes), then the one across
  // X (x 0 ... 10: 6 planes).
  ASSERT_EQ(sections.size(), 12u);
  for (std::size_t i = 0; i < sections.size(); ++i) EXPECT_EQ(sections[i].m_Direction, i < 6 ? 1u : 4u);
  EXPECT_EQ(sections[6].m_Normal.x, 1.0);
  EXPECT_EQ(contours.m_CurrentDirection, 4);
  EXPECT_EQ(contours.m_Count, 5);

  contours.SetDirectionFlag(VxContourSections::WorldYZ, false);
  EXPECT_EQ(contours.m_CurrentDirection, 1);
  contours.SetDirectionFlag(VxContourSections::WorldXY, false);
  EXPECT_EQ(contours.m_CurrentDirection, 0);
  EXPECT_EQ(contours.m_DirectionSet, 0u);
  EXPECT_EQ(contours.GetDirection().Norm(), 0.0);
  EXPECT_TRUE(Sections(contours).empty());

  // The user's Z axis, given unnormalised.
  contours.m_UcsZAxis = VxVector3d(0, 0, -3);
  contours.SetDirectionFlag(VxContourSections::UserXY, true);
  EXPECT_EQ(contours.GetDirection().z, -1.0);

  // Without a surface: a range of length 0 at the origin and no planes.
  VxContourSections empty;
  // first starts away from the origin, to show that the call writes it even when it returns false.
  VxPoint3d first(1, 1, 1), start, end;
  EXPECT_FALSE(empty.GetSectionRange(first, start, end));
  EXPECT_EQ(first.Distance(VxPoint3d::origin), 0.0);
  EXPECT_EQ(end.Distance(start), 0.0);
  // With a range of length 0 the count is still 10, not 0.
  empty.CountFromInterval();
  EXPECT_EQ(empty.m_Count, 10);
  EXPECT_TRUE(Sections(empty).empty());
}

TEST(VxContourSections, IntegerHeightsWithoutRepeats) {
  // Heights 0 ... 4 along x: every edge x = k lies in the plane z = k and
  // belongs to two triangles, but gives one segment.
  VxContourSections ramp;
  ramp.AddSurface(Grid(0, 4, 0, 4, 4, [](double x, double) { return x; }));
  const auto lines = Sections(ramp);
  ASSERT_EQ(lines.size(), 5u);
  for (const VxContourSection& s : lines) {
    EXPECT_TRUE(s.m_Remaining.empty()) << s.m_Plane;
    ASSERT_EQ(s.m_Chains.size(), 1u) << s.m_Plane;
    const auto& line = s.m_Chains[0];
    ASSERT_EQ(line.size(), 5u) << s.m_Plane;  // straight along y, each point once
    EXPECT_EQ(std::fabs(line.back().y - line.front().y), 4.0) << s.m_Plane;
    // Exact, because the heights at the corners are whole numbers equal to x and the lines run
    // along grid edges.
    for (const VxPoint3d& p : line) EXPECT_EQ(p.x, s.m_Plane);
  }
  ramp.m_CurrentDirection = VxContourSections::WorldXY;
  VxSectionTriangle face;
  ramp.InitSectionFace(2, face);
  std::vector<VxSegment3d> segments;
  // Four unit edges make up the line x = 2, each shared by a triangle on either side; eight would
  // mean that shared edges were taken twice.
  EXPECT_EQ(ramp.IntersectSection(segments, face), 4);
}

TEST(VxContourSections, ClosedSurfaceGivesClosedRings) {
  // A closed box 0 ... 4 of unit grid faces: every level, the bottom and
  // the top included (their faces lie in the plane, the sides give their
  // outline), is one closed ring of 16 unit segments.
  VxContourSections box;
  // The cross product of a and b points out of the box in each of the six calls below: for the
  // bottom, y with x gives -z.
  const auto side = [&](VxPoint3d o, VxVector3d a, VxVector3d b) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        const VxPoint3d p = o + double(i) * a + double(j) * b;
        box.AddTriangle(p, p + a, p + a + b);
        box.AddTriangle(p, p + a + b, p + b);
        // Two opposite corners are enough for the box, as p + a and p + b only repeat their
        // coordinates.
        for (const VxPoint3d& q : {p, p + a + b}) box.AddToBox(q);
      }
  };
  const VxVector3d x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  side({0, 0, 0}, y, x);
  side({0, 0, 4}, x, y);
  side({0, 0, 0}, x, z);
  side({0, 4, 0}, z, x);
  side({0, 0, 0}, z, y);
  side({4, 0, 0}, y, z);
  const auto rings = Sections(box);
  ASSERT_EQ(rings.size(), 5u);
  for (const VxContourSection& s : rings) {
    ASSERT_EQ(s.m_Chains.size(), 1u) << s.m_Plane;
    EXPECT_TRUE(s.m_Remaining.empty()) << s.m_Plane;
    const auto& ring = s.m_Chains[0];
    EXPECT_EQ(ring.size(), 17u) << s.m_Plane;
    EXPECT_EQ(ring.front().Distance(ring.back()), 0.0) << s.m_Plane;
    EXPECT_NEAR(Length(ring), 16.0, 1e-12) << s.m_Plane;
  }
}

TEST(VxContourSections, SphereRings) {
  VxContourSections contours;
  contours.AddSurface(SphereMesh(5.0, 64, 48));
  const auto sections = Sections(contours);
  ASSERT_EQ(sections.size(), 11u);  // z = -5 ... 5
  for (const VxContourSection& s : sections) {
    const double z = s.m_Plane;
    if (std::fabs(z) == 5.0) {
      EXPECT_TRUE(s.m_Chains.empty() && s.m_Remaining.empty());  // the poles: single points
      continue;
    }
    ASSERT_EQ(s.m_Chains.size(), 1u) << z;
    EXPECT_TRUE(s.m_Remaining.empty()) << z;
    const auto& ring = s.m_Chains[0];
    EXPECT_EQ(ring.front().Distance(ring.back()), 0.0) << z;
    for (const VxPoint3d& p : ring) EXPECT_NEAR(p.z, z, 1e-9);
    // The mesh has flat faces, so its rings only come near the circle: at z = 3 the radius is 4
    // and the circumference 25.13, with 0.25 allowed.
    const double circle = 2 * M_PI * std::sqrt(25.0 - z * z);
    EXPECT_NEAR(Length(ring), circle, 0.01 * circle) << z;
  }
}

TEST(VxContourSections, PrefilterChangesNothing) {
  // Each plane of the computation against the plain section of all
  // triangles, chained the same way.
  VxContourSections contours;
  contours.AddSurface(Grid(-8, 8, -8, 8, 24, [](double x, double y) { return std::sin(x) * std::cos(y / 2); }));
  contours.m_Interval = 0.25;
  const auto sections = Sections(contours);
  ASSERT_FALSE(sections.empty());
  // IntersectSection works relative to the local origin while the sections come in world
  // coordinates. Adding the origin to the plain chains must give the very same doubles, so a
  // distance of exactly 0 is asked for.
  const VxPoint3d c = contours.GetLocalOrigin();
  for (const VxContourSection& s : sections) {
    VxSectionTriangle face;
    contours.InitSectionFace(s.m_Plane, face);
    std::vector<VxSegment3d> segments;
    contours.IntersectSection(segments, face);
    const AcDbMakePolyLines plain(segments);
    ASSERT_EQ(plain.GetChains().size(), s.m_Chains.size()) << s.m_Plane;
    ASSERT_EQ(plain.GetRemaining().size(), s.m_Remaining.size()) << s.m_Plane;
    for (std::size_t i = 0; i < s.m_Chains.size(); ++i) {
      ASSERT_EQ(plain.GetChains()[i].size(), s.m_Chains[i].size());
      for (std::size_t p = 0; p < s.m_Chains[i].size(); ++p)
        EXPECT_EQ((plain.GetChains()[i][p] + c.AsVector()).Distance(s.m_Chains[i][p]), 0.0);
    }
  }
}

TEST(VxContourSections, SurveyCoordinatesGiveTheSameChains) {
  const auto hill = [](double x, double y) { return 3.0 * std::exp(-(x * x + y * y) / 20.0) + 0.1 * x; };
  // The shift is a multiple of the interval 0.5 in x and z, the two directions used, so the planes
  // cut the hill at the same places. A z shift of 400.2 would move them against the hill and
  // change the chains.
  const VxVector3d shift(2.6e6, 1.2e6, 400);
  VxContourSections here, there;
  here.AddSurface(Grid(-8, 8, -8, 8, 24, hill));
  there.AddSurface(Grid(-8, 8, -8, 8, 24, hill, shift));
  here.m_Interval = there.m_Interval = 0.5;
  here.SetDirectionFlag(VxContourSections::WorldYZ, true);
  there.SetDirectionFlag(VxContourSections::WorldYZ, true);
  const auto a = Sections(here), b = Sections(there);
  ASSERT_EQ(a.size(), b.size());
  int chains = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].m_Chains.size(), b[i].m_Chains.size()) << i;
    ASSERT_EQ(a[i].m_Remaining.size(), b[i].m_Remaining.size()) << i;
    for (std::size_t c = 0; c < a[i].m_Chains.size(); ++c) {
      ASSERT_EQ(a[i].m_Chains[c].size(), b[i].m_Chains[c].size()) << i;
      // Near 2.6e6 doubles lie about 4.7e-10 apart, so 1e-8 allows some twenty steps of rounding.
      for (std::size_t p = 0; p < a[i].m_Chains[c].size(); ++p)
        EXPECT_LT((a[i].m_Chains[c][p] + shift).Distance(b[i].m_Chains[c][p]), 1e-8);
      ++chains;
    }
  }
  // Keeps the loops above from passing with nothing to compare.
  EXPECT_GT(chains, 20);
}
