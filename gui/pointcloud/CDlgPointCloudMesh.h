#pragma once
// The mesh dialogs of a project: a mesh from its object points and active
// point clouds ("Punktwolken vermaschen"), a reconstructed mesh trimmed
// again at a threshold of its vertex values ("Überhängende Vermaschung
// entfernen"), and the volume of the active meshes above and below a
// reference plane ("Volumensberechnung"). Each follows the project's list it
// shows and stores no settings.

#include "compute/reconstruct/VxPointCloudTriangulation.h"
#include "core/base/VxStandardNotifier.h"
#include "core/base/VxWorkerThread.h"
#include "core/geometry/VxCalcPlane.h"

#include <QDialog>

#include <cstddef>
#include <memory>

class CMeshListCtrl;
class CPointCloudListCtrl;
class CSipListComboBox;
class CVxStepSpin;
class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QRadioButton;
class QSlider;
class VxPlane;
class VxProject;

// OK gathers the points on the GUI thread, reconstructs them on a worker
// thread while the dialog and the progress window stay live, and adopts
// the result on the GUI thread again. Cancel during the run cannot stop
// the reconstruction itself: its result is dropped (the file deleted) and
// the dialog ends as cancelled when the run returns.
class CDlgPointCloudTriangulate : public QDialog, public VxPointCloudTriangulation, public VxObserver {
  Q_OBJECT
 public:
  explicit CDlgPointCloudTriangulate(QWidget* parent = nullptr);
  ~CDlgPointCloudTriangulate() override;

  // Fills the controls from m_project.
  void OnInitDialog();
  void EnableControls();

  void ShowProgress(int position, int maximum) override;
  void IncProgress() override;

  QCheckBox* ObjectPointsBox() const { return m_pObjectPoints; }
  QCheckBox* CadBox() const { return m_pCad; }
  CPointCloudListCtrl* CloudList() const { return m_pClouds; }
  QSlider* DensitySlider() const { return m_pDensity; }
  QSlider* QualitySlider() const { return m_pQuality; }
  bool IsOkEnabled() const;
  // The quality of the last run (tests).
  int LastQuality() const { return m_lastQuality; }
  // A reconstruction runs on the worker thread.
  bool IsRunning() const { return m_pRun != nullptr; }
  // The mesh the last run added; null before or when it failed.
  VxMesh* ResultMesh() const { return m_pResult; }

 public slots:
  void accept() override;
  void reject() override;

 protected:
  void Notify(VxNotifyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The worker's end, on the GUI thread.
  void OnReconstructed();
  // Ends the progress window and the dialog; with a failure, says why.
  void Finish(bool ok);
  // Everything but Cancel while the reconstruction runs.
  void SetControlsEnabled(bool enable);

  CPointCloudListCtrl* m_pClouds;
  QSlider* m_pDensity;
  QSlider* m_pQuality;
  QCheckBox* m_pObjectPoints;
  QCheckBox* m_pCad;
  QDialogButtonBox* m_pButtons;
  std::size_t m_objectPoints = 0;
  std::size_t m_selectedPoints = 0;
  std::size_t m_cadElements = 0;
  std::size_t m_activeCloudPoints = 0;
  int m_lastQuality = -1;
  std::unique_ptr<VxTriangulationRun> m_pRun;
  VxMesh* m_pResult = nullptr;
  bool m_bCancelled = false;
  VxWorkerThread m_Worker;
};

class CDlgPointCloudRemoveVertex : public QDialog, public VxPointCloudTriangulation, public VxObserver {
  Q_OBJECT
 public:
  explicit CDlgPointCloudRemoveVertex(QWidget* parent = nullptr);
  ~CDlgPointCloudRemoveVertex() override;

  void OnInitDialog();

  CMeshListCtrl* MeshList() const { return m_pMeshes; }
  QLineEdit* RangeText() const { return m_pRange; }
  QLineEdit* ThresholdEdit() const { return m_pThreshold; }
  CVxStepSpin* ThresholdSpin() const { return m_pSpin; }
  float Threshold() const { return m_threshold; }

 public slots:
  void accept() override;

 protected:
  void Notify(VxNotifyEvent* event) override;

 private:
  VxMesh* SelectedMesh() const;
  void ShowValues();
  // The edit's value; false for a text that is no number.
  bool TakeThreshold();
  void OnSpin(int delta);

  CMeshListCtrl* m_pMeshes;
  QLineEdit* m_pRange;
  QLineEdit* m_pThreshold;
  CVxStepSpin* m_pSpin;
  float m_lowest = 0.0f;
  float m_highest = 0.0f;
  float m_threshold = 0.0f;
  bool m_haveMesh = false;
};

class CDlgPointCloudVolume : public QDialog, public VxObserver {
  Q_OBJECT
 public:
  explicit CDlgPointCloudVolume(QWidget* parent = nullptr);
  ~CDlgPointCloudVolume() override;

  void SetProject(VxProject* project) { m_project = project; }
  void OnInitDialog();
  // The three results over the active meshes; false.
  bool Compute();

  double Above() const { return m_above; }
  double Below() const { return m_below; }
  double Area() const { return m_area; }
  QLineEdit* AboveText() const { return m_pAbove; }
  QLineEdit* BelowText() const { return m_pBelow; }
  QLineEdit* AreaText() const { return m_pArea; }
  QRadioButton* PlaneButton(int i) const { return m_pPlane[i]; }
  CSipListComboBox* SipCombo() const { return m_pSip; }
  CMeshListCtrl* MeshList() const { return m_pMeshes; }

 protected:
  void Notify(VxNotifyEvent* event) override;

 private:
  void OnCoordinatePlane(int kind);
  void OnSipChanged();
  void ShowValues();

  VxProject* m_project = nullptr;
  VxCalcPlane m_calcPlane;
  CMeshListCtrl* m_pMeshes;
  CSipListComboBox* m_pSip;
  QRadioButton* m_pPlane[4];
  QLineEdit* m_pAbove;
  QLineEdit* m_pBelow;
  QLineEdit* m_pArea;
  double m_above = 0.0;
  double m_below = 0.0;
  double m_area = 0.0;
  const VxPlane* m_plane = nullptr;
};

// Fills the launcher slots of the three dialogs.
void VxRegisterPointCloudGui();
