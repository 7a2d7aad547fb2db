// The application's CanDo and Do layer.

#include "gui/framework/CVexaAppBase.h"

#include "gui/common/VxLaunchers.h"
#include "gui/common/VxModifierKeys.h"
#include "gui/measure/VxMeasureGUI.h"

// Puts a check for the active document in front of the facade's commands. A CanDo query passes 0
// to TakeVxProject and leaves the measuring object as it is, while a Do command passes 1 so that
// the active document's project is switched in before the Execute function looks at it. The
// Execute functions receive no document: they work on the process-wide measuring object, so the
// switch has to come first. The document is asked for anew on each call, which makes the commands
// follow the window in use.
CVexaAppBase::~CVexaAppBase() = default;

int CVexaAppBase::TakeVxProject(int switchIn) {
  // An empty slot and a slot that returns no document both end as null, so the caller gets 0 in
  // either case.
  VxFrameworkDocument* doc = VxLaunch::ActiveDocument.IsSet() ? VxLaunch::ActiveDocument() : nullptr;
  if (!doc) return 0;
  // The outcome of the switch is not passed on: the 1 below says that a document is active.
  if (switchIn) SwitchVxProjectIntoMeasure(doc);
  return 1;
}

// Nothing is switched by a query, so CanExecuteReseauMeasure judges the project the measuring
// object holds at that moment.
bool CVexaAppBase::CanDoReseauMeasure() { return TakeVxProject(0) && CanExecuteReseauMeasure(); }
void CVexaAppBase::DoReseauMeasure(unsigned int photoId) {
  if (TakeVxProject(1)) ExecuteReseauMeasure(photoId);
}

bool CVexaAppBase::CanDoDefineSip() { return TakeVxProject(0) && CanExecuteDefineSip(); }
void CVexaAppBase::DoDefineSip() {
  if (TakeVxProject(1)) ExecuteDefineSip();
}

bool CVexaAppBase::CanDoDefineVxsp() { return TakeVxProject(0) && CanExecuteDefineVxsp(); }
void CVexaAppBase::DoDefineVxspByPoints() {
  if (TakeVxProject(1)) ExecuteDefineVxspByPoints();
}
void CVexaAppBase::DoDefineVxspByCircle() {
  if (TakeVxProject(1)) ExecuteDefineVxspByCircle();
}
void CVexaAppBase::DoDefineVxspByDist() {
  if (TakeVxProject(1)) ExecuteDefineVxspByDist();
}
void CVexaAppBase::DoDefineVxspByParallel() {
  if (TakeVxProject(1)) ExecuteDefineVxspByParallel();
}

bool CVexaAppBase::CanDoCutVxsp() { return TakeVxProject(0) && CanExecuteCutVxsp(); }
void CVexaAppBase::DoCutVxsp() {
  if (!TakeVxProject(1)) return;
  // Ctrl is read when the command runs. Both branches test their own CanExecute function again, so
  // a missing regions window means that nothing opens.
  if (VxGetModifierKeys().ctrl)
    ExecuteRegionsOfInterrest();
  else
    ExecuteCutVxsp();
}

bool CVexaAppBase::CanDoDigitalVxsp() { return CanExecuteDigitalVxsp(); }
void CVexaAppBase::DoDigitalVxsp() {
  if (TakeVxProject(1)) ExecuteDigitalVxsp();
}

bool CVexaAppBase::CanDoMeasureModeVxsp() { return TakeVxProject(0) && CanExecuteMeasureModeVxsp(); }
bool CVexaAppBase::CanDoMeasureModeSip() { return TakeVxProject(0) && CanExecuteMeasureModeSip(); }
bool CVexaAppBase::CanDoMeasureModeSipMesh() { return TakeVxProject(0) && CanExecuteMeasureModeSipMesh(); }
bool CVexaAppBase::CanDoMeasureMode2Pic() { return TakeVxProject(0) && CanExecuteMeasureMode2Pic(); }
bool CVexaAppBase::CanDoMeasureModeNPic() { return TakeVxProject(0) && CanExecuteMeasureModeNPic(); }

void CVexaAppBase::DoProgrammButtons() {
  if (TakeVxProject(1)) ExecuteProgrammButtons();
}

void CVexaAppBase::DoVexaSettings() {
  // The result is ignored because the settings can be edited without a document; the sheet then
  // gets whatever project the measuring object holds, or null.
  TakeVxProject(1);
  ExecuteVexaSettings();
}

void CVexaAppBase::ShowImoMeasures() {
  if (TakeVxProject(1)) ExecuteShowImoMeasures(VxGetModifierKeys().shift);
}
void CVexaAppBase::HideImoMeasures() {
  if (TakeVxProject(1)) ExecuteHideImoMeasures();
}
void CVexaAppBase::ShowCooList() {
  if (TakeVxProject(1)) ExecuteShowCooList(false);
}
void CVexaAppBase::ShowSelCooList() {
  if (TakeVxProject(1)) ExecuteShowCooList(true);
}
void CVexaAppBase::HideCooList() {
  if (TakeVxProject(1)) ExecuteHideCooList();
}
void CVexaAppBase::ShowAutoMeasures() {
  if (TakeVxProject(1)) ExecuteShowAutoMeasures();
}
void CVexaAppBase::HideAutoMeasures() {
  if (TakeVxProject(1)) ExecuteHideAutoMeasures();
}
void CVexaAppBase::ShowVxspPlanes() {
  if (TakeVxProject(1)) ExecuteShowVxspPlanes();
}
void CVexaAppBase::HideVxspPlanes() {
  if (TakeVxProject(1)) ExecuteHideVxspPlanes();
}
void CVexaAppBase::ShowEllipse(bool renew) {
  if (TakeVxProject(1)) ExecuteShowEllipse(renew);
}
void CVexaAppBase::HideEllipse() {
  if (TakeVxProject(1)) ExecuteHideEllipse();
}
void CVexaAppBase::ShowHdPt() {
  if (TakeVxProject(1)) ExecuteShowHdPt();
}
void CVexaAppBase::HideHdPt() {
  if (TakeVxProject(1)) ExecuteHideHdPt();
}
void CVexaAppBase::ShowPhotoId() {
  if (TakeVxProject(1)) ExecuteShowPhotoId();
}
void CVexaAppBase::HidePhotoId() {
  if (TakeVxProject(1)) ExecuteHidePhotoId();
}

// The facade has no CanExecute function for the two save commands, so an active document is enough
// here. A missing project is caught later, in ExecuteSaveImo and ExecuteSaveAor.
bool CVexaAppBase::CanDoSaveImo() { return TakeVxProject(0) != 0; }
bool CVexaAppBase::CanDoSaveAor() { return TakeVxProject(0) != 0; }
void CVexaAppBase::DoSaveImo() {
  if (TakeVxProject(1)) ExecuteSaveImo();
}
void CVexaAppBase::DoSaveAor() {
  if (TakeVxProject(1)) ExecuteSaveAor();
}

bool CVexaAppBase::CanDoPointMeasure() {
  VxMeasureGUI* measure = GetMeasureObject();
  // The null test has to stay first, since the mode query goes through the pointer.
  return measure && TakeVxProject(0) && !measure->IsHLMeasureModeEnabled() && VxLaunch::OpenPointMeasure.IsSet();
}

void CVexaAppBase::DoPointMeasure() {
  // The switch comes before the query so that the query sees the measuring object with the active
  // document's project. It also guarantees a measuring object for the call below.
  if (!TakeVxProject(1) || !CanDoPointMeasure()) return;
  VxLaunch::OpenPointMeasure(GetMeasureObject());
}
