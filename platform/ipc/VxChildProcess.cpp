/*
 * Runs one child program at a time, turns the lines it writes to a chosen descriptor into messages
 * and hands these to callbacks. One epoll descriptor gathers the output pipes, the process
 * descriptor and a kill timer. ProcessPending waits on it, reads and queues; once the child has
 * ended, Finish drains the pipes and reaps it. Deliver then calls the handlers, queued messages
 * before the end. Nothing runs in the background, so output, the end and a delayed kill need the
 * caller to keep calling ProcessPending or Wait.
 */
#include "platform/ipc/VxChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "core/base/VxDebugOutput.h"
#include "platform/ipc/VxIpcFd.h"
#include "platform/ipc/VxIpcLineReader.h"

extern char** environ;

namespace {

constexpr int kMaxMessageFd = 64;
// Used by the destructor when the options set no kill delay, so a child that ignores SIGTERM
// cannot hold it up forever.
constexpr std::chrono::milliseconds kDestructorGrace{2000};

// epoll tags.
enum Tag : std::uint64_t { kMessagesTag, kErrorsTag, kExitTag, kKillTimerTag };

// Reads per call at most this many chunks from one pipe; after the child's
// end, at most so many more (a grandchild may go on writing).
constexpr int kReadsPerPass = 16;
// A pass reads at most 64 KiB, so this caps the final drain at 64 MiB per pipe and an ordinary
// call at 1 MiB.
constexpr int kReadsAfterEnd = 1024;

// Process descriptors through the system calls themselves: the C library's
// header of this generation lacks C linkage for C++.
int PidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }
// Signalling through the descriptor cannot hit another process that was given the same number
// later.
int PidfdSignal(int pidfd, int signal) {
  return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

int ToPollTimeout(std::chrono::milliseconds timeout) {
  // poll takes a negative timeout as endless, so it becomes 0 here. Values above INT_MAX are cut,
  // as 1000 hours (3.6e9 ms) would be.
  if (timeout.count() <= 0) return 0;
  return static_cast<int>(std::min<std::chrono::milliseconds::rep>(timeout.count(), INT_MAX));
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The read end stays with us, non-blocking; the write end is moved above the
// descriptor numbers the child is given, so dup2 onto them always works.
bool MakePipe(VxIpcFd& readEnd, VxIpcFd& writeEnd, int above) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  readEnd.Reset(fds[0]);
  VxIpcFd original(fds[1]);
  // Picks the lowest free number from above + 1 on. With messages on 3 both write ends are at
  // least 4, so the first dup2 in the child cannot overwrite the other pipe.
  writeEnd.Reset(::fcntl(original.Get(), F_DUPFD_CLOEXEC, above + 1));
  // Only our end is non-blocking; the child keeps ordinary blocking writes.
  return writeEnd.Valid() && ::fcntl(readEnd.Get(), F_SETFL, O_NONBLOCK) == 0;
}

// One output channel of the child: its pipe and the lines cut from it.
struct Channel {
  explicit Channel(std::size_t cap) : reader(cap) {}
  VxIpcFd fd;
  VxIpcLineReader reader;
};

}  // namespace

int VxChildExit::Status() const {
  // Follows the shell's convention: a child killed by SIGKILL (9) reports 137. A negative exit
  // code without a signal means that no status was collected, which gives 127.
  if (signal != 0) return 128 + signal;
  return exitCode >= 0 ? exitCode : 127;
}

// State of a single run. Start replaces the whole object and moves only the epoll descriptor
// across.
struct VxChildProcess::Impl {
  explicit Impl(VxIpcFd events) : epoll(std::move(events)) {}

  bool Start(const VxChildOptions& options);
  bool Watch(int fd, Tag tag);
  bool Spawn(const VxChildOptions& options, const std::string& program, int messagesWrite, int errorsWrite);
  void ReadChannel(Channel& channel, bool messages, int passes);
  void OnMessageLine(std::string_view line);
  void OnErrorLine(std::string_view line);
  void Finish();
  bool Deliver();
  void Kill(int signal);

  VxIpcFd epoll;
  VxChildOptions options;
  std::string label;  // the program's file name, for debug lines
  MessageHandler onMessage;
  EndHandler onEnd;
  pid_t pid = 0;
  VxIpcFd pidfd;
  VxIpcFd killTimer;
  std::unique_ptr<Channel> messages;
  std::unique_ptr<Channel> errors;  // none when the messages come on stderr
  // Stays true after the child has exited, until Deliver is about to report the end.
  bool running = false;
  bool exited = false;  // the child is gone; reaping and the end are due
  // Makes a repeated Cancel do nothing, so the kill timer is not pushed back.
  bool cancelled = false;
  std::deque<VxIpcMessage> pending;
  std::optional<VxChildExit> end;  // collected, not yet delivered
};

bool VxChildProcess::Impl::Watch(int fd, Tag tag) {
  epoll_event ev{};
  // Level-triggered: output left unread when the pass limit is reached is reported again on the
  // next call.
  ev.events = EPOLLIN;
  ev.data.u64 = tag;
  return ::epoll_ctl(epoll.Get(), EPOLL_CTL_ADD, fd, &ev) == 0;
}

bool VxChildProcess::Impl::Start(const VxChildOptions& how) {
  options = how;
  label = BaseName(options.program);
  // Descriptor 0 is refused because the child's standard input is always /dev/null.
  if (options.program.empty() || options.messageFd < 1 || options.messageFd > kMaxMessageFd || !epoll.Valid()) {
    dbgprintf("Child process \"%s\": nothing to start (no program, bad descriptor number)\n", options.program.c_str());
    return false;
  }
  // A relative program path means the caller's folder, also when the child
  // starts in another one.
  std::string program = options.program;
  // PATH is not searched: a bare "tool" started from /work becomes "/work/tool".
  if (program.front() != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) {
      dbgprintf("Child process \"%s\": the current folder is unknown\n", program.c_str());
      return false;
    }
    program = std::string(cwd) + "/" + program;
  }

  messages = std::make_unique<Channel>(options.lineCap);
  // These close when Start returns. If the parent kept a write end, the pipes would never report
  // the end of the stream.
  VxIpcFd messagesWrite, errorsWrite;
  bool piped = MakePipe(messages->fd, messagesWrite, options.messageFd);
  // With messages on stderr a single pipe serves, and Spawn skips the second dup2.
  if (options.messageFd != 2) {
    errors = std::make_unique<Channel>(options.lineCap);
    piped = piped && MakePipe(errors->fd, errorsWrite, options.messageFd);
  }
  if (!piped) {
    dbgprintf("Child process \"%s\": no pipes: %s\n", label.c_str(), std::strerror(errno));
    return false;
  }
  if (!Spawn(options, program, messagesWrite.Get(), errorsWrite.Get())) return false;
  running = true;

  // Works also when the child has already ended but is not yet reaped; the descriptor is then
  // readable at once.
  pidfd.Reset(PidfdOpen(pid));
  // Created unarmed; only Cancel sets it.
  killTimer.Reset(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
  const bool watched = pidfd.Valid() && killTimer.Valid() && Watch(messages->fd.Get(), kMessagesTag) &&
                       (!errors || Watch(errors->fd.Get(), kErrorsTag)) && Watch(pidfd.Get(), kExitTag) &&
                       Watch(killTimer.Get(), kKillTimerTag);
  // A child that cannot be watched is killed and reaped here, so a failed Start leaves neither a
  // process nor a zombie. The kill goes by pid because the process descriptor may be what is
  // missing.
  if (!watched) {
    dbgprintf("Child process \"%s\": cannot be watched: %s\n", label.c_str(), std::strerror(errno));
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    pid = 0;
    running = false;
    return false;
  }
  return true;
}

bool VxChildProcess::Impl::Spawn(const VxChildOptions& how, const std::string& program, int messagesWrite,
                                 int errorsWrite) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in the order they are added. Reading standard input gives end of
  // file at once.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // dup2 leaves the new number without close-on-exec, so the child's program keeps it.
  posix_spawn_file_actions_adddup2(&actions, messagesWrite, how.messageFd);
  if (errorsWrite >= 0) posix_spawn_file_actions_adddup2(&actions, errorsWrite, 2);
  // Numbers below the message descriptor that the child does not get from
  // us are not inherited either.
  for (int fd = 3; fd < how.messageFd; ++fd) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDONLY, 0);
  if (!how.workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, how.workingDirectory.c_str());
  // Must follow the dup2 actions, because it closes the pipes' original write ends. The first
  // number closed is 3 for messages on 1 and 6 for messages on 5.
  posix_spawn_file_actions_addclosefrom_np(&actions, std::max(3, how.messageFd + 1));

  // The child starts with default signal handling and nothing blocked,
  // whatever the caller changed for itself.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  // Without these flags the mask and the default set above would be ignored.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  std::string name = how.program;
  argv.push_back(name.data());
  std::vector<std::string> arguments = how.arguments;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Filled completely before envp takes pointers into it, since growing the vector could move the
  // strings. A default applies only if the caller's environment lacks the name: "LANG=C" is added
  // only without a LANG. Names that are empty or contain '=' are skipped, as they would not form a
  // proper entry.
  std::vector<std::string> added;
  for (const auto& [name, value] : how.environmentDefaults)
    if (!name.empty() && name.find('=') == std::string::npos && ::getenv(name.c_str()) == nullptr)
      added.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (char** e = environ; e && *e; ++e) envp.push_back(*e);
  for (std::string& entry : added) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // posix_spawn returns the error number instead of setting errno, hence strerror(failed) below.
  const int failed = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    pid = 0;
    dbgprintf("Child process \"%s\" cannot be started: %s\n", program.c_str(), std::strerror(failed));
    return false;
  }
  return true;
}

void VxChildProcess::Impl::ReadChannel(Channel& channel, bool isMessages, int passes) {
  // One buffer per thread serves all channels. Handlers run only from Deliver, so none can start
  // another read while lines still point into it.
  static thread_local std::string buffer(64 * 1024, '\0');
  const auto onLine = [&](std::string_view line) { isMessages ? OnMessageLine(line) : OnErrorLine(line); };
  const auto onOverlong = [&] {
    dbgprintf("Child process \"%s\": skipped a line longer than %zu bytes\n", label.c_str(), channel.reader.Cap());
  };
  for (int pass = 0; pass < passes && channel.fd.Valid(); ++pass) {
    const ssize_t n = ::read(channel.fd.Get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    // The pipe is empty but still open; epoll reports the next data.
    if (n < 0 && errno == EAGAIN) return;
    // Zero means that all write ends are closed. Other read errors are treated the same, so a
    // broken pipe is not polled again and again.
    if (n <= 0) {  // end of the stream
      channel.reader.Finish(onLine);
      ::epoll_ctl(epoll.Get(), EPOLL_CTL_DEL, channel.fd.Get(), nullptr);
      channel.fd.Reset();
      return;
    }
    channel.reader.Append(std::string_view(buffer.data(), static_cast<std::size_t>(n)), onLine, onOverlong);
  }
}

// Only queues the message. A line that cannot be decoded is logged and skipped, and the run goes
// on.
void VxChildProcess::Impl::OnMessageLine(std::string_view line) {
  VxIpcMessage message;
  std::string error;
  if (VxIpcDecodeLine(line, message, &error)) {
    pending.push_back(std::move(message));
  } else {
    dbgprintf("Child process \"%s\": skipped a line: %s\n", label.c_str(), error.c_str());
  }
}

void VxChildProcess::Impl::OnErrorLine(std::string_view line) {
  // The view need not end in a null byte, so its length is passed as the precision.
  if (VxIsDebugOutputActive()) dbgprintf("%s: %.*s\n", label.c_str(), static_cast<int>(line.size()), line.data());
}

// The child is gone: take the rest of its output, collect its status.
void VxChildProcess::Impl::Finish() {
  // A grandchild may still hold a pipe open; what is there now is all the
  // child wrote, so this reads only what is buffered.
  for (Channel* channel : {messages.get(), errors.get()}) {
    if (channel == nullptr) continue;
    ReadChannel(*channel, channel == messages.get(), kReadsAfterEnd);
    // Still open means that another process holds the write end or the pass limit was reached. The
    // unfinished line is handed on and the pipe closed, so anything written later is lost.
    if (channel->fd.Valid()) {
      const auto onLine = [&](std::string_view line) {
        channel == messages.get() ? OnMessageLine(line) : OnErrorLine(line);
      };
      channel->reader.Finish(onLine);
      channel->fd.Reset();
    }
  }
  VxChildExit exit;
  int status = 0;
  pid_t waited;
  do {
    // Does not block for long, as the process descriptor has already reported the exit.
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited == pid && WIFEXITED(status)) exit.exitCode = WEXITSTATUS(status);
  if (waited == pid && WIFSIGNALED(status)) exit.signal = WTERMSIG(status);
  end = exit;
  pid = 0;
  // Closing these also takes them out of epoll. Kill then has no target, and an armed kill timer
  // cannot fire any more.
  pidfd.Reset();
  killTimer.Reset();
}

// Hands on the messages, then the end; true when a handler was called.
bool VxChildProcess::Impl::Deliver() {
  bool handled = false;
  while (!pending.empty()) {
    // Taken off the queue before the handler runs, so a handler that calls ProcessPending does not
    // get the same message again.
    const VxIpcMessage message = std::move(pending.front());
    pending.pop_front();
    handled = true;
    if (onMessage) onMessage(message);
  }
  if (end && running) {
    // Cleared before the handler runs, so the end is reported once even if the handler calls
    // ProcessPending.
    running = false;
    handled = true;
    if (onEnd) onEnd(*end);
  }
  return handled;
}

void VxChildProcess::Impl::Kill(int signal) {
  if (pidfd.Valid() && !exited) PidfdSignal(pidfd.Get(), signal);
}

// ---------------------------------------------------------------------------

VxChildProcess::VxChildProcess() : impl_(std::make_unique<Impl>(VxIpcFd(::epoll_create1(EPOLL_CLOEXEC)))) {}

VxChildProcess::~VxChildProcess() {
  if (!impl_->running) return;
  // Dropped first, so no callback reaches the owner during destruction. The wait below still
  // blocks until the child has been reaped.
  impl_->onMessage = nullptr;
  impl_->onEnd = nullptr;
  if (!impl_->options.killAfter) impl_->options.killAfter = kDestructorGrace;
  impl_->cancelled = false;  // an earlier cancel may have come without a kill
  Cancel();
  Wait();
}

bool VxChildProcess::Start(const VxChildOptions& options, MessageHandler onMessage, EndHandler onEnd) {
  if (impl_->running) {
    dbgprintf("Child process \"%s\": still running, not started again\n", impl_->label.c_str());
    return false;
  }
  // A fresh state for the run; the event descriptor stays the same.
  impl_ = std::make_unique<Impl>(std::move(impl_->epoll));
  // The handlers are stored only after success, so a failed start calls neither of them.
  if (!impl_->Start(options)) return false;
  impl_->onMessage = std::move(onMessage);
  impl_->onEnd = std::move(onEnd);
  return true;
}

bool VxChildProcess::Running() const { return impl_->running; }

pid_t VxChildProcess::Pid() const { return impl_->pid; }

// An epoll descriptor becomes readable when something it watches is ready. A caller can put it
// into its own event loop and call ProcessPending then; it stays the same across runs.
int VxChildProcess::Descriptor() const { return impl_->epoll.Get(); }

bool VxChildProcess::ProcessPending(std::chrono::milliseconds timeout) {
  Impl& d = *impl_;
  if (!d.running) return false;
  // Skips the wait if something is already queued, as when a handler calls back in here between
  // two messages.
  if (d.pending.empty() && !d.end) {
    pollfd p{d.epoll.Get(), POLLIN, 0};
    ::poll(&p, 1, ToPollTimeout(timeout));
  }
  // One slot per tag, so a single call collects all that is ready. On failure n is -1 and the loop
  // does nothing.
  epoll_event events[4];
  const int n = ::epoll_wait(d.epoll.Get(), events, 4, 0);
  for (int i = 0; i < n; ++i) {
    switch (events[i].data.u64) {
      case kMessagesTag:
        if (d.messages->fd.Valid()) d.ReadChannel(*d.messages, true, kReadsPerPass);
        break;
      case kErrorsTag:
        if (d.errors && d.errors->fd.Valid()) d.ReadChannel(*d.errors, false, kReadsPerPass);
        break;
      // Only noted here, because epoll may list the exit before pipe events of the same batch.
      // Finish runs after the loop.
      case kExitTag: d.exited = true; break;
      case kKillTimerTag:
        d.Kill(SIGKILL);
        // An expired timer that is not read stays readable and would wake each later wait at once;
        // closing it ends that.
        d.killTimer.Reset();
        break;
    }
  }
  if (d.exited && !d.end) d.Finish();
  return d.Deliver();
}

// Calls the handlers while it waits. The result is kept until the next Start, so a second Wait
// returns the same status.
VxChildExit VxChildProcess::Wait() {
  while (impl_->running) ProcessPending(std::chrono::hours{1});
  return impl_->end.value_or(VxChildExit{});
}

void VxChildProcess::Cancel() {
  Impl& d = *impl_;
  if (!d.running || d.exited || d.cancelled) return;
  d.cancelled = true;
  d.Kill(SIGTERM);
  if (!d.options.killAfter) return;
  // Handled apart because a zero time would disarm the timer instead of firing it.
  if (d.options.killAfter->count() <= 0) {
    d.Kill(SIGKILL);
    return;
  }
  itimerspec when{};
  when.it_value.tv_sec = d.options.killAfter->count() / 1000;
  // The nanoseconds must stay below one second: 2500 ms becomes 2 s and 500000000 ns.
  when.it_value.tv_nsec = (d.options.killAfter->count() % 1000) * 1000000;
  ::timerfd_settime(d.killTimer.Get(), 0, &when, nullptr);
}

std::string VxProgramBesideThisOne(const std::string& fileName) {
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  // Without /proc the bare name is returned, which Start takes relative to the current folder.
  if (n <= 0) return fileName;
  // readlink adds no null byte, so the length comes from its result.
  std::string folder(self, static_cast<std::size_t>(n));
  // Keeps the slash: "/opt/app/main" becomes "/opt/app/".
  folder.erase(folder.rfind('/') + 1);
  return folder + fileName;
}
