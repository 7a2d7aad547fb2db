/*
 * Checks the axis-parallel region: how its corners are sorted and accessed, its set operations,
 * its overlap tests, its debug text and its unit conversion. The main rule under test is when
 * sorting happens: building from coordinates or points and calling Set put the smaller values
 * first, while writing through references, shrinking, copying and assigning leave the corners as
 * they are. Most results go through ExpectBox, which compares the four sides exactly. Debug text
 * is collected by an object that holds the sink for as long as it lives.
 */
#include "core/geometry/VxRegion.h"

#include "core/base/VxDebugOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Box {
  double l, b, r, t;
};

void ExpectBox(const VxRegion& reg, Box want, const char* what) {
  EXPECT_EQ(reg.Left(), want.l) << what;
  EXPECT_EQ(reg.Bottom(), want.b) << what;
  EXPECT_EQ(reg.Right(), want.r) << what;
  EXPECT_EQ(reg.Top(), want.t) << what;
}

// Collects the debug channel while alive.
class DebugCapture {
 public:
  DebugCapture() {
    // The sink keeps a pointer to this object, so a capture must stay where it was created; the
    // destructor removes the sink before lines is gone.
    VxSetDebugSink([this](const char* text) { lines.push_back(text); });
  }
  ~DebugCapture() { VxResetDebugSink(); }
  std::vector<std::string> lines;
};

}  // namespace

TEST(VxRegion, ConstructionAndAccess) {
  const VxRegion r(5, 7, 1, 2);
  ExpectBox(r, {1, 2, 5, 7}, "sorted");
  EXPECT_EQ(r.Width(), 4);
  EXPECT_EQ(r.Height(), 5);
  EXPECT_EQ(r.Area(), 20);
  EXPECT_EQ(r.GetUL().X, 1);
  EXPECT_EQ(r.GetUL().Y, 7);
  EXPECT_EQ(r.GetLR().X, 5);
  EXPECT_EQ(r.GetLR().Y, 2);
  EXPECT_EQ(r.GetCenter().X, 3);
  EXPECT_EQ(r.GetCenter().Y, 4.5);
  double x1, y1, x2, y2;
  r.Get(x1, y1, x2, y2);
  EXPECT_EQ(x1, 1);
  EXPECT_EQ(y1, 2);
  EXPECT_EQ(x2, 5);
  EXPECT_EQ(y2, 7);

  // Whole corner points are copied; the centre averages Z and dx, dy, dz too.
  VxPoint a(7, 10, 20, 30), b(8, 0, 0, 10);
  a.Dx = 0.02, a.Dy = 0.2, a.Dz = 2;
  b.Dx = 0.04, b.Dy = 0.4, b.Dz = 4;
  const VxRegion fromPoints(a, b);
  ExpectBox(fromPoints, {0, 0, 10, 20}, "from points");
  // Sorting exchanges X and Y separately and leaves the rest of each point in place. The lower
  // left corner therefore has the coordinates of b but still the id and Z of a, and the centre
  // takes its id from there.
  EXPECT_EQ(fromPoints.GetLL().GetId(), 7u);  // only X and Y moved in the sort
  EXPECT_EQ(fromPoints.GetLL().Z, 30);
  const VxPoint c = fromPoints.GetCenter();
  EXPECT_EQ(c.GetId(), 7u);
  EXPECT_DOUBLE_EQ(c.Z, 20);
  EXPECT_DOUBLE_EQ(c.Dx, 0.03);
  EXPECT_DOUBLE_EQ(c.Dy, 0.3);
  EXPECT_DOUBLE_EQ(c.Dz, 3);
  // The upper left corner is put together from two points and carries the id of neither.
  EXPECT_EQ(fromPoints.GetUL().GetId(), 0u);

  VxRegion s;
  s.Set(3, 4, -1, 0);
  ExpectBox(s, {-1, 0, 3, 4}, "Set sorts");
  s.Left() = 10;  // references write through, without sorting
  EXPECT_EQ(s.Left(), 10);
  EXPECT_EQ(s.Width(), -7);
}

TEST(VxRegion, OperationsTable) {
  const VxRegion unit(0, 0, 2, 2);
  VxRegion shrunk(0, 0, 2, 2);
  // Each side moves inwards by 2, so the lower left corner goes to (2, 2) and the upper right to
  // (0, 0), past each other. The copies below must keep this order, although building from the
  // same numbers would sort them.
  shrunk -= 2;
  VxRegion grown(0, 0, 2, 2);
  grown += 1;
  const VxRegion copy(shrunk);
  VxRegion assigned;
  assigned = shrunk;

  struct Case {
    const char* what;
    VxRegion got;
    Box want;
  };
  // Regions that only touch give a result that depends on which one is asked. From the left one X
  // collapses to 0 while Y keeps 0 to 1; from the right one the common edge at x = 5 remains.
  // Union also covers the gap between its operands.
  const Case cases[] = {
      {"intersect overlapping", VxRegion(0, 0, 4, 4).Intersect(VxRegion(2, 1, 6, 3)), {2, 1, 4, 3}},
      {"intersect apart", VxRegion(0, 0, 1, 1).Intersect(VxRegion(5, 5, 6, 6)), {0, 0, 0, 0}},
      {"intersect touching, this left", VxRegion(3, 0, 5, 1).Intersect(VxRegion(5, 0, 7, 1)), {0, 0, 0, 1}},
      {"intersect touching, this right", VxRegion(5, 0, 7, 1).Intersect(VxRegion(3, 0, 5, 1)), {5, 0, 5, 1}},
      {"union", VxRegion(0, 0, 1, 1).Union(VxRegion(5, 5, 6, 6)), {0, 0, 6, 6}},
      {"sum", VxRegion(1, 2, 3, 4) + VxRegion(10, 20, 30, 40), {11, 22, 33, 44}},
      {"difference", VxRegion(1, 2, 3, 4) - VxRegion(10, 20, 30, 40), {-9, -18, -27, -36}},
      {"grow", grown, {-1, -1, 3, 3}},
      {"shrink not re-sorted", shrunk, {2, 2, 0, 0}},
      {"copy not re-sorted", copy, {2, 2, 0, 0}},
      {"assignment not re-sorted", assigned, {2, 2, 0, 0}},
  };
  for (const Case& c : cases) ExpectBox(c.got, c.want, c.what);

  EXPECT_TRUE(unit.Overlap(VxPoint(0, 2, 2)));  // a corner
  EXPECT_FALSE(unit.Overlap(VxPoint(0, 2.000001, 2)));
  EXPECT_TRUE(VxRegion(5, 7, 1, 2).Overlap(VxPoint(0, 5, 7)));
  EXPECT_FALSE(VxRegion(5, 7, 1, 2).Overlap(VxPoint(0, 5.000001, 7)));
  EXPECT_TRUE(shrunk.Overlap(VxPoint(0, 1, 1)));  // unsorted, still right
  EXPECT_FALSE(shrunk.Overlap(VxPoint(0, 3, 1)));
  const VxPoint* none = nullptr;
  EXPECT_FALSE(unit.Overlap(none));

  EXPECT_TRUE(unit.Overlap(VxRegion(2, 0, 4, 2)));  // common edge
  EXPECT_TRUE(VxRegion(2, 0, 4, 2).Overlap(unit));
  EXPECT_FALSE(unit.Overlap(VxRegion(2.1, 0, 4, 2)));
  EXPECT_FALSE(VxRegion(2.1, 0, 4, 2).Overlap(unit));
  // No corner of the larger region lies in the smaller one, so testing its corners alone would
  // miss this overlap.
  EXPECT_TRUE(unit.Overlap(VxRegion(-1, -1, 5, 5)));  // containing
  EXPECT_FALSE(unit.Overlap(VxRegion(0, 3, 2, 4)));
  const VxRegion* noRegion = nullptr;
  EXPECT_FALSE(unit.Overlap(noRegion));

  EXPECT_TRUE(unit == VxRegion(0, 0, 2, 2));
  // Equality is exact and has no tolerance: 1e-12 on a single side is enough to differ.
  EXPECT_FALSE(unit == VxRegion(0, 0, 2, 2 + 1e-12));
  EXPECT_FALSE(unit == VxRegion(1e-12, 0, 2, 2));
}

TEST(VxRegion, DebugLinesAndUnits) {
  {
    // The block ends the capture before the unit checks. The ASSERT on the number of lines guards
    // the indexing after it.
    DebugCapture capture;
    VxRegion(1, 2, 3.5, 6).DbgPrintf("Region %d", 4);
    ASSERT_EQ(capture.lines.size(), 2u);
    EXPECT_EQ(capture.lines[0], "Region 4");
    EXPECT_EQ(capture.lines[1], "1.0000, 2.0000, 0.0000 - 3.5000, 6.0000, 0.0000 dx : 2.5000 dy : 4.0000");
  }

  VxRegion r(1500, -250, 3000, 500);
  // Z takes no part in the region's sides, but the conversion must scale it as well: 100 becomes
  // 0.1.
  r.GetLL().Z = 100;
  ConvertUnit(&r, eVxUnit(1), eVxUnit(3));  // millimetre → metre
  EXPECT_DOUBLE_EQ(r.Left(), 1.5);
  EXPECT_DOUBLE_EQ(r.Bottom(), -0.25);
  EXPECT_DOUBLE_EQ(r.Right(), 3.0);
  EXPECT_DOUBLE_EQ(r.Top(), 0.5);
  EXPECT_DOUBLE_EQ(r.GetLL().Z, 0.1);
  ConvertUnit(static_cast<VxRegion*>(nullptr), eVxUnit(1), eVxUnit(3));  // nothing happens
}
