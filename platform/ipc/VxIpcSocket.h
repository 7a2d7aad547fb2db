#pragma once
// Local stream sockets as the endpoints use them: non-blocking,
// close-on-exec, and only between processes of the same user.

#include <string>

#include "platform/ipc/VxIpcFd.h"

// Connects to the socket file. An empty descriptor on failure, with the
// reason in *error; *refused tells that nobody listens there (no socket
// file, or one left behind by a dead owner) from other failures.
VxIpcFd VxIpcConnectSocket(const std::string& path, std::string* error, bool* refused = nullptr);

// Whether the process at the other end runs as our user.
bool VxIpcPeerIsSameUser(int fd);
