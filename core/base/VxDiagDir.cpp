/*
 * Works out the diagnostics folder afresh on each request by taking the first usable candidate,
 * then tries to create it. Candidates from the environment, the setting, the user database and the
 * system's temporary folder all go through Usable, so an unusable one is treated like a missing
 * one and the search moves on. The setting is the only state kept between calls, and g_mutex
 * guards it.
 */
#include "core/base/VxDiagDir.h"

#include <pwd.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::mutex g_mutex;
std::string g_setting;

// The path made lexically normal without trailing separators, or "" when it
// is not usable: empty, relative or the root folder.
std::string Usable(const std::string& path) {
  if (path.empty()) return std::string();
  fs::path p = fs::path(path).lexically_normal();
  if (!p.is_absolute()) return std::string();
  // Normalising keeps a trailing separator: "/var//log/" becomes "/var/log/", and the loop then
  // makes it "/var/log".
  std::string s = p.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  // Tested after normalising, so that "/tmp/.." is refused as well.
  if (s == "/") return std::string();
  return s;
}

std::string EnvPath(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? Usable(value) : std::string();
}

std::string HomeFolder() {
  std::string home = EnvPath("HOME");
  if (!home.empty()) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no fixed limit, hence the fallback size.
  std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd pw{};
  passwd* result = nullptr;
  // A user without an entry gives return code 0 and a null result, so both are tested. pw_dir
  // points into buf and must be copied before buf goes away.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result != nullptr && result->pw_dir != nullptr)
    return Usable(result->pw_dir);
  return std::string();
}

std::string DefaultFolder() {
  std::string state = EnvPath("XDG_STATE_HOME");
  if (!state.empty()) return state + "/vexametric";
  const std::string home = HomeFolder();
  if (!home.empty()) return home + "/.local/state/vexametric";
  // No home folder at all: a private folder below the temporary folder.
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  std::string base = ec ? std::string() : Usable(tmp.string());
  if (base.empty()) base = "/tmp";
  // The user id keeps the folders of different users apart in a shared temporary folder.
  return base + "/vexametric-" + std::to_string(static_cast<unsigned long>(getuid()));
}

}  // namespace

void VxSetDiagDir(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Stored as given; whether it is usable is decided when the folder is asked for.
  g_setting = path;
}

std::string VxGetDiagDir() {
  std::string folder = EnvPath("VEXA_DIAG_DIR");
  if (folder.empty()) {
    // The lock covers only the setting, so no thread waits for another one's disk access.
    std::lock_guard<std::mutex> lock(g_mutex);
    folder = Usable(g_setting);
  }
  if (folder.empty()) folder = DefaultFolder();
  std::error_code ec;
  // The overload with an error code does not throw on file system errors, and an existing folder
  // is no error.
  fs::create_directories(folder, ec);
  return folder;
}

std::string VxGetDiagFilePath(const std::string& fileName) { return VxGetDiagDir() + "/" + fileName; }
