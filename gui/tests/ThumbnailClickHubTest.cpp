// Thumbnail clicks reach the hub's listeners with photo, marker flag and
// marked point; the message names are registered.

#include "gui/images/VxThumbnailClickHub.h"

#include "core/base/VxMsgTarget.h"

#include <gtest/gtest.h>

namespace {

// Listeners connected to the shared hub record the clicks sent through it, and the copies are
// compared with what was sent. The first argument of Click picks the signal: true for left, false
// for right. The second test checks that both message names have distinct registered numbers.
TEST(ThumbnailClickHub, ClicksReachListenersWithTheirData) {
  std::vector<std::pair<char, VxThumbnailClick>> heard;
  VxThumbnailClickHub& hub = VxThumbnailClickHub::Instance();
  // As the connections' context object it ends them when it is destroyed, before the vector that
  // the lambdas write to by reference.
  QObject receiver;
  QObject::connect(&hub, &VxThumbnailClickHub::leftClicked, &receiver,
                   [&](const VxThumbnailClick& c) { heard.emplace_back('L', c); });
  QObject::connect(&hub, &VxThumbnailClickHub::rightClicked, &receiver,
                   [&](const VxThumbnailClick& c) { heard.emplace_back('R', c); });

  VxThumbnailClick click;
  click.photoId = 12;
  click.onMarker = true;
  click.markedPoint = VxPoint(101, 250.5, 80.25);
  click.markedPoint.SetPhotoId(12);
  hub.Click(true, click);
  // The first click was recorded as a copy, so its flag must still be true below.
  click.onMarker = false;
  hub.Click(false, click);

  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].first, 'L');
  EXPECT_EQ(heard[0].second.photoId, 12u);
  EXPECT_TRUE(heard[0].second.onMarker);
  EXPECT_EQ(heard[0].second.markedPoint.GetId(), 101u);
  EXPECT_EQ(heard[0].second.markedPoint.GetPhotoId(), 12u);
  EXPECT_EQ(heard[0].second.markedPoint.X, 250.5);
  EXPECT_EQ(heard[0].second.markedPoint.Y, 80.25);
  EXPECT_EQ(heard[1].first, 'R');
  EXPECT_FALSE(heard[1].second.onMarker);
}

TEST(ThumbnailClickHub, MessageNamesAreRegistered) {
  const unsigned int left = VxThumbnailClickHub::LeftClickMessage();
  const unsigned int right = VxThumbnailClickHub::RightClickMessage();
  EXPECT_GE(left, VX_FIRST_REGISTERED_MESSAGE);
  EXPECT_NE(left, right);
  // The lower-case spelling yields the same number: names are matched without regard to case.
  EXPECT_EQ(VxRegisterMessage("wm_vexa_photo_tnb_lclicked"), left);
  EXPECT_EQ(VxRegisterMessage("WM_VEXA_PHOTO_TNB_RCLICKED"), right);
}

}  // namespace
