#pragma once
// The main GUI library's own module "VexaGUI": its German texts by number.

#include "mfcutil/resources/VxResourceModule.h"

VxResourceModule& VxGUIModule();
