#pragma once
// What a plug-in library exports so the program can register it: its name,
// the product file names it answers to, its entry (the plug-in's own
// acrxEntryPoint, in its own namespace) and the host interface version it
// was built against (acrxGetApiVersion()).
//
//     namespace vexatools { AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode, void*); }
//     const cadhost::ModuleInfo kVexaToolsModule{
//         "VexaTool", {"VexaTool2015.arx", "VexaToolV17.brx"}, &vexatools::acrxEntryPoint, acrxGetApiVersion()};
//
// Modules stay in memory for the life of the program: an unload followed by
// a load must set the module's state up anew in its init handler.

#include <functional>
#include <string>
#include <vector>

#include "cadhost/arx/rxregsvc.h"

namespace cadhost {

struct ModuleInfo {
  using Entry = std::function<AcRx::AppRetCode(AcRx::AppMsgCode message, void* packet)>;

  std::string name;
  std::vector<std::string> productFiles;
  Entry entry;
  int interfaceVersion = 0;
};

}  // namespace cadhost
