#include "cad/vxcad/VxCadProgram.h"

#include "cad/acad/VexaAcadModule.h"
#include "cad/loader/VexaLoadModule.h"
#include "cad/tools/VexaToolModule.h"
#include "cadhost/modules/ModuleManager.h"

void VxCadRegisterModules(cadhost::ModuleManager& modules) {
  // Each plug-in VxCad links; "ARX Laden" (or "Extras" → "Modul laden…")
  // loads it by one of its module files.
  modules.registerModule(vexaload::ModuleInfo());
  modules.registerModule(vexatools::ModuleInfo());
  modules.registerModule(vexaacad::ModuleInfo());
}
