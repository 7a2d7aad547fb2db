/*
 * Holds the one command facade of the process and turns facade commands and tests into their
 * names. Whoever implements the facade registers it with VxSetCommandFacade, and other code
 * reaches it through VxGetCommandFacade, which gives null until then. The pointer is not owned:
 * nothing here deletes the facade. The name functions do not touch this pointer, so they work
 * without a registered facade.
 */
#include "gui/images/VxCommandFacade.h"

VxCommandFacade::~VxCommandFacade() = default;

namespace {
VxCommandFacade* g_pFacade = nullptr;
}  // namespace

VxCommandFacade* VxGetCommandFacade() { return g_pFacade; }

// The previous facade is handed back so that a caller can put it back later. Whoever destroys a
// registered facade must first register another or null, because VxIsGuiEnabled calls through the
// stored pointer.
VxCommandFacade* VxSetCommandFacade(VxCommandFacade* facade) {
  VxCommandFacade* previous = g_pFacade;
  g_pFacade = facade;
  return previous;
}

// Without a facade the answer is false, so callers need no null check of their own.
bool VxIsGuiEnabled() { return g_pFacade && g_pFacade->IsGuiEnabled(); }

// Each name repeats its enumerator letter for letter, including spellings such as
// ExecuteRegionsOfInterrest, so a rename has to change both. The results are string literals: they
// stay valid for the whole run and must not be freed.
const char* VxFacadeName(VxFacadeCommand command) {
  switch (command) {
    case VxFacadeCommand::ExecuteCutVxsp: return "ExecuteCutVxsp";
    case VxFacadeCommand::ExecuteDigitalVxsp: return "ExecuteDigitalVxsp";
    case VxFacadeCommand::ExecuteDefineVxspByPoints: return "ExecuteDefineVxspByPoints";
    case VxFacadeCommand::ExecuteDefineVxspByCircle: return "ExecuteDefineVxspByCircle";
    case VxFacadeCommand::ExecuteDefineVxspByDist: return "ExecuteDefineVxspByDist";
    case VxFacadeCommand::ExecuteDefineVxspByParallel: return "ExecuteDefineVxspByParallel";
    case VxFacadeCommand::ExecuteHideVxspPlanes: return "ExecuteHideVxspPlanes";
    case VxFacadeCommand::ExecuteShowVxspPlanes: return "ExecuteShowVxspPlanes";
    case VxFacadeCommand::ExecuteHideImoOrCooList: return "ExecuteHideImoOrCooList";
    case VxFacadeCommand::ExecuteShowImoOrCooList: return "ExecuteShowImoOrCooList";
    case VxFacadeCommand::ExecuteShowMeasureLog: return "ExecuteShowMeasureLog";
    case VxFacadeCommand::ExecuteMeasureMode2Pic: return "ExecuteMeasureMode2Pic";
    case VxFacadeCommand::ExecuteMeasureModeVxsp: return "ExecuteMeasureModeVxsp";
    case VxFacadeCommand::ExecuteMeasureModeNPic: return "ExecuteMeasureModeNPic";
    case VxFacadeCommand::ExecuteMeasureModeSip: return "ExecuteMeasureModeSip";
    case VxFacadeCommand::ExecuteMeasureModeSipMesh: return "ExecuteMeasureModeSipMesh";
    case VxFacadeCommand::ExecuteDefineSip: return "ExecuteDefineSip";
    case VxFacadeCommand::ExecuteProgrammButtons: return "ExecuteProgrammButtons";
    case VxFacadeCommand::ExecuteVexaSettings: return "ExecuteVexaSettings";
    case VxFacadeCommand::ExecuteReseauMeasure: return "ExecuteReseauMeasure";
    case VxFacadeCommand::ExecuteOpenPicture: return "ExecuteOpenPicture";
    case VxFacadeCommand::ExecuteOpenCooFile: return "ExecuteOpenCooFile";
    case VxFacadeCommand::InsertVexaDocument: return "InsertVexaDocument";
    case VxFacadeCommand::StartSerialDigitizer: return "StartSerialDigitizer";
    case VxFacadeCommand::StopSerialDigitizer: return "StopSerialDigitizer";
    case VxFacadeCommand::ExecuteDlgAbout: return "ExecuteDlgAbout";
    case VxFacadeCommand::ExecuteShowPhotoId: return "ExecuteShowPhotoId";
    case VxFacadeCommand::ExecuteHidePhotoId: return "ExecuteHidePhotoId";
    case VxFacadeCommand::ExecuteShowEpipolarLine: return "ExecuteShowEpipolarLine";
    case VxFacadeCommand::ExecuteHideEpipolarLine: return "ExecuteHideEpipolarLine";
    case VxFacadeCommand::ExecuteRegionsOfInterrest: return "ExecuteRegionsOfInterrest";
  }
  // Reached only by a value without a case above, for example one cast from an integer. The result
  // is then empty, not null. As the switch has no default, compilers can warn about an enumerator
  // left out.
  return "";
}

// Test names cannot be derived by putting Can before a command name: the four ExecuteDefineVxspBy
// commands have the single test CanExecuteDefineVxsp, and IsSerialDigitizerRunning asks for a
// state. An unlisted value gives an empty string here too.
const char* VxFacadeName(VxFacadeTest test) {
  switch (test) {
    case VxFacadeTest::CanExecuteCutVxsp: return "CanExecuteCutVxsp";
    case VxFacadeTest::CanExecuteDigitalVxsp: return "CanExecuteDigitalVxsp";
    case VxFacadeTest::CanExecuteDefineVxsp: return "CanExecuteDefineVxsp";
    case VxFacadeTest::CanExecuteMeasureMode2Pic: return "CanExecuteMeasureMode2Pic";
    case VxFacadeTest::CanExecuteMeasureModeVxsp: return "CanExecuteMeasureModeVxsp";
    case VxFacadeTest::CanExecuteMeasureModeNPic: return "CanExecuteMeasureModeNPic";
    case VxFacadeTest::CanExecuteMeasureModeSip: return "CanExecuteMeasureModeSip";
    case VxFacadeTest::CanExecuteMeasureModeSipMesh: return "CanExecuteMeasureModeSipMesh";
    case VxFacadeTest::CanExecuteDefineSip: return "CanExecuteDefineSip";
    case VxFacadeTest::CanExecuteVexaSettings: return "CanExecuteVexaSettings";
    case VxFacadeTest::CanExecuteReseauMeasure: return "CanExecuteReseauMeasure";
    case VxFacadeTest::CanInsertVexaDocument: return "CanInsertVexaDocument";
    case VxFacadeTest::IsSerialDigitizerRunning: return "IsSerialDigitizerRunning";
    case VxFacadeTest::CanStartSerialDigitizer: return "CanStartSerialDigitizer";
  }
  return "";
}
