#include "core/base/VxSystemChecks.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Fallback where process_vm_readv is not permitted: writing one byte from
// the address into a pipe fails with EFAULT when it cannot be read.
bool readableThroughPipe(const void* p) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  ssize_t n;
  do {
    n = ::write(fds[1], p, 1);
  } while (n < 0 && errno == EINTR);
  ::close(fds[0]);
  ::close(fds[1]);
  return n == 1;
}

}  // namespace

bool IsValidPointer(const void* p) {
  if (p == nullptr) return false;
  char byte;
  iovec local{&byte, 1};
  iovec remote{const_cast<void*>(p), 1};
  ssize_t n = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
  if (n == 1) return true;
  if (n < 0 && errno == EFAULT) return false;
  return readableThroughPipe(p);
}

bool VexaBeep(int, int) { return false; }
