/*
 * Host messages enter through acrxEntryPoint, go to the single application object, and for init
 * and unload end in InitArxLoader or UnloadArxLoader; ModuleInfo hands the host that entry point
 * with the module's name and file.
 */
#include "cad/loader/VexaLoadModule.h"

#include "cad/loader/CVexaLd2010App.h"
#include "cad/loader/VxArxLoader.h"
#include "cad/setup/ArxAppInfo.h"

namespace vexaload {

AcRx::AppRetCode CVexaLd2010App::On_kInitAppMsg(void* packet) {
  const AcRx::AppRetCode rc = AcRxArxApp::On_kInitAppMsg(packet);
  InitArxLoader();
  return rc;
}

AcRx::AppRetCode CVexaLd2010App::On_kUnloadAppMsg(void* packet) {
  const AcRx::AppRetCode rc = AcRxArxApp::On_kUnloadAppMsg(packet);
  UnloadArxLoader();
  return rc;
}

CVexaLd2010App& TheLoaderApp() {
  // Built at the first call, so no message can meet an application object that is not yet
  // constructed.
  static CVexaLd2010App app;
  return app;
}

AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet) {
  return TheLoaderApp().dispatch(message, packet);
}

cadhost::ModuleInfo ModuleInfo() {
  return {"VexaLoad", {GetLoaderArxApp()->File(kLoaderColumn)}, &acrxEntryPoint, acrxGetApiVersion()};
}

}  // namespace vexaload
