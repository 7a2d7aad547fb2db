// The object point CSV export: the column choice and its store, the
// separator, the proposed name, and files read back with Python's csv module.

#include "compute/project/VxProject.h"
#include "gui/common/VxPrompts.h"
#include "gui/export/CDlgExportCoo.h"
#include "gui/export/VxExportCooColumns.h"
#include "gui/measure/CCoordListCtrl.h"
#include "platform/registry/CRegistry.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdint>
#include <string>

namespace {

// Writes a column code straight into the store, past the dialog, so a test can plant codes that no
// combo box offers.
void PutColumn(int index, std::uint32_t code) {
  CRegistry(HKEY_CURRENT_USER).SaveKey(kExportCooKey, ("Buf" + std::to_string(index)).c_str(), code);
}

// No test expects 999, so a value missing from the store shows up as a mismatch.
std::uint32_t StoredColumn(int index) {
  std::uint32_t value = 999;
  CRegistry(HKEY_CURRENT_USER).LoadKey(kExportCooKey, ("Buf" + std::to_string(index)).c_str(), value);
  return value;
}

// Gives each test an empty column store, a project with six points and a temporary folder. The
// store and the default locale outlive a single test, so both are reset at the end.
class ExportCoo : public ::testing::Test {
 protected:
  void SetUp() override {
    CRegistry(HKEY_CURRENT_USER).DeleteKey(kExportCooKey);
    VxPrompts::SetMode(VxPrompts::Mode::Scripted);
    VxPrompts::ClearScript();
    // Each name strains a different part of CSV writing: the separators ";" and ",", quotes, a
    // line break, a letter outside ASCII and a leading "=".
    const char* names[] = {"a;b", "c,d", "say \"hi\"", "two\nlines", "Müller", "=1+1"};
    unsigned id = 1;
    for (const char* name : names) {
      // X is 1.5 times the number, so the points run from 1.5 to 9.0 and a row can be recognised
      // by its X alone.
      auto* point = new VxPoint(id, 1.5 * id, -2.25, 1000.125);
      point->SetAlphaId(name, false);
      m_Project.GetCooList()->Add(point);
      ++id;
    }
    // With two dots in the name, the proposal shows that only the last extension is replaced.
    m_Project.SetProjectFilename((m_Dir.path() + "/job.v1.imo").toUtf8().constData());
  }
  void TearDown() override {
    CRegistry(HKEY_CURRENT_USER).DeleteKey(kExportCooKey);
    VxPrompts::ClearScript();
    QLocale::setDefault(QLocale::c());
  }

  QTemporaryDir m_Dir;
  VxProject m_Project;
};

// Codes and combo box positions are different numbers: X has code 10 but position 3, and Blau has
// code 23 but position 12. Code 16 is not among the choices and falls back to position 0, the
// dash.
TEST(ExportCooColumns, ChoicesDefaultsAndNames) {
  EXPECT_EQ(VxExportCooChoiceIndex(0), 0);
  EXPECT_EQ(VxExportCooChoiceIndex(10), 3);
  EXPECT_EQ(VxExportCooChoiceIndex(23), 12);
  EXPECT_EQ(VxExportCooChoiceIndex(16), 0);
  QStringList headers;
  for (int code : VxExportCooCodes()) headers << GetCoordListCtrlHeaderText(code);
  EXPECT_EQ(headers.join('|'), QString::fromUtf8("-|Nr.|Name|X|Y|Z|dx|dy|dz|Farbe|Rot|Grün|Blau"));

  // The lookup does not mirror VxExportCooSeparator: position 3 yields a tab, yet looking up a tab
  // character gives -1.
  EXPECT_EQ(VxExportCooSeparatorIndex(";"), 1);
  EXPECT_EQ(VxExportCooSeparatorIndex("\t"), -1);
  EXPECT_EQ(VxExportCooSeparator(3), "\t");

  // The dot in "/data.d/job" belongs to the folder and must not count as the start of an
  // extension; an empty project name proposes nothing.
  const struct {
    const char* project;
    const char* csv;
  } names[] = {{"/data/job.imo", "/data/job.csv"},
               {"/data/job.v2.imo", "/data/job.v2.csv"},
               {"job.imo", "job.csv"},
               {"/data.d/job", "/data.d/job.csv"},
               {"", ""}};
  for (const auto& c : names) EXPECT_EQ(VxExportCooFileName(c.project), c.csv) << c.project;
}

TEST_F(ExportCoo, StoredColumnsUnknownCodesAndDefaults) {
  {
    // The block closes the dialog before codes are planted, so the checks after it see only what
    // VxReadExportCooColumns makes of the store.
    CDlgExportCoo dialog;
    dialog.m_pProject = &m_Project;
    dialog.OnInitDialog();
    QStringList shown;
    for (int i = 0; i < kExportCooColumns; ++i) shown << dialog.GetColumnBox(i)->currentText();
    EXPECT_EQ(shown.join('|'), QString::fromUtf8("X|Y|Z|Rot|Grün|Blau|-|-|-|-"));
    // Six columns, because the list ends at the first dash, in the seventh box.
    EXPECT_EQ(dialog.GetList()->GetColumnCount(), 6);
    EXPECT_EQ(dialog.GetFileField()->text(), m_Dir.path() + "/job.v1.csv");
  }
  // Only positions 0, 1, 2 and 7 are written; position 3 then has to show its default, 21 (Rot).
  PutColumn(0, 2);
  PutColumn(1, 16);           // none of the choices
  PutColumn(2, 0xffffffffu);  // nor this
  PutColumn(7, 1);
  const VxExportCooColumnList columns = VxReadExportCooColumns();
  EXPECT_EQ(columns[0], 2);
  EXPECT_EQ(columns[1], 0);
  EXPECT_EQ(columns[2], 0);
  EXPECT_EQ(columns[3], 21);
  EXPECT_EQ(columns[7], 1);
  // Index 10 lies behind the ten column boxes and has to read as 0, the code that ends the
  // columns.
  EXPECT_EQ(columns[10], 0);
}

TEST_F(ExportCoo, DashEndsTheColumnsAndLaterChoicesStayStored) {
  CDlgExportCoo dialog;
  dialog.m_pProject = &m_Project;
  dialog.OnInitDialog();
  // Choosing the dash in the third box leaves X and Y in front of it, hence two columns.
  dialog.GetColumnBox(2)->setCurrentIndex(0);
  EXPECT_EQ(dialog.GetList()->GetColumnCount(), 2);
  dialog.GetFileField()->setText(m_Dir.path() + "/out.csv");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The dash is stored as 0 at its place, while 21, 22 and 23 behind it survive although they are
  // not exported.
  const std::uint32_t expected[] = {10, 11, 0, 21, 22, 23, 0, 0, 0, 0};
  for (int i = 0; i < kExportCooColumns; ++i) EXPECT_EQ(StoredColumn(i), expected[i]) << i;
  QFile file(m_Dir.path() + "/out.csv");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The first line is already a point, starting with X = 1.5, so no header line is written.
  EXPECT_TRUE(file.readLine().startsWith("1.5"));
}

// German numbers use a decimal comma, which would clash with a comma as separator.
TEST_F(ExportCoo, GermanLocaleOpensOnSemicolon) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  CDlgExportCoo dialog;
  dialog.m_pProject = &m_Project;
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.GetSeparatorBox()->currentText(), ";");
}

TEST_F(ExportCoo, NamesReadBackWithPythonCsvForEachSeparator) {
  // Python's csv module reads each file and prints, one row a line, the
  // number of fields, the name as JSON and the X coordinate.
  const QString script = QStringLiteral(
      "import csv, json, sys\n"
      "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
      "    for row in csv.reader(f, delimiter=sys.argv[2]):\n"
      "        print(len(row), json.dumps(row[1]), float(row[2]))\n");
  // Numbers keep their point under a German locale.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // The order has to match the separator box, since the same index selects the entry there and the
  // delimiter given to Python.
  const char* separators[] = {",", ";", " ", "\t"};
  for (int index = 0; index < 4; ++index) {
    CDlgExportCoo dialog;
    dialog.m_pProject = &m_Project;
    dialog.OnInitDialog();
    dialog.GetSeparatorBox()->setCurrentIndex(index);
    // Accepting stores the columns and the next dialog starts from them, so the four boxes are set
    // in each round. The dash in the fourth leaves three fields a row, the 3 that starts each
    // expected line.
    dialog.GetColumnBox(0)->setCurrentIndex(1);  // Nr.
    dialog.GetColumnBox(1)->setCurrentIndex(2);  // Name
    dialog.GetColumnBox(2)->setCurrentIndex(3);  // X
    dialog.GetColumnBox(3)->setCurrentIndex(0);
    const QString path = m_Dir.path() + QStringLiteral("/names%1.csv").arg(index);
    dialog.GetFileField()->setText(path);
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << index;

    QProcess python;
    python.start("python3", {"-c", script, path, QString::fromUtf8(separators[index])});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList rows = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const QStringList expected = {R"(3 "a;b" 1.5)",        R"(3 "c,d" 3.0)",         R"(3 "say \"hi\"" 4.5)",
                                  R"(3 "two\nlines" 6.0)", R"(3 "M\u00fcller" 7.5)", R"(3 "=1+1" 9.0)"};
    EXPECT_EQ(rows, expected) << index << "\n" << rows.join("\n").toStdString();
  }
}

// A failed export has to name its reason and leave the dialog open with the path unchanged, so the
// user can correct it.
TEST_F(ExportCoo, UnwritableFileIsReportedAndTheDialogStaysOpen) {
  // Permissions do not hold back every user the tests run as: a missing
  // folder and a folder in the file's place cannot be written by anybody.
  ASSERT_TRUE(QDir(m_Dir.path()).mkpath("taken.csv/inner"));
  const struct {
    QString path;
    const char* reason;
  } cases[] = {{m_Dir.path() + "/missing/out.csv", "Der Ordner existiert nicht."},
               {m_Dir.path() + "/taken.csv", "Die Datei kann nicht angelegt werden."}};
  for (const auto& c : cases) {
    CDlgExportCoo dialog;
    dialog.m_pProject = &m_Project;
    dialog.OnInitDialog();
    dialog.GetFileField()->setText(c.path);
    // Empties the record, so the single text expected below can only come from accept().
    VxPrompts::TakeRecordedTexts();
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted) << c.path.toStdString();
    EXPECT_EQ(dialog.GetFileField()->text(), c.path);
    const QStringList texts = VxPrompts::TakeRecordedTexts();
    ASSERT_EQ(texts.size(), 1) << c.path.toStdString();
    EXPECT_TRUE(texts.front().contains("kann nicht geschrieben werden")) << texts.front().toStdString();
    EXPECT_TRUE(texts.front().contains(QString::fromUtf8(c.reason))) << texts.front().toStdString();
  }
  // The folder in the file's place must survive the attempt with its content.
  EXPECT_TRUE(QFileInfo(m_Dir.path() + "/taken.csv/inner").isDir());
}

}  // namespace
