/*
 * Reads and writes the two magnifier choices through the settings key. Load starts from the
 * defaults and replaces each one only by a value in its range; the save functions write one value
 * each and leave the other alone.
 */
#include "gui/images/VxMagnifierSettings.h"

#include "gui/common/VxSettingsKey.h"
#include "gui/images/VxCrossHair.h"

namespace {
constexpr const char* kMode = "MagnifierMode";
constexpr const char* kCrossHair = "MagnifierCrossHair";
}  // namespace

VxMagnifierSettings VxMagnifierSettings::Load() {
  VxMagnifierSettings settings;
  const VxSettingsKey key;
  int mode = settings.mode;
  key.Read(kMode, mode);
  // The number is checked as an int before the cast, so that an unknown one never becomes a Mode.
  if (mode == Floating || mode == Static) settings.mode = Mode(mode);
  int cross = settings.crossHair;
  key.Read(kCrossHair, cross);
  if (cross >= 0 && cross < VxCrossHairShape::kTypes) settings.crossHair = cross;
  return settings;
}

void VxMagnifierSettings::SaveMode() const { VxSettingsKey().Write(kMode, int(mode)); }

void VxMagnifierSettings::SaveCrossHair() const { VxSettingsKey().Write(kCrossHair, crossHair); }
