#pragma once
// The entries through which the program opens this library's dialogs. Each
// one but RunDlgFixImoUsingVWS makes the library's texts current for its
// call (CResourceDll over "VexaGUI2").

class QString;
class VxMeasureGUI;

// The forward-intersection check (CDlgFixVWS) on the measuring object's
// project, modal; true whether it was accepted or cancelled.
bool RunDlgFixImoUsingVWS(VxMeasureGUI* measure);

// The dense point cloud wizard (CDlgHdCloudWizzard) on the measuring
// object's project, modal, with the application's main window as parent;
// it opens also when fewer than three photos are usable. True.
bool RunDlgHdCloud(VxMeasureGUI* measure);

struct VxAutoOrientCmdLineParam;

// The automatic orientation wizard (CDlgAutoOrientWizzard) on the
// measuring object's project, modal, with the main window as parent;
// withImageMeasurements orients the project's own measurements (the
// orientation and result pages only). True when the result was taken into
// the project.
bool RunDlgAutoOrient(VxMeasureGUI* measure, bool withImageMeasurements);

// The same wizard unattended (a batch run with a display): it goes on by
// itself and takes the result over at the end. Its log lines and the run's
// summary go into the application log. True when the result was taken
// into the project; a run without a usable result fails.
bool RunDlgAutoOrientCmdLine(VxMeasureGUI* measure, const VxAutoOrientCmdLineParam& param);

// The target-based orientation and calibration wizard
// (CDlgAutoOrientTargetWizzard) on the measuring object's project, modal.
// True when the result was taken into the project.
bool RunDlgAutoOrientTarget(VxMeasureGUI* measure);
// The automatic orientation's developer dialog, with Shift held its test
// dialog (modeless, one each per process).
bool RunDlgAutoOrientDebug();

// The same wizard unattended: the coordinate file (empty: none) and, with
// calibrateCamera, a new camera from the first photo's EXIF data assigned
// and calibrated. Its log lines and the run's summary go into the
// application log. True when a usable result was taken into the project.
bool RunDlgAutoOrientTargetCmdLine(VxMeasureGUI* measure, const QString& coordinateFile, bool calibrateCamera);

class VxProject;

// A whole global orientation of the project through the bundle GUI: photo
// selection, failed points, local system, observations, the engine under
// the iteration dialog and the result dialog; the points sorted by id
// afterwards. True when a result was taken into the project.
bool RunGlobalOrientation(VxProject* project);

// Moves the measuring object's project into the coordinate system of a
// coordinate file (VxOrientNewCoordSysGUI): the dialog, the transformation
// and the global orientation. True.
bool RunOrientNewCoordSys(VxMeasureGUI* measure);

// The camera editor (CDlgEditCamera) on the measuring object's project,
// modal, with the main window as parent. True.
bool RunDlgEditCameraModal(VxMeasureGUI* measure);

// Opens the supplementary measurement (CDlgErgMess) on the measuring
// object, modeless, with the main window as parent, and returns at once;
// the window deletes itself when it closes. False without a project.
bool RunDlgErgMessModeless(VxMeasureGUI* measure);

// Opens the window of the orientation measurement over the measuring
// object's project (VxOrientMeasureGUI, which the window owns from then on).
// False without a project.
bool RunOrientMeasure(VxMeasureGUI* measure);
