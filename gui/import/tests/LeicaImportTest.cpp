// The instrument job import against the fake converter: job list parsing,
// the argument vectors the converters get, the job choice, refused job
// names, missing and failing converters, the Images folder and the reuse of
// an existing job project.

#include "gui/import/tests/ImportTestSupport.h"

#include "compute/project/tests/HeXMLTestDocs.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/import/VxLeicaPrintfPc.h"
#include "mfcutil/progress/CDlgTextProgress.h"
#include "mfcutil/progress/CDlgTextProgressSingleton.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace import_test {
namespace {

// The check looks at the last extension only and ignores case. The bare name "x01" has no dot and
// so no extension, and in "job.x01.bak" the last extension is "bak".
TEST(LeicaDbxFile, ExtensionX01InAnyCase) {
  const struct {
    const char* file;
    bool dbx;
  } cases[] = {
      {"/daten/job.x01", true},  {"/daten/JOB.X01", true}, {"C:\\daten\\job.X01", true},
      {"/daten/job.x02", false}, {"/daten/x01", false},    {"/daten/job.x01.bak", false},
  };
  for (const auto& c : cases) EXPECT_EQ(VxLeicaPrintfPc::IsLeicaDBX(QString::fromUtf8(c.file)), c.dbx) << c.file;
}

// SplitJobLine hands back whatever it finds and enforces no field count: six fields stay six, and
// an empty line gives one empty field, not none. Dropping lines that are too short is left to the
// import, as the test with several jobs shows. The quotes around a field are removed, and a
// semicolon inside them belongs to the field.
TEST(LeicaDbxJobList, LinesSplitAtSemicolonsOutsideQuotes) {
  const struct {
    const char* line;
    QStringList fields;
  } cases[] = {
      {R"("Job1";"B";"C";"D";"E";"F";"G")", {"Job1", "B", "C", "D", "E", "F", "G"}},
      // An empty field stays where it is: the later fields do not move up.
      {"Job1;;C;D;E;F;G", {"Job1", "", "C", "D", "E", "F", "G"}},
      {";B;C;D;E;F;G", {"", "B", "C", "D", "E", "F", "G"}},
      {R"("Nord;Süd";"";C;D;E;F;G)", {"Nord;Süd", "", "C", "D", "E", "F", "G"}},
      {"A;B;C;D;E;F", {"A", "B", "C", "D", "E", "F"}},
      {"", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(VxLeicaPrintfPc::SplitJobLine(QString::fromUtf8(c.line)), c.fields) << c.line;
}

// The name becomes a file name below Images ("Job1" gives Images/Job1.xml), so separators of
// either kind, the dot names, quotes and control characters are out, while blanks and umlauts are
// allowed. The literal with \x01 is written in two pieces because the hex escape would otherwise
// take the following "b" as one more digit.
TEST(LeicaDbxJobList, NamesThatLeaveTheImagesFolderAreRefused) {
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"Job1", true},
      {"Baustelle Nord", true},
      {"Müller_2015", true},
      {"", false},
      {"..", false},
      {"../Job1", false},
      {"a/b", false},
      {"a\\b", false},
      {"a\"b", false},
      {"a\x01"
       "b",
       false},
      {"a\tb", false},
      {".", false},
  };
  for (const auto& c : cases) EXPECT_EQ(VxLeicaPrintfPc::IsValidJobName(QString::fromUtf8(c.name)), c.valid) << c.name;
}

TEST_F(LeicaImport, OneJobIsConvertedWithoutChoiceIntoTheImagesFolder) {
  int asked = 0;
  // The handler answers with a valid choice, so a needless question would not make the import
  // fail; only the counter shows it.
  VxLaunch::SelectInstrumentJob.Set([&](const std::vector<VxInstrumentJobFields>&, int, QWidget*) {
    ++asked;
    return std::optional<int>(0);
  });
  VxLeicaPrintfPc import;
  // The streamed texts are taken only when the assertion fails, so on success the record is still
  // complete for the check at the end.
  ASSERT_TRUE(import.SelectJobAndGenerateHeXML(m_Dbx)) << VxPrompts::TakeRecordedTexts().join("\n").toStdString();
  EXPECT_EQ(asked, 0);
  ASSERT_EQ(import.GetJobs().size(), 1u);
  EXPECT_EQ(import.GetJobs()[0].fields[3], "MS50");
  EXPECT_EQ(import.GetProjectFile(), m_Database + "/Images/Job1.xml");
  EXPECT_EQ(import.GetImageFolder(), m_Database + "/Images/");
  EXPECT_TRUE(QFileInfo(import.GetProjectFile()).isFile());
  EXPECT_TRUE(QFileInfo(m_Database + "/Images/Job1_2.xml").isFile());

  // The programs get their arguments as they are: the folder with its blank
  // in one argument, the second converter the .xcf beside the database.
  const std::vector<QStringList> calls = Calls();
  // The sizes are asserted first because the lines below index into the calls and into the
  // arguments of the first one.
  ASSERT_EQ(calls.size(), 3u);
  ASSERT_EQ(calls[0].size(), 5);
  // The fifth argument, the path of the job list, is not known beforehand; it is checked on its
  // own below.
  EXPECT_EQ(calls[0].mid(0, 4), (QStringList{"HeXMLPC", "/p", m_Database, "/l"}));
  // The job list lies in a folder of the import's own, gone afterwards.
  const QFileInfo list(calls[0][4]);
  EXPECT_EQ(list.fileName(), "VexaDbxJobs.txt");
  EXPECT_NE(list.absolutePath(), QDir(QDir::tempPath()).absolutePath());
  // The import object is still alive here, so the folder has to be removed by the call itself and
  // not by the destructor.
  EXPECT_FALSE(QFileInfo::exists(list.absolutePath()));
  EXPECT_EQ(calls[1], (QStringList{"HeXMLPC", "/p", m_Database, "/j", "Job1", "/o", m_Database + "/Images/Job1.xml"}));
  EXPECT_EQ(calls[2], (QStringList{"Quorrel", m_Database + "/db.xcf", m_Database + "/Images/Job1_2.xml"}));
  EXPECT_TRUE(VxPrompts::TakeRecordedTexts().isEmpty());
  EXPECT_FALSE(CDlgTextProgressSingleton::IsDlgRunning());
}

TEST_F(LeicaImport, SeveralJobsGoToTheChooser) {
  // Three lines in three forms: plain fields, quoted fields ending in CR LF, and a line of three
  // fields. The CR must not end up in the last field, which the comparison with "7" below would
  // show.
  WriteJobs("Job1;a;b;c;d;e;f\n\"Job2\";\"2\";\"3\";\"4\";\"5\";\"6\";\"7\"\r\nkurz;1;2\n");
  std::vector<VxInstrumentJobFields> shown;
  VxLaunch::SelectInstrumentJob.Set([&](const std::vector<VxInstrumentJobFields>& jobs, int selected, QWidget*) {
    // The list is copied because it is examined after the import has returned.
    shown = jobs;
    EXPECT_EQ(selected, 0);
    // Index 1 is the second job, so the result differs from the preselected index 0 and proves
    // that the answer is used.
    return std::optional<int>(1);
  });
  VxLeicaPrintfPc import;
  ASSERT_TRUE(import.SelectJobAndGenerateHeXML(m_Dbx));
  ASSERT_EQ(shown.size(), 2u);  // the short line is no job
  EXPECT_EQ(shown[1], (VxInstrumentJobFields{"Job2", "2", "3", "4", "5", "6", "7"}));
  EXPECT_EQ(import.GetSelectedJob(), 1);
  EXPECT_EQ(import.GetProjectFile(), m_Database + "/Images/Job2.xml");
  // Call 0 is the listing and call 1 the conversion; its argument 4 is the job name that follows
  // "/j".
  EXPECT_EQ(Calls().at(1).at(4), "Job2");

  // Cancelled, and with nobody to choose: nothing is converted.
  for (bool emptySlot : {false, true}) {
    // The log grows with each program run. Emptied here, a count of 1 below means that only the
    // listing ran.
    ResetCalls();
    if (emptySlot)
      VxLaunch::SelectInstrumentJob.Reset();
    else
      VxLaunch::SelectInstrumentJob.Set(
          [](const std::vector<VxInstrumentJobFields>&, int, QWidget*) { return std::optional<int>(); });
    VxLeicaPrintfPc again;
    EXPECT_FALSE(again.SelectJobAndGenerateHeXML(m_Dbx));
    EXPECT_EQ(Calls().size(), 1u);
  }
}

// Each line holds a single job, so no chooser is involved and the name goes straight to the check.
// The listing has to run, since the names come from it, but the refusal must come before the
// Images folder is made.
TEST_F(LeicaImport, HostileJobNamesAreRefusedBeforeAnythingIsWritten) {
  for (const char* line :
       {R"(a"b";2;3;4;5;6;7)", "..;2;3;4;5;6;7", "../../etc/x;2;3;4;5;6;7", "a/b;2;3;4;5;6;7", "a\\b;2;3;4;5;6;7",
        "a\x01"
        "b;2;3;4;5;6;7",
        ";2;3;4;5;6;7"}) {
    ResetCalls();
    WriteJobs(std::string(line) + "\n");
    VxLeicaPrintfPc import;
    EXPECT_FALSE(import.SelectJobAndGenerateHeXML(m_Dbx)) << line;
    // Taking the texts also empties the record, so each pass sees just its own message.
    const QStringList texts = VxPrompts::TakeRecordedTexts();
    ASSERT_EQ(texts.size(), 1) << line;
    EXPECT_TRUE(texts[0].contains("nicht zulässig")) << texts[0].toStdString();
    EXPECT_EQ(Calls().size(), 1u) << line;  // the listing only
    // SetUp makes the database folder without Images, so the folder would exist here only if this
    // pass or an earlier one had made it.
    EXPECT_FALSE(QFileInfo::exists(m_Database + "/Images")) << line;
  }
}

TEST_F(LeicaImport, MissingConverterIsNamedWithItsArguments) {
  // This removes the link in the install folder, not the fake converter it points to.
  QFile::remove(m_Install + "/HeXMLPC");
  EXPECT_FALSE(VxLeicaPrintfPc::IsInstalled());
  VxLeicaPrintfPc import;
  EXPECT_FALSE(import.SelectJobAndGenerateHeXML(m_Dbx));
  const QStringList texts = VxPrompts::TakeRecordedTexts();
  ASSERT_EQ(texts.size(), 1);
  // The message puts quotes around the argument with the blank, although the program gets it
  // without them. The path of the job list varies, so only the text before and after it is
  // compared.
  EXPECT_TRUE(texts[0].startsWith("Kann " + m_Install + "/HeXMLPC /p \"" + m_Database + "\" /l "))
      << texts[0].toStdString();
  EXPECT_TRUE(texts[0].endsWith(" nicht starten"));

  // Installed means an executable file of that name.
  QFile plain(m_Install + "/HeXMLPC");
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  EXPECT_FALSE(VxLeicaPrintfPc::IsInstalled());
  // The file is still empty; the execute permission alone turns the answer to true.
  plain.setPermissions(plain.permissions() | QFile::ExeOwner);
  EXPECT_TRUE(VxLeicaPrintfPc::IsInstalled());
  // Without an install folder the answer is false even though the executable file is still there.
  SetInstallFolder(QString());
  EXPECT_FALSE(VxLeicaPrintfPc::IsInstalled());
}

TEST_F(LeicaImport, AFileInPlaceOfTheImagesFolderGivesTheWriteProtectionMessage) {
  // A plain file under this name keeps the folder from being created. The listing has run by then,
  // hence one call, and the file must keep its content.
  QFile blocker(m_Database + "/Images");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.write("kein Ordner");
  blocker.close();
  VxLeicaPrintfPc import;
  EXPECT_FALSE(import.SelectJobAndGenerateHeXML(m_Dbx));
  const QStringList texts = VxPrompts::TakeRecordedTexts();
  ASSERT_EQ(texts.size(), 1);
  EXPECT_EQ(texts[0], "Das Verzeichnis ist schreibgeschützt!\n" + m_Database +
                          "/Images/\nEntfernen Sie den Schreibschutz oder kopieren Sie die Daten in ein anderes "
                          "Verzeichnis");
  EXPECT_EQ(Calls().size(), 1u);
  EXPECT_EQ(ReadAll(m_Database + "/Images"), "kein Ordner");
}

TEST_F(LeicaImport, AnExistingJobProjectIsKeptOnNo) {
  ASSERT_TRUE(QDir().mkpath(m_Database + "/Images"));
  WriteFile(m_Database + "/Images/Job1.pro", "altes Projekt");
  // The answer has to be queued before the import starts, because the scripted prompt is answered
  // during the call.
  VxPrompts::QueueAnswer("no");
  VxLeicaPrintfPc keep;
  // Answering no is a success, not a cancel: the existing .pro becomes the project file and no
  // conversion runs.
  ASSERT_TRUE(keep.SelectJobAndGenerateHeXML(m_Dbx));
  EXPECT_EQ(keep.GetProjectFile(), m_Database + "/Images/Job1.pro");
  const QStringList texts = VxPrompts::TakeRecordedTexts();
  ASSERT_EQ(texts.size(), 1);
  EXPECT_EQ(texts[0],
            "Das VEXAMETRIC 10 Projekt existiert schon, soll es durch ein neu aus der Leica Zori DBX erzeugtes "
            "überschrieben werden?");
  EXPECT_EQ(Calls().size(), 1u);
  EXPECT_EQ(ReadAll(m_Database + "/Images/Job1.pro"), "altes Projekt");

  ResetCalls();
  VxPrompts::QueueAnswer("yes");
  VxLeicaPrintfPc renew;
  ASSERT_TRUE(renew.SelectJobAndGenerateHeXML(m_Dbx));
  EXPECT_EQ(renew.GetProjectFile(), m_Database + "/Images/Job1.xml");
  // With yes the full sequence runs again: the listing, the job conversion and the second
  // converter.
  EXPECT_EQ(Calls().size(), 3u);
}

TEST_F(LeicaImport, FailingAndSilentConvertersGiveFalseWithAMessage) {
  const struct {
    const char* program;
    const char* mode;
    bool removeJobDocument;
    const char* message;
    size_t calls;
  } cases[] = {
      {"HeXMLPC", "fail", false, "Jobliste", 1},
      {"HeXMLPC", "silent", false, "Jobliste", 1},
      // The listing works, the conversion writes no job document.
      {nullptr, nullptr, true, "wurde nicht umgewandelt", 2},
  };
  for (const auto& c : cases) {
    ResetCalls();
    if (c.program) SetMode(c.program, c.mode);
    // This removal is not undone, so the case that needs it has to stay the last in the table.
    if (c.removeJobDocument) QFile::remove(m_Install + "/job.xml");
    VxLeicaPrintfPc import;
    EXPECT_FALSE(import.SelectJobAndGenerateHeXML(m_Dbx));
    const QStringList texts = VxPrompts::TakeRecordedTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QString::fromUtf8(c.message))) << texts[0].toStdString();
    EXPECT_EQ(Calls().size(), c.calls);
    // An empty mode makes the converter work again; otherwise the next case would already stop at
    // the listing.
    if (c.program) SetMode(c.program, "");
  }
}

TEST_F(LeicaImport, AnOldJobDocumentDoesNotPassForANewOne) {
  ASSERT_TRUE(QDir().mkpath(m_Database + "/Images"));
  WriteFile(m_Database + "/Images/Job1.xml", "alter Job");
  // The conversion now writes nothing, so the file from before is all that lies at the target
  // path. Its mere existence must not count as success, and its content must survive the failed
  // run.
  QFile::remove(m_Install + "/job.xml");
  VxLeicaPrintfPc import;
  EXPECT_FALSE(import.SelectJobAndGenerateHeXML(m_Dbx));
  EXPECT_EQ(VxPrompts::TakeRecordedTexts().size(), 1);
  EXPECT_EQ(ReadAll(m_Database + "/Images/Job1.xml"), "alter Job");
}

TEST_F(LeicaImport, AHangingConverterEndsWithCancel) {
  // HeXMLPC already hangs at the listing, Quorrel only after both HeXMLPC runs are done, so
  // cancelling is tried at the first and at the last step.
  for (const char* program : {"HeXMLPC", "Quorrel"}) {
    ResetCalls();
    SetMode(program, "hang");
    bool clicked = false;
    QTimer timer;
    // The import blocks this function, so the click has to come from a timer that fires while the
    // import waits. Ticks before the button is visible do nothing, and the next one tries again.
    QObject::connect(&timer, &QTimer::timeout, [&] {
      CDlgTextProgress* dialog = CDlgTextProgressSingleton::IsDlgRunning() ? CDlgTextProgressSingleton::Dlg() : nullptr;
      auto* button = dialog ? dialog->findChild<QPushButton*>("ConverterCancel") : nullptr;
      if (button == nullptr || !button->isVisible()) return;
      EXPECT_EQ(button->text(), "Abbrechen");
      clicked = true;
      button->click();
    });
    timer.start(200);
    QElapsedTimer elapsed;
    elapsed.start();
    VxLeicaPrintfPc import;
    EXPECT_FALSE(import.SelectJobAndGenerateHeXML(m_Dbx)) << program;
    EXPECT_TRUE(clicked) << program;
    // The limit of 10 seconds shows that the click ended the wait.
    EXPECT_LT(elapsed.elapsed(), 10000) << program;
    EXPECT_FALSE(CDlgTextProgressSingleton::IsDlgRunning());
    timer.stop();
    SetMode(program, "");
  }
}

TEST_F(LeicaImport, ALinkUnderTheSharedListNameIsLeftAlone) {
  const QString target = m_Database + "/fremd.txt";
  WriteFile(target, "nicht anfassen");
  const QString planted = QDir::tempPath() + "/VexaDbxJobs.txt";
  // A link left by an aborted run would make the creation below fail, because QFile::link does not
  // replace an existing file.
  QFile::remove(planted);
  ASSERT_TRUE(QFile::link(target, planted));
  VxLeicaPrintfPc import;
  EXPECT_TRUE(import.SelectJobAndGenerateHeXML(m_Dbx));
  // Had the list been written to the fixed name, it would have gone through the link into this
  // file.
  EXPECT_EQ(ReadAll(target), "nicht anfassen");
  EXPECT_TRUE(QFileInfo(planted).isSymLink());
  // The shared temp folder is not removed with the fixture's own folder, so the link has to be
  // deleted here.
  QFile::remove(planted);
}

}  // namespace
}  // namespace import_test
