#pragma once
// The texts of the CAD label tokens and of the sample labels by number, in
// the module "VexaGUI". The separator's description (1026) is shared with
// the point export tokens and listed there.

#include "mfcutil/resources/VxResourceModule.h"

#include <vector>

std::vector<VxResourceString> VxCadStrings();
