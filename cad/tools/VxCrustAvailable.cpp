/*
 * Answers whether the reconstruction program can run by asking a replaceable check, whose default
 * version looks for an executable file beside the running program and then in the install folder,
 * and remembers what it found.
 */
#include "cad/tools/VxCrustAvailable.h"

#include <unistd.h>

#include <optional>
#include <utility>

#include "mfcutil/helpers/VxInstallFolder.h"
#include "platform/ipc/VxChildProcess.h"

namespace vexatools {

namespace {
std::function<bool()>& Check() {
  static std::function<bool()> check;
  return check;
}
}  // namespace

bool IsVexaCrustAvailable() {
  try {
    // The first test guards against an empty function, whose call would throw
    // std::bad_function_call; an exception from the check itself counts as false.
    return Check() && Check()();
  } catch (...) {
    return false;
  }
}

void SetVexaCrustAvailableCheck(std::function<bool()> check) { Check() = std::move(check); }

std::string FindCrustProgram(const std::string& name) {
  const std::string beside = VxProgramBesideThisOne(name);
  if (::access(beside.c_str(), X_OK) == 0) return beside;
  std::string folder;
  if (FindInstallFolderOfFile(folder, name)) {
    const std::string path = JoinInstallFolder(folder, name);
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

void InstallVexaCrustCheck() {
  // A check set before (a test's) stays.
  if (Check()) return;
  SetVexaCrustAvailableCheck([answer = std::optional<bool>()]() mutable {
    if (!answer) answer = !FindCrustProgram("VexaCrust").empty();
    return *answer;
  });
}

}  // namespace vexatools
