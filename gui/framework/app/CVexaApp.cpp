// Start-up, shut-down and the program link handlers of the application.

#include "gui/framework/app/CVexaApp.h"

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "core/base/VxLogger.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/cmdline/VxBatchConsole.h"
#include "gui/framework/cmdline/VxBatchRun.h"
#include "gui/framework/cmdline/VxCommandLineHelp.h"
#include "gui/framework/cmdline/VxHeadlessStart.h"
#include "gui/framework/documents/CVexaDocTemplate.h"
#include "gui/framework/documents/VxDocManager.h"
#include "gui/framework/documents/VxVexaFileDialogs.h"
#include "gui/framework/mainframe/CVexaMainFrame.h"
#include "gui/measure/VxMeasureGUI.h"
#include "mfcutil/window/VxDialogLayout.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <clocale>
#include <cstdio>

namespace {

// Returned by reference so that the constructor and destructor can write the pointer; null while
// no application object exists.
CVexaApp*& TheApp() {
  static CVexaApp* app = nullptr;
  return app;
}

// The batch run's view of the application: the hooks and the main window.
class AppBatchHost : public VxBatchHost {
 public:
  explicit AppBatchHost(CVexaApp& app) : m_App(app) {}
  bool RunAutoOrientCmd(const VxAutoOrientCmdLineParam& param) override { return m_App.RunAutoOrientCmd(param); }
  // coordinateFile goes in and out: the hook gets a QString copy, and whatever it leaves there is
  // written back, even when it answers false.
  bool RunAutoOrientTargetCmd(std::string& coordinateFile, bool calibrateCamera) override {
    QString file = QString::fromStdString(coordinateFile);
    const bool result = m_App.RunAutoOrientTargetCmd(file, calibrateCamera);
    coordinateFile = file.toStdString();
    return result;
  }
  void CloseMainWindow() override {
    if (CVexaMainFrame* frame = m_App.GetMainFrame()) frame->close();
  }

 private:
  CVexaApp& m_App;
};

}  // namespace

// The newest object becomes the one Instance() returns. Both sources only capture this and read
// the tables when the router asks, so the framework table may still be empty here; InitInstance
// fills it.
CVexaApp::CVexaApp() : m_pRouter(std::make_unique<VxCommandRouter>()) {
  TheApp() = this;
  m_pRouter->SetSource(VxCommandRouter::Host,
                       [this](std::vector<const VxCommandTable*>& chain) { chain.push_back(&m_HostCommands); });
  m_pRouter->SetSource(VxCommandRouter::Framework,
                       [this](std::vector<const VxCommandTable*>& chain) { chain.push_back(&m_FrameworkCommands); });
}

// Ends a start that nobody ended with ExitInstance. The pointer is cleared only if it is still
// this object's, since a later application may have replaced it.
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
  // Declared after the QApplication and so destroyed before it: the windows the application
  // deletes still need a living QApplication.
  std::unique_ptr<CVexaApp> app = makeApp ? makeApp() : std::make_unique<CVexaApp>();
  if (!app->InitInstance(options)) {
    const int code = app->ExitCode();
    app->ExitInstance();
    return code;
  }
  const int code = QApplication::exec();
  const int exitCode = app->ExitInstance();
  // The first code other than 0 wins, in the order application, event loop, ExitInstance. With
  // ExitCode() 0 and exec() returning 3, the program ends with 3.
  return app->ExitCode() != 0 ? app->ExitCode() : (code != 0 ? code : exitCode);
}

void CVexaApp::DebugTrace(const char* text) const {
  if (IsVexaDebugLoggerInstalled()) VxApplicationLogger::LogText(4, text);
}

// Answers false when the program shall end without an event loop, which covers the help display as
// well as failures. RunMain then still calls ExitInstance to take down what was built so far.
bool CVexaApp::InitInstance(const VxStartOptions& options) {
  // Set before anything is created, because ExitInstance does nothing without it and a start that
  // breaks off halfway must be cleaned up too.
  m_bStarted = true;
  m_nExitCode = 0;
  // A second start on the same object finds the table filled and does not fill it again.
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
  // Must follow StartMeasuringContext, as the link is bound to the measuring object.
  BindProgramLink();

  // 7. The main window. Labels of every window show their mnemonics
  // underlined, never as "&".
  VxDialogLayout::InstallMnemonicFilter();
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
    // A batch run skips the shell rule, so no last project is opened for it here.
    if (!RunCommandLineThread(options)) return false;
  } else {
    // 12. The shell rule.
    const VxShellCommand command = ApplyShellRule(options.shell, sVxGeneralVexaSettings.Get().m_nLoadLastProject != 0,
                                                  m_pDocManager->GetRecentFiles().Files());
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

// Takes the start down in dependency order and may be called repeatedly: after the first call
// m_bStarted is false and the rest is skipped. The master logger goes last, so that the steps
// before it can still log.
int CVexaApp::ExitInstance() {
  if (!m_bStarted) return 0;
  m_bStarted = false;
  // The batch run goes first, since it works through the host on this application and its main
  // window.
  delete m_pBatch.data();
  // The master logger was given a plain pointer, so the sink has to be taken out before it is
  // destroyed.
  if (m_pConsoleSink && m_pMasterLogger) m_pMasterLogger->SubtractLogger(m_pConsoleSink.get());
  m_pConsoleSink.reset();
  EndVexametric();
  if (m_pDocManager) {
    m_pDocManager->CloseAllDocuments();
    CVexaMFCTemplateStatic::RemoveDocTemplates(m_pDocManager.get());
  }
  delete m_pMainFrame.data();
  // Unregistered before the reset below, otherwise Current() would keep a dangling pointer; a
  // manager that someone else has set meanwhile stays.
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

// Neutral answers of the hooks that AppBatchHost forwards to; the coordinate file name stays as it
// was passed.
bool CVexaApp::RunAutoOrientTargetCmd(QString&, bool) { return false; }
bool CVexaApp::RunAutoOrientCmd(const VxAutoOrientCmdLineParam&) { return false; }
bool CVexaApp::DlgFixImoUsingVWS() { return false; }

int CVexaApp::StartMeasuringContext() { return StartVexametric(); }

void CVexaApp::ShowCommandLineHelp(const VxStartOptions& options) {
  const std::string& text = VxCommandLineHelpText();
  std::fputs(text.c_str(), stdout);
  // Flushed now, because the message box below blocks until it is closed and the console text
  // should be there before it.
  std::fflush(stdout);
  const std::string platform = options.commandLine ? options.commandLine->m_QtPlatform : std::string();
  if (VxDecideStartMode(VxCurrentDisplayEnvironment(platform), true, false).helpBox)
    QMessageBox::information(nullptr, QStringLiteral("VEXAMETRIC 10"), QString::fromStdString(text));
}

// True means only that the run was started; its status arrives through Finished and becomes the
// exit code.
bool CVexaApp::RunCommandLineThread(const VxStartOptions& options) {
  if (!options.commandLine) {
    VxApplicationLogger::LogText(1, "Error RunCommandLineThread: no command line");
    return false;
  }
  // Log lines go to stdout too, in the log window's format.
  m_pConsoleSink = std::make_unique<VxConsoleLogSink>();
  if (m_pMasterLogger) m_pMasterLogger->AddLogger(m_pConsoleSink.get());
  m_pBatchHost = std::make_unique<AppBatchHost>(*this);
  auto* batch = new VxBatchRun(*options.commandLine, *m_pBatchHost, QCoreApplication::instance());
  m_pBatch = batch;
  // Connected before Start, so that even a run finishing inside Start is noticed. With the batch
  // as context, deleting it also drops this lambda and its captured this. The zero timer matters
  // for the same early finish: QCoreApplication::exit has no effect before exec() runs, so the
  // call waits for the event loop.
  QObject::connect(batch, &VxBatchRun::Finished, batch, [this](int status) {
    SetExitCode(status);
    // Nobody is there to close the window: the program ends with the run.
    if (VxPrompts::IsUnattended())
      QTimer::singleShot(0, QCoreApplication::instance(), [status] { QCoreApplication::exit(status); });
  });
  batch->Start();
  return true;
}

VxBatchRun* CVexaApp::BatchRun() const { return qobject_cast<VxBatchRun*>(m_pBatch.data()); }

bool CVexaApp::ProcessShellCommand(const VxShellCommand& command) {
  switch (command.kind) {
    case VxShellCommand::FileOpen: return OpenVexaDocument(command.file) != nullptr;
    case VxShellCommand::FileNew: return CreateNewVexaDocument() != nullptr;
    default: return true;
  }
}

// Reopens the last project when the start was a plain FileNew, the setting is on and the newest
// recent entry is an existing file. Only that first entry is tried: with A and B in the list and A
// deleted, the answer is FileNothing, not B.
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

// Null until InitInstance has created the window and again after it is deleted, so callers have to
// test it.
CVexaMainFrame* CVexaApp::GetMainFrame() const { return m_pMainFrame.data(); }

// ---------------------------------------------------------------------------
// Program link

void CVexaApp::BindProgramLink() {
  // Without a measuring object or a filled slot the program simply runs without the link.
  VxMeasureGUI* measure = GetMeasureObject();
  if (!measure || !VxLaunch::BindProgramLink.IsSet()) return;
  VxProgramLinkHandlers handlers;
  handlers.pointReceived = [this](const VxPoint& point) { LnkHdlVxPointReceived(point); };
  handlers.coordListRequested = [this](VxPointList& answer) { LnkHdlRequestVxCoordList(answer); };
  handlers.startPointMeasure = [this] { LnkHdlStartPointMeasure(); };
  VxLaunch::BindProgramLink(measure, handlers);
}

// Answers 1 even when there is no measuring object and the point is dropped, so the result does
// not tell whether it was used.
int CVexaApp::LnkHdlVxPointReceived(const VxPoint& point) {
  if (VxMeasureGUI* measure = GetMeasureObject()) measure->ReceiveDigitzer3dData(point, VxPoint());
  return 1;
}

// Three cases: without a measuring object the answer is left untouched, without a project it is
// emptied, otherwise it receives a copy of the project's coordinate list.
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
