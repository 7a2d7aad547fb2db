#pragma once
// The tools plug-in as a module of the CAD host: its entry, its module
// record for the program that links it, and its texts.
//
// Everything of the plug-in lives in the namespace vexatools: both CAD
// plug-ins share one process here, and names such as MfcToolbar exist in
// both.
//
// Loading (message 1) switches to the module's texts, docks the tool bar
// (only where the host has a window), prints the banner, registers the 35
// commands of the group "VEXATOOLS" and makes a master logger with the
// command-line sink the process's master. Unloading (message 2) takes all
// of it away again: the previous master logger comes back, the tool bar
// and the command group go, and the mesh simplification's state is
// cleared. Modules stay in memory, so a load after an unload starts afresh.

#include <string>

#include "cadhost/arx/rxregsvc.h"
#include "cadhost/modules/ModuleInfo.h"

class VxResourceModule;

namespace vexatools {

// The host's entry of the plug-in.
AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

// The module "VexaTool", answering to the product file names
// "VexaTool2018.arx" and "VexaToolV17.brx".
cadhost::ModuleInfo ModuleInfo();

// The module's texts (German, or its language pack "VexaTool_<code>.qm");
// its language loader knows it as "VexaTool.arx".
VxResourceModule& VexaToolResources();

// The banner printed at loading: "\nVEXAMETRIC Tools Plugin ", the build
// kind, the version "8.205", the runtime edition, the build date ("Mmm dd
// yyyy") and "\n.".
std::string Banner();

}  // namespace vexatools
