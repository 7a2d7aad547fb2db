#pragma once
// The modules of the host: the ones the program links (registered at its
// start), the ones loaded now, their messages, and the LISP functions they
// define.
//
// Loading reads a module file (a manifest naming a registered module, see
// ModuleManifest.h) and sends kInitAppMsg; unloading sends kUnloadAppMsg.
// Failures set ERRNO: 73 file missing, unreadable or malformed, 74 already
// loaded, 76 not a module of this program (or its initialisation failed),
// 77 another interface version. A module that still has command groups or
// LISP functions registered after its unload message (or after a failed
// initialisation) is reported as "[LEAK] module: what". A message that
// throws is caught here: "[EXCEPTION] module message N: what".
//
// LISP: a "(name …)" token sends the defining module kInvkSubrMsg with the
// function code set (acedGetFunCode) and prints "; Ergebnis: <code>", the
// module's result code (0 kRetOK, 3 kRetError).

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cadhost/arx/rxregsvc.h"
#include "cadhost/modules/ModuleInfo.h"

namespace cadhost {

class Host;

class ModuleManager : public AcRxDynamicLinker {
 public:
  // The raster image support, built in: it loads without a file.
  static constexpr const char* kBuiltinImageModule = "acISMui.arx";

  explicit ModuleManager(Host& host);
  ~ModuleManager() override;
  ModuleManager(const ModuleManager&) = delete;
  ModuleManager& operator=(const ModuleManager&) = delete;

  // A module the program links. False (and nothing registered) for an
  // empty name, no entry, or a name registered already.
  bool registerModule(ModuleInfo info);
  const ModuleInfo* registeredModule(std::string_view name) const;

  // The installation's folder, where bare module file names are looked up
  // after the current folder (by default the running program's folder).
  void setProgramFolder(std::string folder) { mProgramFolder = std::move(folder); }
  const std::string& programFolder() const noexcept { return mProgramFolder; }

  // acedArxLoad and acedArxUnload.
  int load(std::string_view path);
  int unload(std::string_view app);
  // How often the raster image support was loaded (it loads without a
  // file, and loading it again is no error).
  int builtinImageModuleLoads() const noexcept { return mBuiltinImageLoads; }
  // Unloads every module, the last loaded first.
  void unloadAll();
  // The same, but a module that refuses (it asked the user, who cancelled)
  // stays loaded with the line "\"name\" kann nicht entladen werden." and
  // the ones loaded before it stay too: false then. Closing the window and
  // QUIT go this way, so a cancel keeps the program running.
  bool unloadAllUnlessRefused();
  bool isLoaded(std::string_view name) const;
  // The names of the loaded modules in load order.
  std::vector<std::string> loadedModules() const;
  // What the module told the dynamic linker during its initialisation.
  bool isUnlocked(std::string_view name) const;
  bool isMdiAware(std::string_view name) const;

  // Called after a module is gone (unloaded, or its initialisation
  // failed), after the host's own leak report: the window removes the
  // module's tool bars there.
  using UnloadHook = std::function<void(const std::string& module)>;
  void setUnloadHook(UnloadHook hook) { mUnloadHook = std::move(hook); }

  // ---- LISP functions ----
  // acedDefun: defines (or redefines) the name with the function code for
  // the registering module. RTNORM; RTERROR for an empty name.
  int defineFunction(std::string_view name, int code);
  // acedUndef. RTNORM; RTERROR for an unknown name or code.
  int undefineFunction(std::string_view name, int code);
  // acedRegFunc: the function called for the registering module's code.
  // RTNORM; RTERROR when the module defined no such code.
  int registerFunction(int (*function)(), int code);
  // acedGetFunCode: the code of the function being invoked, RTERROR
  // outside an invocation.
  int functionCode() const noexcept { return mFunctionCode; }
  // Runs a "(name …)" token. False when no loaded module defines the name
  // (the caller reports it like an unknown command).
  bool invokeFunction(std::string_view token);

  // ---- the dynamic linker, with the init packet of a loaded module ----
  bool unlockApplication(void* appId) const override;
  bool lockApplication(void* appId) const override;
  bool isApplicationLocked(const ACHAR* appName) const override;
  bool registerAppMDIAware(void* appId) const override;

 private:
  struct Loaded;
  struct LispFunction;

  Loaded* findLoaded(std::string_view app) const;
  Loaded* byPacket(void* appId) const;
  std::string locate(std::string_view path) const;
  int refuse(short errorNumber);
  // Sends the message with the module as registrant; an exception is
  // reported (threw set) and counts as kRetError.
  AcRx::AppRetCode send(Loaded& module, AcRx::AppMsgCode message, bool* threw = nullptr);
  void reportLeaks(const std::string& module);

  Host& mHost;
  std::deque<ModuleInfo> mRegistered;  // a deque: loaded modules point into it
  std::vector<std::unique_ptr<Loaded>> mLoaded;
  std::vector<LispFunction> mFunctions;
  std::string mProgramFolder;
  int mFunctionCode = -5001;  // RTERROR: no invocation
  UnloadHook mUnloadHook;
  int mBuiltinImageLoads = 0;
};

}  // namespace cadhost
