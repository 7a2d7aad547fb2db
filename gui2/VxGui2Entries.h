#pragma once
// The entries through which the program opens this library's dialogs. Each
// one but RunDlgFixImoUsingVWS makes the library's texts current for its
// call (CResourceDll over "VexaGUI2").

class VxMeasureGUI;

// The forward-intersection check (CDlgFixVWS) on the measuring object's
// project, modal; true whether it was accepted or cancelled.
bool RunDlgFixImoUsingVWS(VxMeasureGUI* measure);

// The dense point cloud wizard (CDlgHdCloudWizzard) on the measuring
// object's project, modal, with the application's main window as parent;
// it opens also when fewer than three photos are usable. True.
bool RunDlgHdCloud(VxMeasureGUI* measure);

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
