#pragma once
// The state behind a process-wide progress dialog, reachable from any
// thread. Every operation changes a mutex-guarded state (created, shown,
// text, bar positions, the counted form); the dialog on the GUI thread is
// made to match it: at once when the caller is the GUI thread, otherwise
// by one queued update that gathers every change made before it runs. A
// caller off the GUI thread never waits for the GUI thread, so a GUI
// thread that waits for that caller cannot deadlock. Without a
// QApplication only the state is kept.

#include "mfcutil/progress/VxProgressMath.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <mutex>

class VxProgressDialog;

class VxProgressSingletonCore {
 public:
  // Makes a new dialog (without parent) on the GUI thread; it has bars
  // bars, set with setBar.
  using Factory = std::function<VxProgressDialog*()>;
  using TextSetter = std::function<void(VxProgressDialog*, const QString&)>;
  using BarSetter = std::function<void(VxProgressDialog*, int bar, int percent)>;

  VxProgressSingletonCore(int bars, Factory factory, TextSetter setText, BarSetter setBar);
  VxProgressSingletonCore(const VxProgressSingletonCore&) = delete;
  VxProgressSingletonCore& operator=(const VxProgressSingletonCore&) = delete;

  // The dialog, created when there is none; null off the GUI thread (the
  // dialog is then created by the queued update).
  VxProgressDialog* Dialog();
  void SetVisible(bool visible);
  void SetText(const QString& text);
  // Returns percent.
  int SetPosition(int bar, int percent);
  // The counted form of bar 0.
  int SetCounted(int current, int total);
  int Increment();
  // On the GUI thread: brings the dialog up to date and handles pending
  // events except user input; elsewhere nothing.
  void Pump();
  bool IsRunning() const;
  // Destroys the dialog; nothing when there is none.
  void Destroy();

 private:
  struct State {
    bool created = false;
    bool visible = false;
    QString text;
    int position[2] = {0, 0};
    VxProgressCounter counter;
    unsigned generation = 0;  // a new dialog for every creation
  };

  // Creates the state's dialog when there is none; call with the lock held.
  void EnsureCreated();
  // Call after a change, with the lock held (it is released).
  void Changed(std::unique_lock<std::mutex>& lock);
  void Apply();
  void Reconcile(const State& state);
  void DeleteDialog();
  void DialogDestroyed(unsigned generation);

  const int m_nBars;
  Factory m_Factory;
  TextSetter m_SetText;
  BarSetter m_SetBar;

  mutable std::mutex m_Mutex;
  State m_State;
  bool m_bQueued = false;

  // GUI thread only.
  QPointer<VxProgressDialog> m_pDlg;
  unsigned m_nDlgGeneration = 0;
  bool m_bApplying = false;
  bool m_bApplyAgain = false;
  bool m_bDeleting = false;
};
