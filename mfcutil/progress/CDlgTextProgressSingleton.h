#pragma once
// The process's one one-bar progress dialog, for any module and any
// thread: the first call creates and shows it, later calls update it,
// DestroyWindow ends it. Callers follow Show, then SetTextInfo and
// SetProgressBar in their loop, then DestroyWindow.
//
// Off the GUI thread the calls only record what is to be shown; the GUI
// thread shows it when its event loop runs next (VxProgressSingletonCore).

#include <QString>

class CDlgTextProgress;

class CDlgTextProgressSingleton {
 public:
  // The dialog, created when there is none. Null off the GUI thread.
  static CDlgTextProgress* Dlg();
  static void Show();
  static void Hide();
  static void SetTextInfo(const QString& text);
  static void SetProgressBar(int percent);
  // current of total; a total of 0 counts as 1 (5 of 0 is 500 %).
  static void SetProgressBar(int current, int total);
  static void IncProgressBar();
  static void PeekAndPumpMessages();
  // Whether a dialog exists (creates none).
  static bool IsDlgRunning();
  // Destroys the dialog; nothing when there is none.
  static void DestroyWindow();

 protected:
  CDlgTextProgressSingleton() = default;
};
