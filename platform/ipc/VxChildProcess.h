#pragma once
// A program run as a child process whose output arrives as messages: one of
// its descriptors (stdout, or a number it is told, like kloader's
// --notify-fd) is read as message lines, its stderr goes line by line to the
// debug channel. The program is started directly with its arguments (no
// shell, no PATH search) in the given working directory; the caller's own
// current directory never changes.
//
// Messages arrive in order, then exactly one end call with the exit status
// or the signal; a line that is not a valid message (or too long) is skipped
// with a debug line. The child gets stdin from /dev/null and no descriptor
// of ours beyond the ones named here; it is always reaped.
//
// Like an endpoint, the object belongs to the thread that uses it and starts
// no thread: Descriptor() becomes readable when there is work, and
// ProcessPending() delivers; Wait() runs it to the end. A handler may call
// Cancel but must not destroy the object.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ipc/VxIpcMessage.h"

struct VxChildOptions {
  std::string program;                 // path of the program file
  std::vector<std::string> arguments;  // after the program's own name
  std::string workingDirectory;        // "" keeps the caller's current directory
  int messageFd = 1;                   // the child's descriptor read as messages (1 to 64)
  // How long Cancel waits after SIGTERM before SIGKILL; none: it never kills.
  std::optional<std::chrono::milliseconds> killAfter = std::chrono::milliseconds{5000};
  std::size_t lineCap = kVxIpcDefaultLineCap;
  // Variables the child gets when the caller's environment does not name
  // them (a value the user set stays); the rest is inherited unchanged.
  std::vector<std::pair<std::string, std::string>> environmentDefaults;
};

struct VxChildExit {
  int exitCode = -1;  // the exit status, when the child exited
  int signal = 0;     // the signal that ended it, or 0

  // The shell's convention: the exit status, 128 + the signal, or 127 when
  // the status could not be collected.
  int Status() const;
};

class VxChildProcess {
 public:
  using MessageHandler = std::function<void(const VxIpcMessage& message)>;
  using EndHandler = std::function<void(const VxChildExit& exit)>;

  VxChildProcess();
  // A child still running is cancelled (SIGTERM, SIGKILL after the grace
  // time or 2 s) and reaped; no handler is called any more.
  ~VxChildProcess();
  VxChildProcess(const VxChildProcess&) = delete;
  VxChildProcess& operator=(const VxChildProcess&) = delete;

  // Starts the child. False when it cannot be started (a missing or
  // non-executable program, a bad working directory; the reason goes to the
  // debug channel); then no handler is called.
  bool Start(const VxChildOptions& options, MessageHandler onMessage, EndHandler onEnd);

  // Started and its end not yet delivered.
  bool Running() const;
  // The child's process id while it runs, else 0.
  pid_t Pid() const;

  // Readable when there is something to do.
  int Descriptor() const;
  // Waits at most timeout for activity, then delivers what has arrived (and
  // the end, when the child has ended). True when a handler was called.
  bool ProcessPending(std::chrono::milliseconds timeout = std::chrono::milliseconds{0});
  // Delivers everything up to the end and returns how the child ended.
  VxChildExit Wait();

  // SIGTERM now, SIGKILL after the grace time of its options; once per run.
  void Cancel();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The path of a program file in the folder of the running program (where
// the system's helper programs are installed).
std::string VxProgramBesideThisOne(const std::string& fileName);
