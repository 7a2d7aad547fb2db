#pragma once
// The application object of the loader plug-in: it turns the host's
// messages into the loader's start and end.

#include "cadhost/arx/acrxapp.h"

namespace vexaload {

class CVexaLd2010App : public AcRxArxApp {
 public:
  // May be unloaded; works with several documents.
  CVexaLd2010App() : AcRxArxApp(true, true) {}

  // The application class's handling, then InitArxLoader.
  AcRx::AppRetCode On_kInitAppMsg(void* packet) override;
  // The application class's handling, then UnloadArxLoader.
  AcRx::AppRetCode On_kUnloadAppMsg(void* packet) override;
  // The loader has no server components.
  void RegisterServerComponents() override {}
};

// The one instance.
CVexaLd2010App& TheLoaderApp();

}  // namespace vexaload
