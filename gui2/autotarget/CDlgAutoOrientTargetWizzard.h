#pragma once
// CDlgAutoOrientTargetWizzard ("Automatisch orientieren"): the orientation
// and camera calibration of the active project's photos from signalised and
// coded targets, in four pages: the photos, their cameras and the test
// field; the target detection; the orientation; the result with the
// calibration. The wizard owns its VxOrientAutoTarget and with it the
// working project; the user's project changes only when Finish (or the end
// of an unattended run) takes a usable result over.
//
// Both stages run on the engine's worker thread; the pages show the copies
// of the figures and target ids the worker took as it posted. Cancel during
// a stage asks the stop and closes when the worker has ended. A calibration
// refused for too few control points shows its message on the GUI thread
// and closes the wizard; an unattended run logs it and fails.

#include "compute/autoorient/VxAutoOrientTargetRun.h"
#include "compute/autoorient/VxOrientAutoTarget.h"
#include "core/base/VxStandardNotifier.h"
#include "gui/framework/VxQtMsgTarget.h"
#include "gui2/autotarget/VxAutoTargetRules.h"
#include "gui2/wizard/CVxWizard.h"

#include <QDialog>

#include <map>
#include <memory>

class CAutoSpin;
class CCameraComboBox;
class CGLCoordCtrl;
class CGLPhotoCtrl;
class CGradientStatic;
class CHistoryCombo;
class CPhotoComboBox;
class CPhotoListCtrl;
class CStaticEx;
class CThumbnailCtrl;
class CXListBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class VxAutoPageLog;
class CDlgAutoOrientTargetWizzard;

// "Kamera Kalibrierung: Parameter eingeben": the designation and focal
// length of a camera whose photo has no focal length, or a template.
class CDlgAutoTargetCameraParam : public QDialog {
  Q_OBJECT

 public:
  explicit CDlgAutoTargetCameraParam(QWidget* parent = nullptr);
  int exec() override;

  VxCameraList* m_pCameraList = nullptr;
  QString m_Name;
  double m_FocalLength = 0.0;
  const VxCamera* m_pTemplate = nullptr;

  QLineEdit* NameEdit() const { return m_pName; }
  QLineEdit* FocalEdit() const { return m_pFocal; }
  CCameraComboBox* TemplateCombo() const { return m_pTemplates; }
  QPushButton* OkButton() const { return m_pOk; }
  void FocalChanged();
  void TemplateChanged();

 private:
  QLineEdit* m_pName = nullptr;
  QLineEdit* m_pFocal = nullptr;
  CCameraComboBox* m_pTemplates = nullptr;
  QPushButton* m_pOk = nullptr;
};

class CPageAutoTarget1PhotoSelect : public CVxWizardPage, public VxObserver {
  Q_OBJECT

 public:
  explicit CPageAutoTarget1PhotoSelect(CDlgAutoOrientTargetWizzard* wizzard);
  ~CPageAutoTarget1PhotoSelect() override;

  void InitDialog();
  void OnSetActive() override;
  bool validatePage() override;
  void Notify(VxNotifyEvent* event) override;

  void SelectionChanged();
  void SelectAll(bool select);
  void AssignCamera();
  // The camera of the photo box's photo; false when none was made.
  bool NewCamera();
  void UpdateControlState();
  void SetUseCooFile(bool on);
  void Spin(int delta);
  // The page's widgets show the working photos and cameras only while the
  // page is shown: leaving it forward detaches them before a worker runs.
  void AttachWorking();
  void DetachWorking();
  bool IsAttached() const { return m_bAttached; }

  // Asks for the camera when its photo has no focal length (tests answer).
  VxAutoTargetAskCamera m_AskCamera;
  int m_bCalibrate = 0;
  int m_bUseCooFile = 0;

  CPhotoListCtrl* PhotoList() const { return m_pPhotos; }
  CCameraComboBox* CameraCombo() const { return m_pCamera; }
  CPhotoComboBox* PhotoCombo() const { return m_pPhotoCombo; }
  CHistoryCombo* CooFileCombo() const { return m_pCooFile; }
  QCheckBox* CalibrateBox() const { return m_pCalibrate; }
  QCheckBox* UseCooFileBox() const { return m_pUseCooFile; }
  QLabel* SelectionText() const { return m_pSelection; }
  QLabel* PhotoInfo() const { return m_pInfo; }
  CStaticEx* Link() const { return m_pLink; }
  QLineEdit* Threads() const { return m_pThreads; }

 private:
  CDlgAutoOrientTargetWizzard* m_pWizzard;
  CPhotoListCtrl* m_pPhotos = nullptr;
  CThumbnailCtrl* m_pThumbnail = nullptr;
  QLabel* m_pInfo = nullptr;
  QLabel* m_pSelection = nullptr;
  CCameraComboBox* m_pCamera = nullptr;
  QGroupBox* m_pCalibGroup = nullptr;
  CPhotoComboBox* m_pPhotoCombo = nullptr;
  QPushButton* m_pNewCamera = nullptr;
  QCheckBox* m_pCalibrate = nullptr;
  QCheckBox* m_pUseCooFile = nullptr;
  CHistoryCombo* m_pCooFile = nullptr;
  CStaticEx* m_pLink = nullptr;
  QLineEdit* m_pThreads = nullptr;
  int m_nProcessors = 1;
  bool m_bActive = false;
  bool m_bAttached = false;
  unsigned m_nDetachedCamera = 0;  // the camera box's choice while detached
};

class CPageAutoTarget2AnalyseImg : public CVxWizardPage {
  Q_OBJECT

 public:
  explicit CPageAutoTarget2AnalyseImg(CDlgAutoOrientTargetWizzard* wizzard);
  ~CPageAutoTarget2AnalyseImg() override;
  void OnSetActive() override;
  bool OnQueryCancel() override;
  VxMsgTarget* Target() { return &m_Target; }
  CXListBox* Log() const { return m_pLog; }

 private:
  void OnMessage(unsigned msg, VxWParam wParam, VxLParam lParam);
  CDlgAutoOrientTargetWizzard* m_pWizzard;
  CXListBox* m_pLog = nullptr;
  CThumbnailCtrl* m_pThumbnail = nullptr;
  QProgressBar* m_pPhotoBar = nullptr;
  QProgressBar* m_pOverallBar = nullptr;
  QLabel* m_pInfo = nullptr;
  VxAutoPhotoTexts m_Photos;
  std::unique_ptr<VxAutoPageLog> m_pSink;
  std::unique_ptr<VxAutoTargetDetectLog> m_pProgress;
  VxQtMsgTarget m_Target;
};

class CPageAutoTarget3Orient : public CVxWizardPage {
  Q_OBJECT

 public:
  explicit CPageAutoTarget3Orient(CDlgAutoOrientTargetWizzard* wizzard);
  ~CPageAutoTarget3Orient() override;
  void OnSetActive() override;
  bool OnQueryCancel() override;
  bool MovesOnWhenRunEnds() const override { return m_bSucceeded; }
  VxMsgTarget* Target() { return &m_Target; }
  CXListBox* Log() const { return m_pLog; }
  QLabel* Label(int id) const;

 private:
  void OnMessage(unsigned msg, VxWParam wParam, VxLParam lParam);
  void RunEnded();
  CDlgAutoOrientTargetWizzard* m_pWizzard;
  CXListBox* m_pLog = nullptr;
  CGLCoordCtrl* m_pView = nullptr;
  QProgressBar* m_pOverallBar = nullptr;
  QProgressBar* m_pStageBar = nullptr;
  QLabel* m_pStage = nullptr;
  QLabel* m_pOriented = nullptr;
  QLabel* m_pPoints = nullptr;
  QLabel* m_pAccuracy = nullptr;
  VxAutoPhotoTexts m_Photos;
  std::unique_ptr<VxAutoPageLog> m_pSink;
  std::unique_ptr<VxAutoTargetOrientLog> m_pProgress;
  bool m_bSucceeded = false;
  VxQtMsgTarget m_Target;
};

class CPageAutoTarget4Finish : public CVxWizardPage {
  Q_OBJECT

 public:
  explicit CPageAutoTarget4Finish(CDlgAutoOrientTargetWizzard* wizzard);
  ~CPageAutoTarget4Finish() override;
  void OnSetActive() override;
  bool validatePage() override;
  QWidget* Control(int id) const;
  QLabel* Label(int id) const;

 private:
  CDlgAutoOrientTargetWizzard* m_pWizzard;
  CGLCoordCtrl* m_pView = nullptr;
  CGLPhotoCtrl* m_pPhoto = nullptr;
  std::map<int, QWidget*> m_Controls;
};

class CDlgAutoOrientTargetWizzard : public CVxWizard {
  Q_OBJECT

 public:
  explicit CDlgAutoOrientTargetWizzard(QWidget* parent = nullptr);
  ~CDlgAutoOrientTargetWizzard() override;

  void SetMeasure(VxVirtualProject* measure);
  // Unattended: the coordinate file (empty: none) and the new camera of the
  // first photo to calibrate (before AddPages).
  void SetCmdLine(const QString& cooFile, bool calibCamera);
  void AddPages();

  VxOrientAutoTarget& OrientAutoTarget() { return m_OrientAutoTarget; }
  VxProject& Working() { return m_OrientAutoTarget.GetWorkingProject(); }
  VxProject* User() const { return m_OrientAutoTarget.GetUserProject(); }
  bool IsCmdLine() const { return m_bCmdLine; }

  // The summary of the run as the orientation page saw it end.
  void Summarize();
  const VxAutoOrientTargetSummary& Summary() const { return m_Summary; }
  bool HasSummary() const { return m_bSummarized; }
  // The usable result into the user's project, once.
  bool Transfer();
  bool Transferred() const { return m_bTransferred; }
  void FailUnattended();
  bool Failed() const { return m_bFailed || Driver().Failed(); }
  // The error shown on the result page or logged (camera file).
  QString CameraFileError() const;

  CPageAutoTarget1PhotoSelect* PhotoSelectPage() const { return m_pPage1; }
  CPageAutoTarget2AnalyseImg* AnalysePage() const { return m_pPage2; }
  CPageAutoTarget3Orient* OrientPage() const { return m_pPage3; }
  CPageAutoTarget4Finish* FinishPage() const { return m_pPage4; }

  bool m_bCmdLine = false;
  QString m_CooFile;
  bool m_bCalibCamera = false;

 private:
  VxOrientAutoTarget m_OrientAutoTarget;
  CPageAutoTarget1PhotoSelect* m_pPage1 = nullptr;
  CPageAutoTarget2AnalyseImg* m_pPage2 = nullptr;
  CPageAutoTarget3Orient* m_pPage3 = nullptr;
  CPageAutoTarget4Finish* m_pPage4 = nullptr;
  VxAutoOrientTargetSummary m_Summary;
  bool m_bSummarized = false;
  bool m_bTransferred = false;
  bool m_bFailed = false;
};
