#pragma once
// The application object of the AutoCAD plug-in: it turns the host's
// messages into the plug-in's loading, unloading and LISP dispatch. Every
// other message is answered with success.

#include "cadhost/arx/acrxapp.h"

namespace vexaacad {

class CVexametric2007App : public AcRxArxApp {
 public:
  // May be unloaded; works with several documents.
  CVexametric2007App() : AcRxArxApp(true, true) {}

  AcRx::AppRetCode On_kInitAppMsg(void* packet) override;
  // kRetError (the module stays loaded) when the user cancels the close
  // question of a modified project.
  AcRx::AppRetCode On_kUnloadAppMsg(void* packet) override;
  // Prints "DoFunc\n" and runs the LISP function of the code being invoked
  // (only code 1 is defined); success whatever it returns.
  AcRx::AppRetCode On_kInvkSubrMsg(void* packet) override;
};

// The one instance.
CVexametric2007App& TheAcadApp();

}  // namespace vexaacad
