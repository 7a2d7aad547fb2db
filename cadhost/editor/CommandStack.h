#pragma once
// The host's command stack behind acedRegCmds (see cadhost/arx/accmd.h for
// the rules of lookup). Each command remembers the module that registered
// it (the module whose message was running, "" for the host and tests), so
// the host can refuse to unload a module while its command runs and report
// the groups a module leaves behind.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cadhost/arx/accmd.h"

namespace cadhost {

class CommandStack : public AcEdCommandStack {
 public:
  // The group of the host's own commands, the lowest one.
  static constexpr const char* kBuiltinGroup = "VXCAD";

  struct Command {
    std::string group;
    std::string globalName;
    std::string localName;
    Adesk::Int32 flags = 0;
    AcEdCommandHandler handler;
    std::string owner;  // the registering module, "" for the host
  };

  Acad::ErrorStatus addCommand(const ACHAR* groupName, const ACHAR* globalName, const ACHAR* localName,
                               Adesk::Int32 flags, AcEdCommandHandler handler, void* uiContext = nullptr,
                               int functionCode = -1, void* resourceHandle = nullptr,
                               void** commandReturned = nullptr) override;
  Acad::ErrorStatus removeCmd(const ACHAR* groupName, const ACHAR* globalName) override;
  Acad::ErrorStatus removeGroup(const ACHAR* groupName) override;

  // The command a typed name starts (a copy: the handler may change the
  // stack while it runs), or nothing. Leading "." (the built-in form) is
  // dropped; a leading "_" asks for global names only.
  std::optional<Command> find(std::string_view typedName) const;
  // The group names, the lowest (oldest) first.
  std::vector<std::string> groupNames() const;
  // "GROUP (n commands)" for each group holding commands of the owner.
  std::vector<std::string> groupsOf(std::string_view owner) const;

  // The module registering from now on ("" for the host).
  void setOwner(std::string owner) { mOwner = std::move(owner); }
  const std::string& owner() const noexcept { return mOwner; }

 private:
  struct Group {
    std::string name;
    std::vector<Command> commands;
  };
  Group* group(std::string_view name);

  std::vector<Group> mGroups;  // in registration order; lookup runs from the back
  std::string mOwner;
};

}  // namespace cadhost
