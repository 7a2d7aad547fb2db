#pragma once
// The main GUI library's own module "VexaGUI": its German texts by number.
// Every folder of the library reads its texts here; the list is gathered
// from all of them in gui/framework/VxGUIModule.cpp.

#include "mfcutil/resources/VxResourceModule.h"

VxResourceModule& VxGUIModule();
