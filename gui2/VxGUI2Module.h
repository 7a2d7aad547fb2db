#pragma once
// The second GUI library's own module "VexaGUI2": its German texts by
// number. Its language pack is "VexaGUI2_<code>.qm"; VxRegisterGui2 starts
// the module once the application exists.

#include "mfcutil/resources/VxResourceModule.h"

VxResourceModule& VxGUI2Module();

// The text of a number of this module (its pack's when loaded).
QString VxGUI2Text(unsigned id);
