// Characters prepared for the letter lists: faces and sizes, 1-bit raster
// images and outlines. No context is needed; the suite runs with the display
// suites because fontconfig keeps caches that the leak checker reports, and
// only that run knows them.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QRawFont>

#include <cmath>

#include "opengl/COpenGlGlyphs.h"
#include "opengl/tests/GlTestSupport.h"

TEST(CtxGlyphs, FacesAndSizes) {
  gltest::App();
  EXPECT_EQ(GlFontFamily("Arial"), "Liberation Sans");
  EXPECT_EQ(GlFontFamily("arial"), "Liberation Sans");
  EXPECT_EQ(GlFontFamily("ms sans serif"), "Liberation Sans");
  EXPECT_EQ(GlFontFamily("MS Sans Serif"), "Liberation Sans");
  EXPECT_EQ(GlFontFamily("Courier New"), "Courier New");
  // Tenths of a point at 96 dots per inch.
  EXPECT_EQ(GlCreatePointFont(120, "Arial").pixelSize(), 16);
  EXPECT_EQ(GlCreatePointFont(100, "ms sans serif").pixelSize(), 13);
  QFont points("Liberation Sans");
  points.setPointSizeF(9.0);
  EXPECT_EQ(GlPixelSizedFont(points).pixelSize(), 12);
  // The face that is really used.
  EXPECT_EQ(QRawFont::fromFont(GlCreatePointFont(120, "Arial")).familyName(), "Liberation Sans");
}

TEST(CtxGlyphs, RasterImages) {
  gltest::App();
  const QFont font = GlCreatePointFont(120, "Arial");
  const GlGlyphBitmap one = GlRasteriseGlyph(font, U'1');
  ASSERT_GT(one.width, 0);
  ASSERT_GT(one.height, 5);
  // A digit stands on the baseline: its ink starts at the origin's row
  // and lies right of the origin.
  EXPECT_NEAR(one.yorig, 0.0f, 1.0f);
  EXPECT_LE(one.xorig, 0.0f);
  EXPECT_GT(one.xmove, static_cast<float>(one.width) - 1);
  EXPECT_EQ(one.bits.size(), static_cast<std::size_t>((one.width + 7) / 8 * one.height));
  int ink = 0;
  for (int row = 0; row < one.height; ++row)
    for (int column = 0; column < one.width; ++column) ink += one.IsSet(column, row);
  EXPECT_GT(ink, one.height);
  // Every row and column of the image holds ink (the box is tight).
  for (int row = 0; row < one.height; ++row) {
    bool any = false;
    for (int column = 0; column < one.width; ++column) any = any || one.IsSet(column, row);
    EXPECT_TRUE(any) << row;
  }

  // A descender reaches below the baseline.
  const GlGlyphBitmap g = GlRasteriseGlyph(font, U'g');
  EXPECT_GT(g.yorig, 1.0f);
  // A space has only its advance.
  const GlGlyphBitmap space = GlRasteriseGlyph(font, U' ');
  EXPECT_EQ(space.width, 0);
  EXPECT_EQ(space.height, 0);
  EXPECT_GT(space.xmove, 0.0f);
  // The euro sign beyond the first 512 codes.
  const GlGlyphBitmap euro = GlRasteriseGlyph(font, U'€');
  EXPECT_GT(euro.width, 3);
  EXPECT_GT(euro.height, 5);
}

TEST(CtxGlyphs, Outlines) {
  gltest::App();
  QFont font(GlFontFamily("arial"));
  font.setBold(true);
  std::string failure;
  GlGlyphOutline o;
  ASSERT_TRUE(GlOutlineGlyph(font, U'O', 0.0, o, failure)) << failure;
  // An outer contour and a hole, running opposite ways.
  ASSERT_EQ(o.contours.size(), 2u);
  const double a0 = GlContourArea2(o.contours[0]);
  const double a1 = GlContourArea2(o.contours[1]);
  EXPECT_LT(a0 * a1, 0.0);
  // Em height 1: the letter is about 0.7 high and stands on the baseline.
  double low = 1e9, high = -1e9;
  for (const auto& contour : o.contours)
    for (const QPointF& p : contour) {
      low = std::min(low, p.y());
      high = std::max(high, p.y());
    }
  EXPECT_NEAR(low, 0.0, 0.03);
  EXPECT_GT(high, 0.6);
  EXPECT_LT(high, 0.85);
  EXPECT_GT(o.advance, 0.6);
  EXPECT_LT(o.advance, 1.0);

  // A coarse deviation gives fewer points, all still on the curve's side.
  GlGlyphOutline coarse;
  ASSERT_TRUE(GlOutlineGlyph(font, U'O', 0.05, coarse, failure));
  std::size_t fine = 0, few = 0;
  for (const auto& c : o.contours) fine += c.size();
  for (const auto& c : coarse.contours) few += c.size();
  EXPECT_LT(few, fine);
  EXPECT_GE(few, 8u);

  // A space has no contour, only its advance.
  GlGlyphOutline space;
  ASSERT_TRUE(GlOutlineGlyph(font, U' ', 0.0, space, failure));
  EXPECT_TRUE(space.contours.empty());
  EXPECT_GT(space.advance, 0.1);
}
