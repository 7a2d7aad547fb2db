// The command facade: conditions of every command, the GUI lock, the special
// mode, project switching, the show and hide operations, the side files and
// the Do layer.

#include "FrameworkTestSupport.h"

#include "core/model/VxPoint.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPhotoViewRedraw.h"
#include "gui/framework/CVexaAppBase.h"
#include "gui/images/CDlgDefineRegionOfInterest.h"
#include "gui/images/VxCommandFacade.h"
#include "gui/measure/VxMeasureGUI.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "imaging/overlays/VxAttributeHoughElements.h"
#include "match/dense/VxAttributeHdMeasure.h"
#include "match/features/VxAttributeImgFeature.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

using namespace framework_test;

namespace {

// A measuring object that records the hooks the facade calls.
class RecordingMeasure : public VxMeasureGUI {
 public:
  RecordingMeasure() : VxMeasureGUI(nullptr, 1) {}
  // Records the call and draws nothing. Id 0 and photo 5 without the flag give "AddImo 0 5 plain";
  // a null photo is written as 0.
  void AddImoAsDrawItemSymbol(unsigned int id, VxPhoto* photo, bool flag) override {
    calls.push_back("AddImo " + std::to_string(id) + " " + std::to_string(photo ? photo->GetId() : 0) + " " +
                    (flag ? "residuals" : "plain"));
  }
  // Same pattern as above: "DeleteImo 0 0 redraw" stands for id 0, no particular photo and a wish
  // to repaint.
  void DeleteImoDrawItemSymbol(unsigned int id, VxPhoto* photo, bool redraw) override {
    calls.push_back("DeleteImo " + std::to_string(id) + " " + std::to_string(photo ? photo->GetId() : 0) + " " +
                    (redraw ? "redraw" : "quiet"));
  }
  void ShowVxspPlanes(unsigned int id) override { calls.push_back("ShowVxsp " + std::to_string(id)); }
  void HideVxspPlanes(unsigned int id) override { calls.push_back("HideVxsp " + std::to_string(id)); }
  void DisplayEpipolarLine(VxPhoto*, bool show, bool) override {
    calls.push_back(show ? "Epipolar on" : "Epipolar off");
  }
  // Reads the mode at the time of the call, so the record also proves that the new mode was
  // already set when the hook ran.
  void MCModeChanged() override { calls.push_back("ModeChanged " + std::to_string(GetMode())); }
  void RestoreProgrammedDigiButtons() override { calls.push_back("RestoreButtons"); }

  std::vector<std::string> calls;
};

// Opens the facade's protected start with a given measuring object.
class TestFacade : public CVexaAppBase {
 public:
  // The plain pointer is taken before ownership moves to the facade. It is valid until
  // EndVexametric, so a test that ends the measuring context must not use it afterwards.
  static RecordingMeasure* Start() {
    auto measure = std::make_unique<RecordingMeasure>();
    RecordingMeasure* raw = measure.get();
    CVexaAppBaseStatic::StartVexametric(std::move(measure));
    return raw;
  }
};

class Facade : public FrameworkTest {
 protected:
  // Started, with the document's project in the measuring object.
  RecordingMeasure* StartWithProject() {
    RecordingMeasure* measure = TestFacade::Start();
    CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(&m_Doc);
    return measure;
  }
  // Belongs to the test and not to the measuring object, so its project and photos survive an end
  // and a new start within one test.
  FakeDocument m_Doc;
};

// A measure control of the mode on top of the stack.
void PushMode(VxMeasure* measure, eVxMeasureMode mode) {
  VxMeasureControl control;
  control.SetMode(mode);
  // The second argument puts the control on top of the stack, so the one below is kept.
  measure->SetControl(control, true);
}

// The high-level measuring modes may run.
void AllowHighLevelModes(VxMeasure* measure) {
  measure->EnableHLMeasureModes();
  // Changes the current control in place, in contrast to PushMode, so the stack does not grow.
  measure->GetControl().SetMode(MeasModeSip);
}

// A photo window that counts its repaints.
class CountingView : public VxPhotoViewLink, public VxRepaintableView {
 public:
  // The counter belongs to the test. The view just points to it, since the photo's attribute owns
  // the view and the test could not easily reach it there.
  explicit CountingView(int* count) : m_pCount(count) {}
  VxProject* GetProject() const override { return nullptr; }
  void CloseView() override {}
  bool RegenImageView() override { return false; }
  void SetWindowPosition() override {}
  bool SetAsMagnifierParent(VxPhoto*) override { return false; }
  bool FlashWindow() override { return false; }
  void PhotoWillBeDeleted(VxPhoto*) override {}
  // Repainting is what the tests count. The other overrides are there because the base classes
  // demand them, and they do nothing.
  void InvalidateView() override { ++*m_pCount; }

 private:
  int* m_pCount;
};

// The overload is picked by the slot's signature, which keeps the table rows short. Slots with
// other parameters are set in their row with a lambda of their own.
void FillSlot(VxLauncher<bool(VxMeasureGUI*)>& slot) {
  slot.Set([](VxMeasureGUI*) { return true; });
}
void FillSlot(VxLauncher<bool(VxProject*)>& slot) {
  slot.Set([](VxProject*) { return true; });
}

}  // namespace

// Every CanExecute condition: false without a measuring object, the project
// and mode conditions, and the slot of the command's window.
TEST_F(Facade, CanExecuteTable) {
  using Measure = VxMeasureGUI;
  // Describes one command by what can forbid it. The loop takes these conditions away or adds them
  // one at a time, so that an unexpected answer points to a single cause.
  struct Row {
    const char* name;
    std::function<bool()> canExecute;
    // Also the expected answer before a project is switched in: true here means that the command
    // must still refuse.
    bool needsProject;
    std::function<void()> fillSlot;       // null: the command has no slot
    std::function<void(Measure*)> allow;  // makes the mode condition true
    std::function<void(Measure*)> block;  // makes it false; null: none
  };
  auto none = [](Measure*) {};
  // Returns a function that pushes the given mode, because the mode is known now and the measuring
  // object only when the row runs.
  auto onStack = [](eVxMeasureMode mode) { return [mode](Measure* m) { PushMode(m, mode); }; };
  auto highLevel = [](Measure* m) { AllowHighLevelModes(m); };
  auto highLevelOff = [](Measure* m) { m->DisableHLMeasureModes(); };
  const Row rows[] = {
      {"ReseauMeasure", CVexaAppBaseStatic::CanExecuteReseauMeasure, true,
       [] { VxLaunch::RunReseauMeasure.Set([](VxMeasureGUI*, unsigned) { return true; }); }, none,
       onStack(MeasModeReseau)},
      {"DefineSip", CVexaAppBaseStatic::CanExecuteDefineSip, true,
       [] { VxLaunch::OpenDefineSipDialog.Set([](VxMeasureGUI*, std::function<void()>) { return true; }); }, none,
       [](Measure* m) { m->SetSpecialMode(static_cast<eVxMeasSpecial>(1)); }},
      {"DefineVxsp", CVexaAppBaseStatic::CanExecuteDefineVxsp, true, [] { FillSlot(VxLaunch::OpenDefineVxspByPoints); },
       none, onStack(MeasModeDefVxsp)},
      {"CutVxsp", CVexaAppBaseStatic::CanExecuteCutVxsp, true, [] { FillSlot(VxLaunch::OpenCutVxspDialog); }, none,
       onStack(MeasModeDefVxspBounds)},
      {"RegionsOfInterrest", CVexaAppBaseStatic::CanExecuteRegionsOfInterrest, true,
       [] { FillSlot(VxLaunch::OpenRegionsOfInterest); }, none, onStack(MeasModeDefVxspBounds)},
      {"DigitalVxsp", CVexaAppBaseStatic::CanExecuteDigitalVxsp, true,
       [] {
         // This command depends on two launchers, so both are filled.
         FillSlot(VxLaunch::RunDigitalVxsp);
         VxLaunch::DoDlgVxspDigital.Set([](VxDigitalVxspGUI*) { return true; });
       },
       none, nullptr},
      {"MeasureModeVxsp", CVexaAppBaseStatic::CanExecuteMeasureModeVxsp, false, nullptr, highLevel, highLevelOff},
      {"MeasureModeSip", CVexaAppBaseStatic::CanExecuteMeasureModeSip, false, nullptr, highLevel, highLevelOff},
      {"MeasureMode2Pic", CVexaAppBaseStatic::CanExecuteMeasureMode2Pic, false, nullptr, highLevel, highLevelOff},
      {"MeasureModeNPic", CVexaAppBaseStatic::CanExecuteMeasureModeNPic, false, nullptr, highLevel, highLevelOff},
      {"MeasureModeSipMesh", CVexaAppBaseStatic::CanExecuteMeasureModeSipMesh, false, nullptr, highLevel, highLevelOff},
      {"VexaSettings", CVexaAppBaseStatic::CanExecuteVexaSettings, false, [] { FillSlot(VxLaunch::RunSettingsSheet); },
       none, nullptr},
      {"ShowMeasureLog", CVexaAppBaseStatic::CanExecuteShowMeasureLog, true, [] { FillSlot(VxLaunch::ShowMeasureLog); },
       none, nullptr},
      {"PageSetup", CVexaAppBaseStatic::CanExecutePageSetup, false,
       [] { VxLaunch::RunPageSetup.Set([](VxProject*) {}); }, none, nullptr},
      {"ExportCoo", CVexaAppBaseStatic::CanExecuteExportCoo, true, [] { FillSlot(VxLaunch::RunExportCoo); }, none,
       nullptr},
      {"ExprotVexaObject", CVexaAppBaseStatic::CanExecuteExprotVexaObject, true,
       [] { FillSlot(VxLaunch::RunExportWizard); }, none, nullptr},
      {"DlgAbout", CVexaAppBaseStatic::CanExecuteDlgAbout, false,
       [] { VxLaunch::RunDlgAboutVexa.Set([](const QString&) {}); }, none, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The previous row leaves filled slots behind, so each row begins from a clean state.
    Clean();
    // Filled before the first check, so that the refusal there is due to the missing measuring
    // object and not to an empty slot.
    if (row.fillSlot) row.fillSlot();
    EXPECT_FALSE(row.canExecute()) << "without a measuring object";

    RecordingMeasure* measure = TestFacade::Start();
    // Rows with a mode condition have it satisfied first; otherwise the next check could fail for
    // the mode instead of the project.
    row.allow(measure);
    EXPECT_EQ(row.canExecute(), !row.needsProject) << "without a project";

    CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(&m_Doc);
    EXPECT_TRUE(row.canExecute()) << "project and slot";
    if (row.fillSlot) {
      // Empties the slots while project and mode are still right. They are filled again afterwards
      // so that the mode check does not see an empty slot.
      VxLauncherBase::ResetAll();
      EXPECT_FALSE(row.canExecute()) << "empty slot";
      row.fillSlot();
    }
    if (row.block) {
      // Comes last, because the change of mode is not undone within the row. The end below
      // discards the measuring object together with it.
      row.block(measure);
      EXPECT_FALSE(row.canExecute()) << "mode condition";
    }
    CVexaAppBaseStatic::EndVexametric();
  }
}

TEST_F(Facade, GuiLocksNest) {
  EXPECT_TRUE(CVexaAppBaseStatic::IsGuiEnabled());
  {
    // Locks are counted. This one makes 1, EnableGui(false) makes 2, and EnableGui(true) goes back
    // to 1, which is still locked. The end of the block brings 0.
    VexaAppLockGui outer;
    CVexaAppBaseStatic::EnableGui(false);
    EXPECT_FALSE(CVexaAppBaseStatic::IsGuiEnabled());
    CVexaAppBaseStatic::EnableGui(true);
    EXPECT_FALSE(CVexaAppBaseStatic::IsGuiEnabled());
  }
  EXPECT_TRUE(CVexaAppBaseStatic::IsGuiEnabled());
  // The surplus unlock is remembered and not cut off at zero: the count is now -1.
  CVexaAppBaseStatic::EnableGui(true);  // one unlock too many: still enabled
  EXPECT_TRUE(CVexaAppBaseStatic::IsGuiEnabled());
  // Makes up for the surplus unlock, -1 to 0, so the GUI stays enabled. The next call reaches 1
  // and locks.
  CVexaAppBaseStatic::EnableGui(false);
  EXPECT_TRUE(CVexaAppBaseStatic::IsGuiEnabled());
  CVexaAppBaseStatic::EnableGui(false);
  EXPECT_FALSE(CVexaAppBaseStatic::IsGuiEnabled());
  // Back to 0, so the lock does not outlast the test.
  CVexaAppBaseStatic::EnableGui(true);
}

// The single-photo plane dialog opens once until its end resets the mode.
TEST_F(Facade, DefineSipTwiceOpensOneDialog) {
  RecordingMeasure* measure = StartWithProject();
  int opened = 0;
  std::function<void()> dialogEnd;
  // Acts as a dialog that stays open: it returns at once and keeps the end callback, which the
  // test calls later as if the user had closed the window.
  VxLaunch::OpenDefineSipDialog.Set([&](VxMeasureGUI* m, std::function<void()> onEnd) {
    EXPECT_EQ(m, measure);
    ++opened;
    dialogEnd = std::move(onEnd);
    return true;
  });
  CVexaAppBaseStatic::ExecuteDefineSip();
  // Execute sets the special mode, and that mode is what makes CanExecuteDefineSip refuse.
  EXPECT_EQ(measure->GetSpecialMode(), 1);
  EXPECT_FALSE(CVexaAppBaseStatic::CanExecuteDefineSip());
  // Called in spite of the refusal, to show that Execute checks the condition itself and does not
  // rely on its caller.
  CVexaAppBaseStatic::ExecuteDefineSip();
  EXPECT_EQ(opened, 1);
  // The callback resets the special mode, which is the one thing that lets the dialog open again.
  dialogEnd();
  EXPECT_EQ(measure->GetSpecialMode(), 0);
  EXPECT_TRUE(CVexaAppBaseStatic::CanExecuteDefineSip());
  CVexaAppBaseStatic::ExecuteDefineSip();
  EXPECT_EQ(opened, 2);
}

TEST_F(Facade, ProjectSwitching) {
  RecordingMeasure* measure = TestFacade::Start();
  // A document with another class name must not be taken for a project document.
  FakeDocument other("CDocument");
  EXPECT_EQ(CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(&other), nullptr);
  EXPECT_EQ(CVexaAppBaseStatic::GetCurrentVexaDoc(), nullptr);
  EXPECT_EQ(measure->GetProject(), nullptr);

  // The return value is the project that was in before, and here there was none.
  EXPECT_EQ(CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(&m_Doc), nullptr);
  EXPECT_EQ(CVexaAppBaseStatic::GetCurrentVexaDoc(), &m_Doc);
  EXPECT_EQ(measure->GetProject(), m_Doc.GetProject());
  EXPECT_EQ(CVexaAppBaseStatic::GetCurrentVexaProject(), m_Doc.GetProject());

  // The foreign class changes nothing; a null document answers the project.
  EXPECT_EQ(CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(&other), nullptr);
  EXPECT_EQ(CVexaAppBaseStatic::GetCurrentVexaDoc(), &m_Doc);
  // The cast gives the null a type, so that the overload for documents is chosen. The call is a
  // pure question: the next switch still finds the project of m_Doc in place.
  EXPECT_EQ(CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(static_cast<VxFrameworkDocument*>(nullptr)),
            m_Doc.GetProject());

  FakeDocument second;
  // Returns the replaced project, while the measuring object already holds the new one.
  EXPECT_EQ(CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(&second), m_Doc.GetProject());
  EXPECT_EQ(measure->GetProject(), second.GetProject());

  // A document in the background goes without touching the current one. The removal of the current
  // document takes both the document and the project out.
  CVexaAppBaseStatic::NotifyCVexaDocRemoved(&m_Doc);  // not the current one
  EXPECT_EQ(CVexaAppBaseStatic::GetCurrentVexaDoc(), &second);
  CVexaAppBaseStatic::NotifyCVexaDocRemoved(&second);
  EXPECT_EQ(CVexaAppBaseStatic::GetCurrentVexaDoc(), nullptr);
  EXPECT_EQ(measure->GetProject(), nullptr);
}

// Object points on the photos: the selected ones when asked and some are,
// else all of them.
TEST_F(Facade, ShowCooListChoosesThePoints) {
  StartWithProject();
  VxPointList* points = m_Doc.GetProject()->GetCooList();
  for (unsigned int id : {1u, 2u, 3u}) points->Add(new VxPoint(id, id, 0, 0));
  std::vector<unsigned int> shown;
  // Copies the ids during the call, so the test does not depend on how long the passed list lives.
  // Clearing first leaves the result of the last call alone.
  VxLaunch::ShowSuperimposedPoints.Set([&](VxProject*, const VxPointList& list) {
    shown.clear();
    for (const VxPoint* p = list.First(); p; p = p->Next()) shown.push_back(p->GetId());
  });
  // Selected points are asked for but none is selected, so all three are shown instead of an empty
  // list.
  CVexaAppBaseStatic::ExecuteShowCooList(true);
  EXPECT_EQ(shown, (std::vector<unsigned int>{1, 2, 3}));
  // Flag 2 is what marks the point as selected for this command.
  points->Find(2u)->SetFlag(2);
  CVexaAppBaseStatic::ExecuteShowCooList(true);
  EXPECT_EQ(shown, (std::vector<unsigned int>{2}));
  // Point 2 is still flagged, but without the wish for the selection the flag plays no part.
  CVexaAppBaseStatic::ExecuteShowCooList(false);
  EXPECT_EQ(shown, (std::vector<unsigned int>{1, 2, 3}));
}

// Alt, Ctrl and Shift choose what the show and hide commands do.
TEST_F(Facade, ModifierDispatch) {
  RecordingMeasure* measure = StartWithProject();
  // One photo with id 5, so the recorded calls can name it: "AddImo 0 5 plain".
  m_Doc.GetProject()->AddPhoto(VxPhoto(5));
  std::vector<std::string> overlays;
  // The comma expression records the call and then answers false, as if there were nothing to
  // show.
  VxLaunch::ShowFeatureOverlay.Set([&](VxPhoto*) { return overlays.emplace_back("features on"), false; });
  VxLaunch::HideFeatureOverlay.Set([&](VxPhoto*) { return overlays.emplace_back("features off"), false; });
  VxLaunch::ShowSuperimposedPoints.Set([&](VxProject*, const VxPointList&) { overlays.emplace_back("points on"); });
  VxLaunch::HideSuperimposedPoints.Set([&](VxProject*) { overlays.emplace_back("points off"); });

  // Overlay and measuring object are both checked in each round, so a command that took two
  // branches would be noticed.
  struct Case {
    VxModifierKeys keys;
    bool show;
    std::string overlay;      // "" when none
    std::string measureCall;  // last call of the measuring object, "" when none
  };
  // The first flag leads to the features, the second to the points, and with neither the measuring
  // object is called; there the third flag picks residuals. With all three set the first one wins,
  // so the order of the checks matters.
  const Case cases[] = {
      {{true, false, false}, true, "features on", ""},
      {{false, true, false}, true, "points on", ""},
      {{true, true, true}, true, "features on", ""},
      {{false, false, false}, true, "", "AddImo 0 5 plain"},
      {{false, false, true}, true, "", "AddImo 0 5 residuals"},
      {{true, false, false}, false, "features off", ""},
      {{false, true, false}, false, "points off", ""},
      {{false, false, true}, false, "", "DeleteImo 0 0 redraw"},
  };
  for (const Case& c : cases) {
    overlays.clear();
    // Earlier rounds and the start have recorded calls too, and a leftover would hide a missing
    // call.
    measure->calls.clear();
    VxSetModifierKeySource([&] { return c.keys; });
    if (c.show)
      CVexaAppBaseStatic::ExecuteShowImoOrCooList();
    else
      CVexaAppBaseStatic::ExecuteHideImoOrCooList();
    // Compares the last record, because showing may call the measuring object more than once.
    EXPECT_EQ(overlays.empty() ? "" : overlays.back(), c.overlay);
    EXPECT_EQ(measure->calls.empty() ? "" : measure->calls.back(), c.measureCall);
  }
}

TEST_F(Facade, MeasureModesAndProgrammedButtons) {
  RecordingMeasure* measure = StartWithProject();
  AllowHighLevelModes(measure);
  // Enabling the modes and switching the project may already have called hooks, and the exact list
  // below must hold the calls of one command.
  measure->calls.clear();
  CVexaAppBaseStatic::ExecuteMeasureModeVxsp();
  EXPECT_EQ(measure->GetMode(), MeasModeVxsp);
  // The planes are shown before the change of mode is announced. The order is part of the check,
  // and the number in the second entry is the new mode.
  EXPECT_EQ(measure->calls, (std::vector<std::string>{"ShowVxsp 0", "ModeChanged 100"}));
  CVexaAppBaseStatic::ExecuteMeasureMode2Pic();
  EXPECT_EQ(measure->GetMode(), MeasMode2Pic);
  // The qualified name asks the control stack for its count and not another base of the measuring
  // object.
  const int depth = measure->VxMeasureControlStack::Count();
  CVexaAppBaseStatic::ExecuteProgrammButtons();
  // The button mode lies on top of the two-photo mode instead of replacing it, so that the earlier
  // mode can be returned to.
  EXPECT_EQ(measure->VxMeasureControlStack::Count(), depth + 1);
  EXPECT_EQ(measure->GetMode(), MeasModeProgrammButton);
}

// The side files go beside the project file; a project without a file name
// writes nothing when nobody can be asked, or where the user says.
TEST_F(Facade, SideFiles) {
  LogCapture log;
  StartWithProject();
  // Without a file name there is no place to derive the side file from, which leads to the two
  // cases that follow.
  m_Doc.GetProject()->SetProjectFilename("");
  // With nobody to ask, the command has to give up with a log entry instead of waiting for an
  // answer.
  VxPrompts::SetMode(VxPrompts::Mode::Unattended);
  EXPECT_FALSE(CVexaAppBaseStatic::ExecuteSaveImo());
  EXPECT_EQ(log.Count("keine imo-Datei geschrieben", 2), 1);
  // An empty base name would give a file called just ".imo" in the current folder, so its absence
  // is checked.
  EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + "/.imo"));

  VxPrompts::SetMode(VxPrompts::Mode::Scripted);
  const QString chosen = QDir::tempPath() + "/chosen.imo";
  // In this mode the queued answer takes the place of the file dialog, and the given path is used
  // as it is.
  VxPrompts::QueueAnswer(chosen);
  EXPECT_TRUE(CVexaAppBaseStatic::ExecuteSaveImo());
  EXPECT_TRUE(QFileInfo::exists(chosen));

  const QString project = QDir::tempPath() + "/side/Fassade.pro";
  // The folder must exist before the command runs, since the test expects the file beside the
  // project.
  QDir().mkpath(QDir::tempPath() + "/side");
  m_Doc.GetProject()->SetProjectFilename(project.toUtf8().constData());
  // Nothing is queued here: with a project name there is no need to ask, and Fassade.pro leads to
  // Fassade.imo in the same folder.
  EXPECT_TRUE(CVexaAppBaseStatic::ExecuteSaveImo());
  EXPECT_TRUE(QFileInfo::exists(QDir::tempPath() + "/side/Fassade.imo"));
  CVexaAppBaseStatic::ExecuteSaveAor();
  // Either result is accepted: the file is there, or its failure was logged once. A silent failure
  // is not.
  EXPECT_TRUE(QFileInfo::exists(QDir::tempPath() + "/side/Fassade.aor") ||
              log.Count("Fassade.aor konnte nicht geschrieben werden.", 2) == 1);
}

// The Do layer takes the active document's project in first; CanDo only
// looks.
TEST_F(Facade, DoLayerSwitchesTheProjectIn) {
  // The Do and CanDo functions are called on an object, unlike the static Execute functions, so
  // the test needs one.
  TestFacade app;
  RecordingMeasure* measure = TestFacade::Start();
  std::vector<std::string> opened;
  VxLaunch::RunReseauMeasure.Set([&](VxMeasureGUI* m, unsigned int id) {
    // Checked inside the launcher, because the project has to be in before the window opens and
    // not merely after the command.
    EXPECT_EQ(m->GetProject(), m_Doc.GetProject());
    opened.push_back("reseau " + std::to_string(id));
    return true;
  });
  VxLaunch::OpenCutVxspDialog.Set([&](VxMeasureGUI*) { return opened.emplace_back("cut"), true; });
  VxLaunch::OpenRegionsOfInterest.Set([&](VxMeasureGUI*) { return opened.emplace_back("regions"), true; });
  VxLaunch::OpenPointMeasure.Set([&](VxMeasureGUI*) { return opened.emplace_back("points"), true; });

  // The slot is filled and a measuring object exists, but no source for the active document is set
  // yet.
  EXPECT_FALSE(app.CanDoReseauMeasure()) << "no active document";
  app.DoReseauMeasure(3);
  EXPECT_TRUE(opened.empty());

  // Makes m_Doc the active document without switching anything, so the difference between asking
  // and doing becomes visible.
  VxLaunch::ActiveDocument.Set([&]() -> VxFrameworkDocument* { return &m_Doc; });
  EXPECT_FALSE(app.CanDoReseauMeasure()) << "CanDo does not switch the project in";
  EXPECT_EQ(measure->GetProject(), nullptr);
  // The same call that did nothing before now switches the project in and then opens the window.
  app.DoReseauMeasure(3);
  EXPECT_EQ(measure->GetProject(), m_Doc.GetProject());
  EXPECT_TRUE(app.CanDoReseauMeasure());

  // With the second key held, the command for cutting opens the regions instead. The keys are read
  // at the time of the call, so changing the source between the two calls is enough.
  VxSetModifierKeySource([] { return VxModifierKeys{false, true, false}; });
  app.DoCutVxsp();
  VxSetModifierKeySource([] { return VxModifierKeys{}; });
  app.DoCutVxsp();

  EXPECT_TRUE(app.CanDoPointMeasure());
  // Measuring points and the high-level modes exclude each other. The following Do call must leave
  // no entry in the list.
  measure->EnableHLMeasureModes();
  EXPECT_FALSE(app.CanDoPointMeasure());
  app.DoPointMeasure();
  measure->DisableHLMeasureModes();
  app.DoPointMeasure();
  // Four entries for six calls: the first and the blocked point measurement are missing, and the
  // order shows which key state opened which window.
  EXPECT_EQ(opened, (std::vector<std::string>{"reseau 3", "regions", "cut", "points"}));
}

// The overlay commands load the photos' attributes (features only where a
// keypoint file exists, ellipses renewed from the target file), remove them
// again, and repaint each changed photo's window once.
TEST_F(Facade, OverlayCommandsLoadAndRemoveThePhotosAttributes) {
  StartWithProject();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  VxProject* project = m_Doc.GetProject();
  // One counter per photo, so a repaint of the wrong window is noticed.
  int repaints[2] = {0, 0};
  VxPhoto* photos[2];
  for (int i = 0; i < 2; ++i) {
    // Kept in a variable because constData points into it and the photo's name is built from that
    // pointer.
    const QByteArray file = (dir.path() + QStringLiteral("/p%1.jpg").arg(i)).toUtf8();
    photos[i] = project->AddPhoto(VxPhoto(static_cast<unsigned int>(i + 1), String(file.constData())));
    // Gives the photo a window that counts, which is how the commands reach it for repainting.
    photos[i]->AddAttribute(new VxAttributeGUI(std::make_unique<CountingView>(&repaints[i])));
  }
  VxImgFeatures keypoints;
  // Three keypoints are written for the first photo and none for the second, so the two photos
  // must behave differently when features are loaded.
  keypoints.GetLevel(2).resize(3);
  ASSERT_TRUE(keypoints.Write(VxKeypointFilePath(photos[0])));

  using Has = std::function<bool(VxPhoto*)>;
  const Has features = [](VxPhoto* p) { return VxAttributeImgFeature::Find(p) != nullptr; };
  const Has ellipses = [](VxPhoto* p) { return VxAttributeHoughElements::Find(p) != nullptr; };
  const Has dense = [](VxPhoto* p) { return VxAttributeHdMeasure::Find(p) != nullptr; };
  // Answers whether the ellipse attribute still holds the point added by the test. A freshly
  // loaded attribute lacks it, so this tells keeping from renewing.
  auto marked = [](VxPhoto* p) {
    const VxAttributeHoughElements* a = VxAttributeHoughElements::Find(p);
    return a && a->GetIdentified().Count() == 1;
  };
  // Index 0 stands for the first photo and index 1 for the second, both for the presence and for
  // the repaints.
  struct Step {
    const char* name;
    std::function<void()> run;
    Has has;
    bool expected[2];
    int repainted[2];
  };
  // The steps build on each other and cannot be reordered. Showing features repaints both photos
  // though one gets them, while hiding repaints just the photo that had some. The added mark
  // survives a show with false and disappears with true, where the attribute is renewed. A second
  // hide finds nothing and repaints nothing.
  const Step steps[] = {
      {"show features", [] { CVexaAppBaseStatic::ExecuteShowAutoMeasures(); }, features, {true, false}, {1, 1}},
      {"hide features", [] { CVexaAppBaseStatic::ExecuteHideAutoMeasures(); }, features, {false, false}, {1, 0}},
      {"show ellipses", [] { CVexaAppBaseStatic::ExecuteShowEllipse(false); }, ellipses, {true, true}, {1, 1}},
      {"mark one",
       [&] { VxAttributeHoughElements::Find(photos[0])->GetIdentified().Add(new VxPoint(9, 1.0, 2.0, 0.0)); },
       marked,
       {true, false},
       {0, 0}},
      {"show ellipses again", [] { CVexaAppBaseStatic::ExecuteShowEllipse(false); }, marked, {true, false}, {1, 1}},
      {"renew ellipses", [] { CVexaAppBaseStatic::ExecuteShowEllipse(true); }, marked, {false, false}, {1, 1}},
      {"hide ellipses", [] { CVexaAppBaseStatic::ExecuteHideEllipse(); }, ellipses, {false, false}, {1, 1}},
      {"hide ellipses again", [] { CVexaAppBaseStatic::ExecuteHideEllipse(); }, ellipses, {false, false}, {0, 0}},
      {"show dense", [] { CVexaAppBaseStatic::ExecuteShowHdPt(); }, dense, {true, true}, {1, 1}},
      {"hide dense", [] { CVexaAppBaseStatic::ExecuteHideHdPt(); }, dense, {false, false}, {1, 1}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Set to zero before the step, so the counts belong to this step alone.
    repaints[0] = repaints[1] = 0;
    step.run();
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(step.has(photos[i]), step.expected[i]) << "photo " << i + 1;
      EXPECT_EQ(repaints[i], step.repainted[i]) << "photo " << i + 1;
    }
  }
  // The features were hidden in the second step, and no later overlay command may have brought
  // them back.
  EXPECT_EQ(VxAttributeImgFeature::Find(photos[0]), nullptr);
}

// The regions-of-interest command opens the one dialog over the project's
// photos; it closes before the project leaves the measuring object and
// before the measuring object ends, taking its measure control with it.
TEST_F(Facade, RegionsDialogFollowsTheProject) {
  struct Case {
    const char* name;
    std::function<void(FakeDocument&)> leave;
  };
  // Outlives the rounds, because one of them leaves its project in the measuring object.
  FakeDocument other;
  // Three ways for the project to leave. The first two keep the measuring object, the last one
  // destroys it.
  const Case cases[] = {
      {"document removed", [](FakeDocument& doc) { CVexaAppBaseStatic::NotifyCVexaDocRemoved(&doc); }},
      {"other project switched in", [&](FakeDocument&) { CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(&other); }},
      {"end", [](FakeDocument&) { CVexaAppBaseStatic::EndVexametric(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingMeasure* measure = StartWithProject();
    // The document is shared by the rounds, so the photos are added in the first one and found
    // again in the others.
    if (!m_Doc.GetProject()->FirstPhoto()) {
      m_Doc.GetProject()->AddPhoto(VxPhoto(4));
      m_Doc.GetProject()->AddPhoto(VxPhoto(8));
    }
    // Taken before the dialog puts its control on the stack, so the check after closing can show
    // that nothing is left behind.
    const int depth = measure->VxMeasureControlStack::Count();
    ASSERT_TRUE(CVexaAppBaseStatic::CanExecuteRegionsOfInterrest());
    CVexaAppBaseStatic::ExecuteRegionsOfInterrest();
    CDlgDefineRegionOfInterest* dialog = CDlgDefineRegionOfInterest::Current();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetCurrentPhoto(), m_Doc.GetProject()->FirstPhoto());
    EXPECT_EQ(measure->GetMode(), MeasModeRegionOfInterest);
    // A second call must keep the open dialog and not create another one, hence the comparison of
    // the pointers.
    CVexaAppBaseStatic::ExecuteRegionsOfInterrest();
    EXPECT_EQ(CDlgDefineRegionOfInterest::Current(), dialog);

    c.leave(m_Doc);
    // The dialog works on the project's photos, so it has to be gone once the project is.
    EXPECT_EQ(CDlgDefineRegionOfInterest::Current(), nullptr);
    // After the last case the measuring object no longer exists and its pointer must not be used.
    // In the other cases it is ended here, so that the next round starts anew.
    if (CVexaAppBaseStatic::GetMeasureObject()) {
      EXPECT_EQ(measure->VxMeasureControlStack::Count(), depth);
      CVexaAppBaseStatic::EndVexametric();
    }
  }
}

// The image windows reach the facade through their command interface while
// the measuring context runs; each routed command and test is the facade's
// own.
TEST_F(Facade, ImageWindowsRouteTheirCommandsHere) {
  // Before the start there is no facade for the image windows, and the question about the GUI then
  // answers no instead of failing.
  EXPECT_EQ(VxGetCommandFacade(), nullptr);
  EXPECT_FALSE(VxIsGuiEnabled());
  RecordingMeasure* measure = StartWithProject();
  VxCommandFacade* facade = VxGetCommandFacade();
  ASSERT_NE(facade, nullptr);
  EXPECT_TRUE(VxIsGuiEnabled());
  {
    // The image windows must see the same lock count as the facade, so a lock taken here shows
    // through their function.
    VexaAppLockGui lock;
    EXPECT_FALSE(VxIsGuiEnabled());
  }
  m_Doc.GetProject()->AddPhoto(VxPhoto(5));

  std::vector<std::string> calls;
  // Makes a launcher that takes arguments of any kind, records its name and reports success. One
  // helper thus fits slots with different signatures; those that return nothing or need an
  // argument are written out.
  auto record = [&](const char* name) { return [&calls, name](auto&&...) { return calls.emplace_back(name), true; }; };
  VxLaunch::OpenCutVxspDialog.Set(record("cut"));
  VxLaunch::RunDigitalVxsp.Set(record("digital"));
  // Filled without a record, because the command for digital planes needs this slot as well as the
  // one above.
  VxLaunch::DoDlgVxspDigital.Set([](VxDigitalVxspGUI*) { return true; });
  VxLaunch::OpenDefineVxspByPoints.Set(record("points"));
  VxLaunch::OpenDefineVxspByCircle.Set(record("circle"));
  VxLaunch::OpenDefineVxspByDist.Set(record("dist"));
  VxLaunch::OpenDefineVxspByParallel.Set(record("parallel"));
  VxLaunch::ShowMeasureLog.Set(record("log"));
  VxLaunch::OpenDefineSipDialog.Set(record("sip"));
  VxLaunch::RunSettingsSheet.Set(record("settings"));
  VxLaunch::RunReseauMeasure.Set(
      [&](VxMeasureGUI*, unsigned int id) { return calls.emplace_back("reseau " + std::to_string(id)), true; });
  VxLaunch::RunDlgAboutVexa.Set([&](const QString&) { calls.emplace_back("about"); });
  VxLaunch::ShowPhotoIdLabel.Set([&](VxPhoto*, bool show) { calls.emplace_back(show ? "id on" : "id off"); });
  VxLaunch::OpenRegionsOfInterest.Set(record("regions"));
  VxLaunch::InsertVexaDocument.Set(record("insert"));
  // No key is held, so the show and hide commands take their plain branch and cutting does not
  // turn into the regions.
  VxSetModifierKeySource([] { return VxModifierKeys{}; });

  using C = VxFacadeCommand;
  struct Row {
    C command;
    std::string call;  // the slot's or the measuring object's last record
  };
  // Pairs each routed command with the trace it must leave, so two commands swapped in the routing
  // would fail in both rows.
  const Row rows[] = {
      {C::ExecuteCutVxsp, "cut"},
      {C::ExecuteDigitalVxsp, "digital"},
      {C::ExecuteDefineVxspByPoints, "points"},
      {C::ExecuteDefineVxspByCircle, "circle"},
      {C::ExecuteDefineVxspByDist, "dist"},
      {C::ExecuteDefineVxspByParallel, "parallel"},
      {C::ExecuteHideVxspPlanes, "HideVxsp 0"},
      {C::ExecuteShowVxspPlanes, "ShowVxsp 0"},
      {C::ExecuteShowImoOrCooList, "AddImo 0 5 plain"},
      {C::ExecuteHideImoOrCooList, "DeleteImo 0 0 redraw"},
      {C::ExecuteShowMeasureLog, "log"},
      {C::ExecuteDefineSip, "sip"},
      {C::ExecuteVexaSettings, "settings"},
      {C::ExecuteReseauMeasure, "reseau 0"},
      {C::InsertVexaDocument, "insert"},
      {C::ExecuteDlgAbout, "about"},
      {C::ExecuteShowPhotoId, "id on"},
      {C::ExecuteHidePhotoId, "id off"},
      {C::ExecuteShowEpipolarLine, "Epipolar on"},
      {C::ExecuteHideEpipolarLine, "Epipolar off"},
      {C::ExecuteRegionsOfInterrest, "regions"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(VxFacadeName(row.command));
    calls.clear();
    measure->calls.clear();
    // The row for the single-photo plane leaves its special mode set, since nobody calls its end
    // callback. Without the reset that mode would still be in force for the rows after it.
    measure->SetSpecialMode(MeasSpecialNone);
    facade->Execute(row.command);
    // A slot's record goes first. If no slot was called, the calls of the measuring object are
    // looked at, as for the planes, the epipolar line and the object points.
    const std::vector<std::string>& got = calls.empty() ? measure->calls : calls;
    EXPECT_EQ(got.empty() ? "" : got.back(), row.call);
  }

  // Mode commands and the tests answer as the facade does.
  AllowHighLevelModes(measure);
  facade->Execute(C::ExecuteMeasureMode2Pic);
  // Mode commands call no launcher, so they are checked by the mode they leave.
  EXPECT_EQ(measure->GetMode(), MeasMode2Pic);
  facade->Execute(C::ExecuteProgrammButtons);
  EXPECT_EQ(measure->GetMode(), MeasModeProgrammButton);
  // Compared with the facade's own answer and not with a fixed value, because the point is that
  // both ask the same condition.
  EXPECT_EQ(facade->CanExecute(VxFacadeTest::CanExecuteCutVxsp), CVexaAppBaseStatic::CanExecuteCutVxsp());
  EXPECT_TRUE(facade->CanExecute(VxFacadeTest::CanExecuteReseauMeasure));
  // Empties one slot, so the same question has to change from yes to no.
  VxLaunch::RunReseauMeasure.Reset();
  EXPECT_FALSE(facade->CanExecute(VxFacadeTest::CanExecuteReseauMeasure));
  EXPECT_EQ(facade->GetCurrentVexaProject(), m_Doc.GetProject());

  CVexaAppBaseStatic::EndVexametric();
  // The end has to withdraw the interface, otherwise the image windows would go on calling a
  // facade without a measuring object.
  EXPECT_EQ(VxGetCommandFacade(), nullptr);
}
