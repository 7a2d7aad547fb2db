/*
 * Starts a program with fork and execv, reads its standard output through a pipe until the writing
 * ends are closed, then fetches status and resource use with wait4. Reading comes before waiting,
 * since a child blocked on a full pipe would not end.
 */
#include "compute/autoorient/bench/BenchChild.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace autoorient_bench {

namespace {

// Splits what arrived into lines; the rest waits for its line end.
void TakeLines(std::string& pending, std::vector<std::string>& lines, std::FILE* log, bool echo) {
  std::size_t end;
  while ((end = pending.find('\n')) != std::string::npos) {
    const std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    if (log) std::fprintf(log, "%s\n", line.c_str());
    if (echo) std::fprintf(stderr, "  | %s\n", line.c_str());
    lines.push_back(line);
  }
}

}  // namespace

ChildResult RunChild(const std::vector<std::string>& argv, const std::string& logPath, bool echo) {
  ChildResult result;
  int out[2];
  if (argv.empty() || pipe(out) != 0) return result;
  std::FILE* log = std::fopen(logPath.c_str(), "w");
  // Line buffering lets the parent's lines and the child's standard error mix in the log roughly
  // as they arrive.
  if (log) std::setvbuf(log, nullptr, _IOLBF, 0);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    if (log) dup2(fileno(log), STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    std::fprintf(stderr, "cannot run %s: %s\n", args[0], std::strerror(errno));
    // Leaves without flushing stdio buffers inherited from the parent. The parent sees exit code
    // 127 with started still true.
    _exit(127);
  }
  // While the parent held this end open, read would not report the end of the output.
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    if (log) std::fclose(log);
    return result;
  }
  result.started = true;
  std::string pending;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    TakeLines(pending, result.lines, log, echo);
  }
  // A last line without a line end still counts as a line.
  if (!pending.empty()) {
    pending += '\n';
    TakeLines(pending, result.lines, log, echo);
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  // A signal can interrupt the wait, which is then repeated.
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {}
  result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.cpuSeconds =
      usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6;
  result.peakRssKiB = usage.ru_maxrss;
  if (WIFEXITED(status))
    result.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    result.signal = WTERMSIG(status);
  if (log) std::fclose(log);
  return result;
}

}  // namespace autoorient_bench
