#pragma once
// Demand loading: the host reads the application entries of its profile in
// the key store, as an installer writes them, and registers a stub command
// for each command an entry lists. The first use of a stub loads the
// entry's module file (LOADER) and runs the typed command again, which now
// reaches the command of the loaded module.
//
// The host runs as one of two profiles:
//   acad  the AutoCAD 2018 generation (release key R22.0), product key
//         HKEY_LOCAL_MACHINE "SOFTWARE\Autodesk\AutoCAD\R22.0\ACAD-VX10:407"
//   brx   BricsCAD V17, profile key HKEY_CURRENT_USER
//         "Software\Bricsys\Bricscad\V17x64\VxCad"
// At start the program writes that key (with the value "ProductName"
// naming the program), so an installer finds the host installed.
//
// Each entry is a key "<profile key>\Applications\<app>" with the values
// LOADCTRLS (a number), LOADER (the module file) and the key "Commands",
// whose values hold the command names (the value's text, or its name when
// the text is empty; the empty default value names none). Only LOADCTRLS 4
// (load on command) is served; other entries are skipped with a line on
// the command line.

#include <string>
#include <string_view>

#include "platform/registry/VxRegTypes.h"

namespace cadhost {

class Host;

enum class HostProfile { Acad, Brx };

// "acad" or "brx"; false (profile unchanged) for another name.
bool parseHostProfile(std::string_view name, HostProfile& profile);
const char* hostProfileName(HostProfile profile);

// The root and key the profile's application entries lie under.
HKEY hostProfileRoot(HostProfile profile);
std::string hostProfileKey(HostProfile profile);

// The group of the stubs.
constexpr const char* kDemandLoadGroup = "VXCAD_DEMANDLOAD";

// Writes the profile's key with "ProductName" = program. False when the key
// store cannot be written.
bool writeInstalledKey(HostProfile profile, const std::string& program);

// Registers the stubs of the profile's entries (the group is made anew, so
// a second call reads the entries again); the number of stubs.
int registerDemandLoads(Host& host, HostProfile profile);

}  // namespace cadhost
