#pragma once
// VXBundleAdjustBatch: the bundle driver without a user interface. Its hooks
// answer from a small script: every photo selected, the local system, the
// rejected points (with the keep flags the driver proposes) and the
// distances accepted, each result repeated a given number of times and then
// accepted. Nobody looks at an earlier result again: a repeat pass that gives
// no result (engine failure, cancel, time limit) ends the run as failed, and
// nothing goes into the project. RunKavrin runs the engine through an engine runner
// (VxKavrinEngineRunner.h): the engine's set-up and engine errors become the
// status events 16 and 17, and every progress line has the driver read
// "KAVRIN.MSG" and calls the progress callback.

#include <functional>
#include <string>
#include <utility>

#include "adjust/runner/VxKavrinEngineRunner.h"
#include "compute/orient/VXBundleAdjust.h"

class VXBundleAdjustBatch : public VXBundleAdjust {
 public:
  using ProgressCallback = std::function<void(const KavrinMsgTag& record)>;
  using StatusCallback = std::function<void(const VxBundleStatusInfo& info)>;
  using ResultCallback = std::function<void(VXBundleAdjust& driver)>;

  VXBundleAdjustBatch(VxProject* project, VxKavrinEngineRunner runner);
  ~VXBundleAdjustBatch() override;

  // The result hook answers repeat this many times, then accept.
  void SetRepeats(int repeats) { m_nRepeatsLeft = repeats; }
  // Stops a run when it answers true (see VxKavrinEngineRunner.h).
  void SetCancelPredicate(VxKavrinCancelPredicate cancel) { m_Cancel = std::move(cancel); }
  // Stops a run after that many seconds; 0: no limit.
  void SetWallTimeLimit(double seconds) { m_dWallTimeLimit = seconds; }
  void SetProgressCallback(ProgressCallback progress) { m_OnProgress = std::move(progress); }
  void SetStatusCallback(StatusCallback status) { m_OnStatus = std::move(status); }
  // Called with every result before the result hook answers.
  void SetResultCallback(ResultCallback result) { m_OnResult = std::move(result); }

  // The runner status of the last run; -1 before any.
  int GetLastRunnerStatus() const { return m_nLastRunnerStatus; }
  // The results offered to the result hook, one per pass.
  int GetResultsOffered() const { return m_nResultsOffered; }
  // The last progress record read.
  const KavrinMsgTag& GetProgressRecord() const { return m_Message; }

  bool DlgSelPhotos() override;
  bool DlgSelKoordSys() override;
  bool DlgNotValidVWS() override;
  bool DlgAob() override;
  int DlgBundleResult() override;
  bool GuiShowStatus(const VxBundleStatusInfo& info) override;
  bool RunKavrin() override;
  bool PrepareRedoGlobal() override;

 protected:
  bool OffersEarlierResult() const override { return false; }

 private:
  // One notify line of the loader.
  void OnEngineLine(const std::string& line);

  VxKavrinEngineRunner m_Runner;
  VxKavrinCancelPredicate m_Cancel;
  double m_dWallTimeLimit = 0;
  ProgressCallback m_OnProgress;
  StatusCallback m_OnStatus;
  ResultCallback m_OnResult;
  int m_nRepeatsLeft = 0;
  int m_nLastRunnerStatus = -1;
  int m_nResultsOffered = 0;
  KavrinMsgTag m_Message{};
};
