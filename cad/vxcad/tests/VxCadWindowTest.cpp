// VxCad with its window: which command lines open it, the drawing it
// shows, and a drawing that cannot be read.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "cad/vxcad/VxCadWindow.h"
#include "cadhost/db/Host.h"
#include "cadhost/editor/Picking.h"
#include "cadhost/ui/CCadHostFrame.h"

namespace {

namespace fs = std::filesystem;

// Gives null as long as no frame exists, so the poll in runWindow can call it from its first tick.
cadhost::CCadHostFrame* theFrame() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* frame = qobject_cast<cadhost::CCadHostFrame*>(w)) return frame;
  return nullptr;
}

// Runs VxCad on the arguments; look runs on the open frame, then the frame
// closes. Message boxes on the way are answered and their texts kept.
int runWindow(std::vector<std::string> args, const std::function<void(cadhost::CCadHostFrame&)>& look,
              QStringList& messages) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Goes in before the pointers are collected, because inserting moves the strings and would leave
  // earlier data() pointers dangling.
  args.insert(args.begin(), "VxCad");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // argv ends with a null pointer that argc leaves out: one argument gives argc 2 and three
  // entries in argv.
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  return VxCadWindowMain(argc, argv.data(), [&](cadhost::ModuleManager&) {
    auto* poll = new QTimer(QApplication::instance());
    // poll is captured by value since it is a local of the callback, which has returned by the
    // time the timer fires; look and messages belong to runWindow and outlive the event loop.
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
      // A modal box runs its own event loop, in which this timer keeps firing. Answering it comes
      // first, since start-up may be waiting behind it; each tick handles one box.
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        messages << box->text();
        box->accept();
        return;
      }
      cadhost::CCadHostFrame* frame = theFrame();
      if (!frame || !frame->isVisible() || frame->windowTitle().isEmpty()) return;
      // Stopped first so that look and close run once. From here on message boxes are no longer
      // answered, so look must deal with any dialog it opens.
      poll->stop();
      look(*frame);
      frame->close();
    });
    poll->start(20);
  });
}

}  // namespace

TEST(VxCadWindow, TheWindowOpensUnlessTheCommandLineAsksForABatchRunOrHelp) {
  struct Case {
    std::vector<std::string> args;
    bool window;
  };
  // A drawing alone still opens the window, but an option after it, as in "drawing.dxf --dump
  // x.dump", rules the window out.
  const Case cases[] = {
      {{}, true},
      {{"drawing.dxf"}, true},
      {{"--batch", "a.scr"}, false},
      {{"drawing.dxf", "--dump", "x.dump"}, false},
      {{"--save", "x.dxf"}, false},
      {{"--help"}, false},
      {{"-h"}, false},
  };
  // The empty command line has no front(), so its failure text is an empty string.
  for (const Case& c : cases) EXPECT_EQ(VxCadWantsWindow(c.args), c.window) << (c.args.empty() ? "" : c.args.front());
}

TEST(VxCadWindow, ShowsTheDrawingNamedOnTheCommandLineAndReportsOneItCannotRead) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("vxcad-window-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path drawing = folder / "punkt.dump";
  // The unnamed stream closes at the end of the statement, so the file is complete before VxCad
  // reads it.
  std::ofstream(drawing) << "cadhost-dump 1\nmodelspace\nentity 20 POINT layer=\"0\" colour=BYLAYER at=7,8,9\n";
  const fs::path broken = folder / "kaputt.dxf";
  // Group 10 is an X coordinate and needs a number; "zehn" is not one.
  std::ofstream(broken) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nzehn\n";

  QStringList messages;
  QString title;
  std::size_t entities = 0;
  EXPECT_EQ(runWindow(
                {drawing.string()},
                [&](cadhost::CCadHostFrame& frame) {
                  // Copied out inside the callback, because the frame is closed right after it.
                  title = frame.windowTitle();
                  entities = cadhost::drawingEntities(frame.host().drawing(), false).size();
                },
                messages),
            0);
  EXPECT_TRUE(title.startsWith(QStringLiteral("VxCad - punkt.dump"))) << title.toStdString();
  EXPECT_EQ(entities, 1u);
  EXPECT_TRUE(messages.isEmpty());

  EXPECT_EQ(runWindow(
                {broken.string()},
                [&](cadhost::CCadHostFrame& frame) {
                  entities = cadhost::drawingEntities(frame.host().drawing(), false).size();
                },
                messages),
            0);
  // entities still held 1 from the first run, so 0 also shows that the second callback ran.
  EXPECT_EQ(entities, 0u);
  // An assertion rather than an expectation, since messages[0] is read next. The list was empty
  // after the first run, so the one text comes from the broken file.
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("kaputt.dxf"))) << messages[0].toStdString();
  fs::remove_all(folder);
}

TEST(VxCadWindow, ExtrasOpensTheInstallerOnTheProgramsFolder) {
  QStringList messages;
  QString title, folder, programFolder;
  bool found = false;
  EXPECT_EQ(runWindow(
                {},
                [&](cadhost::CCadHostFrame& frame) {
                  auto* entry = frame.findChild<QAction*>(QStringLiteral("actionRegisterCadPlugins"));
                  // Leaves only this callback on failure; runWindow still closes the frame and the
                  // test goes on to its checks.
                  ASSERT_NE(entry, nullptr);
                  found = entry->text() == QString::fromUtf8("CAD-Plugins &registrieren…");
                  programFolder = QApplication::applicationDirPath() + QStringLiteral("/");
                  // Queued before trigger() so that it fires while the modal dialog is open, reads
                  // its fields and closes it through its button.
                  QTimer::singleShot(50, [&] {
                    QWidget* dialog = QApplication::activeModalWidget();
                    ASSERT_NE(dialog, nullptr);
                    title = dialog->windowTitle();
                    folder = dialog->findChild<QLineEdit*>(QStringLiteral("edit1006"))->text();
                    dialog->findChild<QPushButton*>(QStringLiteral("button2"))->click();
                  });
                  entry->trigger();
                },
                messages),
            0);
  EXPECT_TRUE(found);
  EXPECT_EQ(title, QStringLiteral("VEXAMETRIC 10 - 64 Bit Applikationen in CAD registrieren"));
  EXPECT_EQ(folder, programFolder);
  EXPECT_TRUE(messages.isEmpty());
}
