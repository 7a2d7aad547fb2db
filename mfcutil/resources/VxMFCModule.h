#pragma once
// The utility library's own module: its German texts and its start-up.

#include "mfcutil/resources/VxResourceModule.h"

// The module "VexaMFC".
VxResourceModule& VxMFCModule();

// Starts a Qt library's module once the QApplication exists: joins the
// started modules, loads the module's language pack (without making it the
// default module), and loads Qt's own translation to match. Returns 1 when
// a pack was loaded.
int VxInitModule(VxResourceModule& module);

// The utility library's start-up: VxInitModule(VxMFCModule()).
int InitModule();
