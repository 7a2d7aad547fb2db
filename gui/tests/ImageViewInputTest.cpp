// The image view's wheel and keys as magnifier keys, and the dropping of
// auto-repeated keys while one is handled.

#include "gui/images/VxImageViewInput.h"
#include "gui/images/VxMagnifierGeometry.h"

#include <gtest/gtest.h>

namespace {

using In = VxImageViewInput;
using Keys = std::vector<int>;

TEST(ImageViewInput, PlainWheelSendsMagnifierKeysCtrlZoomsShiftScrolls) {
  EXPECT_EQ(In::WheelKeys(-120, false, false), Keys{VxVk::kAdd});
  EXPECT_EQ(In::WheelKeys(120, false, false), Keys{VxVk::kSubtract});
  EXPECT_EQ(In::WheelKeys(-15, false, false), Keys{VxVk::kAdd});  // a fine-grained wheel still turns
  EXPECT_TRUE(In::WheelKeys(-120, true, false).empty());
  EXPECT_TRUE(In::WheelKeys(120, false, true).empty());
  EXPECT_TRUE(In::WheelKeys(0, false, false).empty());
  EXPECT_EQ(In::Wheel(false, false), In::WheelAction::Magnifier);
  EXPECT_EQ(In::Wheel(false, true), In::WheelAction::ZoomView);
  EXPECT_EQ(In::Wheel(true, true), In::WheelAction::ZoomView);
  EXPECT_EQ(In::Wheel(true, false), In::WheelAction::Scroll);
  EXPECT_EQ(In::WheelZoomStep(120), 1);
  EXPECT_EQ(In::WheelZoomStep(-240), -1);
  EXPECT_EQ(In::WheelZoomStep(0), 0);
  EXPECT_EQ(In::WheelScroll(-120), In::kWheelScrollPixels);
  EXPECT_EQ(In::WheelScroll(240), -2 * In::kWheelScrollPixels);
  EXPECT_EQ(In::WheelScroll(1), -1);  // a fine-grained wheel still scrolls
  EXPECT_EQ(In::WheelScroll(0), 0);
}

TEST(ImageViewInput, KeyRouting) {
  EXPECT_EQ(In::Key(VxVk::kSpace, false), In::KeyAction::MiddlePress);
  EXPECT_EQ(In::Key(VxVk::kSpace, true), In::KeyAction::MiddlePress);
  EXPECT_EQ(In::Key('C', true), In::KeyAction::Copy);
  EXPECT_EQ(In::Key('C', false), In::KeyAction::Magnifier);
  EXPECT_EQ(In::Key(116, false), In::KeyAction::Magnifier);  // F5
  EXPECT_EQ(In::Key(VxVk::kDelete, true), In::KeyAction::Magnifier);
}

TEST(ImageViewInput, AutoRepeatIsDroppedWhileAKeyIsHandled) {
  VxKeyRepeatFilter filter;
  EXPECT_TRUE(filter.Begin(false));
  EXPECT_FALSE(filter.Begin(true));  // repeat during handling: dropped
  EXPECT_TRUE(filter.IsBusy());
  filter.Done();
  EXPECT_TRUE(filter.Begin(true));  // repeat after handling: taken
  EXPECT_FALSE(filter.Begin(true));
  EXPECT_TRUE(filter.Begin(false));  // a new press is never dropped
  filter.Done();
  EXPECT_FALSE(filter.IsBusy());
}

}  // namespace
