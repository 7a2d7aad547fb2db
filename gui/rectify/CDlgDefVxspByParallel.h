#pragma once
// "Vxsp Ebene über parallele Linien festlegen": a rectification plane of one
// photo from lines between measured points and the properties between them
// (parallel, perpendicular, equal length), without object coordinates; the
// computation also estimates the camera's principal distance and point.
// Modeless; it deletes itself. What it does is in VxDefineVxspByParallel;
// the dialog shows it and passes the controls' edits on. After an OK that
// stored a plane without an x-axis line it offers the connection to the
// coordinate system.

#include "gui/rectify/CDlgModelessMeasure.h"
#include "gui/rectify/VxDefineVxspByParallel.h"

#include <memory>

class CGLPhotoCtrl;
class CPhotoComboBox;
class CStaticEx;
class CVxspConstraintComboBox;
class CVxspConstraintCtrl;
class CVxspDefLineCtrl;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class VxMeasureGUI;

class CDlgDefVxspByParallel : public CDlgModelessMeasure {
  Q_OBJECT

 public:
  explicit CDlgDefVxspByParallel(QWidget* parent = nullptr);
  ~CDlgDefVxspByParallel() override;

  // Pushes the plane-definition control (before Create).
  void Start(VxMeasureGUI* measure);
  // Fills the controls and shows the dialog; 1.
  int Create();
  VxDefineVxspByParallel& Definition() { return m_Definition; }

  // ---- the controls' actions
  void OnPhotoChosen();
  void OnPointNumberEdited();
  void OnPointNumberStep(int steps);
  // Linie 1, Linie 2, Von, Nach, the checks and the combos.
  void OnValuesEdited();
  void OnRenumber();

  // ---- for tests
  CPhotoComboBox* PhotoCombo() const { return m_pPhotos; }
  CGLPhotoCtrl* PhotoView() const { return m_pView; }
  CVxspDefLineCtrl* LineList() const { return m_pLines; }
  CVxspConstraintCtrl* ConstraintList() const { return m_pConstraints; }
  CStaticEx* Status() const { return m_pStatus; }
  QLineEdit* NameField() const { return m_pName; }
  QSpinBox* PointNumber() const { return m_pNumber; }
  QSpinBox* Line1() const { return m_pLine1; }
  QSpinBox* Line2() const { return m_pLine2; }
  QSpinBox* From() const { return m_pFrom; }
  QSpinBox* To() const { return m_pTo; }
  QCheckBox* AssignToLastLines() const { return m_pAssign; }
  QCheckBox* PairsPerpendicular() const { return m_pPerpendicular; }
  CVxspConstraintComboBox* LastLinesType() const { return m_pLastType; }
  CVxspConstraintComboBox* NewType() const { return m_pNewType; }
  QPushButton* Button(int id) const;
  QPushButton* OkButton() const { return m_pOk; }
  QPushButton* CancelButton() const { return m_pCancel; }

  // OK: the planes back, the plane stored when its status allows it, then
  // the connection offered; closes in every case.
  void accept() override;
  // Abbrechen: the planes back, nothing stored.
  void reject() override;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void OnEnding() override;
  void OnEndWork() override;
  void RemoveOwnControl() override { m_Definition.RemoveOwnControl(); }
  // The photo's own planes in the photo for the save.
  void BeginProjectSave() override;
  void EndProjectSave() override;

 private:
  void BuildControls();
  void Refresh();
  void ValuesToControls();
  void PhotoChosenByMeasurement(VxPhoto* photo);

  VxDefineVxspByParallel m_Definition;
  std::unique_ptr<VxDefineVxspByParallel::SaveGuard> m_pSaving;
  VxPhoto* m_pShownPhoto = nullptr;
  bool m_bEnded = false;
  int m_nConstraintRows = 0;
  CPhotoComboBox* m_pPhotos = nullptr;
  QLineEdit* m_pName = nullptr;
  QPushButton* m_pLoadImage = nullptr;
  CGLPhotoCtrl* m_pView = nullptr;
  CVxspDefLineCtrl* m_pLines = nullptr;
  QSpinBox* m_pNumber = nullptr;
  QPushButton* m_pDelete = nullptr;
  QPushButton* m_pRenumber = nullptr;
  QCheckBox* m_pAssign = nullptr;
  CVxspConstraintComboBox* m_pLastType = nullptr;
  QCheckBox* m_pPerpendicular = nullptr;
  QSpinBox* m_pLine1 = nullptr;
  QSpinBox* m_pLine2 = nullptr;
  CVxspConstraintComboBox* m_pNewType = nullptr;
  QPushButton* m_pNewConstraint = nullptr;
  CVxspConstraintCtrl* m_pConstraints = nullptr;
  QSpinBox* m_pFrom = nullptr;
  QSpinBox* m_pTo = nullptr;
  QPushButton* m_pNewLine = nullptr;
  CStaticEx* m_pStatus = nullptr;
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pCancel = nullptr;
};
