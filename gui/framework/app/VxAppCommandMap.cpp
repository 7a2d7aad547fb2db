// The application's command map: the commands of the main window's menus
// and tool bars that no frame or view answers. Each handler takes the
// active document's project into the measuring object ("switch") and calls
// the command facade; each update handler asks the facade.

#include "cad/setup/ui/VxPlugInst.h"
#include "compute/project/VxProject.h"
#include "gui/cad/DlgCadBridges.h"
#include "gui/cad/VxCadPointStempelDatabase.h"
#include "gui/cad/wizard/CDlgVexaToCadWizzard.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxModifierKeys.h"
#include "gui/framework/CVexaSettings.h"
#include "gui/framework/app/CVexaApp.h"
#include "gui/framework/app/VxCadLauncher.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/VxVexaFileDialogs.h"
#include "gui/framework/mainframe/CVexaMainFrame.h"
#include "gui/measure/VxMeasureGUI.h"
#include "mfcutil/resources/CVexaLangDlg.h"

#include <QApplication>

void CVexaApp::FillFrameworkCommands(VxCommandTable& t) {
  // Runs the facade command after the active document's project went in.
  auto switched = [this](std::function<void()> execute) {
    return [this, execute = std::move(execute)] {
      if (TakeVxProject(1)) execute();
    };
  };
  // Enabled with an active document and the facade's condition.
  auto project = [this](std::function<bool()> condition = nullptr) {
    return [this, condition = std::move(condition)](VxCmdUI& ui) {
      ui.Enable(TakeVxProject(0) && (!condition || condition()));
    };
  };
  const auto showImos = project();
  const auto updateVxspPoint = project(&CanExecuteDefineVxsp);
  const auto updateVxspParallel = [](VxCmdUI& ui) { ui.Enable(CanExecuteDigitalVxsp()); };
  const auto updateSaveImo = [](VxCmdUI& ui) { ui.Enable(HasProject()); };
  const auto alwaysEnabled = [](VxCmdUI& ui) { ui.Enable(true); };

  // Side files of the project, without switching.
  t.On(
      35587, [] { ExecuteSaveImo(); }, updateSaveImo);
  t.On(
      35588, [] { ExecuteSaveAor(); }, updateSaveImo);

  // Tablets.
  t.On(
      35531,
      [] {
        if (IsSerialDigitizerRunning())
          StopSerialDigitizer();
        else
          StartSerialDigitizer();
      },
      [this](VxCmdUI& ui) {
        // Greyed while the tablet support is not built: a click would do nothing.
        ui.Enable(TakeVxProject(0) != 0 && (IsSerialDigitizerRunning() || CanStartSerialDigitizer()));
        if (ui.enabled) ui.SetCheck(IsSerialDigitizerRunning() ? 1 : 0);
      });
  t.On(
      35534,
      [] {
        if (IsWintabDigitizerRunning())
          StopWintabDigitizer();
        else
          StartWintabDigitizer();
      },
      // Wintab is a Windows interface: on this system the entry stays greyed.
      [](VxCmdUI& ui) { ui.Enable(false); });

  // The DDE client of the outside measuring program "MOBI": its points
  // become 3-D digitizer input.
  t.On(
      35530,
      [] {
        if (VxMeasureGUI* measure = GetMeasureObject()) measure->ToggleDdeClient("MOBI");
      },
      [](VxCmdUI& ui) {
        VxMeasureGUI* measure = GetMeasureObject();
        ui.Enable(measure != nullptr);
        if (measure) ui.SetCheck(measure->IsDdeClientConnected() ? 1 : 0);
      });

  // Measuring and planes.
  t.On(35525, switched([] { ExecuteReseauMeasure(0); }), project(&CanExecuteReseauMeasure));
  t.On(35529, switched(&ExecuteDefineSip), project(&CanExecuteDefineSip));
  t.On(35512, switched(&ExecuteDefineVxspByPoints), updateVxspPoint);
  t.On(35612, switched(&ExecuteDefineVxspByCircle), updateVxspPoint);
  t.On(35513, switched(&ExecuteDefineVxspByDist), updateVxspPoint);
  t.On(35595, switched(&ExecuteDefineVxspByParallel), updateVxspParallel);
  t.On(35510, switched([] {
         if (VxGetModifierKeys().ctrl)
           ExecuteRegionsOfInterrest();
         else
           ExecuteCutVxsp();
       }),
       project(&CanExecuteCutVxsp));
  t.On(35511, switched(&ExecuteDigitalVxsp), updateVxspParallel);
  t.On(38001, switched([] {
         bool render = false;
         VxLaunch::DoDlgSelectVxspPlanes(GetCurrentVexaProject(), false, render, QApplication::activeWindow());
       }),
       [this](VxCmdUI& ui) { ui.Enable(TakeVxProject(0) && VxLaunch::DoDlgSelectVxspPlanes.IsSet()); });
  // The measuring modes run without switching the project in.
  t.On(35519, &ExecuteMeasureModeVxsp, project(&CanExecuteMeasureModeVxsp));
  t.On(35522, &ExecuteMeasureModeSip, project(&CanExecuteMeasureModeSip));
  t.On(35518, &ExecuteMeasureMode2Pic, project(&CanExecuteMeasureMode2Pic));
  t.On(35521, &ExecuteMeasureModeNPic, project(&CanExecuteMeasureModeNPic));
  t.On(35514, switched(&ExecuteProgrammButtons), [](VxCmdUI& ui) { ui.Enable(CanExecuteVexaSettings()); });

  // Settings, even without a document.
  t.On(
      35520,
      [this] {
        TakeVxProject(1);
        ExecuteVexaSettings();
      },
      alwaysEnabled);

  // The CAD program beside this one.
  t.On(
      38500, [] { ExecuteStartVxCad(); }, alwaysEnabled);
  // The installer's dialog on the plug-in files beside this program.
  t.On(
      38501, [this] { VxRunPlugInstaller(GetMainFrame(), QCoreApplication::applicationDirPath()); }, alwaysEnabled);

  // The labels of the CAD transfer, also without a document: the label of
  // transferred points ("VexaPointString", saved on OK), the stamps (the
  // stamp dialog saves them on OK) and a stamp label of its own.
  t.On(
      38002,
      [] {
        VxCadPointTextTokenSequenz label(kPointLabelSequenceName);
        if (DlgCadPunktnummerBridge().Go(label)) label.SaveToRegistry(kPointLabelSequenceName);
      },
      alwaysEnabled);
  t.On(
      38003,
      [] {
        VxCadPointStempelDatabase stamps;
        DlgCadPunktnummerBridge().Go(&stamps, {"0"});
      },
      alwaysEnabled);
  t.On(
      38004, [] { DlgCadStempelBridge(0).GoModal(); }, alwaysEnabled);
  // What the CAD host's commands ask before they draw: the transfer wizard
  // (the kind's values kept as settings after Finish, the elements marked
  // in the project) and the face texturing options on no selected faces.
  t.On(38005, switched([] {
         VxVexaToCadParam param;
         VxRunVexaToCad(GetCurrentVexaProject(), param, QApplication::activeWindow());
       }),
       [this](VxCmdUI& ui) { ui.Enable(TakeVxProject(0) && VxLaunch::DlgDoVexaObjectToCAD.IsSet()); });
  t.On(38006, switched([] {
         int planeMode = 0, textureMode = 0;
         bool hidden = false, distortion = true, byDistance = false;
         double overlap = 0.0;
         VxLaunch::DoDlgVxspDTMTextur(GetCurrentVexaProject(), planeMode, 0, textureMode, hidden, overlap, distortion,
                                      byDistance, QApplication::activeWindow());
       }),
       [this](VxCmdUI& ui) { ui.Enable(TakeVxProject(0) && VxLaunch::DoDlgVxspDTMTextur.IsSet()); });

  // The language of every module from their next start (the dialog of
  // VexaLang), even without a document.
  t.On(
      35670,
      [this] {
        CVexaLangDlg dialog(GetMainFrame());
        dialog.exec();
      },
      alwaysEnabled);

  // Overlays.
  t.On(35528, switched([] { ExecuteShowImoMeasures(VxGetModifierKeys().shift); }), showImos);
  t.On(35516, switched(&ExecuteHideImoMeasures), showImos);
  t.On(35614, switched([] { ExecuteShowImoMeasures(true); }), showImos);
  t.On(35527, switched(&ExecuteShowVxspPlanes), showImos);
  t.On(35515, switched(&ExecuteHideVxspPlanes), showImos);
  t.On(35613, switched([] { ExecuteShowCooList(false); }), showImos);
  t.On(35649, switched([] { ExecuteShowCooList(true); }));
  t.On(35615, switched(&ExecuteHideCooList), showImos);
  // The list of the elements superimposed on the photos; the CAD options
  // of its dialog only matter inside a CAD host.
  t.On(
      38000,
      [this] {
        static bool continuousUpdate = false;
        VxLaunch::DoDlgCadSuperimposition(continuousUpdate, GetMainFrame());
      },
      [](VxCmdUI& ui) { ui.Enable(VxLaunch::DoDlgCadSuperimposition.IsSet()); });
  t.On(35500, switched(&ExecuteShowAutoMeasures));
  t.On(35501, switched(&ExecuteHideAutoMeasures));
  t.On(35502, switched([] { ExecuteShowEllipse(false); }));
  t.On(35506, switched([] { ExecuteShowEllipse(true); }));
  t.On(35503, switched(&ExecuteHideEllipse));
  t.On(35504, switched(&ExecuteShowHdPt));
  t.On(35505, switched(&ExecuteHideHdPt));

  // The active document's save: under its own name, through the save-as
  // dialog while it has none. Enabled while it has something to save.
  t.On(
      57603,
      [] {
        if (CVexaDoc* doc = CVexaDoc::GetDoc()) doc->DoFileSave();
      },
      [](VxCmdUI& ui) {
        const CVexaDoc* doc = CVexaDoc::GetDoc();
        ui.Enable(doc && doc->NeedsSave());
      });

  // Files, exit and help stay usable while the GUI is locked; closing the
  // main window itself is refused then.
  t.OnUnlocked(57600, [this] { OnFileNew(); });
  t.OnUnlocked(57601, [this] { OnFileOpenVexaProject(); });
  t.OnUnlocked(57665, [this] {
    if (CVexaMainFrame* frame = GetMainFrame()) frame->close();
  });
  // Greyed while there is no help file this system can show.
  t.OnUnlocked(
      57671, [] { DisplayVexaHelp(); }, [](VxCmdUI& ui) { ui.Enable(!FindDisplayableHelp().isEmpty()); });
}

void CVexaApp::OnFileNew() { CreateNewVexaDocument(); }

void CVexaApp::OnFileOpenVexaProject() {
  QString path;
  if (!OpenVexaFileDlg(path, VexaFilePro)) return;
  if (IsLeicaDBX(path)) {
    QString hexml;
    if (!VxLaunch::SelectJobAndGenerateHeXML(path, hexml) || hexml.isEmpty()) return;
    path = hexml;
  }
  OpenVexaDocument(path);
}

void CVexaApp::OnDoShowPhotoId() {
  if (TakeVxProject(1)) ExecuteShowPhotoId();
}

void CVexaApp::OnDoHidePhotoId() {
  if (TakeVxProject(1)) ExecuteHidePhotoId();
}

void CVexaApp::OnExportCoo() { ExecuteExportCoo(); }
void CVexaApp::OnUpdateExportCoo(VxCmdUI& ui) { ui.Enable(CanExecuteExportCoo()); }
void CVexaApp::OnExportVexaObjects() { ExecuteExportVexaObjects(); }
void CVexaApp::OnUpdateExportVexaObjects(VxCmdUI& ui) { ui.Enable(CanExecuteExprotVexaObject()); }
