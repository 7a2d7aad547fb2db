#pragma once
// CDlgOrientMeasure: the modeless window of the orientation measurement.
// Two photos side by side, each with its chooser, its camera, its view and
// the list of its image measurements; at the right the commands and the
// accuracy of the last orientation. The user measures in the photo
// windows; the window hears the measurements through its photos' lists and
// orients one photo (resection) or the pair (relative, then model
// orientation).
//
// The window owns its VxOrientMeasureGUI and deletes it exactly once, on
// the way to its own destructor (see VxOrientMeasureGUI.h). Controls carry
// their resource ids as object names.

#include "core/base/VxStandardNotifier.h"
#include "gui/rectify/CDlgModelessMeasure.h"

#include <QString>

class CCameraComboBox;
class CGLPhotoCtrl;
class CPhotoComboBox;
class CStaticEx;
class QCheckBox;
class QLineEdit;
class QPushButton;
class VxOrientMeasureGUI;
class VxPhoto;
class VxPointList;
class VxProject;
class CDlgOrientMeasureList;

class CDlgOrientMeasure : public CDlgModelessMeasure {
  Q_OBJECT
 public:
  CDlgOrientMeasure(VxOrientMeasureGUI* gui, QWidget* parent = nullptr);
  ~CDlgOrientMeasure() override;

  VxOrientMeasureGUI* GetGUI() const { return m_pGUI; }
  // The object is going on its own: the window no longer deletes it.
  void ReleaseGUI();

  void DisplayOrientResult();
  void UpdateStatus();
  void UpdateTolerance();
  void UpdateMeasureControl();

  double GetTolerance() const { return m_Tolerance; }
  unsigned int GetMeasId() const { return m_MeasId; }
  unsigned int GetCurrentId() const { return m_CurrentId; }
  VxPointList* GetCurrentImoList() const { return m_pCurrentImoList; }
  bool HasTwoSelectedImos() const;

  void accept() override;
  void reject() override;

  // Handlers (the buttons and the links call them).
  void OnRelor();
  void OnAbsorOrEinbor();
  void OnGlobal();
  void OnDeleteErrors();
  void OnDelete();
  void OnRenumber();
  void OnCompare();
  void OnDetectTargets();
  void OnToleranceEdited(const QString& text);
  void OnToleranceLeft();
  void OnToleranceSpin(int step);
  void OnMeasIdSpin(int step);
  void OnMeasIdEdited();
  void OnPhotoChosen(bool left);
  void OnCameraChosen(bool left);
  void OnUseToggled(bool left);
  void OnAllImos();
  void OnNumbers();
  void OnAuto();

  int LnkHdlMeasId(void* control);
  int LnkHdlImoLeft(void* event);
  int LnkHdlImoRight(void* event);
  int LnkHdlCameras(void* event);
  int LnkHdlDetectProgress(void* percent);
  int LnkHdlTerminateOrient(void* control);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void OnEndWork() override;

 private:
  void BuildControls();
  void Init();
  void SetPhoto(bool left, VxPhoto* photo);
  void StoreCamera(bool left);
  void OnImoEvent(bool left, void* event);
  void AutoRelor();
  void ShowEpipolarLines(unsigned int id);
  void RedrawMeasure();
  void SwapSelectedIds();
  int DeleteErrorImos(VxPointList* list);
  void DetectTargets(VxPhoto* photo);
  void ShowMeasId();
  void SetAccuracyEnabled(bool on);
  void ApplyListFilter();
  VxProject* Project() const;

  VxOrientMeasureGUI* m_pGUI;
  VxObserver m_ObserverLeft;
  VxObserver m_ObserverRight;
  VxObserver m_ObserverCameras;
  unsigned int m_CurrentId = 0;
  VxPointList* m_pCurrentImoList = nullptr;
  bool m_bCalculating = false;
  double m_Tolerance = 0;
  unsigned int m_MeasId = 1;
  QString m_RenumberCaption;
  class Busy;
  int m_nBusy = 0;
  bool m_bEndPending = false;

  QLineEdit* m_pEditTolerance = nullptr;
  QLineEdit* m_pEditMeasId = nullptr;
  CStaticEx* m_pStatus = nullptr;
  CStaticEx* m_pAccuracy = nullptr;
  CDlgOrientMeasureList* m_pList[2] = {};
  CGLPhotoCtrl* m_pView[2] = {};
  CCameraComboBox* m_pCamera[2] = {};
  CPhotoComboBox* m_pPhoto[2] = {};
  QCheckBox* m_pUse[2] = {};
  QCheckBox* m_pAuto = nullptr;
  QCheckBox* m_pNumbers = nullptr;
  QCheckBox* m_pAllImos = nullptr;
  QPushButton* m_pRelor = nullptr;
  QPushButton* m_pAbsor = nullptr;
  QPushButton* m_pGlobal = nullptr;
  QPushButton* m_pDeleteErrors = nullptr;
  QPushButton* m_pRenumber = nullptr;
  QPushButton* m_pDetect = nullptr;
  QWidget* m_pCommands = nullptr;
};
