// The batch run on the GUI thread: opening or creating the document,
// saving under "outfile", coordinates, images, the orientation hooks, the
// statuses and what it prints.

#include "DocumentFixtures.h"

#include "compute/project/VxProject.h"
#include "gui/common/VxLaunchers.h"
#include "gui/framework/cmdline/VxBatchConsole.h"
#include "gui/framework/cmdline/VxBatchRun.h"
#include "gui/framework/documents/VxDocumentCommands.h"

#include <QEventLoop>
#include <QFileDevice>
#include <QImage>
#include <QTimer>

#include <string>
#include <vector>

namespace framework_test {
namespace {

// Stands in for the application behind the batch run: each hook appends its name and arguments to
// calls. With orientResult left false both orientation hooks report no success, which the tests
// expect to see as kVxExitNoOrientation.
class RecordingHost : public VxBatchHost {
 public:
  bool RunAutoOrientCmd(const VxAutoOrientCmdLineParam& param) override {
    calls.push_back("autoorient cpu " + std::to_string(param.m_NbrCPU));
    return orientResult;
  }
  bool RunAutoOrientTargetCmd(std::string& coordinateFile, bool calibrate) override {
    calls.push_back("target " + coordinateFile + (calibrate ? " calib" : ""));
    return orientResult;
  }
  void CloseMainWindow() override { calls.push_back("close"); }
  bool orientResult = false;
  std::vector<std::string> calls;
};

class BatchRunTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    VxRegisterDocuments();
    VxPrompts::SetMode(VxPrompts::Mode::Unattended);
    VxBatchConsole::Instance().SetWriter([this](const std::string& line) { m_Console.push_back(line); });
  }
  void TearDown() override {
    // The console is one shared instance and the writer captures this fixture, so the writer must
    // be taken out before the fixture is destroyed.
    VxBatchConsole::Instance().SetWriter(nullptr);
    DocumentTest::TearDown();
  }

  // Parses the words and runs the batch to its end (at most 60 s).
  int Run(const std::vector<std::string>& words) {
    CVexaCommandLineInfo info;
    for (const std::string& word : words) info.ParseWord(word, false);
    // Called once after the last word and before the syntax status is read.
    info.FinishParse();
    EXPECT_EQ(info.SyntaxStatus(), 0) << info.SyntaxError();
    VxBatchRun run(info, m_Host);
    // The loop and its two ways out are set up before Start. Finished ends it as soon as the run
    // is done, the timer after 60,000 ms; after a timeout the run is still unfinished and the
    // IsFinished check below reports it.
    QEventLoop loop;
    QObject::connect(&run, &VxBatchRun::Finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    run.Start();
    // The GUI must be disabled as soon as Start returns and enabled again when the run has ended,
    // so the flag is checked on both sides of the loop.
    EXPECT_TRUE(CVexaAppBaseStatic::IsGuiEnabled() == false);
    loop.exec();
    EXPECT_TRUE(run.IsFinished());
    EXPECT_TRUE(CVexaAppBaseStatic::IsGuiEnabled());
    DeleteLater();
    return run.Status();
  }
  std::string P(const char* name) const { return Path(name).toStdString(); }
  // Writes a 24 x 16 grey picture whose format save takes from the suffix of the name, or, with
  // valid false, plain text under an image name. Returns the full path for use as a command word.
  std::string Image(const char* name, bool valid = true) {
    if (valid) {
      QImage image(24, 16, QImage::Format_RGB32);
      image.fill(Qt::gray);
      image.save(Path(name));
    } else {
      WriteBytes(Path(name), "not an image at all");
    }
    return P(name);
  }
  // Reads the file into a project of its own, so the checks see what was written to disk and not
  // what the run held in memory.
  std::unique_ptr<VxProject> ReadBack(const std::string& path) {
    auto project = std::make_unique<VxProject>();
    project->Read(path.c_str());
    return project;
  }

  RecordingHost m_Host;
  std::vector<std::string> m_Console;
};

TEST_F(BatchRunTest, ProjectSavedUnderOutfileAndSampleUntouched) {
  const QString sample = CopySample();
  // Kept to compare the sample byte for byte after the run: the result belongs in the outfile, and
  // the project that was opened must stay as it was.
  const QByteArray before = ReadBytes(sample);
  const std::string copy = P("copy.pro");
  EXPECT_EQ(Run({sample.toStdString(), "-outfile", copy, "-quit"}), kVxExitOk);
  EXPECT_EQ(ReadBytes(sample), before);
  auto original = ReadBack(sample.toStdString());
  auto saved = ReadBack(copy);
  EXPECT_EQ(saved->GetPhotoList()->Count(), original->GetPhotoList()->Count());
  EXPECT_EQ(saved->GetCooList()->Count(), 12);
  ASSERT_FALSE(m_Console.empty());
  EXPECT_EQ(m_Console.front(), "[ 10%] VEXAMETRIC 10 0 Images");
  // The expected summary is built from the sample's own photo count, which stands in it twice
  // because every photo of the sample counts as oriented.
  const std::string photos = std::to_string(original->GetPhotoList()->Count());
  EXPECT_EQ(m_Console.back(),
            "Vx10 batch: ok - " + photos + " photos (" + photos + " oriented), 12 object points, saved " + copy);
  EXPECT_EQ(m_Host.calls, (std::vector<std::string>{"close"}));
}

TEST_F(BatchRunTest, CoordinateFileIntoANewProject) {
  CopySample();
  // No project is named, so the run starts from a new document and all 12 points come from the
  // coordinate file.
  EXPECT_EQ(Run({"-coofile", P("small-block.coo"), "-outfile", P("p.pro"), "-quit"}), kVxExitOk);
  EXPECT_EQ(ReadBack(P("p.pro"))->GetCooList()->Count(), 12);
}

TEST_F(BatchRunTest, ImagesFromNamesPatternsAndListsCorruptOnesSkipped) {
  QDir().mkpath(Path("img"));
  Image("IMG_0042.jpg");
  Image("img/a.png");
  Image("img/b.png", false);
  Image("listed.jpg");
  // One name with a Windows line end and then an empty line, which must not count as a further
  // image.
  WriteBytes(Path("list.txt"), "listed.jpg\r\n\n");
  // IMG_0042.jpg and list.txt are passed without a folder and are found only if the test folder is
  // the current directory.
  QDir::setCurrent(m_Dir.path());
  EXPECT_EQ(Run({"-imagefiles", "IMG_0042.jpg", P("img") + "/*.png", "list.txt", "-noerror", "-outfile", P("i.pro"),
                 "-quit"}),
            kVxExitInputSkipped);
  auto saved = ReadBack(P("i.pro"));
  // Four files are reached: IMG_0042.jpg by name, a.png and b.png by the pattern, listed.jpg
  // through the list. b.png holds text and is skipped, which leaves 4 - 1 = 3 photos and turns the
  // status into kVxExitInputSkipped.
  EXPECT_EQ(saved->GetPhotoList()->Count(), 3);
  EXPECT_NE(saved->GetPhotoList()->Find(42u), nullptr);
  EXPECT_NE(std::find(m_Console.begin(), m_Console.end(), "[ 20%] VEXAMETRIC 10 3 Images"), m_Console.end());
}

TEST_F(BatchRunTest, FailuresAndDroppedChanges) {
  const QString sample = CopySample();
  // A project that does not exist.
  EXPECT_EQ(Run({P("missing.pro"), "-outfile", P("m.pro"), "-quit"}), kVxExitFailed);
  EXPECT_FALSE(QFile::exists(Path("m.pro")));
  // An output folder nobody may write.
  QDir().mkpath(Path("locked"));
  QFile::setPermissions(Path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // Tries to create a file in the folder, because permission bits do not stop every account. Where
  // the probe succeeds, the case below could not fail as expected and is left out.
  const bool writable = QFile(Path("locked/probe")).open(QIODevice::WriteOnly);  // root writes anyway
  if (!writable) {
    EXPECT_EQ(Run({sample.toStdString(), "-outfile", P("locked/x.pro"), "-quit"}), kVxExitFailed);
    EXPECT_FALSE(QFile::exists(Path("locked/x.pro")));
    EXPECT_EQ(m_Console.back().rfind("Vx10 batch: failed", 0), 0u) << m_Console.back();
  }
  QFile::setPermissions(Path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // A folder that is a file: not even root can save there.
  WriteBytes(Path("plain"), "x");
  EXPECT_EQ(Run({sample.toStdString(), "-outfile", P("plain") + "/x.pro", "-quit"}), kVxExitFailed);
  // The plain file must keep its one byte, so the failed save has not replaced it.
  EXPECT_EQ(ReadBytes(Path("plain")), "x");
  // Coordinates into a new project without outfile: dropped at the end.
  EXPECT_EQ(Run({"-coofile", P("small-block.coo"), "-quit"}), kVxExitInputSkipped);
}

TEST_F(BatchRunTest, ProjectWithSyntaxErrorsIsNotChanged) {
  const QString sample = CopySample();
  QByteArray bytes = ReadBytes(sample);
  // Adds an unknown keyword and open braces after the UNIT line. replace changes nothing if the
  // text is not found, so the spacing here must match the sample exactly.
  bytes.replace("UNIT            3", "UNIT            3\nNOSUCHKEYWORD {{{");
  WriteBytes(sample, bytes);
  // The outfile is the project itself, so a save after the failed read would overwrite the only
  // copy; the byte comparison below shows that none took place.
  EXPECT_EQ(Run({sample.toStdString(), "-outfile", sample.toStdString(), "-quit"}), kVxExitFailed);
  EXPECT_EQ(ReadBytes(sample), bytes);
}

TEST_F(BatchRunTest, OrientationHooksAndTheirStatus) {
  const QString sample = CopySample();
  Image("IMG_0001.jpg");
  // An unwired orientation: saved anyway, status 5.
  EXPECT_EQ(Run({"-imagefiles", P("IMG_0001.jpg"), "-autoorient", "-cpu", "2", "-coofile", P("small-block.coo"),
                 "-outfile", P("o.pro"), "-quit"}),
            kVxExitNoOrientation);
  EXPECT_TRUE(QFile::exists(Path("o.pro")));
  EXPECT_EQ(m_Host.calls, (std::vector<std::string>{"autoorient cpu 2", "close"}));
  EXPECT_EQ(ReadBack(P("o.pro"))->GetCooList()->Count(), 0);  // coordinates are not used with autoorient
  // The host belongs to the fixture and keeps its calls from one run to the next, so the list is
  // emptied to show the second run alone.
  m_Host.calls.clear();
  EXPECT_EQ(Run({"-imagefiles", P("IMG_0001.jpg"), "-orienttarget", "-calibcamera", "-coofile", "t.coo", "-outfile",
                 P("t.pro")}),
            kVxExitNoOrientation);
  // The coordinate file name reaches the hook as it was typed, and the main window is closed
  // although this run has no -quit.
  EXPECT_EQ(m_Host.calls, (std::vector<std::string>{"target t.coo calib", "close"}));
}

TEST_F(BatchRunTest, NoDocumentEndsWithoutQuit) {
  // Without this launcher no new document can be made. The run then ends as failed and, as the
  // empty call list shows, does not close the main window even though -quit was given.
  VxLaunch::CreateNewVexaDocument.Reset();
  EXPECT_EQ(Run({"-outfile", P("n.pro"), "-quit"}), kVxExitFailed);
  EXPECT_TRUE(m_Host.calls.empty());
  const QStringList texts = VxPrompts::TakeRecordedTexts();
  (void)texts;
  EXPECT_FALSE(QFile::exists(Path("n.pro")));
}

}  // namespace
}  // namespace framework_test
