#pragma once
// The operations of windows, dialogs and services that the framework calls
// but other parts of the GUI provide, one typed slot each (VxLauncher.h),
// grouped by the part that fills them. Each module fills its slots from
// VxRegisterGuiModules (VxGuiModules.cpp) or, for the second GUI library,
// from its VxRegisterGui2, which the program calls before the framework
// starts. Every slot answers 0, false or null while it is empty, unless its
// comment names another neutral result.

#include "gui/framework/VxLauncher.h"
#include "mfcutil/gdi/VxColorRef.h"

#include <QString>

class VxDigitizer;
class VxFrameworkDocument;
class VxMeasureGUI;
class VxPhoto;
class VxPointList;
class VxPointLabelSequence;
class VxProject;
class VxTabletManagerBase;
struct VxAutoOrientCmdLineParam;

namespace VxLaunch {

// ---- measurement GUI: measuring dialogs, digitizers, links
// Réseau measurement on the measuring object; a photo id other than 0 is
// selected first.
extern VxLauncher<bool(VxMeasureGUI*, unsigned int photoId)> RunReseauMeasure;
// The modal rotate-image dialog of a photo.
extern VxLauncher<int(VxPhoto*)> DoDlgRotateDigitalImage;
// The digital rectification run to its end.
extern VxLauncher<bool(VxMeasureGUI*)> RunDigitalVxsp;
// The one measurement log dialog.
extern VxLauncher<bool(VxMeasureGUI*)> ShowMeasureLog;
// The modeless point measurement dialog.
extern VxLauncher<bool(VxMeasureGUI*)> OpenPointMeasure;
// The camera distortion display for a project; neutral result 2 (cancel).
extern VxLauncher<int(VxProject*)> DlgDoDisplayCameraDistortion;
// The tablet digitizer manager on the measuring object; its construction
// starts the tablet reader thread, its destruction joins it.
extern VxLauncher<VxTabletManagerBase*(VxMeasureGUI*)> CreateTabletDigitizerManager;
// The on-screen digitizer of the photo windows (id 20 in the measuring
// object's digitizer list, which owns it).
extern VxLauncher<VxDigitizer*(VxMeasureGUI*)> CreateDigitalDigitizer;
// Closes the target scanner window when it is open.
extern VxLauncher<void()> CloseTargetScanner;

// ---- rectification, export and CAD transfer GUI
// The modeless single-photo plane dialog; onEnd runs when it closes.
extern VxLauncher<bool(VxMeasureGUI*, std::function<void()> onEnd)> OpenDefineSipDialog;
extern VxLauncher<bool(VxMeasureGUI*)> OpenDefineVxspByPoints;
extern VxLauncher<bool(VxMeasureGUI*)> OpenDefineVxspByCircle;
extern VxLauncher<bool(VxMeasureGUI*)> OpenDefineVxspByDist;
extern VxLauncher<bool(VxMeasureGUI*)> OpenDefineVxspByParallel;
// The modeless plane-limit dialog.
extern VxLauncher<bool(VxMeasureGUI*)> OpenCutVxspDialog;
// The object point export dialog and the export wizard on a project.
extern VxLauncher<bool(VxProject*)> RunExportCoo;
extern VxLauncher<bool(VxProject*)> RunExportWizard;
// Superimposes the given object points on the photos of the project (the
// colours of the object-point display), or removes them all.
extern VxLauncher<void(VxProject*, const VxPointList&)> ShowSuperimposedPoints;
extern VxLauncher<void(VxProject*)> HideSuperimposedPoints;
// A new, empty point-label sequence; the caller owns it.
extern VxLauncher<VxPointLabelSequence*()> CreatePointLabelSequence;

// ---- orientation GUI and wizards (second GUI library, VxRegisterGui2)
// Each runs its dialog or wizard on the measuring object's project.
extern VxLauncher<bool(VxMeasureGUI*, bool withImageMeasurements)> RunDlgAutoOrient;
extern VxLauncher<bool()> RunDlgAutoOrientDebug;
extern VxLauncher<bool(VxMeasureGUI*)> RunDlgAutoOrientTarget;
extern VxLauncher<bool(VxMeasureGUI*, const QString& coordinateFile, bool calibrateCamera)>
    RunDlgAutoOrientTargetCmdLine;
// The unattended automatic orientation with the command line's parameters;
// while nobody fills it, a batch run that asks for it gets false and the
// "not available" line in its log.
extern VxLauncher<bool(VxMeasureGUI*, const VxAutoOrientCmdLineParam&)> RunDlgAutoOrientCmdLine;
extern VxLauncher<bool(VxMeasureGUI*)> RunDlgFixImoUsingVWS;
extern VxLauncher<bool(VxMeasureGUI*)> RunDlgErgMessModeless;
extern VxLauncher<bool(VxMeasureGUI*)> RunDlgEditCameraModal;
// The global orientation of a project (the bundle GUI).
extern VxLauncher<bool(VxProject*)> RunGlobalOrientation;
// The interactive orientation measurement.
extern VxLauncher<bool(VxMeasureGUI*)> RunOrientMeasure;
// A new coordinate system for the oriented photos.
extern VxLauncher<bool(VxMeasureGUI*)> RunOrientNewCoordSys;

// ---- photo overlays and the regions-of-interest dialog
// The one modeless regions-of-interest dialog, created on first use over
// the photos of the measuring object's project; closed (when open) before
// that project leaves the measuring object.
extern VxLauncher<bool(VxMeasureGUI*)> OpenRegionsOfInterest;
extern VxLauncher<void()> CloseRegionsOfInterest;
// Each overlay operation answers whether the photo's overlay changed.
extern VxLauncher<bool(VxPhoto*)> ShowFeatureOverlay;
extern VxLauncher<bool(VxPhoto*)> HideFeatureOverlay;
extern VxLauncher<bool(VxPhoto*, bool renew)> ShowEllipseOverlay;
extern VxLauncher<bool(VxPhoto*)> HideEllipseOverlay;
extern VxLauncher<bool(VxPhoto*)> ShowDenseOverlay;
extern VxLauncher<bool(VxPhoto*)> HideDenseOverlay;
extern VxLauncher<void(VxPhoto*, bool show)> ShowPhotoIdLabel;
// Repaints the magnifier (after a photo changed).
extern VxLauncher<void()> RepaintMagnifier;

// ---- OpenGL views
// The backgrounds of the point views in normal and true-colour display.
extern VxLauncher<void(COLORREF normal, COLORREF trueColour)> SetOpenGlBackgrounds;

// ---- framework windows of later modules
// The settings sheet on a project (null: none); true when accepted.
extern VxLauncher<bool(VxProject*)> RunSettingsSheet;
extern VxLauncher<void(VxProject*)> RunPageSetup;
extern VxLauncher<void(const QString& applicationName)> RunDlgAboutVexa;
// Documents of the project template.
extern VxLauncher<VxFrameworkDocument*()> CreateNewVexaDocument;
extern VxLauncher<VxFrameworkDocument*(const QString& path)> OpenVexaDocument;
extern VxLauncher<bool(VxFrameworkDocument* into)> InsertVexaDocument;
// The active document of the main window's active frame.
extern VxLauncher<VxFrameworkDocument*()> ActiveDocument;

}  // namespace VxLaunch
