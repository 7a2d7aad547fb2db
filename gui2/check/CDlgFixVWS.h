#pragma once
// CDlgFixVWS: the window of the forward-intersection check (VxFixVwsCheck)
// of a project: the pixel limit with its arrows (never below 0.1 by the
// arrows; a typed smaller limit stays), the two-photo and target switches,
// the point-number bounds of the targets' filter, the four counts of the
// last run, and "Durchführen!", "Abbrechen", "OK".
//
// The bounds are kept under "VwsCheckMinId" and "VwsCheckMaxId" of the
// user's key: read when the window opens, written on OK as last read (when
// it opened or at the last run). Escape and the close box cancel.

#include "gui2/check/VxFixVwsCheck.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class VxProject;

class CDlgFixVWS : public QDialog, public CWinPosSize {
  Q_OBJECT

 public:
  explicit CDlgFixVWS(VxProject* project, QWidget* parent = nullptr);
  ~CDlgFixVWS() override;

  VxFixVwsCheck& Check() { return m_Check; }

  // The controls, for the tests.
  QLineEdit* LimitEdit() const { return m_pLimit; }
  QToolButton* LimitUp() const { return m_pUp; }
  QToolButton* LimitDown() const { return m_pDown; }
  QCheckBox* TwoPhotoCheck() const { return m_pTwoPhoto; }
  QCheckBox* TargetCheck() const { return m_pTargets; }
  QLineEdit* LowestEdit() const { return m_pLowest; }
  QLineEdit* HighestEdit() const { return m_pHighest; }
  QPushButton* RunButton() const { return m_pRun; }
  // The four counts as shown: working, failed, remaining, removed.
  QString ResultText(int index) const;
  bool ResultsEnabled() const;
  double GetLimit() const { return m_dLimit; }

 public slots:
  void accept() override;
  void reject() override;

 private:
  void BuildLayout();
  void UpdateData(bool save);
  void OnStep(bool up);
  void OnRun();
  void EnableResults(bool on);

  VxFixVwsCheck m_Check;
  double m_dLimit = 1.0;
  bool m_bTwoPhoto = false;
  bool m_bTargets = false;
  int m_nLowest = 0;
  int m_nHighest = 0;
  QString m_Results[4];

  QLineEdit* m_pLimit = nullptr;
  QToolButton* m_pUp = nullptr;
  QToolButton* m_pDown = nullptr;
  QCheckBox* m_pTwoPhoto = nullptr;
  QCheckBox* m_pTargets = nullptr;
  QLineEdit* m_pLowest = nullptr;
  QLineEdit* m_pHighest = nullptr;
  QLabel* m_pResultLabels[4] = {};
  QLabel* m_pResultValues[4] = {};
  QPushButton* m_pRun = nullptr;
  bool m_bClosed = false;
};
