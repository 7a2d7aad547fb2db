#pragma once
// "Kamera Verzeichnungen": how a camera of the project distorts image
// coordinates. A raster of image points over the chosen sensor carries
// each point's distortion correction and the residual of the correction
// followed by its inverse; the photo control draws one of them as vectors
// and the point list shows the corrections. Parameter groups can be
// switched off. The project is not changed: the dialog works on copies.

#include "core/model/VxPhoto.h"

#include <QDialog>

class CCameraComboBox;
class CCoordListCtrl;
class CEditCameraInfo;
class CGLPhotoCtrl;
class CReseauComboBox;
class QCheckBox;
class QDoubleSpinBox;
class QRadioButton;
class VxProject;
class VxReseauFile;

class CDlgDisplayCameraDistortion : public QDialog {
  Q_OBJECT

 public:
  // The project (not owned) must outlive the dialog.
  explicit CDlgDisplayCameraDistortion(VxProject* project, QWidget* parent = nullptr);
  ~CDlgDisplayCameraDistortion() override;

  // The working photo with the displayed camera, sensor and points.
  VxPhoto& WorkingPhoto() { return m_Photo; }
  double RasterStep() const { return m_Step; }
  CGLPhotoCtrl* PhotoCtrl() const { return m_pPhotoCtrl; }
  CCoordListCtrl* PointList() const { return m_pPoints; }
  // How often the raster was generated (the display choice does not).
  int Generations() const { return m_nGenerations; }

  void OnSelchangeComboCamera();
  void OnSelchangeComboReseau();
  // The four parameter group boxes share it.
  void OnCheckGroup();
  void OnRadioDistortion();
  void OnRadioInvdist();
  // One step of the up-down control (negative: up).
  void OnDeltaposSpinRaster(int delta);
  void OnChangeEditRaster();

  void accept() override;
  void reject() override;

 private:
  void SetReseauFile2Photo(const VxReseauFile* file);
  void EnableControls();
  void GenerateGraphics();
  void ShowStep();

  VxProject* m_pProject;
  VxPhoto m_Photo;
  double m_Step;
  int m_nGenerations = 0;
  CGLPhotoCtrl* m_pPhotoCtrl;
  CCoordListCtrl* m_pPoints;
  CEditCameraInfo* m_pInfo;
  CCameraComboBox* m_pCameras;
  CReseauComboBox* m_pReseaus;
  QDoubleSpinBox* m_pStep;
  QRadioButton* m_pDistortion;
  QRadioButton* m_pResidual;
  QCheckBox* m_pPrincipal;
  QCheckBox* m_pRadial;
  QCheckBox* m_pAffine;
  QCheckBox* m_pTangential;
};

// The dialog for the project; 2 at once for a null project.
int VxRunCameraDistortionDialog(VxProject* project);
