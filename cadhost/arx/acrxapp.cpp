/*
 * Routes each message that a module's entry passes on to one virtual handler and returns that
 * handler's code unchanged. Because the calls are virtual, a derived application changes its
 * answer by overriding a handler and leaves the switch alone. The init handler does the default
 * set-up.
 */
#include "cadhost/arx/acrxapp.h"

AcRx::AppRetCode AcRxDbxApp::dispatch(AcRx::AppMsgCode message, void* packet) {
  switch (message) {
    case AcRx::kInitAppMsg: return On_kInitAppMsg(packet);
    case AcRx::kUnloadAppMsg: return On_kUnloadAppMsg(packet);
    case AcRx::kLoadDwgMsg: return On_kLoadDwgMsg(packet);
    case AcRx::kUnloadDwgMsg: return On_kUnloadDwgMsg(packet);
    case AcRx::kInvkSubrMsg: return On_kInvkSubrMsg(packet);
    case AcRx::kCfgMsg: return On_kCfgMsg(packet);
    case AcRx::kEndMsg: return On_kEndMsg(packet);
    case AcRx::kQuitMsg: return On_kQuitMsg(packet);
    case AcRx::kSaveMsg: return On_kSaveMsg(packet);
    case AcRx::kDependencyMsg: return On_kDependencyMsg(packet);
    case AcRx::kNoDependencyMsg: return On_kNoDependencyMsg(packet);
    case AcRx::kOleUnloadAppMsg: return On_kOleUnloadAppMsg(packet);
    case AcRx::kPreQuitMsg: return On_kPreQuitMsg(packet);
    case AcRx::kInitDialogMsg: return On_kInitDialogMsg(packet);
    case AcRx::kEndDialogMsg: return On_kEndDialogMsg(packet);
    case AcRx::kNullMsg: return On_kNullMsg(packet);
  }
  // A message value outside the cases ends here and counts as handled.
  return AcRx::kRetOK;
}

AcRx::AppRetCode AcRxDbxApp::On_kInitAppMsg(void* packet) {
  // Without a linker both registrations are skipped, yet the server components are still
  // registered and init reports success.
  if (AcRxDynamicLinker* linker = acrxDynamicLinker) {
    if (mUnlockable) linker->unlockApplication(packet);
    if (mMdiAware) linker->registerAppMDIAware(packet);
  }
  RegisterServerComponents();
  return AcRx::kRetOK;
}
