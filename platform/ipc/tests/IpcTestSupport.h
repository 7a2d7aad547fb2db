#pragma once
// Shared pieces of the message-channel tests: a private endpoint folder per
// test, captured debug and log lines, and the peer program.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxLogger.h"
#include "platform/ipc/VxChildProcess.h"
#include "platform/ipc/VxIpcEndpoint.h"

namespace ipc_test {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

inline const char* const kPeerProgram = VEXA_IPC_TEST_PEER;

// Every test gets its own endpoint folder (kept short: socket paths are
// limited) and the peers it starts inherit it.
class IpcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vxipc-test.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    ::setenv("VEXA_IPC_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("VEXA_IPC_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
};

// Text collected from any thread.
class CapturedText {
 public:
  void Add(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    text_ += text;
  }
  bool Has(const std::string& part) const { return Text().find(part) != std::string::npos; }
  std::string Text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

// Collects what reaches the debug channel while it lives.
class DebugCapture : public CapturedText {
 public:
  DebugCapture() {
    VxSetDebugSink([this](const char* text) { Add(text); });
  }
  ~DebugCapture() { VxResetDebugSink(); }
};

// Collects the application log ("<level>:<text>" lines) while it lives.
class LogCapture : public VxLogger, public CapturedText {
 public:
  LogCapture() : VxLogger(4) {
    master_.SetFormat("$mesg");
    master_.AddLogger(this);
    previous_ = VxApplicationLogger::GetMasterLogger();
    VxApplicationLogger::RegisterMasterLogger(&master_);
  }
  ~LogCapture() override {
    VxApplicationLogger::RegisterMasterLogger(previous_);
    master_.SubtractLogger(this);
  }
  int Log(int level, const char* text) override {
    Add(std::to_string(level) + ":" + text + "\n");
    return 1;
  }

 private:
  VxMasterLogger master_;
  VxMasterLogger* previous_ = nullptr;
};

// A peer program run as a child; its stdout messages are collected.
struct Peer {
  VxChildProcess process;
  std::vector<VxIpcMessage> said;
  std::optional<VxChildExit> exit;

  bool Start(const std::vector<std::string>& arguments, const std::string& workingDirectory = "") {
    VxChildOptions options;
    options.program = kPeerProgram;
    options.arguments = arguments;
    options.workingDirectory = workingDirectory;
    return process.Start(
        options, [this](const VxIpcMessage& m) { said.push_back(m); }, [this](const VxChildExit& e) { exit = e; });
  }
  // Lets the peer's output in until it has said the name (or gave up).
  bool AwaitSaid(const std::string& name, milliseconds limit = milliseconds(10000)) {
    const auto end = Clock::now() + limit;
    for (;;) {
      for (const VxIpcMessage& m : said) {
        if (m.name == name) return true;
      }
      if (!process.Running() || Clock::now() >= end) return false;
      process.ProcessPending(milliseconds(20));
    }
  }
  // The first message of that name, or an empty one.
  VxIpcMessage Said(const std::string& name) const {
    for (const VxIpcMessage& m : said) {
      if (m.name == name) return m;
    }
    return {};
  }
};

// Serves the endpoint (and the peers' output) until the condition holds or
// the time is up; returns the condition.
template <typename Condition>
bool ServeUntil(VxIpcEndpoint& endpoint, std::vector<Peer*> peers, Condition done,
                milliseconds limit = milliseconds(10000)) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() >= end) return false;
    endpoint.ProcessPending(milliseconds(5));
    for (Peer* p : peers) p->process.ProcessPending();
  }
  return true;
}

}  // namespace ipc_test
