/*
 * Runs the dense point cloud computation on a worker thread behind a two-page wizard and brings
 * the result into the project on the GUI thread. Entering the first page starts the worker, whose
 * photo messages reach the page's log through its message target. A timer polls for the end of the
 * run and then calls the wizard, which waits for the worker, moves the clouds, redraws both views
 * and tells the driver last. The wizard owns the computation, and the first page reaches it
 * through its back pointer.
 */
#include "gui2/hdcloud/CDlgHdCloudWizzard.h"

#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"
#include "gui/framework/documents/CVxProjectDocHelper.h"
#include "gui/images/opengl/CGLCoordCtrl.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/wizard/VxWizardStrings.h"
#include "match/maps/VxAutoMeasureComm.h"
#include "mfcutil/logbox/CXListBox.h"
#include "mfcutil/resources/VxResourceModule.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char* const kPageCaption = "Hochdichte Punktewolke";
// How often the computation page looks whether the run has ended.
constexpr int kWatchMs = 50;

// The project's object points (with their normals), photos and clouds.
void ShowOn(CGLCoordCtrl* view, VxProject* project, bool clouds) {
  view->SetShowNormVectors(true);
  view->SetCooList(project ? project->GetCooList() : nullptr);
  view->SetAorList(project ? project->GetPhotoList() : nullptr);
  // The computation page passes false, so only the result page's view is given the cloud
  // container.
  if (clouds) view->SetPointCloud(project ? &project->GetPointCloudContainer() : nullptr);
  view->OpenGlCtrlInit();
  view->update();
}

}  // namespace

// ---- computation page

CPageHdPointCloud::CPageHdPointCloud(CDlgHdCloudWizzard* wizzard)
    : m_pWizzard(wizzard),
      m_Target([this](unsigned msg, VxWParam wParam, VxLParam lParam) { OnMessage(msg, wParam, lParam); }) {
  setObjectName(QStringLiteral("CPageHdPointCloud"));
  setTitle(QString::fromUtf8(kPageCaption));
  m_pView = new CGLCoordCtrl(this, 4045);
  m_pView->setObjectName(QStringLiteral("view"));
  m_pLog = new CXListBox(this);
  m_pLog->setObjectName(QStringLiteral("log"));
  m_pProgress = new QProgressBar(this);
  m_pProgress->setObjectName(QStringLiteral("progress"));
  m_pProgress->setRange(0, 100);
  m_pProgress->setValue(0);
  auto* halves = new QHBoxLayout;
  halves->addWidget(m_pView, 1);
  halves->addWidget(m_pLog, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(halves, 1);
  layout->addWidget(m_pProgress);
  // Created idle: OnSetActive starts it only after the worker has really started.
  m_pWatch = new QTimer(this);
  m_pWatch->setInterval(kWatchMs);
  connect(m_pWatch, &QTimer::timeout, this, &CPageHdPointCloud::WatchRun);
}

CPageHdPointCloud::~CPageHdPointCloud() = default;

void CPageHdPointCloud::ShowProject(VxProject* project) { ShowOn(m_pView, project, false); }

void CPageHdPointCloud::OnSetActive() {
  VxCalcHdPointCloud& calc = m_pWizzard->CalcHdCloud();
  // No Back here, as this is the first page. The early return below also keeps a second header out
  // of the log, and the timer of the active run goes on ticking.
  Wizard()->SetWizardButtons(VxWizardDriver::kNext);
  // Entered again while the last run is still active: that run goes on.
  if (calc.IsRunning()) return;
  CXListBox::WriteLogFile(QStringLiteral(" "), true);
  CXListBox::WriteLogFile(QString(58, QLatin1Char('*')), true);
  m_pLog->AddLine(QStringLiteral("VEXAMETRIC HD Point Cloud Start"), true, CXListBox::White, CXListBox::Black);
  m_pLog->AddLine(QStringLiteral("#Photos %1").arg(calc.GetPhotos().size()), true, CXListBox::Black, CXListBox::White);
  m_pLog->AddString(QStringLiteral(" "));
  // Any answer but 1 means no worker: the driver is not told of a run and the timer stays off, so
  // no RunEnded follows without its RunStarted.
  if (calc.StartCalcThread(&m_Target) != 1) return;
  Wizard()->RunStarted();
  m_pWatch->start();
}

bool CPageHdPointCloud::OnQueryCancel() {
  CResourceDll resources(VxGUI2Module());
  if (!CVxWizardPage::OnQueryCancel()) {
    // The base class refusing the cancel is taken as the sign of an active run. The flag only asks
    // the worker to stop; WatchRun still has to see the end.
    m_pWizzard->CalcHdCloud().GetComm().m_Cancel = 1;
    m_pLog->AddLine(VxGUI2Text(kStrStopRequested), true, CXListBox::Black, CXListBox::White);
    return false;
  }
  return true;
}

void CPageHdPointCloud::OnMessage(unsigned msg, VxWParam wParam, VxLParam) {
  if (msg != VxCalcHdPointCloud::kMsgPhoto) return;
  CResourceDll resources(VxGUI2Module());
  // Zero marks a finished photo and any other value is the id of the photo now starting, so this
  // branch extends the line that the earlier message added.
  if (wParam == 0) {
    m_pLog->AppendToLastLine(QStringLiteral(" "), true, 2, CXListBox::Black, CXListBox::White);
    return;
  }
  VxProject* project = m_pWizzard->CalcHdCloud().GetProject();
  const VxPhoto* photo = project ? project->FindPhoto(static_cast<unsigned>(wParam)) : nullptr;
  if (!photo) return;
  // The resource text serves as a printf format, so a translation must keep exactly one string
  // placeholder. Both UTF-8 temporaries live until the end of this statement.
  const QString line = QString::asprintf(VxGUI2Text(kStrAnalysePhoto).toUtf8().constData(),
                                         GetPhotoIdAndFileName(photo, true).toUtf8().constData());
  m_pLog->AddLine(line, true, CXListBox::Black, CXListBox::White);
}

void CPageHdPointCloud::WatchRun() {
  if (m_pWizzard->CalcHdCloud().IsRunning()) return;
  // Stopped before the end is handled, so one run is reported once.
  m_pWatch->stop();
  m_pWizzard->OnRunEnded();
}

// ---- result page

CPageHdPointCloudResult::CPageHdPointCloudResult() {
  setObjectName(QStringLiteral("CPageHdPointCloudResult"));
  setTitle(QString::fromUtf8(kPageCaption));
  m_pView = new CGLCoordCtrl(this, 4045);
  m_pView->setObjectName(QStringLiteral("view"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pView, 1);
}

void CPageHdPointCloudResult::ShowProject(VxProject* project) { ShowOn(m_pView, project, true); }

void CPageHdPointCloudResult::OnSetActive() {
  // Back leads to the computation page, whose OnSetActive then starts a new run if none is active.
  Wizard()->SetWizardButtons(VxWizardDriver::kBack | VxWizardDriver::kFinish);
  m_pView->update();
}

// ---- the wizard

CDlgHdCloudWizzard::CDlgHdCloudWizzard(QWidget* parent) : CVxWizard(parent) {
  setObjectName(QStringLiteral("CDlgHdCloudWizzard"));
  setWindowTitle(VxGUI2Text(kStrHdCloudCaption));
  // The worker keeps its cloud until this wizard moves it in on the GUI
  // thread.
  m_CalcHdCloud.SetAddToProject(false);
  m_pPageHdPointCloud = new CPageHdPointCloud(this);
  m_pPageResult = new CPageHdPointCloudResult();
  AddPage(m_pPageHdPointCloud);
  AddPage(m_pPageResult);
  resize(1200, 620);
}

CDlgHdCloudWizzard::~CDlgHdCloudWizzard() {
  VxAutoMeasureComm& comm = m_CalcHdCloud.GetComm();
  // Set before Wait, which would otherwise block the GUI for the whole remaining run.
  if (m_CalcHdCloud.IsRunning()) comm.m_Cancel = 1;
  m_CalcHdCloud.Wait();
  // Catches a run that ended before the timer noticed it. It must follow Wait, when the worker no
  // longer fills the container.
  m_CalcHdCloud.TransferClouds();
  // The page's target goes with the page: nobody posts to it any more.
  if (comm.GetHWnd() == m_pPageHdPointCloud->Target()) comm.SetHWnd(nullptr);
}

bool CDlgHdCloudWizzard::SetProject(VxProject* project) {
  const bool enough = m_CalcHdCloud.SetProject(project);
  m_pPageHdPointCloud->ShowProject(project);
  m_pPageResult->ShowProject(project);
  return enough;
}

void CDlgHdCloudWizzard::OnRunEnded() {
  // The worker must be completely finished before its clouds are moved on this thread.
  m_CalcHdCloud.Wait();
  if (m_CalcHdCloud.TransferClouds() > 0) {
    m_pPageResult->View()->update();
    m_pPageHdPointCloud->View()->update();
  }
  // Called even when no cloud was moved, for example after a cancelled run, because the driver
  // still counts the run as active.
  RunEnded();
}
