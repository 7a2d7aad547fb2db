#pragma once
// "Réseaumessung - Photo auswählen": the photo of a réseau measurement, its
// comment and réseau description, and the two crosses to pre-measure. The
// photo number's arrows go to the next or previous photo, a typed number
// selects that photo (a new one when the project has none of it); the
// réseau arrows go through the project's réseau descriptions. "&Messen"
// moves the measurement to its pre-measurement, "Abbrechen" ends it.
// Modal, though not blocking: it runs on the event loop.

#include <QDialog>

#include <memory>

class CGLPhotoCtrl;
class CWinPosSize;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class VxReseaumessungGUI;

class CDlgReseauPhotoSelect : public QDialog {
  Q_OBJECT

 public:
  CDlgReseauPhotoSelect(VxReseaumessungGUI* measurement, QWidget* parent = nullptr);
  ~CDlgReseauPhotoSelect() override;

  // Shows the dialog application-modal and returns at once.
  void Open();
  // The measurement is gone: the dialog hides and does nothing any more.
  void Detach();

  // Fields and buttons (for the measurement's tests and scripts).
  QSpinBox* PhotoNumber() const { return m_pNumber; }
  QLineEdit* FileField() const { return m_pFile; }
  QLineEdit* CommentField() const { return m_pComment; }
  QLineEdit* ReseauField() const { return m_pReseau; }
  QToolButton* ReseauNext() const { return m_pReseauNext; }
  QToolButton* ReseauPrevious() const { return m_pReseauPrev; }
  QLineEdit* Cross1() const { return m_pCross1; }
  QLineEdit* Cross2() const { return m_pCross2; }
  QPushButton* ExternButton() const { return m_pExtern; }
  QPushButton* OtherFileButton() const { return m_pOtherFile; }
  QPushButton* MeasureButton() const { return m_pMeasure; }
  QPushButton* CancelButton() const { return m_pCancel; }
  CGLPhotoCtrl* ReseauView() const { return m_pView; }

  // The buttons' work.
  void OnMeasure();
  void OnCancel();
  void OnExtern();
  void OnOtherReseaufile();
  // Shows what the measurement holds now.
  void Refresh();

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void OnNumberStep(int steps);
  void OnNumberTyped();
  void OnCrossesTyped();
  void OnViewClicked();
  void StoreComment();
  void End(bool measure);

  VxReseaumessungGUI* m_pRm = nullptr;  // not owned; null once detached
  QSpinBox* m_pNumber = nullptr;
  QLineEdit* m_pFile = nullptr;
  QLineEdit* m_pComment = nullptr;
  QLineEdit* m_pReseau = nullptr;
  QToolButton* m_pReseauNext = nullptr;
  QToolButton* m_pReseauPrev = nullptr;
  QLineEdit* m_pCross1 = nullptr;
  QLineEdit* m_pCross2 = nullptr;
  QPushButton* m_pExtern = nullptr;
  QPushButton* m_pOtherFile = nullptr;
  QPushButton* m_pMeasure = nullptr;
  QPushButton* m_pCancel = nullptr;
  CGLPhotoCtrl* m_pView = nullptr;
  bool m_bRefreshing = false;
  std::unique_ptr<CWinPosSize> m_pPlace;
};
