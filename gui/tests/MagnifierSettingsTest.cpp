// The magnifier's mode and cross hair in the user's settings: defaults,
// what one magnifier saves the next one reads, and values out of range.

#include "gui/common/VxSettingsKey.h"
#include "gui/images/VxCrossHair.h"
#include "gui/images/VxMagnifierSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(MagnifierSettings, SavedByOneReadByTheNext) {
  VxMagnifierSettings first = VxMagnifierSettings::Load();
  first.mode = VxMagnifierSettings::Floating;
  first.SaveMode();
  for (int i = 0; i < 8; ++i) {  // the cross-hair button pressed eight times
    first.crossHair = VxCrossHairShape::Next(first.crossHair);
    first.SaveCrossHair();
  }
  first.crossHair = VxCrossHairShape::Next(first.crossHair);
  first.SaveCrossHair();

  const VxMagnifierSettings second = VxMagnifierSettings::Load();
  EXPECT_EQ(second.mode, VxMagnifierSettings::Floating);
  EXPECT_EQ(second.crossHair, first.crossHair);

  std::string text;
  ASSERT_TRUE(VxSettingsKey().ReadText("MagnifierCrossHair", text));
  EXPECT_EQ(text, std::to_string(first.crossHair));
}

TEST(MagnifierSettings, ValuesOutOfRangeReadAsDefaults) {
  const VxSettingsKey key;
  key.Write("MagnifierMode", 7);
  key.Write("MagnifierCrossHair", 8);
  VxMagnifierSettings settings = VxMagnifierSettings::Load();
  EXPECT_EQ(settings.mode, VxMagnifierSettings::Static);
  EXPECT_EQ(settings.crossHair, 0);

  key.Write("MagnifierMode", 0);
  key.Write("MagnifierCrossHair", -1);
  settings = VxMagnifierSettings::Load();
  EXPECT_EQ(settings.mode, VxMagnifierSettings::Floating);
  EXPECT_EQ(settings.crossHair, 0);
}

}  // namespace
