#pragma once
// The one-bar progress dialog (451): a text line and a bar. GUI thread
// only; any thread reports through CDlgTextProgressSingleton.

#include "mfcutil/progress/VxProgressDialog.h"
#include "mfcutil/progress/VxProgressMath.h"

class CDlgTextProgress : public VxProgressDialog {
  Q_OBJECT

 public:
  explicit CDlgTextProgress(QWidget* parent = nullptr);
  ~CDlgTextProgress() override;

  void SetTextInfo(const QString& text);
  // A percentage; an equal one changes nothing (and does not pump).
  void SetProgressBar(int percent);
  // current of total (a total of 0 counts as 1), kept for IncProgressBar.
  void SetProgressBar(int current, int total);
  // One more of the kept total.
  void IncProgressBar();

  QLabel* TextLine() const { return m_pText; }
  CTextProgressCtrl* Bar() const { return m_pBar; }

 private:
  QLabel* m_pText;
  CTextProgressCtrl* m_pBar;
  int m_nLastPos = 0;
  VxProgressCounter m_Counter;
};
