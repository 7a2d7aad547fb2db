/*
 * Runs the engine once as a program of its own: checks the command line and the directories,
 * copies the input in when asked, calls kavrin::Run and reports the outcome. Progress and end
 * lines go to the notify descriptor, reasons to stderr and the summary to stdout. During the run
 * the engine calls back through NotifySink, and it is given gCancel, the flag that the signal
 * handler sets. Failures of kloader itself go through one lambda that writes the error and end
 * lines and yields 120, while a non-zero engine code is returned as it is.
 */
#include "adjust/runner/KloaderProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "adjust/common/ResultText.h"
#include "adjust/kavrin/AdjFile.h"
#include "adjust/kavrin/Kavrin.h"
#include "core/base/VxMemoryStatus.h"

namespace {

constexpr int kSetupFailure = 120;
constexpr int kCommandLineError = 36;  // "Error processing Command Line"

std::atomic<bool> gCancel{false};
// A signal handler may only use atomics that are lock-free: one with a hidden lock could deadlock
// when the signal interrupts the thread that holds it.
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnStopSignal(int) { gCancel.store(true); }

// The notify channel: whole lines, written at once.
class Notify {
 public:
  explicit Notify(int fd) : fd_(fd) {}
  void Line(const std::string& text) const {
    // The line end is added first, so that text and line end go out in one write unless the system
    // takes only a part; the loop then sends the rest.
    const std::string line = text + "\n";
    const char* p = line.data();
    std::size_t left = line.size();
    while (left > 0) {
      const ssize_t n = ::write(fd_, p, left);
      // A stop signal can interrupt the write; the rest of the line must still go out, or the
      // reader would get a broken line.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // the reader is gone; the run goes on
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }

 private:
  int fd_;
};

// Turns the engine's callback into a notify line while kavrin::Run is running. The block's content
// is not sent, only the fact that the file was written. The Notify is held by reference and must
// outlive the sink.
class NotifySink final : public kavrin::ProgressSink {
 public:
  explicit NotifySink(const Notify& notify) : notify_(notify) {}
  void MessageFileWritten(const kavrin::MessageBlock&) override { notify_.Line("MSG_KAVRINDATA1"); }

 private:
  const Notify& notify_;
};

struct Arguments {
  int notifyFd = 1;
  bool summary = false;
  bool peakLine = false;
  std::string inputFrom;
  std::string engineDirectory;
};

// Takes a whole decimal number from 0 to 65535 and leaves fd alone otherwise: "3" gives 3, "3x"
// fails because *end is 'x', and an empty text fails because end has not moved.
bool ParseFd(const char* text, int& fd) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < 0 || v > 65535) return false;
  fd = static_cast<int>(v);
  return true;
}

// Parses the command line; false with a reason.
bool Parse(int argc, char** argv, Arguments& args, std::string& why) {
  // Kept apart from the string, so that an empty argument still counts as the one directory; it is
  // then refused after the loop.
  bool haveDirectory = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--notify-fd") {
      if (i + 1 >= argc || !ParseFd(argv[i + 1], args.notifyFd)) {
        why = "--notify-fd needs a descriptor number";
        return false;
      }
      // Steps over the value, which would otherwise be read as the engine directory.
      ++i;
    } else if (a == "--summary") {
      args.summary = true;
    } else if (a == "--peak-line") {
      args.peakLine = true;
    } else if (a == "--input-from") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        why = "--input-from needs a directory";
        return false;
      }
      args.inputFrom = argv[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" does not get here: its size is 1, so it is taken as a directory name.
      why = "unknown option " + a;
      return false;
    } else if (haveDirectory) {
      why = "more than one engine directory";
      return false;
    } else {
      args.engineDirectory = a;
      haveDirectory = true;
    }
  }
  if (!haveDirectory || args.engineDirectory.empty()) {
    why = "no engine directory";
    return false;
  }
  return true;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a directory counts as one.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Join(const std::string& dir, const char* name) {
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Copies a file by way of a temporary file beside the target.
bool CopyFile(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  // Being in the target's directory, the temporary file can be renamed over the target in one
  // step; a copy that fails halfway leaves the old target as it was.
  const std::string temp = to + ".tmp";
  const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      // A write may take fewer bytes than offered, so done moves on by what was taken and the rest
      // is offered again.
      const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  ::close(in);
  // Closing can report a write error that came late, so its result must be known before the
  // rename.
  if (::close(out) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), to.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// Copies the five input files; a file the source lacks is removed from the
// engine directory too, so that the engine reports it missing.
bool CopyInput(const std::string& from, const std::string& to, std::string& why) {
  if (!IsDirectory(from)) {
    why = "no directory " + from;
    return false;
  }
  for (const char* name : {"KAVRIN.IMS", "KAVRIN.GPS", "KAVRIN.OR", "KAVRIN.PAR", "KAVRIN.JCP"}) {
    const std::string source = Join(from, name);
    const std::string target = Join(to, name);
    if (::access(source.c_str(), F_OK) != 0) {
      ::unlink(target.c_str());
      continue;
    }
    if (!CopyFile(source, target)) {
      why = std::string("cannot copy ") + source + " to " + target + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

// The calibrated camera: each estimated parameter with its standard
// deviation, from the slots of the camera record (packed in the order c,
// principal point, radial distortion).
void PrintCamera(const kavrin::AdjCamera& camera) {
  // Each block present moves slot on, so the tests must keep the packing order. With all three
  // blocks, c uses slot 0, xh and yh use 1 and 2, K1 and K2 use 3 and 4; without c, xh starts at
  // 0.
  int slot = 0;
  // A flag above -0.5 marks its parameters as estimated: 0 does, -1 does not.
  if (camera.calk > -0.5) {
    std::printf("c        %.4f +- %.4f\n", camera.c, camera.sigma[slot]);
    slot = 1;
  }
  if (camera.calh > -0.5) {
    std::printf("xh       %.4f +- %.4f\n", camera.values[slot], camera.sigma[slot]);
    std::printf("yh       %.4f +- %.4f\n", camera.values[slot + 1], camera.sigma[slot + 1]);
    slot += 2;
  }
  if (camera.calr > -0.5) {
    std::printf("K1       %.3e +- %.1e\n", camera.values[slot], camera.sigma[slot]);
    std::printf("K2       %.3e +- %.1e   (r0 %g)\n", camera.values[slot + 1], camera.sigma[slot + 1], camera.r0);
  }
}

// "3 control points (40, 42, 43)": how many of KAVRIN.GPS have no
// observation, with the names the run kept.
std::string Unobserved(const kavrin::RunReport& report) {
  std::string text = std::to_string(report.unobservedControlPoints) + " control point" +
                     (report.unobservedControlPoints == 1 ? "" : "s") + " (";
  for (std::size_t i = 0; i < report.unobservedControlNames.size(); ++i) {
    const std::string& name = report.unobservedControlNames[i];
    // Leading blanks are cut. For a name of blanks alone the search gives npos, which min turns
    // into the size, so substr returns an empty text instead of throwing.
    text += (i > 0 ? ", " : "") + name.substr(std::min(name.find_first_not_of(' '), name.size()));
  }
  // The count can be larger than the list of names kept: 12 points with 10 names end in ", ...)".
  if (static_cast<std::size_t>(report.unobservedControlPoints) > report.unobservedControlNames.size()) text += ", ...";
  return text + ")";
}

// The figures of the result file; a run that left control points without
// observations says so.
bool PrintSummary(const std::string& dir, const kavrin::RunReport& report, std::string& why) {
  kavrin::AdjResult adj;
  if (!kavrin::ReadAdjFile(Join(dir, "KAVRIN.ADJ"), adj, &why)) return false;
  int control = 0;
  // Class 0 marks a new point, and the comparison adds 1 for each other class: 50 points with 4 of
  // them not 0 print as "46 new, 4 control".
  for (const kavrin::AdjPoint& p : adj.points) control += p.pointClass != 0;
  std::printf("passes   %d\n", adj.summary.passes);
  std::printf("sigma0   %.3g\n", adj.summary.sigma0);
  std::printf("photos   %zu\n", adj.photos.size());
  std::printf("points   %zu new, %d control\n", adj.points.size() - static_cast<std::size_t>(control), control);
  if (adj.hasCamera) PrintCamera(adj.camera);
  if (report.unobservedControlPoints > 0) std::printf("unobserved %s\n", Unobserved(report).c_str());
  // printf may only have filled a buffer; the flush brings a failed write to light while it can
  // still change the result.
  return std::fflush(stdout) == 0;
}

}  // namespace

int KloaderMain(int argc, char** argv) {
  // A reader that closes the notify channel must not end the run.
  ::signal(SIGPIPE, SIG_IGN);

  Arguments args;
  std::string why;
  // The result is held back until notify exists, because a bad command line has to be reported
  // there too.
  const bool parsed = Parse(argc, argv, args, why);
  // An unusable notify descriptor falls back to stdout for the set-up error.
  const bool fdUsable = ::fcntl(args.notifyFd, F_GETFD) != -1;
  const Notify notify(parsed && fdUsable ? args.notifyFd : 1);
  auto setupFailure = [&](const std::string& reason) {
    std::fprintf(stderr, "kloader: %s\n", reason.c_str());
    std::fprintf(stderr, "usage: kloader [--notify-fd N] [--summary] [--peak-line] [--input-from DIR] ENGINE_DIR\n");
    // The number sent is 36 whatever the reason; the reason itself appears only on stderr.
    notify.Line("MSG_KSETUPERROR " + std::to_string(kCommandLineError));
    notify.Line("KAVRYNTHREADEND 0");
    return kSetupFailure;
  };
  if (!parsed) return setupFailure(why);
  if (!fdUsable) return setupFailure("descriptor " + std::to_string(args.notifyFd) + " is not open");
  // Creating and removing files in a directory needs write permission on it, and reaching them
  // needs search permission.
  if (!IsDirectory(args.engineDirectory) || ::access(args.engineDirectory.c_str(), W_OK | X_OK) != 0) {
    return setupFailure("cannot work in " + args.engineDirectory);
  }
  if (!args.inputFrom.empty() && !CopyInput(args.inputFrom, args.engineDirectory, why)) return setupFailure(why);

  struct sigaction stop {};
  // Zeroed, so SA_RESTART is not set and a stop signal can make a blocking call return with EINTR.
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  ::sigaction(SIGTERM, &stop, nullptr);
  ::sigaction(SIGINT, &stop, nullptr);

  NotifySink sink(notify);
  kavrin::RunOptions options;
  options.engineDirectory = args.engineDirectory;
  options.progress = &sink;
  options.cancel = &gCancel;
  kavrin::RunReport report;
  const int code = kavrin::Run(options, &report);
  if (!report.mathErrorText.empty()) std::fprintf(stderr, "kloader:%s\n", report.mathErrorText.c_str());
  if (!report.inputErrorText.empty()) std::fprintf(stderr, "kloader: %s\n", report.inputErrorText.c_str());
  if (report.unobservedControlPoints > 0)
    std::fprintf(stderr, "kloader: no observation of %s in KAVRIN.GPS\n", Unobserved(report).c_str());
  // VmHWM is the high-water mark of the whole process, so one reading after the run covers the
  // peak within it.
  if (args.peakLine) notify.Line("MSG_KPEAKRSS " + std::to_string(ProcessStatusKiB("VmHWM")));
  if (code != 0) {
    std::fprintf(stderr, "kloader: %d %s\n", code, kavrin::ResultText(code));
    notify.Line("MSG_KAVRINERROR " + std::to_string(code));
    notify.Line("KAVRYNTHREADEND 0");
    return code;
  }
  // The engine has succeeded by now, yet a summary that fails still makes the run end with 120 and
  // an end line of 0.
  if (args.summary && !PrintSummary(args.engineDirectory, report, why)) return setupFailure("no summary: " + why);
  notify.Line("KAVRYNTHREADEND 1");
  return 0;
}
