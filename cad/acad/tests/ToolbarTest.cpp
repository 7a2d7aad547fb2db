// The tool bar in the host's window: its entries in order with their tool
// tips and icons, the check combo box, the rules for enabling the buttons,
// buttons that cancel the running command first, the point picking that
// does not start twice, the failures while it is made, and its going with
// the module.
#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <memory>
#include <string>

#include "cad/acad/MfcToolbar.h"
#include "cad/acad/VexaAcadModule.h"
#include "cad/acad/VxAutoCad.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/editor/HostUi.h"
#include "cadhost/modules/ModuleManager.h"
#include "cadhost/testsupport/TestHost.h"
#include "cadhost/ui/CCadHostFrame.h"
#include "compute/project/VxProject.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/measure/VxMeasureGUI.h"
#include "mfcutil/checks/CCheckComboBox.h"
#include "mfcutil/resources/VxLanguageDll.h"
#include "mfcutil/resources/VxResourceModule.h"
#include "mfcutil/testsupport/VxTestSupport.h"

using cadhost::CCadHostFrame;
using S = CVexaAppBaseStatic;

namespace {

// The plug-in loaded into a test host with its window; the framework's
// prompts unattended, so that the about box does not wait.
class AcadToolbar : public ::testing::Test {
 protected:
  // A gtest constructor cannot use the ASSERT macros, so a window that never becomes exposed is
  // only recorded as a failure and the test body still runs. The prompt mode is set before
  // anything is loaded and applies beyond this object, which is why the destructor puts
  // Interactive back.
  AcadToolbar() : frame(std::make_unique<CCadHostFrame>(t.host())) {
    VxPrompts::SetMode(VxPrompts::Mode::Unattended);
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }
  // The teardown order matters. The injected fault is not held by the fixture, so it is switched
  // off first or it would reach the next test. The module is unloaded while the window with its
  // tool bar still exists, and the window goes before the host it was built on.
  ~AcadToolbar() override {
    vexaacad::InjectToolbarFault(vexaacad::VxToolbarFault::None);
    if (t.host().modules().isLoaded("VexaAcad")) {
      // Queued before the unload, so that a project a test left modified is discarded by this
      // answer instead of the question waiting for a user.
      t.editor().queue().appendScript("@answer no\n");
      acedArxUnload("VexaAcad");
    }
    frame.reset();
    VxPrompts::SetMode(VxPrompts::Mode::Interactive);
  }

  // Serves for the first load in a test. Tests that load again after an unload call acedArxLoad
  // with the module's file name instead.
  bool Load() { return t.AddModule(vexaacad::ModuleInfo()); }

  // Returns null for no bar and also for two or more, so a bar made twice fails the same checks as
  // a missing one.
  QToolBar* Bar() {
    const std::vector<QToolBar*> bars = frame->pluginToolBars();
    return bars.size() == 1 ? bars.front() : nullptr;
  }
  // Finds an entry by the command id kept in the action's data, not by its position or text. It
  // needs exactly one bar, since the result of Bar() is used unchecked. Separators are passed
  // over, and an id without a button gives null.
  QAction* Button(unsigned id) {
    for (QAction* action : Bar()->actions())
      if (!action->isSeparator() && action->data().toUInt() == id) return action;
    return nullptr;
  }
  // Runs the event loop until all three conditions hold at the same moment, and returns false
  // after 5 seconds. Each one is needed: a command can have ended while the queue still holds the
  // next, and point picking started from a button waits for input with no command running.
  bool Idle() {
    return QTest::qWaitFor(
        [&] { return !t.editor().commandRunning() && t.editor().queue().empty() && !frame->waitingForInput(); }, 5000);
  }
  // The mark is a transcript length taken earlier, so the result is just what was printed after
  // it: empty if nothing was, and substr would throw for a mark beyond the end.
  std::string Since(std::size_t mark) { return t.Transcript().substr(mark); }

  // Declared before the frame, because the frame is constructed from this host and members are
  // built in the order of their declaration.
  cadhost::TestHost t;
  std::unique_ptr<CCadHostFrame> frame;
};

}  // namespace

TEST_F(AcadToolbar, HasItsFortyOneEntriesInOrderWithTheCheckComboBox) {
  ASSERT_TRUE(Load());
  QToolBar* bar = Bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->windowTitle(), QStringLiteral("VEXAMETRIC 10"));
  EXPECT_EQ(vexaacad::TheAutoCad()->Toolbar(), bar);
  struct Entry {
    unsigned id;  // 0: separator
    const char* tip;
  };
  const Entry expected[] = {
      {36518, "Ein neues VEXAMETRIC 10 Projekt"},
      {36525, "Öffnet ein VEXAMETRIC 10 Projekt"},
      {36519, "Fügt ein oder mehrere Bilddateien in das Projekt ein"},
      {36526, "Speichert das VEXAMETRIC 10 Projekt"},
      {36551, "VEXAMETRIC 10 Objekte exportieren"},
      {0, nullptr},
      {36522, "VEXAMETRiC Konfigurieren"},
      {36523, "Tasten programmieren"},
      {0, nullptr},
      {36524, "Startet die Réseaumessung"},
      {0, nullptr},
      {36504, "Entzerrungsebene über Strecken festlegen"},
      {36505, "Entzerrungsebene über parallele Linien festlegen"},
      {36540, "Entzerrungsebene über Kreis festlegen"},
      {36506, "Entzerrungsebene über Punkte festlegen."},
      {36508, "Entzerrungsebenen begrenzen"},
      {36509, "Bilder digital entzerren"},
      {0, nullptr},
      {36510, "Einbildmessungsebene festlegen"},
      {0, nullptr},
      {36512, "Entzerrungsmessung"},
      {36514, "Einbildmessung"},
      {36550, "Einbildmessung auf Vermaschung"},
      {36515, "Zweibildmessung"},
      {36516, "Mehrbildmessung"},
      {36513, "Messungen nach VEXAMETRIC 10 übertragen"},
      {36535, "Messprotokoll anzeigen"},
      {0, nullptr},
      {36536, nullptr},  // the check combo box
      {36532, "Zeichnung in die Bilder einblenden"},
      {0, nullptr},
      {36543, "VEXAMETRIC 10 Daten in die Zeichnung übertragen"},
      {36507, "Entzerrte Bilder übertragen"},
      {36530, "Texturen automatisch auf Flächen übertragen"},
      {0, nullptr},
      {36544, "Punkte vermaschen"},
      {36546, "Vermaschung optimieren"},
      {36547, "Mit Vermaschung ein Orthophoto erzeugen"},
      {36548, "Volumen berechnen"},
      {0, nullptr},
      {36527, "BKS wie VEXAMETRIC Projektionsebene"},
  };
  const QList<QAction*> actions = bar->actions();
  // Fatal on purpose: the loop indexes the expected table with the bar's own count, so a longer
  // bar would read past the end of the table. The count of 41 includes the nine separators.
  ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(expected)));
  for (qsizetype i = 0; i < actions.size(); ++i) {
    const Entry& e = expected[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(actions[i]->isSeparator(), e.id == 0);
    if (e.id == 0) continue;
    EXPECT_EQ(actions[i]->data().toUInt(), e.id);
    // The combo box entry has no tip in the table. Its separator state and id are checked, then
    // the loop skips the tip and icon checks, and the widget is examined after the loop.
    if (!e.tip) continue;
    EXPECT_EQ(actions[i]->toolTip(), QString::fromUtf8(e.tip));
    EXPECT_EQ(actions[i]->statusTip(), QString::fromUtf8(e.tip));
    // QIcon may return a pixmap smaller than the one asked for, so a non-null result is not
    // enough. Comparing the size shows that the icon really has 22 x 16 pixels.
    const QPixmap icon = actions[i]->icon().pixmap(QSize(22, 16));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(22, 16));
  }
  // The combo box with its seven items in place of the button.
  CCheckComboBox* combo = vexaacad::TheAutoCad()->Toolbar()->CheckCombo();
  ASSERT_NE(combo, nullptr);
  // Index 28 is the 29th entry of the table above, id 36536. Inserting or removing an entry in
  // front of it means changing this index too.
  EXPECT_EQ(bar->widgetForAction(actions[28]), combo);
  EXPECT_EQ(combo->width(), 250);
  EXPECT_EQ(combo->GetDlgCtrlID(), 36536);
  const char* const items[] = {"Bildmessungen",     "Bildmessungen + Abweichungen",
                               "Objektpunkte",      "Selektierte Objektpunkte",
                               "Entzerrungsebenen", "Bildnummer",
                               "Epipolarline"};
  ASSERT_EQ(combo->count(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(combo->itemText(i), QString::fromUtf8(items[i]));
  // Both arrays run parallel to the items: position i holds the command for checking and for
  // unchecking item i. Unchecking is partly shared: items 0 and 1 both map to 36537, items 2 and 3
  // both to 36501, while each item has a check command of its own.
  const unsigned onCheck[] = {36536, 36502, 36500, 36549, 36538, 36541, 36552};
  const unsigned onUncheck[] = {36537, 36537, 36501, 36501, 36539, 36542, 36553};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(combo->CheckCommands()[i].id, onCheck[i]);
    EXPECT_EQ(combo->UncheckCommands()[i].id, onUncheck[i]);
  }
  // Every command of the bar is known, the hidden ones too.
  EXPECT_FALSE(vexaacad::MfcToolbar::HandlesCommand(36534));
  // None of these five has an action on the bar. 36537 and 36553 are uncheck commands of the combo
  // box; the other three are sent in a later test. 36534 above is the counterexample that must be
  // refused.
  for (unsigned id : {36503u, 36511u, 36529u, 36537u, 36553u})
    EXPECT_TRUE(vexaacad::MfcToolbar::HandlesCommand(id)) << id;
}

TEST_F(AcadToolbar, DocumentButtonsWaitForAProjectWhileNewAndOpenDoNot) {
  ASSERT_TRUE(Load());
  ASSERT_EQ(S::GetCurrentVexaDoc(), nullptr);
  for (unsigned id : {36518u, 36525u}) EXPECT_TRUE(Button(id)->isEnabled()) << id;
  for (unsigned id : {36519u, 36526u, 36551u, 36513u, 36532u, 36543u, 36507u, 36530u, 36544u, 36546u, 36547u, 36548u,
                      36527u, 36504u, 36508u, 36510u, 36524u, 36535u})
    EXPECT_FALSE(Button(id)->isEnabled()) << id;
  // These ids have no button, so Button() would return null. The enabling rule is asked directly
  // instead, and 36529 is the one of the three that needs no project.
  for (unsigned id : {36503u, 36511u}) EXPECT_FALSE(vexaacad::MfcToolbar::IsCommandEnabled(id)) << id;
  EXPECT_TRUE(vexaacad::MfcToolbar::IsCommandEnabled(36529));
  // "Neu": the project's buttons follow.
  Button(36518)->trigger();
  // There is no wait after the trigger: the document has to exist, and the buttons have to be
  // refreshed, by the time the trigger returns.
  ASSERT_NE(S::GetCurrentVexaDoc(), nullptr);
  // Shorter than the list of disabled buttons above. A new, empty project does not have to enable
  // ids such as 36551 or 36504, and this test makes no statement about them.
  for (unsigned id : {36519u, 36526u, 36513u, 36532u, 36543u, 36530u, 36527u})
    EXPECT_TRUE(Button(id)->isEnabled()) << id;
  for (unsigned id : {36503u, 36511u}) EXPECT_TRUE(vexaacad::MfcToolbar::IsCommandEnabled(id)) << id;
  // Closed by a command: disabled again once it has ended.
  frame->sendText("VxCloseProjects ");
  // The text only starts the command, with the trailing blank acting as Enter. The state may be
  // read only after the command has ended, because the buttons are updated then.
  ASSERT_TRUE(Idle());
  EXPECT_EQ(S::GetCurrentVexaDoc(), nullptr);
  EXPECT_FALSE(Button(36526)->isEnabled());
  EXPECT_TRUE(Button(36518)->isEnabled());
}

TEST_F(AcadToolbar, ClosingTheProjectWindowDisablesTheDocumentButtons) {
  ASSERT_TRUE(Load());
  Button(36518)->trigger();
  ASSERT_TRUE(Idle());
  ASSERT_TRUE(Button(36526)->isEnabled());
  // The project's window closed by its own button, no command involved.
  QMdiSubWindow* window = frame->mdiArea()->activeSubWindow();
  ASSERT_NE(window, nullptr);
  // Guards the next step: closing the drawing's window instead would leave the project open and
  // test something else.
  ASSERT_NE(window, frame->drawingWindow());
  window->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return S::GetCurrentVexaDoc() == nullptr; }, 5000));
  // A second wait after the document is gone, since no command end occurs here that could refresh
  // the buttons. A refresh tied to command ends alone would time out at this point.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Button(36526)->isEnabled(); }, 2000));
  EXPECT_TRUE(Button(36518)->isEnabled());
}

TEST_F(AcadToolbar, ACommandButtonCancelsTheRunningCommandFirst) {
  ASSERT_TRUE(Load());
  Button(36518)->trigger();
  ASSERT_TRUE(Idle());
  std::size_t mark = t.Transcript().size();
  // The point picking waits; the button of "VxSetUcs" is pressed meanwhile.
  bool pressed = false;
  // The signal can come again when a later prompt waits, so the flag limits the handler to a
  // single press. The handler refers to locals of this test, which is why it is disconnected
  // before they go out of scope.
  const auto connection = QObject::connect(frame.get(), &CCadHostFrame::inputWaiting, frame.get(), [&] {
    if (pressed) return;
    pressed = true;
    // Pressing the button inside the signal handler would run before the wait has settled. A zero
    // timer puts the press into the event loop, so it arrives while the picking is really waiting.
    QTimer::singleShot(0, frame.get(), [&] { Button(36527)->trigger(); });
  });
  frame->sendText("VxSelPunkt ");
  // Waits for the echo of the second command before asking Idle(), which could otherwise already
  // be true at a moment when the new command has not yet started.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return pressed && Since(mark).find("Befehl: _VxSetUcs") != std::string::npos; }, 5000));
  ASSERT_TRUE(Idle());
  QObject::disconnect(connection);
  const std::string printed = Since(mark);
  const std::size_t cancelled = printed.find("*Abbruch*");
  ASSERT_NE(cancelled, std::string::npos) << printed;
  // The wait above has already shown that the echo is present. Without that, find would return
  // npos, the largest value, and the comparison would pass for a missing echo. The message checked
  // next shows that the new command ran on to its own test for a plane.
  EXPECT_LT(cancelled, printed.find("Befehl: _VxSetUcs")) << printed;
  EXPECT_NE(printed.find("Keine Projektionsebene aktiv."), std::string::npos) << printed;
}

TEST_F(AcadToolbar, TheIdsWithoutAButtonSendTheirCommands) {
  ASSERT_TRUE(Load());
  struct Case {
    unsigned id;
    const char* command;
    const char* answer;  // for its prompt
  };
  // The answer is sent whenever the command waits for input; \x1b is Escape and cancels the
  // prompt. No project is open here, so 36503 and 36511 count as disabled, yet OnCommand must
  // still send them: it does not apply the enabling rule.
  const Case cases[] = {{36529, "Befehl: _VxImageZSort", ""},
                        {36503, "Befehl: _VxExportCooToAcad", "\x1b"},
                        {36511, "Befehl: _VxExportVxspToAcad", "\x1b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::size_t mark = t.Transcript().size();
    const auto connection = QObject::connect(frame.get(), &CCadHostFrame::inputWaiting, frame.get(), [&] {
      QTimer::singleShot(0, frame.get(), [&] { frame->sendText(QString::fromUtf8(c.answer)); });
    });
    EXPECT_TRUE(vexaacad::TheAutoCad()->Toolbar()->OnCommand(c.id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Since(mark).find(c.command) != std::string::npos; }, 5000));
    ASSERT_TRUE(Idle());
    // Must happen in every round. A handler left connected would also answer the prompts of the
    // next case and refer to a case that is over.
    QObject::disconnect(connection);
  }
  EXPECT_FALSE(vexaacad::TheAutoCad()->Toolbar()->OnCommand(36534));
}

TEST_F(AcadToolbar, ThePointPickingDoesNotStartTwice) {
  ASSERT_TRUE(Load());
  Button(36518)->trigger();
  ASSERT_TRUE(Idle());
  std::size_t mark = t.Transcript().size();
  int waits = 0;
  const auto connection = QObject::connect(frame.get(), &CCadHostFrame::inputWaiting, frame.get(), [&] {
    ++waits;
    if (waits == 1)
      // The picking's own button while it waits: it returns at once.
      QTimer::singleShot(0, frame.get(), [&] {
        // If this trigger began a second picking, it would print a further prompt and could take
        // the point sent on the next line. It has to return first, so that 1,2,3 reaches the
        // picking already waiting.
        Button(36513)->trigger();
        frame->sendText("1,2,3 ");
      });
    else if (waits == 2)
      QTimer::singleShot(0, frame.get(), [&] { frame->sendText("\x1b"); });
  });
  frame->sendText("VxSelPunkt ");
  // The second wait only proves that the point was taken. The command must also have ended, which
  // shows that the Escape sent at that wait was processed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return waits >= 2 && !t.editor().commandRunning(); }, 5000));
  QObject::disconnect(connection);
  const std::string printed = Since(mark);
  EXPECT_NE(printed.find("WCS: 1.000 2.000 3.000"), std::string::npos) << printed;
  // One prompt per point of the one run: the first, and the one after the
  // point.
  std::size_t prompts = 0;
  // Counts the occurrences by moving one character past each hit. One run with one point gives two
  // prompts, so a second run would show as three or more.
  for (std::size_t at = printed.find("Selektiere Punkt: "); at != std::string::npos;
       at = printed.find("Selektiere Punkt: ", at + 1))
    ++prompts;
  EXPECT_EQ(prompts, 2u) << printed;
}

TEST_F(AcadToolbar, ThePickingButtonPicksPointsWithoutACommand) {
  ASSERT_TRUE(Load());
  Button(36518)->trigger();
  ASSERT_TRUE(Idle());
  const std::size_t mark = t.Transcript().size();
  int waits = 0;
  const auto connection = QObject::connect(frame.get(), &CCadHostFrame::inputWaiting, frame.get(), [&] {
    ++waits;
    // The count is copied when the signal comes, because the timer runs later and could see a
    // higher value. The first wait gets 4,5,6 and later ones get Escape.
    QTimer::singleShot(0, frame.get(), [&, n = waits] { frame->sendText(n == 1 ? "4,5,6 " : "\x1b"); });
  });
  Button(36513)->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return waits >= 2; }, 5000));
  ASSERT_TRUE(Idle());
  QObject::disconnect(connection);
  EXPECT_NE(Since(mark).find("WCS: 4.000 5.000 6.000"), std::string::npos) << Since(mark);
  // The picked point is kept as the measurement's result, and the Escape at the second prompt must
  // not overwrite it.
  EXPECT_DOUBLE_EQ(S::GetMeasureObject()->GetResult().Z, 6.0);
}

TEST_F(AcadToolbar, AFailureWhileMakingTheBarAlertsAndLeavesTheCommands) {
  struct Case {
    vexaacad::VxToolbarFault fault;
    const char* alert;
  };
  const Case cases[] = {
      {vexaacad::VxToolbarFault::Allocate, "[ALERT] Impossible to create toolbar object."},
      {vexaacad::VxToolbarFault::Create, "[ALERT] Impossible to create vexa toolbar."},
      {vexaacad::VxToolbarFault::Load, "[ALERT] Impossible to load vexa toolbar."},
  };
  // The alerts go to the transcript instead of a box.
  t.editor().setUi(nullptr);
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alert);
    // Set before the load, because the bar is made while the module loads. Each round unloads at
    // its end, so the next fault meets a fresh attempt.
    vexaacad::InjectToolbarFault(c.fault);
    const std::size_t mark = t.Transcript().size();
    if (first)
      ASSERT_TRUE(Load());
    else
      ASSERT_EQ(acedArxLoad("VexaAcad2018.arx"), RTNORM);
    first = false;
    EXPECT_NE(Since(mark).find(c.alert), std::string::npos) << Since(mark);
    EXPECT_TRUE(frame->pluginToolBars().empty());
    EXPECT_EQ(vexaacad::TheAutoCad()->Toolbar(), nullptr);
    // The failed bar must not stop the load: the commands are registered and can still be typed.
    EXPECT_TRUE(t.editor().hasCommand("_VxHelp"));
    EXPECT_EQ(acedArxUnload("VexaAcad"), RTNORM);
  }
}

TEST_F(AcadToolbar, ABarWithoutTheComboButtonHasNoComboBox) {
  vexaacad::InjectToolbarFault(vexaacad::VxToolbarFault::NoComboButton);
  ASSERT_TRUE(Load());
  ASSERT_NE(Bar(), nullptr);
  // One less than the full 41: just the combo box's entry is missing, and its neighbouring
  // separators stay.
  EXPECT_EQ(Bar()->actions().size(), 40);
  EXPECT_EQ(vexaacad::TheAutoCad()->Toolbar()->CheckCombo(), nullptr);
  EXPECT_EQ(Button(36536), nullptr);
}

TEST_F(AcadToolbar, ClosingTheWindowAsksAboutAModifiedProjectAndACancelKeepsItOpen) {
  ASSERT_TRUE(Load());
  Button(36518)->trigger();
  ASSERT_TRUE(Idle());
  ASSERT_NE(S::GetCurrentVexaProject(), nullptr);
  // A project without changes would be closed without the question, so the flag is set by hand.
  S::GetCurrentVexaProject()->SetDirty(true);
  // The question on the command line, answered by the script.
  t.editor().setUi(nullptr);
  t.editor().queue().appendScript("@answer cancel\n");
  std::size_t mark = t.Transcript().size();
  // The answer was queued beforehand because close() asks within the call. One cancel has to stop
  // the whole chain: the project stays, so the module refuses to unload, so the window stays
  // visible with its bar.
  EXPECT_FALSE(frame->close());
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(t.host().modules().isLoaded("VexaAcad"));
  EXPECT_NE(Since(mark).find("speichern?"), std::string::npos) << Since(mark);
  EXPECT_NE(Since(mark).find("\"VexaAcad\" kann nicht entladen werden."), std::string::npos) << Since(mark);
  EXPECT_NE(Bar(), nullptr);
  // Discarded: the modules go, then the window.
  t.editor().queue().appendScript("@answer no\n");
  mark = t.Transcript().size();
  EXPECT_TRUE(frame->close());
  // With the module already gone, the fixture's destructor skips its own unload and has only the
  // window object left to delete.
  EXPECT_FALSE(t.host().modules().isLoaded("VexaAcad"));
  EXPECT_EQ(Since(mark).find("[LEAK]"), std::string::npos) << Since(mark);
}

TEST_F(AcadToolbar, TheBarGoesWithTheModule) {
  ASSERT_TRUE(Load());
  // QPointer turns null when its object is deleted. This shows that the bar was destroyed, and not
  // merely taken out of the window's list.
  QPointer<QToolBar> bar = Bar();
  ASSERT_FALSE(bar.isNull());
  const std::size_t mark = t.Transcript().size();
  EXPECT_EQ(acedArxUnload("VexaAcad"), RTNORM);
  EXPECT_TRUE(bar.isNull());
  EXPECT_TRUE(frame->pluginToolBars().empty());
  EXPECT_EQ(Since(mark).find("[LEAK]"), std::string::npos) << Since(mark);
  ASSERT_EQ(acedArxLoad("VexaAcad2018.arx"), RTNORM);
  EXPECT_NE(Bar(), nullptr);
}

TEST_F(AcadToolbar, ThePackOfTheModuleTranslatesTipsAndLocalNames) {
  const QString pack = VxTestTranslationsFolder() + QStringLiteral("/VexaAcad_ENU.qm");
  // QFile::copy does not overwrite, so a pack left over from an earlier run fails here. That is
  // one reason why the file is removed on each way out below.
  ASSERT_TRUE(QFile::copy(QStringLiteral(ACAD_TEST_PACK_DIR "/VexaAcad_ENU.qm"), pack));
  VxResourceModule& module = vexaacad::VexaAcadResources();
  // The pack stays with the module for the process's life: this test takes
  // it away again, so the others see German.
  auto german = [&] {
    // The module gives up the pack before its file is deleted. The loader's record is cleared as
    // well, so that it no longer names a pack that is gone.
    module.SetPack(nullptr, {}, {}, {});
    module.Loader().loadedPack.clear();
    QFile::remove(pack);
  };
  const bool loaded = LoadLanguageDllFile(module, QStringLiteral("VexaAcad_ENU.qm"), false) == 1;
  // Not an ASSERT, which would return at once and leave the English pack in place for the
  // following tests. The pack is loaded first, since the tips and command names are set up while
  // the module loads.
  if (!loaded || !Load()) {
    german();
    FAIL() << "the pack or the module did not load";
  }
  EXPECT_EQ(Button(36518)->toolTip(), QStringLiteral("New project"));
  EXPECT_EQ(Button(36518)->statusTip(), QStringLiteral("A new VEXAMETRIC 10 project"));
  EXPECT_EQ(Button(36525)->toolTip(), QStringLiteral("Öffnet ein VEXAMETRIC 10 Projekt"));  // not in the pack
  // Only the local name follows the language: VxHilfe is replaced by VxHelpList, while the global
  // _VxHelp stays, so scripts using it work in both languages. VxSelPunkt keeps its name.
  EXPECT_TRUE(t.editor().hasCommand("VxHelpList"));
  EXPECT_FALSE(t.editor().hasCommand("VxHilfe"));
  EXPECT_TRUE(t.editor().hasCommand("_VxHelp"));
  EXPECT_TRUE(t.editor().hasCommand("VxSelPunkt"));
  // The module is unloaded before the pack is withdrawn, and with EXPECT, so that a failure here
  // still reaches the cleanup.
  EXPECT_EQ(acedArxUnload("VexaAcad"), RTNORM);
  german();
}
