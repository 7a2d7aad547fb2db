#pragma once
// The loader plug-in as a module of the CAD host. The host demand-loads it
// through the profile entry the installer writes; its command group
// "VEXALOADER" holds one command per product, and each command loads the
// product's plug-in file of this build's host generation from the install
// folder (VxArxLoader.h).
//
// Everything of the plug-in lives in the namespace vexaload: all plug-ins
// share one process here.

#include "cadhost/arx/rxregsvc.h"
#include "cadhost/modules/ModuleInfo.h"

namespace vexaload {

// The host's entry of the plug-in.
AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

// The module "VexaLoad", answering to its product file name of this
// build's generation, "VexaLoad2018.arx".
cadhost::ModuleInfo ModuleInfo();

}  // namespace vexaload
