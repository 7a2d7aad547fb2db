#pragma once
// CVexaApp: the framework's application object, living beside the
// QApplication. InitInstance starts the GUI (master logger, recent files,
// document templates, the measuring context, the program link, the main
// window, the command line, the last project); ExitInstance ends the
// measuring context first. A host program derives from it and overrides the
// four hooks that reach the second GUI library; it adds its own commands to
// HostCommands(), which the router asks before the framework's.
//
// One application object at a time; GUI thread.

#include "core/base/Link.h"
#include "gui/framework/CVexaAppBase.h"
#include "gui/framework/app/VxCommandRouter.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class CVexaCommandLineInfo;
class CVexaMainFrame;
class VxBatchHost;
class VxBatchRun;
class VxConsoleLogSink;
class VxDocManager;
class VxMasterLogger;
class VxPoint;
class VxPointList;
struct VxAutoOrientCmdLineParam;

// The command the shell gives the program at start.
struct VxShellCommand {
  enum Kind { FileNew, FileOpen, FileNothing, Other };
  Kind kind = FileNew;
  QString file;
};

// What the command line asks of the start; an interactive start without
// arguments is the default. The command-line parser fills it.
struct VxStartOptions {
  // The parsed record (null: none); the batch run reads it.
  std::shared_ptr<const CVexaCommandLineInfo> commandLine;
  // Show the help text and end with exit status 1.
  bool help = false;
  // Start the batch run instead of the shell command.
  bool batch = false;
  VxShellCommand shell;
  // Show the main window maximised.
  bool maximized = false;
};

class CVexaApp : public CVexaAppBase, public LinkHdl {
 public:
  // Exit statuses of a start that ends early.
  static constexpr int kExitHelp = 1;
  static constexpr int kExitNoMainWindow = 4;

  CVexaApp();
  ~CVexaApp() override;
  CVexaApp(const CVexaApp&) = delete;
  CVexaApp& operator=(const CVexaApp&) = delete;

  // The application object; null when none exists.
  static CVexaApp* Instance();

  // Creates the QApplication, sets LC_NUMERIC to "C", makes the host's
  // application, runs InitInstance, the event loop and ExitInstance; the
  // exit status.
  using Factory = std::function<std::unique_ptr<CVexaApp>()>;
  static int RunMain(int& argc, char** argv, const Factory& makeApp, const VxStartOptions& options = {});

  // The start-up; false ends the program (ExitCode says with which status).
  virtual bool InitInstance(const VxStartOptions& options = {});
  // EndVexametric, then the rest of the shut-down; 0.
  virtual int ExitInstance();
  int ExitCode() const { return m_nExitCode; }

  // ---- hooks of the host, in this order
  // The main window; null ends the start-up. The base makes a
  // CVexaMainFrame.
  virtual CVexaMainFrame* CreateMainFrame();
  // Batch hooks of the automatic orientation; the base does nothing: false.
  virtual bool RunAutoOrientTargetCmd(QString& coordinateFile, bool calibrateCamera);
  virtual bool RunAutoOrientCmd(const VxAutoOrientCmdLineParam& param);
  // Checks the image measurements by forward intersection; base: false.
  virtual bool DlgFixImoUsingVWS();

  // ---- parts of the start-up that hosts and the command line replace
  // StartVexametric (tests start with their own measuring object).
  virtual int StartMeasuringContext();
  // The help text of the command line on stdout, and in a box when a
  // display is there and stdout is no terminal.
  virtual void ShowCommandLineHelp(const VxStartOptions& options);
  // Starts the batch run of the parsed command line on the GUI thread
  // (VxBatchRun) and prints its progress and log lines on stdout; false
  // without a parsed command line. Its status becomes the exit status; an
  // unattended run ends the program when it is done.
  virtual bool RunCommandLineThread(const VxStartOptions& options);
  // The batch run while it exists; null otherwise.
  VxBatchRun* BatchRun() const;
  // Runs the shell command (after the shell rule): opens the file of
  // FileOpen; false when that fails.
  virtual bool ProcessShellCommand(const VxShellCommand& command);

  // The shell rule: a new-file command becomes the opening of the first
  // recent file when LoadLastProject is on and that file exists, every
  // other command does nothing.
  static VxShellCommand ApplyShellRule(const VxShellCommand& parsed, bool loadLastProject,
                                       const QStringList& recentFiles);

  // The name becomes the application name when given; shows nothing.
  void DlgAbout(const QString& name);

  // ---- program link handlers
  // A peer's point as three-dimensional digitizer input. 1.
  int LnkHdlVxPointReceived(const VxPoint& point);
  // The object points of the measuring object's project (empty without
  // one) for the answer. 1.
  int LnkHdlRequestVxCoordList(VxPointList& answer);
  // DoPointMeasure. 1.
  int LnkHdlStartPointMeasure();

  // ---- commands
  VxCommandRouter& Router() { return *m_pRouter; }
  // The host's commands, asked before the framework's.
  VxCommandTable& HostCommands() { return m_HostCommands; }
  const VxCommandTable& FrameworkCommands() const { return m_FrameworkCommands; }
  // The open command: the project file dialog, a surveying instrument's
  // job converted first, then the file opened as a document.
  void OnFileOpenVexaProject();
  void OnFileNew();
  // Members for hosts that add them to their table.
  void OnDoShowPhotoId();
  void OnDoHidePhotoId();
  static void OnExportCoo();
  static void OnUpdateExportCoo(VxCmdUI& ui);
  static void OnExportVexaObjects();
  static void OnUpdateExportVexaObjects(VxCmdUI& ui);

  CVexaMainFrame* GetMainFrame() const;
  VxDocManager* GetDocManager() const { return m_pDocManager.get(); }
  VxMasterLogger* GetMasterLogger() const { return m_pMasterLogger.get(); }

 protected:
  void SetExitCode(int code) { m_nExitCode = code; }
  // Fills the framework's table (the application command map).
  virtual void FillFrameworkCommands(VxCommandTable& table);

 private:
  void BindProgramLink();
  void DebugTrace(const char* text) const;

  std::unique_ptr<VxCommandRouter> m_pRouter;
  VxCommandTable m_HostCommands;
  VxCommandTable m_FrameworkCommands;
  std::unique_ptr<VxMasterLogger> m_pMasterLogger;
  std::unique_ptr<VxDocManager> m_pDocManager;
  QPointer<CVexaMainFrame> m_pMainFrame;
  bool m_bStarted = false;
  int m_nExitCode = 0;
  std::unique_ptr<VxBatchHost> m_pBatchHost;
  std::unique_ptr<VxConsoleLogSink> m_pConsoleSink;
  QPointer<QObject> m_pBatch;  // the VxBatchRun
};
