#include "gui2/VxGUI2Module.h"

#include "gui2/autoorient/VxAutoOrientStrings.h"
#include "gui2/autotarget/VxAutoTargetRules.h"
#include "gui2/bundle/VxBundleStrings.h"
#include "gui2/orient/VxOrientStatTexts.h"
#include "gui2/wizard/VxWizardStrings.h"

namespace {

std::vector<VxResourceString> Gui2Strings() {
  std::vector<VxResourceString> strings{
      {100, "Deutsch", VxTextStyle::Plain},
  };
  // The bundle adjustment GUI: status events, errors, the iteration dialog.
  for (VxResourceString& string : VxBundleStrings()) strings.push_back(std::move(string));
  // The status texts of the orientations and the 3D transformation.
  for (VxResourceString& string : VxOrientStatStrings()) strings.push_back(std::move(string));
  // The wizards' page and log texts.
  for (VxResourceString& string : VxWizardStrings()) strings.push_back(std::move(string));
  // The automatic orientation wizard's pages and log.
  for (VxResourceString& string : VxAutoOrientStrings()) strings.push_back(std::move(string));
  for (VxResourceString& string : VxAutoTargetStrings()) strings.push_back(std::move(string));
  return strings;
}

}  // namespace

VxResourceModule& VxGUI2Module() {
  static VxResourceModule module("VexaGUI2", Gui2Strings());
  return module;
}

QString VxGUI2Text(unsigned id) { return VxGUI2Module().String(id); }
