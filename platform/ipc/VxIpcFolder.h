#pragma once
// Where named endpoints live: one socket file per listening endpoint, in a
// folder of the user's own:
//   $VEXA_IPC_DIR, else $XDG_RUNTIME_DIR/vexametric, else /tmp/vexametric-<uid>.
// The last folder of the path is created with mode 0700; a folder that is a
// symbolic link, belongs to another user or is open to others is refused,
// since whoever can write there could stand in for any endpoint.
//
// Endpoint names are 1-64 characters of A-Z, a-z, 0-9, ".", "_" and "-"
// (not "." or ".."). Endpoint "NAME" listens on "NAME.sock" and guards its
// start with a lock on "NAME.lock"; the two suffixes keep the file sets apart.

#include <sys/socket.h>
#include <sys/un.h>

#include <string>
#include <string_view>

bool VxIpcIsValidEndpointName(std::string_view name);

// The endpoint folder, checked and created if missing; "" on failure with
// the reason in *error.
std::string VxIpcFolder(std::string* error);

// Paths of an endpoint's files; "" on failure (bad name, unusable folder)
// with the reason in *error.
std::string VxIpcSocketPath(std::string_view name, std::string* error);
std::string VxIpcLockPath(std::string_view name, std::string* error);

// The socket address of the path; false when it does not fit (a path is
// never cut short).
bool VxIpcSocketAddress(const std::string& path, sockaddr_un& address, socklen_t& length, std::string* error);
