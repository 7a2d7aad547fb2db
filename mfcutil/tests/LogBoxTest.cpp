// The coloured message log: colours, line texts, time stamps and the time
// taken, searching, copying, the log file and the line cap.

#include "core/base/VxClock.h"
#include "mfcutil/logbox/CXListBox.h"
#include "mfcutil/logbox/VxLogRules.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Checks the rules of the log as plain functions first and then the log widget itself, with its
// colours, time stamps, search, copying and line limit. ReadAll fetches the log file for
// comparison and gives an empty array if it can't be opened. The log file name and the clock are
// shared by the whole process, so the fixture sets them back around each test. A test that wants a
// file or a fixed time has to install it before it adds lines.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(LogRules, ColoursSearchCopyAndDropping) {
  EXPECT_EQ(VxLogColour(13), QColor(0, 0, 255));
  // An unusable colour is replaced on its own: text 20 becomes 0 while background 3 stays, and
  // background 16 becomes 1 while text 10 stays. With colours off both fall back to 0 and 1.
  EXPECT_EQ(VxStoredLogColours(20, 3, true), (VxLogColours{0, 3}));
  EXPECT_EQ(VxStoredLogColours(10, 16, true), (VxLogColours{10, 1}));
  EXPECT_EQ(VxStoredLogColours(10, 3, false), (VxLogColours{0, 1}));
  EXPECT_EQ(VxLogLineText("zwei\nZeilen\r"), "zwei Zeilen ");

  QStringList lines;
  for (int i = 0; i < 10; ++i) lines << QString("Zeile %1").arg(i);
  lines[3] = "Treffer drei";
  lines[7] = "TREFFER sieben";
  EXPECT_EQ(VxSearchLogLines(lines, 5, "treffer", false), 7);  // 6 … 9 first
  EXPECT_EQ(VxSearchLogLines(lines, 7, "treffer", false), 3);  // then 0 … 7
  EXPECT_EQ(VxSearchLogLines(lines, -1, "treffer", false), 3);
  // An exact search compares the whole line, so "treffer" does not match "Treffer drei". It still
  // ignores upper and lower case, as the next check shows.
  EXPECT_EQ(VxSearchLogLines(lines, -1, "treffer", true), -1);
  EXPECT_EQ(VxSearchLogLines(lines, -1, "treffer drei", true), 3);
  EXPECT_EQ(VxSearchLogLines({}, -1, "x", false), -1);

  // Copying turns tabs into spaces, leaves out empty lines and ends each line with a single line
  // feed, whatever line break it had.
  EXPECT_EQ(VxLogCopyText({"a\tb", "", "c\r\n"}), "a b\nc\n");
  EXPECT_EQ(VxLogDurationSuffix(1.5), " @ 1.50s");
  EXPECT_EQ(VxLogLinesToDrop(100000), 20);
  EXPECT_EQ(VxLogLinesToDrop(5), 4);
  EXPECT_EQ(VxLogLinesToDrop(1), 1);
}

class LogBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Log.resize(400, 200);
    CXListBox::SetLogFilename(QString());
  }
  void TearDown() override {
    CXListBox::SetLogFilename(QString());
    // A test's clock is its own local variable, so the pointer to it must not be left for the next
    // test.
    VxSetClock(nullptr);
  }
  CXListBox m_Log;
};

TEST_F(LogBoxTest, LinesKeepTheirColoursAndText) {
  EXPECT_EQ(m_Log.AddLine("Fehler", 20, CXListBox::Yellow), 0);
  EXPECT_EQ(m_Log.GetTextColor(0), CXListBox::Black);
  EXPECT_EQ(m_Log.GetBackgroundColor(0), CXListBox::Yellow);
  m_Log.AddLine("eine\nZeile", CXListBox::Red, CXListBox::White);
  EXPECT_EQ(m_Log.GetText(1), "eine Zeile");
  // The two leading characters hold the colours, each one higher than its number: white, 1, is
  // stored as 2. Colour 0 thus never becomes a null character. GetText and GetTextLen leave both
  // characters out.
  EXPECT_EQ(m_Log.GetTextWithColor(1), QString(QChar(11)) + QChar(2) + "eine Zeile");
  EXPECT_EQ(m_Log.GetTextLen(1), 10);
  m_Log.EnableColor(0);
  m_Log.AddLine("grau", CXListBox::Red, CXListBox::Gray);
  EXPECT_EQ(m_Log.GetTextColor(2), CXListBox::Black);
  EXPECT_EQ(m_Log.GetBackgroundColor(2), CXListBox::White);
  m_Log.EnableColor(1);
  m_Log.SetTextColor(1, CXListBox::Blue);
  EXPECT_EQ(m_Log.GetTextColor(1), CXListBox::Blue);
  EXPECT_EQ(m_Log.GetText(1), "eine Zeile");
  // Row 9 does not exist; the answer is the default pair, 0 for the text and 1 for the background.
  EXPECT_EQ(m_Log.GetTextColor(9), 0);
  EXPECT_EQ(m_Log.GetBackgroundColor(9), 1);
  EXPECT_EQ(m_Log.InsertString(0, "oben", CXListBox::Green, CXListBox::White), 0);
  EXPECT_EQ(m_Log.GetText(1), "Fehler");

  // Drawn in its colours, with the gutter when line numbers are on.
  m_Log.show();
  QImage image = VxRenderWidget(m_Log.viewport());
  // The insertion moved "Fehler" to row 1. The point is half a row into that second line and far
  // right of its text, so it shows the yellow background.
  EXPECT_TRUE(VxPixelIs(image, 200, 1 + m_Log.fontMetrics().height() * 3 / 2, QColor(255, 255, 0)));
  m_Log.EnableLineNumbers(1);
  image = VxRenderWidget(m_Log.viewport());
  EXPECT_TRUE(VxPixelIs(image, 1, 1, QColor(0xF5, 0xF5, 0xF5)));
}

TEST_F(LogBoxTest, TimeTakenIsAppendedToTheLastLineAndTheLogFile) {
  std::tm noon{};
  noon.tm_year = 124;
  noon.tm_mon = 4;
  noon.tm_mday = 6;
  noon.tm_hour = 12;
  noon.tm_min = 34;
  noon.tm_sec = 56;
  // -1 lets the library work out daylight saving time, so the hour stays 12 in each time zone.
  noon.tm_isdst = -1;
  VxManualClock clock(noon);
  VxSetClock(&clock);
  const QString file = VxTestFolder() + "/protokoll.log";
  // The log is appended to its file, so a file left by an earlier run would spoil the comparison.
  QFile::remove(file);
  CXListBox::SetLogFilename(file);
  m_Log.AddLine("Start", true, CXListBox::Black, CXListBox::White);
  EXPECT_EQ(m_Log.GetText(0), "12:34:56   Start");
  clock.AdvanceSeconds(1.5);
  m_Log.AppendToLastLine("Wort", true, 1, CXListBox::Blue, CXListBox::White);
  EXPECT_EQ(m_Log.GetCount(), 1);
  // The manual clock moved 1.5 seconds after the line was added, which gives "1.50s". The argument
  // 1 is the number of spaces before the appended text.
  EXPECT_EQ(m_Log.GetText(0), "12:34:56   Start Wort @ 1.50s");
  EXPECT_EQ(m_Log.GetTextColor(0), CXListBox::Blue);
  m_Log.AddString("zweite");
  // The line break is written before a line and not after it. The end of the file therefore stays
  // open, and AppendToLastLine can continue the last line there.
  EXPECT_EQ(ReadAll(file), QByteArray("\n12:34:56   Start Wort @ 1.50s\nzweite"));

  // Without lines the appended text becomes a line of its own.
  m_Log.ResetContent();
  EXPECT_EQ(m_Log.AppendToLastLine("allein", false, 2, 0, 1), 0);
  EXPECT_EQ(m_Log.GetText(0), "  allein");

  CXListBox::SetLogFilename(QString());
  EXPECT_EQ(CXListBox::WriteLogFile("nichts", true), 0);
  // ResetContent emptied the widget only; the earlier lines are still in the file, and "nichts"
  // did not reach it.
  EXPECT_EQ(ReadAll(file), QByteArray("\n12:34:56   Start Wort @ 1.50s\nzweite\n  allein"));
}

TEST_F(LogBoxTest, PrintfSearchSelectAndCopy) {
  EXPECT_EQ(m_Log.Printf(CXListBox::Red, CXListBox::White, 0, "%d Bilder, %.1f s", 12, 2.25), 0);
  // 2.25 is exactly representable and lies halfway, so printf rounds to the even digit and gives
  // 2.2.
  EXPECT_EQ(m_Log.GetText(0), "12 Bilder, 2.2 s");
  m_Log.Printf(0, 1, 403, "unbenutzt");
  EXPECT_EQ(m_Log.GetText(1), "VEXAMETRIC 10");
  // With a number other than 0 the text comes from the string resources and the format is ignored.
  // An unknown number adds a line that says so.
  m_Log.Printf(0, 1, 99999, "unbenutzt");
  EXPECT_EQ(m_Log.GetText(2), "Failed to load string resource 99999");

  m_Log.ResetContent();
  for (int i = 0; i < 10; ++i) m_Log.AddString(i == 1 ? "mit\tTab" : i == 2 ? "" : QString("Zeile %1").arg(i));
  EXPECT_EQ(m_Log.FindString(5, "zeile"), 6);
  EXPECT_EQ(m_Log.FindStringExact(-1, "ZEILE 4"), 4);
  EXPECT_EQ(m_Log.SelectString(8, "zeile 0"), 0);
  // SelectString has left row 0 selected, which would otherwise be copied as well.
  m_Log.clearSelection();
  for (int row : {1, 2, 3}) m_Log.selectionModel()->select(m_Log.model()->index(row, 0), QItemSelectionModel::Select);
  m_Log.OnCommand(CXListBox::ID_EDIT_COPY);
  EXPECT_EQ(QApplication::clipboard()->text(), "mit Tab\nZeile 3\n");
  m_Log.OnCommand(CXListBox::ID_EDIT_SELECT_ALL);
  EXPECT_EQ(m_Log.selectionModel()->selectedIndexes().size(), 10);
  m_Log.OnCommand(CXListBox::ID_EDIT_CLEAR);
  EXPECT_EQ(m_Log.GetCount(), 0);
}

TEST_F(LogBoxTest, AFullLogDropsItsOldestLines) {
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < CXListBox::kMaxLines; ++i) m_Log.InsertString(-1, QString::number(i), 0, 1);
  const qint64 fill = timer.elapsed();
  // Lines are dropped only when one is added to a full log. With 100000 lines, 20 go first and the
  // new one lands at row 99980, which makes 99981.
  EXPECT_EQ(m_Log.AddString("neu"), CXListBox::kMaxLines - 20);
  EXPECT_EQ(m_Log.GetCount(), CXListBox::kMaxLines - 19);
  EXPECT_EQ(m_Log.GetText(0), "20");
  EXPECT_EQ(m_Log.GetText(m_Log.GetCount() - 1), "neu");
  std::printf("[ log cap ] 100000 lines in %lld ms\n", static_cast<long long>(fill));
}

}  // namespace
