#pragma once
// The second GUI library's start-up: the program calls it once, after the
// framework's modules registered themselves (VxRegisterGuiModules) and
// before the framework starts. Explicit instead of static initialisers: a
// library that nothing references might never be loaded.
//
// It starts the module's texts ("VexaGUI2", with its language pack when a
// widget application exists), keeps the engine runner for the bundle runs
// of the GUI, and fills the framework's slots (gui/common/VxLaunchers.h)
// whose dialogs this library has.

#include "adjust/runner/VxKavrinEngineRunner.h"

void VxRegisterGui2(VxKavrinEngineRunner runner);
