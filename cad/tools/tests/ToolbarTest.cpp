// The tool bar in the host's window: its entries, tool tips and icons,
// buttons that start commands or answer prompts, the triangulation button's
// state, the failures while it is made, and its going with the module.
#include <gtest/gtest.h>

#include <QAction>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <QFile>

#include <memory>
#include <string>

#include "cad/tools/MfcToolbar.h"
#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxCrustAvailable.h"
#include "cad/tools/VxToolState.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/editor/HostUi.h"
#include "cadhost/modules/ModuleManager.h"
#include "cadhost/testsupport/TestHost.h"
#include "cadhost/ui/CCadHostFrame.h"
#include "mfcutil/resources/VxLanguagePack.h"
#include "mfcutil/resources/VxResourceModule.h"
#include "mfcutil/testsupport/VxTestSupport.h"
#include "platform/registry/CRegistry.h"

using cadhost::CCadHostFrame;

namespace {

// The plug-in loaded into a test host with its window.
class ToolbarTest : public ::testing::Test {
 protected:
  // The module is not loaded here, so that a test can first set a check, a fault or a language
  // that takes effect during loading.
  ToolbarTest() : frame(std::make_unique<CCadHostFrame>(t.host())) {
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }
  ~ToolbarTest() override {
    // This comes first because a test's check may refer to its local variables, which are gone by
    // now; unloading must not be able to call it. The check and the fault also outlast the fixture
    // and would otherwise reach the next test.
    vexatools::SetVexaCrustAvailableCheck({});
    vexatools::InjectToolbarFault(vexatools::VxToolbarFault::None);
    // Some tests have unloaded the module themselves. Where it is still loaded, it has to go
    // before the frame, which holds its tool bar.
    if (t.host().modules().isLoaded("VexaTool")) acedArxUnload("VexaTool");
    frame.reset();
  }

  bool Load() { return t.AddModule(vexatools::ModuleInfo()); }

  QToolBar* Bar() {
    const std::vector<QToolBar*> bars = frame->pluginToolBars();
    // Gives null both for no bar and for more than one, so a bar left over from an earlier load is
    // noticed too.
    return bars.size() == 1 ? bars.front() : nullptr;
  }
  QAction* Button(unsigned id) {
    // The command id travels in the action's data. Needs a loaded bar, since Bar() is used
    // unchecked; an unknown id gives null.
    for (QAction* action : Bar()->actions())
      if (!action->isSeparator() && action->data().toUInt() == id) return action;
    return nullptr;
  }
  // Waits until the queue is worked and no command runs.
  bool Idle() {
    // All three conditions are needed: a command may have ended while queued text is about to
    // start another. Waiting this way keeps the event loop running, and it gives up after five
    // seconds.
    return QTest::qWaitFor(
        [&] { return !t.editor().commandRunning() && t.editor().queue().empty() && !frame->waitingForInput(); }, 5000);
  }
  std::string Since(std::size_t mark) { return t.Transcript().substr(mark); }

  // The host is declared before the frame because the frame is built on it; members are destroyed
  // in reverse order, so the host also outlives the frame.
  cadhost::TestHost t;
  std::unique_ptr<CCadHostFrame> frame;
};

}  // namespace

TEST_F(ToolbarTest, HasItsTwentyNineEntriesInOrderWithTheirToolTipsAndIcons) {
  ASSERT_TRUE(Load());
  QToolBar* bar = Bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->windowTitle(), QStringLiteral("VEXAMETRIC 10 Tool"));
  struct Entry {
    unsigned id;  // 0: separator
    const char* tip;
  };
  // The ids do not ascend: the order here is the order on the bar, with 24 buttons and 5
  // separators.
  const Entry expected[] = {
      {37006, "Lot fällen"},
      {37005, "1 Segment Linie"},
      {37007, "2 Linien messen und automatisch trimmen"},
      {37014, "Ausgeglichene Linie zeichnen"},
      {37009, "Am BKS ausgerichtete Linie"},
      {37008, "2 Linien automatisch trimmen"},
      {37011, "Bogenschlag"},
      {0, nullptr},
      {37001, "Kreis über 3 3D Punkte"},
      {37000, "Kreisbogen über 3D Punkte"},
      {37021, "Ausgeglichene Ellipse über 3D Punkte"},
      {37002, "Rechteck über 3 Punkte"},
      {37003, "Rechteck Polygon über 3 Punkte"},
      {37019, "Senkrechten Zylinder oder Quader messen"},
      {7151, "Beliebig gelagerten Zylinder oder Quader messen"},
      {0, nullptr},
      {37010, "Zeichnung auf aktuelles BKS projizieren"},
      {37016, "Linien zu Polylinien verschmelzen"},
      {0, nullptr},
      {37012, "Oberflächen und Körper triangulieren"},
      {37013, "Triangulationen oder Punktdateien einlesen"},
      {37015, "Höhenlinien erzeugen"},
      {37022, "Höhenlinien bemassen"},
      {37018, "Flächen fein vermaschen"},
      {37023, "Volumenmodell aus Flächenmodell erzeugen"},
      {0, nullptr},
      {37017, "Block einmessen"},
      {0, nullptr},
      {37020, "Texte in die Ansicht drehen"},
  };
  const QList<QAction*> actions = bar->actions();
  // Has to stop the test on a mismatch, because the loop indexes the expected table by the bar's
  // own count.
  ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(expected)));
  for (qsizetype i = 0; i < actions.size(); ++i) {
    const Entry& e = expected[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(actions[i]->isSeparator(), e.id == 0);
    if (e.id == 0) continue;
    EXPECT_EQ(actions[i]->data().toUInt(), e.id);
    EXPECT_EQ(actions[i]->toolTip(), QString::fromUtf8(e.tip));
    EXPECT_EQ(actions[i]->statusTip(), QString::fromUtf8(e.tip));
    // QIcon may return a smaller pixmap than requested but does not enlarge one, so the exact size
    // shows that the button's image really fills 16 by 15.
    const QPixmap icon = actions[i]->icon().pixmap(QSize(16, 15));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(16, 15));
  }
}

TEST_F(ToolbarTest, AButtonStartsItsCommandOrAnswersTheRunningPrompt) {
  ASSERT_TRUE(Load());
  std::size_t mark = t.Transcript().size();
  // The command's prompt waits for input; a cancel ends it.
  const auto cancel = QObject::connect(frame.get(), &CCadHostFrame::inputWaiting, frame.get(),
                                       [&] { QTimer::singleShot(0, frame.get(), [&] { frame->sendText("\x1b"); }); });
  // The handler must be connected before this, or the prompt could start waiting unnoticed. It
  // sends the escape through a zero timer, so that the text arrives after the signal has been
  // handled and not in the middle of it.
  Button(37006)->trigger();
  // Seeing the prompt is not enough; the command must also have ended, or its cancel would still
  // be on the way.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Since(mark).find("Lotpunkt:") != std::string::npos && !t.editor().commandRunning(); }, 5000));
  // Left connected, the handler would also cancel the SETVAR prompt below.
  QObject::disconnect(cancel);
  EXPECT_NE(Since(mark).find("Befehl: VxPlumb"), std::string::npos) << Since(mark);
  ASSERT_TRUE(Idle());

  // During a prompt the text is the prompt's answer, not a new command.
  mark = t.Transcript().size();
  // The first wait presses the button, and every later one sends an escape. Without the flag each
  // new prompt would be answered by the button again.
  bool pressed = false;
  const auto connection = QObject::connect(frame.get(), &CCadHostFrame::inputWaiting, frame.get(), [&] {
    if (!pressed) {
      pressed = true;
      QTimer::singleShot(0, frame.get(), [&] { Button(37005)->trigger(); });
    } else {
      QTimer::singleShot(0, frame.get(), [&] { frame->sendText("\x1b"); });
    }
  });
  // The trailing space acts as Enter and starts the command, which then asks for a variable name.
  frame->sendText("SETVAR ");
  ASSERT_TRUE(QTest::qWaitFor([&] { return pressed && !t.editor().commandRunning(); }, 5000));
  QObject::disconnect(connection);
  const std::string printed = Since(mark);
  EXPECT_NE(printed.find("Variablenname: VxSingleLine"), std::string::npos) << printed;
  // The button's text may appear only behind the variable prompt; behind "Befehl:" it would have
  // started a command.
  EXPECT_EQ(printed.find("Befehl: VxSingleLine"), std::string::npos) << printed;
}

TEST_F(ToolbarTest, TheTriangulationButtonFollowsTheReconstructionProgram) {
  // The check reads this variable by reference, so changing it later changes the next answer
  // without installing a new check. It is installed before Load because the button gets its first
  // state there.
  bool available = false;
  vexatools::SetVexaCrustAvailableCheck([&] { return available; });
  ASSERT_TRUE(Load());
  for (QAction* action : Bar()->actions()) {
    if (action->isSeparator()) continue;
    EXPECT_EQ(action->isEnabled(), action->data().toUInt() != vexatools::kTriangulateButtonId)
        << action->toolTip().toStdString();
  }
  // Refreshed after a command of anyone.
  available = true;
  // Changing the variable does not notify the bar, so a command has to run before the button is
  // looked at again. It is worked off by the event loop, hence the wait.
  frame->sendText("VxtTest7 ");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Button(vexatools::kTriangulateButtonId)->isEnabled(); }, 5000));
  // And when the bar is shown again.
  available = false;
  // Showing a bar that is already visible does nothing, so it is hidden first. The refresh happens
  // within show(), and no wait is needed.
  Bar()->hide();
  Bar()->show();
  EXPECT_FALSE(Button(vexatools::kTriangulateButtonId)->isEnabled());
  EXPECT_TRUE(Button(37013)->isEnabled());
}

TEST_F(ToolbarTest, TheTriangulationButtonIsEnabledWithTheProgramsBesideTheHost) {
  // The reconstruction programs are built beside the test program.
  ASSERT_TRUE(Load());
  // No check is installed here and the fixture removes those of other tests, so the module's own
  // search for the programs decides.
  EXPECT_TRUE(Button(vexatools::kTriangulateButtonId)->isEnabled());
}

TEST_F(ToolbarTest, AFailureWhileMakingTheBarAlertsAndLeavesTheCommands) {
  struct Case {
    vexatools::VxToolbarFault fault;
    const char* alert;
  };
  const Case cases[] = {
      {vexatools::VxToolbarFault::Allocate, "[ALERT] Impossible to create toolbar object."},
      {vexatools::VxToolbarFault::Create, "[ALERT] Impossible to create toolbar."},
      {vexatools::VxToolbarFault::Load, "[ALERT] Impossible to load toolbar."},
  };
  // The alerts go to the transcript instead of a box.
  t.editor().setUi(nullptr);
  // The first pass has to register the module with the host; the later ones load the module
  // already known, by a file name.
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alert);
    // The bar is made while the module loads, so the fault must be set before that.
    vexatools::InjectToolbarFault(c.fault);
    const std::size_t mark = t.Transcript().size();
    if (first)
      ASSERT_TRUE(Load());
    else
      ASSERT_EQ(acedArxLoad("VexaToolV17.brx"), RTNORM);
    first = false;
    EXPECT_NE(Since(mark).find(c.alert), std::string::npos) << Since(mark);
    // The load itself succeeds. Only the bar is missing, and both the underscored command and the
    // plain one are registered.
    EXPECT_TRUE(frame->pluginToolBars().empty());
    EXPECT_EQ(vexatools::ToolState()->tool.Toolbar(), nullptr);
    EXPECT_TRUE(t.editor().hasCommand("_VxToolHelp"));
    EXPECT_TRUE(t.editor().hasCommand("vexatoolslumo"));
    // Each pass needs a fresh load, as only loading tries to make the bar.
    EXPECT_EQ(acedArxUnload("VexaTool"), RTNORM);
  }
}

TEST_F(ToolbarTest, TheBarGoesWithTheModule) {
  ASSERT_TRUE(Load());
  // A QPointer becomes null when its object is deleted, so the check after unloading shows that
  // the bar was destroyed and not just hidden.
  QPointer<QToolBar> bar = Bar();
  ASSERT_FALSE(bar.isNull());
  const std::size_t mark = t.Transcript().size();
  EXPECT_EQ(acedArxUnload("VexaTool"), RTNORM);
  EXPECT_TRUE(bar.isNull());
  EXPECT_TRUE(frame->pluginToolBars().empty());
  EXPECT_EQ(Since(mark).find("[LEAK]"), std::string::npos) << Since(mark);
  // Loaded again, the bar is back.
  ASSERT_EQ(acedArxLoad("VexaTool2018.arx"), RTNORM);
  // Bar() also requires that there is exactly one, so the first bar must have left no second entry
  // behind.
  EXPECT_NE(Bar(), nullptr);
}

TEST_F(ToolbarTest, ThePackOfTheChosenLanguageTranslatesTipsAndLocalNames) {
  // The pack must be in place before Load. QFile::copy does not overwrite, so a pack left behind
  // by an earlier run fails the next assertion.
  const QString pack = VxTestTranslationsFolder() + QStringLiteral("/VexaTool_ENU.qm");
  ASSERT_TRUE(QFile::copy(QStringLiteral(TOOLS_TEST_PACK_DIR "/VexaTool_ENU.qm"), pack));
  CRegistry registry;
  registry.SaveKey(kVxToolsLanguageKey, "VexaLanguage", std::string("ENU"));
  const bool loaded = Load();
  // The pack stays with the module for the process's life: this test
  // takes it away again, so the others see German.
  auto german = [&] {
    // Undoes every step: the language choice, the installed pack, the loader's note of which pack
    // it loaded, and the copied file.
    registry.SaveKey(kVxToolsLanguageKey, "VexaLanguage", std::string());
    vexatools::VexaToolResources().SetPack(nullptr, {}, {}, {});
    vexatools::VexaToolResources().Loader().loadedPack.clear();
    QFile::remove(pack);
  };
  // A failed ASSERT returns at once and would skip the clean-up, so it is done beforehand. For the
  // same reason the checks below are EXPECTs, which let the test reach the last line.
  if (!loaded) german();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(Button(37006)->toolTip(), QStringLiteral("Drop a perpendicular"));
  // A text without a translation stays in German instead of becoming empty.
  EXPECT_EQ(Button(37005)->toolTip(), QStringLiteral("1 Segment Linie"));  // not in the pack
  // The pack replaces the local command name, so VxLot is gone, while the global name with its
  // underscore is the same in every language.
  EXPECT_TRUE(t.editor().hasCommand("VxPerpendicular"));
  EXPECT_FALSE(t.editor().hasCommand("VxLot"));
  EXPECT_TRUE(t.editor().hasCommand("_VxPlumb"));
  EXPECT_EQ(acedArxUnload("VexaTool"), RTNORM);
  german();
}
