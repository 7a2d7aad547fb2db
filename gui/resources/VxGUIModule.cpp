#include "gui/resources/VxGUIModule.h"

namespace {

std::vector<VxResourceString> GuiStrings() {
  using S = VxTextStyle;
  return {
      // The save dialog of images, on an existing file.
      {793, "Es existiert schon eine Datei mit diesem Namen!\nSoll Sie überschrieben werden?", S::Plain},
  };
}

}  // namespace

VxResourceModule& VxGUIModule() {
  static VxResourceModule module("VexaGUI", GuiStrings());
  return module;
}
