// The program's open command on an instrument job database: with a
// converter in the install folder (the import tests' fake), choosing a
// ".x01" file lists its jobs, shows the job dialog for several, converts
// the chosen job and opens it in a project window.

#include "gui/framework/tests/AppFixtures.h"

#include "app/CVEXAMETRIC10App.h"
#include "compute/project/VxProject.h"
#include "compute/project/tests/HeXMLTestDocs.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/framework/dialogs/CDlgSelectZoriJob.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/VxThumbnailLoader.h"
#include "gui/framework/documents/VxVexaFileDialogs.h"
#include "gui/framework/views/CProjectFrame.h"
#include "imaging/VexaGmImage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace framework_test {
namespace {

// Returns void because ASSERT_TRUE needs it. A failed open leaves only this function, and the
// caller goes on. The file is closed when the QFile goes out of scope.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes);
}

// SetUp lays out an install folder and a database folder under one temporary root, and Start
// points the program at that install folder. A test that needs other converter output rewrites the
// files in m_Install before it dispatches the open command.
class Vx10InstrumentImport : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_TRUE(m_Root.isValid());
    m_Install = m_Root.filePath("install");
    m_Database = m_Root.filePath("Baustelle Nord");
    ASSERT_TRUE(QDir().mkpath(m_Install));
    ASSERT_TRUE(QDir().mkpath(m_Database));
    // Both converter names are links to the same fake program, so a test can take one converter
    // away by removing its link.
    for (const char* name : {"HeXMLPC", "Quorrel"})
      ASSERT_TRUE(QFile::link(QStringLiteral(VEXA_FAKE_CONVERTER), m_Install + "/" + name));
    WriteFile(m_Install + "/job.xml", QByteArray::fromStdString(hexml_test::JobDocument()));
    WriteFile(m_Install + "/scan.xml", QByteArray::fromStdString(hexml_test::ScanDocument()));
    // One job per line, its name in the first field. The second line has its fields in quotes, so
    // both spellings are read in one listing.
    WriteFile(m_Install + "/jobs.txt",
              "Job1;2015-03-12;09:00;MS50;123456;3;1\n"
              "\"Job2\";\"2015-03-12\";\"10:00\";\"MS50\";\"123456\";\"4\";\"1\"\n");
    // The scan file that the second document names, beside the documents.
    ASSERT_TRUE(QDir().mkpath(m_Database + "/Images"));
    // The first line gives the number of points, 3, and one line of coordinates follows for each.
    WriteFile(m_Database + "/Images/scan1.pts", "3\n1 2 3\n4 5 6\n7 8 9\n");
    m_Dbx = m_Database + "/db.x01";
    WriteFile(m_Dbx, "DBX");
    WriteFile(m_Database + "/db.xcf", "XCF");
  }
  void TearDown() override {
    // The program is ended before it is destroyed, and its posted deletions run before the base
    // class tears down. m_Root is a member, so its folder outlives all of this.
    if (m_pApp) m_pApp->ExitInstance();
    m_pApp.reset();
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FrameworkTest::TearDown();
  }
  // Creates and starts the program, then applies the settings that the start itself would
  // overwrite, which is why both come after InitInstance. It uses EXPECT_TRUE because ASSERT_TRUE
  // cannot stand in a function that returns a value.
  CVEXAMETRIC10App& Start() {
    Vx10StartSettings settings;
    settings.startScreen = false;
    m_pApp = std::make_unique<CVEXAMETRIC10App>(settings);
    EXPECT_TRUE(m_pApp->InitInstance());
    // The start made the prompts interactive; the test answers them.
    VxPrompts::SetMode(VxPrompts::Mode::Scripted);
    // The program recorded its own folder; the converters live elsewhere.
    VxSettingsKey(kVexaInstallKey).Write("VexaPath", String((m_Install + "/").toUtf8().constData()));
    return *m_pApp;
  }

  QTemporaryDir m_Root;
  QString m_Install;
  QString m_Database;
  QString m_Dbx;
  std::unique_ptr<CVEXAMETRIC10App> m_pApp;
};

// Two jobs are listed, so the dialog must appear. Row 1 counts from zero and is Job2, whose name
// then shows up in the project's path.
TEST_F(Vx10InstrumentImport, OpeningADbxShowsTheJobDialogAndOpensTheChosenJob) {
  CVEXAMETRIC10App& app = Start();
  ASSERT_TRUE(VxLaunch::IsInstrumentConverterInstalled());
  EXPECT_TRUE(VxOpenFilter(VexaFilePro, VxInstrumentImportInstalled()).contains("Leica Zori DBX (*.x01)"));

  // The job dialog: both jobs, the second chosen.
  QString caption;
  int lines = 0;
  QTimer timer;
  // Dispatch does not return while the job dialog is open, so the answer comes from a timer that
  // the dialog's own event loop keeps running. Every 50 ms it looks for the active modal window
  // and does nothing until that is a visible job dialog.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<CDlgSelectZoriJob*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    caption = dialog->windowTitle();
    lines = dialog->List()->count();
    dialog->List()->setCurrentRow(1);
    dialog->accept();
  });
  timer.start(50);
  // Must be queued before Dispatch, which takes the answer in place of a file the user would
  // choose.
  VxPrompts::QueueAnswer(m_Dbx);  // the open dialog
  app.Router().Dispatch(57601);
  timer.stop();
  EXPECT_EQ(caption, "Leica ZORI Job für VEXAMETRIC 10 auswählen");
  EXPECT_EQ(lines, 2);

  const auto& documents = app.GetDocManager()->GetDocuments();
  // An assertion, since front() on an empty list is undefined. On failure the recorded prompts
  // tell why nothing was opened.
  ASSERT_EQ(documents.size(), 1u) << VxPrompts::TakeRecordedTexts().join("\n").toStdString();
  CVexaDoc* doc = documents.front();
  EXPECT_EQ(doc->GetPathName(), m_Database + "/Images/Job2.pro");
  ASSERT_NE(doc->GetProject(), nullptr);
  EXPECT_TRUE(QFileInfo::exists(m_Database + "/Images/Job2.xml"));
  EXPECT_NE(doc->GetProject()->FirstPhoto(), nullptr);
  EXPECT_NE(doc->GetProject()->GetPointCloudContainer().First(), nullptr);  // the scan of the second document
  // Waits up to 20 s for the first thumbnail pass to end, so that the test does not finish in the
  // middle of it. The result is dropped because the wait itself is not under test.
  if (VxThumbnailLoader* loader = doc->GetThumbnailLoader())
    (void)QTest::qWaitFor([loader] { return loader->PassesEnded() >= 1; }, 20000);
  QCoreApplication::processEvents();
  // value(0) gives a null pointer for an empty list, so a missing frame fails the check instead of
  // crashing.
  EXPECT_NE(qobject_cast<CProjectFrame*>(doc->GetFrames().value(0)), nullptr);
}

// With a single job in the list no dialog has to be answered, so this test needs no timer.
TEST_F(Vx10InstrumentImport, ThePanoramaTilesOfAnImportedJobBecomeAMosaicAfterTheThumbnails) {
  // One job whose document holds two panorama tiles beside it.
  WriteFile(m_Install + "/jobs.txt", "Job1;2015-03-12;09:00;MS50;123456;3;1\n");
  hexml_test::JobVariant variant;
  // The tiles differ only in the second number, 000 and 001, and are expected to end up as one
  // mosaic marked 02x01. Each name serves as image ID and file reference in the document, and a
  // grey image of that name is written to the Images folder.
  for (const char* tile : {"IMG_PANO_000_000_120315_100000", "IMG_PANO_000_001_120315_100001"}) {
    variant.extraImages +=
        std::string(R"(      <TPSImage uniqueID=")") + tile +
        R"(" InteriorOrient="IO1" CameraCalib="CAM1" ChipWindow="CW1" horizAngle="50" zenithAngle="100">
        <landxml:DocFileRef name=")" +
        tile + R"(" location="" fileFormat="tif"/>
      </TPSImage>
)";
    VexaGmImage image(GearRect(99, 79));
    VxPixel grey;
    grey.red = grey.green = grey.blue = 128;
    image.FillImage(grey);
    ASSERT_TRUE(image.WriteFile((m_Database + "/Images/" + tile + ".tif").toStdString()));
  }
  // The document has to be replaced before the open command runs the converter.
  WriteFile(m_Install + "/job.xml", QByteArray::fromStdString(hexml_test::JobDocument(variant)));

  CVEXAMETRIC10App& app = Start();
  VxPrompts::QueueAnswer(m_Dbx);
  app.Router().Dispatch(57601);
  const auto& documents = app.GetDocManager()->GetDocuments();
  ASSERT_EQ(documents.size(), 1u) << VxPrompts::TakeRecordedTexts().join("\n").toStdString();
  VxProject* project = documents.front()->GetProject();
  ASSERT_NE(project, nullptr);
  // The mark is still set right after opening and is gone once the mosaic exists, as checked
  // below. The mosaic is made later from the event loop, which qWaitFor keeps running for at most
  // 20 s.
  EXPECT_TRUE(project->IsLeivaZoriDBX());
  EXPECT_TRUE(QTest::qWaitFor([project] { return project->FirstZoriPano() != nullptr; }, 20000));

  EXPECT_FALSE(project->IsLeivaZoriDBX());
  // The wildcard covers the part of the name that varies; exactly one match shows that the mosaic
  // was not made twice.
  const QStringList mosaics = QDir(m_Database + "/Images").entryList({"VexaPanoramaMosaik_02x01_*.tiff"});
  EXPECT_EQ(mosaics.size(), 1) << mosaics.join(" ").toStdString();
  EXPECT_TRUE(QFileInfo::exists(m_Database + "/Images/Job1.pro"));
}

TEST_F(Vx10InstrumentImport, WithoutConverterTheDbxTypeIsNotOffered) {
  CVEXAMETRIC10App& app = Start();
  // Removes only the link, not the fake program behind it. The other converter, Quorrel, stays in
  // place, so the missing HeXMLPC alone must turn the import off, even while the program is
  // running.
  QFile::remove(m_Install + "/HeXMLPC");
  EXPECT_FALSE(VxLaunch::IsInstrumentConverterInstalled());
  EXPECT_FALSE(VxOpenFilter(VexaFilePro, VxInstrumentImportInstalled()).contains("x01"));
  // A database chosen all the same is not opened as a project.
  VxPrompts::QueueAnswer(m_Dbx);
  app.Router().Dispatch(57601);
  EXPECT_TRUE(app.GetDocManager()->GetDocuments().empty());
  const QStringList texts = VxPrompts::TakeRecordedTexts();
  // back() needs at least one text, so an empty list has to end the test here.
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_TRUE(texts.back().contains("nicht starten")) << texts.join("\n").toStdString();
}

}  // namespace
}  // namespace framework_test
