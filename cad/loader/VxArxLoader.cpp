/*
 * Registers a command per product; running one leads through LoadProductApp, which looks up the
 * install folder, loads the file and prints success or raises an alert. Failures stay in the
 * command: nothing is returned to the caller.
 */
#include "cad/loader/VxArxLoader.h"

#include "cadhost/arx/accmd.h"
#include "cadhost/arx/acedads.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/arx/rxregsvc.h"
#include "core/base/VxFormatText.h"
#include "mfcutil/helpers/VxInstallFolder.h"

namespace vexaload {

namespace {

// The products with a command, in the order of registration (the ADT tools,
// id 16, have none).
constexpr int kCommandIds[] = {1, 2, 4, 8, 32, 4097, 4100};

}  // namespace

void InitArxLoader() {
  acutPrintf("%s", kStartedText);
  for (const int id : kCommandIds) {
    const ArxAppInfo* row = FindArxAppById(id);
    // An id without a table row is skipped, so the other commands still register.
    if (!row) continue;
    // The lambda keeps the pointer and no copy, so the row must live as long as the command.
    acedRegCmds->addCommand(kLoaderGroup, row->command, row->command, ACRX_CMD_MODAL, [row] { LoadProductApp(*row); });
  }
}

void UnloadArxLoader() {
  acedRegCmds->removeGroup(kLoaderGroup);
  acutPrintf("%s", kUnloadText);
}

void LoadProductApp(const ArxAppInfo& row) {
  const std::string file = row.File(kLoaderColumn);
  std::string folder;
  const int found = FindInstallFolderOfFile(folder, file);
  // With found 0 the folder may still hold the last value read, which the alert shows.
  if (!found || folder.empty()) {
    const std::string text = VxFormatText(kNotFoundFormat, kNotFoundText, found, folder.c_str(), file.c_str());
    acedAlert(text.c_str());
    return;
  }
  std::string path;
  FileExistsInFolder(folder, file, &path);
  if (acedArxLoad(path.c_str()) != RTNORM) {
    // A 64-bit build of the product may sit in the folder's "WIN64/".
    FileExistsInFolder(JoinInstallFolder(folder, "WIN64/"), file, &path);
    // The path now names the "WIN64/" file, so the alert reports the second attempt, not the first
    // refusal.
    if (acedArxLoad(path.c_str()) != RTNORM) {
      ReportArxLoadError(path);
      return;
    }
  }
  acutPrintf("%s%s", file.c_str(), kLoadedText);
}

std::string ArxLoadErrorReason(int errorNumber) {
  switch (errorNumber) {
    // The texts end in a line break, which puts the alert's "(Error Code: 73)" on its own line.
    case 73: return "Can't open executable file\n";
    case 74: return "Application is already loaded\n";
    case 75: return "Maximum number of applications already loaded\n";
    case 76: return "Unable to execute application\n";
    case 77: return "Incompatible version number\n";
    case 93: return "Bad value type\n";
    default: return VxFormatText("Error Code: %d\n", errorNumber);
  }
}

void ReportArxLoadError(const std::string& path) {
  resbuf errorNumber{};
  int number = 0;
  // If ERRNO cannot be read, the number stays 0 and the reason becomes "Error Code: 0".
  if (acedGetVar("ERRNO", &errorNumber) == RTNORM) number = errorNumber.resval.rint;
  const std::string text = VxFormatText(kLoadErrorFormat, path.c_str(), ArxLoadErrorReason(number).c_str(), number);
  acedAlert(text.c_str());
}

}  // namespace vexaload
