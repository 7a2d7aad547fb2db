#pragma once
// The process's one two-bar progress dialog, for any module and any
// thread (see CDlgTextProgressSingleton).

#include <QString>

class CDlgTextProgress2;

class CDlgTextProgress2Singleton {
 public:
  // The dialog, created when there is none. Null off the GUI thread.
  static CDlgTextProgress2* Dlg();
  static void Show();
  static void Hide();
  static void SetTextInfo(const QString& text);
  // Each returns the bar's position afterwards.
  static int SetProgressBar1(int percent);
  static int SetProgressBar2(int percent);
  static int SetProgressBar1(int current, int total);
  static int SetProgressBar2(int current, int total);
  // (1 − (total − current) / total) × 100, truncated; a total of 0 counts as 1.
  static int CalcPercent(int current, int total);
  static void PeekAndPumpMessages();
  static bool IsDlgRunning();
  static void DestroyWindow();

 protected:
  CDlgTextProgress2Singleton() = default;
};
