/*
 * Runs a program as a child process and hands the lines it writes to a pipe to a handler, one by
 * one. Run blocks until the child has closed the pipe and been reaped. Cancel only sets bits in
 * cancelRequests_; the read loop in Run picks them up and acts on them. However Run ends, the
 * handler gets an end line, made up by Run if the child sent none.
 */
#include "tools/kloader/KloaderRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The descriptor number the child writes its notify lines to.
constexpr int kNotifyFd = 3;

// Separate bits, so both kinds of request can be pending at once.
constexpr int kDeleteBit = 1;
constexpr int kTerminateBit = 2;

// Setting -1 makes a second call on the same variable do nothing.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

void KloaderRunner::Cancel(KloaderCancel how) {
  cancelRequests_.fetch_or(how == KloaderCancel::DeleteMessageFile ? kDeleteBit : kTerminateBit);
}

int KloaderRunner::Run(const KloaderInvocation& how, const LineHandler& onLine) {
  // Requests left from before this run are dropped here.
  cancelRequests_ = 0;
  bool sawEnd = false;
  auto deliver = [&](const std::string& line) {
    if (StartsWith(line, "KAVRYNTHREADEND")) sawEnd = true;
    if (onLine) onLine(line);
  };
  // Every return passes through here, so a child that dies early or never starts still yields an
  // error line with the status and an end line.
  auto finish = [&](int status) {
    if (!sawEnd) {
      deliver("MSG_KSETUPERROR " + std::to_string(status));
      deliver("KAVRYNTHREADEND 0");
    }
    return status;
  };

  int fds[2] = {-1, -1};
  if (::pipe2(fds, O_CLOEXEC) != 0) return finish(kKloaderNotStarted);
  // The write end becomes descriptor 3 in the child; dup2 onto itself would
  // keep its close-on-exec flag, so it must not be 3 already.
  if (fds[1] == kNotifyFd || fds[0] == kNotifyFd) {
    const int moved[2] = {::fcntl(fds[0], F_DUPFD_CLOEXEC, 10), ::fcntl(fds[1], F_DUPFD_CLOEXEC, 10)};
    CloseFd(fds[0]);
    CloseFd(fds[1]);
    fds[0] = moved[0];
    fds[1] = moved[1];
    if (fds[0] < 0 || fds[1] < 0) {
      CloseFd(fds[0]);
      CloseFd(fds[1]);
      return finish(kKloaderNotStarted);
    }
  }
  std::vector<std::string> args = {how.program, "--notify-fd", std::to_string(kNotifyFd)};
  if (how.summary) args.push_back("--summary");
  if (!how.inputFrom.empty()) {
    args.push_back("--input-from");
    args.push_back(how.inputFrom);
  }
  args.push_back(how.engineDirectory);
  // These pointers lead into the strings of args, which must not change until the spawn is done.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], kNotifyFd);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, how.program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go, or read would never report end of file.
  CloseFd(fds[1]);
  if (spawned != 0) {
    CloseFd(fds[0]);
    return finish(kKloaderNotStarted);
  }
  pid_ = pid;

  // Lines until the child closes its end; cancel requests between reads.
  std::string pending;
  // Remembers which requests were carried out, so each is done once though its bit stays set.
  int applied = 0;
  char buffer[4096];
  for (;;) {
    const int requests = cancelRequests_.load();
    if ((requests & kDeleteBit) && !(applied & kDeleteBit)) {
      applied |= kDeleteBit;
      std::string path = how.engineDirectory;
      if (!path.empty() && path.back() != '/') path += '/';
      ::unlink((path + "KAVRIN.MSG").c_str());
    }
    if ((requests & kTerminateBit) && !(applied & kTerminateBit)) {
      applied |= kTerminateBit;
      ::kill(pid, SIGTERM);
    }
    pollfd p{fds[0], POLLIN, 0};
    // The 50 ms timeout bounds how long a cancel request waits while the child is silent.
    const int ready = ::poll(&p, 1, 50);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    // A read may end inside a line: "A\nB" delivers A and keeps B, and a following "C\n" then
    // delivers BC.
    std::size_t start = 0;
    for (std::size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1) {
      std::string line = pending.substr(start, nl - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      deliver(line);
    }
    pending.erase(0, start);
  }
  // A last line without a line end is still delivered.
  if (!pending.empty()) deliver(pending);
  CloseFd(fds[0]);

  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  pid_ = 0;
  // Stays the result if waitpid fails. A child ended by a signal gives 128 plus its number, so
  // SIGTERM (15) gives 143.
  int result = kKloaderNotStarted;
  if (waited == pid) {
    if (WIFEXITED(status)) {
      result = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      result = 128 + WTERMSIG(status);
    }
  }
  return finish(result);
}
