#include "cad/vxcad/VxCadProgram.h"

#include "cadhost/modules/ModuleManager.h"

void VxCadRegisterModules(cadhost::ModuleManager&)
{
    // Each plug-in adds its ModuleInfo here when it is linked:
    //     modules.registerModule(vexatools::ModuleInfo());
}
