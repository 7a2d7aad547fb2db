// The magnifier's geometry: steps, the cursor wrap, the shown region,
// zoom keys, window sizes, the caption, the key table and the cross hairs.

#include "gui/images/VxCrossHair.h"
#include "gui/images/VxMagnifierGeometry.h"

#include <gtest/gtest.h>

namespace {

using G = VxMagnifierGeometry;
using A = VxMagnifierKeyAction;

// The first flag is Ctrl and the second Shift, giving steps in image pixels: 1 plain, 0.5 with
// Shift, 10 with Ctrl. All three are exact in binary, so comparing them with == holds.
TEST(MagnifierGeometry, StepSizes) {
  EXPECT_EQ(G::Step(false, false), 1.0);
  EXPECT_EQ(G::Step(false, true), 0.5);
  EXPECT_EQ(G::Step(true, false), 10.0);
  EXPECT_EQ(G::Step(true, true), 10.0);  // Ctrl wins
}

// MouseStep reduces the mouse's travel to a direction: an axis that moved 4 pixels or more
// contributes one step with the sign of the move. From (100, 100) to (90, 110) with step 0.5 gives
// (-0.5, 0.5), and 80 pixels to the right give the same 0.5 as 4 do.
TEST(MagnifierGeometry, MouseMovesByStepsNotByDistance) {
  const QPoint last(100, 100);
  const struct {
    QPoint now;
    std::optional<QPointF> offset;
  } cases[] = {
      {{103, 100}, std::nullopt},                                    // below 4 pixels on both axes
      {{103, 97}, std::nullopt},     {{104, 100}, QPointF(0.5, 0)},  // right by 4
      {{180, 100}, QPointF(0.5, 0)},                                 // far right: still one step
      {{96, 100}, QPointF(-0.5, 0)}, {{100, 50}, QPointF(0, -0.5)}, {{90, 110}, QPointF(-0.5, 0.5)},
  };
  for (const auto& c : cases) EXPECT_EQ(G::MouseStep(last, c.now, 0.5), c.offset) << c.now.x() << "," << c.now.y();
}

// A cursor on the outermost row or column of the clip jumps to one pixel inside the opposite edge:
// x 109 goes to 11, x 10 to 108. Landing on the edge itself would trigger the next jump at once.
// Both axes wrap independently, so the corner (10, 20) goes to (108, 98).
TEST(MagnifierGeometry, CursorWrapsAtTheClipEdges) {
  const QRect clip(10, 20, 100, 80);  // x 10 … 109, y 20 … 99
  const struct {
    QPoint cursor;
    std::optional<QPoint> to;
  } cases[] = {
      {{50, 50}, std::nullopt},    {{11, 21}, std::nullopt},   {{108, 98}, std::nullopt},  {{109, 50}, QPoint(11, 50)},
      {{10, 50}, QPoint(108, 50)}, {{50, 20}, QPoint(50, 98)}, {{50, 99}, QPoint(50, 21)}, {{10, 20}, QPoint(108, 98)},
  };
  for (const auto& c : cases) {
    const auto to = G::WrapCursor(c.cursor, clip);
    EXPECT_EQ(to, c.to) << c.cursor.x() << "," << c.cursor.y();
    if (to) {
      EXPECT_FALSE(G::WrapCursor(*to, clip)) << "a jump target jumps back";
    }
  }
}

// The shown size is the client size divided by 2^zoom, centred on the position and then pushed
// back inside the image. At zoom 3 that is 264 / 8 = 33 by 200 / 8 = 25, starting at 500 - 16 =
// 484 and 400 - 12 = 388. Near the far corner, x 995 at zoom 1 gives 1000 - 132 = 868, so the
// region keeps its full size.
TEST(MagnifierGeometry, SourceRectStaysInsideTheImage) {
  const QSize image(1000, 800);
  const QSize client(264, 200);  // zoom 1: 132 × 100 image pixels
  const struct {
    int zoom;
    QPoint pos;
    QSize image;
    QRect rect;
  } cases[] = {
      {1, {500, 400}, image, {434, 350, 132, 100}},   {1, {10, 10}, image, {0, 0, 132, 100}},
      {1, {995, 790}, image, {868, 700, 132, 100}},   {0, {500, 400}, image, {368, 300, 264, 200}},
      {-1, {500, 400}, image, {236, 200, 528, 400}},  {3, {500, 400}, image, {484, 388, 33, 25}},
      {1, {50, 30}, QSize(60, 300), {0, 0, 60, 100}},  // narrower than the window: clipped
      {-1, {50, 30}, QSize(60, 40), {0, 0, 60, 40}},  {1, {0, 0}, QSize(0, 0), {}},
  };
  for (const auto& c : cases) {
    const QRect rect = G::SourceRect(client, c.zoom, c.pos, c.image);
    EXPECT_EQ(rect, c.rect) << "zoom " << c.zoom << " at " << c.pos.x() << "," << c.pos.y();
    // An image without pixels gives an empty region, and QRect::contains is false for null
    // rectangles, so that case is left out.
    if (!rect.isEmpty()) {
      EXPECT_TRUE(QRect(QPoint(), c.image).contains(rect));
    }
  }
}

TEST(MagnifierGeometry, ZoomKeysStopAtTheirLimits) {
  int zoom = G::kStartZoom;
  for (int i = 0; i < 5; ++i) zoom = G::ZoomAfterKey(zoom, VxVk::kAdd);
  EXPECT_EQ(zoom, 5);  // 3200 %
  // Six presses lead from 5 to -1; the other three must change nothing.
  for (int i = 0; i < 9; ++i) zoom = G::ZoomAfterKey(zoom, VxVk::kSubtract);
  EXPECT_EQ(zoom, -1);  // 50 %
  EXPECT_EQ(G::ZoomAfterKey(2, 'A'), 2);
}

// Above zoom 0 an image pixel covers 2^zoom window pixels, so sizes change in that unit: one step
// at zoom 3 is 8. FitClientToZoom rounds each side up: at zoom 5, 261 becomes 9 · 32 = 288 and 250
// becomes 8 · 32 = 256. At zoom 0 and below, sizes and deltas pass unchanged.
TEST(MagnifierGeometry, WindowSizesKeepWholePixels) {
  EXPECT_EQ(G::ResizeDelta(1, 3), 8);
  EXPECT_EQ(G::ResizeDelta(-1, 0), -1);
  EXPECT_EQ(G::ResizeDelta(-5, -1), -5);
  EXPECT_EQ(G::FitClientToZoom(QSize(262, 264), 2), QSize(264, 264));
  EXPECT_EQ(G::FitClientToZoom(QSize(261, 250), 5), QSize(288, 256));
  EXPECT_EQ(G::FitClientToZoom(QSize(261, 250), 0), QSize(261, 250));
  EXPECT_EQ(G::FitClientToZoom(QSize(261, 250), -1), QSize(261, 250));
}

// The percentage is 100 · 2^zoom, and both coordinates carry one decimal even when they are whole.
TEST(MagnifierGeometry, StaticCaption) {
  EXPECT_EQ(G::StaticCaption("Lupe", 1, QPointF(12.5, 40)), "Lupe 200%             12.5  40.0");
  EXPECT_EQ(G::StaticCaption("Lupe", 5, QPointF(-1, -1)), "Lupe 3200%             -1.0  -1.0");
  EXPECT_EQ(G::StaticCaption("Lupe", -1, QPointF(0, 7.5)), "Lupe 50%             0.0  7.5");
}

// Key 0 stands for a mouse click. 107 and 109 lie within the measuring run from 96 to 110 but zoom
// instead, so a plain range check must not swallow them. Arrows are NotHandled here because
// ArrowOffset deals with them.
TEST(MagnifierKeys, KeyTable) {
  const struct {
    int vk;
    A action;
  } cases[] = {
      {0, A::Measure},      {VxVk::kReturn, A::Measure},
      {'0', A::Measure},    {'9', A::Measure},
      {'A', A::Measure},    {'Z', A::Measure},
      {96, A::Measure},     {106, A::Measure},
      {108, A::Measure},    {110, A::Measure},
      {116, A::Measure},    {122, A::Measure},
      {123, A::NotHandled}, {107, A::ZoomIn},
      {109, A::ZoomOut},    {33, A::Grow},
      {34, A::Shrink},      {46, A::DeleteSuggestion},
      {37, A::NotHandled},  {27, A::NotHandled},
      {32, A::NotHandled},  {91, A::NotHandled},
      {16, A::NotHandled},
  };
  for (const auto& c : cases) EXPECT_EQ(VxMagnifierKeys::Classify(c.vk), c.action) << c.vk;
}

TEST(MagnifierKeys, ArrowsMoveByStep) {
  EXPECT_EQ(VxMagnifierKeys::ArrowOffset(VxVk::kLeft, 10), QPointF(-10, 0));
  EXPECT_EQ(VxMagnifierKeys::ArrowOffset(VxVk::kUp, 0.5), QPointF(0, -0.5));
  EXPECT_EQ(VxMagnifierKeys::ArrowOffset(VxVk::kRight, 1), QPointF(1, 0));
  EXPECT_EQ(VxMagnifierKeys::ArrowOffset(VxVk::kDown, 1), QPointF(0, 1));
  // A key that is no arrow gives no offset at all, which differs from an offset of zero.
  EXPECT_FALSE(VxMagnifierKeys::ArrowOffset(VxVk::kDelete, 1));
}

// The centre is the pixel's corner plus half its magnified width: at zoom 2, 10 · 4 + 2 = 42 and 5
// · 4 + 2 = 22. The two flags add another half pixel in x and y, giving 44 and 24. At zoom -1
// positions are halved and the flag adds nothing.
TEST(CrossHair, CentreSitsInTheMagnifiedPixel) {
  const QSize window(264, 264);
  EXPECT_EQ(VxCrossHairShape::Make(0, 2, {10, 5}, false, false, window).centre, QPoint(42, 22));
  EXPECT_EQ(VxCrossHairShape::Make(0, 2, {10, 5}, true, false, window).centre, QPoint(44, 22));
  EXPECT_EQ(VxCrossHairShape::Make(0, 2, {10, 5}, false, true, window).centre, QPoint(42, 24));
  EXPECT_EQ(VxCrossHairShape::Make(0, 0, {10, 5}, false, false, window).centre, QPoint(10, 5));
  EXPECT_EQ(VxCrossHairShape::Make(0, -1, {10, 6}, true, false, window).centre, QPoint(5, 3));
}

TEST(CrossHair, LinesStopShortOfTheCentre) {
  const QSize window(264, 200);
  // Zoom 2: pixel 4 wide, pen 4, gap 2, lines end 2 + 2 + 4 = 8 short.
  const auto solid = VxCrossHairShape::Make(0, 2, {10, 5}, false, false, window);
  EXPECT_EQ(solid.pen, VxCrossPen::Solid);
  EXPECT_EQ(solid.penWidth, 4);
  // The order is left, right, top, bottom, each line running from the window's edge towards the
  // centre (42, 22): 42 - 8 = 34, 42 + 8 = 50, 22 - 8 = 14, 22 + 8 = 30. Later tests index into
  // this order.
  const std::vector<QLine> lines = {{0, 22, 34, 22}, {264, 22, 50, 22}, {42, 0, 42, 14}, {42, 200, 42, 30}};
  EXPECT_EQ(solid.lines, lines);
  EXPECT_TRUE(solid.radii.empty());
  // Zoom 0, dash-dot: gap 4, pen 1, 5 short.
  const auto dashDot = VxCrossHairShape::Make(1, 0, {100, 100}, false, false, window);
  EXPECT_EQ(dashDot.pen, VxCrossPen::DashDot);
  EXPECT_EQ(dashDot.penWidth, 1);
  EXPECT_EQ(dashDot.lines[0], QLine(0, 100, 95, 100));
  EXPECT_EQ(dashDot.lines[1], QLine(264, 100, 105, 100));
  EXPECT_EQ(VxCrossHairShape::Make(4, 0, {100, 100}, false, false, window).lines, dashDot.lines);
}

TEST(CrossHair, TypesWithoutLines) {
  const QSize window(264, 264);
  const auto none = VxCrossHairShape::Make(5, 1, {50, 50}, false, false, window);
  EXPECT_TRUE(none.lines.empty());
  EXPECT_TRUE(none.radii.empty());
  // Zoom 1: half 1, gap 3, pen 1: circles from 3 · 5, × 2.5.
  const auto three = VxCrossHairShape::Make(6, 1, {50, 50}, false, false, window);
  EXPECT_EQ(three.pen, VxCrossPen::Dash);
  EXPECT_TRUE(three.lines.empty());
  // Each radius is cut to a whole number before the next is derived from it: 15 · 2.5 = 37.5 gives
  // 37, and 37 · 2.5 = 92.5 gives 92. Carrying the fraction along would end at 93.
  EXPECT_EQ(three.radii, (std::vector<int>{15, 37, 92}));
  // Zoom 0: gap 4, pen 1: ten circles from 6 · 5, × 1.5.
  const auto ten = VxCrossHairShape::Make(7, 0, {50, 50}, false, false, window);
  // Circles larger than the window stay in the list, so the count is ten whatever the window size.
  EXPECT_EQ(ten.radii, (std::vector<int>{30, 45, 67, 100, 150, 225, 337, 505, 757, 1135}));
}

// Ticks follow the four lines in the order right, left, below, above, each side counted outwards
// from the centre. From 50 in a window of 100 they fall at 70 and 90, then 30 and 10.
TEST(CrossHair, TicksEveryTwentyPixels) {
  const QSize window(100, 100);
  const auto shortTicks = VxCrossHairShape::Make(2, 0, {50, 50}, false, false, window);
  ASSERT_EQ(shortTicks.lines.size(), 4u + 8u);  // four lines, two ticks each way
  EXPECT_EQ(shortTicks.lines[4], QLine(70, 46, 70, 54));
  EXPECT_EQ(shortTicks.lines[5], QLine(90, 46, 90, 54));
  EXPECT_EQ(shortTicks.lines[6], QLine(30, 46, 30, 54));
  EXPECT_EQ(shortTicks.lines[8], QLine(46, 70, 54, 70));

  const auto alternating = VxCrossHairShape::Make(3, 0, {50, 50}, false, false, window);
  ASSERT_EQ(alternating.lines.size(), 12u);
  EXPECT_EQ(alternating.lines[4], QLine(70, 46, 70, 54));  // first short
  // A long tick reaches 24 pixels to each side of its line, a short one 4. The alternation starts
  // again with a short tick on each side, as entries 10 and 11 show.
  EXPECT_EQ(alternating.lines[5], QLine(90, 26, 90, 74));  // then long
  EXPECT_EQ(alternating.lines[10], QLine(46, 30, 54, 30));
  EXPECT_EQ(alternating.lines[11], QLine(26, 10, 74, 10));
}

// Types run from 0 to 7, so seven steps reach the last one and the eighth returns to 0.
TEST(CrossHair, TypeCyclesThroughAllEight) {
  int type = 0;
  for (int i = 0; i < 7; ++i) type = VxCrossHairShape::Next(type);
  EXPECT_EQ(type, 7);
  EXPECT_EQ(VxCrossHairShape::Next(type), 0);
}

}  // namespace
