#pragma once
// The texts of the measuring object and its windows by number, in the
// module "VexaGUI".

#include "mfcutil/resources/VxResourceModule.h"

#include <vector>

std::vector<VxResourceString> VxMeasureStrings();
