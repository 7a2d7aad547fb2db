// The other process in the message-channel tests. The first argument says
// what to play; results go to stdout as message lines, which the tests read
// through VxChildProcess.
//
//   write FD N            N lines "LINE i" on descriptor FD
//   exit CODE             "BYE", then exit with CODE
//   signal SIG            raise the signal
//   cwd                   "CWD <current folder>"
//   env NAME              "ENV <value>", or "NOENV" when NAME is not set
//   fds FD                "FDS <open descriptor numbers>" on descriptor FD
//   stderr TEXT           TEXT on stderr, "DONE" on stdout
//   mixed                 valid and invalid lines in turn
//   hang                  "READY", then sleep
//   stubborn              ignore SIGTERM, "READY", then sleep
//   serve NAME            listen as NAME and answer (see Serve) until "QUIT"
//   claim NAME HOLD_MS    try to listen as NAME, "CLAIM 1|0", hold the name
//   client TARGET OWN N   N requests "ECHO i" to TARGET, then post "DONE"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/ipc/VxIpcEndpoint.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Longest a serving or holding peer lives, so a failed test leaves nothing behind.
constexpr std::chrono::seconds kLifetime{20};

void Say(const VxIpcMessage& message, int fd = 1) {
  const std::string line = VxIpcEncodeLine(message) + "\n";
  if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(90);
}

void SleepForever() {
  for (;;) ::pause();
}

std::string OpenDescriptors() {
  std::string list;
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return "?";
  const int own = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own) continue;
    list += (list.empty() ? "" : ",") + std::string(entry->d_name);
  }
  ::closedir(dir);
  return list;
}

// Requests:  ECHO ...      -> ECHOED <sender> ...
//            CALLBACK      -> asks the sender's endpoint "PING", -> CALLBACK_DONE <its reply>
//            NOTIFY_FIRST  -> posts UNSOLICITED to the sender first, -> REPLIED
//            DIE           -> exits at once without replying
//            SLEEP MS      -> sleeps without serving, -> AWAKE
// Posts:     QUIT ends; anything else is posted back as GOT <name> <field count>.
int Serve(const std::string& name) {
  VxIpcEndpoint endpoint(name);
  bool quit = false;
  endpoint.SetRequestHandler([&](const VxIpcReceived& r) -> VxIpcMessage {
    const std::string& what = r.message.name;
    if (what == "ECHO") {
      VxIpcMessage reply{"ECHOED", {r.sender}};
      reply.fields.insert(reply.fields.end(), r.message.fields.begin(), r.message.fields.end());
      return reply;
    }
    if (what == "CALLBACK") {
      VxIpcMessage answer;
      const VxIpcPeer back = endpoint.Connect(r.sender);
      if (back == 0 || !endpoint.Request(back, {"PING", {}}, answer)) return {"CALLBACK_FAILED", {}};
      return {"CALLBACK_DONE", {answer.name}};
    }
    if (what == "NOTIFY_FIRST") {
      endpoint.Post(r.peer, {"UNSOLICITED", {}});
      return {"REPLIED", {}};
    }
    if (what == "DIE") std::_Exit(3);
    if (what == "SLEEP" && !r.message.fields.empty()) {
      std::this_thread::sleep_for(milliseconds(std::atoi(r.message.fields[0].c_str())));
      return {"AWAKE", {}};
    }
    return {};
  });
  endpoint.SetPostHandler([&](const VxIpcReceived& r) {
    if (r.message.name == "QUIT") {
      quit = true;
      return;
    }
    endpoint.Post(r.peer, {"GOT", {r.message.name, std::to_string(r.message.fields.size())}});
  });
  const bool listening = endpoint.Listen();
  Say({"LISTENING", {listening ? "1" : "0"}});
  if (!listening) return 1;
  const auto end = Clock::now() + kLifetime;
  while (!quit && Clock::now() < end) endpoint.ProcessPending(milliseconds(100));
  return 0;
}

int Claim(const std::string& name, int holdMs) {
  VxIpcEndpoint endpoint(name);
  const bool won = endpoint.Listen();
  Say({"CLAIM", {won ? "1" : "0"}});
  const auto end = Clock::now() + milliseconds(holdMs);
  while (Clock::now() < end) endpoint.ProcessPending(milliseconds(20));
  return 0;
}

int Client(const std::string& target, const std::string& own, int count) {
  VxIpcEndpoint endpoint(own);
  const VxIpcPeer peer = endpoint.Connect(target);
  if (peer == 0) {
    Say({"CLIENT_FAIL", {"connect"}});
    return 1;
  }
  for (int i = 0; i < count; ++i) {
    VxIpcMessage reply;
    const std::string n = std::to_string(i);
    if (!endpoint.Request(peer, {"ECHO", {n}}, reply) || reply != VxIpcMessage{"ECHOED", {own, n}}) {
      Say({"CLIENT_FAIL", {n}});
      return 1;
    }
  }
  endpoint.Post(peer, {"DONE", {own}});
  Say({"CLIENT_OK", {}});
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  const auto arg = [&](std::size_t i) { return i < a.size() ? a[i] : std::string(); };
  const std::string& what = arg(0);
  if (what == "write") {
    const int fd = std::atoi(arg(1).c_str());
    for (int i = 0, n = std::atoi(arg(2).c_str()); i < n; ++i) Say({"LINE", {std::to_string(i)}}, fd);
    return 0;
  }
  if (what == "exit") {
    Say({"BYE", {}});
    return std::atoi(arg(1).c_str());
  }
  if (what == "signal") {
    ::raise(std::atoi(arg(1).c_str()));
    return 0;
  }
  if (what == "cwd") {
    char cwd[4096];
    Say({"CWD", {::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?"}});
    return 0;
  }
  if (what == "env") {
    const char* value = std::getenv(arg(1).c_str());
    if (value)
      Say({"ENV", {value}});
    else
      Say({"NOENV", {}});
    return 0;
  }
  if (what == "fds") {
    Say({"FDS", {OpenDescriptors()}}, std::atoi(arg(1).c_str()));
    return 0;
  }
  if (what == "stderr") {
    std::fprintf(stderr, "%s\n", arg(1).c_str());
    std::fflush(stderr);
    Say({"DONE", {}});
    return 0;
  }
  if (what == "mixed") {
    const char text[] = "GOOD 1\nbad%zz\n\n-no-name\nGOOD 2\r\nGOOD 3";
    return ::write(1, text, sizeof text - 1) == static_cast<ssize_t>(sizeof text - 1) ? 0 : 1;
  }
  if (what == "hang" || what == "stubborn") {
    if (what == "stubborn") ::signal(SIGTERM, SIG_IGN);
    Say({"READY", {}});
    SleepForever();
  }
  if (what == "serve") return Serve(arg(1));
  if (what == "claim") return Claim(arg(1), std::atoi(arg(2).c_str()));
  if (what == "client") return Client(arg(1), arg(2), std::atoi(arg(3).c_str()));
  std::fprintf(stderr, "unknown role \"%s\"\n", what.c_str());
  return 2;
}
