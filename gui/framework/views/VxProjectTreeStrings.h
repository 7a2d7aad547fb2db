#pragma once
// The group texts of the project tree by number, in the module "VexaGUI".

#include "mfcutil/resources/VxResourceModule.h"

#include <vector>

std::vector<VxResourceString> VxProjectTreeStrings();
