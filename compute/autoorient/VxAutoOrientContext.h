#pragma once
// What the stages of one automatic orientation run share: how the bundle
// engine is run (the engine runner of the bundle driver, with the run's
// cancel flag and wall-time limit), the run's private engine directory,
// the run's seed, and the count and time of the engine runs.
//
//   VxAutoOrientContext context(runner, &GetMeasureComm());
//   if (!context.HasEngineDirectory()) ...no temporary folder...
//   int status = context.RunEngine(onLine);
//
// The engine directory is made with mkdtemp in /dev/shm (a memory file
// system; unless TMPDIR names a folder), else in the system's temporary
// folder, when the context is made and removed with everything in it when
// the context ends, whatever the outcome; no other run shares it, and
// nothing is written into the working directory or the project's folder.

#include "adjust/runner/VxKavrinEngineRunner.h"

#include <cstdint>
#include <functional>
#include <string>

class VxAutoMeasureComm;

class VxAutoOrientContext {
 public:
  // comm (may be null) supplies the cancel flag.
  explicit VxAutoOrientContext(VxKavrinEngineRunner runner = VxKavrinEngineRunner(), VxAutoMeasureComm* comm = nullptr);
  VxAutoOrientContext(const VxAutoOrientContext&) = delete;
  VxAutoOrientContext& operator=(const VxAutoOrientContext&) = delete;
  virtual ~VxAutoOrientContext();

  bool HasEngineDirectory() const { return !m_EngineDirectory.empty(); }
  const std::string& GetEngineDirectory() const { return m_EngineDirectory; }

  // The run must stop: the cancel flag of the communication object is set,
  // or the engine could not be started (nothing more can be computed).
  bool IsCancelled() const;
  // An engine run could not be started (no runner, no engine directory, or
  // the loader program is missing).
  bool IsEngineMissing() const { return m_bEngineMissing; }
  // Posts a progress message through the communication object (nothing
  // without one).
  void Post(unsigned int message, unsigned int wParam, unsigned int lParam);
  // Called on the posting thread just before each message goes out (the
  // run copies its figures for the page there).
  void SetBeforePost(std::function<void()> hook) { m_BeforePost = std::move(hook); }
  // Runs the engine on the engine directory through the runner, with the
  // cancel flag and the wall-time limit; counts the run and its time. The
  // runner's status: 127 without a runner or an engine directory.
  int RunEngine(const VxKavrinLineHandler& onLine);

  void SetWallTimeLimit(double seconds) { m_dWallTimeLimit = seconds; }
  double GetWallTimeLimit() const { return m_dWallTimeLimit; }
  void SetSeed(std::uint32_t seed) { m_nSeed = seed; }
  std::uint32_t GetSeed() const { return m_nSeed; }
  int GetEngineRuns() const { return m_nEngineRuns; }
  double GetEngineSeconds() const { return m_dEngineSeconds; }

 private:
  VxKavrinEngineRunner m_Runner;
  VxAutoMeasureComm* m_pComm;
  std::string m_EngineDirectory;
  double m_dWallTimeLimit = 0.0;
  std::uint32_t m_nSeed = 1;
  int m_nEngineRuns = 0;
  bool m_bEngineMissing = false;
  double m_dEngineSeconds = 0.0;
  std::function<void()> m_BeforePost;
};
