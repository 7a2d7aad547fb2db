// Child processes: lines in order on the chosen descriptor, how the child
// ended, its working folder, cancelling, failed starts, descriptors, and
// that every child is reaped.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/ipc/tests/IpcTestSupport.h"

namespace ipc_test {
namespace {

std::string CurrentFolder() {
  char cwd[4096];
  return ::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
}

// Lines arrive whole and in order, on stdout or another descriptor, and
// the end comes once, after the last one.
TEST(VxChildProcess, LinesInOrderThenTheEnd) {
  for (const int fd : {1, 3, 7}) {
    SCOPED_TRACE(fd);
    VxChildProcess child;
    std::vector<std::string> events;
    VxChildOptions options;
    options.program = kPeerProgram;
    options.arguments = {"write", std::to_string(fd), "5000"};
    options.messageFd = fd;
    ASSERT_TRUE(child.Start(
        options,
        [&](const VxIpcMessage& m) {
          ASSERT_EQ(m.name, "LINE");
          events.push_back(m.fields.at(0));
        },
        [&](const VxChildExit& e) { events.push_back("end " + std::to_string(e.Status())); }));
    EXPECT_GT(child.Pid(), 0);
    EXPECT_EQ(child.Wait().Status(), 0);
    ASSERT_EQ(events.size(), 5001u);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(events[i], std::to_string(i));
    EXPECT_EQ(events.back(), "end 0");
    EXPECT_FALSE(child.Running());
    EXPECT_EQ(child.Pid(), 0);
  }
}

TEST(VxChildProcess, ExitCodesAndSignals) {
  struct Case {
    std::vector<std::string> arguments;
    int exitCode, signal, status;
  };
  const Case cases[] = {
      {{"exit", "0"}, 0, 0, 0},
      {{"exit", "7"}, 7, 0, 7},
      {{"exit", "255"}, 255, 0, 255},
      {{"signal", std::to_string(SIGTERM)}, -1, SIGTERM, 128 + SIGTERM},
      {{"signal", std::to_string(SIGUSR1)}, -1, SIGUSR1, 128 + SIGUSR1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    Peer peer;
    ASSERT_TRUE(peer.Start(c.arguments));
    const VxChildExit exit = peer.process.Wait();
    EXPECT_EQ(exit.exitCode, c.exitCode);
    EXPECT_EQ(exit.signal, c.signal);
    EXPECT_EQ(exit.Status(), c.status);
    ASSERT_TRUE(peer.exit.has_value());
    EXPECT_EQ(peer.exit->Status(), c.status);
  }
}

// The child starts in the folder given (a relative program path still
// means the caller's folder), and the caller's own folder stays.
TEST(VxChildProcess, WorkingFolder) {
  const std::string before = CurrentFolder();
  char pattern[] = "/tmp/vxipc-cwd.XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string folder = std::filesystem::canonical(pattern).string();
  const std::string relative = std::filesystem::relative(kPeerProgram, before).string();
  for (const std::string& program : {std::string(kPeerProgram), relative}) {
    SCOPED_TRACE(program);
    VxChildProcess child;
    VxIpcMessage said;
    VxChildOptions options;
    options.program = program;
    options.arguments = {"cwd"};
    options.workingDirectory = folder;
    ASSERT_TRUE(child.Start(
        options, [&](const VxIpcMessage& m) { said = m; }, nullptr));
    EXPECT_EQ(child.Wait().Status(), 0);
    EXPECT_EQ(said, (VxIpcMessage{"CWD", {folder}}));
    EXPECT_EQ(CurrentFolder(), before);
  }
  // Without a folder the child starts in the caller's.
  Peer peer;
  ASSERT_TRUE(peer.Start({"cwd"}));
  peer.process.Wait();
  EXPECT_EQ(peer.Said("CWD"), (VxIpcMessage{"CWD", {before}}));
  std::filesystem::remove_all(folder);
}

// Environment defaults reach the child only where the caller's environment
// does not name the variable; everything else is inherited.
TEST(VxChildProcess, EnvironmentDefaults) {
  ::setenv("VXIPC_TEST_SET", "mine", 1);
  ::unsetenv("VXIPC_TEST_UNSET");
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> defaults;
    VxIpcMessage expected;
  };
  const Case cases[] = {
      {"VXIPC_TEST_UNSET", {{"VXIPC_TEST_UNSET", "passive"}}, {"ENV", {"passive"}}},
      {"VXIPC_TEST_SET", {{"VXIPC_TEST_SET", "passive"}}, {"ENV", {"mine"}}},
      {"VXIPC_TEST_SET", {}, {"ENV", {"mine"}}},
      {"VXIPC_TEST_UNSET", {}, {"NOENV", {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.defaults.size()));
    VxChildProcess child;
    VxIpcMessage said;
    VxChildOptions options;
    options.program = kPeerProgram;
    options.arguments = {"env", c.name};
    options.environmentDefaults = c.defaults;
    ASSERT_TRUE(child.Start(
        options, [&](const VxIpcMessage& m) { said = m; }, nullptr));
    EXPECT_EQ(child.Wait().Status(), 0);
    EXPECT_EQ(said, c.expected);
  }
  // The caller's own environment is left as it was.
  EXPECT_EQ(std::getenv("VXIPC_TEST_UNSET"), nullptr);
  ::unsetenv("VXIPC_TEST_SET");
}

// Cancel: SIGTERM ends a child that lets it; one that ignores it gets
// SIGKILL after the grace time; with no grace set, SIGTERM only.
TEST(VxChildProcess, Cancel) {
  struct Case {
    const char* role;
    std::optional<milliseconds> killAfter;
    int signal;
  };
  const Case cases[] = {
      {"hang", milliseconds(5000), SIGTERM},
      {"stubborn", milliseconds(200), SIGKILL},
      {"stubborn", milliseconds(0), SIGKILL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    VxChildProcess child;
    bool ready = false;
    VxChildOptions options;
    options.program = kPeerProgram;
    options.arguments = {c.role};
    options.killAfter = c.killAfter;
    ASSERT_TRUE(child.Start(
        options, [&](const VxIpcMessage& m) { ready = m.name == "READY"; }, nullptr));
    while (!ready && child.Running()) child.ProcessPending(milliseconds(20));
    const auto start = Clock::now();
    child.Cancel();
    EXPECT_EQ(child.Wait().signal, c.signal);
    EXPECT_LT(Clock::now() - start, milliseconds(3000));
  }

  // No grace: the stubborn child outlives the cancel; going away, the
  // object still ends it.
  pid_t pid = 0;
  {
    VxChildProcess child;
    bool ready = false;
    VxChildOptions options;
    options.program = kPeerProgram;
    options.arguments = {"stubborn"};
    options.killAfter.reset();
    ASSERT_TRUE(child.Start(
        options, [&](const VxIpcMessage& m) { ready = m.name == "READY"; }, nullptr));
    while (!ready && child.Running()) child.ProcessPending(milliseconds(20));
    child.Cancel();
    child.ProcessPending(milliseconds(300));
    EXPECT_TRUE(child.Running());
    pid = child.Pid();
  }
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(VxChildProcess, ProgramBesideThisOne) {
  EXPECT_TRUE(std::filesystem::equivalent(VxProgramBesideThisOne("VexaIpcTestPeer"), kPeerProgram));
}

// A program that is missing, not executable or given a missing folder
// does not start, says why, and calls no handler.
TEST(VxChildProcess, FailedStarts) {
  char pattern[] = "/tmp/vxipc-start.XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  const std::string plain = folder + "/not-executable";
  { std::ofstream(plain) << "#!/bin/sh\nexit 0\n"; }
  ::chmod(plain.c_str(), 0644);
  struct Case {
    std::string program, folder;
  };
  const Case cases[] = {
      {folder + "/missing", ""},
      {plain, ""},
      {"", ""},
      {kPeerProgram, folder + "/no-such-folder"},
      {"sh", ""},  // no search along PATH
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " in " + c.folder);
    DebugCapture debug;
    VxChildProcess child;
    bool called = false;
    VxChildOptions options;
    options.program = c.program;
    options.arguments = {"exit", "0"};
    options.workingDirectory = c.folder;
    EXPECT_FALSE(child.Start(
        options, [&](const VxIpcMessage&) { called = true; }, [&](const VxChildExit&) { called = true; }));
    EXPECT_FALSE(child.Running());
    EXPECT_FALSE(child.ProcessPending(milliseconds(10)));
    EXPECT_FALSE(called);
    EXPECT_TRUE(debug.Has("Child process")) << debug.Text();
  }
  std::filesystem::remove_all(folder);
}

// Invalid lines are skipped, stderr goes to the debug channel, a last
// line without its end still counts.
TEST(VxChildProcess, BadLinesAndStderr) {
  DebugCapture debug;
  Peer mixed;
  ASSERT_TRUE(mixed.Start({"mixed"}));
  mixed.process.Wait();
  EXPECT_EQ(mixed.said, (std::vector<VxIpcMessage>{{"GOOD", {"1"}}, {"GOOD", {"2"}}, {"GOOD", {"3"}}}));
  EXPECT_TRUE(debug.Has("skipped a line")) << debug.Text();

  Peer talker;
  ASSERT_TRUE(talker.Start({"stderr", "a complaint"}));
  talker.process.Wait();
  EXPECT_TRUE(debug.Has("VexaIpcTestPeer: a complaint")) << debug.Text();
  EXPECT_EQ(talker.said, (std::vector<VxIpcMessage>{{"DONE", {}}}));
}

// The child has stdin, stdout, stderr and its message descriptor, nothing
// else of ours, even descriptors opened without close-on-exec.
TEST_F(IpcTest, ChildGetsNoDescriptorLeaks) {
  const int leaky = ::open("/dev/null", O_RDONLY);  // no O_CLOEXEC on purpose
  ASSERT_GE(leaky, 0);
  VxIpcEndpoint endpoint("leak-check");
  ASSERT_TRUE(endpoint.Listen());
  for (const int fd : {1, 5}) {
    VxChildProcess child;
    VxIpcMessage said;
    VxChildOptions options;
    options.program = kPeerProgram;
    options.arguments = {"fds", std::to_string(fd)};
    options.messageFd = fd;
    ASSERT_TRUE(child.Start(
        options, [&](const VxIpcMessage& m) { said = m; }, nullptr));
    child.Wait();
    EXPECT_EQ(said, (VxIpcMessage{"FDS", {fd == 1 ? "0,1,2" : "0,1,2,3,4,5"}}));
  }
  ::close(leaky);
}

// Children are reaped however they end, also when the object goes away
// while the child still runs.
TEST(VxChildProcess, NoZombies) {
  std::vector<pid_t> pids;
  {
    Peer quick, hanging;
    ASSERT_TRUE(quick.Start({"exit", "3"}));
    ASSERT_TRUE(hanging.Start({"hang"}));
    ASSERT_TRUE(hanging.AwaitSaid("READY"));
    pids = {quick.process.Pid(), hanging.process.Pid()};
    quick.process.Wait();
  }  // the hanging one is cancelled and reaped here
  for (const pid_t pid : pids) {
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_NE(::kill(pid, 0), 0);
  }
}

}  // namespace
}  // namespace ipc_test
