/*
 * Turns an endpoint name into its socket or lock path, and a path into a socket address. The
 * folder is worked out from the environment, created and checked anew for each path, so nothing is
 * cached here. A path is joined only after both the name and the folder have passed their checks.
 * Failures come back as an empty string or false, with the reason in the error string if the
 * caller gave one.
 */
#include "platform/ipc/VxIpcFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kMaxNameLength = 64;

bool Fail(std::string* error, std::string why) {
  if (error != nullptr) *error = std::move(why);
  return false;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string FolderPath() {
  std::string dir = Env("VEXA_IPC_DIR");
  if (!dir.empty()) return dir;
  dir = Env("XDG_RUNTIME_DIR");
  if (!dir.empty()) return dir + "/vexametric";
  return "/tmp/vexametric-" + std::to_string(::getuid());
}

// The folder must be ours alone: a real folder (not a link), our owner, no
// access for group or others.
bool CheckFolder(const std::string& dir, std::string* error) {
  struct stat st {};
  // lstat reports a link itself, but a trailing slash would make it follow the link, so the caller
  // strips slashes first.
  if (::lstat(dir.c_str(), &st) != 0) return Fail(error, dir + ": " + std::strerror(errno));
  if (S_ISLNK(st.st_mode)) return Fail(error, dir + ": is a symbolic link");
  if (!S_ISDIR(st.st_mode)) return Fail(error, dir + ": is not a folder");
  if (st.st_uid != ::getuid()) return Fail(error, dir + ": belongs to another user");
  // Mode 0750 leaves 050 under this mask and is refused; 0700 leaves 0 and passes.
  if ((st.st_mode & 077) != 0) return Fail(error, dir + ": is open to other users");
  return true;
}

std::string FilePath(std::string_view name, const char* suffix, std::string* error) {
  // A valid name has no slash, so the joined path stays directly inside the folder.
  if (!VxIpcIsValidEndpointName(name)) {
    Fail(error, "invalid endpoint name \"" + std::string(name) + "\"");
    return {};
  }
  const std::string dir = VxIpcFolder(error);
  if (dir.empty()) return {};
  return dir + "/" + std::string(name) + suffix;
}

}  // namespace

bool VxIpcIsValidEndpointName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength || name == "." || name == "..") return false;
  for (const char c : name) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string VxIpcFolder(std::string* error) {
  std::string dir = FolderPath();
  // FolderPath never returns an empty string, as an empty variable counts as unset, so front() has
  // a character to read.
  if (dir.front() != '/') {
    Fail(error, dir + ": the endpoint folder must be an absolute path");
    return {};
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // EEXIST also comes back for a link or a plain file, so CheckFolder decides below whether the
  // entry may be used.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    Fail(error, dir + ": cannot be created: " + std::strerror(errno));
    return {};
  }
  if (!CheckFolder(dir, error)) return {};
  return dir;
}

std::string VxIpcSocketPath(std::string_view name, std::string* error) { return FilePath(name, ".sock", error); }

std::string VxIpcLockPath(std::string_view name, std::string* error) { return FilePath(name, ".lock", error); }

bool VxIpcSocketAddress(const std::string& path, sockaddr_un& address, socklen_t& length, std::string* error) {
  address = {};
  address.sun_family = AF_UNIX;
  // The bound keeps one byte for the closing NUL: with the 108-byte sun_path of Linux, 107 bytes
  // fit and 108 do not.
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    return Fail(error, path + ": path too long for a local socket (" + std::to_string(path.size()) + " of at most " +
                           std::to_string(sizeof address.sun_path - 1) + " bytes)");
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  // The extra 1 counts the NUL, which the zeroing above has already put after the path.
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  return true;
}
