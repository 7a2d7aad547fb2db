/*
 * Turns application entries in the key store into stub commands and swaps a stub for the real
 * command on first use. registerDemandLoads walks the entries and gives each stub a closure with
 * its command name and module file. When such a stub runs, runStub loads the file through the
 * ModuleManager and puts the typed command back at the front of the editor's queue. The group name
 * kDemandLoadGroup links both halves: it marks what a new registration must clear, and it tells
 * runStub whether a name still leads to a stub.
 */
#include "cadhost/modules/DemandLoading.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

#include "cadhost/arx/acedads.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/db/Host.h"
#include "cadhost/editor/CommandStack.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/modules/ModuleManager.h"
#include "platform/registry/CRegistry.h"

namespace cadhost {

namespace {

constexpr std::uint32_t kLoadOnCommand = 4;
// Must stay equal to the number ModuleManager::load puts into ERRNO for a loaded module, because
// runStub compares against it.
constexpr short kAlreadyLoaded = 74;

// The values of one key, in the order of the store.
class ValueList : public CRegistry {
 public:
  explicit ValueList(HKEY root) : CRegistry(root) {}
  std::vector<std::pair<std::string, std::string>> values;

 protected:
  int OnKeyHit(const char*, std::uint16_t) override { return 1; }
  int OnValueHit(const char*, const char* valueName, CRegVal& value, std::uint16_t depth) override {
    std::string text;
    // Depth 0 keeps the key's own values and drops those of keys below it. A null value name is
    // stored as an empty string, so the caller can test both parts for emptiness.
    if (depth == 0 && value.GetValue(text)) values.emplace_back(valueName ? valueName : "", text);
    return 1;
  }
};

// Empty pieces are dropped, so "A;;B;" gives A and B, and an empty list gives no names.
std::vector<std::string> splitNames(const std::string& list) {
  std::vector<std::string> names;
  std::istringstream in(list);
  for (std::string name; std::getline(in, name, ';');)
    if (!name.empty()) names.push_back(name);
  return names;
}

// A LOADER written on Windows may name its folder with "\".
std::string moduleFilePath(const std::string& loader) {
  std::error_code ec;
  // A path that exists as written is kept, since "\" is a legal character in a POSIX file name.
  // With an error code, exists reports false instead of throwing. Otherwise "apps\tool.arx"
  // becomes "apps/tool.arx".
  if (loader.find('\\') == std::string::npos || std::filesystem::exists(loader, ec)) return loader;
  std::string slashes = loader;
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  return slashes;
}

// The stub of one command: loads the module file and runs the command
// again, unless the loaded module left it undefined.
void runStub(Host& host, const std::string& command, const std::string& loader) {
  Editor& editor = host.editor();
  if (host.modules().load(moduleFilePath(loader)) != RTNORM) {
    resbuf errorNumber{};
    acedGetVar("ERRNO", &errorNumber);
    // A module that is already in memory is no obstacle: its command may be there, so the lookup
    // below still takes place. Other errors end the stub here.
    if (errorNumber.resval.rint != kAlreadyLoaded) {
      editor.printLine("\"" + loader + "\" kann nicht geladen werden (ERRNO " +
                       std::to_string(errorNumber.resval.rint) + ").");
      return;
    }
  }
  // The command again as it was typed ("_name" asks for the global name).
  const std::string typed = editor.runningCommandName().empty() ? command : editor.runningCommandName();
  const std::optional<CommandStack::Command> now = host.commands().find(typed);
  // If the name still leads to the stub group, queueing it would run this stub again without end.
  // It is therefore reported as unknown, as is a name that is no longer found.
  if (now && now->group != kDemandLoadGroup)
    editor.queue().prepend(typed);
  else
    editor.printLine("Unbekannter Befehl \"" + typed + "\".");
}

}  // namespace

// The comparison is exact, so "ACAD" is refused and the profile keeps its value.
bool parseHostProfile(std::string_view name, HostProfile& profile) {
  if (name == "acad")
    profile = HostProfile::Acad;
  else if (name == "brx")
    profile = HostProfile::Brx;
  else
    return false;
  return true;
}

const char* hostProfileName(HostProfile profile) { return profile == HostProfile::Acad ? "acad" : "brx"; }

HKEY hostProfileRoot(HostProfile profile) {
  return profile == HostProfile::Acad ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

std::string hostProfileKey(HostProfile profile) {
  return profile == HostProfile::Acad ? "SOFTWARE\\Autodesk\\AutoCAD\\R22.0\\ACAD-VX10:407"
                                      : "Software\\Bricsys\\Bricscad\\V17x64\\VxCad";
}

bool writeInstalledKey(HostProfile profile, const std::string& program) {
  const CRegistry registry(hostProfileRoot(profile));
  return registry.SaveKey(hostProfileKey(profile).c_str(), "ProductName", program.c_str()) != 0;
}

int registerDemandLoads(Host& host, HostProfile profile) {
  CommandStack& commands = host.commands();
  // Clearing the group first also removes stubs whose entries have since left the store.
  commands.removeGroup(kDemandLoadGroup);
  const HKEY root = hostProfileRoot(profile);
  CRegistry registry(root);
  const std::string applications = hostProfileKey(profile) + "\\Applications";
  int stubs = 0;
  for (const std::string& app : splitNames(registry.GetSubKeys(applications.c_str(), 0))) {
    const std::string key = applications + "\\" + app;
    std::uint32_t loadControls = 0;
    // An entry without a readable LOADCTRLS is skipped just like one with a number other than 4.
    if (!registry.LoadKey(key.c_str(), "LOADCTRLS", loadControls) || loadControls != kLoadOnCommand) {
      host.editor().printLine("Anwendung \"" + app + "\" wird nicht bei Bedarf geladen (LOADCTRLS " +
                              std::to_string(loadControls) + ").");
      continue;
    }
    std::string loader;
    if (!registry.LoadKey(key.c_str(), "LOADER", loader) || loader.empty()) {
      host.editor().printLine("Anwendung \"" + app + "\" nennt keine Moduldatei (LOADER).");
      continue;
    }
    ValueList names(root);
    names.RegistryTreeWalk((key + "\\Commands").c_str(), 1);
    for (const auto& [name, text] : names.values) {
      // The text wins over the value name: name "1" with text "VXDRAW" gives VXDRAW, while name
      // "VXDRAW" with empty text also gives VXDRAW.
      const std::string command = text.empty() ? name : text;
      if (command.empty()) continue;
      const std::string owner = commands.owner();
      // ModuleManager::send sets the owner while a module handles a message. It is emptied around
      // addCommand so that the stub is not added in a module's name, then put back.
      commands.setOwner("");
      const Acad::ErrorStatus es =
          commands.addCommand(kDemandLoadGroup, command.c_str(), command.c_str(), ACRX_CMD_MODAL,
                              [&host, command, loader] { runStub(host, command, loader); });
      commands.setOwner(owner);
      // Names that addCommand refuses are left out of the count, so the result can be smaller than
      // the number of names listed.
      if (es == Acad::eOk) ++stubs;
    }
  }
  return stubs;
}

}  // namespace cadhost
