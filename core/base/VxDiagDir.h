#pragma once
// The diagnostics folder: where the debug protocol, trace files and other
// files for developers go (they never go to the root folder).
//
// The folder is, in this order of precedence: the environment variable
// VEXA_DIAG_DIR, the value set with VxSetDiagDir (the program's setting),
// $XDG_STATE_HOME/vexametric, ~/.local/state/vexametric. Only absolute paths
// are taken, and never "/" itself. The folder is created when it is asked for.

#include <string>

// Sets the folder of the program's setting; "" falls back to the default.
void VxSetDiagDir(const std::string& path);

// The diagnostics folder, created if missing (an error is not reported here:
// the files written into it then fail to open).
std::string VxGetDiagDir();

// Path of a file in the diagnostics folder.
std::string VxGetDiagFilePath(const std::string& fileName);
