#include "cad/acad/VexaAcadModule.h"

#include <string>

#include "cad/acad/CVexametric2007App.h"
#include "cad/acad/MfcToolbar.h"
#include "cad/acad/VxAcadCommands.h"
#include "cad/acad/VxAutoCad.h"
#include "cad/common/AcEdPrompts.h"
#include "cadhost/arx/acedads.h"
#include "cadhost/arx/acutads.h"
#include "mfcutil/resources/VxLanguageDll.h"
#include "mfcutil/resources/VxResourceModule.h"

namespace vexaacad {

namespace {

// What the module entry of a loadable library does when it is attached:
// the language loader learns the module and loads its pack (once per
// process).
void StartLanguageModule(const std::string& moduleName) {
  static bool started = false;
  VxResourceModule& module = VexaAcadResources();
  if (started) return;
  started = true;
  module.Register();
  SetResourceDllInstance(module, &module);
  SetResourceDllModuleName(module, moduleName);
  LoadLanguageDll(module, false);
}

}  // namespace

std::string Banner() {
#ifdef NDEBUG
  const char* buildKind = "(Release Build)";
#else
  const char* buildKind = "(Debug Build)";
#endif
  return std::string("\n") + "VEXAMETRIC 10 Version 8.205 Lumo (.NET6) 64 Bit" + " " + "AutoCAD" + " Plugin " +
         buildKind + "\n\n";
}

AcRx::AppRetCode CVexametric2007App::On_kInitAppMsg(void* packet) {
  const AcRx::AppRetCode rc = AcRxArxApp::On_kInitAppMsg(packet);
  // A host that went without unloading the module (the program ended) left
  // the objects of that load: they go first.
  EndGlobals();
  StartGlobals();
  StartLanguageModule(Globals()->languageModuleName);
  RegisterToolbarResource(true);
  {
    CResourceDll guard(VexaAcadResources());
    acutPrintf("\n.");
    acutPrintf("%s", Banner().c_str());
    DefineLispFunction();
    RegisterAcadCommands();
    AcEdSendCommand("_layerclose ");
    TheAutoCad()->Start();
  }
  return rc;
}

AcRx::AppRetCode CVexametric2007App::On_kUnloadAppMsg(void* packet) {
  if (VxAutoCad* autoCad = TheAutoCad()) {
    // Modified projects are asked about first; a cancel keeps everything.
    if (!autoCad->CloseProjects()) return AcRx::kRetError;
    autoCad->Stop();
  }
  EndGlobals();
  RegisterToolbarResource(false);
  return AcRxArxApp::On_kUnloadAppMsg(packet);
}

AcRx::AppRetCode CVexametric2007App::On_kInvkSubrMsg(void* packet) {
  AcRxArxApp::On_kInvkSubrMsg(packet);
  acutPrintf("DoFunc\n");
  InvokeLispFunction(acedGetFunCode());
  return AcRx::kRetOK;
}

CVexametric2007App& TheAcadApp() {
  static CVexametric2007App app;
  return app;
}

AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet) {
  return TheAcadApp().dispatch(message, packet);
}

cadhost::ModuleInfo ModuleInfo() { return {"VexaAcad", {"VexaAcad2018.arx"}, &acrxEntryPoint, acrxGetApiVersion()}; }

}  // namespace vexaacad
