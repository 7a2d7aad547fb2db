/*
 * Connects to a socket file and checks who is at the other end. The socket does not block, so
 * waiting is done here: an interrupted connect is repeated at once, a full queue is retried after
 * short sleeps, and an unfinished connect is waited for with poll. A connection is handed out only
 * if the peer has our user id; otherwise the descriptor closes as fd goes out of scope.
 */
#include "platform/ipc/VxIpcSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/ipc/VxIpcFolder.h"

namespace {

// How long a full listen queue is waited for before giving up.
constexpr std::chrono::milliseconds kBusyWait{1000};
// Gives at most about 100 tries within kBusyWait.
constexpr std::chrono::milliseconds kBusyRetry{10};

bool Fail(std::string* error, const std::string& path, int code) {
  if (error != nullptr) *error = path + ": " + std::strerror(code);
  return false;
}

// A connection still in progress: wait until it is made or fails.
int FinishConnect(int fd) {
  pollfd p{fd, POLLOUT, 0};
  if (::poll(&p, 1, static_cast<int>(kBusyWait.count())) <= 0) return ETIMEDOUT;
  // A socket also turns writable when its connect fails, so SO_ERROR has to tell the two apart; 0
  // means connected.
  int code = 0;
  socklen_t length = sizeof code;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &code, &length) != 0) return errno;
  return code;
}

}  // namespace

VxIpcFd VxIpcConnectSocket(const std::string& path, std::string* error, bool* refused) {
  if (refused != nullptr) *refused = false;
  sockaddr_un address{};
  socklen_t length = 0;
  if (!VxIpcSocketAddress(path, address, length, error)) return {};
  VxIpcFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) {
    Fail(error, path, errno);
    return {};
  }
  const auto giveUp = std::chrono::steady_clock::now() + kBusyWait;
  for (;;) {
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), length) == 0) break;
    int code = errno;
    if (code == EINTR) continue;
    if (code == EINPROGRESS) code = FinishConnect(fd.Get());
    if (code == 0) break;
    // A full listen queue: the owner lives but is slow; try again shortly.
    if (code == EAGAIN && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(kBusyRetry);
      continue;
    }
    // VxIpcListener::Start unlinks the socket file on this answer, so it must stay false for codes
    // that a living owner can cause, such as EAGAIN or ETIMEDOUT.
    if (refused != nullptr) *refused = code == ECONNREFUSED || code == ENOENT;
    Fail(error, path, code);
    return {};
  }
  // refused stays false on this path, so the listener treats another user's socket as an owner.
  if (!VxIpcPeerIsSameUser(fd.Get())) {
    if (error != nullptr) *error = path + ": the listening process belongs to another user";
    return {};
  }
  return fd;
}

bool VxIpcPeerIsSameUser(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  // A failed query counts as another user, so the connection is turned down.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return credentials.uid == ::getuid();
}
