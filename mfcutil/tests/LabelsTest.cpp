// Labels with colours, font, link and flashing; caption strips with a
// gradient and a marker.

#include "mfcutil/labels/CGradientStatic.h"
#include "mfcutil/labels/CStaticEx.h"
#include "mfcutil/labels/VxFlashState.h"
#include "mfcutil/labels/VxGradientBands.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(Flash, TextAndBackgroundPhases) {
  VxFlashState flash;
  QString restoreText;
  bool restore = true;
  // The text is handed over at the start and kept, since the label itself is blank in every other
  // phase. Ticks then give "", "Achtung", "" in turn.
  EXPECT_TRUE(flash.FlashText(true, "Achtung", &restoreText, &restore));
  EXPECT_FALSE(restore);
  EXPECT_EQ(flash.Tick(), "");  // phase 1: blank
  EXPECT_EQ(flash.Tick(), "Achtung");
  EXPECT_EQ(flash.Tick(), "");
  // Off in the blank phase: the text before flashing comes back.
  EXPECT_FALSE(flash.FlashText(false, "", &restoreText, &restore));
  EXPECT_TRUE(restore);
  EXPECT_EQ(restoreText, "Achtung");
  EXPECT_FALSE(flash.IsFlashing());

  // Background: the off phase shows the button face; stopping keeps the phase.
  EXPECT_TRUE(flash.FlashBackground(true));
  // Flashing starts with the normal background; it takes one tick to reach the off phase.
  EXPECT_FALSE(flash.BackgroundOff());
  flash.Tick();
  EXPECT_TRUE(flash.BackgroundOff());
  EXPECT_FALSE(flash.FlashBackground(false));
  EXPECT_TRUE(flash.BackgroundOff());
  // Text flashing turned off after background flashing restores nothing.
  EXPECT_TRUE(flash.FlashBackground(true));
  EXPECT_FALSE(flash.FlashText(false, "Text", &restoreText, &restore));
  EXPECT_FALSE(restore);
}

TEST(StaticEx, FlashingTogglesWithTheTimerAndRestoresTheText) {
  CStaticEx label;
  EXPECT_EQ(label.FlashInterval(), 500);
  // The default of half a second would make the waits below slow, so the timer runs at 10
  // milliseconds here.
  label.SetFlashInterval(10);
  label.SetText("Messung läuft");
  label.FlashText(1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return label.text().isEmpty(); }, 2000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return label.text() == "Messung läuft"; }, 2000));
  // Waits for a blank phase on purpose: only when flashing stops in it can the next check tell a
  // restored text from one that was showing anyway.
  EXPECT_TRUE(QTest::qWaitFor([&] { return label.text().isEmpty(); }, 2000));
  label.FlashText(0);
  EXPECT_EQ(label.text(), "Messung läuft");
  // 40 milliseconds are several timer intervals, so a timer still running would have blanked the
  // text again.
  QTest::qWait(40);
  EXPECT_EQ(label.text(), "Messung läuft");  // the timer stopped
}

TEST(StaticEx, ColoursBackgroundFlashingAndFont) {
  CStaticEx label;
  label.resize(120, 30);
  // The setters return the label, so calls can be chained. The empty text keeps the middle pixel
  // free for the background.
  label.SetText("").SetBkColor(RGB(0, 0, 255)).SetTextColor(RGB(255, 0, 0));
  EXPECT_TRUE(VxPixelIs(VxRenderWidget(&label), 60, 15, QColor(0, 0, 255)));
  label.SetFlashInterval(10);
  label.FlashBackground(1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return label.Flash().BackgroundOff(); }, 2000));
  EXPECT_TRUE(VxPixelIs(VxRenderWidget(&label), 60, 15, VxColor(GetSysColor(COLOR_BTNFACE))));
  label.FlashBackground(0);

  label.SetFontName("Courier New").SetFontSize(20).SetFontBold(1).SetFontItalic(1).SetFontUnderline(1);
  EXPECT_EQ(label.font().pixelSize(), 20);
  EXPECT_EQ(label.font().weight(), QFont::Bold);
  EXPECT_TRUE(label.font().italic() && label.font().underline());
  EXPECT_STREQ(label.GetLogFont().lfFaceName, "Courier New");
  label.SetFontFixedPitch(1);
  // Asking for a fixed pitch clears the face name, so that the pitch and no longer "Courier New"
  // decides which font is chosen.
  EXPECT_STREQ(label.GetLogFont().lfFaceName, "");
  EXPECT_EQ(label.GetLogFont().lfPitchAndFamily, 17);
  EXPECT_TRUE(VxIsMonospaced(label.font()));

  label.SetBorder(1);
  EXPECT_EQ(label.frameShape(), QFrame::Box);
  label.SetSunken(1);
  EXPECT_EQ(label.frameShadow(), QFrame::Sunken);
  label.SetSunken(0).SetBorder(0);
  EXPECT_EQ(label.frameShape(), QFrame::NoFrame);
}

TEST(StaticEx, ALinkOpensItsTextWithTheDesktop) {
  // While this object lives, opened addresses are collected in it, so the clicks below can be
  // checked by what they would open.
  VxCapturedUrls opened;
  CStaticEx label;
  label.resize(200, 20);
  label.SetText("https://www.example.org/hilfe");
  QTest::mouseClick(&label, Qt::LeftButton);
  EXPECT_TRUE(opened.Urls().isEmpty());  // no link yet: no clicks
  label.SetLinkCursor(QCursor(Qt::PointingHandCursor)).SetLink(1);
  EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(&label, Qt::LeftButton);
  ASSERT_EQ(opened.Urls().size(), 1);
  EXPECT_EQ(opened.Urls().first(), QUrl("https://www.example.org/hilfe"));
  label.SetText("/tmp/bericht.txt");
  QTest::mouseClick(&label, Qt::LeftButton);
  ASSERT_EQ(opened.Urls().size(), 2);
  // A text without a scheme, here an absolute path, is opened as a local file.
  EXPECT_EQ(opened.Urls().last(), QUrl::fromLocalFile("/tmp/bericht.txt"));
}

TEST(Gradient, BandsOfTheHandMadeGradient) {
  // There are 255 bands, not 256, so 510 pixels give 2 to each. Band i has i/255 of the way to the
  // second colour: band 100 is RGB(100, 0, 100), and the last one, 254, stops one step short of
  // the end colour.
  const auto bands = VxGradientBands(510, RGB(0, 0, 0), RGB(255, 0, 255));
  ASSERT_EQ(bands.size(), 255u);
  EXPECT_EQ(bands[0].from, 0);
  EXPECT_EQ(bands[0].to, 2);
  EXPECT_EQ(bands[0].colour, RGB(0, 0, 0));
  EXPECT_EQ(bands[254].from, 508);
  EXPECT_EQ(bands[254].to, 510);
  EXPECT_EQ(bands[254].colour, RGB(254, 0, 254));
  EXPECT_EQ(bands[100].colour, RGB(100, 0, 100));
  // Narrower than 255 pixels: some bands are empty, none overlap.
  const auto narrow = VxGradientBands(100, RGB(0, 0, 0), RGB(255, 255, 255));
  // Each band begins where the one before it ends, which rules out gaps as well as overlaps.
  for (std::size_t i = 1; i < narrow.size(); ++i) EXPECT_EQ(narrow[i].from, narrow[i - 1].to);
  EXPECT_EQ(narrow.back().to, 100);

  QImage image(255, 4, QImage::Format_ARGB32);
  QPainter painter(&image);
  CGradientStatic::DrawGradRect(&painter, image.rect(), RGB(255, 0, 0), RGB(0, 0, 255), 0);
  painter.end();
  EXPECT_TRUE(VxPixelIs(image, 0, 2, QColor(255, 0, 0)));
  // At 255 pixels each band is one pixel wide. The last has gone 254 of 255 steps, which leaves
  // red at 1 and blue at 254.
  EXPECT_TRUE(VxPixelIs(image, 254, 2, QColor(1, 0, 254)));
}

TEST(Gradient, EndColoursTextAndMarker) {
  CGradientStatic strip;
  strip.resize(200, 24);
  strip.SetColor(RGB(255, 0, 0));
  strip.SetGradientColor(RGB(0, 0, 255));
  QImage image = VxRenderWidget(&strip);
  EXPECT_TRUE(VxPixelIs(image, 0, 12, QColor(255, 0, 0), 3));
  EXPECT_TRUE(VxPixelIs(image, 199, 12, QColor(0, 0, 255), 3));
  EXPECT_EQ(VxCountPixels(image, Qt::white), 0);  // no marker

  strip.SetVerticalGradient(1);
  strip.SetReverseGradient();
  image = VxRenderWidget(&strip);
  EXPECT_TRUE(VxPixelIs(image, 100, 0, QColor(0, 0, 255), 6));
  // On 24 rows the colour changes by more than 10 per row, so the end rows need a wider tolerance
  // than the 200 columns before.
  EXPECT_TRUE(VxPixelIs(image, 100, 23, QColor(255, 0, 0), 12));
  strip.SetVerticalGradient(0);

  // A marker beyond the end: drawn at the right edge, kept as 1.0.
  strip.SetMarkerPos(1.7);
  image = VxRenderWidget(&strip);
  EXPECT_DOUBLE_EQ(strip.GetMarkerPos(), 1.0);
  EXPECT_TRUE(VxPixelIs(image, 199, 12, Qt::white));
  // The marker is white at middle height but not near the top, so it does not fill the whole
  // height at this column.
  EXPECT_FALSE(VxPixelIs(image, 199, 1, Qt::white));
  strip.SetMarkerPos(0.5);
  image = VxRenderWidget(&strip);
  // Half of 200 is 100, and the marker covers the columns on both sides of that point.
  EXPECT_TRUE(VxPixelIs(image, 99, 12, Qt::white));
  EXPECT_TRUE(VxPixelIs(image, 100, 12, Qt::white));
  strip.SetMarkerPos(-0.3);
  // A negative position switches the marker off, whereas one beyond 1.0 is pulled back to the
  // edge.
  EXPECT_EQ(VxCountPixels(VxRenderWidget(&strip), Qt::white), 0);

  // The text in its colour, after the left spacing.
  strip.SetTextColor(RGB(0, 255, 0));
  // Thick strokes have pixels fully covered by the text colour; small smoothed letters might show
  // only mixed colours.
  QFont big = strip.font();
  big.setPixelSize(20);
  big.setBold(true);
  strip.setFont(big);
  strip.SetWindowText("WWWW");
  image = VxRenderWidget(&strip);
  EXPECT_GT(VxCountPixels(image, QColor(0, 255, 0)), 0);
  EXPECT_EQ(VxCountPixels(image, QColor(0, 255, 0), 0, QRect(0, 0, 10, 24)), 0);
}

}  // namespace
