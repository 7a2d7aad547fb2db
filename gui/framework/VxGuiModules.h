#pragma once
// Filling of the framework's slots (VxLaunchers.h) by the modules of the main
// GUI library. StartVexametric calls it first; each module that provides
// slot operations adds its registration call to VxGuiModules.cpp. Explicit
// calls instead of static initialisers: a library that nothing references
// might never be loaded.

void VxRegisterGuiModules();
