#pragma once
// The operations of windows, dialogs and services that the framework calls
// but other parts of the GUI provide, one typed slot each (VxLauncher.h),
// grouped by the part that fills them. Each module fills its slots from
// VxRegisterGuiModules (VxGuiModules.cpp) or, for the second GUI library,
// from its VxRegisterGui2, which the program calls before the framework
// starts. Every slot answers 0, false or null while it is empty, unless its
// comment names another neutral result.

#include "gui/common/VxLauncher.h"
#include "mfcutil/gdi/VxColorRef.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QWidget;
class VxBoundingBox3d;
class VxCooListUpdateHelper;
class VxDigitalVxspGUI;
class VxDigitizer;
class VxFrameworkDocument;
class VxMeasureGUI;
class VxOrthoPhoto;
class VxPhoto;
class VxPoint;
class VxPointList;
class VxPointLabelSequence;
class VxProject;
class VxReseauFile;
class VxTabletManagerBase;
class VxTabletWindowBase;
class SerialTabletConfigList;
struct VxAutoOrientCmdLineParam;
struct VxCadSuperimposedItem;
struct VxVexaToCadParam;
enum eVexaOrthoProjectPlane : int;
enum eVxUnit : int32_t;

// One job of an instrument's job database: its seven text fields in the
// order of the database's job list.
using VxInstrumentJobFields = std::array<QString, 7>;

// What the application answers on the measuring object's program link.
struct VxProgramLinkHandlers {
  // A peer sent a point: three-dimensional digitizer input.
  std::function<void(const VxPoint&)> pointReceived;
  // A peer asks for the object points: the handler fills the list to send
  // (empty without a project).
  std::function<void(VxPointList& answer)> coordListRequested;
  // A peer asks to start a point measurement.
  std::function<void()> startPointMeasure;
};

namespace VxLaunch {

// ---- measurement GUI: measuring dialogs, digitizers, links
// Réseau measurement on the measuring object; a photo id other than 0 is
// selected first.
extern VxLauncher<bool(VxMeasureGUI*, unsigned int photoId)> RunReseauMeasure;
// The modal rotate-image dialog of a photo.
extern VxLauncher<int(VxPhoto*)> DoDlgRotateDigitalImage;
// The digital rectification run to its end.
extern VxLauncher<bool(VxMeasureGUI*)> RunDigitalVxsp;
// The modal digital rectification dialog on a rectification object: photos,
// planes, size, angle, smoothing and colour chosen on it; true on OK.
extern VxLauncher<bool(VxDigitalVxspGUI*)> DoDlgVxspDigital;
// The one measurement log dialog.
extern VxLauncher<bool(VxMeasureGUI*)> ShowMeasureLog;
// The modeless point measurement dialog.
extern VxLauncher<bool(VxMeasureGUI*)> OpenPointMeasure;
// The camera distortion display for a project; neutral result 2 (cancel).
extern VxLauncher<int(VxProject*)> DlgDoDisplayCameraDistortion;
// The tablet digitizer manager on the measuring object; its construction
// starts the tablet reader thread, its destruction joins it.
extern VxLauncher<VxTabletManagerBase*(VxMeasureGUI*)> CreateTabletDigitizerManager;
// The serial tablet configuration dialog on the tablet list, modal; true on OK.
extern VxLauncher<bool(SerialTabletConfigList&)> DlgSertabConfig;
// The modeless tablet window of a tablet digitizer (Kill destroys it).
extern VxLauncher<VxTabletWindowBase*(VxDigitizer*)> CreateTabletWindow;
// The on-screen digitizer of the photo windows (id 20 in the measuring
// object's digitizer list, which owns it).
extern VxLauncher<VxDigitizer*(VxMeasureGUI*)> CreateDigitalDigitizer;
// Closes the target scanner window when it is open.
extern VxLauncher<void()> CloseTargetScanner;
// The modal coordinate update dialog on a prepared update object (its first
// step reported conflicts); the dialog's result. While empty the conflicting
// points stay as they were.
extern VxLauncher<int(VxCooListUpdateHelper*)> DoDlgCoordUpdateModal;
// Asks the photo number under which an image file enters the project; 0
// when cancelled. While the slot is empty callers keep their proposal
// (test IsSet), so no photo is refused for want of the dialog.
extern VxLauncher<unsigned int(VxProject*, unsigned int proposed, const QString& file)> DlgAskPhotoId;
// A digital photo of the project whose camera has no réseau description
// (not active, image file present).
extern VxLauncher<bool(VxProject*)> HasPhotoWithoutDigicamReseau;
// Asks the sensor size of that photo's camera and, on OK, adds the
// description to the project's réseau list and loads the thumbnails again;
// true on OK.
extern VxLauncher<bool(VxProject*, QWidget* parent)> RunUserDigicamReseau;
// The automatic réseau measurement of a digital photo (a réseau
// description, or null to match one from the image data) on the GUI
// thread; true when it succeeded. The thumbnail loader uses
// ComputeAutoReseau instead.
extern VxLauncher<bool(VxMeasureGUI*, VxPhoto*, VxReseauFile*)> RunAutoReseauMeasure;
// Binds the application's handlers to the measuring object's program link.
extern VxLauncher<void(VxMeasureGUI*, const VxProgramLinkHandlers&)> BindProgramLink;
// The automatic réseau measurement of a photo opened with the project, run
// on the thumbnail loader's thread with a copy of the photo; the change to
// make on the GUI thread to the photo of the project that holds it (empty:
// none).
extern VxLauncher<std::function<void(VxProject&, VxPhoto&)>(const VxPhoto& snapshot)> ComputeAutoReseau;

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
// The list of a project's point clouds for the export wizard (number, the
// "Aktiv" check box, name, point count), filled; a child of parent.
extern VxLauncher<QWidget*(QWidget* parent, VxProject*)> CreatePointCloudList;
// Superimposes the given object points on the photos of the project (the
// colours of the object-point display), or removes them all.
extern VxLauncher<void(VxProject*, const VxPointList&)> ShowSuperimposedPoints;
extern VxLauncher<void(VxProject*)> HideSuperimposedPoints;
// A new, empty point-label sequence; the caller owns it.
extern VxLauncher<VxPointLabelSequence*()> CreatePointLabelSequence;
// The point-label format editor on a sequence; true on OK (the sequence is
// then the edited one), false leaves it as it was.
extern VxLauncher<bool(VxPointLabelSequence&)> DoDlgFormatPointText;
// The one command list of label words (mode 0 point number, 1 stamp, 2
// architecture stamp) that types into target (a label field, line edit or
// text edit, watched: nothing once it is gone); an open one is returned
// unchanged. Closing it; the stamp dialogs do so when they close.
extern VxLauncher<QWidget*(QWidget* parent, QWidget* target, int mode)> OpenStampCommandList;
extern VxLauncher<void()> CloseStampCommandList;
// The options of the CAD superimposition: whether drawing changes update the
// photos continuously (in/out, copied back whatever the result); the
// dialog's result.
extern VxLauncher<int(bool& continuousUpdate, QWidget* parent)> DoDlgCadSuperimposition;
// The transfer-to-drawing wizard on a filled record ("Test", no parent):
// nonzero unless cancelled; the record holds the choices, the project's
// elements carry the marks of what to transfer.
extern VxLauncher<int(VxVexaToCadParam& param, QWidget* parent)> DlgDoVexaObjectToCAD;
// The texturing options of drawing faces: plane mode, face count (in),
// texture mode, hidden faces, pixel overlap, distortion correction, plane by
// distance only, all but the count copied back whatever the result; 1 OK,
// 2 Cancel, -1 when the user wants to select faces in the drawing first
// (call again with the new count).
extern VxLauncher<int(VxProject*, int& planeMode, int faceCount, int& textureMode, bool& hiddenFaces,
                      double& pixelOverlap, bool& distortion, bool& planeByDistance, QWidget* parent)>
    DoDlgVxspDTMTextur;
// The drawing elements superimposed on the photos, for the 3D view of the
// project window; null (no list) while there are none to show.
extern VxLauncher<const std::vector<VxCadSuperimposedItem>*()> CadSuperimposedItems;
// Point cloud and mesh dialogs on a project: triangulate a point cloud,
// simplify a mesh, compute a volume (the dialog's result), an orthophoto
// from a mesh (the orthophoto on OK, else null; the flag is an option of
// its orthophoto calculator).
extern VxLauncher<int(VxProject*)> DoDlgTriangulatePointCloud;
extern VxLauncher<int(VxProject*)> DoDlgSimplifyMesh;
extern VxLauncher<int(VxProject*)> DoDlgMeshVolume;
extern VxLauncher<VxOrthoPhoto*(VxProject*, bool option)> DoDlgMeshOrthoPhoto;
// The rectification plane selection; the render textures flag is read
// before and written back after (also on Cancel), its box shown only with
// showRenderOption. The modal result (1 OK, 2 Cancel).
extern VxLauncher<int(VxProject*, bool showRenderOption, bool& renderTextures, QWidget* parent)> DoDlgSelectVxspPlanes;
// Plane, pixel size (project units; the incoming value is the proposal) and
// colour adjustment ("OrthoPhotoColorAdj") for an orthophoto of a known
// extent; pixel size and plane are written back with OK (1) only.
extern VxLauncher<int(eVxUnit projectUnit, const VxBoundingBox3d& world, const VxBoundingBox3d& plane,
                      double* pixelSize, eVexaOrthoProjectPlane* projectPlane)>
    DoDlgFlatOrthoPixel;
// Import of a surveying instrument's job database: whether the outside
// converter is installed; the job chosen and converted into a HeXML
// document (its file name in hexmlFile), true on success.
extern VxLauncher<bool()> IsInstrumentConverterInstalled;
extern VxLauncher<bool(const QString& database, QString& hexmlFile)> SelectJobAndGenerateHeXML;
// The user's choice among several jobs of a database (the job selection
// dialog): the index of the chosen job, starting from selected (the
// current choice, which a confirmation without a click keeps); no answer
// (std::nullopt) when cancelled, and while the slot is empty.
extern VxLauncher<std::optional<int>(const std::vector<VxInstrumentJobFields>& jobs, int selected, QWidget* parent)>
    SelectInstrumentJob;
// Instrument panoramas of a project: whether some wait to be built; builds
// their mosaics and clears the project's panorama-pending flag.
extern VxLauncher<bool(VxProject*)> ContainsPanoramas;
extern VxLauncher<void(VxProject*)> BuildPanoramas;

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
// The dense point cloud wizard on the measuring object's project.
extern VxLauncher<bool(VxMeasureGUI*)> RunDlgHdCloud;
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
// The animated intro control of the About box showing the text.
extern VxLauncher<QWidget*(QWidget* parent, const QString& text)> CreateIntroControl;

// ---- framework windows of later modules
// The settings sheet on a project (null: none); true when accepted.
extern VxLauncher<bool(VxProject*)> RunSettingsSheet;
extern VxLauncher<void(VxProject*)> RunPageSetup;
extern VxLauncher<void(const QString& applicationName)> RunDlgAboutVexa;
// The about box's intro control showing the text (the photo painter's
// animation); null leaves the box its static label. Clicks it does not use
// go to the box, which closes on them.
extern VxLauncher<QWidget*(QWidget* parent, const QString& text)> CreateAboutIntro;
// Documents of the project template.
extern VxLauncher<VxFrameworkDocument*()> CreateNewVexaDocument;
extern VxLauncher<VxFrameworkDocument*(const QString& path)> OpenVexaDocument;
extern VxLauncher<bool(VxFrameworkDocument* into)> InsertVexaDocument;
// The active document of the main window's active frame.
extern VxLauncher<VxFrameworkDocument*()> ActiveDocument;

}  // namespace VxLaunch
