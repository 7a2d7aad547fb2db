// The application's batch entry: the parsed command line runs as a batch
// run after the start, its log and summary reach the console, and its
// status becomes the application's exit status.

#include "AppFixtures.h"

#include "gui/framework/cmdline/CVexaCommandLineInfo.h"
#include "gui/framework/cmdline/VxBatchConsole.h"
#include "gui/framework/cmdline/VxBatchRun.h"
#include "gui/framework/documents/VxDocumentCommands.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace framework_test {
namespace {

TEST_F(AppTest, BatchRunOfTheCommandLineSetsTheExitStatus) {
  QTemporaryDir dir;
  VxRegisterDocuments();
  // Scripted, not unattended: an unattended run would end the event loop.
  VxPrompts::SetMode(VxPrompts::Mode::Scripted);
  std::vector<std::string> console;
  VxBatchConsole::Instance().SetWriter([&](const std::string& line) { console.push_back(line); });

  auto info = std::make_shared<CVexaCommandLineInfo>();
  for (const char* word : {"-outfile", "x.pro", "-coofile", "missing.coo"}) info->ParseWord(word, false);
  info->m_OutFile = dir.filePath("x.pro").toStdString();
  info->m_CooFile = dir.filePath("missing.coo").toStdString();
  VxStartOptions options;
  options.commandLine = info;
  options.batch = true;

  CVexaApp app;
  ASSERT_TRUE(app.InitInstance(options));
  ASSERT_NE(app.BatchRun(), nullptr);
  QEventLoop loop;
  QObject::connect(app.BatchRun(), &VxBatchRun::Finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(app.ExitCode(), 3);  // the coordinate file was skipped
  EXPECT_TRUE(QFile::exists(dir.filePath("x.pro")));
  ASSERT_FALSE(console.empty());
  EXPECT_EQ(console.back().rfind("Vx10 batch: completed with errors - 0 photos", 0), 0u) << console.back();
  // The start line of the log reached the console in the log's format.
  bool logLine = false;
  for (const std::string& line : console)
    logLine |= line.find("] ") != std::string::npos && line[0] == '[' && line[3] == ':';
  EXPECT_TRUE(logLine);
  app.ExitInstance();
  VxBatchConsole::Instance().SetWriter(nullptr);
  DeleteLater();
}

}  // namespace
}  // namespace framework_test
