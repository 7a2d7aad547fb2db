#pragma once
// "CAD Zeichnung in Bilder einblenden": the list of the drawing elements
// superimposed on the photos, where the user hides single elements, deletes
// all and chooses whether drawing changes reach the photos continuously.
// "Objekte selektieren" ends the dialog with kSelectObjects so that the CAD
// command lets the user pick entities and opens it again. Outside a CAD
// host nobody answers that request: the button and the continuous-update
// box are disabled there.
//
// Changes to the elements (visibility, deletion) take effect at once, also
// when the dialog is cancelled; only the check box waits for OK.

#include <QDialog>

#include <memory>

class CCadSuperImpListCtrl;
class CWinPosSize;
class QCheckBox;
class QLabel;
class QPushButton;

class CDlgCadSuperimposition : public QDialog {
  Q_OBJECT

 public:
  // The dialog's results: OK, Cancel, and the request to select entities.
  static constexpr int kIdOk = 1;
  static constexpr int kIdCancel = 2;
  static constexpr int kSelectObjects = -1;

  explicit CDlgCadSuperimposition(QWidget* parent = nullptr);
  ~CDlgCadSuperimposition() override;

  // The continuous-update flag: set before the run, read after it (taken
  // over from the check box on OK only).
  int m_bContinuousUpdate = 0;

  // Runs the dialog modally: kIdOk, kIdCancel or kSelectObjects.
  int DoModal();

  CCadSuperImpListCtrl* List() const { return m_pList; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void OnInitDialog();
  void OnSelectObjects();
  void OnDeleteAll();

  std::unique_ptr<CWinPosSize> m_pWinPos;
  CCadSuperImpListCtrl* m_pList;
  QPushButton* m_pSelect;
  QLabel* m_pCount;
  QCheckBox* m_pContinuous;
  bool m_bInitDone = false;
};

// The launcher: runs the dialog with the flag in and copies it back
// whatever the result; returns the dialog's result.
int VxDoDlgCadSuperimposition(bool& continuousUpdate, QWidget* parent);
