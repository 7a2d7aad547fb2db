// Keyword text of regions, positions and polygons: written and read back.

#include "core/base/VxReader.h"
#include "core/base/tests/TextReader.h"
#include "core/geometry/VxPolygon.h"
#include "core/geometry/VxPosition.h"
#include "core/geometry/VxRegion.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the blocks REGION, POSITION and POLYGON of a text into its members.
struct Blocks : LinkHdl {
  VxRegion region;
  VxPosition position;
  VxPolygon polygon;
  // Keeps what polygon.Read returned, which the error count alone does not show. It is also 0 if
  // no POLYGON block was reached.
  int polygonResult = 0;

  // The mode has to be set before reading, because it decides how many numbers make up a point:
  // two, plus one for an id and one for Z.
  explicit Blocks(VXPolygonMode mode) : polygon(mode) {}

  // The reader calls the handler registered for a keyword and passes the reader object of that
  // block as arg; the result of Read goes back to the reader.
  int LnkHdlRegion(void* arg) { return region.Read(static_cast<VxReaderObject*>(arg)); }
  int LnkHdlPosition(void* arg) { return position.Read(static_cast<VxReaderObject*>(arg)); }
  int LnkHdlPolygon(void* arg) { return polygonResult = polygon.Read(static_cast<VxReaderObject*>(arg)); }
  // A non-zero answer lets the reader go on after an error. Only the test with broken polygons
  // installs this handler.
  int LnkHdlGoOn(void*) { return 1; }

  // Returns the number of read errors.
  int ReadFrom(const std::string& text) {
    TextReader reader(text);
    VxReaderObject r("REGION", Link(this, &Blocks::LnkHdlRegion));
    VxReaderObject p("POSITION", Link(this, &Blocks::LnkHdlPosition));
    VxReaderObject g("POLYGON", Link(this, &Blocks::LnkHdlPolygon));
    reader.RegisterObject(r);
    reader.RegisterObject(p);
    reader.RegisterObject(g);
    reader.DoProcess(true);
    return reader.GetReadErrorCount();
  }
};

struct Corner {
  unsigned id;
  double x, y, z;
};

std::vector<Corner> Corners(const VxPolygon& p) {
  std::vector<Corner> r;
  for (const VxPoint* q = p.First(); q; q = q->Next()) r.push_back({q->GetId(), q->X, q->Y, q->Z});
  return r;
}

}  // namespace

TEST(VxRegionText, RegionAndPositionRoundTrip) {
  // After the shrinking below, the top is 999997.125. The six digits a stream writes by default
  // would lose the fraction, and the exact comparison would then fail.
  VxRegion region(1.25, -3, 5.5, 1e6 + 7.125);
  region -= 10;  // unsorted on purpose: reading must not sort either
  const VxPosition position(3.5, -2.0625);

  std::ostringstream os;
  // Write produces only the content of a block, so the keyword and the braces are added here.
  os << "REGION {";
  region.Write(os);
  os << " }\nPOSITION {";
  position.Write(os);
  os << " }\n";

  Blocks read(VXPolygonMode2d);
  ASSERT_EQ(read.ReadFrom(os.str()), 0) << os.str();
  EXPECT_TRUE(read.region == region) << os.str();
  EXPECT_GT(read.region.Left(), read.region.Right());
  EXPECT_EQ(read.position.X, 3.5);
  EXPECT_EQ(read.position.Y, -2.0625);

  Blocks ints(VXPolygonMode2d);  // integer tokens are numbers too
  ASSERT_EQ(ints.ReadFrom("REGION { 5 7 1 2 }\nPOSITION { 4 -8 }\n"), 0);
  EXPECT_EQ(ints.region.Left(), 5);
  EXPECT_EQ(ints.region.Bottom(), 7);
  EXPECT_EQ(ints.region.Right(), 1);
  EXPECT_EQ(ints.region.Top(), 2);
  EXPECT_EQ(ints.position.X, 4);
  EXPECT_EQ(ints.position.Y, -8);

  Blocks broken(VXPolygonMode2d);
  EXPECT_EQ(broken.ReadFrom("REGION { 5 seven 1 2 }\n"), 1);
}

TEST(VxRegionText, PolygonRoundTripInEveryMode) {
  // Five corners are used because a block with just two points is read as a rectangle. The value
  // -1e-7 checks that small numbers come back exactly too.
  const Corner corners[] = {{11, 0.5, -1, 3}, {12, 4, 0, 2.25}, {13, 4.125, 4, -1}, {14, 2, 2.5, 0}, {15, -1e-7, 4, 9}};
  for (int m = 0; m <= 3; ++m) {
    const auto mode = static_cast<VXPolygonMode>(m);
    VxPolygon polygon(mode);
    for (const Corner& c : corners) polygon.AddPoint(VxPoint(c.id, c.x, c.y, c.z));

    std::ostringstream os;
    os << "POLYGON {";
    polygon.Write(os);
    os << " }\n";

    Blocks read(mode);
    read.polygon.AddPoint(VxPoint(1, 100, 100, 100));  // deleted by the read
    ASSERT_EQ(read.ReadFrom(os.str()), 0) << os.str();
    EXPECT_EQ(read.polygonResult, 1);
    const std::vector<Corner> got = Corners(read.polygon);
    ASSERT_EQ(got.size(), 5u) << os.str();
    // Mode 1 stores ids, mode 2 stores Z and mode 3 both. What a mode does not store comes back as
    // 0, even though the polygon that was written had it.
    const bool numbered = m == 1 || m == 3, spatial = m >= 2;
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].id, numbered ? corners[k].id : 0u) << "mode " << m;
      EXPECT_EQ(got[k].x, corners[k].x) << "mode " << m;
      EXPECT_EQ(got[k].y, corners[k].y) << "mode " << m;
      EXPECT_EQ(got[k].z, spatial ? corners[k].z : 0.0) << "mode " << m;
    }
    EXPECT_EQ(read.polygon.GetMin().X, -1e-7);
    // The extent must be built anew from the points read: if the deleted point still counted, the
    // maximum would be 100.
    EXPECT_EQ(read.polygon.GetMax().X, 4.125);
    EXPECT_EQ(read.polygon.GetMin().Y, -1);
    EXPECT_EQ(read.polygon.GetMax().Z, spatial ? 9.0 : 0.0);
  }
}

TEST(VxRegionText, TwoPointsReadAsTheRectangleInEveryMode) {
  // The index is the mode. Each text gives the corners (1, 5) and (4, 2) with the ids 7 and 8 and
  // the Z values 6 and -6 where the mode has them; the rectangle drops these for the ids 1 to 4
  // and Z 0.
  const char* texts[] = {
      "POLYGON { 1 5 4 2 }",
      "POLYGON { 7 1 5  8 4 2 }",
      "POLYGON { 1 5 6 4 2 -6 }",
      "POLYGON { 7 1 5 6  8 4 2 -6 }",
  };
  for (int m = 0; m <= 3; ++m) {
    Blocks read(static_cast<VXPolygonMode>(m));
    ASSERT_EQ(read.ReadFrom(texts[m]), 0) << texts[m];
    const std::vector<Corner> got = Corners(read.polygon);
    ASSERT_EQ(got.size(), 4u) << texts[m];
    const Corner want[] = {{1, 1, 2, 0}, {2, 4, 2, 0}, {3, 4, 5, 0}, {4, 1, 5, 0}};
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(got[k].id, want[k].id) << texts[m];
      EXPECT_EQ(got[k].x, want[k].x) << texts[m];
      EXPECT_EQ(got[k].y, want[k].y) << texts[m];
      EXPECT_EQ(got[k].z, 0.0) << texts[m];
    }
    EXPECT_EQ(read.polygon.GetMin().X, 1);
    EXPECT_EQ(read.polygon.GetMax().X, 4);
    EXPECT_EQ(read.polygon.GetMin().Y, 2);
    EXPECT_EQ(read.polygon.GetMax().Y, 5);
  }
}

TEST(VxRegionText, PolygonReadEdgeCases) {
  // An empty block is a valid polygon without points: reading succeeds and still removes the point
  // added before.
  Blocks empty(VXPolygonMode2d);
  empty.polygon.AddPoint(VxPoint(0, 1, 1));
  ASSERT_EQ(empty.ReadFrom("POLYGON { }\n"), 0);
  EXPECT_EQ(empty.polygon.Count(), 0);
  EXPECT_EQ(empty.polygonResult, 1);

  Blocks one(VXPolygonMode2dNumbered);
  ASSERT_EQ(one.ReadFrom("POLYGON { 3 1.5 2.5 }\n"), 0);
  // A single point is kept as it is, with its id; only two points turn into a rectangle.
  ASSERT_EQ(one.polygon.Count(), 1);
  EXPECT_EQ(one.polygon.First()->GetId(), 3u);
  EXPECT_EQ(one.polygon.GetMax().Y, 2.5);

  // A word where a number belongs: the error is recorded and the polygon
  // keeps nothing (a corner left out would change its shape), on one line
  // and on several; a reader that goes on after errors reads the next block.
  const struct {
    const char* text;
    int line;
  } broken[] = {
      {"POLYGON { 0 0 1 0 x 1 }\nREGION { 5 7 1 2 }\n", 1},
      {"POLYGON {\n 0 0\n 1 x 1 2 2\n 3 3\n 0 3\n}\nREGION { 5 7 1 2 }\n", 3},
  };
  for (const auto& c : broken) {
    SCOPED_TRACE(c.text);
    Blocks read(VXPolygonMode2d);
    read.polygon.AddPoint(VxPoint(0, 1, 1));
    // The reader is set up here and not through ReadFrom, because the test needs the handler that
    // goes on after errors and the list of errors with their lines.
    TextReader reader(c.text);
    VxReaderObject g("POLYGON", Link(&read, &Blocks::LnkHdlPolygon));
    VxReaderObject r("REGION", Link(&read, &Blocks::LnkHdlRegion));
    reader.RegisterObject(g);
    reader.RegisterObject(r);
    reader.SetParserErrorHdl(Link(&read, &Blocks::LnkHdlGoOn));
    reader.DoProcess(true);
    // Must hold before First() is used, as an empty error list would have no entry to ask for a
    // line.
    ASSERT_EQ(reader.GetReadErrorCount(), 1);
    EXPECT_EQ(reader.GetReaderErrorList().First()->GetLine(), c.line);
    EXPECT_EQ(read.polygon.Count(), 0);
    EXPECT_EQ(read.polygonResult, 0);
    // The left side 5 can only come from the block after the broken polygon, so the reader did
    // continue.
    EXPECT_EQ(read.region.Left(), 5);
  }

  // An incomplete last point ends at the brace: the complete points are
  // kept, the cut one is a reader error.
  Blocks partial(VXPolygonMode2d);
  // Three pairs are complete and the 7 has no Y. Unlike a wrong word, which discards the whole
  // polygon, this keeps the three points.
  EXPECT_EQ(partial.ReadFrom("POLYGON { 0 0 3 0 3 3 7 }\n"), 1);
  EXPECT_EQ(partial.polygon.Count(), 3);
}
