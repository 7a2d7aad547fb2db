/*
 * Derives the cache folder from a photo's file name and makes it on request. A failure is only
 * logged, and the path is returned all the same, so callers cannot tell from the result whether
 * the folder exists.
 */
#include "compute/autoorient/VxKorrelFolder.h"

#include "core/base/VxLogger.h"
#include "core/base/VxPathHelpers.h"
#include "core/model/VxPhoto.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

namespace {

// Folders already reported as impossible to make.
std::mutex g_ReportedMutex;
std::set<std::string> g_Reported;

void MakeFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // A folder that already exists is no error here.
  if (!error) return;
  std::lock_guard<std::mutex> lock(g_ReportedMutex);
  // The insert succeeds only the first time, which limits the log to one entry per folder.
  if (g_Reported.insert(folder).second)
    VxApplicationLogger::Log(2, "Folder for pair caches not made: %s (%s)", folder.c_str(), error.message().c_str());
}

}  // namespace

std::string VxKorrelFolderOf(const VxPhoto* photo, bool create) {
  if (!photo) return std::string();
  const std::string folder(static_cast<const char*>(VxMakeFilename(VxGetPath(photo->GetName()), String("korrel"))));
  if (create) MakeFolder(folder);
  return folder;
}
