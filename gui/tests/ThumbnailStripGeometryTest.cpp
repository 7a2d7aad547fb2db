// The thumbnail strip's geometry: line breaks, scroll ranges, wheel steps
// and the marker of a point on a button.

#include "gui/images/VxThumbnailStripGeometry.h"

#include <gtest/gtest.h>

namespace {

using S = VxThumbnailStripGeometry;

TEST(ThumbnailStripGeometry, LineTakesOneMoreCellWhenEightyPercentFit) {
  const QSize thumb(100, 75);
  // Client 250: the second cell ends at 208; 83.2 > 42 breaks the line.
  const auto layout = S::Layout(3, 250, thumb, {0, 0});
  EXPECT_EQ(layout.positions, (std::vector<QPoint>{{4, 4}, {108, 4}, {4, 83}}));
  EXPECT_EQ(layout.rows, 2);
  // Client 300: 300 - 208 = 92 ≥ 83.2, so a third cell joins the line.
  const auto wider = S::Layout(4, 300, thumb, {0, 0});
  EXPECT_EQ(wider.positions, (std::vector<QPoint>{{4, 4}, {108, 4}, {212, 4}, {4, 83}}));
  EXPECT_EQ(wider.rows, 2);
  // The scroll offsets move every button.
  EXPECT_EQ(S::Layout(3, 250, thumb, {-10, -20}).positions[2], QPoint(-6, 63));
  EXPECT_EQ(S::Layout(0, 250, thumb, {0, 0}).rows, 0);
  // A client narrower than a cell: one button per line.
  EXPECT_EQ(S::Layout(2, 50, thumb, {0, 0}).positions, (std::vector<QPoint>{{4, 4}, {4, 83}}));
}

TEST(ThumbnailStripGeometry, ButtonsPerRow) {
  EXPECT_EQ(S::ButtonsPerRow(250, 100), 2);
  EXPECT_EQ(S::ButtonsPerRow(103, 100), 0);
  EXPECT_EQ(S::ButtonsPerRow(-5, 100), 0);
}

TEST(ThumbnailStripGeometry, ScrollRangesOfTheExcess) {
  const QSize thumb(100, 75);
  // 3 per row in 300: excess 312 - 300 + 4 = 16 → range 37, page 7.
  EXPECT_EQ(S::HorizontalRange({300, 200}, thumb, 3, 5), (VxStripScrollRange{37, 7}));
  EXPECT_FALSE(S::HorizontalRange({300, 200}, thumb, 3, 2));  // fewer buttons than a row
  EXPECT_FALSE(S::HorizontalRange({312, 200}, thumb, 3, 5));  // excess 4
  // 4 rows of 79 in 200: excess 316 - 200 + 8 = 124 → range 172, page 34.
  EXPECT_EQ(S::VerticalRange({300, 200}, thumb, 4), (VxStripScrollRange{172, 34}));
  EXPECT_FALSE(S::VerticalRange({300, 200}, thumb, 2));
}

TEST(ThumbnailStripGeometry, WheelScrollsFivePerNotch) {
  EXPECT_EQ(S::WheelScroll(240), -10);
  EXPECT_EQ(S::WheelScroll(-120), 5);
  EXPECT_EQ(S::WheelScroll(60), 0);
}

TEST(ThumbnailStripGeometry, Marker) {
  EXPECT_EQ(S::MarkerThumbnailSize({256, 192}), QSize(128, 96));
  EXPECT_EQ(S::MarkerThumbnailSize({1024, 100}), QSize(128, 12));
  EXPECT_EQ(S::MarkerThumbnailSize({100, 75}), QSize(100, 75));

  // A 130-pixel button over a 2600 × 1950 photo: scale 0.05; thumbnail
  // 256 × 192 counts as 128 × 96.
  const QRect button(0, 0, 130, 130);
  EXPECT_EQ(S::MarkerPosition(button, {256, 192}, {2600, 1950}, {0, 0}), QPoint(1, 113));
  EXPECT_EQ(S::MarkerPosition(button, {256, 192}, {2600, 1950}, {1300, 975}), QPoint(66, 64));
  EXPECT_EQ(S::MarkerPosition(button, {256, 192}, {2600, 1950}, {2600, 1950}), QPoint(131, 15));
  // Other button sizes: placed from the button's centre, not a fixed 65.
  EXPECT_EQ(S::MarkerPosition(QRect(0, 0, 102, 77), {100, 75}, {2000, 1500}, {1000, 750}), QPoint(52, 37));
  // A photo without a digitizing region gives the button's corner, not a division by zero.
  EXPECT_EQ(S::MarkerPosition(button, {256, 192}, {0, 0}, {5, 5}), QPoint(0, 0));

  EXPECT_TRUE(S::IsOnMarker({66, 65}, {66, 65}));
  EXPECT_TRUE(S::IsOnMarker({71, 70}, {66, 65}));   // 25 + 25 = 50
  EXPECT_FALSE(S::IsOnMarker({74, 65}, {66, 65}));  // 64
}

}  // namespace
