// The display colours and their registry values.

#include "gui/common/VxColourSetting.h"

#include "gui/common/VxDrawStyles.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxSettingsKey.h"

// Holds the built-in defaults from its constructor until RestoreFromRegistry() is called; nothing
// is read from the registry at load time.
VxColourSetting sVxColourSetting;

namespace {

// The values in the order the registry is read and written.
struct ColourValue {
  // The registry value name; changing it cuts the colour off from the value already stored under
  // the old name.
  const char* name;
  COLORREF VxColourSetting::*member;
};

// This table alone drives comparing, reading and writing. A new colour member needs a row here, or
// operator== ignores it and it is neither restored nor saved.
constexpr ColourValue kColourValues[] = {
    {"MagnifierCrossColour", &VxColourSetting::MagnifierCrossColour},
    {"ImoPointText", &VxColourSetting::ImoPointText},
    {"ImoPoint", &VxColourSetting::ImoPoint},
    {"MeasPointText", &VxColourSetting::MeasPointText},
    {"MeasPoint", &VxColourSetting::MeasPoint},
    {"CooPointText", &VxColourSetting::CooPointText},
    {"CooPoint", &VxColourSetting::CooPoint},
    {"VxspPointText", &VxColourSetting::VxspPointText},
    {"VxspRegion", &VxColourSetting::VxspRegion},
    {"VxspPoint", &VxColourSetting::VxspPoint},
    {"OpenGlBackNormal", &VxColourSetting::OpenGlBackNormal},
    {"OpenGlBackTrueColour", &VxColourSetting::OpenGlBackTrueColour},
};

}  // namespace

VxColourSetting::VxColourSetting()
    : MagnifierCrossColour(RGB(255, 0, 0)),
      ImoPoint(RGB(0, 255, 0)),
      ImoPointText(RGB(255, 0, 0)),
      MeasPoint(RGB(32, 32, 255)),
      MeasPointText(RGB(255, 0, 0)),
      CooPoint(RGB(16, 255, 255)),
      CooPointText(RGB(16, 255, 255)),
      VxspPoint(RGB(64, 255, 64)),
      VxspPointText(RGB(255, 0, 0)),
      VxspRegion(RGB(240, 32, 32)),
      OpenGlBackNormal(RGB(255, 255, 255)),
      OpenGlBackTrueColour(RGB(0, 0, 0)) {}

VxColourSetting::~VxColourSetting() = default;

bool VxColourSetting::operator==(const VxColourSetting& other) const {
  for (const ColourValue& value : kColourValues)
    if (this->*value.member != other.*value.member) return false;
  return true;
}

void VxColourSetting::RestoreFromRegistry() {
  const VxSettingsKey key;
  for (const ColourValue& value : kColourValues) key.Read(value.name, this->*value.member);
  // The drawing code gets its colours by call, so they are pushed out after each load, as they are
  // after each save.
  Distribute();
}

void VxColourSetting::SaveToRegistry() const {
  const VxSettingsKey key;
  for (const ColourValue& value : kColourValues) key.Write(value.name, this->*value.member);
  Distribute();
}

// Passes on nine of the twelve colours; the magnifier cross and the two CooPoint colours are not
// pushed from here.
void VxColourSetting::Distribute() const {
  VxDrawStyles::SetMeasurementColours(ImoPoint, ImoPointText, MeasPoint, MeasPointText);
  VxDrawStyles::SetPlaneColours(VxspPoint, VxspPointText, VxspRegion);
  // The launcher is a hook that may not be set; without it the two background colours are simply
  // not passed on.
  if (VxLaunch::SetOpenGlBackgrounds.IsSet()) VxLaunch::SetOpenGlBackgrounds(OpenGlBackNormal, OpenGlBackTrueColour);
}
