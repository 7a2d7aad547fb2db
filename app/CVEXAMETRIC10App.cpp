// Start of the orientation program, its main window and its batch hooks.

#include "app/CVEXAMETRIC10App.h"

#include <algorithm>
#include "adjust/runner/KloaderEngine.h"
#include "app/CVexaOrientMainFrame.h"
#include "app/VxShellOpenChannel.h"
#include "app/VxStartupTrace.h"

#include "compute/autoorient/VxAutoOrientRun.h"
#include "compute/autoorient/VxAutoOrientTargetRun.h"
#include "compute/project/VxProject.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxLogger.h"
#include "core/base/VxSystemEnviroment.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/framework/VxGuiModules.h"
#include "gui/framework/cmdline/VxAutoOrientCmdLineParam.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/pointcloud/CDlgPointCloudMesh.h"
#include "gui2/VxRegisterGui2.h"
#include "gui2/autotarget/VxAutoTargetRules.h"
#include "mfcutil/resources/VxLanguagePack.h"
#include "mfcutil/resources/VxMFCModule.h"
#include "mfcutil/resources/VxResourceModule.h"
#include "platform/registry/CRegistry.h"

#include <QApplication>
#include <QWidget>

#include <cerrno>
#include <clocale>
#include <cstring>

VxResourceModule& VxVx10Module() {
  static VxResourceModule module("Vx10", {
                                             {100, "Deutsch", VxTextStyle::Plain},
                                             {6002, "Orientierung", VxTextStyle::Plain},
                                             {6007, "Punktwolken und Vermaschungen", VxTextStyle::Plain},
                                         });
  return module;
}

CVEXAMETRIC10App::CVEXAMETRIC10App(Vx10StartSettings settings) : m_Settings(std::move(settings)) {
  FillHostCommands(HostCommands());
}

CVEXAMETRIC10App::~CVEXAMETRIC10App() = default;

QString CVEXAMETRIC10App::ProgramFolder() {
  return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() + QLatin1Char('/') : QString();
}

bool CVEXAMETRIC10App::InitInstance(const VxStartOptions& options) {
  VxStartupTrace::Phase("qt");
  // 1. The user's locale for texts; numbers keep the C locale, which the
  // image library and the C functions parse with.
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  // 2.-4. Running mode, language pack, application name.
  VxSystemEnviroment::SetRunningMode(eVexaRunningModeStandalone);
  VxInitModule(VxVx10Module());
  LoadLanguageResourceDll(VxVx10Module(), false);
  SetApplicationName(QStringLiteral("Orientierung"));
  // 5. The program folder, where the default files and peer programs lie.
  VxSettingsKey(kVexaInstallKey).Write("VexaPath", String(ProgramFolder().toStdString().c_str()));
  // 6. The help file beside the program.
  SetVexaHelpfile(QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString());

  VxPrompts::SetMode(m_Settings.unattended ? VxPrompts::Mode::Unattended : VxPrompts::Mode::Interactive);
  VxRegisterGuiModules();
  VxRegisterPointCloudGui();  // the mesh dialogs
  // The second GUI library's dialogs; its bundle runs start kloader.
  VxRegisterGui2(MakeKloaderEngineRunner());

  // 7. The framework's start.
  const bool started = CVexaApp::InitInstance(options);
  if (!started) return false;
  if (m_Settings.listenShellOpen) {
    m_pShellOpen = std::make_unique<VxShellOpenServer>();
    if (!m_pShellOpen->Listen([this](const QString& path) { OpenHandedOver(path); }))
      m_pShellOpen.reset();  // another instance listens: this one works alone
  }
  VxStartupTrace::Phase("started");
  VxStartupTrace::Watch(GetMainFrame());
  // 8. The start screen.
  if (m_Settings.startScreen && !m_Settings.unattended && !options.batch) ExecuteDlgAbout();
  return true;
}

int CVEXAMETRIC10App::ExitInstance() {
  m_pShellOpen.reset();
  return CVexaApp::ExitInstance();
}

void CVEXAMETRIC10App::OpenHandedOver(const QString& path) {
  OpenVexaDocument(path);
  if (CVexaMainFrame* frame = GetMainFrame()) {
    frame->showNormal();
    frame->raise();
    frame->activateWindow();
  }
}

bool CVEXAMETRIC10App::ProcessShellCommand(const VxShellCommand& command) {
  // The project named on the command line is opened, as file managers
  // expect; a project that cannot be read has been reported and the
  // program runs on without it.
  if (!m_Settings.project.isEmpty()) {
    OpenVexaDocument(m_Settings.project);
    return true;
  }
  return CVexaApp::ProcessShellCommand(command);
}

CVexaMainFrame* CVEXAMETRIC10App::CreateMainFrame() {
  CTemporaryResourceOverride resources(VxVx10Module());
  auto* frame = new CVexaOrientMainFrame(&Router());
  if (frame->Create()) return frame;
  const int error = errno;
  delete frame;
  VxOutputDebugString((std::string("CVEXAMETRIC10App::CreateMainFrame() = NULL: ") + std::to_string(error) + " " +
                       std::strerror(error) + "\n")
                          .c_str());
  return nullptr;
}

namespace {

VxAutoOrientOptions OptionsOf(const VxAutoOrientCmdLineParam& param) {
  VxAutoOrientOptions options;
  options.m_bOrientTarget = param.m_bOrientTarget;
  options.m_NbrCPU = param.m_NbrCPU;
  options.m_CloudDensity = param.m_CloudDensity;
  options.m_StartImo = param.m_StartImo;
  options.m_bFastCheck = param.m_bFastCheck;
  options.m_bNoGPS = param.m_bNoGPS;
  options.m_PixelError = param.m_PixelError;
  options.m_GridFile = param.m_GridFile;
  options.m_RepeatUntil = param.m_RepeatUntil;
  options.m_EngineRunner = MakeKloaderEngineRunner();
  return options;
}

// A display the wizard can show on (not the offscreen or minimal platform).
bool HasDisplay() {
  const QString platform = QGuiApplication::platformName();
  return qobject_cast<QApplication*>(QCoreApplication::instance()) && platform != QLatin1String("offscreen") &&
         platform != QLatin1String("minimal");
}

void LogLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) VxApplicationLogger::LogText(3, line.c_str());
}

}  // namespace

bool CVEXAMETRIC10App::RunAutoOrientCmd(const VxAutoOrientCmdLineParam& param) {
  if (!TakeVxProject(1)) return false;
  VxMeasureGUI* measure = GetMeasureObject();
  VxProject* project = measure ? measure->GetProject() : nullptr;
  if (!project) return false;
  // With a display the wizard runs the orientation and the main window
  // stays responsive; unattended without one the run goes headless. Both
  // print the same summary lines.
  if (HasDisplay() && VxLaunch::RunDlgAutoOrientCmdLine.IsSet())
    return VxLaunch::RunDlgAutoOrientCmdLine(measure, param);
  const VxAutoOrientSummary summary = VxRunAutoOrient(*project, OptionsOf(param), nullptr);
  LogLines(VxFormatAutoOrientSummary(summary));
  return summary.outcome == VxAutoOrientSummary::AllOriented || summary.outcome == VxAutoOrientSummary::Partial;
}

bool CVEXAMETRIC10App::RunAutoOrientTargetCmd(QString& coordinateFile, bool calibrateCamera) {
  if (!TakeVxProject(1)) return false;
  VxMeasureGUI* measure = GetMeasureObject();
  VxProject* project = measure ? measure->GetProject() : nullptr;
  if (!project) return false;
  // With a display the wizard runs; without one the run goes headless. Both
  // print the same summary lines.
  if (HasDisplay() && VxLaunch::RunDlgAutoOrientTargetCmdLine.IsSet())
    return VxLaunch::RunDlgAutoOrientTargetCmdLine(measure, coordinateFile, calibrateCamera);
  // The camera of the first photo is the one calibrated.
  unsigned int cameraId = 0;
  if (calibrateCamera && project->GetPhotoList()->First())
    cameraId = std::max(1u, project->GetPhotoList()->First()->GetCamera().GetId());
  VxAutoOrientCmdLineParam param;
  param.m_bOrientTarget = 1;
  // The same camera rule as the wizard's: a new camera from the first
  // photo's EXIF data, else that photo's own camera.
  VxAutoOrientTargetCamera camera;
  camera.choose = [](VxOrientAutoTarget& orient, unsigned int) { return VxAutoTargetCalibCameraOfFirstPhoto(orient); };
  const VxAutoOrientTargetSummary summary =
      VxRunAutoOrientTarget(*project, coordinateFile.toStdString(), cameraId, OptionsOf(param), camera);
  LogLines(VxFormatAutoOrientTargetSummary(summary));
  return summary.outcome == VxAutoOrientTargetSummary::AllOriented ||
         summary.outcome == VxAutoOrientTargetSummary::Partial;
}

bool CVEXAMETRIC10App::DlgFixImoUsingVWS() {
  if (!TakeVxProject(1)) return false;
  return VxLaunch::RunDlgFixImoUsingVWS(GetMeasureObject());
}
