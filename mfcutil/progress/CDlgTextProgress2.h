#pragma once
// The two-bar progress dialog (452): a text line and two bars. GUI thread
// only; any thread reports through CDlgTextProgress2Singleton.

#include "mfcutil/progress/VxProgressDialog.h"

class CDlgTextProgress2 : public VxProgressDialog {
  Q_OBJECT

 public:
  explicit CDlgTextProgress2(QWidget* parent = nullptr);
  ~CDlgTextProgress2() override;

  void SetTextInfo(const QString& text);
  // Each returns the bar's position afterwards; an equal percentage
  // changes nothing (and does not pump).
  int SetProgressBar1(int percent);
  int SetProgressBar2(int percent);

  QLabel* TextLine() const { return m_pText; }
  CTextProgressCtrl* Bar1() const { return m_pBar1; }
  CTextProgressCtrl* Bar2() const { return m_pBar2; }

 private:
  QLabel* m_pText;
  CTextProgressCtrl* m_pBar1;
  CTextProgressCtrl* m_pBar2;
  int m_nLastPos1 = 0;
  int m_nLastPos2 = 0;
};
