#pragma once
// The application classes a module derives its application object from:
// AcRxDbxApp turns the entry's messages into virtual handlers (each returns
// kRetOK unless overridden); its init handler unlocks the module and
// registers it as MDI aware with the dynamic linker (both with the init
// packet, as the two switches of the constructor ask), then registers the
// server components. AcRxArxApp, the class of editor modules, is the same.
//
//     class MyApp : public AcRxArxApp {
//         AcRx::AppRetCode On_kInitAppMsg(void* pkt) override {
//             const AcRx::AppRetCode rc = AcRxArxApp::On_kInitAppMsg(pkt);
//             ... register commands ...
//             return rc;
//         }
//     };
//     MyApp theApp;
//     AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) { return theApp.dispatch(msg, pkt); }
//
// A module may also handle the messages in its entry directly.

#include "cadhost/arx/rxregsvc.h"

class AcRxDbxApp {
 public:
  // unlockable: the module may be unloaded; mdiAware: it works with
  // several documents. Both are passed to the dynamic linker at init.
  explicit AcRxDbxApp(bool unlockable = true, bool mdiAware = true) : mUnlockable(unlockable), mMdiAware(mdiAware) {}
  virtual ~AcRxDbxApp() = default;

  // Calls the handler of the message; kRetOK for messages without one.
  AcRx::AppRetCode dispatch(AcRx::AppMsgCode message, void* packet);

  virtual AcRx::AppRetCode On_kInitAppMsg(void* packet);
  virtual AcRx::AppRetCode On_kUnloadAppMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kLoadDwgMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kUnloadDwgMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kInvkSubrMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kCfgMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kEndMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kQuitMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kSaveMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kDependencyMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kNoDependencyMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kOleUnloadAppMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kPreQuitMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kInitDialogMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kEndDialogMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kNullMsg(void*) { return AcRx::kRetOK; }
  // Registration of server components; nothing here.
  virtual void RegisterServerComponents() {}

 protected:
  bool mUnlockable;
  bool mMdiAware;
};

class AcRxArxApp : public AcRxDbxApp {
 public:
  using AcRxDbxApp::AcRxDbxApp;
};
