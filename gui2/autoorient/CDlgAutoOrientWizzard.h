#pragma once
// CDlgAutoOrientWizzard ("Automatisch orientieren"): the automatic
// orientation of the active project's photos from feature points, in five
// pages: the photos and their cameras, the options and start, the image
// analysis, the orientation and the result. The wizard owns its
// VxOrientAuto and with it the working project; the user's project
// changes only when Finish on the result page takes the result over.
//
// The two long stages run on the orientation's worker thread; their
// messages arrive at the page's message target on the GUI thread, and the
// figures the pages show are the copy the worker took as it posted
// (VxOrientAuto::GetFigures). Cancel during a run asks the stop and keeps
// the wizard open until the worker's last message. A run that found no
// photo pair, ended badly (memory, engine) or oriented nothing offers
// Finish only on the orientation page; that Finish closes without a
// transfer, and an unattended run ends there as a failure.
//
// Unattended (command-line) runs press Next from a 300 ms step on the
// first two pages and go on by themselves after each stage; the result page
// takes the result over and closes.

#include "compute/autoorient/VxAutoOrientRun.h"
#include "compute/autoorient/VxOrientAuto.h"
#include "core/base/VxStandardNotifier.h"
#include "gui/framework/VxQtMsgTarget.h"
#include "gui/framework/cmdline/VxAutoOrientCmdLineParam.h"
#include "gui2/autoorient/VxAutoOrientProgress.h"
#include "gui2/autoorient/VxAutoOrientStartRules.h"
#include "gui2/wizard/CVxWizard.h"

#include <map>
#include <memory>

class CAutoOrientBanner;
class CAutoSpin;
class CCameraComboBox;
class CGLCoordCtrl;
class CPhotoListCtrl;
class CStaticEx;
class CThumbnailCtrl;
class CXListBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class VxMeasureGUI;
class CDlgAutoOrientWizzard;

// The log of a progress page: its list (with the log file) and, in an
// unattended run, the application log line by line.
class VxAutoPageLog : public VxAutoLogSink {
 public:
  VxAutoPageLog(CXListBox* list, bool toApplicationLog) : m_pList(list), m_bApplicationLog(toApplicationLog) {}
  ~VxAutoPageLog() override { Flush(); }
  void Stamped(const QString& text) override;
  void Plain(const QString& text) override;
  void Heading(const QString& text) override;
  void Appended(const QString& text, bool withDuration) override;
  void FileOnly(const QString& text) override;
  // The last line into the application log.
  void Flush();

 private:
  void Added(int index, bool stamped);
  CXListBox* m_pList;
  bool m_bApplicationLog;
  int m_nPending = -1;
  // The application log stamps its lines itself: a stamped line goes
  // there without the list's time.
  bool m_bPendingStamped = false;
};

class CPageAuto1PhotoSelect : public CVxWizardPage, public VxObserver {
  Q_OBJECT

 public:
  explicit CPageAuto1PhotoSelect(CDlgAutoOrientWizzard* wizzard);
  ~CPageAuto1PhotoSelect() override;

  // Binds the lists to the working project (after the wizard has it).
  void InitDialog();
  void OnSetActive() override;
  bool validatePage() override;
  void Notify(VxNotifyEvent* event) override;

  CPhotoListCtrl* PhotoList() const { return m_pPhotos; }
  CCameraComboBox* CameraCombo() const { return m_pCamera; }
  QLabel* PhotoInfo() const { return m_pInfo; }
  QLabel* SelectionText() const { return m_pSelection; }
  void SelectAll(bool select);
  void AssignCamera();
  // The selection callback: the chosen photo's texts and the count.
  void SelectionChanged();

 private:
  CDlgAutoOrientWizzard* m_pWizzard;
  CPhotoListCtrl* m_pPhotos = nullptr;
  CThumbnailCtrl* m_pThumbnail = nullptr;
  QLabel* m_pInfo = nullptr;
  QLabel* m_pSelection = nullptr;
  CCameraComboBox* m_pCamera = nullptr;
  QString m_NextText;
  bool m_bActive = false;
};

class CPageAuto2StartOrient : public CVxWizardPage {
  Q_OBJECT

 public:
  explicit CPageAuto2StartOrient(CDlgAutoOrientWizzard* wizzard);

  void OnSetActive() override;
  bool validatePage() override;

  // Controls by their dialog ids (4062 pixel error, 4072 first number,
  // 4082 percentage, 4381 processors; check boxes 4091, 4415, 4378, 4023,
  // 4012, 4439, 4002, 4401; radio buttons 4422-4424; labels 4316, 4334,
  // 4335, 4382, 4433; the priority list 4438).
  QWidget* Control(int id) const;
  // Members into the controls (false) or back (true); false when a value
  // is out of its range (the message is shown then).
  bool UpdateData(bool save);
  void Spin(int spinId, int delta);
  // The machine the checks look at (tests set one).
  void SetMachine(const VxAutoMachine& machine) { m_Machine = machine; }
  const VxAutoMachine& Machine() const { return m_Machine; }

 private:
  void OnPhotoStrips();
  void UpdateSoundControls();
  void ChooseSoundFile();

  CDlgAutoOrientWizzard* m_pWizzard;
  VxAutoMachine m_Machine;
  QLineEdit* m_pPixelError = nullptr;
  QLineEdit* m_pStartId = nullptr;
  QLineEdit* m_pRepeatPercent = nullptr;
  QLineEdit* m_pThreads = nullptr;
  QLineEdit* m_pSoundFile = nullptr;
  QCheckBox* m_pRepeat = nullptr;
  QCheckBox* m_pTargets = nullptr;
  QCheckBox* m_pPhotoStrips = nullptr;
  QCheckBox* m_pGps = nullptr;
  QCheckBox* m_pLowContrast = nullptr;
  QCheckBox* m_pDeepSearch = nullptr;
  QCheckBox* m_pFastCheck = nullptr;
  QCheckBox* m_pPlaySound = nullptr;
  QRadioButton* m_pDensity[3] = {};
  CAutoSpin* m_pSpins[4] = {};
  CStaticEx* m_pProjectInfo = nullptr;
  CStaticEx* m_pCpuSupport = nullptr;
  QLabel* m_pPhotoCount = nullptr;
  QLabel* m_pEstimate = nullptr;
  QLabel* m_pProcessors = nullptr;
  QComboBox* m_pPriority = nullptr;
  QPushButton* m_pChooseSound = nullptr;
  QPushButton* m_pTestSound = nullptr;
};

class CPageAuto3AnalyzeImg : public CVxWizardPage {
  Q_OBJECT

 public:
  explicit CPageAuto3AnalyzeImg(CDlgAutoOrientWizzard* wizzard);
  ~CPageAuto3AnalyzeImg() override;

  void OnSetActive() override;
  bool OnQueryCancel() override;
  VxMsgTarget* Target() { return &m_Target; }
  CXListBox* Log() const { return m_pLog; }
  const VxAutoAnalysisProgress* Progress() const { return m_pProgress.get(); }
  QProgressBar* PhotoBar() const { return m_pPhotoBar; }
  QProgressBar* OverallBar() const { return m_pOverallBar; }

 private:
  void OnMessage(unsigned msg, VxWParam wParam, VxLParam lParam);

  CDlgAutoOrientWizzard* m_pWizzard;
  CXListBox* m_pLog = nullptr;
  CThumbnailCtrl* m_pThumbnail = nullptr;
  QProgressBar* m_pPhotoBar = nullptr;
  QProgressBar* m_pOverallBar = nullptr;
  QLabel* m_pInfo = nullptr;
  QLabel* m_pProgressText = nullptr;
  VxAutoPhotoTexts m_Photos;
  std::unique_ptr<VxAutoPageLog> m_pSink;
  std::unique_ptr<VxAutoAnalysisProgress> m_pProgress;
  VxQtMsgTarget m_Target;
};

class CPageAuto4OrientImg : public CVxWizardPage {
  Q_OBJECT

 public:
  explicit CPageAuto4OrientImg(CDlgAutoOrientWizzard* wizzard);
  ~CPageAuto4OrientImg() override;

  void InitDialog();
  void OnSetActive() override;
  bool OnQueryCancel() override;
  bool MovesOnWhenRunEnds() const override { return m_bSucceeded; }
  VxMsgTarget* Target() { return &m_Target; }
  CXListBox* Log() const { return m_pLog; }
  CGLCoordCtrl* View() const { return m_pView; }
  const VxAutoOrientProgress* Progress() const { return m_pProgress.get(); }
  CAutoOrientBanner* Banner() const { return m_pBanner; }

 private:
  void OnMessage(unsigned msg, VxWParam wParam, VxLParam lParam);
  void RunEnded();

  CDlgAutoOrientWizzard* m_pWizzard;
  CXListBox* m_pLog = nullptr;
  CGLCoordCtrl* m_pView = nullptr;
  CAutoOrientBanner* m_pBanner = nullptr;
  QProgressBar* m_pOverallBar = nullptr;
  QProgressBar* m_pStageBar = nullptr;
  QLabel* m_pStage = nullptr;
  QLabel* m_pOriented = nullptr;
  QLabel* m_pPoints = nullptr;
  QLabel* m_pAccuracy = nullptr;
  VxAutoPhotoTexts m_Photos;
  std::unique_ptr<VxAutoPageLog> m_pSink;
  std::unique_ptr<VxAutoOrientProgress> m_pProgress;
  bool m_bSucceeded = false;
  VxQtMsgTarget m_Target;
};

class CPageAutoFinish : public CVxWizardPage {
  Q_OBJECT

 public:
  explicit CPageAutoFinish(CDlgAutoOrientWizzard* wizzard);

  void InitDialog();
  void OnSetActive() override;
  bool validatePage() override;
  QLabel* Label(int id) const;
  CGLCoordCtrl* View() const { return m_pView; }

 private:
  CDlgAutoOrientWizzard* m_pWizzard;
  CGLCoordCtrl* m_pView = nullptr;
  std::map<int, QLabel*> m_Labels;
};

class CDlgAutoOrientWizzard : public CVxWizard {
  Q_OBJECT

 public:
  explicit CDlgAutoOrientWizzard(QWidget* parent = nullptr);
  // Stops a run that is still going and waits for it.
  ~CDlgAutoOrientWizzard() override;

  // The user's project (through its measuring object) into the working
  // project; the registered engine runner for the run's adjustments.
  void SetMeasure(VxVirtualProject* measure);
  // Unattended with these parameters (before AddPages).
  void SetCmdLine(const VxAutoOrientCmdLineParam& param);
  // Pages 1-3 unless the run orients existing measurements, then 4 and 5.
  void AddPages();

  VxOrientAuto& OrientAuto() { return m_OrientAuto; }
  VxProject& Working() { return m_OrientAuto.GetWorkingProject(); }
  VxProject* User() const { return m_OrientAuto.GetUserProject(); }
  bool IsCmdLine() const { return m_bCmdLine; }
  VxAutoOrientCmdLineParam& CmdLineParam() { return m_CmdLineParam; }

  bool m_bPlaySound = false;
  QString m_SoundFile;
  void PlaySound() const;

  // The run's end seen by the orientation page: the summary of the
  // finished run (photos above the pixel limit lose their orientation).
  void Summarize();
  const VxAutoOrientSummary& Summary() const { return m_Summary; }
  bool HasSummary() const { return m_bSummarized; }
  // The result into the user's project, once, and only a usable one.
  bool Transfer();
  bool Transferred() const { return m_bTransferred; }
  // An unattended run ended without a result.
  void FailUnattended();
  bool Failed() const { return m_bFailed || Driver().Failed(); }

  CPageAuto1PhotoSelect* PhotoSelectPage() const { return m_pPage1; }
  CPageAuto2StartOrient* StartPage() const { return m_pPage2; }
  CPageAuto3AnalyzeImg* AnalyzePage() const { return m_pPage3; }
  CPageAuto4OrientImg* OrientPage() const { return m_pPage4; }
  CPageAutoFinish* FinishPage() const { return m_pPage5; }

 private:
  VxOrientAuto m_OrientAuto;
  CPageAuto1PhotoSelect* m_pPage1 = nullptr;
  CPageAuto2StartOrient* m_pPage2 = nullptr;
  CPageAuto3AnalyzeImg* m_pPage3 = nullptr;
  CPageAuto4OrientImg* m_pPage4 = nullptr;
  CPageAutoFinish* m_pPage5 = nullptr;
  bool m_bCmdLine = false;
  VxAutoOrientCmdLineParam m_CmdLineParam;
  VxAutoOrientSummary m_Summary;
  bool m_bSummarized = false;
  bool m_bTransferred = false;
  bool m_bFailed = false;
};

// A spin control's two arrows: up reports a negative delta.
class CAutoSpin : public QWidget {
  Q_OBJECT

 public:
  explicit CAutoSpin(QWidget* parent = nullptr);
  void Up() { emit Delta(-1); }
  void Down() { emit Delta(1); }

 signals:
  void Delta(int delta);
};
