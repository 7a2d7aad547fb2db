// Pixel maps: construction, copies, fills, searches, the grey-image writer
// and the large-block cells.
#include "match/maps/ValArray2D.h"

#include "core/base/VxParallelFor.h"
#include "match/maps/VxLargeBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <sstream>
#include <string>

namespace {

// Exercises pixel maps through their public calls and compares results with exact values. The
// writer tests save into the temporary folder and read the whole file back, so every blank and
// newline counts. The allocation test watches the process-wide committed total, and the helpers
// here supply paths, file contents and a scoped commit limit.
std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return (std::filesystem::path(dir ? dir : "/tmp") / name).string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Restores the default commit limit when a test ends.
struct CommitLimit {
  // The limit is shared by the whole process, so the destructor must reset it even when a failed
  // ASSERT leaves the test early.
  explicit CommitLimit(std::size_t bytes) { VxSetLargeBufferCommitLimit(bytes); }
  ~CommitLimit() { VxSetLargeBufferCommitLimit(0); }
};

}  // namespace

TEST(ValArray2D, EmptyMap) {
  ValArray2DXY<float> map;
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_FALSE(map.Fill(1.0f));
  EXPECT_EQ(map.CountNonZero(), 0u);
  float min = 0, max = 0;
  map.GetMinMax(min, max, false);
  // With no cells the search returns its starting values, the largest float as minimum and the
  // smallest positive normal float as maximum, so the minimum exceeds the maximum.
  EXPECT_EQ(min, 3.4028235e38f);
  EXPECT_EQ(max, 1.1754944e-38f);

  ValArray2DXY<char> chars;
  const std::string path = TempPath("empty.pgm");
  ASSERT_TRUE(chars.SaveAsPGM(path, true));
  // An empty map is still a valid save: the header with size 0 0 and the default maximum of char,
  // but no cell lines.
  EXPECT_EQ(ReadFile(path), "P2\n# VEXAMETRIC Image, TopDown 1\n0 0\n127\n");

  // A side of 0 or less gives an empty map.
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 4}}) {
    ValArray2DXY<int> sized(w, h, true);
    EXPECT_TRUE(sized.IsEmpty());
    EXPECT_EQ(sized.GetWidth(), 0);
    EXPECT_EQ(sized.GetHeight(), 0);
  }
}

TEST(ValArray2D, GreyImageWriter) {
  struct Case {
    const char* name;
    std::string text;
  };
  std::vector<Case> cases;
  {
    ValArray2DXY<char> map(3, 2, false);
    map.Fill(127);
    const std::string path = TempPath("a.pgm");
    ASSERT_TRUE(map.SaveAsPGM(path, true));
    cases.push_back({"3 x 2 of 127", ReadFile(path)});
    EXPECT_EQ(cases.back().text, "P2\n# VEXAMETRIC Image, TopDown 1\n3 2\n127\n127 127 127 \n127 127 127 \n");
  }
  {
    // 41 values on a line, then the rest of the row and its newline.
    ValArray2DXY<char> map(50, 1, true);
    const std::string path = TempPath("b.pgm");
    ASSERT_TRUE(map.SaveAsPGM(path, false));
    std::string cells;
    // One row of 50 splits into 41 + 9 values; the break inside the row and the one at its end are
    // independent.
    for (int i = 0; i < 41; ++i) cells += "0 ";
    cells += "\n";
    for (int i = 0; i < 9; ++i) cells += "0 ";
    cells += "\n";
    EXPECT_EQ(ReadFile(path), "P2\n# VEXAMETRIC Image, TopDown 0\n50 1\n127\n" + cells);
  }
  {
    // Signed chars keep their sign; bottom-up writes the last row first.
    ValArray2DXY<char> map(2, 2, true);
    map.At(0, 0) = -5;
    map.At(1, 1) = 9;
    const std::string path = TempPath("c.pgm");
    ASSERT_TRUE(map.SaveAsPGM(path, false));
    EXPECT_EQ(ReadFile(path), "P2\n# VEXAMETRIC Image, TopDown 0\n2 2\n127\n0 9 \n-5 0 \n");
  }
  {
    ValArray2DXY<unsigned char> map(1, 1, false);
    // 200 does not fit a signed char, so this shows that unsigned cells are printed without a
    // sign, with 255 as the default maximum.
    map.At(0, 0) = 200;
    const std::string path = TempPath("d.pgm");
    ASSERT_TRUE(map.SaveAsPGM(path, true));
    EXPECT_EQ(ReadFile(path), "P2\n# VEXAMETRIC Image, TopDown 1\n1 1\n255\n200 \n");
  }
  {
    ValArray2DXY<short> map(1, 1, false);
    map.At(0, 0) = -300;
    const std::string path = TempPath("e.pgm");
    ASSERT_TRUE(map.SaveAsPGM(path, true));
    EXPECT_EQ(ReadFile(path), "P2\n# VEXAMETRIC Image, TopDown 1\n1 1\n32767\n-300 \n");
    // The maximum value changes only the header line; the cell -300 is written as it is, neither
    // clamped nor scaled.
    map.SetMaxValue(3601);
    ASSERT_TRUE(map.SaveAsPGM(path, true));
    EXPECT_EQ(ReadFile(path), "P2\n# VEXAMETRIC Image, TopDown 1\n1 1\n3601\n-300 \n");
  }
  // A folder that does not exist: false, nothing written.
  ValArray2DXY<char> map(1, 1, true);
  EXPECT_FALSE(map.SaveAsPGM(TempPath("missing/x.pgm"), true));
}

TEST(ValArray2D, MinMaxAndCounts) {
  struct Case {
    float maxValue;
    std::vector<float> cells;
    bool skipZero;
    float min, max;
    std::size_t nonZero;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Row one expects a minimum of 5 although every cell is 7, so the maximum value set on the map
  // takes part in the search. Row two skips all its cells and keeps the starting values. Row four
  // counts 1e-11 as non-zero. In the last row NaN counts as non-zero but affects neither minimum
  // nor maximum.
  const Case cases[] = {
      {5.0f, {7, 7, 7, 7}, false, 5.0f, 7.0f, 4},   {0.0f, {0, 0, 0, 0}, true, 3.4028235e38f, 1.1754944e-38f, 0},
      {0.0f, {0, -2, 3, 0}, false, -2.0f, 3.0f, 2}, {0.0f, {1e-11f, -2, 3, 0}, true, -2.0f, 3.0f, 3},
      {0.0f, {nan, 1, 0, 0}, false, 0.0f, 1.0f, 2},
  };
  for (const Case& c : cases) {
    ValArray2DXY<float> map(2, 2, false);
    map.SetMaxValue(c.maxValue);
    // The single index runs through the cells row after row.
    for (std::size_t i = 0; i < 4; ++i) map[i] = c.cells[i];
    float min = 0, max = 0;
    map.GetMinMax(min, max, c.skipZero);
    EXPECT_EQ(min, c.min);
    EXPECT_EQ(max, c.max);
    EXPECT_EQ(map.CountNonZero(), c.nonZero);
  }
}

TEST(ValArray2D, CopiesAreDeepAndFillsSpanEveryThread) {
  // The thread count is a global setting; the 0 at the end of the test takes the forced value
  // back.
  VxSetParallelCount(8);
  ImageMap<unsigned char> map(300, 301, true);  // enough cells for 8 threads
  for (std::size_t i = 0; i < map.CellCount(); ++i) EXPECT_EQ(map[i], 0);
  ASSERT_TRUE(map.Fill(17));
  map.SetMaxValue(200);
  ImageMap<unsigned char> copy(map);
  for (std::size_t i = 0; i < copy.CellCount(); ++i) ASSERT_EQ(copy[i], 17);
  // A copy takes over the maximum value as well as the cells.
  EXPECT_EQ(copy.GetMaxValue(), 200);
  EXPECT_NE(copy.GetData(), map.GetData());
  // Writing to the copy must not reach the original, which still holds 17 there.
  copy.At(5, 7) = 1;
  EXPECT_EQ(map.At(5, 7), 17);
  copy.Invert();
  // Inversion is 255 - v, whatever the maximum value: 1 gives 254 and 17 gives 238, although the
  // maximum was set to 200.
  EXPECT_EQ(copy.At(5, 7), 254);
  EXPECT_EQ(copy.At(0, 0), 238);
  // Create on a map in use replaces size and cells; the old 17s must not show through.
  map.Create(4, 3, true);
  EXPECT_EQ(map.CellCount(), 12u);
  EXPECT_EQ(map.At(3, 2), 0);
  VxSetParallelCount(0);
}

TEST(ValArray2D, LargeCellsComeFromTheLargeBlockAllocator) {
  const std::size_t before = VxLargeBufferCommitted();
  {
    // 4096 x 4096 floats of 4 bytes meet VX_LARGE_MAP_BLOCK exactly, the smallest size that is
    // mapped.
    ImageMap<float> map(4096, 4096, false);  // exactly 64 MiB
    EXPECT_EQ(VxLargeBufferCommitted(), before + (std::size_t{64} << 20));
    ImageMap<float> copy(map);
    // The copy owns a second block of 64 MiB, so the total doubles.
    EXPECT_EQ(VxLargeBufferCommitted(), before + (std::size_t{128} << 20));
  }
  EXPECT_EQ(VxLargeBufferCommitted(), before);

  // Refused by the commit limit: std::bad_alloc, and nothing registered.
  CommitLimit limit(std::size_t{32} << 20);
  ImageMapRegistry* registry = ImageMapRegistry::For<float>();
  const std::size_t registered = registry->Count();
  // The last argument asks for registration. The constructor throws because 64 MiB exceed the
  // limit of 32 MiB, and it must leave neither a registry entry nor committed bytes behind.
  EXPECT_THROW(ImageMap<float>(4096, 4096, false, true), std::bad_alloc);
  EXPECT_EQ(registry->Count(), registered);
  EXPECT_EQ(VxLargeBufferCommitted(), before);
  // Small maps come from the heap and are not counted.
  ImageMap<float> small(100, 100, true, true);
  // 100 x 100 floats are 40000 bytes, far below the mapping threshold, so the commit limit does
  // not apply to them.
  EXPECT_EQ(VxLargeBufferCommitted(), before);
  EXPECT_EQ(registry->Count(), registered + 1);
}
