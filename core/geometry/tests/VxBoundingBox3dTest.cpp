// Axis-aligned 3D box.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "core/base/VxDebugOutput.h"
#include "core/geometry/Vx3dSelectVolume.h"
#include "core/geometry/VxAlignedBoundingBox3d.h"
#include "core/geometry/VxBoundingBox3d.h"

namespace {

// Compares with EXPECT_EQ, so it suits results that are exact in binary, such as small integers
// moved by integers. Bounds that went through a rotation are checked with EXPECT_NEAR instead. A
// failure is reported at a line inside this helper, which is why looping callers add a
// SCOPED_TRACE.
void ExpectBounds(const VxBoundingBox3d& b, double x0, double y0, double z0, double x1, double y1, double z1) {
  EXPECT_EQ(b.Xmin(), x0);
  EXPECT_EQ(b.Ymin(), y0);
  EXPECT_EQ(b.Zmin(), z0);
  EXPECT_EQ(b.Xmax(), x1);
  EXPECT_EQ(b.Ymax(), y1);
  EXPECT_EQ(b.Zmax(), z1);
}

}  // namespace

TEST(VxBoundingBox3d, EmptyStateAndFirstUpdate) {
  VxBoundingBox3d b;
  EXPECT_FALSE(b.IsValid());
  EXPECT_EQ(b.GetCount(), 0u);
  // The sizes of an empty box overflow to -infinity.
  EXPECT_EQ(b.GetXSize(), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(b.GetMax(), -std::numeric_limits<double>::infinity());
  // The volume is the product of three sizes, and three factors of -infinity keep the negative
  // sign.
  EXPECT_EQ(b.GetVol(), -std::numeric_limits<double>::infinity());

  // Center and Move refuse an empty box.
  VxPoint3d c = b.Center();
  EXPECT_EQ(c.x, 0);
  EXPECT_EQ(c.y, 0);
  EXPECT_EQ(c.z, 0);
  // The refused centre is the origin with w 1, which looks the same as the centre of a real box
  // around the origin. Callers have to ask IsValid first.
  EXPECT_EQ(c.w, 1);
  b.Move(1, 2, 3);
  EXPECT_FALSE(b.IsValid());
  ExpectBounds(b, VxBoundingBox3d::kEmptyMin, VxBoundingBox3d::kEmptyMin, VxBoundingBox3d::kEmptyMin,
               VxBoundingBox3d::kEmptyMax, VxBoundingBox3d::kEmptyMax, VxBoundingBox3d::kEmptyMax);

  // The first point replaces the sentinels on both sides, so minimum and maximum coincide and the
  // box is valid with zero size.
  b.Update(1, 2, 3);
  EXPECT_TRUE(b.IsValid());
  EXPECT_EQ(b.GetCount(), 1u);
  ExpectBounds(b, 1, 2, 3, 1, 2, 3);

  b.Update(VxPoint3d(-1, 5, 3));
  ExpectBounds(b, -1, 2, 3, 1, 5, 3);
  EXPECT_EQ(b.GetCount(), 2u);
  // Midpoint of each axis: (-1 + 1) / 2 = 0, (2 + 5) / 2 = 3.5, (3 + 3) / 2 = 3.
  c = b.Center();
  EXPECT_EQ(c.x, 0);
  EXPECT_EQ(c.y, 3.5);
  EXPECT_EQ(c.z, 3);
  b.Move(1, 1, 1);
  ExpectBounds(b, 0, 3, 4, 2, 6, 4);
  // The sizes are now 2, 3 and 0. A flat box has volume 0 yet stays valid, so a zero volume does
  // not mean empty.
  EXPECT_EQ(b.GetMax(), 3);
  EXPECT_EQ(b.GetMin(), 0);
  EXPECT_EQ(b.GetVol(), 0);

  // One sentinel left is enough to count as empty.
  VxBoundingBox3d partial(0, 0, 0, 1, 1, 1);
  EXPECT_TRUE(partial.IsValid());
  partial.SetZmax(VxBoundingBox3d::kEmptyMax);
  EXPECT_FALSE(partial.IsValid());

  b.Reset();
  EXPECT_FALSE(b.IsValid());
  EXPECT_EQ(b.GetCount(), 0u);
}

TEST(VxBoundingBox3d, ConstructionSortsCorners) {
  const VxBoundingBox3d b(5, 0, 0, 1, 2, 3);
  ExpectBounds(b, 1, 0, 0, 5, 2, 3);
  // Bounds given by the constructor do not count as updates. The count stays 0 although the box is
  // valid, so it cannot stand in for IsValid.
  EXPECT_EQ(b.GetCount(), 0u);
  EXPECT_EQ(b.GetWidth(), 4);
  EXPECT_EQ(b.GetHeight(), 2);
  EXPECT_EQ(b.GetDepth(), 3);
  EXPECT_EQ(b.GetVol(), 24);

  const VxBoundingBox3d p(VxPoint3d(1, -1, 7), VxPoint3d(0, 4, 2));
  // Sorting works per axis, so the resulting corners (0, -1, 2) and (1, 4, 7) each mix coordinates
  // of both input points.
  ExpectBounds(p, 0, -1, 2, 1, 4, 7);

  VxPoint3d lo, hi;
  lo.w = 9;
  p.GetMinMaxPoints(lo, hi);
  EXPECT_EQ(lo.x, 0);
  EXPECT_EQ(lo.z, 2);
  EXPECT_EQ(hi.y, 4);
  EXPECT_EQ(lo.w, 9);  // only x, y and z are written
}

TEST(VxBoundingBox3d, UnionCountsOne) {
  VxBoundingBox3d a, b;
  a.Update(0, 0, 0);
  a.Update(1, 1, 1);
  b.Update(2, -1, 0);
  b.Update(3, 0, 0);
  b.Update(3, 0, 5);
  a.Union(b);
  ExpectBounds(a, 0, -1, 0, 3, 1, 5);
  // Two updates plus one union give 3. The three updates inside b are not added, which would have
  // given 5.
  EXPECT_EQ(a.GetCount(), 3u);

  // An empty box changes no bound but still counts.
  a.Union(VxBoundingBox3d());
  ExpectBounds(a, 0, -1, 0, 3, 1, 5);
  EXPECT_EQ(a.GetCount(), 4u);
}

TEST(VxBoundingBox3d, FramesAndBoundMoves) {
  VxBoundingBox3d b(0, 0, 0, 4, 4, 4);
  b.AddFrame(1, 2, 3);
  // The frame is added on both sides of an axis, so x grows from 0..4 to -1..5 and its size by
  // twice the margin.
  ExpectBounds(b, -1, -2, -3, 5, 6, 7);
  // A negative swell shrinks by the same amount on all axes: x goes from -1..5 back to 0..4.
  b.Swell(-1);
  ExpectBounds(b, 0, -1, -2, 4, 5, 6);

  // A bound never moves past the opposite one.
  struct Case {
    void (VxBoundingBox3d::*move)(double);
    double d;
    // Expected bounds after one move applied to a fresh cube from 0 to 4.
    double x0, y0, z0, x1, y1, z1;
  };
  // In the first case xmin would land at 10 but stops at xmax = 4, leaving a box flat in x. Moving
  // ymin by 4 reaches the opposite bound exactly and needs no stop.
  const Case cases[] = {
      {&VxBoundingBox3d::MoveXmin, 10, 4, 0, 0, 4, 4, 4},  {&VxBoundingBox3d::MoveXmin, 1, 1, 0, 0, 4, 4, 4},
      {&VxBoundingBox3d::MoveXmin, -1, -1, 0, 0, 4, 4, 4}, {&VxBoundingBox3d::MoveXmax, -10, 0, 0, 0, 0, 4, 4},
      {&VxBoundingBox3d::MoveXmax, 2, 0, 0, 0, 6, 4, 4},   {&VxBoundingBox3d::MoveYmin, 4, 0, 4, 0, 4, 4, 4},
      {&VxBoundingBox3d::MoveYmax, -5, 0, 0, 0, 4, 0, 4},  {&VxBoundingBox3d::MoveZmin, 3, 0, 0, 3, 4, 4, 4},
      {&VxBoundingBox3d::MoveZmax, -4, 0, 0, 0, 4, 4, 0},
  };
  for (const Case& c : cases) {
    VxBoundingBox3d box(0, 0, 0, 4, 4, 4);
    (box.*c.move)(c.d);
    // The distance differs in every case, so it is enough to identify the failing one.
    SCOPED_TRACE(c.d);
    ExpectBounds(box, c.x0, c.y0, c.z0, c.x1, c.y1, c.z1);
  }
}

TEST(VxBoundingBox3d, ContainmentIsInclusive) {
  const VxBoundingBox3d b(0, 0, 0, 1, 2, 3);
  EXPECT_TRUE(b.IsInBox(1, 2, 3));               // a corner
  EXPECT_TRUE(b.IsInBox(VxPoint3d(0.5, 0, 1)));  // on a face
  // The comparison has no tolerance: an excess of 1e-7 already puts the point outside.
  EXPECT_FALSE(b.IsInBox(1.0000001, 1, 1));
  EXPECT_TRUE(b.IsInX(0));
  EXPECT_FALSE(b.IsInY(-0.1));
  EXPECT_TRUE(b.IsInZ(3));
  EXPECT_TRUE(b.IsInXY(1, 2));
  EXPECT_FALSE(b.IsInXZ(1, 3.5));
  EXPECT_TRUE(b.IsInYZ(0, 0));
  // The minimum of an empty box lies above its maximum, so no coordinate can satisfy both limits.
  EXPECT_FALSE(VxBoundingBox3d().IsInBox(0, 0, 0));
}

TEST(VxBoundingBox3d, Overlap) {
  const VxBoundingBox3d unit(0, 0, 0, 1, 1, 1);
  struct Case {
    VxBoundingBox3d other;
    // Tells whether boxes that share just a face, edge or corner count as overlapping.
    bool touching;
    bool expected;
    const char* what;
  };
  const Case cases[] = {
      {VxBoundingBox3d(1, 1, 1, 2, 2, 2), true, true, "corner, touching"},
      {VxBoundingBox3d(1, 1, 1, 2, 2, 2), false, false, "corner, not touching"},
      {VxBoundingBox3d(1, 0, 0, 2, 1, 1), false, false, "shared face"},
      {VxBoundingBox3d(-1, 0, 0, 0, 1, 1), true, true, "shared face from below"},
      {VxBoundingBox3d(-1, 0, 0, 0, 1, 1), false, false, "shared face from below, strict"},
      {VxBoundingBox3d(0.5, 0.5, 0.5, 2, 2, 2), false, true, "proper overlap"},
      {VxBoundingBox3d(-5, -5, -5, 5, 5, 5), false, true, "enclosing"},
      {VxBoundingBox3d(0.2, 0.2, 2, 0.8, 0.8, 3), true, false, "apart in z only"},
      {VxBoundingBox3d(3, 0, 0, 4, 1, 1), true, false, "apart in x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(unit.Overlap(c.other, c.touching), c.expected);
    // Overlap has to be symmetric, so each pair is also tested with the roles exchanged.
    EXPECT_EQ(c.other.Overlap(unit, c.touching), c.expected);
  }
  // The two-axis tests ignore the third axis.
  const VxBoundingBox3d high(0.2, 0.2, 2, 0.8, 0.8, 3);
  // The other box lies at z 2 to 3, above the unit box. XY ignores that gap, while XZ and YZ
  // include z and fail.
  EXPECT_TRUE(unit.OverlapXY(high, false));
  EXPECT_FALSE(unit.OverlapXZ(high, false));
  EXPECT_FALSE(unit.OverlapYZ(high, false));

  // Unsorted bounds (set by hand) are sorted per test.
  VxBoundingBox3d swapped(0, 0, 0, 1, 1, 1);
  // The setters store values as given, leaving x from 2 down to 0.5. Read as 0.5..2 it meets 0..1;
  // unsorted, the minimum 2 would lie beyond 1 and the overlap would be missed.
  swapped.SetXmin(2);
  swapped.SetXmax(0.5);
  EXPECT_TRUE(unit.OverlapXY(swapped, false));
  EXPECT_TRUE(swapped.OverlapXY(unit, false));
}

TEST(VxBoundingBox3d, CheckMax) {
  const VxBoundingBox3d b(0, 0, 0, 4, 4, 4);
  // A box compared with itself shares all its bounds, and reaching a bound is enough for true. The
  // box strictly inside on every side gives false.
  EXPECT_TRUE(b.CheckMax(b));
  EXPECT_FALSE(b.CheckMax(VxBoundingBox3d(1, 1, 1, 3, 3, 3)));
  EXPECT_TRUE(b.CheckMax(VxBoundingBox3d(1, 1, 1, 3, 3, 4)));   // touches the top
  EXPECT_TRUE(b.CheckMax(VxBoundingBox3d(1, 1, -1, 3, 3, 3)));  // passes the bottom
}

TEST(VxBoundingBox3d, DbgPrintfSendsOnlyTheMessage) {
  std::vector<std::string> texts;
  VxSetDebugSink([&](const char* t) { texts.emplace_back(t); });
  const VxBoundingBox3d b(0, 0, 0, 1, 1, 1);
  b.DbgPrintf("box %d", 7);
  b.DbgPrintf("%s", "");
  // The sink holds a reference to the local vector, so it is reset before the ASSERT, which could
  // otherwise leave the test with the sink still installed.
  VxResetDebugSink();
  // Two calls but one text: an empty message is not sent at all.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "box 7");
}

TEST(VxAlignedBoundingBox3d, RotatedFrame) {
  VxAlignedBoundingBox3d box(VxAffinMap3d::RotZ(std::numbers::pi / 2));
  EXPECT_FALSE(box.IsValid());
  box.Update(VxPoint3d(0, 1, 0));
  box.Update(VxPoint3d(0, 2, 0));
  ASSERT_TRUE(box.IsValid());
  // Points are mapped into the box frame before they are stored. The quarter turn takes (0, 1, 0)
  // to (-1, 0, 0) and (0, 2, 0) to (-2, 0, 0), so world y 1..2 becomes box x -2..-1.
  EXPECT_NEAR(box.Box().Xmin(), -2, 1e-15);
  EXPECT_NEAR(box.Box().Xmax(), -1, 1e-15);
  EXPECT_NEAR(box.Box().Ymin(), 0, 1e-15);
  EXPECT_NEAR(box.Box().Ymax(), 0, 1e-15);
  EXPECT_EQ(box.Box().Zmin(), 0);
  EXPECT_NEAR(box.GetWidth(), 1, 1e-15);
  EXPECT_NEAR(box.GetMax(), 1, 1e-15);

  struct Case {
    int i;
    double x, y, z;
  };
  // GetPoint maps a box corner back to world coordinates. Corner 0 is (xmin, ymin) = (-2, 0) and
  // returns as (0, 2, 0); 1 and 2 use xmax, 3 uses xmin again. The indices 8 and -1 are out of
  // range and give the origin.
  const Case corners[] = {{0, 0, 2, 0}, {1, 0, 1, 0}, {2, 0, 1, 0}, {3, 0, 2, 0},
                          {4, 0, 2, 0}, {7, 0, 2, 0}, {8, 0, 0, 0}, {-1, 0, 0, 0}};
  for (const Case& c : corners) {
    SCOPED_TRACE(c.i);
    const VxPoint3d p = box.GetPoint(c.i);
    EXPECT_NEAR(p.x, c.x, 1e-15);
    EXPECT_NEAR(p.y, c.y, 1e-15);
    EXPECT_NEAR(p.z, c.z, 1e-15);
    EXPECT_EQ(p.w, 1);
  }
  // The query is a world point as well and takes the same map: y = 1.5 becomes box x = -1.5,
  // within -2..-1.
  EXPECT_TRUE(box.IsInBox(VxPoint3d(0, 1.5, 0)));
  EXPECT_TRUE(box.IsInBox(VxPoint3d(0, 2, 0)));
  EXPECT_FALSE(box.IsInBox(VxPoint3d(0.1, 1.5, 0)));

  // A box with depth: corners 4 to 7 use zmax.
  VxAlignedBoundingBox3d shifted(VxAffinMap3d::Translate(-1, -1, -1));
  shifted.Update(VxPoint3d(1, 1, 1));
  shifted.Update(VxPoint3d(2, 3, 4));
  // The stored bounds are (0, 0, 0) to (1, 2, 3). Corner 6 takes all three maxima, and undoing the
  // shift gives (2, 3, 4).
  const VxPoint3d c6 = shifted.GetPoint(6);
  EXPECT_EQ(c6.x, 2);
  EXPECT_EQ(c6.y, 3);
  EXPECT_EQ(c6.z, 4);
  const VxPoint3d c4 = shifted.GetPoint(4);
  EXPECT_EQ(c4.x, 1);
  EXPECT_EQ(c4.z, 4);
  EXPECT_EQ(shifted.GetVol(), 6);

  shifted.InitBox();
  EXPECT_FALSE(shifted.IsValid());
  EXPECT_TRUE(std::isinf(shifted.GetVol()));

  // A singular map is kept uninverted as its own inverse.
  VxAlignedBoundingBox3d flat(VxAffinMap3d::Scale(1, 1, 0));
  flat.Update(VxPoint3d(1, 2, 3));
  const VxPoint3d p = flat.GetPoint(0);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 2);
  // The map flattens z to 0 on the way in, and applying it again on the way out cannot bring the 3
  // back.
  EXPECT_EQ(p.z, 0);

  VxAlignedBoundingBox3d identity;
  identity.Update(VxPoint3d(1, 2, 3));
  EXPECT_EQ(identity.GetPoint(0).y, 2);
  identity.SetMap(VxAffinMap3d::Scale(2, 2, 2));
  // Bounds collected under the old map mean nothing in the new frame, so changing the map empties
  // the box.
  EXPECT_FALSE(identity.IsValid());
}

TEST(VxAlignedBoundingBox3d, DebugLines) {
  std::vector<std::string> texts;
  VxSetDebugSink([&](const char* t) { texts.emplace_back(t); });
  VxAlignedBoundingBox3d box(VxAffinMap3d::Translate(1, 0, 0));
  box.Update(VxPoint3d(0, 0, 0));
  box.Update(VxPoint3d(1, 2, 3));
  box.Dbgprintf("title %s", "A");
  VxResetDebugSink();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "title A");
  // The corners are printed in world coordinates. In the box frame the minimum is (1, 0, 0),
  // because the map shifts x by 1.
  EXPECT_EQ(texts[1], "VxAlignedBoundingBox3d min: 0.000000 0.000000 0.000000");
  EXPECT_EQ(texts[2], "VxAlignedBoundingBox3d max: 1.000000 2.000000 3.000000");
  EXPECT_EQ(texts[3], "  dx: 1.000000, dy: 2.000000, dz: 3.000000");
}

TEST(Vx3dSelectVolume, PyramidTest) {
  // A pyramid along +z from the eye, 45 degrees wide: inside where
  // z >= |x| and z >= |y| relative to the eye.
  Vx3dSelectVolume volume;
  // Each row is a plane normal pointing inwards. The first two give x + z >= 0 and -x + z >= 0,
  // together z >= |x|; the last two do the same for y.
  const double faces[4][3] = {{1, 0, 1}, {-1, 0, 1}, {0, 1, 1}, {0, -1, 1}};
  for (int i = 0; i < 4; ++i) {
    volume.planes[i].A() = faces[i][0];
    volume.planes[i].B() = faces[i][1];
    volume.planes[i].C() = faces[i][2];
  }
  // Points are tested relative to the eye: (15, 20, 35) becomes (5, 0, 5), where the second plane
  // gives -5 + 5 = 0, while x = 15.1 gives -0.1.
  volume.eye = VxPoint3d(10, 20, 30);
  EXPECT_FALSE(volume.IsRunning());
  EXPECT_FALSE(volume.IsInSelectRange(10, 20, 35));  // stopped: nothing

  volume.StartPyramid();
  EXPECT_TRUE(volume.IsRunning());
  EXPECT_TRUE(volume.IsModePyramid());
  struct Case {
    double x, y, z;
    bool in;
  };
  const Case cases[] = {
      {10, 20, 35, true},  // on the axis
      {15, 20, 35, true},  // on a face (value 0 is inside)
      {15.1, 20, 35, false},
      {10, 20, 25, false},  // behind the eye
      {10, 20, 30, true},   // the eye itself
      {10, 20, std::nan(""), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x + c.z);
    EXPECT_EQ(volume.IsInSelectRange(c.x, c.y, c.z), c.in);
    EXPECT_EQ(volume.IsInSelectRange(VxPoint3d(c.x, c.y, c.z)), c.in);
  }

  // A plane value that is not a number counts as outside.
  Vx3dSelectVolume nanPlane = volume;
  // Comparisons with NaN are false, so a test that rejects on value < 0 would let this point in.
  // The check has to demand value >= 0.
  nanPlane.planes[2].D() = std::nan("");
  EXPECT_FALSE(nanPlane.IsInSelectRange(10, 20, 35));

  // Copies take planes, points and eye; Stop ends the selection.
  volume.nearPoints[5].X = 7;
  volume.farPoints[0].SetId(3);
  const Vx3dSelectVolume copy(volume);
  // A hit on the copy shows that the running state was copied too, since a stopped volume selects
  // nothing.
  EXPECT_TRUE(copy.IsInSelectRange(10, 20, 35));
  EXPECT_EQ(copy.nearPoints[5].X, 7);
  EXPECT_EQ(copy.farPoints[0].GetId(), 3u);
  Vx3dSelectVolume assigned;
  assigned = volume;
  EXPECT_EQ(assigned.planes[1].A(), -1);
  EXPECT_EQ(assigned.eye.z, 30);
  volume.Stop();
  EXPECT_FALSE(volume.IsRunning());
  EXPECT_FALSE(volume.IsInSelectRange(10, 20, 35));
}
