#pragma once
// The command stack: command groups with their commands, as the plug-ins
// register them (acedRegCmds->addCommand) and take them away again
// (removeGroup when a module unloads).
//
// A command has a global name (English, typed with a leading "_") and a
// local name (German); lookup ignores case. "_name" finds global names only;
// a name without "_" finds local names first, then global names. Groups
// registered later are searched first, so a plug-in's command hides a
// command of the same name in an older group (the built-in commands sit in
// the lowest group, "VXCAD"). A name nobody knows prints
// "Unbekannter Befehl "name".".

#include <functional>

#include "cadhost/arx/acadstrc.h"
#include "cadhost/arx/adesk.h"
#include "cadhost/arx/rxobject.h"

// Command flags (kept with the command; the host runs every command modally).
constexpr Adesk::Int32 ACRX_CMD_MODAL = 0x00000000;
constexpr Adesk::Int32 ACRX_CMD_TRANSPARENT = 0x00000001;
constexpr Adesk::Int32 ACRX_CMD_USEPICKSET = 0x00000002;
constexpr Adesk::Int32 ACRX_CMD_REDRAW = 0x00000004;
constexpr Adesk::Int32 ACRX_CMD_SESSION = 0x00200000;

// A command's handler: a function without arguments (a plain function or a
// lambda).
using AcRxFunctionPtr = void (*)();
using AcEdCommandHandler = std::function<void()>;

class AcEdCommandStack : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcEdCommandStack);

  // Adds the command to the group (made when it is new). A null or empty
  // local name takes the global name. eOk; eDuplicateKey when the group
  // already holds the global name; eInvalidInput for an empty group or
  // global name or a null handler. The UI context, function code,
  // resource handle and returned command are accepted and not used.
  virtual Acad::ErrorStatus addCommand(const ACHAR* groupName, const ACHAR* globalName, const ACHAR* localName,
                                       Adesk::Int32 flags, AcEdCommandHandler handler, void* uiContext = nullptr,
                                       int functionCode = -1, void* resourceHandle = nullptr,
                                       void** commandReturned = nullptr) = 0;
  // eOk; eKeyNotFound when the group or the command is unknown.
  virtual Acad::ErrorStatus removeCmd(const ACHAR* groupName, const ACHAR* globalName) = 0;
  // Removes the group with all its commands. eOk; eKeyNotFound for an
  // unknown group.
  virtual Acad::ErrorStatus removeGroup(const ACHAR* groupName) = 0;
};

// The running host's command stack, null without a host. It is also the
// system registry's entry ACRX_COMMAND_DOCK:
//     AcEdCommandStack::cast(acrxSysRegistry()->at(ACRX_COMMAND_DOCK))
AcEdCommandStack* acedRegCmdsPtr();
#define acedRegCmds acedRegCmdsPtr()

#define ACRX_COMMAND_DOCK "ACAD_REGISTERED_COMMANDS"

// The host's system registry: the named service objects of the host.
class AcRxDictionary {
 public:
  virtual ~AcRxDictionary() = default;
  // The object registered under the key (without case), or null; only
  // ACRX_COMMAND_DOCK is registered here.
  virtual AcRxObject* at(const ACHAR* key) const = 0;
};
AcRxDictionary* acrxSysRegistry();
