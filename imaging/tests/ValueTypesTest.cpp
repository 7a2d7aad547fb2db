/*
 * Checks the small value types that imaging code passes around: rectangles with corners in either
 * order, zoom levels as powers of two, image tags and their array, colour adjustments, and page
 * sizes. The tests share no objects and can run in any order. The colour test is the one that
 * touches process-wide state, the debug sink and the numeric locale, and it puts both back before
 * checking the captured lines.
 */
#include "imaging/GearRect.h"
#include "imaging/IGImageTag.h"
#include "imaging/ImageZoomInfo.h"
#include "imaging/VexaGmImageTypes.h"
#include "imaging/VxImgColorAdjust.h"

#include "core/base/VxDebugOutput.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

// The corners may be stored in either order. Width takes the absolute difference, |0 - 10| = 10,
// and Move shifts both corners without sorting them. Union takes the smaller left and top and the
// larger right and bottom, so the -5 and the 20 come from the second rectangle.
TEST(GearRect, SizesAreAbsoluteAndOrderingSortsTheCorners) {
  const GearRect r(10, 20, 0, 5);  // left, top, right, bottom
  EXPECT_EQ(r.Width(), 10);
  EXPECT_EQ(r.Height(), 15);
  EXPECT_EQ(r.GetOrdered(), GearRect(0, 5, 10, 20));
  EXPECT_FALSE(r.IsRectNull());
  EXPECT_EQ(GearRect(7u, 3u), GearRect(0, 0, 7, 3));
  EXPECT_EQ(GearRect(7.9, -3.9), GearRect(0, 0, 7, -3));  // truncated toward zero
  GearRect moved = r;
  moved.Move(1, -2);
  EXPECT_EQ(moved, GearRect(11, 18, 1, 3));
  GearRect united(0, 0, 10, 10);
  united.Union(GearRect(-5, 2, 3, 20));
  EXPECT_EQ(united, GearRect(-5, 0, 10, 20));
}

// Clip returns true when nothing is left. An axis without overlap collapses to 0, 0 while the
// other keeps its overlap: x ranges 0..100 and 200..300 give 0, 0, but y stays 0..100. Unordered
// corners are sorted first.
TEST(GearRect, ClipIntersectsEachAxis) {
  struct Case {
    GearRect a, b, expected;
    bool empty;
  };
  const Case cases[] = {
      {{0, 0, 100, 100}, {50, 50, 150, 150}, {50, 50, 100, 100}, false},
      {{0, 0, 100, 100}, {200, 0, 300, 100}, {0, 0, 0, 100}, true},   // to its right
      {{0, 0, 100, 100}, {0, -50, 100, -10}, {0, 0, 100, 0}, true},   // above
      {{100, 100, 0, 0}, {20, 30, 40, 50}, {20, 30, 40, 50}, false},  // unordered corners
  };
  for (const Case& c : cases) {
    GearRect r = c.a;
    EXPECT_EQ(r.Clip(c.b), c.empty);
    EXPECT_EQ(r, c.expected);
  }
}

// A positive level multiplies by a power of two and a negative one divides, rounding down even
// below zero: at level -2, -5 becomes -2, not -1. Mapping back gives -8, so a round trip at a
// negative level can lose the low bits.
TEST(ImageZoomInfo, LevelsShiftBothWays) {
  struct Case {
    int level;
    int image, zoomed;  // image -> zoomed
    int back;           // zoomed -> image
  };
  const Case cases[] = {
      {2, 3, 12, 3},  // 13 maps back to 3 as well
      {-1, 7, 3, 6}, {-2, -5, -2, -8}, {0, 17, 17, 17}, {0, -4, -4, -4},
  };
  for (const Case& c : cases) {
    ImageZoomInfo zoom;
    zoom.SetLevel(c.level);
    EXPECT_EQ(zoom.CalcImageToZoomed(c.image), c.zoomed) << c.level;
    EXPECT_EQ(zoom.CalcZoomedToImage(c.zoomed), c.back) << c.level;
    long value = c.image;
    zoom.ImageToZoomed(value);
    EXPECT_EQ(value, c.zoomed);
  }
  ImageZoomInfo zoom;
  zoom.SetLevel(2);
  EXPECT_EQ(zoom.CalcZoomedToImage(13), 3);
  GearRect rect(1, 2, 3, 4);
  zoom.ImageToZoomed(rect);
  EXPECT_EQ(rect, GearRect(4, 8, 12, 16));
  zoom.ZoomedToImage(rect);
  EXPECT_EQ(rect, GearRect(1, 2, 3, 4));
  VxImageSize size{5, 6};
  zoom.ImageToZoomed(size);
  EXPECT_EQ(size, (VxImageSize{20, 24}));
  // At level 0 and below an image pixel still counts as one screen pixel; at level 2 it covers 4.
  for (int level : {-3, -1, 0}) {
    zoom.SetLevel(level);
    EXPECT_EQ(zoom.GetPixelSize(), 1);
  }
  zoom.SetLevel(2);
  EXPECT_EQ(zoom.GetPixelSize(), 4);
}

TEST(IGImageTag, TagsCompareByIdAndOwnTheirBytes) {
  const char bytes[] = {1, 2, 3};
  IGImageTag tag(33550, 12, bytes, 3);
  IGImageTag copy = tag;
  ASSERT_NE(copy.GetData(), tag.GetData());
  EXPECT_EQ(copy.GetLength(), 3u);
  EXPECT_EQ(copy.GetData()[2], 3);
  EXPECT_EQ(IGImageTag(5, 1, nullptr, 8).GetData(), nullptr);
  EXPECT_EQ(IGImageTag(5, 1, bytes, 0).GetLength(), 0u);
  // Type and data play no part in the comparison; the id alone decides.
  EXPECT_TRUE(IGImageTag(5, 1, bytes, 1) == IGImageTag(5, 9, nullptr, 0));
  EXPECT_TRUE(IGImageTag(4, 0, nullptr, 0) < IGImageTag(5, 0, nullptr, 0));

  IGImageTagArray set;
  EXPECT_EQ(set.FindTag(7), nullptr);
  set.Add(IGImageTag(9, 3, bytes, 1));
  set.Add(IGImageTag(7, 3, bytes, 1));
  set.Add(IGImageTag(7, 4, bytes, 2));
  ASSERT_NE(set.FindTag(7), nullptr);
  EXPECT_EQ(set.FindTag(7)->GetType(), 3u);  // the first added
  // The current index is part of the array's value. It moves from 0 to 1 here and is copied along,
  // so the copy's current tag is the second one added, and the walk below visits two of the three
  // tags.
  set.IncCurrentIndex();
  const IGImageTagArray copied = set;
  EXPECT_EQ(copied.GetCurrentIndex(), 1);
  EXPECT_EQ(copied.GetCurrentData().GetId(), 7u);
  int walked = 0;
  for (IGImageTagArray walk = set; walk.HasCurrentData(); walk.IncCurrentIndex()) ++walked;
  EXPECT_EQ(walked, 2);
  set.Sort();
  EXPECT_EQ(set[0].GetId(), 7u);
  // Sorted, the ids are 7, 7, 9, so 9 is found at index 2.
  EXPECT_EQ(set.BinSearchUp(IGImageTag(9, 0, nullptr, 0)), 2);
}

TEST(VxImgColorAdjust, IdentityAddingAndDebugText) {
  VxImgColorAdjust adjust;
  EXPECT_TRUE(adjust.IsIdentity(0, 0));
  adjust.m_BlueOffset = 3;
  // The second argument is the tolerance for the offsets and is inclusive: an offset of 3 fails
  // with 2 and passes with 3.
  EXPECT_FALSE(adjust.IsIdentity(0.001, 2));
  EXPECT_TRUE(adjust.IsIdentity(0.001, 3));
  VxImgColorAdjust sum;
  sum += adjust;
  // Both gammas start at 1.0, so the sum is 2.0 and adding an adjustment that changes nothing
  // still alters the gamma.
  EXPECT_DOUBLE_EQ(sum.m_RedGamma, 2.0);  // gammas add
  EXPECT_EQ(sum.m_BlueOffset, 3);
  EXPECT_FALSE(sum.Adjust(static_cast<VexaGmImage*>(nullptr)));

  std::vector<std::string> lines;
  // The sink holds a reference to lines, so it has to be reset before the vector goes out of
  // scope.
  VxSetDebugSink([&](const char* text) { lines.emplace_back(text); });
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // the text keeps its decimal points
  // A null prefix leaves the text bare; otherwise the prefix and a blank come first.
  VxImgColorAdjust().DbgPrintf(nullptr);
  adjust.DbgPrintf("photo 3:");
  std::setlocale(LC_NUMERIC, saved.c_str());
  VxResetDebugSink();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Gamma  1.0000  1.0000  1.0000   RGB 000 000 000");
  EXPECT_EQ(lines[1], "photo 3: Gamma  1.0000  1.0000  1.0000   RGB 000 000 003");
}

TEST(VexaGmImageTypes, LargestPageAndBuiltInNames) {
  // The areas are 800, 1200, 1200 and 1200, so the tie goes to index 1.
  const std::vector<VexaGmImageInfo> pages{{40, 20, 0}, {60, 20, 0}, {30, 40, 0}, {60, 20, 0}};
  EXPECT_EQ(GetLargestPageIndex(pages), 1);  // the first of the pages of 1200 pixels
  int w = 0, h = 0;
  EXPECT_TRUE(GetLargestPageSize(&w, &h, pages));
  EXPECT_EQ(w, 60);
  EXPECT_EQ(h, 20);
  EXPECT_EQ(GetLargestPageIndex({}), -1);
  EXPECT_FALSE(GetLargestPageSize(&w, &h, {}));
  EXPECT_STREQ(GetBuiltInImageName(CHECKERBOARD), "image:CHECKERBOARD");
  EXPECT_EQ(int(CHECKERBOARD), 48);
  EXPECT_STREQ(GetBuiltInImageName(VERTICALSAW), "image:VERTICALSAW");
  // A value without a name gives an empty string, not a null pointer.
  EXPECT_STREQ(GetBuiltInImageName(static_cast<BuiltInImages>(54)), "");
}

}  // namespace
