#pragma once
// The commands of the image windows go through this facade: the frames
// route their menu items here after choosing the measuring project, the
// view asks it for the current project and opens the photo rotation. The
// application framework registers its static command facade at start-up.
// Without one the GUI counts as disabled: every item is greyed and every
// command ignored. GUI thread only.

class VxFrameworkDocument;
class VxPhoto;
class VxProject;

// The commands the image frames route, each without arguments.
enum class VxFacadeCommand {
  ExecuteCutVxsp,
  ExecuteDigitalVxsp,
  ExecuteDefineVxspByPoints,
  ExecuteDefineVxspByCircle,
  ExecuteDefineVxspByDist,
  ExecuteDefineVxspByParallel,
  ExecuteHideVxspPlanes,
  ExecuteShowVxspPlanes,
  ExecuteHideImoOrCooList,
  ExecuteShowImoOrCooList,
  ExecuteShowMeasureLog,
  ExecuteMeasureMode2Pic,
  ExecuteMeasureModeVxsp,
  ExecuteMeasureModeNPic,
  ExecuteMeasureModeSip,
  ExecuteMeasureModeSipMesh,
  ExecuteDefineSip,
  ExecuteProgrammButtons,
  ExecuteVexaSettings,
  ExecuteReseauMeasure,
  ExecuteOpenPicture,
  ExecuteOpenCooFile,
  InsertVexaDocument,
  StartSerialDigitizer,
  StopSerialDigitizer,
  ExecuteDlgAbout,
  ExecuteShowPhotoId,
  ExecuteHidePhotoId,
  ExecuteShowEpipolarLine,
  ExecuteHideEpipolarLine,
  ExecuteRegionsOfInterrest,
};

// The tests that enable the frames' items (true enables).
enum class VxFacadeTest {
  CanExecuteCutVxsp,
  CanExecuteDigitalVxsp,
  CanExecuteDefineVxsp,
  CanExecuteMeasureMode2Pic,
  CanExecuteMeasureModeVxsp,
  CanExecuteMeasureModeNPic,
  CanExecuteMeasureModeSip,
  CanExecuteMeasureModeSipMesh,
  CanExecuteDefineSip,
  CanExecuteVexaSettings,
  CanExecuteReseauMeasure,
  CanInsertVexaDocument,
  IsSerialDigitizerRunning,
  // The serial tablet can be started (its tablet support is built).
  CanStartSerialDigitizer,
};

// The operation's own name ("ExecuteCutVxsp", "CanExecuteDefineVxsp"), for
// logs and test records.
const char* VxFacadeName(VxFacadeCommand command);
const char* VxFacadeName(VxFacadeTest test);

class VxCommandFacade {
 public:
  virtual ~VxCommandFacade();

  // False while the GUI must not accept commands.
  virtual bool IsGuiEnabled() const = 0;
  // The project of the active document; null when none.
  virtual VxProject* GetCurrentVexaProject() const = 0;
  // Makes the document's project (null document: keeps the measuring
  // object's) the measuring project.
  virtual void SwitchVxProjectIntoMeasure(VxFrameworkDocument* doc) = 0;
  // Makes the project the measuring project.
  virtual void SwitchVxProjectIntoMeasure(VxProject* project) = 0;
  // Opens the photo rotation when the réseau measurement may run.
  virtual void ExecutePhotoRotate(VxPhoto* photo) = 0;
  // The photo rotation can open (its dialog is built and a project open).
  virtual bool CanExecutePhotoRotate() const = 0;

  virtual void Execute(VxFacadeCommand command) = 0;
  virtual bool CanExecute(VxFacadeTest test) const = 0;
};

// The registered facade, null when none.
VxCommandFacade* VxGetCommandFacade();
// Registers facade (null: none); returns the previous one.
VxCommandFacade* VxSetCommandFacade(VxCommandFacade* facade);
// A facade is registered and its GUI enabled.
bool VxIsGuiEnabled();
