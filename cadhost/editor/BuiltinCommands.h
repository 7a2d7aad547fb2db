#pragma once
// The host's own commands, in the lowest command group "VXCAD":
//   LINE        lines from point to point until Enter or a cancel
//   POINT       one point entity
//   ERASE       erases a selection; OOPS brings the last erase back
//   MOVE        moves a selection from a base point to a second point
//   UCS         the world UCS, or one by three points
//   SETVAR      reads and sets a system variable
//   DUMP        the drawing's text dump on the command line or into a file
//   ARX         loads or unloads a module file
//   QUIT        unloads the modules and ends the work of the input queue
//               (not while a module refuses its unloading: it stays, and
//               the queue goes on)
//   LAYERCLOSE  does nothing (a plug-in sends it to close a layer palette)

namespace cadhost {

class CommandStack;

void registerBuiltinCommands(CommandStack& commands);

}  // namespace cadhost
