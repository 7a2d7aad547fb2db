/*
 * Checks the pixel buffer together with the accessors it inherits: index arithmetic, truncation,
 * guarded access, bilinear samples, ownership of the view and lines. Most tests start from a
 * buffer whose pixels encode their own position, so a wrong index shows up as a wrong value.
 * Expected positions are mostly given as rows from the top and read back through Row, which
 * bypasses the view.
 */
#include "core/image/VxPixelBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A pixel whose four bytes tell where it lies: blue = column, green = row
// from the top, red = 100 + column + 10 * row, opacity = 7.
VxPixel Marker(int column, int row) {
  // In the 4 × 3 buffers used here red reaches at most 100 + 3 + 20 = 123, so no value wraps in
  // its byte.
  return {std::uint8_t(column), std::uint8_t(row), std::uint8_t(100 + column + 10 * row), 7};
}

// Written through Row and not through the accessors, so that these are tested against
// independently placed pixels.
VxPixelBuffer MarkedBuffer(int width, int height) {
  VxPixelBuffer buffer(width, height);
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) buffer.Row(row)[column] = Marker(column, row);
  return buffer;
}

TEST(VxPixelBuffer, IndexRulesOfBothConventionsAddressTheBytesTopDown) {
  // Four pixels of four bytes make a row of 16 bytes, and three rows make 48.
  const VxPixelBuffer buffer = MarkedBuffer(4, 3);
  ASSERT_EQ(buffer.GetRowStride(), 16);
  ASSERT_EQ(buffer.GetByteCount(), 48u);
  struct Case {
    int x, y;
    std::int64_t lks, rks;
  };
  // LKS: x + y * 4; RKS: x + (3 - y) * 4.
  const Case cases[] = {{0, 0, 0, 12}, {3, 0, 3, 15}, {0, 1, 4, 8}, {2, 2, 10, 6}, {3, 3, 15, 3}, {1, 2, 9, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    EXPECT_EQ(buffer.IndexLKS(c.x, c.y), c.lks);
    // Pure arithmetic without access: RKS (0, 0) gives 12, one past the last pixel of the block,
    // and so does no harm here.
    EXPECT_EQ(buffer.IndexRKS(c.x, c.y), c.rks);
    int x = -1, y = -1;
    buffer.GetXYFromIndex(&x, &y, c.lks);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
  int x = -1;
  // Index 11 is 3 + 2 * 4; the null output is skipped.
  buffer.GetXYFromIndex(&x, nullptr, 11);
  EXPECT_EQ(x, 3);

  // Row y of LKS is row 3 - y of RKS; both reach the bytes at 4 * index.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) {
      VxPixel lks, rks;
      ASSERT_TRUE(buffer.GetPixelLKS(column, row, lks));
      ASSERT_TRUE(buffer.GetPixelRKS(column, 3 - row, rks));
      EXPECT_EQ(lks, Marker(column, row));
      EXPECT_EQ(rks, Marker(column, row));
      const std::uint8_t* bytes = buffer.GetBytes() + row * buffer.GetRowStride() + 4 * column;
      EXPECT_EQ(bytes[0], column);
      EXPECT_EQ(bytes[1], row);
      EXPECT_EQ(bytes[2], 100 + column + 10 * row);
      EXPECT_EQ(bytes[3], 7);
    }
}

TEST(VxPixelBuffer, DoubleCoordinatesAreTruncatedTowardZero) {
  VxPixelBuffer buffer = MarkedBuffer(4, 3);
  VxPixel p;
  buffer.GetPixelLKS(2.99, 1.5, p);
  EXPECT_EQ(p, Marker(2, 1));
  buffer.GetPixelRKS(1.7, 3.9, p);  // y 3 is the top row
  EXPECT_EQ(p, Marker(1, 0));
  // -0.5 truncates to column 0, which the guarded accessors accept.
  EXPECT_TRUE(buffer.GetPixelSaveLKS(-0.5, 0.0, p));
  EXPECT_EQ(p, Marker(0, 0));
  // 3.2 becomes column 3, and RKS y 1 is the bottom row, which is Row(2) in a buffer of height 3.
  EXPECT_TRUE(buffer.SetPixelSaveRKS(3.2, 1.0, VxPixel{1, 2, 3, 4}));
  EXPECT_EQ(buffer.Row(2)[3], (VxPixel{1, 2, 3, 4}));
}

TEST(VxPixelBuffer, ByteAccessorsReadBlueUnguardedAndRedGuardedAndWriteGrey) {
  VxPixelBuffer buffer = MarkedBuffer(4, 3);
  std::uint8_t v = 0;
  // Pixel (2, 1) holds blue 2 and red 100 + 2 + 10 = 112, so the value read tells which channel
  // was used. RKS y 2 is the same row, 3 - 2 = 1.
  buffer.GetPixelLKS(2, 1, v);
  EXPECT_EQ(v, 2);  // blue
  buffer.GetPixelRKS(2, 2, v);
  EXPECT_EQ(v, 2);
  ASSERT_TRUE(buffer.GetPixelSaveLKS(2, 1, v));
  EXPECT_EQ(v, 112);  // red
  ASSERT_TRUE(buffer.GetPixelSaveRKS(2.0, 2.0, v));
  EXPECT_EQ(v, 112);

  buffer.SetPixelLKS(0, 0, std::uint8_t(200));
  ASSERT_TRUE(buffer.SetPixelSaveRKS(1, 1, std::uint8_t(90)));
  EXPECT_EQ(buffer.Row(0)[0], (VxPixel{200, 200, 200, 7}));  // opacity kept
  EXPECT_EQ(buffer.Row(2)[1], (VxPixel{90, 90, 90, 7}));
}

TEST(VxPixelBuffer, GuardedAccessOutsideTheViewFailsAndTouchesNothing) {
  VxPixelBuffer buffer = MarkedBuffer(4, 3);
  // A deep copy, against which the whole buffer is compared after each refused access.
  const VxPixelBuffer before = buffer;
  struct Case {
    double x, y;
    bool lks, rks;
  };
  const Case cases[] = {
      {0, 0, true, false},      // RKS y 0 lies just below the image
      {0, 3, false, true},      // RKS y = height is the top row
      {3, 1, true, true},       // last column
      {4, 1, false, false},     // one column beyond
      {-1, 1, false, false},    // one column before
      {0, -1, false, false},    //
      {1, 4, false, false},     // above the top
      {1, 2.9, true, true},     // truncates to 2
      {kNaN, 1, false, false},  // not a number
      {1, 1e30, false, false},  // beyond every int
      {-3e9, 1, false, false},
  };
  const VxPixel probe{9, 9, 9, 9}, paint{1, 2, 3, 4};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    EXPECT_EQ(buffer.IsInImageLKS(c.x, c.y), c.lks);
    EXPECT_EQ(buffer.IsInImageRKS(c.x, c.y), c.rks);
    // Only pairs that an int holds exactly go to the int overloads. A NaN fails because it is
    // unequal to itself; 1e30 equals its truncation, so the size limit has to keep it from an
    // undefined cast.
    const bool whole = c.x == std::trunc(c.x) && c.y == std::trunc(c.y) && std::abs(c.x) < 1e9 && std::abs(c.y) < 1e9;
    if (whole) {
      EXPECT_EQ(buffer.IsInImageLKS(int(c.x), int(c.y)), c.lks);
      EXPECT_EQ(buffer.IsInImageRKS(int(c.x), int(c.y)), c.rks);
    }
    // Coordinates valid in both conventions have no refusal to test.
    if (c.lks && c.rks) continue;
    VxPixel out = probe;
    std::uint8_t byte = 9;
    if (!c.lks) {
      EXPECT_FALSE(buffer.GetPixelSaveLKS(c.x, c.y, out));
      EXPECT_FALSE(buffer.GetPixelSaveLKS(c.x, c.y, byte));
      EXPECT_FALSE(buffer.SetPixelSaveLKS(c.x, c.y, paint));
      EXPECT_FALSE(buffer.SetPixelSaveLKS(c.x, c.y, std::uint8_t(1)));
      if (whole) {
        EXPECT_FALSE(buffer.GetPixelSaveLKS(int(c.x), int(c.y), out));
        EXPECT_FALSE(buffer.SetPixelSaveLKS(int(c.x), int(c.y), paint));
      }
    }
    if (!c.rks) {
      EXPECT_FALSE(buffer.GetPixelSaveRKS(c.x, c.y, out));
      EXPECT_FALSE(buffer.GetPixelSaveRKS(c.x, c.y, byte));
      EXPECT_FALSE(buffer.SetPixelSaveRKS(c.x, c.y, paint));
      EXPECT_FALSE(buffer.SetPixelSaveRKS(c.x, c.y, std::uint8_t(1)));
      EXPECT_FALSE(buffer.GetAntialisedPixelRKS(c.x, c.y, out));
      if (whole) {
        EXPECT_FALSE(buffer.GetPixelSaveRKS(int(c.x), int(c.y), out));
        EXPECT_FALSE(buffer.SetPixelSaveRKS(int(c.x), int(c.y), paint));
      }
    }
    // Getters must leave their output alone on failure, so both still hold the values set before
    // the calls.
    EXPECT_EQ(out, probe);
    EXPECT_EQ(byte, 9);
    EXPECT_EQ(buffer, before);
  }
}

TEST(VxPixelBuffer, BilinearSampleWeighsTheFourNeighbours) {
  // 2 × 2; RKS y 1 is the bottom row, y 2 the top row.
  VxPixelBuffer buffer(2, 2);
  buffer.SetPixelRKS(0, 1, VxPixel{0, 255, 10, 0});    // bottom left
  buffer.SetPixelRKS(1, 1, VxPixel{50, 255, 20, 5});   // bottom right
  buffer.SetPixelRKS(1, 2, VxPixel{200, 255, 40, 6});  // top right
  buffer.SetPixelRKS(0, 2, VxPixel{100, 255, 30, 8});  // top left

  struct Case {
    double x, y;
    VxPixel expected;
  };
  // At (0.25, 1.5) the weights are 0.375 (bottom left), 0.125 (bottom
  // right), 0.125 (top right), 0.375 (top left):
  //   blue 0 + 6.25 + 25 + 37.5 = 68.75 -> 68, red 3.75 + 2.5 + 5 + 11.25 = 22.5 -> 22.
  // At (0, 1) the bottom-left pixel has all the weight; at (0.5, 1.5) each
  // has a quarter. Opacity of out (here 77) is kept.
  const Case cases[] = {
      {0.25, 1.5, {68, 255, 22, 77}},
      {0.0, 1.0, {0, 255, 10, 77}},
      {0.5, 1.0, {25, 255, 15, 77}},
      {0.5, 1.5, {87, 255, 25, 77}},
  };
  // At (0.5, 1.5) blue is (0 + 50 + 200 + 100) / 4 = 87.5, truncated to 87. Green is 255 in all
  // four pixels and must stay 255: weights that add up to less than 1 would truncate it to 254.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    VxPixel out{0, 0, 0, 77};
    ASSERT_TRUE(buffer.GetAntialisedPixelRKS(c.x, c.y, out));
    EXPECT_EQ(out, c.expected);
  }
}

TEST(VxPixelBuffer, BilinearSampleAtTheLastColumnOrTopRowIsThePixelItself) {
  VxPixelBuffer buffer(2, 2);
  buffer.SetPixelRKS(0, 1, VxPixel{0, 0, 10, 0});
  buffer.SetPixelRKS(1, 1, VxPixel{50, 0, 20, 5});
  buffer.SetPixelRKS(1, 2, VxPixel{200, 0, 40, 6});
  buffer.SetPixelRKS(0, 2, VxPixel{100, 0, 30, 8});
  VxPixel out{0, 0, 0, 77};
  // x + 1 is 2.5, column 2, beyond the last column 1. The fractions are then ignored and pixel (1,
  // 1) is copied whole, so the 77 in opacity is replaced too.
  ASSERT_TRUE(buffer.GetAntialisedPixelRKS(1.5, 1.5, out));  // last column
  EXPECT_EQ(out, (VxPixel{50, 0, 20, 5}));                   // opacity included
  // Here the row above is missing: y + 1 is 3.5, row 3 in a view of height 2.
  ASSERT_TRUE(buffer.GetAntialisedPixelRKS(0.5, 2.5, out));  // top row
  EXPECT_EQ(out, (VxPixel{100, 0, 30, 8}));
  ASSERT_TRUE(buffer.GetAntialisedPixelRKS(1.0, 2.0, out));
  EXPECT_EQ(out, (VxPixel{200, 0, 40, 6}));
}

TEST(VxPixelBuffer, CopiesAndMovesKeepTheirOwnView) {
  VxPixelBuffer original = MarkedBuffer(3, 2);
  VxPixelBuffer copy = original;
  // The copy's view must point at its own block; sharing the original's would let the write below
  // change both.
  ASSERT_NE(copy.GetViewPixels(), original.GetViewPixels());
  copy.SetPixelLKS(0, 0, VxPixel{1, 1, 1, 1});
  EXPECT_EQ(original.Row(0)[0], Marker(0, 0));
  EXPECT_EQ(copy.Row(0)[0], (VxPixel{1, 1, 1, 1}));

  VxPixelBuffer assigned(1, 1);
  assigned = original;
  // A write through the view that is then read through Row proves that the assignment moved the
  // view along with the new block. RKS y 1 is row 2 - 1 = 1.
  assigned.SetPixelSaveRKS(2, 1, VxPixel{2, 2, 2, 2});
  EXPECT_EQ(assigned.Row(1)[2], (VxPixel{2, 2, 2, 2}));
  EXPECT_EQ(original.Row(1)[2], Marker(2, 1));

  VxPixelBuffer moved = std::move(copy);
  EXPECT_EQ(moved.GetViewPixels(), moved.GetPixels());
  EXPECT_EQ(moved.GetViewWidth(), 3);
  // Reading the source after the move is allowed here because the move constructor leaves it empty
  // and without a view.
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_FALSE(copy.HasPixelView());
  VxPixel out;
  EXPECT_FALSE(copy.GetPixelSaveLKS(0, 0, out));
  EXPECT_TRUE(moved.GetPixelSaveLKS(0, 0, out));
  EXPECT_EQ(out, (VxPixel{1, 1, 1, 1}));
}

TEST(VxPixelBuffer, CreateRejectsNegativeSidesAndEmptyBuffersHaveNoView) {
  VxPixelBuffer buffer(3, 3, VxPixel{5, 6, 7, 0});
  EXPECT_TRUE(buffer.BeginPixelOperation());
  EXPECT_EQ(buffer.Row(2)[2], (VxPixel{5, 6, 7, 0}));
  // A refused size also drops the old pixels: Create releases the block before it checks the
  // sides.
  EXPECT_FALSE(buffer.Create(-1, 4));
  EXPECT_TRUE(buffer.IsEmpty());
  EXPECT_EQ(buffer.Width(), 0);
  // A side of 0 counts as success, unlike a negative one, though both leave the buffer empty.
  EXPECT_TRUE(buffer.Create(0, 4));
  EXPECT_TRUE(buffer.IsEmpty());
  VxPixel out;
  EXPECT_FALSE(buffer.GetPixelSaveLKS(0, 0, out));
  EXPECT_FALSE(buffer.GetAntialisedPixelRKS(0.0, 1.0, out));
  int x = -1, y = -1;
  // Without a view the width is 0; the outputs are still written, replacing the -1.
  buffer.GetXYFromIndex(&x, &y, 5);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_TRUE(buffer.EndPixelOperation());

  // Sides whose product no memory holds.
  EXPECT_FALSE(buffer.Create(std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
  EXPECT_TRUE(buffer.IsEmpty());
  EXPECT_TRUE(buffer.Create(2, 1));
  buffer.Fill(VxPixel{1, 2, 3, 4});
  EXPECT_EQ(buffer.Row(0)[1], (VxPixel{1, 2, 3, 4}));
}

}  // namespace

namespace {

// The positions (column, row from the top) of the pixels that equal p.
std::vector<std::pair<int, int>> PixelsOf(const VxPixelBuffer& buffer, const VxPixel& p) {
  // The scan goes row by row, so the result is ordered by row and then by column.
  std::vector<std::pair<int, int>> found;
  for (int row = 0; row < buffer.Height(); ++row)
    for (int column = 0; column < buffer.Width(); ++column)
      if (buffer.Row(row)[column] == p) found.emplace_back(column, row);
  return found;
}

TEST(VxPixelBuffer, LinesLeaveOutTheirEndPointAndWhatLiesOutside) {
  // Differs from the zeroed pixels of a new buffer, so only drawn pixels are found.
  const VxPixel ink{1, 2, 3, 0};
  using Pixels = std::vector<std::pair<int, int>>;
  struct Case {
    const char* name;
    double x0, y0, x1, y1;
    bool rks;
    Pixels expected;  // LKS positions
  };
  // A steep line is walked along y; both directions give the same pixels.
  const Pixels steep{{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}};
  const Case cases[] = {
      {"steep down", 0, 0, 2, 6, false, steep},
      {"steep up", 2, 6, 0, 0, false, steep},
      {"flat", 0, 1, 4, 1, false, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
      {"flat backwards", 3, 2, 0, 2, false, {{0, 2}, {1, 2}, {2, 2}}},
      {"rks bottom row", 0, 1, 3, 1, true, {{0, 7}, {1, 7}, {2, 7}}},
      {"partly outside", -2, 0, 2, 0, false, {{0, 0}, {1, 0}}},
      {"a point", 1, 1, 1, 1, false, {}},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), 0, 2, 2, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With 8 rows, RKS y 1 is row 7 from the top. A fresh buffer for each case keeps earlier lines
    // out of the result.
    VxPixelBuffer buffer(5, 8);
    // In the case partly outside, x runs from -2 to 1: the first two pixels are refused by the
    // guarded setter and the walk goes on to columns 0 and 1. The backwards line is walked from 0,
    // so its start at column 3 is the end left out. For a single point the loop has no step.
    buffer.DrawLine(c.x0, c.y0, c.x1, c.y1, ink, c.rks);
    Pixels expected = c.expected;
    // Brings the list into the order of PixelsOf. The pairs are (column, row), so they are swapped
    // to compare the row first.
    std::sort(expected.begin(), expected.end(),
              [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
    EXPECT_EQ(PixelsOf(buffer, ink), expected);
  }
}

}  // namespace
