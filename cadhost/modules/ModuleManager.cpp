/*
 * Keeps the linked modules apart from the loaded ones and carries messages between host and
 * module. load resolves a path to a manifest, the manifest to a registered module, and adds a
 * Loaded record before sending the init message; unload sends its message first and removes the
 * record afterwards. The messages go through send, which makes the module the owner of what it
 * registers meanwhile. That owner name is what reportLeaks later searches for and what ties a LISP
 * function to its module. The free functions at the end forward to the current host's manager.
 */
#include "cadhost/modules/ModuleManager.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "cadhost/arx/acedads.h"
#include "cadhost/db/Host.h"
#include "cadhost/db/ObjectAccess.h"
#include "cadhost/db/SystemVariables.h"
#include "cadhost/editor/CommandStack.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/modules/ModuleManifest.h"

namespace cadhost {

namespace {
// ERRNO of a failed load, in the numbers the loader reports.
constexpr short kCannotOpen = 73;
// DemandLoading.cpp holds its own copy of this number and treats it as success, so the two must
// change together.
constexpr short kAlreadyLoaded = 74;
constexpr short kCannotExecute = 76;
constexpr short kWrongVersion = 77;

std::string_view baseName(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Reads the Linux link to the running executable. On failure the result is empty, which makes
// locate return paths unchanged.
std::string runningProgramFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.parent_path().string();
}
}  // namespace

// The address of this record is the packet a module receives and later passes back as its appId.
// The records are held by unique_ptr so that the address survives changes to mLoaded.
struct ModuleManager::Loaded {
  const ModuleInfo* info = nullptr;
  std::string file;
  mutable bool unlocked = false;
  mutable bool mdiAware = false;
  // A counter and not a flag, because a module can receive a further message while it is still
  // handling one.
  int messagesRunning = 0;
};

struct ModuleManager::LispFunction {
  std::string name;
  int code = 0;
  std::string owner;
  int (*function)() = nullptr;
};

ModuleManager::ModuleManager(Host& host) : mHost(host), mProgramFolder(runningProgramFolder()) {}

// Defined here and not in the header, because destroying the members needs the complete types
// Loaded and LispFunction.
ModuleManager::~ModuleManager() = default;

bool ModuleManager::registerModule(ModuleInfo info) {
  // Names must be unique since load finds the module by the manifest's name alone.
  if (info.name.empty() || !info.entry || registeredModule(info.name)) return false;
  mRegistered.push_back(std::move(info));
  return true;
}

const ModuleInfo* ModuleManager::registeredModule(std::string_view name) const {
  for (const ModuleInfo& m : mRegistered)
    if (sameName(m.name, name)) return &m;
  return nullptr;
}

// Sets ERRNO and yields the failure code in one step, so that load can return it directly.
int ModuleManager::refuse(short errorNumber) {
  mHost.variables().setErrno(errorNumber);
  return RTERROR;
}

std::string ModuleManager::locate(std::string_view path) const {
  // A bare file name: the current folder, then the installation's own
  // folder. Nothing else is searched.
  if (path.find('/') != std::string_view::npos || mProgramFolder.empty() ||
      std::filesystem::exists(std::filesystem::path(path)))
    return std::string(path);
  // Joined without testing that the file exists. With program folder "/opt/host", a bare
  // "tool.arx" that is not in the current folder becomes "/opt/host/tool.arx"; if that is missing
  // too, reading the manifest fails and load reports 73.
  return (std::filesystem::path(mProgramFolder) / path).string();
}

int ModuleManager::load(std::string_view path) {
  // Comes before the file lookup because this module has no manifest. It gets no Loaded record
  // either, so isLoaded and loadedModules do not show it.
  if (sameName(baseName(path), kBuiltinImageModule)) {
    ++mBuiltinImageLoads;
    return RTNORM;
  }
  const std::string file = locate(path);
  const std::optional<ModuleManifest> manifest = ModuleManifest::read(file);
  if (!manifest) return refuse(kCannotOpen);
  const ModuleInfo* info = registeredModule(manifest->module);
  if (!info) return refuse(kCannotExecute);
  if (isLoaded(info->name)) return refuse(kAlreadyLoaded);
  // Both sides are compared with the host: the version in the manifest file and the one the linked
  // module was built against. Either mismatch gives 77.
  if (manifest->interfaceVersion != acrxGetApiVersion() || info->interfaceVersion != acrxGetApiVersion())
    return refuse(kWrongVersion);

  // The record must be in the list before the message goes out, because the module may call
  // unlockApplication or registerAppMDIAware during its init, and byPacket searches mLoaded.
  Loaded& module = *mLoaded.emplace_back(std::make_unique<Loaded>(Loaded{info, file}));
  if (send(module, AcRx::kInitAppMsg) == AcRx::kRetOK) return RTNORM;
  const std::string name = info->name;
  // A failed init takes the record out again, so a later load starts afresh instead of being
  // refused as already loaded.
  std::erase_if(mLoaded, [&](const auto& m) { return m.get() == &module; });
  reportLeaks(name);
  return refuse(kCannotExecute);
}

int ModuleManager::unload(std::string_view app) {
  Loaded* module = findLoaded(app);
  if (!module) return RTERROR;
  // Copied now, because the record is destroyed before reportLeaks needs the name.
  const std::string name = module->info->name;
  // Removing the record while one of its messages runs would leave send with a dangling reference.
  // A module whose command is running is refused for a similar reason: control still has to return
  // into it.
  if (module->messagesRunning > 0 || sameName(mHost.editor().runningCommandOwner(), name)) {
    mHost.editor().printLine("Das Modul \"" + name + "\" läuft und kann nicht entladen werden.");
    return RTERROR;
  }
  // A module that answers kRetError stays loaded; one that throws is gone
  // all the same (its state is unknown, and nothing could unload it later).
  bool threw = false;
  if (send(*module, AcRx::kUnloadAppMsg, &threw) != AcRx::kRetOK && !threw) return RTERROR;
  std::erase_if(mLoaded, [&](const auto& m) { return m.get() == module; });
  reportLeaks(name);
  return RTNORM;
}

void ModuleManager::unloadAll() {
  // Each pass takes the last record afresh, since unload shortens the list. A module that refuses
  // would stay last and keep the loop going forever, so its record is dropped regardless.
  while (!mLoaded.empty()) {
    const std::string name = mLoaded.back()->info->name;
    if (unload(name) != RTNORM) std::erase_if(mLoaded, [&](const auto& m) { return m->info->name == name; });
  }
}

bool ModuleManager::unloadAllUnlessRefused() {
  while (!mLoaded.empty()) {
    const std::string name = mLoaded.back()->info->name;
    if (unload(name) != RTNORM) {
      // Only a module that is still loaded after the failed call stops the sequence; if it is
      // gone, the loop goes on with the next one.
      if (isLoaded(name)) {
        mHost.editor().printLine("\"" + name + "\" kann nicht entladen werden.");
        return false;
      }
    }
  }
  return true;
}

bool ModuleManager::isLoaded(std::string_view name) const { return findLoaded(name) != nullptr; }

std::vector<std::string> ModuleManager::loadedModules() const {
  std::vector<std::string> names;
  for (const auto& m : mLoaded) names.push_back(m->info->name);
  return names;
}

bool ModuleManager::isUnlocked(std::string_view name) const {
  const Loaded* m = findLoaded(name);
  return m && m->unlocked;
}

bool ModuleManager::isMdiAware(std::string_view name) const {
  const Loaded* m = findLoaded(name);
  return m && m->mdiAware;
}

// The module name is compared with the whole argument, file names only with the part after the
// last "/". So "/tmp/VexaTool2015.arx" finds a module that lists this product file, whatever
// folder it was loaded from. The first match in load order wins.
ModuleManager::Loaded* ModuleManager::findLoaded(std::string_view app) const {
  // The module's name, the file it was loaded from, or any of its product
  // file names.
  const std::string_view file = baseName(app);
  for (const auto& m : mLoaded) {
    if (sameName(m->info->name, app) || sameName(baseName(m->file), file)) return m.get();
    for (const std::string& product : m->info->productFiles)
      if (sameName(product, file)) return m.get();
  }
  return nullptr;
}

// Compares addresses without following appId, so a null or outdated pointer simply finds no
// module.
ModuleManager::Loaded* ModuleManager::byPacket(void* appId) const {
  for (const auto& m : mLoaded)
    if (m.get() == appId) return m.get();
  return nullptr;
}

// Runs the module's entry as owner and then restores the previous owner, so nested messages, such
// as a module loading another, return to the right name. Exceptions stop here, which means the
// counter and the owner are restored on that path too. Without threw a caller cannot tell an
// exception from a returned kRetError.
AcRx::AppRetCode ModuleManager::send(Loaded& module, AcRx::AppMsgCode message, bool* threw) {
  CommandStack& commands = mHost.commands();
  const std::string previousOwner = commands.owner();
  commands.setOwner(module.info->name);
  ++module.messagesRunning;
  AcRx::AppRetCode rc = AcRx::kRetError;
  try {
    rc = module.info->entry(message, &module);
  } catch (...) {
    mHost.editor().reportException(module.info->name + " message " + std::to_string(message));
    if (threw) *threw = true;
  }
  --module.messagesRunning;
  commands.setOwner(previousOwner);
  return rc;
}

// Command groups and LISP functions are only reported and stay registered, whereas the reactors
// are dropped here as well. Call it after the record is removed, as load and unload do; the hook
// runs last.
void ModuleManager::reportLeaks(const std::string& module) {
  Editor& editor = mHost.editor();
  for (const std::string& group : mHost.commands().groupsOf(module))
    editor.printLine("[LEAK] " + module + ": command group " + group);
  for (const LispFunction& f : mFunctions)
    if (f.owner == module) editor.printLine("[LEAK] " + module + ": LISP function \"" + f.name + "\"");
  if (editor.dropReactorsOf(module) > 0) editor.printLine("[LEAK] " + module + ": editor reactor");
  if (ObjectAccess::dropDatabaseReactorsOf(module) > 0) editor.printLine("[LEAK] " + module + ": database reactor");
  if (mUnloadHook) mUnloadHook(module);
}

int ModuleManager::defineFunction(std::string_view name, int code) {
  if (name.empty()) return RTERROR;
  const std::string& owner = mHost.commands().owner();
  for (LispFunction& f : mFunctions)
    if (sameName(f.name, name)) {
      // A redefinition replaces the whole entry, even one from another module: the current owner
      // takes it over, and the function pointer is null until registerFunction sets it again.
      f = LispFunction{std::string(name), code, owner, nullptr};
      return RTNORM;
    }
  mFunctions.push_back(LispFunction{std::string(name), code, owner, nullptr});
  return RTNORM;
}

int ModuleManager::undefineFunction(std::string_view name, int code) {
  const auto n =
      std::erase_if(mFunctions, [&](const LispFunction& f) { return sameName(f.name, name) && f.code == code; });
  return n > 0 ? RTNORM : RTERROR;
}

int ModuleManager::registerFunction(int (*function)(), int code) {
  const std::string& owner = mHost.commands().owner();
  for (LispFunction& f : mFunctions)
    if (f.owner == owner && f.code == code) {
      f.function = function;
      return RTNORM;
    }
  return RTERROR;
}

bool ModuleManager::invokeFunction(std::string_view token) {
  // "(name arguments…)": the name runs to the first blank or ")".
  if (token.size() < 2 || token.front() != '(') return false;
  token.remove_prefix(1);
  // "(draw 5)" and "(draw)" both give "draw". Without a blank or ")" the rest of the token is the
  // name. "()" gives an empty name, which defineFunction never stores.
  const std::string_view name = token.substr(0, token.find_first_of(" )"));
  const auto f =
      std::find_if(mFunctions.begin(), mFunctions.end(), [&](const LispFunction& x) { return sameName(x.name, name); });
  // An entry can outlive its module, so the owner must also still be loaded; otherwise the token
  // counts as not handled.
  Loaded* module = f == mFunctions.end() ? nullptr : findLoaded(f->owner);
  if (!module) return false;
  // The previous code is kept and restored, so a function invoked from within another one leaves
  // the outer code intact. f is not used after send, because the module may change mFunctions and
  // invalidate the iterator.
  const int previous = std::exchange(mFunctionCode, f->code);
  const AcRx::AppRetCode rc = send(*module, AcRx::kInvkSubrMsg);
  mFunctionCode = previous;
  mHost.editor().printLine("; Ergebnis: " + std::to_string(rc));
  return true;
}

bool ModuleManager::unlockApplication(void* appId) const {
  Loaded* m = byPacket(appId);
  // The single "=" is meant: it sets the flag and yields true, so the result is false only when
  // appId belongs to no loaded module.
  return m && (m->unlocked = true);
}

bool ModuleManager::lockApplication(void* appId) const {
  Loaded* m = byPacket(appId);
  if (!m) return false;
  m->unlocked = false;
  return true;
}

bool ModuleManager::isApplicationLocked(const ACHAR* appName) const {
  const Loaded* m = appName ? findLoaded(appName) : nullptr;
  // A module counts as locked until it unlocks itself; a name that is not loaded, or null, gives
  // false.
  return m && !m->unlocked;
}

bool ModuleManager::registerAppMDIAware(void* appId) const {
  Loaded* m = byPacket(appId);
  return m && (m->mdiAware = true);
}

}  // namespace cadhost

// ---- the free functions of the interface ----

using cadhost::Host;

// Like the other functions below, it works on Host::current() and gives its failure value when
// there is no host. A null path is turned away here because string_view cannot be built from null.
int acedArxLoad(const ACHAR* path) {
  Host* host = Host::current();
  return host && path ? host->modules().load(path) : RTERROR;
}

int acedArxUnload(const ACHAR* app) {
  Host* host = Host::current();
  return host && app ? host->modules().unload(app) : RTERROR;
}

AcRxDynamicLinker* acrxDynamicLinkerPtr() {
  Host* host = Host::current();
  // The manager itself implements the linker interface, so the pointer belongs to the host and
  // must not be deleted by the caller.
  return host ? &host->modules() : nullptr;
}

int acedDefun(const ACHAR* name, int code) {
  Host* host = Host::current();
  return host && name ? host->modules().defineFunction(name, code) : RTERROR;
}

int acedUndef(const ACHAR* name, int code) {
  Host* host = Host::current();
  return host && name ? host->modules().undefineFunction(name, code) : RTERROR;
}

int acedRegFunc(int (*function)(), int code) {
  Host* host = Host::current();
  return host ? host->modules().registerFunction(function, code) : RTERROR;
}

// Meant to be called while the module handles kInvkSubrMsg, when invokeFunction has set the code.
// Outside that it gives RTERROR, the same value as without a host.
int acedGetFunCode() {
  Host* host = Host::current();
  return host ? host->modules().functionCode() : RTERROR;
}
