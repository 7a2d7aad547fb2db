// The script chooser: folders, preview, the remembered script, the registry.

#include "FrameworkTestSupport.h"

#include "gui/common/VxSettingsKey.h"
#include "gui/framework/dialogs/CDlgScriptManager.h"
#include "gui/framework/dialogs/VxScriptFolders.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <string>

using namespace framework_test;

namespace {

using ScriptManager = FrameworkTest;

// A failed assertion in a helper leaves only the helper, so the calling test goes on. The file is
// closed when the local object goes out of scope, and the content can be read once this returns.
void WriteFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

QByteArray Lines(int count, bool finalBreak) {
  QByteArray text;
  for (int i = 1; i <= count; ++i) {
    text += "line " + QByteArray::number(i);
    if (i < count || finalBreak) text += "\n";
  }
  return text;
}

std::string Setting(const char* name) {
  std::string text;
  // The result of the read is dropped, so a caller cannot tell a missing value from an empty one.
  // The last test calls ReadText itself for that reason.
  VxSettingsKey().ReadText(name, text);
  return text;
}

}  // namespace

TEST_F(ScriptManager, FoldersSplitAtSemicolonAndCommaInTheirOrderMissingOnesSkipped) {
  QTemporaryDir a, b, c;
  WriteFile(a.filePath("z.py"), "x\n");
  WriteFile(a.filePath("m.py"), "x\n");
  WriteFile(a.filePath("notes.txt"), "x\n");
  WriteFile(b.filePath("b.py"), "x\n");
  WriteFile(c.filePath("c.py"), "x\n");
  const QString missing = a.filePath("gone");
  // Mixes both separators, ends one folder with a slash and names one that does not exist. The
  // slash must not appear twice in the paths found.
  const QString list = a.path() + ";" + b.path() + "/," + missing + ";" + c.path();
  const std::deque<QString> found = VxFindScripts(list);
  // Two scripts from the first folder and one from each of the others. The text file and the
  // missing folder add nothing.
  ASSERT_EQ(found.size(), 4u);
  // Within a folder the names are sorted, although z.py was written first; across folders the
  // order of the list holds.
  EXPECT_EQ(found[0], a.path() + "/m.py");
  EXPECT_EQ(found[1], a.path() + "/z.py");
  EXPECT_EQ(found[2], b.path() + "/b.py");
  EXPECT_EQ(found[3], c.path() + "/c.py");
  EXPECT_TRUE(VxFindScripts(QString()).empty());

  EXPECT_EQ(VxScriptFolderOf(found[2]), b.path() + "/");
  EXPECT_EQ(VxScriptNameNoExt(found[2]), "b");
}

TEST_F(ScriptManager, PreviewShowsFifteenLinesAndTheDotsWhileTheFileGoesOn) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    QByteArray content;
    int lines;
    bool dots;
  };
  const Case cases[] = {
      {"three.py", Lines(3, false), 3, false},
      {"threeBreak.py", Lines(3, true), 3, false},
      {"fifteen.py", Lines(15, true), 15, true},  // the end shows only on the next read
      {"fifteenNoBreak.py", Lines(15, false), 15, false},
      {"twenty.py", Lines(20, true), 15, true},
  };
  for (const Case& c : cases) {
    WriteFile(dir.filePath(c.name), c.content);
    // Skipping empty parts removes the piece after the final break, so the count covers just
    // script lines and dots.
    const QStringList shown = VxScriptPreview(dir.filePath(c.name)).split('\n', Qt::SkipEmptyParts);
    // The dots take three lines of their own: twenty.py gives 15 + 3 = 18.
    ASSERT_EQ(shown.size(), c.lines + (c.dots ? 3 : 0)) << c.name;
    EXPECT_EQ(shown.first(), "line 1") << c.name;
    EXPECT_EQ(shown[c.lines - 1], "line " + QString::number(c.lines)) << c.name;
    if (c.dots) {
      EXPECT_EQ(shown.mid(c.lines), QStringList({"...", "..", "."})) << c.name;
    }
  }
  WriteFile(dir.filePath("blank.py"), "a\r\n\r\nb\r\n");
  // Windows line ends become plain ones, and the blank line turns into a single space, so it
  // remains as a line.
  EXPECT_EQ(VxScriptPreview(dir.filePath("blank.py")), "a\n \nb\n");
  // A missing file gives an empty preview and no error.
  EXPECT_EQ(VxScriptPreview(dir.filePath("none.py")), QString());
}

TEST_F(ScriptManager, LastScriptIsSelectedAndOkStoresTheChoice) {
  QTemporaryDir dir;
  WriteFile(dir.filePath("first.py"), "# first\n");
  WriteFile(dir.filePath("second.py"), "# second\n");
  const QString second = dir.path() + "/second.py";
  // Both settings are written before the dialog is constructed, since it is neither shown nor run
  // and must have its list and selection right after construction.
  VxSettingsKey().Write("VexaScriptPath", String(dir.path().toUtf8().constData()));
  VxSettingsKey().Write("VexaLastScript", String(second.toUtf8().constData()));

  CDlgScriptManager dialog;
  auto* list = dialog.findChild<QListWidget*>("1939");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->currentRow(), 1);
  // The entry shows the bare name, a tab between two spaces, and the folder with its final slash.
  EXPECT_EQ(list->item(0)->text(), "first \t " + dir.path() + "/");
  EXPECT_EQ(dialog.GetSelectedSriptNameFull(), second);
  EXPECT_EQ(dialog.GetSelectedScriptNameNoExt(), "second");
  EXPECT_EQ(dialog.GetSelectedScriptPath(), dir.path() + "/");
  EXPECT_EQ(dialog.findChild<QPlainTextEdit*>("1940")->toPlainText(), "# second\n");

  list->setCurrentRow(0);
  EXPECT_EQ(dialog.GetSelectedScriptNameNoExt(), "first");
  // The buttons are found by object name. The click runs the dialog's handler before it returns,
  // so result and settings can be read at once.
  dialog.findChild<QPushButton*>("1")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The full path is stored, in the same form that was used to preselect the script above.
  EXPECT_EQ(Setting("VexaLastScript"), (dir.path() + "/first.py").toStdString());
  EXPECT_EQ(Setting("VexaScriptPath"), dir.path().toStdString());
}

TEST_F(ScriptManager, VanishedOrOtherCaseLastScriptSelectsNothing) {
  QTemporaryDir dir;
  WriteFile(dir.filePath("tool.py"), "# tool\n");
  VxSettingsKey().Write("VexaScriptPath", String(dir.path().toUtf8().constData()));
  // The first path has no file, the second differs from the real one in case alone. Neither may
  // match, so the comparison is case-sensitive.
  for (const QString& last : {dir.path() + "/gone.py", dir.path() + "/TOOL.py"}) {
    VxSettingsKey().Write("VexaLastScript", String(last.toUtf8().constData()));
    CDlgScriptManager dialog;
    // Row -1 means no current entry: the list does not fall back to its first script.
    EXPECT_EQ(dialog.findChild<QListWidget*>("1939")->currentRow(), -1);
    EXPECT_TRUE(dialog.Information().isEmpty());
    EXPECT_TRUE(dialog.GetSelectedSriptNameFull().isEmpty());
  }
}

TEST_F(ScriptManager, BrowsedFolderIsAppendedAndCancelLeavesTheRegistry) {
  QTemporaryDir a, b;
  WriteFile(b.filePath("new.py"), "# new\n");
  VxSettingsKey().Write("VexaScriptPath", String(a.path().toUtf8().constData()));
  CDlgScriptManager dialog;
  EXPECT_EQ(dialog.Scripts().size(), 0u);
  // Answers the folder question in advance, because it is asked during the click below.
  VxPrompts::QueueAnswer(b.path());
  dialog.findChild<QPushButton*>("1912")->click();
  // The new folder goes to the end after a semicolon, which keeps the earlier folders first in the
  // search order.
  EXPECT_EQ(dialog.FolderList(), a.path() + ";" + b.path());
  EXPECT_EQ(dialog.Scripts().size(), 1u);
  EXPECT_EQ(dialog.findChild<QListWidget*>("1939")->count(), 1);
  EXPECT_TRUE(VxPrompts::TakeRecordedTexts().join("|").contains("Wählen Sie ein Verzeichnis mit Scripten"));

  dialog.findChild<QPushButton*>("2")->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // The dialog worked with two folders, but the stored list still has the one written at the
  // start, so browsing alone saves nothing.
  EXPECT_EQ(Setting("VexaScriptPath"), a.path().toStdString());
  // ReadText needs a string to write into; the temporary one lives until the end of this
  // expression. A false result shows that cancelling stored no last script.
  EXPECT_FALSE(VxSettingsKey().ReadText("VexaLastScript", *std::make_unique<std::string>()));
}
