#pragma once
// Modules: the messages of a module's entry (acrxEntryPoint), the host
// interface version, loading and unloading module files, and the dynamic
// linker's calls a module makes while it initialises.
//
// Modules are linked into the program and registered at its start
// (cadhost/modules/ModuleInfo.h); nothing is loaded from outside. A module
// file is a small manifest that names a registered module (see
// cadhost/modules/ModuleManifest.h).

#include "cadhost/arx/adesk.h"

namespace AcRx {
// The application messages, in their numbers.
enum AppMsgCode {
  kNullMsg = 0,
  kInitAppMsg = 1,
  kUnloadAppMsg = 2,
  kLoadDwgMsg = 3,
  kUnloadDwgMsg = 4,
  kInvkSubrMsg = 5,
  kCfgMsg = 6,
  kEndMsg = 7,
  kQuitMsg = 8,
  kSaveMsg = 9,
  kDependencyMsg = 10,
  kNoDependencyMsg = 11,
  kOleUnloadAppMsg = 12,
  kPreQuitMsg = 13,
  kInitDialogMsg = 14,
  kEndDialogMsg = 15,
};
enum AppRetCode {
  kRetOK = 0,
  kRetError = 3,
};
}  // namespace AcRx

// The host interface version this code is compiled against; a module gives
// it in its ModuleInfo, and the host refuses a module or module file of
// another version.
inline int acrxGetApiVersion() { return CADHOST_INTERFACE_VERSION; }

// Loads the module file (a path, or a bare file name looked up in the
// current folder and then in the program's folder): reads its manifest,
// finds the registered module and sends it kInitAppMsg. RTNORM; RTERROR with
// ERRNO 73 (file missing, unreadable or malformed), 74 (module already
// loaded), 76 (no such module in this program, or its initialisation
// failed) or 77 (another interface version). "acISMui.arx" (the raster
// image support) is built in: it loads without a file and does nothing.
int acedArxLoad(const ACHAR* path);
// Unloads the module (by its name, or the name or path of its module file or
// of one of its product files): sends it
// kUnloadAppMsg. RTNORM; RTERROR when it is not loaded, while one of its
// commands runs, or when it refuses (kRetError).
int acedArxUnload(const ACHAR* app);

// The dynamic linker: the calls a module makes with its init packet are
// recorded with the loaded module.
class AcRxDynamicLinker {
 public:
  virtual ~AcRxDynamicLinker() = default;
  // The module may be unloaded. True for the packet of a loaded module.
  virtual bool unlockApplication(void* appId) const = 0;
  virtual bool lockApplication(void* appId) const = 0;
  virtual bool isApplicationLocked(const ACHAR* appName) const = 0;
  // The module works with several documents. True for a loaded module.
  virtual bool registerAppMDIAware(void* appId) const = 0;
};
// The running host's dynamic linker, null without a host.
AcRxDynamicLinker* acrxDynamicLinkerPtr();
#define acrxDynamicLinker acrxDynamicLinkerPtr()

// Rebuilds the class hierarchy after a module added classes: the runtime
// classes here are constant data, so there is nothing to do.
inline void acrxBuildClassHierarchy() {}
