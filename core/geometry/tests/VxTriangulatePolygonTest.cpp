// Polygon triangulation, centre of gravity and closed paths.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <vector>

#include "core/geometry/VxTriangulatePolygon.h"

namespace {

struct XY {
  double x, y;
};

// Ids run from 1 in input order, and ExpectPointsComplete relies on that when it looks for ids 1
// to n. Z is half of X, so the points do not share one height.
VxPointList MakeList(const std::vector<XY>& xy) {
  VxPointList list;
  unsigned id = 1;
  for (const XY& p : xy) list.Add(new VxPoint(id++, p.x, p.y, 0.5 * p.x));
  return list;
}

std::vector<XY> Coords(const VxPointList& list) {
  std::vector<XY> out;
  for (const VxPoint* p = list.First(); p; p = p->Next()) out.push_back({p->X, p->Y});
  return out;
}

// Half the cross product of b - a and c - a, positive when a, b, c turn counter-clockwise: (0, 0),
// (1, 0), (0, 1) gives 0.5, and with the last two swapped -0.5.
double SignedArea(const VxPoint* a, const VxPoint* b, const VxPoint* c) {
  return 0.5 * ((b->X - a->X) * (c->Y - a->Y) - (b->Y - a->Y) * (c->X - a->X));
}

// Shoelace sum over the edges, positive for a counter-clockwise outline. The modulo adds the
// closing edge from the last point to the first. For the L-shaped hexagon used below the terms are
// 0, 2, 1, 1, 2, 0, and half of their sum is 3.
double PolygonArea(const std::vector<XY>& p) {
  double s = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const XY& a = p[i];
    const XY& b = p[(i + 1) % p.size()];
    s += a.x * b.y - b.x * a.y;
  }
  return 0.5 * s;
}

// Even-odd rule.
bool InPolygon(double x, double y, const std::vector<XY>& p) {
  bool in = false;
  // j trails i by one and starts at the last point, so the closing edge is tested first. For an
  // empty outline j wraps around, but the loop body does not run.
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    // The first condition holds only when the edge's ends lie on different sides of the horizontal
    // line through y, so the division never meets a horizontal edge. Using > for both ends counts
    // a vertex lying exactly at height y with one side only.
    if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x) in = !in;
  }
  return in;
}

// Every input id exactly once in points, and every triangle corner one of
// points' own objects.
void ExpectPointsComplete(const VxTriangulatePolygon& t, size_t n) {
  // A multiset, so that a duplicated id is seen: with a plain set or the size check alone, one id
  // stored twice could hide another that got lost.
  std::multiset<unsigned> ids;
  std::set<const VxPoint*> own;
  for (const VxPoint* p = t.points.First(); p; p = p->Next()) {
    ids.insert(p->GetId());
    own.insert(p);
  }
  // ASSERT leaves only this helper; the calling test runs on after a failure here.
  ASSERT_EQ(ids.size(), n);
  for (unsigned id = 1; id <= n; ++id) EXPECT_EQ(ids.count(id), 1u) << "id " << id;
  for (int i = 0; i < t.triangles.Size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(own.count(t.triangles[i][k])) << "triangle " << i << " corner " << k;
}

// A simple counter-clockwise polygon, star-shaped around the origin: vertices
// sorted by angle, no angular gap of pi or more.
std::vector<XY> RandomStar(std::mt19937& gen, int n) {
  std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
  std::uniform_real_distribution<double> radius(1, 10);
  for (;;) {
    std::vector<double> a(n);
    for (double& v : a) v = angle(gen);
    std::sort(a.begin(), a.end());
    // The gap across the wrap from the last angle back to the first. Angles 0.5, 2 and 4 give 0.5
    // + 6.28 - 4 = 2.78 here and 1.5 and 2 in the loop, so the largest is 2.78 and the draw is
    // accepted.
    double gap = a.front() + 2 * std::numbers::pi - a.back();
    for (int i = 1; i < n; ++i) gap = std::max(gap, a[i] - a[i - 1]);
    // The limit is about 2.98, a margin below pi. A gap of pi or more would put the origin on or
    // outside the outline, and the angular order would no longer guarantee a counter-clockwise
    // star. A rejected draw has still advanced gen, so later polygons depend on it.
    if (gap >= 0.95 * std::numbers::pi) continue;
    std::vector<XY> p;
    for (double v : a) {
      const double r = radius(gen);
      p.push_back({r * std::cos(v), r * std::sin(v)});
    }
    return p;
  }
}

// Runs the triangulation with a time guard: a hang fails the test and ends
// the program instead of blocking the suite.
std::unique_ptr<VxTriangulatePolygon> TriangulateGuarded(const VxPointList& list) {
  // launch::async forces a separate thread; a deferred task would never become ready in wait_for.
  // The list is captured by reference, which holds because this function does not return before
  // the job has ended.
  auto job = std::async(std::launch::async, [&list] { return std::make_unique<VxTriangulatePolygon>(list); });
  if (job.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "triangulation did not finish";
    // Returning is no way out here: the destructor of a future from std::async waits for its task,
    // so the hang would only move there. _Exit ends the process without running destructors.
    std::_Exit(1);
  }
  // get also rethrows an exception raised during the triangulation, so it surfaces in the calling
  // test.
  return job.get();
}

}  // namespace

TEST(VxPointTripel, Basics) {
  VxPointTripel t;
  EXPECT_FALSE(t.IsValid());
  EXPECT_FALSE(t.IsVisible(2));
  VxPoint a, b, c, d;
  t.Set(&a, 0);
  t.Set(&b, 1);
  EXPECT_FALSE(t.IsValid());
  t.Set(&c, 2);
  EXPECT_TRUE(t.IsValid());
  EXPECT_EQ(t[1], &b);
  EXPECT_TRUE(t.IsInTripel(&c));
  // Equal coordinates but another address, which is what separates an identity test from a
  // comparison of values.
  VxPoint sameCoordinates = a;
  EXPECT_FALSE(t.IsInTripel(&sameCoordinates));  // identity, not coordinates
  EXPECT_FALSE(t.IsInTripel(&d));
  t.SetVisible(1, true);
  EXPECT_TRUE(t.IsVisible(1));
  // The copy must carry both the corner pointers and the visibility flags.
  const VxPointTripel copy = t;
  EXPECT_EQ(copy[2], &c);
  EXPECT_TRUE(copy.IsVisible(1));
}

// A counter-clockwise outline of n points is expected to give n - 2 triangles: 2 for the square, 4
// for the hexagon. Clockwise outlines and those with fewer than three points give none, yet their
// points must still be complete in the result.
TEST(VxTriangulatePolygon, SmallPolygons) {
  struct Case {
    std::vector<XY> polygon;
    int triangles;
    const char* what;
  };
  const Case cases[] = {
      {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2, "counter-clockwise square"},
      {{{0, 0}, {1, 0}, {0, 1}}, 1, "counter-clockwise triangle"},
      {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 0, "clockwise square"},
      {{{0, 0}, {0, 1}, {1, 0}}, 0, "clockwise triangle"},
      {{{0, 0}, {1, 0}}, 0, "two points"},
      {{{0, 0}}, 0, "one point"},
      {{}, 0, "empty"},
      {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 4, "L-shaped hexagon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const VxPointList list = MakeList(c.polygon);
    const VxTriangulatePolygon t(list);
    EXPECT_EQ(t.triangles.Size(), c.triangles);
    ExpectPointsComplete(t, c.polygon.size());
    EXPECT_EQ(list.Count(), static_cast<int>(c.polygon.size()));  // input untouched
    for (int i = 0; i < t.triangles.Size(); ++i) {
      EXPECT_TRUE(t.triangles[i].IsValid());
      // Only the flags at 0 and 2 are required to be set; the one at 1 is left open.
      EXPECT_TRUE(t.triangles[i].IsVisible(0) && t.triangles[i].IsVisible(2));
    }
    if (c.triangles == 0) {
      // Nothing cut: the points stay in polygon order.
      const std::vector<XY> got = Coords(t.points);
      ASSERT_EQ(got.size(), c.polygon.size());
      for (size_t i = 0; i < got.size(); ++i) {
        // Exact comparison is right here, since coordinates are carried over and not computed.
        EXPECT_EQ(got[i].x, c.polygon[i].x);
        EXPECT_EQ(got[i].y, c.polygon[i].y);
      }
    }
  }
}

TEST(VxTriangulatePolygon, LShapeNeverCutsAtTheReflexVertex) {
  const std::vector<XY> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  // The list is a temporary that is gone after this statement, so the triangulation has to work on
  // points of its own.
  const VxTriangulatePolygon t(MakeList(l));
  ASSERT_EQ(t.triangles.Size(), 4);
  double area = 0;
  int zeroArea = 0;
  for (int i = 0; i < t.triangles.Size(); ++i) {
    const VxPointTripel& tri = t.triangles[i];
    const double a = SignedArea(tri[0], tri[1], tri[2]);
    EXPECT_GE(a, 0);
    if (a == 0) ++zeroArea;
    area += a;
    // The reflex vertex (1, 1) is never the tip of an ear.
    EXPECT_FALSE(tri[1]->X == 1 && tri[1]->Y == 1) << "triangle " << i;
  }
  EXPECT_EQ(zeroArea, 1);  // (1, 1) lies on the line from (0, 2) to (2, 0)
  // The L is a 2 by 1 block with a 1 by 1 block on top. One of the four triangles is flat, so the
  // other three must make up the whole area.
  EXPECT_DOUBLE_EQ(area, 3);
}

TEST(VxTriangulatePolygon, RandomStarShapedPolygons) {
  // The fixed seed repeats the same polygons from run to run with one standard library. The
  // distributions are not specified bit for bit, so another library may draw others.
  std::mt19937 gen(7);
  for (int n = 3; n <= 200; ++n) {
    SCOPED_TRACE(n);
    const std::vector<XY> polygon = RandomStar(gen, n);
    const VxTriangulatePolygon t(MakeList(polygon));
    ASSERT_EQ(t.triangles.Size(), n - 2);
    ExpectPointsComplete(t, polygon.size());
    double area = 0;
    for (int i = 0; i < t.triangles.Size(); ++i) {
      const VxPointTripel& tri = t.triangles[i];
      area += SignedArea(tri[0], tri[1], tri[2]);
      const double cx = (tri[0]->X + tri[1]->X + tri[2]->X) / 3;
      const double cy = (tri[0]->Y + tri[1]->Y + tri[2]->Y) / 3;
      // The two checks complement each other: a triangle's centroid outside the outline shows a
      // cut across a notch, while the area sum below shows overlaps and gaps.
      EXPECT_TRUE(InPolygon(cx, cy, polygon)) << "triangle " << i;
    }
    const double ref = PolygonArea(polygon);
    // The tolerance is relative to the area, because the polygons differ widely in size.
    EXPECT_NEAR(area, ref, 1e-9 * ref);
  }
}

TEST(VxTriangulatePolygon, SelfIntersectingOutlinesTerminate) {
  std::vector<std::vector<XY>> outlines;
  // Pentagram, bow tie, and random shuffles of a star's vertices.
  std::vector<XY> pentagram;
  for (int i = 0; i < 5; ++i) {
    // Each step turns by 144 degrees, two fifths of a circle, so the outline visits every second
    // corner of a regular pentagon and crosses itself.
    const double a = 2 * std::numbers::pi * (2 * i) / 5;
    pentagram.push_back({std::cos(a), std::sin(a)});
  }
  outlines.push_back(pentagram);
  // The two lobes of the bow tie run in opposite directions, and their signed areas of 2 cancel to
  // 0.
  outlines.push_back({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
  std::mt19937 gen(99);
  for (int n : {6, 12, 30, 80, 150}) {
    std::vector<XY> p = RandomStar(gen, n);
    std::shuffle(p.begin(), p.end(), gen);
    outlines.push_back(p);
  }
  for (const auto& outline : outlines) {
    SCOPED_TRACE(outline.size());
    const VxPointList list = MakeList(outline);
    const auto t = TriangulateGuarded(list);
    // Only an upper bound is required, since cutting may stop early on an outline that crosses
    // itself. What must hold is that it ends and loses no point.
    EXPECT_LE(t->triangles.Size(), static_cast<int>(outline.size()) - 2);
    ExpectPointsComplete(*t, outline.size());
  }
}

TEST(VxTriangulatePolygon, CopiesPointAtTheirOwnPoints) {
  std::mt19937 gen(1);
  const std::vector<XY> polygon = RandomStar(gen, 12);
  auto source = std::make_unique<VxTriangulatePolygon>(MakeList(polygon));
  ASSERT_EQ(source->triangles.Size(), 10);

  const VxTriangulatePolygon copy(*source);
  // The target starts with a triangle of its own, so the assignment has to replace existing
  // content and not merely fill an empty object.
  VxTriangulatePolygon assigned(MakeList({{0, 0}, {1, 0}, {0, 1}}));
  assigned = *source;
  // Pointers differ between source and copy, so corners are compared by their position in the
  // point list. The positions are recorded now because the source is destroyed before the
  // comparison.
  std::map<const VxPoint*, int> sourceIndex;
  int i = 0;
  for (const VxPoint* p = source->points.First(); p; p = p->Next()) sourceIndex[p] = i++;
  std::vector<std::vector<int>> expected;
  for (int k = 0; k < source->triangles.Size(); ++k)
    expected.push_back({sourceIndex[source->triangles[k][0]], sourceIndex[source->triangles[k][1]],
                        sourceIndex[source->triangles[k][2]]});
  source.reset();  // the copies must not refer to the source any more

  for (const VxTriangulatePolygon* t : {&copy, static_cast<const VxTriangulatePolygon*>(&assigned)}) {
    ExpectPointsComplete(*t, polygon.size());
    ASSERT_EQ(t->triangles.Size(), 10);
    for (int k = 0; k < t->triangles.Size(); ++k)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(t->points.Index(t->triangles[k][c]), expected[k][c]);
  }
  // Self-assignment must not clear the points before copying them.
  assigned = assigned;
  ExpectPointsComplete(assigned, polygon.size());
}

TEST(VxCalcGravitycenter, MeanOfCoordinatesSumOfAccuracies) {
  VxPointList list;
  VxPoint* a = list.Add(new VxPoint(4, 0, 0, 0));
  VxPoint* b = list.Add(new VxPoint(9, 2, 4, 6));
  a->Dx = 0.1;
  b->Dx = 0.2;
  b->Dz = 1;
  a->Redu1 = 5;
  const VxPoint g = VxCalcGravitycenter(list);
  // The means are (0 + 2) / 2, (0 + 4) / 2 and (0 + 6) / 2. Accuracies are added instead: Dx is
  // 0.1 + 0.2, and Dz is 1 because only b sets it.
  EXPECT_DOUBLE_EQ(g.X, 1);
  EXPECT_DOUBLE_EQ(g.Y, 2);
  EXPECT_DOUBLE_EQ(g.Z, 3);
  EXPECT_DOUBLE_EQ(g.Dx, 0.1 + 0.2);
  EXPECT_DOUBLE_EQ(g.Dz, 1);
  // The result is a new point: neither the ids 4 and 9 nor the Redu1 of a pass into it.
  EXPECT_EQ(g.GetId(), 0u);
  EXPECT_EQ(g.Redu1, 0);

  // An empty list must give zeros and not the result of dividing by a count of 0.
  const VxPoint empty = VxCalcGravitycenter(VxPointList());
  EXPECT_EQ(empty.X, 0);
  EXPECT_EQ(empty.GetId(), 0u);
}

TEST(VxSimpleClosedPath, OrdersByPseudoAngle) {
  const VxPointList in = MakeList({{0, 0}, {2, 2}, {3, 1}, {0, 2}});
  VxPointList out;
  // A leftover point, which must be gone afterwards for the count of 4 to hold.
  out.Add(new VxPoint(77));
  EXPECT_EQ(VxSimpleClosedPath(in, &out), 4);
  const std::vector<XY> got = Coords(out);
  const std::vector<XY> want = {{0, 0}, {3, 1}, {2, 2}, {0, 2}};
  // The values agree with 90 * dy / (|dx| + |dy|) measured from the anchor (0, 0): the point (3,
  // 1) gives 90 * 1 / 4 = 22.5, where the true angle would be about 18.4. Only the order matters
  // for the path, and both rise together.
  const double redu[] = {0, 22.5, 45, 90};
  ASSERT_EQ(got.size(), want.size());
  int i = 0;
  for (const VxPoint* p = out.First(); p; p = p->Next(), ++i) {
    EXPECT_EQ(p->X, want[i].x);
    EXPECT_EQ(p->Y, want[i].y);
    EXPECT_DOUBLE_EQ(p->Redu1, redu[i]);
  }
  EXPECT_EQ(in.First()->Redu1, 0);  // the input keeps its values
  EXPECT_EQ(in.Count(), 4);

  // Equal pseudo-angles keep the input order (the anchor, the first point
  // with the smallest y, ties with (4, 0) at 0; three points at 45).
  const VxPointList ties = MakeList({{2, 2}, {1, 1}, {0, 0}, {3, 3}, {4, 0}, {-1, 1}, {-3, 0}});
  EXPECT_EQ(VxSimpleClosedPath(ties, &out), 7);
  const std::vector<XY> tieOrder = Coords(out);
  const std::vector<XY> tieWant = {{0, 0}, {4, 0}, {2, 2}, {1, 1}, {3, 3}, {-1, 1}, {-3, 0}};
  ASSERT_EQ(tieOrder.size(), tieWant.size());
  for (size_t k = 0; k < tieWant.size(); ++k) {
    EXPECT_EQ(tieOrder[k].x, tieWant[k].x) << k;
    EXPECT_EQ(tieOrder[k].y, tieWant[k].y) << k;
  }
  EXPECT_EQ(out.Last()->Redu1, 180);

  // Empty input: 0, and out emptied all the same; null out: 0.
  EXPECT_EQ(VxSimpleClosedPath(VxPointList(), &out), 0);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(VxSimpleClosedPath(in, nullptr), 0);

  // The list may be its own output.
  VxPointList self = MakeList({{0, 0}, {2, 2}, {3, 1}, {0, 2}});
  EXPECT_EQ(VxSimpleClosedPath(self, &self), 4);
  // In the input, index 1 held (2, 2); X = 3 shows that the sorted order was written back.
  EXPECT_EQ(self.Get(1)->X, 3);
}

TEST(VxProjectPointListTo2d, KeepsDistancesInThePlane) {
  VxPointList in;
  in.Add(new VxPoint(1, 0, 0, 5));
  in.Add(new VxPoint(2, 3, 0, 5));
  in.Add(new VxPoint(3, 1, 2, 5));
  VxPointList out;
  out.Add(new VxPoint(99));
  ASSERT_TRUE(VxProjectPointListTo2d(&out, in));
  ASSERT_EQ(out.Count(), 3);
  for (const VxPoint* p = out.First(); p; p = p->Next()) EXPECT_EQ(p->Z, 0);
  const auto dist = [](const VxPoint* a, const VxPoint* b) {
    return std::hypot(a->X - b->X, a->Y - b->Y, a->Z - b->Z);
  };
  for (int i = 0; i < 3; ++i)
    for (int k = i + 1; k < 3; ++k) EXPECT_NEAR(dist(out.Get(i), out.Get(k)), dist(in.Get(i), in.Get(k)), 1e-12);
  // The plane z = 5 keeps x and y: its in-plane axes are the world axes,
  // and the origin is (0, 0, 5).
  EXPECT_NEAR(out.Get(1)->X, 3, 1e-12);
  EXPECT_NEAR(out.Get(2)->Y, 2, 1e-12);

  // A tilted outline: distances kept, z 0, ids carried over.
  VxPointList tilted;
  // Turns the rectangle about the x axis by 0.7 radians. The direction (0, c, s) has length 1, so
  // the sides stay 4 and 3 while y and z both vary; the offsets 1 and -2 move the plane off the
  // origin.
  const double c = std::cos(0.7), s = std::sin(0.7);
  const std::vector<XY> square = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  unsigned id = 10;
  for (const XY& p : square) tilted.Add(new VxPoint(id++, p.x, c * p.y + 1, s * p.y - 2));
  ASSERT_TRUE(VxProjectPointListTo2d(&out, tilted));
  ASSERT_EQ(out.Count(), 4);
  EXPECT_EQ(out.First()->GetId(), 10u);
  for (int i = 0; i < 4; ++i) {
    // A tolerance of 0 demands an exact 0, so Z has to be set and not left as a rounding
    // remainder.
    EXPECT_NEAR(out.Get(i)->Z, 0, 0);
    for (int k = i + 1; k < 4; ++k)
      EXPECT_NEAR(dist(out.Get(i), out.Get(k)), dist(tilted.Get(i), tilted.Get(k)), 1e-12);
  }

  // The list may be its own output.
  ASSERT_TRUE(VxProjectPointListTo2d(&tilted, tilted));
  EXPECT_EQ(tilted.Count(), 4);
  EXPECT_EQ(tilted.Get(2)->Z, 0);

  // Failures leave out untouched.
  VxPointList keep;
  keep.Add(new VxPoint(5, 1, 1, 1));
  VxPointList two;
  two.Add(new VxPoint(1, 0, 0, 0));
  two.Add(new VxPoint(2, 1, 0, 0));
  // Two points, and below three points on one line, do not determine a plane. The point with id 5
  // must survive both failures.
  EXPECT_FALSE(VxProjectPointListTo2d(&keep, two));
  EXPECT_FALSE(VxProjectPointListTo2d(nullptr, in));
  VxPointList line = two;
  line.Add(new VxPoint(3, 2, 0, 0));
  EXPECT_FALSE(VxProjectPointListTo2d(&keep, line));
  ASSERT_EQ(keep.Count(), 1);
  EXPECT_EQ(keep.First()->GetId(), 5u);
}
