#pragma once
// The command table of the group "VEXAMETRIC": 47 commands, each with its
// global name, the string id of its German local name (a missing text: the
// global name serves), its flags (all modal) and its handler; and the one
// LISP function "VxPtOfView" (function code 1). Commands whose work is not
// built yet print "nicht verfügbar".

#include <span>
#include <string>

#include "cadhost/arx/acge.h"

namespace vexaacad {

inline constexpr const char* kAcadCommandGroup = "VEXAMETRIC";

struct VxAcadCommand {
  const char* globalName;
  unsigned localNameId;
  int flags;
  void (*handler)();
};

// The 47 rows in table order.
std::span<const VxAcadCommand> AcadCommands();
// The local name of a row: its text, or the global name when the module has
// no text with that id.
std::string LocalCommandName(const VxAcadCommand& command);

// Registers every row in table order through the host's command stack;
// the results of the single registrations are not looked at.
void RegisterAcadCommands();
// Removes the group.
void RemoveAcadCommands();

// Defines "VxPtOfView" with function code 1 and registers its function;
// a failure prints "Error ads_defun(): %s\n" or "Error ads_regfunc():
// %s\n" with the name.
void DefineLispFunction();
// Takes the definition away again.
void RemoveLispFunction();
// The LISP function of the code (1: "VxPtOfView"); RTERROR (-5001) for
// any other code.
int InvokeLispFunction(int code);

// The current view as this module reads it: the viewport's 3D view when
// the host has one, else a view of its own from the graphics kernel. Each
// output may be null; false when the view cannot be read.
bool AcGsGetCurrentViewParameters(AcGePoint3d* position, AcGePoint3d* target, AcGeVector3d* up, double* width,
                                  double* height);
// The view direction (unit, from the target towards the camera) and the
// view's twist, from the view above; false when it cannot be read.
bool AcGsGetViewDirectionAndTwist(AcGeVector3d* direction, double* twist);

// "VxHelp": the list of the commands on the command line.
void VxHelp();
// The point picking of "VxGetPoint"; returns at once while a run is under
// way.
void VxGetPoint();

}  // namespace vexaacad
