#include "cad/tools/VexaToolModule.h"

#include "cad/tools/VxCrustAvailable.h"

#include <string>

#include "cad/common/AutoCadLogger.h"
#include "cad/tools/CDlgMeshSimplifyViews.h"
#include "cad/tools/CVexaAcadTools2007App.h"
#include "cad/tools/MfcToolbar.h"
#include "cad/tools/VxMeasureBlock.h"
#include "cad/tools/VxToolCommands.h"
#include "cad/tools/VxToolState.h"
#include "cadhost/arx/acutads.h"
#include "mfcutil/resources/VxLanguageDll.h"
#include "mfcutil/resources/VxResourceModule.h"

namespace vexatools {

namespace {

constexpr const char* kLogFormat = "VEXAMETRIC 10 [$hour24:$minute:$second] $mesg";

// What the module entry of a loadable library does when it is attached:
// the language loader learns the module and loads its pack.
void StartLanguageModule() {
  VxResourceModule& module = VexaToolResources();
  module.Register();
  SetResourceDllInstance(module, &module);
  SetResourceDllModuleName(module, "VexaTool.arx");
  LoadLanguageDll(module, false);
}

}  // namespace

std::string Banner() {
#ifdef NDEBUG
  const char* buildKind = "(Release Build)";
#else
  const char* buildKind = "(Debug Build)";
#endif
  return std::string("\nVEXAMETRIC Tools Plugin ") + buildKind + "8.205" + " " + " (.NET7)" + "\n" + __DATE__ + "\n.";
}

AcRx::AppRetCode CVexaAcadTools2007App::On_kInitAppMsg(void* packet) {
  StartLanguageModule();
  // A host that went without unloading the module (the program ended)
  // left the state of that load: it goes first, its logger with it.
  EndToolState();
  StartToolState();
  {
    CResourceDll guard(VexaToolResources());
    RegisterToolbarResource(true);
    InstallVexaCrustCheck();
    ToolState()->tool.SetToolbar(CreateMfcToolbar());
    acutPrintf("%s", Banner().c_str());
    RegisterToolCommands();
    RegisterSurfaceDialogViews();
    ToolState()->logger = std::make_unique<AutoCadLoggerRegistration>(kLogFormat);
  }
  return AcRxArxApp::On_kInitAppMsg(packet);
}

AcRx::AppRetCode CVexaAcadTools2007App::On_kUnloadAppMsg(void* packet) {
  RemoveToolCommands();
  // A block dialog left by an interrupted command goes with the module.
  CDlgBlockInsertSingleton::DestroyDlg();
  UnregisterSurfaceDialogViews();
  EndToolState();
  RegisterToolbarResource(false);
  return AcRxArxApp::On_kUnloadAppMsg(packet);
}

CVexaAcadTools2007App& TheToolsApp() {
  static CVexaAcadTools2007App app;
  return app;
}

AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet) {
  return TheToolsApp().dispatch(message, packet);
}

cadhost::ModuleInfo ModuleInfo() {
  return {"VexaTool", {"VexaTool2018.arx", "VexaToolV17.brx"}, &acrxEntryPoint, acrxGetApiVersion()};
}

}  // namespace vexatools
