#pragma once
// VxCad with its window:
//
//     VxCad [DRAWING]
//
// starts like the other Qt programs (LC_NUMERIC "C", the language pack of
// the key store's language), registers the modules it links, opens the
// drawing (a DXF file or a text dump; one that cannot be read is reported
// in a message box and the window starts with an empty drawing) and shows
// the CAD host's frame until it is closed or QUIT runs. The modules are
// unloaded while the frame still stands, so their tool bars go with them.
// Exit status: 0, 2 for a wrong command line, 5 without a display.

#include <string>
#include <vector>

#include "cad/vxcad/VxCadProgram.h"

enum { kVxCadNoDisplay = 5 };

// True when the arguments (without the program name) ask for the window:
// neither --batch, --dump, --save nor --help.
bool VxCadWantsWindow(const std::vector<std::string>& args);

int VxCadWindowMain(int& argc, char** argv, const VxCadModuleRegistration& registerModules = VxCadRegisterModules);
