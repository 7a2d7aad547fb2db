// The zoom mapping of the image views: levels, conversions between client
// points and image pixels, scroll sizes and the scroll after a zoom change.

#include "gui/images/VxImageZoom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ImageZoom, LevelFromScreenScale) {
  const struct {
    double percent;
    int level;
  } cases[] = {
      {0, -6},     {1, -6},  {1.99, -6}, {2, -5},    {4.9, -5}, {5, -4},    {9.99, -4},
      {10, -3},    {24, -3}, {25, -2},   {49.9, -2}, {50, -1},  {99.9, -1}, {100, 0},
      {100.01, 1}, {150, 1}, {200, 1},   {200.5, 2}, {400, 2},  {1e9, 2},   {-5, -6},
  };
  for (const auto& c : cases) EXPECT_EQ(VxImageZoom::ZoomLevelFromScreenScale(c.percent), c.level) << c.percent;
  EXPECT_EQ(VxImageZoom::ZoomLevelFromScreenScale(std::nan("")), 0);
}

TEST(ImageZoom, PercentOfEveryLevelReadsBackAsThatLevel) {
  const int percent[] = {1, 2, 5, 10, 25, 50, 100, 200, 400};
  for (int level = VxImageZoom::kMinLevel; level <= VxImageZoom::kMaxLevel; ++level) {
    EXPECT_EQ(VxImageZoom::ZoomPercentFromLevel(level), percent[level + 6]);
    EXPECT_EQ(VxImageZoom::ZoomLevelFromScreenScale(VxImageZoom::ZoomPercentFromLevel(level)), level);
  }
  EXPECT_EQ(VxImageZoom::ZoomPercentFromLevel(3), 0);
  EXPECT_EQ(VxImageZoom::ZoomPercentFromLevel(-7), 0);
}

TEST(ImageZoom, SmallImagesOpenLargerWhileTheyFit) {
  const struct {
    QSize image;
    int level;
    QSize room;
    int opening;
  } cases[] = {
      {{116, 115}, -2, {1200, 800}, 2},     // a small orthophoto at 25 %: 464 pixels
      {{116, 115}, -2, {300, 300}, 1},      // 464 would not fit
      {{116, 115}, -2, {50, 50}, -2},     // not even 58 more: as it was
      {{4000, 3000}, -2, {1200, 800}, -2},  // 1000 pixels: large enough
      {{200, 120}, 0, {800, 600}, 1},
      {{256, 10}, 0, {5000, 5000}, 0},  // the longer side counts
      {{10, 10}, 2, {5000, 5000}, 2},   // never beyond 4x
      {{}, -3, {800, 600}, -3},         // no image
  };
  for (const auto& c : cases)
    EXPECT_EQ(VxImageZoom::OpeningLevel(c.image, c.level, c.room), c.opening)
        << c.image.width() << "x" << c.image.height() << " at " << c.level;
}

TEST(ImageZoom, ClientToImageAtEveryLevelAndScroll) {
  const struct {
    QPoint client, scroll;
    int level;
    QPoint image;
  } cases[] = {
      {{0, 0}, {0, 0}, 0, {0, 0}},         {{37, 12}, {100, 50}, 0, {137, 62}}, {{7, 9}, {0, 0}, 2, {1, 2}},
      {{7, 9}, {13, 3}, 2, {5, 3}},        {{3, 3}, {0, 0}, 1, {1, 1}},         {{10, 20}, {4, 0}, -1, {28, 40}},
      {{10, 20}, {5, 7}, -2, {60, 108}},   {{1, 1}, {0, 0}, -6, {64, 64}},      {{-1, -5}, {0, 0}, 2, {-1, -2}},
      {{100, 0}, {900, 0}, -3, {8000, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VxImageZoom::ClientToImage(c.client, c.scroll, c.level), c.image)
        << c.client.x() << "," << c.client.y() << " L " << c.level;
}

TEST(ImageZoom, ImageToClientIsTheCornerOfThePixelUnderTheClientPoint) {
  const QPoint scrolls[] = {{0, 0}, {12, 8}, {333, 1024}};
  for (int level = VxImageZoom::kMinLevel; level <= VxImageZoom::kMaxLevel; ++level)
    for (QPoint scroll : scrolls)
      for (QPoint client : {QPoint(0, 0), QPoint(5, 9), QPoint(257, 130)}) {
        const QPoint pixel = VxImageZoom::ClientToImage(client, scroll, level);
        const QPoint corner = VxImageZoom::ImageToClient(pixel, scroll, level);
        if (level > 0) {  // the corner of the zoomed square holding client
          EXPECT_LE(corner.x(), client.x());
          EXPECT_GT(corner.x() + (1 << level), client.x());
          EXPECT_LE(corner.y(), client.y());
          EXPECT_GT(corner.y() + (1 << level), client.y());
        } else {  // a device pixel names exactly one image pixel
          EXPECT_EQ(corner, client) << "L " << level;
        }
        EXPECT_EQ(VxImageZoom::ClientToImage(corner, scroll, level), pixel);
      }
}

TEST(ImageZoom, ThumbDragKeepsWholeZoomedPixels) {
  EXPECT_EQ(VxImageZoom::ThumbTrackPosition(13, 2), 12);
  EXPECT_EQ(VxImageZoom::ThumbTrackPosition(12, 2), 12);
  EXPECT_EQ(VxImageZoom::ThumbTrackPosition(13, 1), 12);
  EXPECT_EQ(VxImageZoom::ThumbTrackPosition(13, 0), 13);
  EXPECT_EQ(VxImageZoom::ThumbTrackPosition(13, -3), 13);
}

TEST(ImageZoom, ZoomCentreLandsInTheMiddleOfTheWindow) {
  // Right click at image pixel (800, 600) in a 2000-pixel-wide photo, then "400%".
  const QSize window(500, 401);
  const auto scroll = VxImageZoom::ZoomCentreScroll({800, 600}, 8000, 2000, window);
  ASSERT_TRUE(scroll);
  EXPECT_EQ(*scroll, QPoint(3200 - 250, 2400 - 200));
  const QPoint middle = VxImageZoom::ClientToImage({250, 200}, *scroll, 2);
  EXPECT_EQ(middle, QPoint(800, 600));
  // At "25%": ratio 1/4, truncated.
  EXPECT_EQ(VxImageZoom::ZoomCentreScroll({803, 601}, 500, 2000, window), QPoint(200 - 250, 150 - 200));
  // No right click yet, or a zero coordinate: no scroll.
  EXPECT_FALSE(VxImageZoom::ZoomCentreScroll({0, 600}, 8000, 2000, window));
  EXPECT_FALSE(VxImageZoom::ZoomCentreScroll({800, 0}, 8000, 2000, window));
  EXPECT_FALSE(VxImageZoom::ZoomCentreScroll({800, 600}, 0, 0, window));
}

TEST(ImageZoom, ScrollSizes) {
  const QSize client(301, 203);
  const auto none = VxViewScrollSizes::Of(std::nullopt, client, 2);
  EXPECT_EQ(none.total, QSize(16, 16));

  const auto big = VxViewScrollSizes::Of(QSize(1000, 801), client, 2);
  EXPECT_EQ(big.total, QSize(4000, 3204));
  EXPECT_EQ(big.line, QSize(4, 4));
  EXPECT_EQ(big.page, QSize(300, 200));

  const auto small = VxViewScrollSizes::Of(QSize(1000, 801), client, -3);
  EXPECT_EQ(small.total, QSize(125, 100));
  EXPECT_EQ(small.line, QSize(1, 1));
  EXPECT_EQ(small.page, client);

  // A client smaller than one zoomed pixel still pages by one.
  EXPECT_EQ(VxViewScrollSizes::Of(QSize(10, 10), QSize(2, 0), 2).page, QSize(4, 4));
}

}  // namespace

TEST(ImageZoom, ZoomAboutAPointKeepsTheImagePointUnderIt) {
  struct Case {
    QPoint client, scroll;
    int from, to;
  };
  for (const Case& c : {Case{{150, 110}, {37, 21}, -1, 0}, Case{{150, 110}, {400, 300}, 0, 2},
                        Case{{10, 5}, {800, 640}, 2, -3}, Case{{333, 77}, {0, 0}, -6, 2}}) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    const QPoint scroll = VxImageZoom::ZoomAboutPointScroll(c.client, c.scroll, c.from, c.to);
    // The image point under the client point, in whole pixels of the finer level.
    const QPoint before = VxImageZoom::ClientToImage(c.client, c.scroll, c.from);
    const QPoint after = VxImageZoom::ClientToImage(c.client, scroll, c.to);
    const int slack = 1 << std::max(0, -std::min(c.from, c.to));
    if (scroll.x() > 0) {
      EXPECT_LE(std::abs(after.x() - before.x()), slack);
    }
    if (scroll.y() > 0) {
      EXPECT_LE(std::abs(after.y() - before.y()), slack);
    }
  }
  // Never a negative scroll: near the corner the image's edge stays put.
  EXPECT_EQ(VxImageZoom::ZoomAboutPointScroll({100, 100}, {0, 0}, 0, -1), QPoint(0, 0));
  EXPECT_EQ(VxImageZoom::ZoomAboutPointScroll({100, 100}, {0, 0}, 0, 1), QPoint(100, 100));
}
