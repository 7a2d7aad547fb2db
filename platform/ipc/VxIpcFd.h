/*
 * Holds a descriptor number, any negative value meaning empty; a move leaves -1 behind, so the
 * source's destructor finds nothing to close.
 */
#pragma once
// Owns one file descriptor and closes it once.

#include <unistd.h>

#include <utility>

class VxIpcFd {
 public:
  VxIpcFd() = default;
  explicit VxIpcFd(int fd) : fd_(fd) {}
  VxIpcFd(VxIpcFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  VxIpcFd& operator=(VxIpcFd&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.fd_, -1));
    return *this;
  }
  VxIpcFd(const VxIpcFd&) = delete;
  VxIpcFd& operator=(const VxIpcFd&) = delete;
  ~VxIpcFd() { Reset(); }

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  void Reset(int fd = -1) {
    // Descriptor 0 counts as valid and is closed too.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};
