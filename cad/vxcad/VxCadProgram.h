#pragma once
// The program VxCad: the CAD host with the plug-ins it links.
//
//     VxCad --batch SCRIPT [--dump FILE] [DRAWING]
//
// runs without a window (Qt's offscreen platform for whatever a plug-in
// shows): reads the drawing (a text dump of the host), registers the
// modules, works the script through the document's input queue (one token
// per line) and writes the drawing's text dump to FILE. The transcript
// goes to standard output as it grows, one "Befehl: …" line per command.
// Exit status: 0 ok, 2 usage, 3 the script failed (an unknown command, an
// exception, objects left open, the script exhausted at a prompt or
// another script fault), 4 a file error (a file that cannot be read or
// written, or a dump that would write over the drawing or the script).
// Without --batch the program opens its window (VxCadWindow.h).

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace cadhost {
class ModuleManager;
}

enum VxCadExit { kVxCadOk = 0, kVxCadUsage = 2, kVxCadScriptFailed = 3, kVxCadFileError = 4 };

// Registers the modules VxCad links (the plug-ins, as they arrive).
void VxCadRegisterModules(cadhost::ModuleManager& modules);

// The program's entry; args without the program name. out gets the
// transcript and the usage text, err the failures. registerModules is
// called once the host runs (tests hand in their own modules).
using VxCadModuleRegistration = std::function<void(cadhost::ModuleManager&)>;
int VxCadMain(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
              const VxCadModuleRegistration& registerModules = VxCadRegisterModules);
