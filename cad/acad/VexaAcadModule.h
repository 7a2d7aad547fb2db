#pragma once
// The AutoCAD plug-in as a module of the CAD host: its entry, its module
// record for the program that links it, its texts and its banner.
//
// Everything of the plug-in lives in the namespace vexaacad: the tools
// plug-in shares the process here, and names such as MfcToolbar exist in
// both.
//
// Loading (message 1) prints the banner, defines the LISP function
// "VxPtOfView", registers the 47 commands of the group "VEXAMETRIC", closes
// the host's layer palette and starts the photogrammetry inside the host
// (VxAutoCad::Start). Unloading (message 2) asks about modified projects
// (cancel keeps the module loaded), then takes everything away again in
// the reverse order. Modules stay in memory, so a load after an unload
// starts afresh.

#include <string>

#include "cadhost/arx/rxregsvc.h"
#include "cadhost/modules/ModuleInfo.h"

class VxResourceModule;

namespace vexaacad {

// The host's entry of the plug-in.
AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

// The module "VexaAcad", answering to the product file name
// "VexaAcad2018.arx".
cadhost::ModuleInfo ModuleInfo();

// The module's texts (German, or its language pack "VexaAcad_<code>.qm");
// its language loader knows it as "VexaAcad.arx".
VxResourceModule& VexaAcadResources();

// The banner printed at loading: "\nVEXAMETRIC 10 Version 8.205 Lumo
// (.NET6) 64 Bit AutoCAD Plugin (Release Build)\n\n" ("(Debug Build)" in a
// debug build).
std::string Banner();

}  // namespace vexaacad
