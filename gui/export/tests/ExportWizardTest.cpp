// The export wizard offscreen: the start page for an empty and a filled
// project, the mode kept after Cancel, the free-format page's file and its
// stored format, and a file that cannot be written.

#include "compute/project/VxProject.h"
#include "gui/common/VxPrompts.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/export/CDlgVexaExportWizzard.h"
#include "gui/export/CVxPointExportRichEditCtrl.h"
#include "gui/export/VxPointExportTokenSequenz.h"
#include "gui/measure/CCoordListCtrl.h"
#include "mfcutil/testsupport/VxTestSupport.h"
#include "platform/registry/CRegistry.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Runs the export wizard without a user and checks what it leaves behind: the stored mode, the
// stored line format and the exported files. A test fills m_Project, hands it to a wizard before
// show(), ticks a choice of the start page by its control number and moves on with next(). Calling
// validatePage() on the page reached then does the work of Finish, so the wizard stays open for
// further checks. The tests share the registry and the prompt script, so both are reset before and
// after each test. Written files are read back as bytes, with Open3D or with the project's own
// point lists.
class ExportWizard : public ::testing::Test {
 protected:
  void SetUp() override {
    // Also done before the test, because a run that broke off may have left a mode or a format
    // that changes the page the wizard starts with.
    Clear();
    // Messages are recorded instead of waiting for a click; the test of the unwritable file reads
    // them back.
    VxPrompts::SetMode(VxPrompts::Mode::Scripted);
    VxPrompts::ClearScript();
    // The pages derive their default file from this name: job.imo becomes job.txt on the
    // free-format page and job.pts on the point-cloud page.
    m_Project.SetProjectFilename((m_Dir.path() + "/job.imo").toUtf8().constData());
  }
  void TearDown() override {
    Clear();
    VxPrompts::ClearScript();
  }
  static void Clear() {
    // The mode is one value inside the common settings key, while the format has a key of its own
    // that goes as a whole.
    CRegistry(HKEY_CURRENT_USER).DeleteKey(kVexaSettingsKey, kExportWizardModeValue);
    CRegistry(HKEY_CURRENT_USER).DeleteKey((std::string(kVexaUserKey) + "\\CooExportFormat").c_str());
  }
  void AddPoints() {
    // X is 1, 2 and 3 while Y and Z stay the same, so X alone tells which points reached a file.
    for (unsigned id = 1; id <= 3; ++id) m_Project.GetCooList()->Add(new VxPoint(id, 1.0 * id, 2.0, 3.5));
  }
  static int StoredMode() {
    // -1 is none of the modes expected here, so a value that is not stored fails the comparison
    // instead of passing as a mode.
    int mode = -1;
    ReadSettingsInt(kExportWizardModeValue, &mode);
    return mode;
  }

  QTemporaryDir m_Dir;
  VxProject m_Project;
};

TEST_F(ExportWizard, EmptyProjectOffersOnlyFinishAndCancelStoresTheMode) {
  {
    CDlgVexaExportWizzard wizard("VEXAMETRIC 10 Objekte exportieren");
    wizard.m_pProject = &m_Project;
    wizard.show();
    EXPECT_EQ(wizard.currentId(), CDlgVexaExportWizzard::kStartPage);
    EXPECT_EQ(wizard.m_nMode, VxExportModeNone);
    // -1 is how a Qt wizard page says that no page follows, which makes the start page the last
    // one and brings up Finish.
    EXPECT_EQ(wizard.m_pStart->nextId(), -1);
    EXPECT_TRUE(wizard.button(QWizard::FinishButton)->isVisible());
    for (int id : {2267, 2268, 2279, 2276, 2221}) EXPECT_FALSE(wizard.m_pStart->GetChoice(id)->isEnabled()) << id;
    wizard.reject();
  }
  // The empty project's "no mode" is stored as 5, but reading it for the next wizard gives 1, so a
  // cancelled empty wizard does not leave later ones without a choice.
  EXPECT_EQ(StoredMode(), 5);
  EXPECT_EQ(VxReadExportWizardMode(), 1);

  AddPoints();
  {
    // A second wizard reads what the first one stored; the block above has already destroyed the
    // first.
    CDlgVexaExportWizzard wizard("VEXAMETRIC 10 Objekte exportieren");
    wizard.m_pProject = &m_Project;
    wizard.show();
    // The stored 1 has no image measurements: the free format is next.
    EXPECT_EQ(wizard.m_nMode, VxExportModeCoo);
    EXPECT_TRUE(wizard.m_pStart->GetChoice(2279)->isChecked());
    // The following page depends on the ticked button at the moment of asking, so no next() is
    // needed to see the change.
    wizard.m_pStart->GetChoice(2276)->setChecked(true);
    EXPECT_EQ(wizard.m_pStart->nextId(), CDlgVexaExportWizzard::kPointCloudPage);
    wizard.reject();
  }
  // Cancel stores the choice that was ticked, although its page was never entered.
  EXPECT_EQ(StoredMode(), 3);
}

TEST_F(ExportWizard, FreeFormatFinishStoresTheSampleAndWritesCrLfLines) {
  AddPoints();
  CDlgVexaExportWizzard wizard("VEXAMETRIC 10 Objekte exportieren");
  wizard.m_pProject = &m_Project;
  wizard.show();
  // No choice is ticked first: with object points and no image measurements the start page already
  // stands on the free format.
  wizard.next();
  ASSERT_EQ(wizard.currentId(), CDlgVexaExportWizzard::kCooPage);
  VxPointExportTokenSequenz sample;
  sample.CreateSample();
  // SetUp removed the stored format, and without one the page begins with the sample.
  EXPECT_EQ(wizard.m_pCoo->m_Sequenz.GetAsText(false), sample.GetAsText(false));
  EXPECT_EQ(wizard.m_pCoo->GetFileField()->text(), m_Dir.path() + "/job.txt");
  // Constructing a sequence with a name reads it from the registry, so size 0 means that nothing
  // is stored yet.
  EXPECT_FALSE(VxPointExportTokenSequenz("CooExportFormat").Size() > 0) << "stored before Finish";
  ASSERT_TRUE(wizard.m_pCoo->validatePage());
  EXPECT_EQ(VxPointExportTokenSequenz("CooExportFormat").GetAsText(false), sample.GetAsText(false));
  QFile file(m_Dir.path() + "/job.txt");
  // Opened without the text flag, so that Qt does not turn CR LF into LF before the bytes are
  // counted.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_EQ(bytes.count("\r\n"), 3) << bytes.toStdString();
  // Three CR LF and three LF in total mean that no LF stands alone: one line for each of the three
  // points.
  EXPECT_EQ(bytes.count('\n'), 3);
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  // validatePage() has written the file but not closed the wizard, so going back must still work.
  wizard.back();
  EXPECT_EQ(wizard.currentId(), CDlgVexaExportWizzard::kStartPage);
}

TEST_F(ExportWizard, UnwritableFileIsReportedAndThePageStays) {
  AddPoints();
  CDlgVexaExportWizzard wizard("VEXAMETRIC 10 Objekte exportieren");
  wizard.m_pProject = &m_Project;
  wizard.show();
  wizard.next();
  ASSERT_EQ(wizard.currentId(), CDlgVexaExportWizzard::kCooPage);
  // The folder "missing" does not exist in the temporary directory, so the file cannot be created.
  const QString path = m_Dir.path() + "/missing/points.txt";
  wizard.m_pCoo->GetFileField()->setText(path);
  // Empties the record, so that the texts taken below come from validatePage() alone.
  VxPrompts::TakeRecordedTexts();
  EXPECT_FALSE(wizard.m_pCoo->validatePage());
  const QStringList texts = VxPrompts::TakeRecordedTexts();
  ASSERT_EQ(texts.size(), 1);
  EXPECT_TRUE(texts.front().contains("kann nicht geschrieben werden"));
  // The path stays in the field, where the user can correct it and try again.
  EXPECT_EQ(wizard.m_pCoo->GetFileField()->text(), path);
}

// The point-cloud page under a German process locale: Open3D's PTS reader
// reads the file back with the selected object points and the points of the
// ticked clouds only; nothing is written for 0 points.
TEST_F(ExportWizard, PointCloudFileReadsBackWithOpen3d) {
  // Asked before the locale is changed, so a skip has nothing to restore.
  if (std::system("/usr/bin/python3 -c 'import open3d' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-open3d is not installed (scripts/setup installs it)";
  AddPoints();
  // Flag 1 marks a selected object point; flag 2 below marks a ticked cloud.
  m_Project.GetCooList()->First()->Next()->SetFlag(1);  // point 2 selected
  VxPointCloud* ticked = m_Project.GetPointCloudContainer().AddCloud(1, "ticked");
  // The coordinates are sums of powers of two, so they are exact in binary and compare cleanly as
  // text with four decimals.
  ticked->AddPoint(VxScanPoint3d(4.25, -5.5, 6.125, 0x80010203u));
  ticked->AddPoint(VxScanPoint3d(7, 8, 9, 0));
  ticked->SetFlag(2);
  VxPointCloud* other = m_Project.GetPointCloudContainer().AddCloud(2, "other");
  other->AddPoint(VxScanPoint3d(100, 100, 100, 0));
  // Cleared explicitly, so the test does not depend on the state in which a new cloud starts. The
  // 100s of this cloud would stand out in either file.
  other->ClearFlag(2);

  // Copied into a string because a later setlocale() call may overwrite the text the returned
  // pointer refers to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  // German uses a decimal comma, so a number printed by the locale would come out as 4,25 and
  // break the file for the reader. A failed call returns null and leaves the locale as it was.
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the German locale is not installed";
  // Opens a new wizard for each file, checks the default name and then replaces it, so the two
  // exports do not overwrite each other.
  const auto write = [&](bool all, const QString& name) {
    CDlgVexaExportWizzard wizard("VEXAMETRIC 10 Objekte exportieren");
    wizard.m_pProject = &m_Project;
    wizard.show();
    wizard.m_pStart->GetChoice(2276)->setChecked(true);
    wizard.next();
    EXPECT_EQ(wizard.currentId(), CDlgVexaExportWizzard::kPointCloudPage);
    EXPECT_EQ(wizard.m_pPointCloud->GetFileField()->text(), m_Dir.path() + "/job.pts");
    (all ? wizard.m_pPointCloud->GetAllButton() : wizard.m_pPointCloud->GetSelectedButton())->setChecked(true);
    wizard.m_pPointCloud->GetFileField()->setText(m_Dir.path() + "/" + name);
    EXPECT_TRUE(wizard.m_pPointCloud->validatePage());
  };
  write(false, "selected.pts");
  write(true, "all.pts");
  // The locale belongs to the whole process, so it is put back before anything else runs,
  // including later tests.
  std::setlocale(LC_ALL, before.c_str());

  // Prints the number of points first and then one line per point with fixed decimals, so the
  // result can be compared as a list of strings.
  const QString script = QStringLiteral(
      "import sys, open3d\n"
      "open3d.utility.set_verbosity_level(open3d.utility.VerbosityLevel.Error)\n"
      "cloud = open3d.io.read_point_cloud(sys.argv[1], format='pts')\n"
      "print(len(cloud.points))\n"
      "for p in cloud.points: print('%.4f %.4f %.4f' % tuple(p))\n");
  const auto read = [&](const QString& name) {
    QProcess python;
    // The arguments go to Python as a list without a shell, so neither the script nor the path
    // needs quoting.
    python.start("/usr/bin/python3", {"-c", script, m_Dir.path() + "/" + name});
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Skipping empty parts drops the piece after the last line break, which would otherwise count
    // as one more line.
    return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  };
  // Object point 2 plus the two points of the ticked cloud make 3.
  EXPECT_EQ(read("selected.pts"),
            (QStringList{"3", "2.0000 2.0000 3.5000", "4.2500 -5.5000 6.1250", "7.0000 8.0000 9.0000"}));
  // "All" widens the object points from one to three, but the clouds still follow their tick: 3 +
  // 2 = 5, and the other cloud stays out.
  EXPECT_EQ(read("all.pts"), (QStringList{"5", "1.0000 2.0000 3.5000", "2.0000 2.0000 3.5000", "3.0000 2.0000 3.5000",
                                          "4.2500 -5.5000 6.1250", "7.0000 8.0000 9.0000"}));

  // No point to write: the page finishes and no file appears.
  m_Project.GetCooList()->First()->Next()->ClearFlag(1);
  // The other cloud was never ticked, so now neither an object point nor a cloud is left for the
  // selected export.
  ticked->ClearFlag(2);
  CDlgVexaExportWizzard wizard("VEXAMETRIC 10 Objekte exportieren");
  wizard.m_pProject = &m_Project;
  wizard.show();
  wizard.m_pStart->GetChoice(2276)->setChecked(true);
  wizard.next();
  wizard.m_pPointCloud->GetSelectedButton()->setChecked(true);
  wizard.m_pPointCloud->GetFileField()->setText(m_Dir.path() + "/none.pts");
  EXPECT_TRUE(wizard.m_pPointCloud->validatePage());
  EXPECT_FALSE(QFileInfo::exists(m_Dir.path() + "/none.pts"));
}

// The image measurements and the orientations read back with the project's
// own point-file readers, all or the selected ones.
TEST_F(ExportWizard, ImoAndAorFilesReadBackWithTheProjectsReaders) {
  for (unsigned id = 1; id <= 3; ++id) {
    VxPoint measured(id, 0.5 * id, -0.25 * id);
    // Multiples of 0.25 survive the way through text exactly; point 3 gets X 1.5 and Y -0.75,
    // which are checked below.
    measured.SetPhotoId(7);
    if (id == 3) measured.SetFlag(1);
    m_Project.GetImoList()->Add(measured);
  }
  for (unsigned id : {5u, 6u}) {
    VxPhoto photo(id, String(id == 5 ? "/img/a.jpg" : "/img/b.jpg"));
    photo.SetPosAOR(10.0 * id, 20, 30);
    // A quarter turn in radians, which the file must show as 100 gon.
    photo.SetRotAOR(0, 0, M_PI / 2);
    photo.SetHasAOR(true);
    m_Project.GetPhotoList()->Add(photo);
    // The flag is set on the entry in the list, reached through Last() right after adding; only
    // photo 6 counts as selected.
    if (id == 6) m_Project.GetPhotoList()->Last()->SetFlag(1);
  }
  const auto finish = [&](int choice, int page, bool all, const QString& name) {
    CDlgVexaExportWizzard wizard("VEXAMETRIC 10 Objekte exportieren");
    wizard.m_pProject = &m_Project;
    wizard.show();
    wizard.m_pStart->GetChoice(choice)->setChecked(true);
    wizard.next();
    EXPECT_EQ(wizard.currentId(), page);
    // static_cast checks nothing at run time, so finish must be called with a choice whose page
    // derives from CPropPageExportBase.
    auto* base = static_cast<CPropPageExportBase*>(wizard.currentPage());
    (all ? base->GetAllButton() : base->GetSelectedButton())->setChecked(true);
    base->GetFileField()->setText(m_Dir.path() + "/" + name);
    EXPECT_TRUE(base->validatePage());
  };
  finish(2267, CDlgVexaExportWizzard::kImoPage, true, "all.imo");
  finish(2267, CDlgVexaExportWizzard::kImoPage, false, "selected.imo");
  finish(2268, CDlgVexaExportWizzard::kAorPage, true, "all.aor");
  finish(2268, CDlgVexaExportWizzard::kAorPage, false, "selected.aor");

  // The mask names the columns in the order they stand in the file and ends with VxRWEnd; ReadFile
  // returns the number of points read.
  const eVxPointRWMask imo[] = {VxRWPhotoId, VxRWId, VxRWControlText, VxRWX, VxRWY, VxRWEnd};
  VxPointList measurements;
  ASSERT_EQ(measurements.ReadFile((m_Dir.path() + "/all.imo").toUtf8().constData(), VxPointList::Mask(imo)), 3);
  EXPECT_EQ(measurements.Last()->GetPhotoId(), 7u);
  EXPECT_DOUBLE_EQ(measurements.Last()->X, 1.5);
  EXPECT_DOUBLE_EQ(measurements.Last()->Y, -0.75);
  VxPointList selected;
  ASSERT_EQ(selected.ReadFile((m_Dir.path() + "/selected.imo").toUtf8().constData(), VxPointList::Mask(imo)), 1);
  // Point 3 is the one that was flagged when the list was filled.
  EXPECT_EQ(selected.First()->GetId(), 3u);

  // The photo number in the first column; angles in gon.
  const eVxPointRWMask aor[] = {VxRWId, VxRWCameraId, VxRWX, VxRWY, VxRWZ, VxRWDx, VxRWDy, VxRWDz, VxRWEnd};
  VxPointList orientations;
  ASSERT_EQ(orientations.ReadFile((m_Dir.path() + "/all.aor").toUtf8().constData(), VxPointList::Mask(aor)), 2);
  EXPECT_EQ(orientations.First()->GetId(), 5u);
  // 10 times photo number 5.
  EXPECT_DOUBLE_EQ(orientations.First()->X, 50);
  // Compared with a tolerance because the conversion between radians and gon rounds.
  EXPECT_NEAR(orientations.First()->Dz, 100, 1e-9);
  VxPointList oneOrientation;
  ASSERT_EQ(oneOrientation.ReadFile((m_Dir.path() + "/selected.aor").toUtf8().constData(), VxPointList::Mask(aor)), 1);
  EXPECT_EQ(oneOrientation.First()->GetId(), 6u);

  // No selected orientation: nothing to write, and no failure either.
  m_Project.GetPhotoList()->Last()->ClearFlag(1);
  // finish itself expects validatePage() to succeed, so this line also checks that an empty
  // selection is no error.
  finish(2268, CDlgVexaExportWizzard::kAorPage, false, "none.aor");
  EXPECT_FALSE(QFileInfo::exists(m_Dir.path() + "/none.aor"));
}

// The lists of the pages: the image measurements and object points with
// their code column.
TEST_F(ExportWizard, PageListsShowTheirColumns) {
  AddPoints();
  VxPoint measured(1, 0.5, -0.25);
  measured.SetPhotoId(7);
  m_Project.GetImoList()->Add(measured);
  CDlgVexaExportWizzard wizard("VEXAMETRIC 10 Objekte exportieren");
  wizard.m_pProject = &m_Project;
  wizard.show();
  wizard.m_pStart->GetChoice(2267)->setChecked(true);
  wizard.next();
  // The controls carry their number as Qt object name, which is how a list is found from outside
  // the page.
  auto* imo = wizard.m_pImo->findChild<CCoordListCtrl*>("2269");
  ASSERT_NE(imo, nullptr);
  EXPECT_EQ(imo->GetFormat().Size(), 5);
  // Indices start at 0: the code is the third column here and the second in the list of object
  // points below.
  EXPECT_EQ(imo->GetFormat()[2], VxRWControlText);
  EXPECT_EQ(imo->GetItemCount(), 1);
  // Back on the start page another choice leads the same wizard to a different page.
  wizard.back();
  wizard.m_pStart->GetChoice(2279)->setChecked(true);
  wizard.next();
  auto* coo = wizard.m_pCoo->findChild<CCoordListCtrl*>("1730");
  ASSERT_NE(coo, nullptr);
  EXPECT_EQ(coo->GetFormat().Size(), 10);
  EXPECT_EQ(coo->GetFormat()[1], VxRWControlText);
  EXPECT_EQ(coo->GetItemCount(), 3);
}

// The format dialog's Cancel leaves the page's format as it was; its OK
// takes the edited one, which is stored only on Finish.
TEST_F(ExportWizard, FormatDialogCancelKeepsTheFormat) {
  AddPoints();
  CDlgVexaExportWizzard wizard("VEXAMETRIC 10 Objekte exportieren");
  wizard.m_pProject = &m_Project;
  wizard.show();
  wizard.m_pStart->GetChoice(2279)->setChecked(true);
  wizard.next();
  ASSERT_EQ(wizard.currentId(), CDlgVexaExportWizzard::kCooPage);
  const std::string before = wizard.m_pCoo->m_Sequenz.GetAsText(false);
  // The answer is set up before the dialog opens, because OnDefineFormat() returns only after the
  // dialog has closed.
  VxAnswerNextModal([](QWidget* dialog) {
    auto* field = dialog->findChild<QPlainTextEdit*>("1943");
    ASSERT_NE(field, nullptr);
    // A text different from the sample, so a change leaking through Cancel would show in both
    // comparisons below.
    field->setPlainText("PtNr;geändert");
    // The button named "2" is Cancel, following the Windows dialog numbers.
    dialog->findChild<QPushButton*>("2")->click();
  });
  wizard.m_pCoo->OnDefineFormat();
  EXPECT_EQ(wizard.m_pCoo->m_Sequenz.GetAsText(false), before);
  // The visible field is compared too, since it could differ from the sequence behind it.
  EXPECT_EQ(wizard.m_pCoo->GetField()->toPlainText().toStdString(), before);
  VxAnswerNextModal([](QWidget* dialog) {
    dialog->findChild<QPlainTextEdit*>("1943")->setPlainText("PtNr XKoord");
    static_cast<QDialog*>(dialog)->accept();
  });
  wizard.m_pCoo->OnDefineFormat();
  // The blank between the words is kept as a literal token and appears again in the text.
  EXPECT_EQ(wizard.m_pCoo->m_Sequenz.GetAsText(false), "PtNr XKoord");
  EXPECT_EQ(VxPointExportTokenSequenz("CooExportFormat").Size(), 0) << "stored before Finish";
  wizard.reject();
}

}  // namespace
