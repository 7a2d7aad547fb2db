// Colours, system colours, font descriptions and the pass-through memory
// device context.

#include "mfcutil/gdi/CVexaMemDC.h"
#include "mfcutil/gdi/VxColorRef.h"
#include "mfcutil/gdi/VxLogFont.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The factor is the share taken away, not the share kept: 0.25 leaves 75 percent, and 50 * 0.75 =
// 37.5 is cut to 37. A factor of 1.0 gives black, and values below 0 or above 1 return the colour
// unchanged.
TEST(Colours, DarkenColorScalesEachChannelForFactorsInTheUnitInterval) {
  struct Row {
    double factor;
    COLORREF expected;
  };
  const COLORREF colour = RGB(200, 100, 50);
  const Row rows[] = {
      {0.5, RGB(100, 50, 25)}, {1.0, RGB(0, 0, 0)}, {0.0, colour},
      {1.5, colour},           {-0.2, colour},      {0.25, RGB(150, 75, 37)},
  };
  for (const Row& r : rows) EXPECT_EQ(DarkenColor(colour, r.factor), r.expected) << r.factor;
}

TEST(Colours, ValuesAndSystemColoursComeFromTheApplicationPalette) {
  // Red sits in the lowest byte and blue in the third, the reverse of the usual RRGGBB notation.
  EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
  EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
  EXPECT_EQ(VxColorRef(VxColor(RGB(10, 20, 30))), RGB(10, 20, 30));

  QPalette palette;
  palette.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(4, 5, 6));
  palette.setColor(QPalette::Active, QPalette::Highlight, QColor(7, 8, 9));
  // Each index has its own role and group in the palette: the button face reads the active Button
  // colour, grey text the disabled Text colour.
  EXPECT_EQ(VxSysColorOf(palette, COLOR_BTNFACE), RGB(1, 2, 3));
  EXPECT_EQ(VxSysColorOf(palette, COLOR_GRAYTEXT), RGB(4, 5, 6));
  EXPECT_EQ(VxSysColorOf(palette, COLOR_HIGHLIGHT), RGB(7, 8, 9));
  EXPECT_EQ(VxSysColorOf(palette, 25), RGB(0, 0, 0));  // no such colour
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), VxColorRef(QGuiApplication::palette().color(QPalette::Base)));
}

TEST(Fonts, DescriptionsBecomeQtFonts) {
  LOGFONT mono;
  mono.lfHeight = -11;
  mono.lfWeight = FW_NORMAL;
  mono.lfPitchAndFamily = FIXED_PITCH;
  VxSetFaceName(mono, "Courier New");
  const QFont courier = VxFontFromLogFont(mono);
  EXPECT_EQ(courier.pixelSize(), 11);
  EXPECT_TRUE(VxIsMonospaced(courier));
  EXPECT_EQ(courier.weight(), QFont::Normal);

  // A positive height is the line height.
  LOGFONT cell;
  cell.lfHeight = 20;
  cell.lfWeight = FW_BOLD;
  cell.lfItalic = 1;
  const QFont tall = VxFontFromLogFont(cell);
  // Font sizes are whole pixels, so a wanted line height of 20 may be missed by one.
  EXPECT_NEAR(QFontMetrics(tall).height(), 20, 1);
  EXPECT_EQ(tall.weight(), QFont::Bold);
  EXPECT_TRUE(tall.italic());

  // No face, fixed pitch: a monospace font.
  LOGFONT fixed;
  fixed.lfHeight = -12;
  // The pitch is in the two lowest bits: 17 & 3 is 1, which is FIXED_PITCH.
  fixed.lfPitchAndFamily = 17;
  EXPECT_TRUE(VxIsMonospaced(VxFontFromLogFont(fixed)));

  // Face names keep whole characters within 31 bytes.
  LOGFONT longName;
  VxSetFaceName(longName, "Schrift mit einem sehr langen Namen äöü");
  // The cut text is exactly 31 bytes long, which leaves the last of the 32 bytes for the closing
  // zero.
  EXPECT_EQ(std::string(longName.lfFaceName), "Schrift mit einem sehr langen N");
  VxSetFaceName(longName, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdä");  // ä would need bytes 31 and 32
  EXPECT_EQ(std::string(longName.lfFaceName), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd");

  const LOGFONT back = VxLogFontFromFont(courier);
  EXPECT_EQ(back.lfHeight, -11);
  EXPECT_EQ(back.lfPitchAndFamily & 3, FIXED_PITCH);
}

TEST(MemDC, DrawsStraightToTheTargetAfterFillingWithItsBackground) {
  QImage image(40, 30, QImage::Format_ARGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  // The memory device context takes its fill colour from the painter's background, so this must be
  // set before it is constructed.
  painter.setBackground(QColor(0, 0, 255));
  {
    CVexaMemDC dc(&painter, QRect(10, 10, 20, 10));
    EXPECT_EQ(dc.Rect(), QRect(10, 10, 20, 10));
    dc->fillRect(QRect(12, 12, 4, 4), Qt::red);
    // Already in the target: nothing waits for the destructor.
    EXPECT_TRUE(VxPixelIs(image, 13, 13, QColor(255, 0, 0)));
  }
  painter.end();
  // (25, 15) lies inside the rectangle but beside the red square and shows the fill; (5, 5) lies
  // outside and keeps its black.
  EXPECT_TRUE(VxPixelIs(image, 25, 15, QColor(0, 0, 255)));
  EXPECT_TRUE(VxPixelIs(image, 5, 5, QColor(0, 0, 0)));

  // Without a rectangle: the whole device.
  QImage page(8, 8, QImage::Format_ARGB32);
  page.fill(Qt::black);
  QPainter printer(&page);
  CVexaMemDC whole(&printer);
  EXPECT_EQ(whole.Rect(), QRect(0, 0, 8, 8));
  printer.end();
  // No background was set on this painter, and Qt's default is white, so the fill turns the black
  // page white up to its last pixel.
  EXPECT_TRUE(VxPixelIs(page, 7, 7, QColor(255, 255, 255)));
}

}  // namespace
