// "Extras" → "CAD-Zeichnung (VxCad)": the menu entry of the main window,
// the argument vector it starts, and the message when VxCad cannot start.

#include "AppFixtures.h"

#include "gui/framework/app/VxCadLauncher.h"
#include "gui/framework/app/VxCommandTexts.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

using namespace framework_test;

namespace {

// Runs with the started application. A failed start in SetUp is a fatal failure, so the test
// bodies, which use the main window, are then skipped.
class CadLauncher : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(App().InitInstance());
  }
  CVexaMainFrame* Frame() { return App().GetMainFrame(); }
};

// Finds an entry of the Extras menu by its text without the shortcut marks. The result is null
// when the menu or the entry does not exist.
QAction* ExtrasEntry(QMainWindow& frame, const QString& text) {
  for (QAction* top : frame.menuBar()->actions())
    if (top->text() == QStringLiteral("E&xtras") && top->menu())
      for (QAction* action : top->menu()->actions())
        if (action->text().remove('&') == text) return action;
  return nullptr;
}

}  // namespace

TEST_F(CadLauncher, TheExtrasMenuOffersVxCadWithAndWithoutADocument) {
  QAction* entry = ExtrasEntry(*Frame(), QStringLiteral("CAD-Zeichnung (VxCad)"));
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->isEnabled());
  ASSERT_NE(OpenActiveDocument(), nullptr);
  // Looked up again, so the check does not rely on the menu keeping its action objects when a
  // document opens.
  entry = ExtrasEntry(*Frame(), QStringLiteral("CAD-Zeichnung (VxCad)"));
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->isEnabled());
}

TEST_F(CadLauncher, StartsVxCadFromTheProgramFolderWithoutAShell) {
  std::vector<VxProgramStart> started;
  VxCapturedMessages messages;
  // The passed function takes the place of the real start: it records the request and reports
  // success, so no process runs and no message may appear.
  ExecuteStartVxCad("/opt/vexa/bin", [&](const VxProgramStart& start, std::string&) {
    started.push_back(start);
    return true;
  });
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, "/opt/vexa/bin/VxCad");
  EXPECT_TRUE(started[0].arguments.empty());
  EXPECT_TRUE(messages.Texts().isEmpty());
  // A folder that already ends in a slash does not get a second one.
  EXPECT_EQ(VxCadProgramStart("/opt/vexa/bin/").program, "/opt/vexa/bin/VxCad");
}

TEST_F(CadLauncher, AProgramThatCannotStartIsReported) {
  const QString folder = VxTestFolder() + QStringLiteral("/no-vxcad");
  // The folder exists but is empty, so the real start function fails on the missing program and
  // not on the path.
  QDir().mkpath(folder);
  VxCapturedMessages messages;
  ExecuteStartVxCad(folder.toStdString(), VxStartDetachedProgram);
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("VxCad kann nicht gestartet werden:")));
  EXPECT_TRUE(messages.Texts()[0].contains(folder + QStringLiteral("/VxCad")));
  EXPECT_TRUE(messages.Texts()[0].contains(QStringLiteral("Die Datei fehlt.")));

  // A file that is no program.
  QFile plain(folder + QStringLiteral("/VxCad"));
  // Opening for writing creates an empty file without execute permission, which is a different
  // failure from a missing one. The start function is called directly here, so its reason can be
  // compared in full.
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  std::string reason;
  EXPECT_FALSE(VxStartDetachedProgram(VxCadProgramStart(folder.toStdString()), reason));
  EXPECT_EQ(reason, "Die Datei ist kein ausführbares Programm.");
}
