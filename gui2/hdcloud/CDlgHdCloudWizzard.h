#pragma once
// CDlgHdCloudWizzard ("Hochdichte Punktwolke erzeugen"): the dense point
// cloud of a project (VxCalcHdPointCloud) in two pages. The computation
// page starts the worker each time it becomes active (unless a run is still
// active) and writes one log line per photo, the time taken appended when
// the photo is done; the result page shows the project's points, photos
// and clouds.
//
// The worker builds the cloud in a container of the computation's own; the
// computation page moves it into the project on the GUI thread once it
// sees the run ended (no message marks the end: it watches IsRunning). So
// the project's windows, which observe its clouds on the GUI thread, are
// told on that thread only. A finished run's cloud stays in the project
// whatever closes the wizard.
//
// Cancel during a run asks the worker to stop (logged) and keeps the
// wizard open; it closes when the run has ended. Finish is disabled while
// a run is active.

#include "compute/autoorient/VxCalcHdPointCloud.h"
#include "gui/framework/VxQtMsgTarget.h"
#include "gui2/wizard/CVxWizard.h"

class CGLCoordCtrl;
class CXListBox;
class QProgressBar;
class QTimer;
class VxProject;
class CDlgHdCloudWizzard;

class CPageHdPointCloud : public CVxWizardPage {
  Q_OBJECT

 public:
  explicit CPageHdPointCloud(CDlgHdCloudWizzard* wizzard);
  ~CPageHdPointCloud() override;

  void OnSetActive() override;
  bool OnQueryCancel() override;
  // The user moves on; the end of the run does not press Next.
  bool MovesOnWhenRunEnds() const override { return false; }

  CXListBox* Log() const { return m_pLog; }
  CGLCoordCtrl* View() const { return m_pView; }
  VxMsgTarget* Target() { return &m_Target; }
  // Shows the project on the view (after the wizard got its project).
  void ShowProject(VxProject* project);

 private:
  void OnMessage(unsigned msg, VxWParam wParam, VxLParam lParam);
  void WatchRun();

  CDlgHdCloudWizzard* m_pWizzard;
  CGLCoordCtrl* m_pView = nullptr;
  CXListBox* m_pLog = nullptr;
  QProgressBar* m_pProgress = nullptr;
  QTimer* m_pWatch = nullptr;
  VxQtMsgTarget m_Target;
};

class CPageHdPointCloudResult : public CVxWizardPage {
  Q_OBJECT

 public:
  CPageHdPointCloudResult();

  void OnSetActive() override;
  CGLCoordCtrl* View() const { return m_pView; }
  // The project's points, photos and clouds on the view.
  void ShowProject(VxProject* project);

 private:
  CGLCoordCtrl* m_pView = nullptr;
};

class CDlgHdCloudWizzard : public CVxWizard {
  Q_OBJECT

 public:
  explicit CDlgHdCloudWizzard(QWidget* parent = nullptr);
  // Stops a run that is still active, then keeps what ended runs made.
  ~CDlgHdCloudWizzard() override;

  // The project of the computation (its answer whether three photos are
  // usable is passed on; the wizard runs either way).
  bool SetProject(VxProject* project);

  VxCalcHdPointCloud& CalcHdCloud() { return m_CalcHdCloud; }
  CPageHdPointCloud* ComputationPage() const { return m_pPageHdPointCloud; }
  CPageHdPointCloudResult* ResultPage() const { return m_pPageResult; }

  // Called by the computation page once it sees the run ended: the cloud
  // into the project, the views redrawn, the driver told.
  void OnRunEnded();

 private:
  VxCalcHdPointCloud m_CalcHdCloud;
  CPageHdPointCloud* m_pPageHdPointCloud = nullptr;
  CPageHdPointCloudResult* m_pPageResult = nullptr;
};
