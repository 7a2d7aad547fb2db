#pragma once
// Ownership of an endpoint name: the listening socket "NAME.sock" in the
// endpoint folder. Check and bind happen under an exclusive lock on
// "NAME.lock", so of two processes starting at once exactly one wins; a
// socket file nobody listens on is taken over. Stop removes the socket file
// only while it is still the one this listener made.

#include <sys/types.h>

#include <string>

#include "platform/ipc/VxIpcFd.h"

class VxIpcListener {
 public:
  enum class Result { Listening, NameTaken, Failed };

  VxIpcListener() = default;
  ~VxIpcListener() { Stop(); }
  VxIpcListener(const VxIpcListener&) = delete;
  VxIpcListener& operator=(const VxIpcListener&) = delete;

  // On anything but Listening, *error says why.
  Result Start(const std::string& name, std::string* error);
  void Stop();

  bool Active() const { return fd_.Valid(); }
  // The listening socket (non-blocking, close-on-exec).
  int Fd() const { return fd_.Get(); }

 private:
  VxIpcFd fd_;
  std::string socketPath_;
  std::string lockPath_;
  dev_t device_ = 0;  // identity of the socket file made by Start
  ino_t inode_ = 0;
};
