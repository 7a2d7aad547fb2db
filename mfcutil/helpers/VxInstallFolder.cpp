/*
 * Looks up recorded install folders in the registry and picks the first that holds a given file.
 * Each stored text is joined with the file name and tested on disk, first as written and then with
 * backslashes turned into slashes.
 */
#include "mfcutil/helpers/VxInstallFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/registry/CRegistry.h"

namespace {

constexpr const char* kProductKey = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10";

// The error_code overload keeps a bad path from throwing. Folders are ruled out first; opening the
// file then shows whether it can be read.
bool Readable(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  return static_cast<bool>(std::ifstream(path, std::ios::binary));
}

}  // namespace

std::string JoinInstallFolder(const std::string& folder, const std::string& fileName) {
  // An empty folder gives the bare file name, which is then relative to the current directory.
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + fileName;
  return folder + "/" + fileName;
}

int FileExistsInFolder(const std::string& folder, const std::string& fileName, std::string* path) {
  const std::string joined = JoinInstallFolder(folder, fileName);
  std::string slashes = joined;  // the folder as Windows wrote it
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  // The unchanged form goes first because a backslash can be part of a file name on POSIX systems.
  for (const std::string* candidate : {&joined, static_cast<const std::string*>(&slashes)})
    if (Readable(*candidate)) {
      if (path) *path = *candidate;
      return 1;
    }
  if (path) *path = joined;
  return 0;
}

int FindInstallFolderOfFile(std::string& folder, const std::string& fileName) {
  const CRegistry registry(HKEY_CURRENT_USER);
  for (const char* value : {"VexaPath", "VxTheoPath"}) {
    // Emptied on each turn, so that a missing second value does not leave the first folder in
    // place.
    folder.clear();
    std::string text;
    if (registry.LoadKey(kProductKey, value, text)) folder = text;
    // Without the empty test a missing value would make the search look in the current directory.
    if (!folder.empty() && FileExistsInFolder(folder, fileName)) return 1;
  }
  return 0;
}
