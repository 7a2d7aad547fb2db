#pragma once
// "Vxsp Ebene begrenzen": the modeless dialog in which the user bounds the
// rectification planes of a photo. The bounds editor it derives from does
// the editing as points are measured through its control; the dialog shows
// the photo, its planes and the current plane's area and perimeter, and
// offers the edits of whole bounds and planes. Every edit changes the
// photo's planes at once.

#include "compute/rectify/VxVxspCutHelper.h"
#include "core/base/VxStandardNotifier.h"
#include "gui/rectify/CDlgModelessMeasure.h"

class CGLPhotoCtrl;
class CPhotoComboBox;
class CVxspListCtrl;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class VxMeasureGUI;

class CDlgCutVxsp : public CDlgModelessMeasure, public VxVxspCutHelper, public VxObserver {
  Q_OBJECT

 public:
  explicit CDlgCutVxsp(QWidget* parent = nullptr);
  ~CDlgCutVxsp() override;

  // Pushes the bounds control on the measuring object (popping the one of
  // a previous measuring object). Before DoModeless.
  void SetMeasGui(VxMeasureGUI* measure);
  VxMeasureGUI* GetMeasGui() const { return m_pMeasureGui; }
  // Fills the controls and shows the dialog; 1.
  int DoModeless();

  // The control's next-number link.
  int MeasIdLinkHdl(void* control);

  // ---- the bounds editor's notifications
  void NotifyPhotoSelected() override;
  void NotifyPlaneSelected() override;
  void NotifyLastMeasurement(const VxPoint& point) override;

  // ---- the controls' actions (the buttons call them)
  void SelectPhoto(VxPhoto* photo, bool selectInCombo);
  void SelectFirstActivePlaneFromCurrentSelectedPhoto();
  void OnPhotoChosen();
  void OnPointNumberEdited();
  void OnPointNumberStep(int steps);
  void OnDeleteBounds();
  void OnDeletePoint();
  void OnDeletePlane();
  void OnDuplicatePlane();
  void OnBoundsFromDefinition();
  void OnCopyFrom();
  void OnLoadImage();

  // ---- for tests
  CPhotoComboBox* PhotoCombo() const { return m_pCombo; }
  CVxspListCtrl* PlaneList() const { return m_pList; }
  QSpinBox* PointNumber() const { return m_pNumber; }
  QPushButton* Button(int id) const;
  QLabel* AreaField() const { return m_pArea; }
  QLabel* PerimeterField() const { return m_pPerimeter; }
  QRadioButton* InsertRadio() const { return m_pInsert; }
  QRadioButton* OverwriteRadio() const { return m_pOverwrite; }
  CGLPhotoCtrl* PhotoView() const { return m_pView; }
  // The copy dialog runs modally; tests replace it.
  using CopyRunner = void (*)(CDlgCutVxsp* dialog);
  static void SetCopyRunner(CopyRunner runner);

  void EnableControls();
  void DisplayVxspPlaneInfo();
  // A button's edit changed the planes: closing the project asks.
  void MarkProjectModified();

 protected:
  void Notify(VxNotifyEvent* event) override;
  void OnEndWork() override;

 private:
  void BuildControls();
  void RemoveAttributeRubberband();
  void StartRubberband(const VxPoint& imagePoint);
  void SetPointNumber(int number);
  // Redraw, button states and information after an edit; modified marks
  // the project changed.
  void AfterEdit(bool modified);
  void Redraw();

  VxMeasureGUI* m_pMeasureGui = nullptr;
  CPhotoComboBox* m_pCombo = nullptr;
  CGLPhotoCtrl* m_pView = nullptr;
  CVxspListCtrl* m_pList = nullptr;
  QSpinBox* m_pNumber = nullptr;
  QRadioButton* m_pInsert = nullptr;
  QRadioButton* m_pOverwrite = nullptr;
  QLabel* m_pArea = nullptr;
  QLabel* m_pPerimeter = nullptr;
  QPushButton* m_pDeletePoint = nullptr;
  QPushButton* m_pFromDef = nullptr;
  QPushButton* m_pCopyFrom = nullptr;
  QPushButton* m_pDeleteBounds = nullptr;
  QPushButton* m_pDuplicate = nullptr;
  QPushButton* m_pDeletePlane = nullptr;
  QPushButton* m_pLoadImage = nullptr;
  QPushButton* m_pOk = nullptr;
  bool m_bInitialized = false;
};
