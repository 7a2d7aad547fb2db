#pragma once
// The program VxCad: the CAD host with the plug-ins it links.
//
//     VxCad --batch SCRIPT [--dump FILE] [--profile acad|brx] [DRAWING]
//
// The profile (acad by default: the AutoCAD 2018 generation; brx: BricsCAD
// V17) names the host VxCad stands for: at start it writes that host's
// installed key into the key store and registers the demand-load stubs of
// the profile's application entries (cadhost/modules/DemandLoading.h).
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

#include "cadhost/modules/DemandLoading.h"

namespace cadhost {
class Host;
class ModuleManager;
}  // namespace cadhost

enum VxCadExit { kVxCadOk = 0, kVxCadUsage = 2, kVxCadScriptFailed = 3, kVxCadFileError = 4 };

// Registers the modules VxCad links (the plug-ins, as they arrive).
void VxCadRegisterModules(cadhost::ModuleManager& modules);

// Takes "--profile NAME" out of args (the last one counts). False (err
// told why) for a missing or unknown name.
bool VxCadTakeProfile(std::vector<std::string>& args, cadhost::HostProfile& profile, std::FILE* err);

// What VxCad does at start for its profile, after the modules are
// registered: the host's installed key, then the demand-load stubs.
void VxCadStartProfile(cadhost::Host& host, cadhost::HostProfile profile, std::FILE* err);

// The program's entry; args without the program name. out gets the
// transcript and the usage text, err the failures. registerModules is
// called once the host runs (tests hand in their own modules).
using VxCadModuleRegistration = std::function<void(cadhost::ModuleManager&)>;
int VxCadMain(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
              const VxCadModuleRegistration& registerModules = VxCadRegisterModules);
