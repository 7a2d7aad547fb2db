// Handing a list on: the separator, the export file, the clipboard copy,
// the spreadsheet command and printing (read back from a PDF).

#include "RecordingList.h"

#include "mfcutil/lists/CCSVListSeperator.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives an empty array, just like an empty file. The callers compare
// with real content, so either one fails their check.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ListExport, SeparatorFollowsTheLocalesDecimalPoint) {
  // A default-constructed QLocale is a copy of the current default. It is put back at the end
  // because the default applies to the whole process.
  const QLocale before;
  // German writes 1,5 with a comma, which leaves the semicolon to separate cells. US English
  // writes 1.5, so the comma is free.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_STREQ(CCSVListSeperator().GetSeperator(), ";");
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_STREQ(CCSVListSeperator().GetSeperator(), ",");
  QLocale::setDefault(before);
}

TEST(ListExport, FileBytesForBothFlagPairs) {
  RecordingList list(2);
  list.Point(0)->name = "A,1";
  list.Point(1)->name = "Sagt \"ja\"";
  list.DoInitialUpdate();
  // Fixes the separator, so that the expected bytes do not depend on the locale of the machine.
  list.OverWriteSystemCSVSeperator(",");
  const QString path = VxTestFolder() + "/liste.csv";
  // With both flags on, the file starts with a UTF-8 byte order mark and the header, and cells are
  // quoted where needed. With both off, none of this is written, and the cell A,1 reads as two.
  // The second call replaces the file instead of adding to it.
  ASSERT_TRUE(list.WriteCSVFile(path, true, true));
  EXPECT_EQ(ReadAll(path), QByteArray("\xEF\xBB\xBFName,Wert,Aktiv,Bild\n\"A,1\",0,,\n\"Sagt \"\"ja\"\"\",2,,\n"));
  ASSERT_TRUE(list.WriteCSVFile(path, false, false));
  EXPECT_EQ(ReadAll(path), QByteArray("A,1,0,,\nSagt \"ja\",2,,\n"));
  // A folder that does not exist: failure, nothing written.
  EXPECT_FALSE(list.WriteCSVFile(VxTestFolder() + "/fehlt/liste.csv", false, false));
}

TEST(ListExport, ClipboardHoldsTheSelectedRowsWithATabAfterEveryCell) {
  RecordingList list(4);
  list.show();
  list.DoInitialUpdate();
  // A marker text: if copying without a selection cleared or replaced the clipboard, the next
  // check would notice.
  QApplication::clipboard()->setText("vorher");
  QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);  // nothing selected
  EXPECT_EQ(QApplication::clipboard()->text(), "vorher");
  // Row 1 is left out to show that a gap in the selection is skipped. The check-box and picture
  // columns come out empty but keep their tabs.
  for (int row : {0, 2, 3}) list.SelectLine(row, true);
  QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "P0\t0\t\t\t\nP2\t4\t\t\t\nP3\t1\t\t\t\n");
}

TEST(ListExport, SpreadsheetCommandOpensAFileOfItsOwn) {
  // Has to exist before the export, because it collects the address that would otherwise be
  // opened.
  VxCapturedUrls opened;
  RecordingList list(3);
  list.DoInitialUpdate();
  const QString path = list.ExportToSpreadsheet();
  ASSERT_FALSE(path.isEmpty());
  EXPECT_TRUE(QFileInfo(path).fileName().startsWith("Vexa-"));
  EXPECT_TRUE(path.endsWith(".csv"));
  ASSERT_EQ(opened.Urls().size(), 1);
  EXPECT_EQ(opened.Urls().first(), QUrl::fromLocalFile(path));
  EXPECT_TRUE(ReadAll(path).startsWith("\xEF\xBB\xBFName"));
  // The export leaves its file behind for the spreadsheet program, so the test removes it itself.
  QFile::remove(path);
}

TEST(ListExport, PrintedPagesReadBack) {
  // Enough rows to need a second page. Finding P159, the last row, shows that printing went on to
  // the end.
  RecordingList list(160);
  list.show();
  list.DoInitialUpdate();
  const QString pdf = VxTestFolder() + "/liste.pdf";
  ASSERT_EQ(list.PrintList(pdf), 1);
  EXPECT_TRUE(ReadAll(pdf).startsWith("%PDF"));
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "reading back starts a process, which ThreadSanitizer does not allow in a threaded program";
#endif
  QProcess reader;
  // -layout keeps the cells of a row on one text line, which the row pattern below relies on, and
  // the final "-" sends the text to standard output.
  reader.start("pdftotext", {"-layout", pdf, "-"});
  // Also false when the program cannot be started, hence the hint in the message.
  ASSERT_TRUE(reader.waitForFinished(20000)) << "pdftotext (poppler-utils) is needed";
  const QString text = QString::fromUtf8(reader.readAllStandardOutput());
  EXPECT_TRUE(text.contains("VEXAMETRIC 10"));
  EXPECT_TRUE(text.contains("Seite 1"));
  EXPECT_TRUE(text.contains("Seite 2"));
  EXPECT_TRUE(text.contains("Name"));
  EXPECT_TRUE(text.contains("P159"));
  EXPECT_TRUE(text.contains(QRegularExpression("P7 +4 +0")));  // a row: name, value, check box as 0
}

}  // namespace
