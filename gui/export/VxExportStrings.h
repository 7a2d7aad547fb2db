#pragma once
// The texts of the point export formats by number, in the module "VexaGUI".

#include "mfcutil/resources/VxResourceModule.h"

#include <vector>

std::vector<VxResourceString> VxExportStrings();
