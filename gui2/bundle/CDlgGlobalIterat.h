#pragma once
// CDlgGlobalIterat: the modal progress window of a bundle run with the GUI.
// When it opens it has its driver start the engine on a worker thread
// (VXBundleAdjustGUI::RunKavrinThread); the runner's lines arrive as posted
// messages. Every tick (500 ms) and on every "MSG_KAVRINDATA1" it reads
// "KAVRIN.MSG" through the driver on the GUI thread and shows its fourteen
// fields with the start time, the time now and the time elapsed (hours
// within the day). Set-up and engine errors go to the driver's status
// events (a box each); the end line "KAVRYNTHREADEND" gives the success
// flag, and the dialog closes once the runner has returned right after it.
//
// "Abbrechen" asks the runner to stop; the dialog still closes only when the
// run has ended. After that cancel, the engine's answer to it (104, 85, a
// termination) is only logged. Escape and the close box do nothing. A
// runner that could not start the loader (127) gives "Can´t Start Kavrin!"
// and a level-1 log line; a loader ended by signal n a box saying so.

#include "compute/orient/KavrinMsgTag.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QDialog>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class VXBundleAdjustGUI;
class VxMsgTarget;
class VxQtMsgTarget;

class CDlgGlobalIterat : public QDialog, public CWinPosSize {
  Q_OBJECT

 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // The clock (default: the process clock, VxGetClock) gives the start time at
  // construction and the time of every tick.
  explicit CDlgGlobalIterat(QWidget* parent = nullptr, Clock clock = {},
                            std::chrono::milliseconds tick = std::chrono::milliseconds(500));
  ~CDlgGlobalIterat() override;

  void SetDriver(VXBundleAdjustGUI* driver) { m_pDriver = driver; }
  // Opens the dialog: first display, engine started (a failed start shows
  // "Can´t Start Kavrin!" and returns 0 at once), timer, modal loop.
  int exec() override;

  // The end line's flag (0 until it came).
  int GetSuccess() const { return m_nSuccess; }
  bool WasCancelled() const { return m_bCancelled; }
  // Where the runner's lines are posted.
  VxMsgTarget* MsgTarget();

  // What the window shows: field 1 ... 14 of the record, and the times.
  QString FieldText(int line) const;
  QString StartTimeText() const { return m_StartText; }
  QString CurrentTimeText() const { return m_CurrentText; }
  QString DurationText() const { return m_DurationText; }
  QPushButton* CancelButton() const { return m_pCancel; }

  // The messages of a run (registered names, the same in every dialog):
  // the runner's four lines, and the runner's return with its status.
  static unsigned MsgData1();
  static unsigned MsgThreadEnd();
  static unsigned MsgSetupError();
  static unsigned MsgKavrinError();
  static unsigned MsgRunnerEnd();

  // "hh:mm:ss" of a local time, and of a span with the hours within the day.
  static QString FormatLocalTime(std::chrono::system_clock::time_point time);
  static QString FormatDuration(std::chrono::system_clock::duration span);

 public slots:
  void reject() override;  // Escape: nothing

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildLayout();
  void OnTimer();
  void OnMessage(unsigned msg, std::uintptr_t wParam);
  void OnRunnerEnd(int status);
  void OnCancel();
  void RefreshFromMessageFile();
  void ShowData();

  VXBundleAdjustGUI* m_pDriver = nullptr;
  Clock m_Clock;
  std::chrono::system_clock::time_point m_Start;
  KavrinMsgTag m_Record{};
  int m_nDisplayReady = 0;
  int m_nSuccess = 0;
  bool m_bCancelled = false;
  QString m_StartText;
  QString m_CurrentText;
  QString m_DurationText;
  QLabel* m_pFields[KavrinMsgTag::kFields] = {};
  QLabel* m_pStartLabel = nullptr;
  QLabel* m_pCurrentLabel = nullptr;
  QLabel* m_pDurationLabel = nullptr;
  QPushButton* m_pCancel = nullptr;
  QTimer* m_pTimer = nullptr;
  std::unique_ptr<VxQtMsgTarget> m_pTarget;
};
