// The orientation program's own commands, asked before the framework's:
// the orientation, point-cloud and mesh commands of its bars and menus.
// "Switch" takes the active document's project into the measuring object
// first (nothing happens without one); every command is disabled while a
// batch run holds the GUI lock, except new, open, printer setup and the
// exports.

#include "app/CVEXAMETRIC10App.h"

#include "compute/project/VxProject.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxModifierKeys.h"
#include "gui/framework/app/VxCommandTexts.h"
#include "gui/measure/VxMeasureGUI.h"
#include "imaging/overlays/VxAttributeHoughElements.h"

namespace {

void SetTexts() {
  const struct {
    unsigned id;
    const char* text;
    const char* tip;
  } texts[] = {
      {57664, "Info", "Programminformationen, Versionsnummer und Copyright anzeigen"},
      {36507, "Orientierungsmessung...", "Die Bilder interaktiv orientieren"},
      {36509, "Globale Orientierung...", "Alle Bilder gemeinsam ausgleichen"},
      {35523, "Punktmessung...", "Punkte in den Bildern messen"},
      {36514, "Kameradatei editieren...", "Die Kameradatei bearbeiten"},
      {36515, "Ergänzungsmessung", "Weitere Punkte in orientierten Bildern messen"},
      {36521, "Bildverband in ein neues Koordinatensystem überführen",
       "Den Bildverband in ein neues Koordinatensystem überführen"},
      {36522, "Photos automatisch orientieren", "Die Photos automatisch orientieren"},
      {36523, "Photos mit signalisierten Punkten automatisch orientieren und kalibrieren",
       "Die Photos über signalisierte Punkte orientieren und die Kamera kalibrieren"},
      {36524, "Projekt mit Bildmessungen automatisch orientieren",
       "Das Projekt mit seinen Bildmessungen automatisch orientieren"},
      {36508, "Hochdichte Punktewolke", "Hochdichte Punktewolke"},
      {36525, "Punkte vermaschen", "Eine Punktwolke vermaschen"},
      {36529, "Mit Vermaschung ein Orthophoto erzeugen", "Aus einer Vermaschung ein Orthophoto erzeugen"},
      {36530, "Volumen berechnen", "Das Volumen einer Vermaschung berechnen"},
      {36531, "Vermaschung optimieren", "Eine Vermaschung vereinfachen"},
      {57606, "Drucker&einrichtung...", "Den Drucker und seine Optionen wählen"},
  };
  // The literals hold umlauts as UTF-8, hence fromUtf8 for both strings. Commands handled below
  // but absent from the list, such as 35587 and 57600, get no texts here.
  for (const auto& t : texts) VxSetCommandTexts(t.id, QString::fromUtf8(t.text), QString::fromUtf8(t.tip));
}

// Every photo of the project.
template <class Visit>
void ForEachPhoto(VxProject* project, Visit visit) {
  // A null project means no visits, so callers can pass the result of measureProject() unchecked.
  if (!project) return;
  // Next() is read after the visit returns, so a visitor must not delete the photo it is given.
  for (VxPhoto* photo = project->GetPhotoList()->First(); photo; photo = photo->Next()) visit(photo);
}

}  // namespace

// Most entries pair an action with an update function that enables or greys the command. The
// helpers below build both as closures that hold copies of their arguments and this application's
// pointer, so they may run long after this function has returned, but not after the application is
// gone.
void CVEXAMETRIC10App::FillHostCommands(VxCommandTable& t) {
  SetTexts();
  // The measuring object's project after the switch; null without one.
  auto measureProject = [] {
    // Looked up afresh on each call, because the measuring object and its project may differ
    // between one command and the next.
    VxMeasureGUI* measure = GetMeasureObject();
    return measure ? measure->GetProject() : nullptr;
  };
  // Runs the action when the active document's project went in.
  auto switched = [this](std::function<void()> action) {
    // A result of 0 from TakeVxProject(1) drops the command silently: no message, and the action
    // is not called.
    return [this, action = std::move(action)] {
      if (TakeVxProject(1)) action();
    };
  };
  // Enabled with a project (and the measuring mode free, when given), and
  // only once the slot of its window is filled.
  auto project = [this](int mode = 0, const VxLauncherBase* slot = nullptr) {
    // The slot is kept as a pointer and asked at each update, so a launcher filled after this
    // table was built still enables its command.
    return [this, mode, slot](VxCmdUI& ui) {
      // Without a slot the launcher test is skipped. The update passes 0 to TakeVxProject where
      // the actions pass 1.
      bool enable = TakeVxProject(0) != 0 && (!slot || slot->IsSet());
      // Mode 0 means no mode test. 36507 passes 5, so it also needs a measuring object whose
      // CanRun accepts 5; 36509 passes 0 and is decided by project and launcher alone.
      if (enable && mode != 0) {
        VxMeasureGUI* measure = GetMeasureObject();
        enable = measure && measure->CanRun(static_cast<eVxMeasureMode>(mode));
      }
      ui.Enable(enable);
    };
  };
  // A dialog of the point-cloud bar on the measuring object's project.
  auto cloudDialog = [this, measureProject](std::function<void(VxProject*)> dialog) {
    return [this, measureProject, dialog = std::move(dialog)] {
      // Unlike in switched, the return value does not decide here: the dialog runs when the
      // measuring object has a project after this call, and it receives that project.
      TakeVxProject(1);
      if (VxProject* p = measureProject()) dialog(p);
    };
  };

  t.On(57664, [] { ExecuteDlgAbout(); });
  t.On(36507, switched([] { VxLaunch::RunOrientMeasure(GetMeasureObject()); }),
       project(5, &VxLaunch::RunOrientMeasure));
  // The sort must follow the launcher call, so that the list is put in order with whatever the
  // orientation left in it. It runs however that call ended, since no result is looked at.
  t.On(36509, switched([measureProject] {
         if (VxProject* p = measureProject()) {
           VxLaunch::RunGlobalOrientation(p);
           p->GetCooList()->Sort();
         }
       }),
       project(0, &VxLaunch::RunGlobalOrientation));
  // This command and the two after it bring their own CanDo test, so neither switched nor
  // project() is involved; a change to their conditions belongs in those members.
  t.On(
      35523, [this] { DoPointMeasure(); }, [this](VxCmdUI& ui) { ui.Enable(CanDoPointMeasure()); });
  t.On(
      35588, [this] { DoSaveAor(); }, [this](VxCmdUI& ui) { ui.Enable(CanDoSaveAor()); });
  t.On(
      35587, [this] { DoSaveImo(); }, [this](VxCmdUI& ui) { ui.Enable(CanDoSaveImo()); });
  t.On(36514, switched([] { VxLaunch::RunDlgEditCameraModal(GetMeasureObject()); }),
       project(0, &VxLaunch::RunDlgEditCameraModal));
  t.On(36515, switched([] { VxLaunch::RunDlgErgMessModeless(GetMeasureObject()); }),
       project(6, &VxLaunch::RunDlgErgMessModeless));
  t.On(36521, switched([] { VxLaunch::RunOrientNewCoordSys(GetMeasureObject()); }),
       project(0, &VxLaunch::RunOrientNewCoordSys));
  // The Ctrl key is read when the command is triggered, not when the menu is drawn. The debug
  // dialog takes no measuring object.
  t.On(36522, switched([] {
         if (VxGetModifierKeys().ctrl)
           VxLaunch::RunDlgAutoOrientDebug();
         else
           VxLaunch::RunDlgAutoOrient(GetMeasureObject(), false);
       }),
       project(5, &VxLaunch::RunDlgAutoOrient));
  // The keys are read once, so both tests see the same state. Without Ctrl the dialog opens, even
  // with Shift held. Ctrl alone finds or loads the Hough elements of each photo, and Ctrl+Shift
  // deletes them. No slot is passed to project(5), so the enabled state does not depend on the
  // dialog's launcher.
  t.On(36523, switched([measureProject] {
         const VxModifierKeys keys = VxGetModifierKeys();
         if (!keys.ctrl)
           VxLaunch::RunDlgAutoOrientTarget(GetMeasureObject());
         else if (keys.shift)
           ForEachPhoto(measureProject(), [](VxPhoto* photo) { VxAttributeHoughElements::Delete(photo); });
         else
           ForEachPhoto(measureProject(), [](VxPhoto* photo) { VxAttributeHoughElements::FindOrLoad(photo); });
       }),
       project(5));
  // Same launcher as 36522, with true instead of false as its second argument.
  t.On(36524, switched([] { VxLaunch::RunDlgAutoOrient(GetMeasureObject(), true); }),
       project(5, &VxLaunch::RunDlgAutoOrient));
  t.OnUnlocked(35609, &CVexaApp::OnExportCoo, &CVexaApp::OnUpdateExportCoo);
  t.On(36508, switched([] { VxLaunch::RunDlgHdCloud(GetMeasureObject()); }), project(5, &VxLaunch::RunDlgHdCloud));
  t.On(36525, cloudDialog([](VxProject* p) { VxLaunch::DoDlgTriangulatePointCloud(p); }),
       project(0, &VxLaunch::DoDlgTriangulatePointCloud));
  t.On(36529, cloudDialog([](VxProject* p) { VxLaunch::DoDlgMeshOrthoPhoto(p, false); }),
       project(0, &VxLaunch::DoDlgMeshOrthoPhoto));
  t.On(36530, cloudDialog([](VxProject* p) { VxLaunch::DoDlgMeshVolume(p); }), project(0, &VxLaunch::DoDlgMeshVolume));
  t.On(36531, cloudDialog([](VxProject* p) { VxLaunch::DoDlgSimplifyMesh(p); }),
       project(0, &VxLaunch::DoDlgSimplifyMesh));
  t.OnUnlocked(35661, &CVexaApp::OnExportVexaObjects, &CVexaApp::OnUpdateExportVexaObjects);
  const auto always = [](VxCmdUI& ui) { ui.Enable(true); };
  t.OnUnlocked(
      57600, [this] { OnFileNew(); }, always);
  t.OnUnlocked(
      57601, [this] { OnFileOpenVexaProject(); }, always);
  // The page is set up for a project's photos: greyed without one.
  t.OnUnlocked(
      57606, [] { VxLaunch::RunPageSetup(GetCurrentVexaProject()); },
      [](VxCmdUI& ui) { ui.Enable(GetCurrentVexaProject() != nullptr); });
}
