#pragma once
// "Vxsp Ebene über Kreis festlegen": a rectification plane from a circle of
// known diameter measured as at least five points on its image. Modeless and
// resizable; it deletes itself. What it does is in VxDefineVxspByCircle;
// the dialog shows it and passes the controls' edits on.

#include "gui/rectify/CDlgModelessMeasure.h"
#include "gui/rectify/VxDefineVxspByCircle.h"

class CCameraComboBox;
class CCoordListCtrl;
class CGLPhotoCtrl;
class CPhotoComboBox;
class CStaticEx;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class VxMeasureGUI;

class CDlgDefineVxspByCircle : public CDlgModelessMeasure {
  Q_OBJECT

 public:
  explicit CDlgDefineVxspByCircle(QWidget* parent = nullptr);
  ~CDlgDefineVxspByCircle() override;

  // Pushes the plane-definition control (before DoModeless).
  void Start(VxMeasureGUI* measure);
  // Fills the controls and shows the dialog; 1.
  int DoModeless();
  VxDefineVxspByCircle& Definition() { return m_Definition; }

  // ---- the controls' actions
  void OnPhotoChosen();
  void OnPointNumberEdited();
  void OnPointNumberStep(int steps);
  void OnDiameterEdited();
  void OnCameraChosen();
  void OnDistortionClicked();

  // ---- for tests
  CPhotoComboBox* PhotoCombo() const { return m_pPhotos; }
  CCameraComboBox* CameraCombo() const { return m_pCameras; }
  CCoordListCtrl* PointList() const { return m_pPoints; }
  CGLPhotoCtrl* PhotoView() const { return m_pView; }
  CStaticEx* Status() const { return m_pStatus; }
  QLineEdit* NameField() const { return m_pName; }
  QLineEdit* DiameterField() const { return m_pDiameter; }
  QSpinBox* PointNumber() const { return m_pNumber; }
  QCheckBox* DistortionBox() const { return m_pDistortion; }
  QPushButton* DeleteButton() const { return m_pDelete; }
  QPushButton* LoadImageButton() const { return m_pLoadImage; }
  QPushButton* OkButton() const { return m_pOk; }
  QPushButton* CancelButton() const { return m_pCancel; }

  // OK: the plane stored when it is valid; closes in every case.
  void accept() override;
  // Abbrechen.
  void reject() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void OnEndWork() override;
  void RemoveOwnControl() override { m_Definition.RemoveOwnControl(); }

 private:
  void BuildControls();
  // Shows the definition's state: status, enabling, number, lists.
  void Refresh();
  void PhotoChosenByMeasurement(VxPhoto* photo);
  void FitColumns();

  VxDefineVxspByCircle m_Definition;
  VxPhoto* m_pShownPhoto = nullptr;
  bool m_bEnded = false;
  CPhotoComboBox* m_pPhotos = nullptr;
  QLineEdit* m_pName = nullptr;
  CGLPhotoCtrl* m_pView = nullptr;
  CCoordListCtrl* m_pPoints = nullptr;
  QSpinBox* m_pNumber = nullptr;
  QPushButton* m_pDelete = nullptr;
  CCameraComboBox* m_pCameras = nullptr;
  QCheckBox* m_pDistortion = nullptr;
  QLineEdit* m_pDiameter = nullptr;
  QPushButton* m_pLoadImage = nullptr;
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pCancel = nullptr;
  CStaticEx* m_pStatus = nullptr;
};
