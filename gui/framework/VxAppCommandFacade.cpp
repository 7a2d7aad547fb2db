// The image windows' commands onto the static command facade.

#include "gui/framework/VxAppCommandFacade.h"

#include "gui/framework/CVexaAppBaseStatic.h"

namespace {

// Opens the protected project switch of the static facade.
struct ProjectSwitch : CVexaAppBaseStatic {
  using CVexaAppBaseStatic::SwitchVxProjectIntoMeasure;
};

}  // namespace

// The function-local static is built on the first call and lives until the program ends, so the
// pointer handed out by Register stays valid without anyone owning or deleting it.
VxAppCommandFacade& VxAppCommandFacade::Instance() {
  static VxAppCommandFacade facade;
  return facade;
}

void VxAppCommandFacade::Register() { VxSetCommandFacade(&Instance()); }

void VxAppCommandFacade::Withdraw() {
  // The comparison protects a facade registered by someone else in the meantime: it stays in
  // place, and only this instance is replaced by null.
  if (VxGetCommandFacade() == &Instance()) VxSetCommandFacade(nullptr);
}

// The class qualifier is essential here and in the forwarders below: the unqualified name would
// find this method itself and recurse without end.
bool VxAppCommandFacade::IsGuiEnabled() const { return CVexaAppBaseStatic::IsGuiEnabled(); }

VxProject* VxAppCommandFacade::GetCurrentVexaProject() const { return CVexaAppBaseStatic::GetCurrentVexaProject(); }

// The argument's static type picks between the two overloads, so a caller passing a bare nullptr
// must cast it to one of the pointer types.
void VxAppCommandFacade::SwitchVxProjectIntoMeasure(VxFrameworkDocument* doc) {
  CVexaAppBaseStatic::SwitchVxProjectIntoMeasure(doc);
}

void VxAppCommandFacade::SwitchVxProjectIntoMeasure(VxProject* project) {
  // Goes through ProjectSwitch because the project overload is protected in the base. The call is
  // static, so no ProjectSwitch object is ever made.
  ProjectSwitch::SwitchVxProjectIntoMeasure(project);
}

void VxAppCommandFacade::ExecutePhotoRotate(VxPhoto* photo) { CVexaAppBaseStatic::ExecutePhotoRotate(photo); }
bool VxAppCommandFacade::CanExecutePhotoRotate() const { return CVexaAppBaseStatic::CanExecutePhotoRotate(); }

// Runs the command without asking CanExecute; a caller that wants the test must make it first. The
// two enums do not pair one to one: four ExecuteDefineVxspBy commands face a single
// CanExecuteDefineVxsp, and ExecuteShowMeasureLog has no test here.
void VxAppCommandFacade::Execute(VxFacadeCommand command) {
  using S = CVexaAppBaseStatic;
  using C = VxFacadeCommand;
  // There is no default, so a compiler that warns about unhandled enumerators can point out a new
  // command lacking a case. At run time such a command does nothing.
  switch (command) {
    case C::ExecuteCutVxsp: S::ExecuteCutVxsp(); return;
    case C::ExecuteDigitalVxsp: S::ExecuteDigitalVxsp(); return;
    case C::ExecuteDefineVxspByPoints: S::ExecuteDefineVxspByPoints(); return;
    case C::ExecuteDefineVxspByCircle: S::ExecuteDefineVxspByCircle(); return;
    case C::ExecuteDefineVxspByDist: S::ExecuteDefineVxspByDist(); return;
    case C::ExecuteDefineVxspByParallel: S::ExecuteDefineVxspByParallel(); return;
    case C::ExecuteHideVxspPlanes: S::ExecuteHideVxspPlanes(); return;
    case C::ExecuteShowVxspPlanes: S::ExecuteShowVxspPlanes(); return;
    case C::ExecuteHideImoOrCooList: S::ExecuteHideImoOrCooList(); return;
    case C::ExecuteShowImoOrCooList: S::ExecuteShowImoOrCooList(); return;
    case C::ExecuteShowMeasureLog: S::ExecuteShowMeasureLog(); return;
    case C::ExecuteMeasureMode2Pic: S::ExecuteMeasureMode2Pic(); return;
    case C::ExecuteMeasureModeVxsp: S::ExecuteMeasureModeVxsp(); return;
    case C::ExecuteMeasureModeNPic: S::ExecuteMeasureModeNPic(); return;
    case C::ExecuteMeasureModeSip: S::ExecuteMeasureModeSip(); return;
    case C::ExecuteMeasureModeSipMesh: S::ExecuteMeasureModeSipMesh(); return;
    case C::ExecuteDefineSip: S::ExecuteDefineSip(); return;
    case C::ExecuteProgrammButtons: S::ExecuteProgrammButtons(); return;
    case C::ExecuteVexaSettings: S::ExecuteVexaSettings(); return;
    case C::ExecuteReseauMeasure: S::ExecuteReseauMeasure(0); return;  // no photo chosen first
    case C::ExecuteOpenPicture: S::ExecuteOpenPicture(); return;
    case C::ExecuteOpenCooFile: S::ExecuteOpenCooFile(); return;
    case C::InsertVexaDocument: S::InsertVexaDocument(); return;
    case C::StartSerialDigitizer: S::StartSerialDigitizer(); return;
    case C::StopSerialDigitizer: S::StopSerialDigitizer(); return;
    case C::ExecuteDlgAbout: S::ExecuteDlgAbout(); return;
    case C::ExecuteShowPhotoId: S::ExecuteShowPhotoId(); return;
    case C::ExecuteHidePhotoId: S::ExecuteHidePhotoId(); return;
    case C::ExecuteShowEpipolarLine: S::ExecuteShowEpipolarLine(); return;
    case C::ExecuteHideEpipolarLine: S::ExecuteHideEpipolarLine(); return;
    case C::ExecuteRegionsOfInterrest: S::ExecuteRegionsOfInterrest(); return;
  }
}

bool VxAppCommandFacade::CanExecute(VxFacadeTest test) const {
  using S = CVexaAppBaseStatic;
  using T = VxFacadeTest;
  switch (test) {
    case T::CanExecuteCutVxsp: return S::CanExecuteCutVxsp();
    case T::CanExecuteDigitalVxsp: return S::CanExecuteDigitalVxsp();
    case T::CanExecuteDefineVxsp: return S::CanExecuteDefineVxsp();
    case T::CanExecuteMeasureMode2Pic: return S::CanExecuteMeasureMode2Pic();
    case T::CanExecuteMeasureModeVxsp: return S::CanExecuteMeasureModeVxsp();
    case T::CanExecuteMeasureModeNPic: return S::CanExecuteMeasureModeNPic();
    case T::CanExecuteMeasureModeSip: return S::CanExecuteMeasureModeSip();
    case T::CanExecuteMeasureModeSipMesh: return S::CanExecuteMeasureModeSipMesh();
    case T::CanExecuteDefineSip: return S::CanExecuteDefineSip();
    case T::CanExecuteVexaSettings: return S::CanExecuteVexaSettings();
    case T::CanExecuteReseauMeasure: return S::CanExecuteReseauMeasure();
    case T::CanInsertVexaDocument: return S::CanInsertVexaDocument();
    case T::IsSerialDigitizerRunning: return S::IsSerialDigitizerRunning();
    case T::CanStartSerialDigitizer: return S::CanStartSerialDigitizer();
  }
  // Reached only by a value without a case above; it counts as not executable, which matches
  // Execute doing nothing for an unlisted command.
  return false;
}
