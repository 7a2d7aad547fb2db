#pragma once
// "Réseaumessung": the modeless window of a réseau measurement while the
// crosses of a photo are measured. It shows the photo with the réseau and
// its residual vectors, the measured crosses with their deviations, the
// mean deviations and the cross with the largest deviation; it chooses the
// transformation, the vector bound and the cross numbers, measures the
// remaining crosses automatically and deletes single measurements. OK
// finishes the photo, Cancel drops its measurements; either way the
// measurement then goes on with the next photo.

#include "core/base/VxStandardNotifier.h"

#include <QDialog>

#include <memory>

class CCoordListCtrl;
class CGLPhotoCtrl;
class CWinPosSize;
class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class VxReseaumessungGUI;

class CDlgReseauMeasure : public QDialog, public VxObserver {
  Q_OBJECT

 public:
  explicit CDlgReseauMeasure(VxReseaumessungGUI* measurement, QWidget* parent = nullptr);
  ~CDlgReseauMeasure() override;

  // Shows the window (modeless) and, for a digital photo whose project
  // asks for it, measures the remaining crosses at once.
  void Open();
  // The measurement is gone: the window hides and does nothing any more.
  void Detach();

  // Controls (for the measurement's tests and scripts).
  QCheckBox* AutoTrafo() const { return m_pAuto; }
  // 1 Helmert, 2 affine, 3 projective, 4 polynomial.
  QRadioButton* TrafoButton(int type) const { return m_pTrafo[type - 1]; }
  QDoubleSpinBox* VectorBound() const { return m_pBound; }
  QCheckBox* NumberCrosses() const { return m_pNumbers; }
  QCheckBox* FineAdjust() const { return m_pFine; }
  QPushButton* AutoMeasureButton() const { return m_pAutoMeasure; }
  QPushButton* DeleteShownButton() const { return m_pDeleteShown; }
  QPushButton* DeleteLastButton() const { return m_pDeleteLast; }
  QLineEdit* MeanDx() const { return m_pMeanDx; }
  QLineEdit* MeanDy() const { return m_pMeanDy; }
  QLineEdit* WorstCross() const { return m_pWorst; }
  QLineEdit* WorstDx() const { return m_pWorstDx; }
  QLineEdit* WorstDy() const { return m_pWorstDy; }
  CCoordListCtrl* List() const { return m_pList; }
  CGLPhotoCtrl* PhotoView() const { return m_pView; }

  // The work of the controls.
  void Refresh();
  void OnAutoMeasure();
  void OnDeleteShown();
  void OnDeleteLast();
  void OnOk();
  void OnCancel();
  // The line a double click copies to the clipboard.
  QString ClipboardLine() const;

 protected:
  void Notify(VxNotifyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetBound(double bound);
  void DeleteMeasureOf(unsigned int cross);
  void FitColumns();
  void End(bool finish);

  VxReseaumessungGUI* m_pRm = nullptr;  // not owned; null once detached
  QDoubleSpinBox* m_pBound = nullptr;
  CGLPhotoCtrl* m_pView = nullptr;
  CCoordListCtrl* m_pList = nullptr;
  QCheckBox* m_pAuto = nullptr;
  QRadioButton* m_pTrafo[4] = {};
  QLineEdit* m_pMeanDx = nullptr;
  QLineEdit* m_pMeanDy = nullptr;
  QLineEdit* m_pWorst = nullptr;
  QLineEdit* m_pWorstDx = nullptr;
  QLineEdit* m_pWorstDy = nullptr;
  QCheckBox* m_pNumbers = nullptr;
  QCheckBox* m_pFine = nullptr;
  QPushButton* m_pAutoMeasure = nullptr;
  QPushButton* m_pDeleteShown = nullptr;
  QPushButton* m_pDeleteLast = nullptr;
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pCancel = nullptr;
  bool m_bRefreshing = false;
  std::unique_ptr<CWinPosSize> m_pPlace;
};
