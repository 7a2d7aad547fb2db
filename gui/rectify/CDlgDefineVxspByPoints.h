#pragma once
// "Vxsp Ebene über Punkte festlegen": a rectification plane of one photo
// from object points of the project. Modeless and resizable; it deletes
// itself. What it does is in VxDefineVxspByPoints; the dialog shows it and
// passes the controls' edits on.

#include "gui/rectify/CDlgModelessMeasure.h"
#include "gui/rectify/VxDefineVxspByPoints.h"

#include <memory>

class CCameraComboBox;
class CCoordListCtrl;
class CGLCoordCtrl;
class GlCoordPainterSettings;
class CGLPhotoCtrl;
class CPhotoComboBox;
class CStaticEx;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class VxMeasureGUI;

class CDlgDefineVxspByPoints : public CDlgModelessMeasure {
  Q_OBJECT

 public:
  explicit CDlgDefineVxspByPoints(QWidget* parent = nullptr);
  ~CDlgDefineVxspByPoints() override;

  // Clears the marks, pushes the plane-definition control (before
  // DoModeless).
  void SetMeasGui(VxMeasureGUI* measure);
  int DoModeless();
  VxDefineVxspByPoints& Definition() { return m_Definition; }

  // ---- the controls' actions
  void OnSelectionLeft();
  void OnPhotoChosen();
  void OnPointNumberEdited();
  void OnPointNumberStep(int steps);
  void OnCameraChosen();
  void OnDistortionClicked();
  void OnRenumber();
  void OnTakeSuggestions();
  // "&Zielmarken automatisch messen": the detection runs with the dialog
  // and the measuring input disabled under the progress window.
  void OnMeasureTargets();

  // The renumber dialog runs modally; tests replace it. It gets the
  // measurement list and the old number.
  using RenumberRunner = void (*)(VxPointList* list, unsigned oldId);
  static void SetRenumberRunner(RenumberRunner runner);
  // The target detector of the button; tests replace it (empty: the real
  // one).
  static void SetTargetDetector(VxDefineVxspByPoints::TargetDetector detector);

  // ---- for tests
  CPhotoComboBox* PhotoCombo() const { return m_pPhotos; }
  CCameraComboBox* CameraCombo() const { return m_pCameras; }
  CCoordListCtrl* ObjectList() const { return m_pObjects; }
  CCoordListCtrl* MeasureList() const { return m_pMeasures; }
  CGLPhotoCtrl* PhotoView() const { return m_pView; }
  CGLCoordCtrl* CoordView() const { return m_p3d; }
  // The 3D view's look, shared by every instance: the next dialog starts
  // with what the last one left on OK or Cancel.
  static GlCoordPainterSettings& SharedViewSettings();
  CStaticEx* Status() const { return m_pStatus; }
  QLineEdit* SelectionField() const { return m_pSelection; }
  QLineEdit* NameField() const { return m_pName; }
  QSpinBox* PointNumber() const { return m_pNumber; }
  QCheckBox* DistortionBox() const { return m_pDistortion; }
  QLabel* FitValue() const { return m_pFitValue; }
  QLabel* Deviation(int i) const { return m_pDeviations[i]; }
  QPushButton* Button(int id) const;
  QPushButton* OkButton() const { return m_pOk; }
  QPushButton* CancelButton() const { return m_pCancel; }

  // OK: the plane stored when it is valid; closes in every case.
  void accept() override;
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void OnEndWork() override;
  void RemoveOwnControl() override { m_Definition.RemoveOwnControl(); }
  // The points' standard deviations in the points for the save.
  void BeginProjectSave() override;
  void EndProjectSave() override;

 private:
  void BuildControls();
  void Refresh();
  void PhotoChosenByMeasurement(VxPhoto* photo);
  void FitColumns(CCoordListCtrl* list);
  void KeepViewSettings();
  void DetachViews();

  VxDefineVxspByPoints m_Definition;
  std::unique_ptr<VxDefineVxspByPoints::SaveGuard> m_pSaving;
  VxPhoto* m_pShownPhoto = nullptr;
  bool m_bEnded = false;
  bool m_bSelectionEdited = false;
  CGLCoordCtrl* m_p3d = nullptr;
  CCoordListCtrl* m_pObjects = nullptr;
  QLineEdit* m_pSelection = nullptr;
  CPhotoComboBox* m_pPhotos = nullptr;
  QLineEdit* m_pName = nullptr;
  CGLPhotoCtrl* m_pView = nullptr;
  CCoordListCtrl* m_pMeasures = nullptr;
  QSpinBox* m_pNumber = nullptr;
  QPushButton* m_pDelete = nullptr;
  QPushButton* m_pRenumber = nullptr;
  CCameraComboBox* m_pCameras = nullptr;
  QCheckBox* m_pDistortion = nullptr;
  QLabel* m_pFitValue = nullptr;
  QLabel* m_pDeviations[3] = {nullptr, nullptr, nullptr};
  QPushButton* m_pSuggestions = nullptr;
  QPushButton* m_pLoadImage = nullptr;
  QPushButton* m_pTargets = nullptr;
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pCancel = nullptr;
  CStaticEx* m_pStatus = nullptr;
};
