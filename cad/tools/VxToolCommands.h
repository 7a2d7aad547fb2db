#pragma once
// The command table of the group "VEXATOOLS": 35 commands, each with its
// global name, the string id of its German local name (0: the global name
// serves), its flags (all modal) and its handler. Commands whose work is
// not built yet print "nicht verfügbar".

#include <span>
#include <string>

namespace vexatools {

inline constexpr const char* kToolsCommandGroup = "VEXATOOLS";

struct VxToolCommand {
  const char* globalName;
  unsigned localNameId;  // 0: no text
  int flags;
  void (*handler)();
};

// The 35 rows in table order.
std::span<const VxToolCommand> ToolCommands();
// The local name of a row: its text, or the global name for id 0.
std::string LocalCommandName(const VxToolCommand& command);

// Registers every row in table order in the group; the results of the
// single registrations are not looked at.
void RegisterToolCommands();
// Removes the group.
void RemoveToolCommands();

// "VxToolHelp": the list of the commands on the command line.
void VxToolHelp();

}  // namespace vexatools
