#pragma once
// The texts of the project window's loader messages by number, in the
// module "VexaGUI".

#include "mfcutil/resources/VxResourceModule.h"

#include <vector>

std::vector<VxResourceString> VxProjectFrameStrings();
