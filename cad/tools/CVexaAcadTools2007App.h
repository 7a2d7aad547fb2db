#pragma once
// The application object of the tools plug-in: it turns the host's
// messages into the plug-in's loading and unloading.

#include "cadhost/arx/acrxapp.h"

namespace vexatools {

class CVexaAcadTools2007App : public AcRxArxApp {
 public:
  // May be unloaded; works with several documents.
  CVexaAcadTools2007App() : AcRxArxApp(true, true) {}

  AcRx::AppRetCode On_kInitAppMsg(void* packet) override;
  AcRx::AppRetCode On_kUnloadAppMsg(void* packet) override;
};

// The one instance.
CVexaAcadTools2007App& TheToolsApp();

}  // namespace vexatools
