#pragma once
// "Vxsp Ebene über Strecken festlegen": a rectification plane of one photo
// from five of the six distances between the corners of a planar
// quadrangle and the corners measured in the photo. Modeless and of fixed
// size; it deletes itself. What it does is in VxDefineVxspByDist; the dialog
// shows it and passes the controls' edits on. After an OK that stored a
// plane it offers the connection to the coordinate system.

#include "gui/rectify/CDlgModelessMeasure.h"
#include "gui/rectify/VxDefineVxspByDist.h"

#include <array>

class CCameraComboBox;
class CGLPhotoCtrl;
class CPhotoComboBox;
class CStaticEx;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class VxMeasureGUI;

// A small picture of the quadrangle 1 (lower left), 2, 3, 4 with one of its
// six distances (1 ... 6: the sides 1-2, 2-3, 3-4, 4-1, the diagonals 1-3,
// 2-4) drawn in red.
class CVxspDistancePicture : public QWidget {
 public:
  CVxspDistancePicture(int distance, QWidget* parent);
  int Distance() const { return m_nDistance; }
  QSize sizeHint() const override { return {44, 34}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int m_nDistance;
};

class CDlgDefineVxspByDist : public CDlgModelessMeasure {
  Q_OBJECT

 public:
  explicit CDlgDefineVxspByDist(QWidget* parent = nullptr);
  ~CDlgDefineVxspByDist() override;

  // Pushes the plane-definition control (before DoModeless).
  void SetMeasGui(VxMeasureGUI* measure);
  // Fills the controls and shows the dialog; 1.
  int DoModeless();
  VxDefineVxspByDist& Definition() { return m_Definition; }

  // ---- the controls' actions
  void OnDistanceEdited();
  void OnMakeRectangle();
  void OnPhotoChosen();
  void OnPointNumberEdited();
  void OnPointNumberStep(int steps);
  void OnCameraChosen();
  void OnDistortionClicked();
  void OnRenumber();
  // A double click on the dialog: the corners of a plane chosen in the
  // photo's property sheet become the measurements.
  void OnTakeOverPlane();

  // The choice of a plane of the photo runs modally; tests replace it.
  using PlaneChooser = VxVxspTrafo* (*)(VxMeasureGUI* measure, VxPhoto* photo);
  static void SetPlaneChooser(PlaneChooser chooser);

  // ---- for tests
  CPhotoComboBox* PhotoCombo() const { return m_pPhotos; }
  CCameraComboBox* CameraCombo() const { return m_pCameras; }
  CGLPhotoCtrl* PhotoView() const { return m_pView; }
  CStaticEx* Status() const { return m_pStatus; }
  QLineEdit* NameField() const { return m_pName; }
  QLineEdit* DistanceField(int i) const { return m_pDistances[static_cast<std::size_t>(i - 1)]; }
  QSpinBox* PointNumber() const { return m_pNumber; }
  QCheckBox* DistortionBox() const { return m_pDistortion; }
  QPushButton* Button(int id) const;
  QPushButton* OkButton() const { return m_pOk; }
  QPushButton* CancelButton() const { return m_pCancel; }

  // OK: the distances kept, the plane stored when it is valid, then the
  // connection offered; closes in every case.
  void accept() override;
  // Cancel: nothing stored, the kept distances stay.
  void reject() override;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void OnEndWork() override;
  void RemoveOwnControl() override { m_Definition.RemoveOwnControl(); }

 private:
  void BuildControls();
  void Refresh();
  void ReadDistances();
  void WriteDistances();
  void PhotoChosenByMeasurement(VxPhoto* photo);

  VxDefineVxspByDist m_Definition;
  VxPhoto* m_pShownPhoto = nullptr;
  bool m_bEnded = false;
  std::array<QLineEdit*, 6> m_pDistances{};
  CPhotoComboBox* m_pPhotos = nullptr;
  QLineEdit* m_pName = nullptr;
  CGLPhotoCtrl* m_pView = nullptr;
  QSpinBox* m_pNumber = nullptr;
  QPushButton* m_pDelete = nullptr;
  QPushButton* m_pRenumber = nullptr;
  CCameraComboBox* m_pCameras = nullptr;
  QCheckBox* m_pDistortion = nullptr;
  QPushButton* m_pLoadImage = nullptr;
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pCancel = nullptr;
  CStaticEx* m_pStatus = nullptr;
};
