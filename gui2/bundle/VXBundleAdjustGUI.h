#pragma once
// VXBundleAdjustGUI: the bundle driver (VXBundleAdjust) with the GUI's
// status events, wait cursor and engine runs.
//
// The engine runs through an engine runner (VxKavrinEngineRunner.h; the
// program registers kloader's with VxRegisterGui2) on the driver's engine
// directory, never on the process's current directory:
//   - without the dialog (constructed with runWithoutDialog) on the calling
//     thread, its lines unused; true unless the loader could not start;
//   - with the dialog, CDlgGlobalIterat starts the run on a worker thread
//     (RunKavrinThread), which posts the runner's lines to the dialog; the
//     end line's flag is the answer.
// Status events become log lines, progress-bar steps and, for the engine's
// and its set-up's errors, a box through VxPrompts (unattended: a log line).
//
// The hooks run the global orientation's dialogs (gui2/global) modally
// without a parent window.

#include "adjust/runner/VxKavrinEngineRunner.h"
#include "compute/orient/VXBundleAdjust.h"
#include "core/base/VxWorkerThread.h"

#include <QString>

#include <atomic>
#include <chrono>

class CDlgGlobalIterat;
class VxMsgTarget;
class VxPhoto;

class VXBundleAdjustGUI : public VXBundleAdjust {
 public:
  explicit VXBundleAdjustGUI(VxProject* project = nullptr, bool runWithoutDialog = false);
  ~VXBundleAdjustGUI() override;

  bool GuiShowStatus(const VxBundleStatusInfo& info) override;
  bool DlgSelPhotos() override;
  bool DlgSelKoordSys() override;
  bool DlgNotValidVWS() override;
  bool DlgAob() override;
  int DlgBundleResult() override;
  // The camera calibration result; true.
  bool DlgBundleKameraResult();
  bool RunKavrin() override;
  void WaitCursor(bool on) override;

  // Starts the engine on a worker thread; its lines and, last, the runner's
  // status are posted to the dialog (CDlgGlobalIterat's messages). False
  // when there is no runner or no thread could be started.
  bool RunKavrinThread(CDlgGlobalIterat* dialog);
  // Asks the running engine to stop (the runner removes the message file,
  // then terminates the loader after its grace time). Any thread.
  void CancelKavrin() { m_bCancel.store(true); }
  bool IsCancelRequested() const { return m_bCancel.load(); }
  // Waits for the worker of RunKavrinThread (nothing when none runs).
  void JoinKavrinThread();

  // The log line and the box text of an error event (16 set-up, 17 engine):
  // 3088 followed by the error's text.
  static QString ErrorStatusText(const VxBundleStatusInfo& info);
  bool HoldsWaitCursor() const { return m_bWaitCursor; }

  // The runner of this driver; by default the one VxRegisterGui2 set.
  void SetEngineRunner(VxKavrinEngineRunner runner) { m_Runner = std::move(runner); }
  static void SetDefaultEngineRunner(VxKavrinEngineRunner runner);
  static const VxKavrinEngineRunner& GetDefaultEngineRunner();

 private:
  bool m_bWaitCursor = false;
  bool m_bRunWithoutDialog;
  VxKavrinEngineRunner m_Runner;
  std::atomic<bool> m_bCancel{false};
  VxWorkerThread m_Loader;
};

// The one-line text of a camera calibration: date ("%d.%m.%y" of now, local
// time), the camera's name, fixed words, the image size of the photo (1 and
// 1 without one), the adjusted c, xH, yH, R1, R2, r0 and their accuracies,
// then the correlation matrix with every run of blanks turned into one tab.
// Numbers in the C locale; no line end. The date is that of the process
// clock (VxGetClock) unless a time is given.
QString KalibCameraLine(const VXKalibCamera& kalib, const VxPhoto* photo);
// Every run of blanks of the text as one tab, as the calibration line has
// it: runs of 9, 8, ... 1 blanks become tabs, then "\t\t\t" and "\t\t" one.
QString VxBlankRunsToTabs(QString text);
QString KalibCameraLine(const VXKalibCamera& kalib, const VxPhoto* photo, std::chrono::system_clock::time_point now);
