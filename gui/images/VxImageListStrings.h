#pragma once
// The texts of the photo lists, choosers and property lists by number, in
// the module "VexaGUI" (German unless its language pack has them).

#include "mfcutil/resources/VxResourceModule.h"

#include <string>
#include <vector>

std::vector<VxResourceString> VxImageListStrings();
// A text of the module as UTF-8.
std::string VxGuiText(unsigned id);
