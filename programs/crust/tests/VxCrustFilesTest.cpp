// The vertex file and OFF readers take untrusted files: each fault gives
// false with its line, never a crash or a huge reservation.

#include <gtest/gtest.h>

#include "programs/crust/VxCrustMesh.h"
#include "programs/crust/tests/CrustTestSupport.h"

using crusttest::TempFolder;

namespace {

// Runs the vertex file and OFF readers and the OFF writer on small files in a temporary folder.
// Rows of BrokenCase drive the two tests of faulty input: each row's text is written to a file,
// the reader must return false, and its message must contain the row's error text, so the wording
// of those messages is part of what is tested. The other tests feed unusual but accepted spellings
// and compare a written mesh with what is read back.
struct BrokenCase {
  const char* name;
  const char* text;
  const char* error;  // a part of the error text
};

}  // namespace

TEST(VxCrustFiles, BrokenVertexFilesSayWhereTheyBreak) {
  const BrokenCase cases[] = {
      {"two numbers", "1 2 3\n1 2\n", "line 2"},       {"not a number", "1 2 3\n\n4 5 x\n", "line 3"},
      {"number with garbage", "1 2 3abc\n", "line 1"}, {"not finite", "1 2 nan\n", "line 1"},
      {"out of range", "1e999 0 0\n", "line 1"},
  };
  TempFolder folder;
  for (const BrokenCase& c : cases) {
    folder.Write("v.txt", c.text);
    // Declared anew for each row, so a message left by the row before cannot satisfy the search.
    std::vector<VxCrustPoint> points;
    std::string error;
    EXPECT_FALSE(VxReadCrustVertexFile(folder.File("v.txt"), points, error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
  std::vector<VxCrustPoint> points;
  std::string error;
  EXPECT_FALSE(VxReadCrustVertexFile(folder.File("missing.txt"), points, error));
}

TEST(VxCrustFiles, VertexFileTakesBlanksTabsCrlfAndExtraTokens) {
  TempFolder folder;
  // The first line mixes leading blanks, a tab, a plus sign, an exponent (+3e2 is 300) and a
  // fourth number that is dropped; the empty line after it makes no point.
  folder.Write("v.txt", "  1.5\t-2  +3e2 7\r\n\n 4 5 6\r\n");
  std::vector<VxCrustPoint> points;
  std::string error;
  ASSERT_TRUE(VxReadCrustVertexFile(folder.File("v.txt"), points, error)) << error;
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0], (VxCrustPoint{1.5, -2.0, 300.0}));
  EXPECT_EQ(points[1], (VxCrustPoint{4.0, 5.0, 6.0}));
}

TEST(VxCrustFiles, BrokenOffFilesSayWhatIsWrong) {
  const BrokenCase cases[] = {
      {"empty", "", "empty"},
      {"no header", "3 1 0\n0 0 0\n", "\"OFF\" expected"},
      {"lower-case header", "off\n3 1 0\n", "\"OFF\" expected"},
      {"no counts", "OFF\n", "before the counts"},
      {"one count", "OFF\n3\n", "counts expected"},
      {"negative count", "OFF\n-3 1 0\n", "counts expected"},
      {"count beyond the file", "OFF\n999999999 1 0\n0 0 0\n", "more than the file holds"},
      {"vertices end early", "OFF\n4 1 0\n0 0 0\n1 0 0\n0 1 0\n", "after 3 of 4 vertices"},
      {"faces end early", "OFF\n3 2 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", "after 1 of 2 faces"},
      {"bad coordinate", "OFF\n3 1 0\n0 0 0\n1 x 0\n0 1 0\n3 0 1 2\n", "line 4"},
      {"infinite coordinate", "OFF\n3 1 0\n0 0 inf\n1 0 0\n0 1 0\n3 0 1 2\n", "line 3"},
      {"corner outside", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n", "corner 3 is not a vertex"},
      {"negative corner", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 -1 2\n", "corner -1"},
      {"too few corners", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n4 0 1 2\n", "line 6"},
  };
  TempFolder folder;
  for (const BrokenCase& c : cases) {
    folder.Write("m.off", c.text);
    VxCrustMesh mesh;
    std::string error;
    EXPECT_FALSE(VxReadCrustOff(folder.File("m.off"), mesh, error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
}

TEST(VxCrustFiles, OffReaderTakesCommentsPolygonsAndCountsOnTheHeader) {
  TempFolder folder;
  folder.Write("m.off",
               "# a square and a point\r\nOFF 5 3 0\r\n0 0 0\n1 0 0 255 0 0\n1 1 0\n0 1 0\n\n# below\n9 9 9\n"
               "4 0 1 2 3\n2 0 4\n3 4 1 0 7\n");
  VxCrustMesh mesh;
  std::string error;
  ASSERT_TRUE(VxReadCrustOff(folder.File("m.off"), mesh, error)) << error;
  EXPECT_EQ(mesh.vertices.size(), 5u);
  // The square as a fan, the two-corner face dropped, extra tokens ignored.
  ASSERT_EQ(mesh.triangles.size(), 3u);
  EXPECT_EQ(mesh.triangles[0], (VxCrustTriangle{0, 1, 2}));
  EXPECT_EQ(mesh.triangles[1], (VxCrustTriangle{0, 2, 3}));
  EXPECT_EQ(mesh.triangles[2], (VxCrustTriangle{4, 1, 0}));
}

TEST(VxCrustFiles, WrittenOffReadsBackExactly) {
  TempFolder folder;
  VxCrustMesh mesh;
  // Values that a short decimal form would change: 2/3 needs 17 significant digits to come back as
  // the same double, and 1e-300 and 1e20 need an exponent. The two triangles share their corners
  // in opposite order, and both must survive.
  mesh.vertices = {{0.1, -123.456789012345678, 1e-300}, {987.654321, 2.0 / 3.0, -0.0}, {1e20, 5, 6}};
  mesh.triangles = {{0, 1, 2}, {2, 1, 0}};
  std::string error;
  ASSERT_TRUE(VxWriteCrustOff(folder.File("out.off"), mesh, error)) << error;
  VxCrustMesh back;
  ASSERT_TRUE(VxReadCrustOff(folder.File("out.off"), back, error)) << error;
  EXPECT_EQ(back.vertices, mesh.vertices);
  EXPECT_EQ(back.triangles, mesh.triangles);
  // No temporary file stays behind; a folder that does not exist fails.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
  EXPECT_FALSE(VxWriteCrustOff(folder.File("no/such/folder.off"), mesh, error));
}
