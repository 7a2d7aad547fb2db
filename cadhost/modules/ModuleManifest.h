#pragma once
// A module file: the small text manifest that stands in a folder for a
// module the program links, under the product file name the installer and
// the loader look for ("VexaTool2015.arx"). Three lines:
//
//     VEXAMETRIC CAD MODULE
//     name=VexaTool
//     interface=1
//
// The build writes one per product file name into the program folder
// (cadhost's CMake function vexa_add_cad_module_files) and the install
// copies them beside the programs.

#include <optional>
#include <string>

namespace cadhost {

struct ModuleManifest {
  static constexpr const char* kMagic = "VEXAMETRIC CAD MODULE";

  std::string module;
  int interfaceVersion = 0;

  // The manifest of the file; nothing when the file is missing, cannot be
  // read or is not a manifest (wrong magic, missing or malformed lines,
  // more than a manifest's size).
  static std::optional<ModuleManifest> read(const std::string& path);
  std::string text() const;
};

}  // namespace cadhost
