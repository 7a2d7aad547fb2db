// File names, tokens, the write probe, paths for 8-bit interfaces, the
// clipboard and data exchange with line edits.

#include "mfcutil/helpers/CClipboard.h"
#include "mfcutil/helpers/VxDataExchange.h"
#include "mfcutil/helpers/VxFileNames.h"
#include "mfcutil/helpers/VxTokens.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(FileNames, SplitAndJoinKeepTheSeparatorsGiven) {
  struct Row {
    QString path, folder, file, noExt, ext;
  };
  // In each row folder and file joined give the path again, and so do name and extension the file.
  // The last dot starts the extension, but a leading dot as in ".profile" belongs to the name. A
  // colon splits only after a single drive letter: "C:b.txt" has the folder "C:", while
  // "scan:01.jpg" is all file name.
  const Row rows[] = {
      {"C:\\a\\b.txt", "C:\\a\\", "b.txt", "b", ".txt"},
      {"/home/u/Fassade.Nord.jpg", "/home/u/", "Fassade.Nord.jpg", "Fassade.Nord", ".jpg"},
      {"C:b.txt", "C:", "b.txt", "b", ".txt"},
      {"scan:01.jpg", "", "scan:01.jpg", "scan:01", ".jpg"},
      {"dir/.profile", "dir/", ".profile", ".profile", ""},
      {"noext", "", "noext", "noext", ""},
      {"a\\b/c", "a\\b/", "c", "c", ""},
      {"", "", "", "", ""},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(VxGetPath(r.path), r.folder) << qPrintable(r.path);
    EXPECT_EQ(VxGetFilename(r.path), r.file) << qPrintable(r.path);
    EXPECT_EQ(VxGetFilenameNoExt(r.path), r.noExt) << qPrintable(r.path);
    EXPECT_EQ(VxGetExtension(r.path), r.ext) << qPrintable(r.path);
  }
  EXPECT_EQ(VxMakeFilename("", "c.jpg"), "c.jpg");
  EXPECT_EQ(VxMakeFilename("C:\\a\\b.txt", "c.jpg"), "C:\\a\\c.jpg");
  // The folder comes from the first path and the file name from the second, whose own folder is
  // dropped even when it is written with other separators.
  EXPECT_EQ(VxMakeFilename("/data/p/x.pro", "C:\\old\\img.tif"), "/data/p/img.tif");
  QString path = "/data/p/x";
  // The extension may be given with or without its dot. A path without one gets it added; in the
  // second call ".coo" replaces ".pro".
  VxChangeFileExtension(path, "pro");
  EXPECT_EQ(path, "/data/p/x.pro");
  VxChangeFileExtension(path, ".coo");
  EXPECT_EQ(path, "/data/p/x.coo");
  // A folder counts as existing too, not just a regular file.
  EXPECT_TRUE(VxExistFile(VxTestFolder()));
  EXPECT_FALSE(VxExistFile(VxTestFolder() + "/nothing"));
  EXPECT_FALSE(VxExistFile(""));
}

TEST(FileNames, WriteProbeNeverTouchesExistingFiles) {
  const QString folder = VxTestFolder() + "/probe";
  QDir().mkpath(folder);
  QFile existing(folder + "/keep.txt");
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("keep");
  existing.close();
  EXPECT_FALSE(VxTestWriteProtected(folder));
  EXPECT_FALSE(VxTestWriteProtected(folder + "/"));
  // Hidden files are listed as well, so a probe file left behind would show up whatever its name.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.txt"});
  ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
  EXPECT_EQ(existing.readAll(), "keep");
  existing.close();
  // A folder that does not exist is reported as write protected, since nothing can be written
  // there.
  EXPECT_TRUE(VxTestWriteProtected(folder + "/missing"));
  // Permission bits do not stop root, so the last check would fail for that user. The skip comes
  // here because the checks above hold for root too.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
  EXPECT_TRUE(VxTestWriteProtected(folder));
  // Gives the owner the write permission back; without it this folder could not be filled or
  // emptied later.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(FileNames, PathsForEightBitInterfacesAreTheUtf8Path) {
  const QString missing = VxTestFolder() + QString::fromUtf8("/Fassade Süd.jpg");
  // Without the second argument the object only converts the path. The file must still be missing
  // two checks further down.
  GetAnsiOrShortPath plain(missing);
  EXPECT_EQ(QString::fromUtf8(plain.GetAnsi()), missing);
  EXPECT_EQ(plain.GetUni(), missing);
  EXPECT_FALSE(QFile::exists(missing));
  EXPECT_FALSE(GetAnsiOrShortPath::IsOnlyAnsi(missing));
  EXPECT_TRUE(GetAnsiOrShortPath::IsOnlyAnsi("/tmp/a.jpg"));

  // With true as second argument a missing file is created, so that the path names something that
  // exists.
  GetAnsiOrShortPath created(missing, true);
  EXPECT_TRUE(QFile::exists(missing));
  QFile file(missing);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("pixels");
  file.close();
  GetAnsiOrShortPath again(missing.toStdWString(), true);  // never truncates
  // The six bytes of "pixels" are still there: asking for creation leaves an existing file and its
  // content alone.
  EXPECT_EQ(QFileInfo(missing).size(), 6);
  EXPECT_STREQ(GetAnsiOrShortPath(QString()).GetAnsi(), "");
}

TEST(Tokens, XTokenStringSplitsAsAsked) {
  struct Row {
    const char* what;
    QString text, delimiters;
    int maxCount, trim, escapes, quotes, keepEmpty;
    QStringList expected;
  };
  // Some rows show rules that are easy to break: an escaped delimiter stays in the token without
  // its backslash, a single backslash at the very end is dropped, quote marks vanish only when
  // quotes are switched on, and a tab at the edge stays unless trimming is asked for.
  const Row rows[] = {
      {"plain", "a,,b", ",", 0, 0, 0, 0, 0, {"a", "b"}},
      {"keep empty", "a,,b", ",", 0, 0, 0, 0, 1, {"a", "", "b"}},
      {"trailing kept", "a,b,", ",", 0, 0, 0, 0, 1, {"a", "b", ""}},
      {"leading skipped", ",,a", ",", 0, 0, 0, 0, 0, {"a"}},
      {"quotes keep delimiters", "1 \"Fassade Nord\" 2", " \t\n", 0, 0, 0, 1, 0, {"1", "Fassade Nord", "2"}},
      {"no quotes", "1 \"a b\"", " ", 0, 0, 0, 0, 0, {"1", "\"a", "b\""}},
      {"escapes", "a\\,b,c\\", ",", 0, 0, 1, 0, 0, {"a,b", "c"}},
      {"trim", " a ; b ", ";", 0, 1, 0, 0, 0, {"a", "b"}},
      {"blanks kept", "\ta;b", ";", 0, 0, 0, 0, 0, {"\ta", "b"}},
      {"max count", "a b c d", " ", 2, 0, 0, 0, 0, {"a", "b"}},
      {"empty text", "", ",", 0, 0, 0, 0, 1, {}},
      {"empty delimiters", "a,b", "", 0, 0, 0, 0, 0, {}},
  };
  for (const Row& r : rows) {
    QStringList tokens{"before"};
    // The limit counts the entries already in the list. "before" takes one place, so a row that
    // wants two tokens passes 3; 0 means no limit.
    const qint64 n = XTokenString(r.text, r.delimiters, tokens, r.maxCount > 0 ? r.maxCount + 1 : 0, r.trim, r.escapes,
                                  r.quotes, r.keepEmpty);
    QStringList expected = QStringList{"before"} + r.expected;
    EXPECT_EQ(tokens, r.expected.isEmpty() && n == 0 ? QStringList{"before"} : expected) << r.what;
    // The result is the size of the whole list and not the number of tokens added: "a" and "b"
    // behind "before" give 3. When no token is found it is 0, although the list still holds
    // "before".
    EXPECT_EQ(n, r.expected.isEmpty() ? 0 : expected.size()) << r.what;
  }
}

TEST(Tokens, CTokenExSplitJoinGetStringAndSplitPath) {
  QStringList pieces;
  CTokenEx::Split("a,,b,", "", pieces, 0);
  EXPECT_EQ(pieces, (QStringList{"a", "b"}));
  pieces.clear();
  // The last argument 1 keeps the empty piece between the two semicolons.
  CTokenEx::Split("a;;b;c", ";", pieces, 1);
  EXPECT_EQ(pieces, (QStringList{"a", "", "b", "c"}));
  EXPECT_EQ(CTokenEx::Join(", ", {"a", "b"}), "a, b");
  EXPECT_EQ(CTokenEx::Join("", {"a", "b"}), "a,b");
  EXPECT_EQ(CTokenEx::Join(";", {}), "");

  QString text = ",,a,b";
  // The token is taken out of the text together with the delimiters before it and the one behind
  // it: ",,a,b" gives "a" and leaves "b". Repeated calls thus walk through the text.
  EXPECT_EQ(CTokenEx::GetString(text, ","), "a");
  EXPECT_EQ(text, "b");
  EXPECT_EQ(CTokenEx::GetString(text, ","), "b");
  EXPECT_EQ(text, "");
  text = ",x";
  // With the third argument set, leading delimiters are not skipped. The comma at the front ends
  // an empty token, and just this one comma is consumed.
  EXPECT_EQ(CTokenEx::GetString(text, ",", 1), "");
  EXPECT_EQ(text, "x");

  struct Row {
    int folderOnly;
    QString path, drive, folder, name, ext;
  };
  // The parts come without the separators between them and the extension without its dot, unlike
  // in VxGetExtension. For a network path server and share together stand in place of the drive.
  // With folderOnly the whole rest counts as folder, so "c.txt" stays in it.
  const Row rows[] = {
      {0, "C:\\a\\b\\c.txt", "C:", "a\\b", "c", "txt"},
      {1, "C:\\a\\b\\c.txt", "C:", "a\\b\\c.txt", "", ""},
      {0, "\\\\server\\share\\dir\\f.jpg", "\\\\server\\share", "dir", "f", "jpg"},
      {0, "\\\\server", "\\\\server", "", "", ""},
      {0, "/home/u/f", "", "home/u", "f", ""},
      {0, "C:f.tif", "C:", "", "f", "tif"},
  };
  for (const Row& r : rows) {
    // The start value "x" shows that each part is written, also when the path has no such part.
    QString drive = "x", folder = "x", name = "x", ext = "x";
    CTokenEx::SplitPath(r.folderOnly, r.path, drive, folder, name, ext);
    EXPECT_EQ(drive, r.drive) << qPrintable(r.path);
    EXPECT_EQ(folder, r.folder) << qPrintable(r.path);
    EXPECT_EQ(name, r.name) << qPrintable(r.path);
    EXPECT_EQ(ext, r.ext) << qPrintable(r.path);
  }
  EXPECT_EQ(IsRectContainedInRect(QRect(10, 10, 5, 5), QRect(0, 0, 100, 100)), 1);
  // The right and bottom edges are exclusive: x = 0 + 100 is already outside, so a rectangle does
  // not contain itself.
  EXPECT_EQ(IsRectContainedInRect(QRect(0, 0, 100, 100), QRect(0, 0, 100, 100)), 0);  // right edge outside
  EXPECT_EQ(IsRectContainedInRect(QRect(-1, 10, 5, 5), QRect(0, 0, 100, 100)), 0);
}

TEST(Clipboard, TextAndImagesRoundTrip) {
  ASSERT_EQ(CClipboard::SetText(QString::fromUtf8("Höhe 12,5 m")), 1);
  EXPECT_EQ(CClipboard::GetText(), QString::fromUtf8("Höhe 12,5 m"));
  EXPECT_EQ(CClipboard::GetTextLength(), 13);  // 11 characters, "ö" of two bytes, and the zero
  char small[4] = {'x', 'x', 'x', 'x'};
  ASSERT_EQ(CClipboard::SetText("0123456789"), 1);
  // The size includes the closing zero, so four bytes hold "012" and the zero. A shortened text
  // still counts as success and returns 1.
  EXPECT_EQ(CClipboard::GetText(small, 4), 1);
  EXPECT_EQ(std::string(small, 4), std::string("012\0", 4));
  ASSERT_EQ(CClipboard::SetText(QString::fromUtf8("aö")), 1);
  // The whole text would need four bytes: one for "a", two for "ö" and one for the zero. With
  // three, the cut falls before the "ö" so that no half character is left.
  EXPECT_EQ(CClipboard::GetText(small, 3), 1);
  EXPECT_STREQ(small, "a");  // "ö" would not fit whole
  EXPECT_EQ(CClipboard::GetText(nullptr, 4), 0);
  EXPECT_EQ(CClipboard::GetText(small, 0), 0);
  EXPECT_TRUE(WriteToClipBoard("Punkt 17"));
  EXPECT_EQ(CClipboard::GetText(), "Punkt 17");

  QWidget widget;
  widget.resize(40, 30);
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, QColor(200, 30, 40));
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
  ASSERT_EQ(CClipboard::SetAsBitmap(&widget), 1);
  const QImage copied = QApplication::clipboard()->image();
  ASSERT_EQ(copied.size(), QSize(40, 30));
  EXPECT_TRUE(VxPixelIs(copied, 20, 15, QColor(200, 30, 40)));
  EXPECT_EQ(CClipboard::SetAsBitmapViaScreenShot(nullptr), 0);
  EXPECT_EQ(CClipboard::SetAsBitmapViaScreenShot(&widget), 1);
  const QRect part(5, 5, 10, 8);
  // The rectangle limits the picture to a part of the widget, and the result has the size of that
  // part, not of the widget.
  EXPECT_EQ(CClipboard::GetScreenShot(&widget, &part).size(), QSize(10, 8));
}

TEST(DataExchange, NumbersInTheUsersLocaleAndLenientReading) {
  // A default-constructed QLocale copies the current default. It is taken before the change and
  // put back at the end, because the default holds for the whole process.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  QLineEdit edit;
  struct Read {
    QString text;
    int asInt;
    double asDouble;
  };
  // Reading takes the longest number at the start of the text and ignores the rest, such as a
  // unit. Both comma and point work as decimal sign. For "1.5e2" the integer reading stops at the
  // point and gives 1, while the real one gives 150.
  const Read reads[] = {
      {"12abc", 12, 12.0}, {"", 0, 0.0}, {"  -3,25 m", -3, -3.25}, {"1.5e2", 1, 150.0}, {"abc", 0, 0.0}};
  for (const Read& r : reads) {
    edit.setText(r.text);
    // Starting from 99 shows that a text without a number sets the variable to 0 instead of
    // leaving it alone.
    int i = 99;
    long l = 99;
    unsigned u = 99;
    double d = 99;
    float f = 99;
    // The first argument gives the direction: true reads the control into the variable, false
    // writes the variable to the control.
    DDX_Text(true, &edit, i, "%d");
    DDX_Text(true, &edit, l, "%ld");
    DDX_Text(true, &edit, u, "%u");
    DDX_Text(true, &edit, d, "%g");
    DDX_Text(true, &edit, f, "%g");
    EXPECT_EQ(i, r.asInt) << qPrintable(r.text);
    EXPECT_EQ(l, r.asInt) << qPrintable(r.text);
    EXPECT_DOUBLE_EQ(d, r.asDouble) << qPrintable(r.text);
    EXPECT_FLOAT_EQ(f, static_cast<float>(r.asDouble)) << qPrintable(r.text);
  }
  double value = 2.5;
  DDX_Text(false, &edit, value, "%.2f");
  EXPECT_EQ(edit.text(), "2,50");
  // The same text again: the control is left alone (its selection stays).
  edit.setSelection(0, 2);
  DDX_Text(false, &edit, value, "%.2f");
  // Setting a text in a line edit clears its selection, so a selection that is still there shows
  // that the control was not written.
  EXPECT_EQ(edit.selectedText(), "2,");
  // A new text with keepSelection: the selection comes back.
  value = 31.75;
  DDX_Text(false, &edit, value, "%.2f", true);
  EXPECT_EQ(edit.text(), "31,75");
  // It is the positions that come back, not the selected text: the first two characters were "2,"
  // and are now "31".
  EXPECT_EQ(edit.selectedText(), "31");
  // The literal is split because a hex escape takes in all hex digits that follow, and the d of
  // "Süd" is one of them.
  String name(
      "Fassade S\xC3\xBC"
      "d");
  DDX_Text(false, &edit, name);
  EXPECT_EQ(edit.text(), QString::fromUtf8("Fassade Süd"));
  edit.setText(QString::fromUtf8("Nordwand ä"));
  DDX_Text(true, &edit, name);
  EXPECT_STREQ(name.chars(), "Nordwand \xC3\xA4");
  QLocale::setDefault(saved);
}

}  // namespace
