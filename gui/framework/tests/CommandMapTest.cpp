// The application's command map through the router: which commands take
// the active document's project into the measuring object, when each is
// enabled, the GUI lock, empty slots, a host's table, and the router's
// rules (no handler: disabled; the first table wins).

#include "AppFixtures.h"

#include "gui/framework/app/VxCommandTexts.h"
#include "gui/framework/documents/CVexaDocTemplate.h"
#include "gui/framework/documents/CVexaView.h"

#include "gui/framework/mainframe/VxMainMenus.h"
#include "mfcutil/testsupport/VxTestSupport.h"
#include "platform/registry/CRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <algorithm>

using namespace framework_test;

namespace {

// Each test gets a started application whose measuring object is in a fixed mode and whose window
// slots are filled with functions that return at once. Commands can thus run to their end without
// opening the real windows behind those slots.
class CommandMap : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // A failed ASSERT here skips the rest of SetUp and the test body, but TearDown still runs.
    // That is why TearDown asks whether the project template exists.
    ASSERT_TRUE(App().InitInstance());
    VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
    measure->EnableHLMeasureModes();
    measure->GetControl().SetMode(MeasModeSip);
    FillSlots();
  }
  void TearDown() override {
    CVexaAppBaseStatic::NotifyCVexaDocRemoved(CVexaAppBaseStatic::GetCurrentVexaDoc());
    if (CVexaDocTemplate* project = CVexaMFCTemplateStatic::VexaProjectDocTemplate()) {
      // OpenActiveDocument exchanges both factories on a template that is reached through a static
      // function. They are put back here so that no later user of it gets the plain test window.
      project->SetFrameFactory(&VxCreateProjectFrame);
      project->SetViewFactory(&VxProjectFrameView);
    }
    AppTest::TearDown();
  }
  // The slots are static members of VxLaunch and so shared by all tests. An empty slot disables
  // its command, as EnablingTable checks, so every slot named in Rows() has to be filled here.
  static void FillSlots() {
    auto measureSlot = [](VxLauncher<bool(VxMeasureGUI*)>& slot) { slot.Set([](VxMeasureGUI*) { return true; }); };
    VxLaunch::RunReseauMeasure.Set([](VxMeasureGUI*, unsigned) { return true; });
    VxLaunch::OpenDefineSipDialog.Set([](VxMeasureGUI*, std::function<void()>) { return true; });
    for (auto* slot : {&VxLaunch::OpenDefineVxspByPoints, &VxLaunch::OpenDefineVxspByCircle,
                       &VxLaunch::OpenDefineVxspByDist, &VxLaunch::OpenDefineVxspByParallel,
                       &VxLaunch::OpenCutVxspDialog, &VxLaunch::RunDigitalVxsp, &VxLaunch::OpenRegionsOfInterest})
      measureSlot(*slot);
    // This one returns false, yet SwitchingTable expects Dispatch to return true for its command
    // 35514. The answer of Dispatch therefore does not tell how the window ended.
    VxLaunch::RunSettingsSheet.Set([](VxProject*) { return false; });
    VxLaunch::DoDlgVxspDigital.Set([](VxDigitalVxspGUI*) { return true; });
    // The CAD host's transfer wizard and face texturing options, cancelled.
    VxLaunch::DlgDoVexaObjectToCAD.Set([](VxVexaToCadParam&, QWidget*) { return 0; });
    VxLaunch::DoDlgVxspDTMTextur.Set(
        [](VxProject*, int&, int, int&, bool&, double&, bool&, bool&, QWidget*) { return 2; });
  }
  // A new project document whose window is the active one.
  CVexaDoc* OpenActiveDocument() {
    // A plain window: the application's map is checked without the project
    // window's own table, which comes first when it is active (a photo
    // window has one too).
    CVexaDocTemplate* project = CVexaMFCTemplateStatic::VexaProjectDocTemplate();
    // The template calls these functions when it opens a document: the first makes the window, the
    // second the view and places it inside. The window deletes itself when closed, so nobody here
    // has to keep it.
    project->SetFrameFactory([](CVexaDoc*) -> QWidget* {
      auto* frame = new QMdiSubWindow;
      frame->setAttribute(Qt::WA_DeleteOnClose);
      return frame;
    });
    project->SetViewFactory([](CVexaDoc* d, QWidget* frame) -> QWidget* {
      auto* view = new CVexaView(d);
      VxPlaceViewInFrame(frame, view);
      return view;
    });
    CVexaDoc* doc = project->OpenDocumentFile(QString(), true);
    // Callers check for null with ASSERT_NE before they use the document.
    if (!doc) return nullptr;
    // If the document has no frame, value(0) gives null, the cast keeps it null, and the call
    // below then leaves no window active.
    auto* window = qobject_cast<QMdiSubWindow*>(doc->GetFrames().value(0));
    // The window is made active explicitly, because the commands act on the document of the active
    // window and not on the one opened last.
    App().GetMainFrame()->MdiArea()->setActiveSubWindow(window);
    return doc;
  }
  // Tests compare this pointer with a document's project to see whose project the measuring object
  // holds at the moment.
  VxProject* MeasureProject() const { return CVexaAppBaseStatic::GetMeasureObject()->GetProject(); }
  VxCommandRouter& Router() { return App().Router(); }
};

// The expected behaviour of one command. The columns are independent of each other: 35520 works
// without a document and still takes the active document's project in when there is one, while
// 35519 needs a document and leaves the measuring object alone.
struct Row {
  unsigned id;
  bool switches;         // the active document's project goes in first
  bool withoutDocument;  // enabled without a document
  bool withDocument;     // enabled with an active document
  bool whileLocked;      // enabled while the GUI is locked
  VxLauncherBase* slot;  // its window's slot (null: none)
};

// Both table tests walk these rows. Only 57600, 57601 and 57665 stay enabled under the GUI lock.
// Some rows share a slot, as 35595 and 35511 do, so emptying it for one row affects the other
// until it is filled again.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {35587, false, false, true, false, nullptr},
      {35588, false, false, true, false, nullptr},
      // The serial tablet with a document; Wintab is a Windows interface
      // and always greyed.
      {35531, false, false, true, false, nullptr},
      {35534, false, false, false, false, nullptr},
      {35530, false, true, true, false, nullptr},
      {35525, true, false, true, false, &VxLaunch::RunReseauMeasure},
      {35528, true, false, true, false, nullptr},
      {35516, true, false, true, false, nullptr},
      {35529, true, false, true, false, &VxLaunch::OpenDefineSipDialog},
      {35520, true, true, true, false, nullptr},
      {35512, true, false, true, false, nullptr},
      {35612, true, false, true, false, nullptr},
      {35513, true, false, true, false, nullptr},
      {35595, true, false, true, false, &VxLaunch::RunDigitalVxsp},
      {35510, true, false, true, false, &VxLaunch::OpenCutVxspDialog},
      {35511, true, false, true, false, &VxLaunch::RunDigitalVxsp},
      {35519, false, false, true, false, nullptr},
      {35522, false, false, true, false, nullptr},
      {35518, false, false, true, false, nullptr},
      {35521, false, false, true, false, nullptr},
      {35514, true, true, true, false, &VxLaunch::RunSettingsSheet},
      {35527, true, false, true, false, nullptr},
      {35515, true, false, true, false, nullptr},
      {35613, true, false, true, false, nullptr},
      {35649, true, true, true, false, nullptr},
      {35615, true, false, true, false, nullptr},
      {35614, true, false, true, false, nullptr},
      {35500, true, true, true, false, nullptr},
      {35501, true, true, true, false, nullptr},
      {35502, true, true, true, false, nullptr},
      {35506, true, true, true, false, nullptr},
      {35503, true, true, true, false, nullptr},
      {35504, true, true, true, false, nullptr},
      {35505, true, true, true, false, nullptr},
      {38005, true, false, true, false, &VxLaunch::DlgDoVexaObjectToCAD},
      {38006, true, false, true, false, &VxLaunch::DoDlgVxspDTMTextur},
      {57600, false, true, true, true, nullptr},
      {57601, false, true, true, true, nullptr},
      {57665, false, true, true, true, nullptr},
      // No help file beside the test program: greyed.
      {57671, false, false, false, false, nullptr},
  };
  return rows;
}

// Commands whose run is not part of the switching check: new and open
// make documents, exit closes the window, help shows its message.
bool RunInSwitchCheck(unsigned id) { return id != 57600 && id != 57601 && id != 57665 && id != 57671; }

}  // namespace

TEST_F(CommandMap, EnablingTable) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.id);
    // This pass has to come first, since no test document is open yet and the rest of the test
    // keeps one active.
    EXPECT_EQ(Router().QueryState(row.id).enabled, row.withoutDocument) << "without a document";
  }
  CVexaDoc* doc = OpenActiveDocument();
  ASSERT_NE(doc, nullptr);
  // Makes sure that the main frame really sees this document as the active one. Otherwise the
  // second pass would compare against the wrong column.
  ASSERT_EQ(App().GetMainFrame()->GetDocument(), doc);
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(Router().QueryState(row.id).enabled, row.withDocument) << "with a document";
    {
      // The lock lasts as long as this object. The inner braces end it before the slot check,
      // where a command still locked would look disabled for the wrong reason.
      VexaAppLockGui lock;
      EXPECT_EQ(Router().QueryState(row.id).enabled, row.whileLocked) << "GUI locked";
    }
    if (row.slot) {
      // With a document active and no lock, the empty slot is the only thing left that can disable
      // the command. FillSlots then fills all slots again for the rows that follow.
      row.slot->Reset();
      EXPECT_FALSE(Router().QueryState(row.id).enabled) << "empty slot";
      FillSlots();
    }
  }
  // The tablets: Wintab is never checked.
  EXPECT_EQ(Router().QueryState(35534).check, 0);
  // The command is disabled, so the attempt to run it must not leave a check mark behind.
  Router().Dispatch(35534);
  EXPECT_EQ(Router().QueryState(35534).check, 0);
}

TEST_F(CommandMap, SwitchingTable) {
  CVexaDoc* doc = OpenActiveDocument();
  ASSERT_NE(doc, nullptr);
  // A second document with a project of its own. Putting it into the measuring object before every
  // command gives each row the same start, whatever the command before it did.
  FakeDocument other;
  VxPrompts::SetMode(VxPrompts::Mode::Scripted);
  for (const Row& row : Rows()) {
    if (!RunInSwitchCheck(row.id)) continue;
    SCOPED_TRACE(row.id);
    CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(&other);
    // Without this the comparison below could pass for a row that does not switch, merely because
    // the exchange itself had failed.
    ASSERT_EQ(MeasureProject(), other.GetProject());
    EXPECT_TRUE(Router().Dispatch(row.id));
    // The check works in both directions: 35528 must bring in the active document's project, and
    // 35587 must leave the other one in place.
    EXPECT_EQ(MeasureProject() == doc->GetProject(), row.switches);
    // The modes leave a measure control behind: back to the plain one.
    CVexaAppBaseStatic::GetMeasureObject()->GetControl().SetMode(MeasModeSip);
  }
  // The other document is a local variable, while the measuring object is reached through a static
  // function and outlives it. It has to let go of the project before the document is destroyed.
  CVexaAppBaseStatic::NotifyCVexaDocRemoved(&other);
}

// While the GUI is locked the locked commands do nothing; new and open run.
TEST_F(CommandMap, LockedCommandsDoNothing) {
  CVexaDoc* doc = OpenActiveDocument();
  ASSERT_NE(doc, nullptr);
  FakeDocument other;
  CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(&other);
  {
    VexaAppLockGui lock;
    // In the table 35528 switches the project when it runs. Dispatch returning false and the
    // unchanged project together show that its handler was not reached.
    EXPECT_FALSE(Router().Dispatch(35528));
    EXPECT_EQ(MeasureProject(), other.GetProject());
    // The number is taken inside the lock, just before the new command, so the difference of one
    // can only come from that command.
    const size_t documents = App().GetDocManager()->GetDocuments().size();
    EXPECT_TRUE(Router().Dispatch(57600));
    EXPECT_EQ(App().GetDocManager()->GetDocuments().size(), documents + 1);
  }
  // The fake document ends with this test, so the measuring object has to release its project here
  // too.
  CVexaAppBaseStatic::NotifyCVexaDocRemoved(&other);
}

// "Extras" → "Sprache - Language…" opens the language tool's dialog in the
// running program, with or without a document; it does not note an install
// folder as the tool does.
TEST_F(CommandMap, LanguageEntryOpensTheLanguageDialog) {
  // The entry has to stand in each of the three menu tables, so it is there whichever of them the
  // window shows.
  for (int menu : {100, 669, 672}) {
    const std::vector<VxMenuDef> menus = VxMainMenuTable(menu);
    const auto extras =
        std::find_if(menus.begin(), menus.end(), [](const VxMenuDef& m) { return m.title == "E&xtras"; });
    // An ASSERT and not an EXPECT, because the next line reads through the iterator.
    ASSERT_NE(extras, menus.end());
    EXPECT_NE(std::find(extras->commands.begin(), extras->commands.end(), 35670u), extras->commands.end()) << menu;
  }
  EXPECT_EQ(VxCommandMenuText(35670), QString::fromUtf8("Sprache - Language…"));
  EXPECT_TRUE(Router().QueryState(35670).enabled);
  QString title;
  int entries = 0;
  // The answer is set up before the command runs, since Dispatch does not return while the modal
  // dialog is open. The function reads what the test needs and then closes the dialog. By the time
  // Dispatch returns, the variables it captured are filled.
  VxAnswerNextModal([&](QWidget* dialog) {
    title = dialog->windowTitle();
    entries = dialog->findChild<QListWidget*>("list1000")->count();
    QTest::mouseClick(dialog->findChild<QPushButton*>("button2"), Qt::LeftButton);
  });
  EXPECT_TRUE(Router().Dispatch(35670));
  EXPECT_EQ(title, "VEXAMETRiC 10 Sprache - Language");
  EXPECT_GE(entries, 1);  // German at least
  std::string folder;
  // LoadKey returning 0 means that nothing was read, so the command has not stored an install
  // folder.
  EXPECT_EQ(CRegistry().LoadKey("Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10", "VxTheoPath", folder), 0);
}

// "Extras" → "CAD-Beschriftung": the point label, the stamps and a stamp
// label open their dialogs without a document; OK stores the label and
// the stamps.
TEST_F(CommandMap, CadLabelEntriesOpenTheirDialogs) {
  for (int menu : {100, 669, 672}) {
    const std::vector<VxMenuDef> menus = VxMainMenuTable(menu);
    const auto extras =
        std::find_if(menus.begin(), menus.end(), [](const VxMenuDef& m) { return m.title == "E&xtras"; });
    ASSERT_NE(extras, menus.end());
    ASSERT_EQ(extras->subMenus.size(), 2u);
    EXPECT_EQ(extras->subMenus[0].title, "CAD-Beschriftung");
    EXPECT_EQ(extras->subMenus[1].title, QString::fromUtf8("CAD-Übertragung"));
    // Collects the ids of the submenus as well. The CAD commands are therefore found from "Extras"
    // although they stand one level deeper.
    const std::vector<unsigned> ids = VxMenuCommandIds(*extras);
    for (unsigned id : {38002u, 38003u, 38004u, 38005u, 38006u})
      EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
  }
  // The tables above are only the description. From here on the menu bar of the running window is
  // followed down to the submenu, to see that it was really built from them.
  QMenu* extras = nullptr;
  for (QAction* action : App().GetMainFrame()->menuBar()->actions())
    if (action->text() == "E&xtras") extras = action->menu();
  ASSERT_NE(extras, nullptr);
  QMenu* labels = nullptr;
  for (QAction* action : extras->actions())
    if (action->menu() && action->text() == "CAD-Beschriftung") labels = action->menu();
  ASSERT_NE(labels, nullptr);
  QStringList texts;
  for (QAction* action : labels->actions()) texts << action->text();
  // The lists are compared as a whole, so an additional entry or another order fails too.
  EXPECT_EQ(texts, (QStringList{"Punktbeschriftung...", "Stempel...", "Stempeltexte..."}));

  const std::string root = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo\\";
  // The text starts as "<missing>", which equals none of the expected values, so a value that
  // cannot be read fails the check and does not pass as empty.
  const auto value = [](const std::string& key, const char* name) {
    std::string text = "<missing>";
    CRegistry(HKEY_CURRENT_USER).LoadKey(key.c_str(), name, text);
    return text;
  };
  QString title;
  for (unsigned id : {38002u, 38003u, 38004u}) EXPECT_TRUE(Router().QueryState(id).enabled) << id;
  VxAnswerNextModal([&](QWidget* dialog) {
    title = dialog->windowTitle();
    auto* field = dialog->findChild<QPlainTextEdit*>("1949");
    ASSERT_NE(field, nullptr);
    // The text is stored in pieces, numbered from 0. "PtNr m" gives two of them: the token PtNr as
    // number 0 and the plain text " m" as number 1, with its leading blank kept. Hence the count
    // "2" and the value checked under "1_String".
    field->setPlainText("PtNr m");
    dialog->findChild<QPushButton*>("1")->click();
  });
  EXPECT_TRUE(Router().Dispatch(38002));
  EXPECT_EQ(title, QString::fromUtf8("Punktübertragung und Beschriftung"));
  EXPECT_EQ(value(root + "VexaPointString", "SequenzCount"), "2");
  EXPECT_EQ(value(root + "VexaPointString", "1_String"), " m");

  VxAnswerNextModal([&](QWidget* dialog) {
    // Here the object name is kept in the variable and not the window title, so the check below
    // compares it with a class name.
    title = dialog->objectName();
    dialog->findChild<QCheckBox*>("1952")->click();
    dialog->findChild<QPushButton*>("1")->click();
  });
  EXPECT_TRUE(Router().Dispatch(38003));
  EXPECT_EQ(title, "CDlgCADPunktnummer");
  EXPECT_EQ(value(root + "PointStampDataBase", "Active"), "1");
  EXPECT_EQ(value(root + "PointStampDataBase", "Size"), "2");

  VxAnswerNextModal([&](QWidget* dialog) {
    title = dialog->windowTitle();
    dialog->findChild<QPlainTextEdit*>("1516")->setPlainText("DeltaZ");
    // This dialog is left with the Escape key, sent to the slider, and not with button "1" as the
    // two before. The token of the label must be stored all the same.
    QTest::keyClick(dialog->findChild<QSlider*>("1709"), Qt::Key_Escape);
  });
  EXPECT_TRUE(Router().Dispatch(38004));
  EXPECT_EQ(title, QString::fromUtf8("Stempel messen und einfügen"));
  DeleteLater();
  EXPECT_EQ(value(root + "VxxxStempelString0", "0_Token"), "29");
}

// "Extras" → "CAD-Plugins registrieren…" opens the installer's dialog on
// the program's folder; closing it with "Beenden" registers nothing.
TEST_F(CommandMap, PluginEntryOpensTheInstallerDialog) {
  for (int menu : {100, 669, 672}) {
    const std::vector<VxMenuDef> menus = VxMainMenuTable(menu);
    const auto extras =
        std::find_if(menus.begin(), menus.end(), [](const VxMenuDef& m) { return m.title == "E&xtras"; });
    ASSERT_NE(extras, menus.end());
    EXPECT_NE(std::find(extras->commands.begin(), extras->commands.end(), 38501u), extras->commands.end()) << menu;
  }
  EXPECT_EQ(VxCommandMenuText(38501), QString::fromUtf8("CAD-Plugins registrieren…"));
  EXPECT_TRUE(Router().QueryState(38501).enabled);
  QString title, folder;
  VxAnswerNextModal([&](QWidget* dialog) {
    title = dialog->windowTitle();
    // The folder has to be read while the dialog is open. Only then is the button pressed that
    // closes it without registering anything.
    folder = dialog->findChild<QLineEdit*>("edit1006")->text();
    QTest::mouseClick(dialog->findChild<QPushButton*>("button2"), Qt::LeftButton);
  });
  EXPECT_TRUE(Router().Dispatch(38501));
  EXPECT_EQ(title, "VEXAMETRIC 10 - 64 Bit Applikationen in CAD registrieren");
  // Qt gives the program folder without a slash at the end, while the dialog shows it with one.
  EXPECT_EQ(folder, QCoreApplication::applicationDirPath() + "/");
  std::string value;
  EXPECT_EQ(CRegistry().LoadKey("Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10", "VxTheoPath", value), 0);
}

// A host's entry is asked before the framework's.
TEST_F(CommandMap, HostTableOverridesTheFramework) {
  // The document is needed for the last check: without one the framework's own 35587 is disabled,
  // and its return could not be told from the host's entry.
  ASSERT_NE(OpenActiveDocument(), nullptr);
  int hostRuns = 0;
  // The host gives a handler that counts its runs and an update handler that reports the command
  // as disabled. With a document open the framework would report it enabled, so the two answers
  // can be told apart.
  App().HostCommands().On(
      35587, [&] { ++hostRuns; }, [](VxCmdUI& ui) { ui.Enable(false); });
  EXPECT_FALSE(Router().QueryState(35587).enabled);
  // The host's handler runs although its update handler has just said disabled. That state is what
  // menus and buttons show, it does not hold back a host's handler.
  EXPECT_TRUE(Router().Dispatch(35587));
  EXPECT_EQ(hostRuns, 1);
  App().HostCommands().Remove(35587);
  // Once the host's entry is removed, the framework's entry answers again. The host's table only
  // stood in front of it and did not replace it.
  EXPECT_TRUE(Router().QueryState(35587).enabled);
}

// Unknown commands are disabled; an update handler alone does not make a
// command run; actions carry the id, text and shortcut and follow the
// states.
TEST_F(CommandMap, RouterRules) {
  EXPECT_FALSE(Router().QueryState(40000).enabled);
  EXPECT_FALSE(Router().Dispatch(40000));
  // Only an update handler is given. QueryState then reports enabled with a check mark, but
  // Dispatch still returns false, because there is nothing to run.
  App().HostCommands().OnUpdate(40000, [](VxCmdUI& ui) {
    ui.Enable(true);
    ui.SetCheck(1);
    ui.SetText(QStringLiteral("Neu\tStrg+Q"));
  });
  const VxCmdUI ui = Router().QueryState(40000);
  EXPECT_TRUE(ui.enabled);
  EXPECT_EQ(ui.check, 1);
  EXPECT_FALSE(Router().Dispatch(40000));

  QAction* open = Router().Action(57601);
  EXPECT_EQ(open->objectName(), QStringLiteral("57601"));
  EXPECT_EQ(open->text(), QStringLiteral("Ö&ffnen..."));
  EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
  // Asking twice gives the same object, so a menu and a toolbar can share one action and show the
  // same state.
  EXPECT_EQ(Router().Action(57601), open);
  QAction* reseau = Router().Action(35525);
  // The state is brought up to date by this call. Command 35525 needs a document, so the action is
  // disabled now and enabled after the second call, when a document is active.
  Router().UpdateActions({reseau});
  EXPECT_FALSE(reseau->isEnabled());
  ASSERT_NE(OpenActiveDocument(), nullptr);
  Router().UpdateActions({reseau});
  EXPECT_TRUE(reseau->isEnabled());

  QAction* custom = Router().Action(40000);
  Router().UpdateActions({custom});
  EXPECT_TRUE(custom->isChecked());
  // The update handler set "Neu\tStrg+Q", but only the part before the tab becomes the text of the
  // action.
  EXPECT_EQ(custom->text(), QStringLiteral("Neu"));
}

// The shortcut may be parted from the text by a tab or by a backspace character. The German "Strg"
// becomes "Ctrl" so that Qt can read the keys, while "Alt" stays as it is. The "&" of the text is
// kept.
TEST(MenuText, SplitsTextAndShortcut) {
  struct Case {
    const char* menu;
    const char* text;
    const char* keys;
  };
  const Case cases[] = {
      {"&Neu\tStrg+N", "&Neu", "Ctrl+N"},           {"Log Fenster\tAlt+L", "Log Fenster", "Alt+L"},
      {"Kopieren\bStrg+C", "Kopieren", "Ctrl+C"},   {"Rückgängig\tStrg+Z", "Rückgängig", "Ctrl+Z"},
      {"Reseaumessung...", "Reseaumessung...", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menu);
    const VxMenuText split = VxSplitMenuText(QString::fromUtf8(c.menu));
    EXPECT_EQ(split.text, QString::fromUtf8(c.text));
    // Key sequences are compared and not strings. An entry without a separator has to give an
    // empty one, which is what the empty keys column stands for.
    EXPECT_EQ(split.shortcut, QKeySequence(QString::fromUtf8(c.keys)));
  }
}
