/*
 * Claims an endpoint name by listening on its socket file, and gives it up in Stop. Start locks
 * the name, probes an existing socket with a connect, removes the file if that is refused, then
 * binds and records the new file's device and inode. The lock ends when Start returns; from then
 * on the listening socket itself shows that the name is taken.
 */
#include "platform/ipc/VxIpcListener.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/ipc/VxIpcFolder.h"
#include "platform/ipc/VxIpcSocket.h"

namespace {

// Holds the exclusive lock on the name's lock file while it lives.
VxIpcFd LockName(const std::string& lockPath, std::string* error) {
  // O_NOFOLLOW makes a symbolic link at this path fail instead of being opened. The lock file is
  // left in place after use: if it were deleted, two processes could each lock a different file
  // under one name.
  VxIpcFd fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.Valid()) {
    if (error != nullptr) *error = lockPath + ": " + std::strerror(errno);
    return {};
  }
  int locked;
  do {
    // Waits while another process holds the lock; a signal can interrupt the wait, hence the loop.
    locked = ::flock(fd.Get(), LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    if (error != nullptr) *error = lockPath + ": cannot be locked: " + std::strerror(errno);
    return {};
  }
  return fd;
}

bool SameFile(const std::string& path, dev_t device, ino_t inode) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

}  // namespace

VxIpcListener::Result VxIpcListener::Start(const std::string& name, std::string* error) {
  // Without this, a restart on the same name would reach this object's own socket and report
  // NameTaken.
  Stop();
  const std::string socketPath = VxIpcSocketPath(name, error);
  const std::string lockPath = VxIpcLockPath(name, error);
  if (socketPath.empty() || lockPath.empty()) return Result::Failed;
  sockaddr_un address{};
  socklen_t length = 0;
  if (!VxIpcSocketAddress(socketPath, address, length, error)) return Result::Failed;

  const VxIpcFd lock = LockName(lockPath, error);
  if (!lock.Valid()) return Result::Failed;

  // Is somebody listening already?
  struct stat st {};
  if (::lstat(socketPath.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      if (error != nullptr) *error = socketPath + ": exists and is not a socket";
      return Result::Failed;
    }
    bool refused = false;
    std::string probeError;
    // Only a refused connect frees the name. A timeout on a full queue or a peer of another user
    // still counts as an owner, so a slow owner does not lose its file.
    if (VxIpcConnectSocket(socketPath, &probeError, &refused).Valid() || !refused) {
      if (error != nullptr) *error = "endpoint \"" + name + "\" already has an owner";
      return Result::NameTaken;
    }
    ::unlink(socketPath.c_str());  // left behind by an owner that died
  }

  VxIpcFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.Valid() || ::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
      ::listen(fd.Get(), SOMAXCONN) != 0 || ::lstat(socketPath.c_str(), &st) != 0) {
    if (error != nullptr) *error = socketPath + ": " + std::strerror(errno);
    return Result::Failed;
  }
  // The members are set after the last step that can fail, so a failed Start leaves the listener
  // inactive.
  fd_ = std::move(fd);
  socketPath_ = socketPath;
  lockPath_ = lockPath;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  return Result::Listening;
}

void VxIpcListener::Stop() {
  if (!fd_.Valid()) return;
  fd_.Reset();
  // Under the lock, so a new owner's socket file is never removed.
  const VxIpcFd lock = LockName(lockPath_, nullptr);
  // Once fd_ is closed, another process may find the socket dead and bind its own before the lock
  // is taken here; the comparison then spares that file.
  if (SameFile(socketPath_, device_, inode_)) ::unlink(socketPath_.c_str());
}
