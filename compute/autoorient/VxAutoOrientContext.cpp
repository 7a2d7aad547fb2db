/*
 * Runs the external engine for the automatic orientation in a private folder that lives as long as
 * the context. The constructor creates the folder, RunEngine passes it to the runner with a cancel
 * test and a time limit, and the destructor removes it. An engine that cannot start sets a flag
 * that IsCancelled reports like a user's stop, so the calling loops end.
 */
#include "compute/autoorient/VxAutoOrientContext.h"

#include "core/base/VxLogger.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <linux/magic.h>
#include <stdlib.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// Where the engine's input and result files go: a memory file system when
// the machine has one and the user named no temporary folder (the engine
// writes and reads them once per bundle pass, hundreds of times per run),
// else the temporary folder.
std::filesystem::path EngineParentDirectory() {
  struct statfs info {};
  // A TMPDIR that is set but empty also counts as the user's choice. Creating entries in a folder
  // takes both write and search permission.
  if (!std::getenv("TMPDIR") && ::statfs("/dev/shm", &info) == 0 && info.f_type == TMPFS_MAGIC &&
      ::access("/dev/shm", W_OK | X_OK) == 0)
    return "/dev/shm";
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  return error ? std::filesystem::path("/tmp") : temp;
}

}  // namespace

VxAutoOrientContext::VxAutoOrientContext(VxKavrinEngineRunner runner, VxAutoMeasureComm* comm)
    : m_Runner(std::move(runner)), m_pComm(comm) {
  // mkdtemp replaces the X's in place, hence the modifiable string. On failure m_EngineDirectory
  // stays empty and RunEngine refuses to start.
  std::string pattern = (EngineParentDirectory() / "vexa-engine-XXXXXX").string();
  if (::mkdtemp(pattern.data()))
    m_EngineDirectory = pattern;
  else
    VxApplicationLogger::Log(1, "Automatic orientation: no folder for the engine files in %s", pattern.c_str());
}

VxAutoOrientContext::~VxAutoOrientContext() {
  if (m_EngineDirectory.empty()) return;
  std::error_code error;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(m_EngineDirectory, error);
}

bool VxAutoOrientContext::IsCancelled() const { return m_bEngineMissing || (m_pComm && m_pComm->m_Cancel.load() != 0); }

void VxAutoOrientContext::Post(unsigned int message, unsigned int wParam, unsigned int lParam) {
  if (!m_pComm) return;
  if (m_BeforePost) m_BeforePost();
  m_pComm->Send(message, wParam, lParam);
}

int VxAutoOrientContext::RunEngine(const VxKavrinLineHandler& onLine) {
  if (!m_Runner || m_EngineDirectory.empty()) {
    m_bEngineMissing = true;
    return kKavrinRunnerNotStarted;
  }
  VxAutoMeasureComm* comm = m_pComm;
  // Tests the user's stop only; without a channel it never cancels.
  const VxKavrinCancelPredicate cancel = [comm] { return comm && comm->m_Cancel.load() != 0; };
  const auto start = std::chrono::steady_clock::now();
  const int status = m_Runner(m_EngineDirectory, onLine, cancel, m_dWallTimeLimit);
  // Runs that did not start count here too, but calls refused above do not.
  m_dEngineSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ++m_nEngineRuns;
  if (status == kKavrinRunnerNotStarted) m_bEngineMissing = true;
  return status;
}
