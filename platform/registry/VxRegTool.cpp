/*
 * Command line front end for registry files: it picks the command by name and argument count,
 * hands the work to the import or export function and turns the outcome into text and an exit
 * status. Results go to out, errors and usage to err.
 */
#include "platform/registry/VxRegTool.h"

#include "platform/registry/VxRegFileStore.h"
#include "platform/registry/VxRegImportExport.h"

#include <string>

namespace {

int Usage(std::ostream& err) {
  err << "usage: vexareg import FILE\n"
         "       vexareg export KEY FILE\n"
         "The store is the folder VEXA_REGISTRY_DIR, else $XDG_CONFIG_HOME/vexametric,\n"
         "else ~/.config/vexametric.\n";
  return 2;
}

}  // namespace

int VxRegToolMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  if (argc < 2) return Usage(err);
  const std::string command = argv[1];
  // argc includes the program name; a missing or surplus argument falls through to the usage text
  // and status 2.
  if (command == "import" && argc == 3) {
    const VxRegImportResult result = VxRegImportFile(argv[2]);
    if (!result.ok) {
      err << "vexareg: " << result.error << "\n";
      return 1;
    }
    // Skipped entries are only reported; the status stays 0.
    out << "imported into " << VxGetRegistryDir() << ": " << result.keys << " keys, " << result.values << " values, "
        << result.deleted << " deleted, " << result.skipped << " skipped\n";
    return 0;
  }
  if (command == "export" && argc == 4) {
    std::string error;
    if (!VxRegExportKey(argv[2], argv[3], error)) {
      err << "vexareg: " << error << "\n";
      return 1;
    }
    out << "exported " << argv[2] << " to " << argv[3] << "\n";
    return 0;
  }
  return Usage(err);
}
