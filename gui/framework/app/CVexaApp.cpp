// Start-up, shut-down and the program link handlers of the application.

#include "gui/framework/app/CVexaApp.h"

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "core/base/VxLogger.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"
#include "gui/framework/VxLaunchers.h"
#include "gui/framework/documents/CVexaDocTemplate.h"
#include "gui/framework/documents/VxDocManager.h"
#include "gui/framework/documents/VxVexaFileDialogs.h"
#include "gui/framework/mainframe/CVexaMainFrame.h"
#include "gui/measure/VxMeasureGUI.h"

#include <QApplication>
#include <QFileInfo>

#include <clocale>
#include <cstdio>

namespace {

CVexaApp*& TheApp() {
  static CVexaApp* app = nullptr;
  return app;
}

}  // namespace

CVexaApp::CVexaApp() : m_pRouter(std::make_unique<VxCommandRouter>()) {
  TheApp() = this;
  m_pRouter->SetSource(VxCommandRouter::Host, [this](std::vector<const VxCommandTable*>& chain) {
    chain.push_back(&m_HostCommands);
  });
  m_pRouter->SetSource(VxCommandRouter::Framework, [this](std::vector<const VxCommandTable*>& chain) {
    chain.push_back(&m_FrameworkCommands);
  });
}

CVexaApp::~CVexaApp() {
  if (m_bStarted) ExitInstance();
  delete m_pMainFrame.data();
  if (TheApp() == this) TheApp() = nullptr;
}

CVexaApp* CVexaApp::Instance() { return TheApp(); }

int CVexaApp::RunMain(int& argc, char** argv, const Factory& makeApp, const VxStartOptions& options) {
  QApplication application(argc, argv);
  // Image and C library functions parse numbers with the C locale.
  std::setlocale(LC_NUMERIC, "C");
  std::unique_ptr<CVexaApp> app = makeApp ? makeApp() : std::make_unique<CVexaApp>();
  if (!app->InitInstance(options)) {
    const int code = app->ExitCode();
    app->ExitInstance();
    return code;
  }
  const int code = QApplication::exec();
  const int exitCode = app->ExitInstance();
  return app->ExitCode() != 0 ? app->ExitCode() : (code != 0 ? code : exitCode);
}

void CVexaApp::DebugTrace(const char* text) const {
  if (IsVexaDebugLoggerInstalled()) VxApplicationLogger::LogText(4, text);
}

bool CVexaApp::InitInstance(const VxStartOptions& options) {
  m_bStarted = true;
  m_nExitCode = 0;
  if (m_FrameworkCommands.Ids().empty()) FillFrameworkCommands(m_FrameworkCommands);

  // 1. The master logger.
  m_pMasterLogger = std::make_unique<VxMasterLogger>();
  VxApplicationLogger::RegisterMasterLogger(m_pMasterLogger.get());
  // 2. The documents' manager with the recent files of the registry.
  m_pDocManager = std::make_unique<VxDocManager>();
  VxDocManager::SetCurrent(m_pDocManager.get());
  m_pDocManager->GetRecentFiles().ReadList();
  // 3. The project and image windows.
  CVexaMFCTemplateStatic::RegisterDocTemplates(m_pDocManager.get());
  // 5. The measuring context; 6. the program link.
  StartMeasuringContext();
  BindProgramLink();

  // 7. The main window.
  CVexaMainFrame* frame = CreateMainFrame();
  DebugTrace("CreateMainFrame()");
  if (!frame) {
    std::fputs("cannot create the main window\n", stderr);
    m_nExitCode = kExitNoMainWindow;
    return false;
  }
  // 8. It is the main window and takes dropped files.
  m_pMainFrame = frame;
  frame->setAcceptDrops(true);

  // 9-11. The command line: help, batch run or the shell command.
  if (options.help) {
    ShowCommandLineHelp(options);
    m_nExitCode = kExitHelp;
    return false;
  }
  if (options.batch) {
    if (!RunCommandLineThread(options)) return false;
  } else {
    // 12. The shell rule.
    const VxShellCommand command = ApplyShellRule(
        options.shell, sVxGeneralVexaSettings.Get().m_nLoadLastProject != 0, m_pDocManager->GetRecentFiles().Files());
    if (!ProcessShellCommand(command)) return false;
  }

  // 13. Shown.
  frame->RecalcLayout();
  if (options.maximized)
    frame->showMaximized();
  else
    frame->show();
  // 14. The help file beside the program.
  SetVexaHelpfile(QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString());
  return true;
}

int CVexaApp::ExitInstance() {
  if (!m_bStarted) return 0;
  m_bStarted = false;
  EndVexametric();
  if (m_pDocManager) {
    m_pDocManager->CloseAllDocuments();
    CVexaMFCTemplateStatic::RemoveDocTemplates(m_pDocManager.get());
  }
  delete m_pMainFrame.data();
  if (m_pDocManager && VxDocManager::Current() == m_pDocManager.get()) VxDocManager::SetCurrent(nullptr);
  m_pDocManager.reset();
  if (m_pMasterLogger && VxApplicationLogger::GetMasterLogger() == m_pMasterLogger.get())
    VxApplicationLogger::RegisterMasterLogger(nullptr);
  m_pMasterLogger.reset();
  return 0;
}

// ---------------------------------------------------------------------------
// Hooks

CVexaMainFrame* CVexaApp::CreateMainFrame() {
  auto* frame = new CVexaMainFrame(&Router());
  if (!frame->Create()) {
    delete frame;
    return nullptr;
  }
  return frame;
}

bool CVexaApp::RunAutoOrientTargetCmd(QString&, bool) { return false; }
bool CVexaApp::RunAutoOrientCmd(const VxAutoOrientCmdLineParam&) { return false; }
bool CVexaApp::DlgFixImoUsingVWS() { return false; }

int CVexaApp::StartMeasuringContext() { return StartVexametric(); }

void CVexaApp::ShowCommandLineHelp(const VxStartOptions&) {}

bool CVexaApp::RunCommandLineThread(const VxStartOptions&) {
  VxApplicationLogger::LogText(1, "Error RunCommandLineThread: no batch run in this program");
  return false;
}

bool CVexaApp::ProcessShellCommand(const VxShellCommand& command) {
  switch (command.kind) {
    case VxShellCommand::FileOpen: return OpenVexaDocument(command.file) != nullptr;
    case VxShellCommand::FileNew: return CreateNewVexaDocument() != nullptr;
    default: return true;
  }
}

VxShellCommand CVexaApp::ApplyShellRule(const VxShellCommand& parsed, bool loadLastProject,
                                        const QStringList& recentFiles) {
  VxShellCommand command;
  command.kind = VxShellCommand::FileNothing;
  if (parsed.kind == VxShellCommand::FileNew && loadLastProject && !recentFiles.isEmpty() &&
      QFileInfo(recentFiles.first()).isFile()) {
    command.kind = VxShellCommand::FileOpen;
    command.file = recentFiles.first();
  }
  return command;
}

void CVexaApp::DlgAbout(const QString& name) {
  if (!name.isEmpty()) SetApplicationName(name);
}

CVexaMainFrame* CVexaApp::GetMainFrame() const { return m_pMainFrame.data(); }

// ---------------------------------------------------------------------------
// Program link

void CVexaApp::BindProgramLink() {
  VxMeasureGUI* measure = GetMeasureObject();
  if (!measure || !VxLaunch::BindProgramLink.IsSet()) return;
  VxProgramLinkHandlers handlers;
  handlers.pointReceived = [this](const VxPoint& point) { LnkHdlVxPointReceived(point); };
  handlers.coordListRequested = [this](VxPointList& answer) { LnkHdlRequestVxCoordList(answer); };
  handlers.startPointMeasure = [this] { LnkHdlStartPointMeasure(); };
  VxLaunch::BindProgramLink(measure, handlers);
}

int CVexaApp::LnkHdlVxPointReceived(const VxPoint& point) {
  if (VxMeasureGUI* measure = GetMeasureObject()) measure->ReceiveDigitzer3dData(point, VxPoint());
  return 1;
}

int CVexaApp::LnkHdlRequestVxCoordList(VxPointList& answer) {
  VxMeasureGUI* measure = GetMeasureObject();
  if (!measure) return 1;
  if (VxProject* project = measure->GetProject())
    answer = *project->GetCooList();
  else
    answer = VxPointList();
  return 1;
}

int CVexaApp::LnkHdlStartPointMeasure() {
  DoPointMeasure();
  return 1;
}
