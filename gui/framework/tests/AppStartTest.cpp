// Start-up and shut-down of the application: the order of the steps, a
// missing main window, help and batch, the rule for the last project, the
// program link handlers.

#include "AppFixtures.h"

#include "compute/project/VxProject.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"
#include "gui/framework/CVexaSettings.h"

#include <QFile>
#include <QTemporaryDir>

using namespace framework_test;

namespace {

using AppStart = AppTest;

void WriteRecentFiles(const QStringList& files) {
  VxRecentFileList list;
  for (auto it = files.rbegin(); it != files.rend(); ++it) list.Add(*it);
  list.WriteList();
}

void SetLoadLastProject(bool on) {
  CVexaSettings settings;
  settings.ReadFromRegistry();
  settings.m_GeneralSettings.m_nLoadLastProject = on ? 1 : 0;
  settings.WriteToRegistry();
}

}  // namespace

// Logger, recent files and templates before the measuring context, the
// program link bound before the main window is made, the shell command
// after it; the window is shown and the help file set.
TEST_F(AppStart, StepsRunInOrder) {
  VxLaunch::BindProgramLink.Set([this](VxMeasureGUI* measure, const VxProgramLinkHandlers& handlers) {
    App().events.push_back(
        std::string("BindProgramLink") + (measure ? " measure" : "") +
        (handlers.pointReceived && handlers.coordListRequested && handlers.startPointMeasure ? " handlers" : ""));
  });
  ASSERT_TRUE(App().InitInstance());
  const std::vector<std::string> expected = {"StartVexametric", "BindProgramLink measure handlers",
                                             "CreateMainFrame logger templates measure", "Shell nothing"};
  EXPECT_EQ(App().events, expected);
  ASSERT_NE(App().GetMainFrame(), nullptr);
  EXPECT_TRUE(App().GetMainFrame()->isVisible());
  EXPECT_EQ(VxDocManager::Current(), App().GetDocManager());
  EXPECT_EQ(App().GetDocManager()->GetMdiArea(), App().GetMainFrame()->MdiArea());
  EXPECT_TRUE(CVexaAppBaseStatic::GetVexaHelpfile().endsWith(QStringLiteral("Vx10.hlp")));
  EXPECT_EQ(App().ExitCode(), 0);
  EXPECT_EQ(CVexaApp::Instance(), &App());
}

// A host without a main window ends the start-up with status 4.
TEST_F(AppStart, NoMainFrameEndsStartUp) {
  App().nullFrame = true;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(App().InitInstance());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot create the main window"), std::string::npos);
  EXPECT_EQ(App().ExitCode(), CVexaApp::kExitNoMainWindow);
  EXPECT_EQ(App().events.back(), "CreateMainFrame logger templates measure");
}

// Help ends with status 1; a batch run replaces the shell command and its
// failure ends the start-up.
TEST_F(AppStart, HelpAndBatch) {
  struct Case {
    const char* name;
    bool help, batch, batchResult;
    bool started;
    int exitCode;
    const char* lastEvent;
  };
  const Case cases[] = {
      {"help", true, false, true, false, CVexaApp::kExitHelp, "Help"},
      {"batch", false, true, true, true, 0, "Batch"},
      {"failed batch", false, true, false, false, 0, "Batch"},
      {"interactive", false, false, true, true, 0, "Shell nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_pApp.reset();
    DeleteLater();
    App().batchResult = c.batchResult;
    VxStartOptions options;
    options.help = c.help;
    options.batch = c.batch;
    EXPECT_EQ(App().InitInstance(options), c.started);
    EXPECT_EQ(App().ExitCode(), c.exitCode);
    EXPECT_EQ(App().events.back(), c.lastEvent);
  }
}

// The last project is opened only from a new-file start with the setting
// on and an existing first recent file.
TEST_F(AppStart, ShellRuleTable) {
  QTemporaryDir dir;
  const QString existing = dir.filePath(QStringLiteral("a.pro"));
  QFile file(existing);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const QString vanished = dir.filePath(QStringLiteral("gone.pro"));
  VxShellCommand fileNew;
  VxShellCommand fileOpen;
  fileOpen.kind = VxShellCommand::FileOpen;
  fileOpen.file = existing;
  struct Case {
    const char* name;
    VxShellCommand parsed;
    bool loadLast;
    QStringList recent;
    VxShellCommand::Kind kind;
    QString file;
  };
  const Case cases[] = {
      {"setting off", fileNew, false, {existing}, VxShellCommand::FileNothing, {}},
      {"empty list", fileNew, true, {}, VxShellCommand::FileNothing, {}},
      {"vanished file", fileNew, true, {vanished, existing}, VxShellCommand::FileNothing, {}},
      {"existing file", fileNew, true, {existing, vanished}, VxShellCommand::FileOpen, existing},
      {"file on the command line", fileOpen, true, {existing}, VxShellCommand::FileNothing, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VxShellCommand command = CVexaApp::ApplyShellRule(c.parsed, c.loadLast, c.recent);
    EXPECT_EQ(command.kind, c.kind);
    EXPECT_EQ(command.file, c.file);
  }
}

// Through the start: the setting and the recent files come from the
// registry, and the project opens as a document.
TEST_F(AppStart, ReopensTheLastProject) {
  QTemporaryDir dir;
  const QString source = QStringLiteral(VEXA_SOURCE_DIR "/examples/small-block/");
  for (const char* name : {"small-block.pro", "small-block.coo", "small-block.coo2", "small-block.vxptc"})
    QFile::copy(source + name, dir.filePath(QString::fromUtf8(name)));
  const QString project = dir.filePath(QStringLiteral("small-block.pro"));
  WriteRecentFiles({project});
  SetLoadLastProject(true);
  App().openDocuments = true;
  ASSERT_TRUE(App().InitInstance());
  EXPECT_EQ(App().events.back(), "Shell open " + project.toStdString());
  ASSERT_EQ(App().GetDocManager()->GetDocuments().size(), 1u);
  EXPECT_EQ(App().GetDocManager()->GetDocuments().front()->GetPathName(), project);

  m_pApp.reset();
  DeleteLater();
  SetLoadLastProject(false);
  App().openDocuments = true;
  ASSERT_TRUE(App().InitInstance());
  EXPECT_EQ(App().events.back(), "Shell nothing");
  EXPECT_TRUE(App().GetDocManager()->GetDocuments().empty());
}

// The measuring context ends first, while the main window still exists.
TEST_F(AppStart, ExitEndsTheMeasuringContextFirst) {
  ASSERT_TRUE(App().InitInstance());
  bool frameAlive = false;
  VxLaunch::CloseTargetScanner.Set([&] { frameAlive = App().GetMainFrame() != nullptr; });
  EXPECT_EQ(App().ExitInstance(), 0);
  EXPECT_TRUE(frameAlive);
  EXPECT_EQ(CVexaAppBaseStatic::GetMeasureObject(), nullptr);
  EXPECT_EQ(App().GetMainFrame(), nullptr);
  EXPECT_EQ(VxApplicationLogger::GetMasterLogger(), nullptr);
  EXPECT_EQ(VxDocManager::Current(), nullptr);
}

// The About box's name and the program link's three handlers.
TEST_F(AppStart, AboutNameAndLinkHandlers) {
  CVexaAppBaseStatic::SetApplicationName(QStringLiteral("Vorher"));
  App().DlgAbout(QString());
  EXPECT_EQ(CVexaAppBaseStatic::GetApplicationName(), QStringLiteral("Vorher"));
  App().DlgAbout(QStringLiteral("Orientierung"));
  EXPECT_EQ(CVexaAppBaseStatic::GetApplicationName(), QStringLiteral("Orientierung"));

  VxPointList answer;
  answer.Add(new VxPoint());
  EXPECT_EQ(App().LnkHdlRequestVxCoordList(answer), 1);  // no measuring object: untouched
  EXPECT_EQ(answer.Count(), 1);

  ASSERT_TRUE(App().InitInstance());
  EXPECT_EQ(App().LnkHdlRequestVxCoordList(answer), 1);  // no project: empty
  EXPECT_EQ(answer.Count(), 0);

  FakeDocument doc;
  auto* point = new VxPoint();
  point->SetId(7);
  doc.m_pProject->GetCooList()->Add(point);
  CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(&doc);
  EXPECT_EQ(App().LnkHdlRequestVxCoordList(answer), 1);
  ASSERT_EQ(answer.Count(), 1);
  EXPECT_EQ(answer.First()->GetId(), 7u);

  EXPECT_EQ(App().LnkHdlVxPointReceived(VxPoint()), 1);
  EXPECT_EQ(App().LnkHdlStartPointMeasure(), 1);
  CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(static_cast<VxFrameworkDocument*>(nullptr));
  CVexaAppBaseStatic::NotifyCVexaDocRemoved(&doc);
}
