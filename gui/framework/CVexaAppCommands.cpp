// The facade's command pairs and its show and hide operations.

#include "gui/framework/CVexaAppBaseStatic.h"

#include "compute/project/VxProject.h"
#include "core/base/VxDetectVexaFiles.h"
#include "core/base/VxLogger.h"
#include "core/base/VxPathHelpers.h"
#include "core/model/VxPoint.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxModifierKeys.h"
#include "gui/common/VxPhotoViewRedraw.h"
#include "gui/common/VxPrompts.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/VxReseauMeasureHolder.h"
#include "imaging/attributes/VxPhotoImagePorts.h"

#include <QString>

namespace {

// The single-photo plane definition is running.
constexpr eVxMeasSpecial kSpecialDefineSip = static_cast<eVxMeasSpecial>(1);

// Runs the operation on every photo of the project and redraws the photos
// it changed.
template <class Operation>
void ForEachPhotoRedraw(VxProject* project, Operation operation) {
  // Callers pass MeasureProject() unchecked, which is null before the start and while no project
  // is switched in.
  if (!project) return;
  // The next photo is fetched after the operation has run, so an operation must not remove or
  // delete the photo it is given.
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next())
    if (operation(photo)) RedrawPhotoImageView(photo);
}

// Puts a mode into the top measure control and announces it.
template <class SetMode>
void SwitchMeasureMode(SetMode setMode) {
  VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
  if (!measure) return;
  // The lambda gets the control by reference and changes it in place. The measuring object does
  // not take part in that change, which is why MCModeChanged has to follow.
  setMode(measure->GetControl());
  measure->MCModeChanged();
}

// Where a side file of the project goes: the project's file name with the
// kind's extension; without a project file the user names it (nobody when
// unattended: then nothing is written).
QString SideFilePath(VxProject* project, eVexaFiletype kind, const char* caption) {
  const char* extension = GetVxExtensionA(kind);
  String path = project->GetProjectFilename();
  if (path.length() > 0) {
    // Only the extension is exchanged, so the side file lands in the project's folder: for an
    // extension "ext", "/data/site.prj" becomes "/data/site.ext".
    VxChangeFileExtension(path, extension);
    return QString::fromUtf8(path.chars());
  }
  if (VxPrompts::IsUnattended()) {
    VxApplicationLogger::Log(2, "Das Projekt hat keinen Dateinamen: keine %s-Datei geschrieben.", extension);
    return QString();
  }
  // The dot is added here, so the extension is expected without one.
  const QString filter = QStringLiteral("*.") + QString::fromUtf8(extension);
  // The callers take an empty path to mean that nothing is to be written, and return false.
  return VxPrompts::SaveFileName(nullptr, QString::fromUtf8(caption), QString(), filter);
}

}  // namespace

// ---------------------------------------------------------------------------
// Command pairs

bool CVexaAppBaseStatic::CanExecuteReseauMeasure() {
  // The last condition keeps a second réseau measurement from starting while one is running.
  return HasProject() && CanRun(MeasModeReseau) && VxLaunch::RunReseauMeasure.IsSet() &&
         !VxIsReseauMeasurementRunning();
}

void CVexaAppBaseStatic::ExecuteReseauMeasure(unsigned int photoId) {
  // The Execute functions are public and static, so a host can call them without having asked
  // first; the condition is therefore tested again.
  if (!CanExecuteReseauMeasure()) return;
  VxLaunch::RunReseauMeasure(GetMeasureObject(), photoId);
}

bool CVexaAppBaseStatic::CanExecutePhotoRotate() {
  return HasProject() && CanRun(MeasModeReseau) && VxLaunch::DoDlgRotateDigitalImage.IsSet();
}

void CVexaAppBaseStatic::ExecutePhotoRotate(VxPhoto* photo) {
  if (!CanExecutePhotoRotate()) return;
  VxLaunch::DoDlgRotateDigitalImage(photo);
}

bool CVexaAppBaseStatic::CanExecuteDefineSip() {
  // HasProject must stand first, as it guarantees the measuring object used next. The mode test
  // makes the command unavailable while the definition is already running.
  return HasProject() && GetMeasureObject()->GetSpecialMode() != kSpecialDefineSip &&
         VxLaunch::OpenDefineSipDialog.IsSet();
}

void CVexaAppBaseStatic::ExecuteDefineSip() {
  if (!CanExecuteDefineSip()) return;
  // Set before the dialog opens, so that CanExecuteDefineSip is already false while the window is
  // being built.
  SetMeasureSpecialMode(kSpecialDefineSip);
  // The callback gives the mode back later, possibly long after this function has returned. It
  // captures nothing, so no reference of this call can dangle in it.
  const bool opened = VxLaunch::OpenDefineSipDialog(GetMeasureObject(), [] { SetMeasureSpecialMode(MeasSpecialNone); });
  // Without this reset a failed opening would leave the mode set, and CanExecuteDefineSip would
  // refuse each later attempt.
  if (!opened) SetMeasureSpecialMode(MeasSpecialNone);
}

bool CVexaAppBaseStatic::CanExecuteDefineVxsp() {
  // The four ways to define share one query, so one filled slot is enough to make it true.
  return HasProject() && CanRun(MeasModeDefVxsp) &&
         (VxLaunch::OpenDefineVxspByPoints.IsSet() || VxLaunch::OpenDefineVxspByCircle.IsSet() ||
          VxLaunch::OpenDefineVxspByDist.IsSet() || VxLaunch::OpenDefineVxspByParallel.IsSet());
}

void CVexaAppBaseStatic::ExecuteDefineVxspByPoints() {
  if (CanExecuteDefineVxsp()) VxLaunch::OpenDefineVxspByPoints(GetMeasureObject());
}

void CVexaAppBaseStatic::ExecuteDefineVxspByCircle() {
  if (CanExecuteDefineVxsp()) VxLaunch::OpenDefineVxspByCircle(GetMeasureObject());
}

void CVexaAppBaseStatic::ExecuteDefineVxspByDist() {
  if (CanExecuteDefineVxsp()) VxLaunch::OpenDefineVxspByDist(GetMeasureObject());
}

void CVexaAppBaseStatic::ExecuteDefineVxspByParallel() {
  if (CanExecuteDefineVxsp()) VxLaunch::OpenDefineVxspByParallel(GetMeasureObject());
}

bool CVexaAppBaseStatic::CanExecuteCutVxsp() {
  // Cutting and the regions of interest depend on the same measure mode and differ only in the
  // slot, so one can be available without the other.
  return HasProject() && CanRun(MeasModeDefVxspBounds) && VxLaunch::OpenCutVxspDialog.IsSet();
}

void CVexaAppBaseStatic::ExecuteCutVxsp() {
  if (CanExecuteCutVxsp()) VxLaunch::OpenCutVxspDialog(GetMeasureObject());
}

bool CVexaAppBaseStatic::CanExecuteRegionsOfInterrest() {
  return HasProject() && CanRun(MeasModeDefVxspBounds) && VxLaunch::OpenRegionsOfInterest.IsSet();
}

void CVexaAppBaseStatic::ExecuteRegionsOfInterrest() {
  if (CanExecuteRegionsOfInterrest()) VxLaunch::OpenRegionsOfInterest(GetMeasureObject());
}

// The run needs its dialog too.
bool CVexaAppBaseStatic::CanExecuteDigitalVxsp() {
  return HasProject() && VxLaunch::RunDigitalVxsp.IsSet() && VxLaunch::DoDlgVxspDigital.IsSet();
}

bool CVexaAppBaseStatic::CanExecuteDigitalVxspDTM() { return HasProject(); }

void CVexaAppBaseStatic::ExecuteDigitalVxsp() {
  if (CanExecuteDigitalVxsp()) VxLaunch::RunDigitalVxsp(GetMeasureObject());
}

// CanRun is false without a measuring object, so these five queries need no null test of their
// own.
bool CVexaAppBaseStatic::CanExecuteMeasureModeVxsp() { return CanRun(MeasModeVxsp); }
bool CVexaAppBaseStatic::CanExecuteMeasureModeSip() { return CanRun(MeasModeSip); }
bool CVexaAppBaseStatic::CanExecuteMeasureMode2Pic() { return CanRun(MeasMode2Pic); }
bool CVexaAppBaseStatic::CanExecuteMeasureModeNPic() { return CanRun(MeasModeNPic); }
bool CVexaAppBaseStatic::CanExecuteMeasureModeSipMesh() { return CanRun(MeasModeSipMesh); }

void CVexaAppBaseStatic::ExecuteMeasureModeVxsp() {
  if (!CanExecuteMeasureModeVxsp()) return;
  // Does not go through SwitchMeasureMode because the planes are to be shown after the mode is set
  // but before the change is announced.
  GetMeasureObject()->GetControl().SetModeVxsp();
  GetMeasureObject()->ShowVxspPlanes(0);
  GetMeasureObject()->MCModeChanged();
}

// The caller's update handler has disabled these while they cannot run.
void CVexaAppBaseStatic::ExecuteMeasureModeSip() {
  // The mode is not checked with CanRun here; SwitchMeasureMode only guards against a missing
  // measuring object.
  SwitchMeasureMode([](VxMeasureControl& c) { c.SetModeSip(); });
}
void CVexaAppBaseStatic::ExecuteMeasureMode2Pic() {
  SwitchMeasureMode([](VxMeasureControl& c) { c.SetMode2Pic(); });
}
void CVexaAppBaseStatic::ExecuteMeasureModeNPic() {
  SwitchMeasureMode([](VxMeasureControl& c) { c.SetModeNPic(); });
}
void CVexaAppBaseStatic::ExecuteMeasureModeSipMesh() {
  SwitchMeasureMode([](VxMeasureControl& c) { c.SetModeSipMesh(); });
}

void CVexaAppBaseStatic::ExecuteProgrammButtons() {
  VxMeasureGUI* measure = GetMeasureObject();
  if (!measure) return;
  // A fresh control is prepared and handed over as a whole, whereas SwitchMeasureMode alters the
  // top control in place.
  VxMeasureControl control;
  control.SetModeProgrammButton();
  measure->SetControl(control, true);
}

bool CVexaAppBaseStatic::CanExecuteProgrammButtons() { return true; }

bool CVexaAppBaseStatic::CanExecuteVexaSettings() {
  return GetMeasureObject() != nullptr && VxLaunch::RunSettingsSheet.IsSet();
}

void CVexaAppBaseStatic::ExecuteVexaSettings() {
  // Only the measuring object is required. The project passed on may be null, so the sheet has to
  // cope with that.
  if (!GetMeasureObject()) return;
  // A true result reloads the thumbnails of the current document; without one
  // LoadCurrentVexaDocThumbnails does nothing.
  if (VxLaunch::RunSettingsSheet(MeasureProject())) LoadCurrentVexaDocThumbnails();
}

bool CVexaAppBaseStatic::CanExecuteShowMeasureLog() { return HasProject() && VxLaunch::ShowMeasureLog.IsSet(); }

void CVexaAppBaseStatic::ExecuteShowMeasureLog() {
  if (CanExecuteShowMeasureLog()) VxLaunch::ShowMeasureLog(GetMeasureObject());
}

bool CVexaAppBaseStatic::CanExecutePageSetup() {
  // Like the settings, the page setup is available without a project, and RunPageSetup may then be
  // given null.
  return GetMeasureObject() != nullptr && VxLaunch::RunPageSetup.IsSet();
}

void CVexaAppBaseStatic::ExecutePageSetup() {
  if (GetMeasureObject()) VxLaunch::RunPageSetup(MeasureProject());
}

bool CVexaAppBaseStatic::CanExecuteExportCoo() { return HasProject() && VxLaunch::RunExportCoo.IsSet(); }

void CVexaAppBaseStatic::ExecuteExportCoo() {
  // CanExecuteExportCoo includes HasProject, so the project passed here is not null.
  if (CanExecuteExportCoo()) VxLaunch::RunExportCoo(MeasureProject());
}

bool CVexaAppBaseStatic::CanExecuteExprotVexaObject() { return HasProject() && VxLaunch::RunExportWizard.IsSet(); }

void CVexaAppBaseStatic::ExecuteExportVexaObjects() {
  if (CanExecuteExprotVexaObject()) VxLaunch::RunExportWizard(MeasureProject());
}

bool CVexaAppBaseStatic::ExecuteSaveImo() {
  VxProject* project = MeasureProject();
  if (!project) return false;
  const QString path = SideFilePath(project, VexaFileImo, "Bildkoordinaten speichern");
  // Covers an unattended run without a project file and a file dialog that yields no name. Neither
  // is logged here as a write error.
  if (path.isEmpty()) return false;
  // Kept in a named variable because constData points into it, and both the write and the log line
  // below use that pointer.
  const QByteArray utf8 = path.toUtf8();
  if (project->WriteImoFile(utf8.constData(), true)) return true;
  VxApplicationLogger::Log(2, "%s konnte nicht geschrieben werden.", utf8.constData());
  return false;
}

// Follows the same steps as ExecuteSaveImo, with its own file kind and writer; a change to the
// path or error handling of one usually concerns the other.
bool CVexaAppBaseStatic::ExecuteSaveAor() {
  VxProject* project = MeasureProject();
  if (!project) return false;
  const QString path = SideFilePath(project, VexaFileAor, "Orientierungen speichern");
  if (path.isEmpty()) return false;
  const QByteArray utf8 = path.toUtf8();
  // Angles in gon, every oriented photo: as the export page writes them.
  if (project->WriteAorFile(utf8.constData(), true, true)) return true;
  VxApplicationLogger::Log(2, "%s konnte nicht geschrieben werden.", utf8.constData());
  return false;
}

bool CVexaAppBaseStatic::CanExecuteDlgAbout() {
  return GetMeasureObject() != nullptr && VxLaunch::RunDlgAboutVexa.IsSet();
}

int CVexaAppBaseStatic::ExecuteDlgAbout() {
  VxLaunch::RunDlgAboutVexa(GetApplicationName());
  return 1;
}

// ---------------------------------------------------------------------------
// Show and hide

void CVexaAppBaseStatic::ExecuteShowImoMeasures(bool residuals) {
  VxMeasureGUI* measure = GetMeasureObject();
  VxProject* project = MeasureProject();
  // A project is proof of a measuring object, since MeasureProject is null without one; measure
  // can therefore be used below without a test.
  if (!project) return;
  // The old symbols go first; otherwise showing twice would add each measurement a second time,
  // and a change of residuals would leave the earlier symbols standing.
  measure->DeleteImoDrawItemSymbol(0, nullptr, false);
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next())
    measure->AddImoAsDrawItemSymbol(0, photo, residuals);
}

void CVexaAppBaseStatic::ExecuteHideImoMeasures() {
  if (HasProject()) GetMeasureObject()->DeleteImoDrawItemSymbol(0, nullptr, true);
}

void CVexaAppBaseStatic::ExecuteShowAutoMeasures() {
  VxBusyScope busy;  // reading the keypoint files takes a while
  // The slot is tested once before the walk, as the lambda calls it for every photo. Its return
  // value decides the redraw, so photos whose overlay did not change are not repainted.
  if (VxLaunch::ShowFeatureOverlay.IsSet())
    ForEachPhotoRedraw(MeasureProject(), [](VxPhoto* photo) { return VxLaunch::ShowFeatureOverlay(photo); });
}

void CVexaAppBaseStatic::ExecuteHideAutoMeasures() {
  if (VxLaunch::HideFeatureOverlay.IsSet())
    ForEachPhotoRedraw(MeasureProject(), [](VxPhoto* photo) { return VxLaunch::HideFeatureOverlay(photo); });
}

void CVexaAppBaseStatic::ExecuteShowEllipse(bool renew) {
  VxBusyScope busy;  // reading the target files takes a while
  // The renew flag is captured by value and reaches the slot unchanged for each photo.
  if (VxLaunch::ShowEllipseOverlay.IsSet())
    ForEachPhotoRedraw(MeasureProject(),
                       [renew](VxPhoto* photo) { return VxLaunch::ShowEllipseOverlay(photo, renew); });
}

void CVexaAppBaseStatic::ExecuteHideEllipse() {
  if (VxLaunch::HideEllipseOverlay.IsSet())
    ForEachPhotoRedraw(MeasureProject(), [](VxPhoto* photo) { return VxLaunch::HideEllipseOverlay(photo); });
}

void CVexaAppBaseStatic::ExecuteShowHdPt() {
  if (VxLaunch::ShowDenseOverlay.IsSet())
    ForEachPhotoRedraw(MeasureProject(), [](VxPhoto* photo) { return VxLaunch::ShowDenseOverlay(photo); });
}

void CVexaAppBaseStatic::ExecuteHideHdPt() {
  if (VxLaunch::HideDenseOverlay.IsSet())
    ForEachPhotoRedraw(MeasureProject(), [](VxPhoto* photo) { return VxLaunch::HideDenseOverlay(photo); });
}

void CVexaAppBaseStatic::ExecuteShowVxspPlanes() {
  // Needs just the measuring object; a missing project is not tested here.
  if (VxMeasureGUI* measure = GetMeasureObject()) measure->ShowVxspPlanes(0);
}

void CVexaAppBaseStatic::ExecuteHideVxspPlanes() {
  if (VxMeasureGUI* measure = GetMeasureObject()) measure->HideVxspPlanes(0);
}

void CVexaAppBaseStatic::ExecuteShowPhotoId() {
  VxProject* project = MeasureProject();
  // The same slot serves showing and hiding, so ExecuteHidePhotoId tests it too.
  if (!project || !VxLaunch::ShowPhotoIdLabel.IsSet()) return;
  // The flag tells the slot to show or to hide. Unlike the overlays, the labels are not followed
  // by RedrawPhotoImageView here.
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next()) VxLaunch::ShowPhotoIdLabel(photo, true);
}

void CVexaAppBaseStatic::ExecuteHidePhotoId() {
  VxProject* project = MeasureProject();
  if (!project || !VxLaunch::ShowPhotoIdLabel.IsSet()) return;
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next()) VxLaunch::ShowPhotoIdLabel(photo, false);
}

void CVexaAppBaseStatic::ExecuteShowEpipolarLine() {
  // Showing and hiding are the same call and differ only in the second argument.
  if (VxMeasureGUI* measure = GetMeasureObject()) measure->DisplayEpipolarLine(nullptr, true, true);
}

void CVexaAppBaseStatic::ExecuteHideEpipolarLine() {
  if (VxMeasureGUI* measure = GetMeasureObject()) measure->DisplayEpipolarLine(nullptr, false, true);
}

void CVexaAppBaseStatic::ExecuteShowCooList(bool selectedOnly) {
  VxProject* project = MeasureProject();
  if (!project) return;
  constexpr int kSelectionBits = 1 | 2;
  const VxPointList* points = project->GetCooList();
  // Stays false when all points are wanted and also when selectedOnly finds no selected point; the
  // full list is shown in both cases. With five points of which two are selected, selectedOnly
  // shows two; with none selected it shows five, not an empty list.
  bool anySelected = false;
  // The search stops at the first selected point, since only its existence matters here.
  if (selectedOnly)
    for (const VxPoint* p = points->First(); p && !anySelected; p = p->Next())
      anySelected = p->IsFlagSet(kSelectionBits) != 0;
  // Filled with copies because a point carries its own link to the next one; adding the originals
  // would disturb the project's list. This list ends with the function, so the slot must not keep
  // a reference to it.
  VxPointList shown;
  for (const VxPoint* p = points->First(); p; p = p->Next())
    if (!anySelected || p->IsFlagSet(kSelectionBits)) shown.Add(new VxPoint(*p));
  VxLaunch::ShowSuperimposedPoints(project, shown);
}

void CVexaAppBaseStatic::ExecuteHideCooList() {
  // Hiding needs the project alone, so it removes the points whether all or only the selected ones
  // were shown.
  if (VxProject* project = MeasureProject()) VxLaunch::HideSuperimposedPoints(project);
}

void CVexaAppBaseStatic::ExecuteShowImoOrCooList() {
  // Read once, so that all tests see the same keys. Alt wins over Ctrl, and Shift counts only when
  // neither is held: Alt with Ctrl shows the automatic measurements, Ctrl with Shift the object
  // points.
  const VxModifierKeys keys = VxGetModifierKeys();
  if (keys.alt)
    ExecuteShowAutoMeasures();
  else if (keys.ctrl)
    ExecuteShowCooList(false);
  else
    ExecuteShowImoMeasures(keys.shift);
}

void CVexaAppBaseStatic::ExecuteHideImoOrCooList() {
  // The keys held now decide, not those held when showing: points shown with Ctrl are hidden only
  // if Ctrl is held again. Shift plays no part, as the image measurements are removed with or
  // without residuals.
  const VxModifierKeys keys = VxGetModifierKeys();
  if (keys.alt)
    ExecuteHideAutoMeasures();
  else if (keys.ctrl)
    ExecuteHideCooList();
  else
    ExecuteHideImoMeasures();
}
