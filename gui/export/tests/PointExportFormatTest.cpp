// Point line formats: token words, formatting of points, files.

#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"
#include "gui/export/VxPointExportFormater.h"
#include "gui/export/VxPointExportTokenSequenz.h"
#include "gui/export/VxPointExportTokenTextTable.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <clocale>
#include <initializer_list>
#include <string>
#include <variant>

namespace {

using Table = VxPointExportTokenTextTable;

// A token written as a code or as literal text.
using Piece = std::variant<int, const char*>;

// Checks the way from a line format to the exported file: the table of token words, the formatting
// of one point, and the writing of a list of points. The formats are built here from codes and
// literal texts, so these tests do not depend on the text parser. A formater keeps its precision
// as state between tokens, and several tests reuse one object to show that each line starts
// afresh. The file tests compare raw bytes, because line ends and encoding are part of the result.
VxPointExportTokenSequenz Sequence(std::initializer_list<Piece> pieces) {
  VxPointExportTokenSequenz sequence;
  for (const Piece& piece : pieces) {
    if (std::holds_alternative<int>(piece))
      sequence.Add(VxPointExportToken(static_cast<ePtExportToken>(std::get<int>(piece))));
    else
      sequence.Add(VxPointExportToken(std::string(std::get<const char*>(piece))));
  }
  return sequence;
}

VxPoint Point(unsigned id, double x, double y, double z, const char* name = "") {
  VxPoint point(id, x, y, z);
  point.SetName(name);
  return point;
}

TEST(PointExportTokens, GetTokenTakesTheLongestCaseSensitivePrefix) {
  struct Row {
    const char* text;
    int code;
    int length;
  };
  // The longest word wins, and it need not end at a word border: FarbeRGBx gives FarbeRGB with 8
  // characters, while FarbeRG falls back to FarbeR with 6. Text that begins with no word gives
  // code 0 and length 0.
  const Row rows[] = {
      {"FarbeRGB", ePtExpFarbeRGB, 8},
      {"FarbeRGBx", ePtExpFarbeRGB, 8},
      {"FarbeR", ePtExpFarbeR, 6},
      {"FarbeRG", ePtExpFarbeR, 6},
      {"FarbeB,", ePtExpFarbeB, 6},
      {"ptnr", 0, 0},
      {"PtNr", ePtExpPtNr, 4},
      {"PtNr##Name", ePtExpPtNr, 4},
      {"Name", ePtExpName, 4},
      {"NK3,XKoord", ePtExpNK0 + 3, 3},
      {"StdAbw", ePtExpStdAbw, 6},
      {"Sx", ePtExpSx, 2},
      {"Redu2", ePtExpRedu2, 5},
      {"vNormZ", ePtExpNormZ, 6},
      {"Messungen", ePtExpMessungen, 9},
      {"", 0, 0},
      {"##", 0, 0},
      {"X", 0, 0},
  };
  for (const Row& r : rows) {
    // Starts at -1 to show that the length is also written, as 0, when nothing matches.
    int length = -1;
    EXPECT_EQ(Table::GetToken(r.text, &length), r.code) << r.text;
    EXPECT_EQ(length, r.length) << r.text;
  }
  EXPECT_EQ(Table::GetToken("Code", nullptr), ePtExpCode);  // no length asked
}

TEST(PointExportTokens, WordsDescriptionsAndTheTokenList) {
  std::string text = "unchanged";
  // Codes outside 1 to 33 leave the target as it was.
  for (int code : {0, -1, 34, 100}) {
    Table::GetText(&text, code);
    EXPECT_EQ(text, "unchanged") << code;
  }
  Table::GetText(nullptr, 1);  // no target: nothing happens
  const std::pair<int, const char*> words[] = {{1, "PtNr"},       {3, "Code"}, {10, "StdAbw"}, {20, "FarbeRGB"},
                                               {24, "Messungen"}, {25, "NK0"}, {33, "NK8"}};
  for (const auto& [code, word] : words) {
    // The same string is used for all words, which shows that GetText replaces the old content and
    // does not append.
    Table::GetText(&text, code);
    EXPECT_EQ(text, word);
  }
  EXPECT_EQ(Table::GetDescription(22), "Farbanteil Grün");
  EXPECT_EQ(Table::GetDescription(10), "v(Sx²+Sy²+Sz²)");

  const VxPointExportTokenListItem* item = Table::GetFirstTokenListItem();
  ASSERT_NE(item, nullptr);
  // The separator comes first with a kind of its own; the items after it are of kind 1.
  EXPECT_EQ(item->GetKind(), 2);
  EXPECT_EQ(item->GetText(), "##");
  EXPECT_EQ(item->GetDescription(),
            "Sonderzeichen für die Trennung 2er Bezeichner. Wird nicht in die Beschriftung mit aufgenommen.");
  int count = 0;
  for (item = item->Next(); item != nullptr; item = item->Next()) {
    ++count;
    EXPECT_EQ(item->GetKind(), 1);
    // count was raised before this call, so it equals the code of the current item: the list after
    // the separator follows the code order.
    Table::GetText(&text, count);
    EXPECT_EQ(item->GetText(), text);
  }
  EXPECT_EQ(count, 33);

  // A blank stands on both sides of each word, also before the first and after the last.
  EXPECT_EQ(Table::GetTokenGroupFormaterAsString(), " NK0 NK1 NK2 NK3 NK4 NK5 NK6 NK7 NK8 ");
  const std::string values = Table::GetTokenPunktnummerAsString();
  // The first 18 characters end inside XKoord; together with the last 11 they fix the order at
  // both ends.
  EXPECT_EQ(values.substr(0, 18), " PtNr Name Code XK");
  EXPECT_EQ(values.substr(values.size() - 11), " Messungen ");
}

TEST(PointExportFormat, FormatsOnePointPerTable) {
  VxPoint full = Point(12, 1.5, 2, 3);
  // StdAbw comes from these three: the root of 9 + 16 + 144 is 13.
  full.Dx = 3;
  full.Dy = 4;
  full.Dz = 12;
  full.Redu1 = -0.25;
  full.Redu2 = 0.5;
  // So small that it prints as 0.00 with two decimals but as 0.00000100 with eight.
  full.Redu3 = 1e-6;
  full.DirX = 0.5f;
  // As one number this is 51 * 65536 + 34 * 256 + 17 = 3351057, the value FarbeRGB prints.
  full.Color = 0x00332211;  // red 0x11, green 0x22, blue 0x33
  full.NImo = 7;
  // 5 sets bits 0 and 2, and the code token prints it as 1 and 3 after a leading blank.
  full.SetControlFlags(5);
  // The comma in the name is printed as a full stop, even in a format that separates its fields
  // with a semicolon.
  const VxPoint named = Point(4, -1.25, 0, 100.126, "Ecke,Nord");
  const VxPoint injected = Point(5, 0, 0, 0, "A%0B");
  // The byte 0xFC is ü in the Windows code page and not valid UTF-8 by itself, so the formater has
  // to convert it.
  const VxPoint windows = Point(6, 0, 0, 0, "M\xfcller");  // a name read from a Windows file

  struct Row {
    const char* what;
    // A reference, so the points must be named objects that outlive the table, not temporaries.
    const VxPoint& point;
    VxPointExportTokenSequenz sequence;
    std::string line;
  };
  VxPointExportTokenSequenz sample;
  sample.CreateSample();
  // A precision token acts on the values after it until the next one: 100.126 after NK2 prints as
  // 100.13. In literals %t is a tab, %n is CR LF, %% is a percent sign and %0 ends the line, while
  // a percent sign at the end stays. The separator ## prints nothing, even inside a longer
  // literal.
  const Row rows[] = {
      {"sample", full, sample, "12,1.50000,2.00000,3.00000"},
      {"StdAbw", full, Sequence({ePtExpStdAbw}), "13.00000"},
      {"comma in a name", named, Sequence({ePtExpName, ";", ePtExpXKoord}), "Ecke.Nord;-1.25000"},
      {"separator", named, Sequence({ePtExpPtNr, "##", ePtExpName}), "4Ecke.Nord"},
      {"empty sequence", full, Sequence({}), ""},
      {"precision", named, Sequence({ePtExpXKoord, " ", ePtExpNK0 + 2, ePtExpZKoord, " ", ePtExpNK0, ePtExpYKoord}),
       "-1.25000 100.13 0"},
      {"eight decimals", full, Sequence({ePtExpNK8, ePtExpRedu3}), "0.00000100"},
      {"residuals", full,
       Sequence({ePtExpNK2, ePtExpKlaffungX, " ", ePtExpRedu1, " ", ePtExpKlaffungY, " ", ePtExpRedu3}),
       "-0.25 -0.25 0.50 0.00"},
      {"normal", full, Sequence({ePtExpNK1, ePtExpNormX, ePtExpNormY}), "0.50.0"},
      {"colour and count", full,
       Sequence({ePtExpFarbeRGB, " ", ePtExpFarbeR, " ", ePtExpFarbeG, " ", ePtExpFarbeB, " ", ePtExpMessungen}),
       "3351057 17 34 51 7"},
      {"control code", full, Sequence({ePtExpCode, "|"}), " 13|"},
      {"unknown codes print nothing", full, Sequence({"a", 34, -3, "b"}), "ab"},
      {"tab and line break in literals", full, Sequence({ePtExpPtNr, "%t", ePtExpNK0, ePtExpXKoord, "x%ny"}),
       "12\t2x\r\ny"},
      {"a##b", full, Sequence({"a##b"}), "ab"},
      {"percent escape", full, Sequence({"100%% ", ePtExpPtNr}), "100% 12"},
      {"lone percent literal stays", full, Sequence({ePtExpPtNr, "50%"}), "1250%"},
      {"%0 ends the line", full, Sequence({ePtExpPtNr, "%0", ePtExpXKoord}), "12"},
      {"name A%0B verbatim", injected, Sequence({ePtExpName, ",", ePtExpPtNr}), "A%0B,5"},
      {"Windows name as UTF-8", windows, Sequence({ePtExpName}), "Müller"},
  };
  for (const Row& r : rows) {
    // A new object for each row, so no precision set by one format can reach the next.
    VxPointExportFormater formater;
    EXPECT_EQ(formater.FormatText(r.point, r.sequence), r.line) << r.what;
  }
}

TEST(PointExportFormat, ValuesArePrintedVerbatim) {
  // The %t of the format becomes a tab, while the same characters inside a name are printed as
  // they are. Expanding the finished line instead of its literals would cut the first name off at
  // %0.
  const VxPointExportTokenSequenz sequence = Sequence({ePtExpName, "%t", ePtExpPtNr});
  const std::pair<const char*, std::string> rows[] = {
      {"A%0B", "A%0B\t9"}, {"x%ny", "x%ny\t9"}, {"%t", "%t\t9"}, {"50%", "50%\t9"}, {"Müller", "Müller\t9"},
  };
  VxPointExportFormater formater;
  for (const auto& [name, line] : rows) EXPECT_EQ(formater.FormatText(Point(9, 0, 0, 0, name), sequence), line);
}

TEST(PointExportFormat, EveryLineStartsWithFiveDecimals) {
  const VxPointExportTokenSequenz sequence = Sequence({ePtExpXKoord, ",", ePtExpNK2, ePtExpYKoord});
  VxPointExportFormater formater;
  const VxPoint point = Point(1, 1, 2, 3);
  EXPECT_EQ(formater.FormatText(point, sequence), "1.00000,2.00");
  // The precision is still 2 after the line, so the next call must set it back to 5 for X to print
  // as 1.00000 again.
  EXPECT_EQ(formater.GetPrecision(), 2);
  EXPECT_EQ(formater.FormatText(point, sequence), "1.00000,2.00");  // the second line as the first
}

TEST(PointExportFormat, GermanProcessLocaleGivesTheSameBytes) {
  VxPointExportTokenSequenz sequence;
  sequence.CreateSample();
  const VxPoint point = Point(12, 1.5, 2, 3);
  VxPointExportFormater formater;
  const std::string inC = formater.FormatText(point, sequence);
  // Kept as a copy, because the pointer from setlocale() may not stay valid after the next call.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "the German locale is not installed";
  const std::string inGerman = formater.FormatText(point, sequence);
  // Restored before the comparisons, so the locale is back whatever they find.
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_EQ(inGerman, inC);
  EXPECT_EQ(inGerman, "12,1.50000,2.00000,3.00000");
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  // A text of its own for a missing file, so it cannot be confused with a file that exists and is
  // empty.
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("<unreadable>");
  return file.readAll();
}

class PointExportFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the name of the running test, so tests with equal file names do not meet.
    m_Folder = VxTestFolder() + "/export-" +
               QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir().mkpath(m_Folder);
    m_Points.Add(Point(1, 1, 2, 3, "Müller"));
    // Add returns the entry in the list, so the flag lands on the stored point.
    m_Points.Add(Point(2, 4, 5, 6))->SetFlag(1);  // selected
    m_Points.Add(Point(3, 7, 8, 9));
  }
  std::string Path(const char* name) const { return (m_Folder + "/" + name).toStdString(); }

  QString m_Folder;
  VxPointList m_Points;
};

TEST_F(PointExportFile, WritesCrLfLinesOfAllOrOfTheSelectedPoints) {
  VxPointExportFormater formater;
  const VxPointExportTokenSequenz sequence = Sequence({ePtExpPtNr, ";", ePtExpName, ";", ePtExpNK1, ePtExpXKoord});
  EXPECT_EQ(formater.WriteToFile(&m_Points, true, Path("all.txt"), sequence), 3);
  // Points without a name still get both separators, which keeps the columns in place.
  EXPECT_EQ(FileBytes(QString::fromStdString(Path("all.txt"))), QByteArray("1;Müller;1.0\r\n2;;4.0\r\n3;;7.0\r\n"));
  // With false only flagged points are written, and the return value counts those.
  EXPECT_EQ(formater.WriteToFile(&m_Points, false, Path("selected.txt"), sequence), 1);
  EXPECT_EQ(FileBytes(QString::fromStdString(Path("selected.txt"))), QByteArray("2;;4.0\r\n"));
  // A line break inside the format is one CR LF too, never CR CR LF.
  EXPECT_EQ(
      formater.WriteToFile(&m_Points, false, Path("two.txt"), Sequence({ePtExpPtNr, "%n", ePtExpNK0, ePtExpZKoord})),
      1);
  // The file has two lines but the call returned 1: points are counted, not lines.
  EXPECT_EQ(FileBytes(QString::fromStdString(Path("two.txt"))), QByteArray("2\r\n6\r\n"));
}

TEST_F(PointExportFile, EmptySequenceWritesEmptyLinesAndNoPointsAnEmptyFile) {
  VxPointExportFormater formater;
  // A format without tokens still gives one line end per point and counts all three.
  EXPECT_EQ(formater.WriteToFile(&m_Points, true, Path("empty.txt"), Sequence({})), 3);
  EXPECT_EQ(FileBytes(QString::fromStdString(Path("empty.txt"))), QByteArray("\r\n\r\n\r\n"));
  const VxPointList none;
  // No points is a success with result 0 and leaves an empty file, in contrast to kWriteFailed,
  // which leaves none.
  EXPECT_EQ(formater.WriteToFile(&none, true, Path("none.txt"), Sequence({ePtExpPtNr})), 0);
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(Path("none.txt"))));
  EXPECT_EQ(FileBytes(QString::fromStdString(Path("none.txt"))), QByteArray());
}

TEST_F(PointExportFile, FailureIsToldFromAnEmptyExportAndLeavesNoFile) {
  VxPointExportFormater formater;
  const VxPointExportTokenSequenz sequence = Sequence({ePtExpPtNr});
  EXPECT_EQ(formater.WriteToFile(nullptr, true, Path("null.txt"), sequence), VxPointExportFormater::kWriteFailed);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path("null.txt"))));

  EXPECT_EQ(formater.WriteToFile(&m_Points, true, Path("missing/folder/out.txt"), sequence),
            VxPointExportFormater::kWriteFailed);
  // Missing folders are not created on the way.
  EXPECT_FALSE(QDir(m_Folder + "/missing").exists());
  // A "folder" that is a file.
  {
    // The inner block closes the file before WriteToFile is tried on a path below it.
    QFile file(m_Folder + "/plain");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(formater.WriteToFile(&m_Points, true, Path("plain/out.txt"), sequence),
            VxPointExportFormater::kWriteFailed);
  // The file standing in the folder's place keeps its size of 0, so nothing was written into it.
  EXPECT_EQ(QFileInfo(m_Folder + "/plain").size(), 0);

  // A folder without write permission: the old file stays, no temporary
  // file is left.
  const QString locked = m_Folder + "/locked";
  QDir().mkpath(locked);
  const std::string old = (locked + "/out.txt").toStdString();
  {
    QFile file(QString::fromStdString(old));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old\r\n");
  }
  // Without write permission on the folder no new file can be created in it, although the old one
  // can still be read.
  QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
  // A superuser can write here regardless, and then the failure cannot be produced.
  if (QFileInfo(locked).isWritable()) GTEST_SKIP() << "running with rights that ignore permissions";
  EXPECT_EQ(formater.WriteToFile(&m_Points, true, old, sequence), VxPointExportFormater::kWriteFailed);
  EXPECT_EQ(FileBytes(QString::fromStdString(old)), QByteArray("old\r\n"));
  // Hidden files are listed too, because a temporary file may have a name that begins with a dot.
  EXPECT_EQ(QDir(locked).entryList(QDir::Files | QDir::Hidden).size(), 1);
  // Given back so that a later run or a cleanup can change the folder again.
  QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace
