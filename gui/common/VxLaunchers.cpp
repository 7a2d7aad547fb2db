// The slots themselves (see VxLaunchers.h).

#include "gui/common/VxLaunchers.h"

namespace VxLaunch {

// Each slot registers itself on construction. The string, not the variable name, is what the
// description table is searched for, so a renamed slot needs both changed or the log shows the
// bare identifier. With no neutral value given, an empty slot returns R(): false here, 0 for
// numbers, null for pointers.
VxLauncher<bool(VxMeasureGUI*, unsigned int photoId)> RunReseauMeasure("RunReseauMeasure");
VxLauncher<int(VxPhoto*)> DoDlgRotateDigitalImage("DoDlgRotateDigitalImage");
VxLauncher<bool(VxMeasureGUI*)> RunDigitalVxsp("RunDigitalVxsp");
VxLauncher<bool(VxDigitalVxspGUI*)> DoDlgVxspDigital("DoDlgVxspDigital");
VxLauncher<bool(VxMeasureGUI*)> ShowMeasureLog("ShowMeasureLog");
VxLauncher<bool(VxMeasureGUI*)> OpenPointMeasure("OpenPointMeasure");
// The one slot with a neutral value of its own: while empty it answers 2 instead of the 0 that the
// other int slots give.
VxLauncher<int(VxProject*)> DlgDoDisplayCameraDistortion("DlgDoDisplayCameraDistortion", 2);
// An empty slot yields a null pointer, so the result needs a check before use; the same holds for
// the other slots that return a pointer.
VxLauncher<VxTabletManagerBase*(VxMeasureGUI*)> CreateTabletDigitizerManager("CreateTabletDigitizerManager");
VxLauncher<bool(SerialTabletConfigList&)> DlgSertabConfig("DlgSertabConfig");
VxLauncher<VxTabletWindowBase*(VxDigitizer*)> CreateTabletWindow("CreateTabletWindow");
VxLauncher<VxDigitizer*(VxMeasureGUI*)> CreateDigitalDigitizer("CreateDigitalDigitizer");
// A void slot gives the caller no sign that nothing ran; IsSet is the way to find out beforehand.
VxLauncher<void()> CloseTargetScanner("CloseTargetScanner");
VxLauncher<int(VxCooListUpdateHelper*)> DoDlgCoordUpdateModal("DoDlgCoordUpdateModal");
// While empty this returns 0, not the proposed number.
VxLauncher<unsigned int(VxProject*, unsigned int proposed, const QString& file)> DlgAskPhotoId("DlgAskPhotoId");
// Its description is null, so an empty slot answers false without a log line.
VxLauncher<bool(VxProject*)> HasPhotoWithoutDigicamReseau("HasPhotoWithoutDigicamReseau");
VxLauncher<bool(VxProject*, QWidget* parent)> RunUserDigicamReseau("RunUserDigicamReseau");
VxLauncher<bool(VxMeasureGUI*, VxPhoto*, VxReseauFile*)> RunAutoReseauMeasure("RunAutoReseauMeasure");
VxLauncher<void(VxMeasureGUI*, const VxProgramLinkHandlers&)> BindProgramLink("BindProgramLink");
// An empty slot returns false and drops onEnd without calling it, so a caller that waits for the
// callback must look at the result.
VxLauncher<bool(VxMeasureGUI*, std::function<void()> onEnd)> OpenDefineSipDialog("OpenDefineSipDialog");
VxLauncher<bool(VxMeasureGUI*)> OpenDefineVxspByPoints("OpenDefineVxspByPoints");
VxLauncher<bool(VxMeasureGUI*)> OpenDefineVxspByCircle("OpenDefineVxspByCircle");
VxLauncher<bool(VxMeasureGUI*)> OpenDefineVxspByDist("OpenDefineVxspByDist");
VxLauncher<bool(VxMeasureGUI*)> OpenDefineVxspByParallel("OpenDefineVxspByParallel");
VxLauncher<bool(VxMeasureGUI*)> OpenCutVxspDialog("OpenCutVxspDialog");
VxLauncher<bool(VxProject*)> RunExportCoo("RunExportCoo");
VxLauncher<bool(VxProject*)> RunExportWizard("RunExportWizard");
VxLauncher<QWidget*(QWidget* parent, VxProject*)> CreatePointCloudList("CreatePointCloudList");
VxLauncher<void(VxProject*, const VxPointList&)> ShowSuperimposedPoints("ShowSuperimposedPoints");
VxLauncher<void(VxProject*)> HideSuperimposedPoints("HideSuperimposedPoints");
// The result can be null while DoDlgFormatPointText takes a reference, so check it before passing
// it on.
VxLauncher<VxPointLabelSequence*()> CreatePointLabelSequence("CreatePointLabelSequence");
VxLauncher<bool(VxPointLabelSequence&)> DoDlgFormatPointText("DoDlgFormatPointText");
VxLauncher<QWidget*(QWidget* parent, QWidget* target, int mode)> OpenStampCommandList("OpenStampCommandList");
// Silent when empty, as its table entry is null; CloseTargetScanner, also void, does log.
VxLauncher<void()> CloseStampCommandList("CloseStampCommandList");
VxLauncher<int(bool& continuousUpdate, QWidget* parent)> DoDlgCadSuperimposition("DoDlgCadSuperimposition");
VxLauncher<int(VxVexaToCadParam& param, QWidget* parent)> DlgDoVexaObjectToCAD("DlgDoVexaObjectToCAD");
// The reference parameters carry values both ways. An empty slot returns 0 and leaves them as they
// were, so the caller must set them before the call.
VxLauncher<int(VxProject*, int& planeMode, int faceCount, int& textureMode, bool& hiddenFaces, double& pixelOverlap,
               bool& distortion, bool& planeByDistance, QWidget* parent)>
    DoDlgVxspDTMTextur("DoDlgVxspDTMTextur");
// Empty means a null pointer here, not a pointer to an empty vector; test it before iterating.
VxLauncher<const std::vector<VxCadSuperimposedItem>*()> CadSuperimposedItems("CadSuperimposedItems");
VxLauncher<int(VxProject*)> DoDlgTriangulatePointCloud("DoDlgTriangulatePointCloud");
VxLauncher<int(VxProject*)> DoDlgSimplifyMesh("DoDlgSimplifyMesh");
VxLauncher<int(VxProject*)> DoDlgMeshVolume("DoDlgMeshVolume");
VxLauncher<VxOrthoPhoto*(VxProject*, bool option)> DoDlgMeshOrthoPhoto("DoDlgMeshOrthoPhoto");
VxLauncher<int(VxProject*, bool showRenderOption, bool& renderTextures, QWidget* parent)> DoDlgSelectVxspPlanes(
    "DoDlgSelectVxspPlanes");
// Both results come back through pointers. An empty slot writes neither and returns 0, so the
// targets hold only what the caller put there.
VxLauncher<int(eVxUnit projectUnit, const VxBoundingBox3d& world, const VxBoundingBox3d& plane, double* pixelSize,
               eVexaOrthoProjectPlane* projectPlane)>
    DoDlgFlatOrthoPixel("DoDlgFlatOrthoPixel");
VxLauncher<bool(const QString& database, QString& hexmlFile)> SelectJobAndGenerateHeXML("SelectJobAndGenerateHeXML");
// The neutral value is an optional without a value, which stays distinct from a returned 0.
VxLauncher<std::optional<int>(const std::vector<VxInstrumentJobFields>& jobs, int selected, QWidget* parent)>
    SelectInstrumentJob("SelectInstrumentJob");
VxLauncher<bool(VxProject*)> ContainsPanoramas("ContainsPanoramas");
VxLauncher<void(VxProject*)> BuildPanoramas("BuildPanoramas");
VxLauncher<bool(VxMeasureGUI*, bool withImageMeasurements)> RunDlgAutoOrient("RunDlgAutoOrient");
VxLauncher<bool()> RunDlgAutoOrientDebug("RunDlgAutoOrientDebug");
VxLauncher<bool(VxMeasureGUI*)> RunDlgAutoOrientTarget("RunDlgAutoOrientTarget");
VxLauncher<bool(VxMeasureGUI*, const QString& coordinateFile, bool calibrateCamera)> RunDlgAutoOrientTargetCmdLine(
    "RunDlgAutoOrientTargetCmdLine");
VxLauncher<bool(VxMeasureGUI*, const VxAutoOrientCmdLineParam&)> RunDlgAutoOrientCmdLine("RunDlgAutoOrientCmdLine");
VxLauncher<bool(VxMeasureGUI*)> RunDlgFixImoUsingVWS("RunDlgFixImoUsingVWS");
VxLauncher<bool(VxMeasureGUI*)> RunDlgHdCloud("RunDlgHdCloud");
VxLauncher<bool(VxMeasureGUI*)> RunDlgErgMessModeless("RunDlgErgMessModeless");
VxLauncher<bool(VxMeasureGUI*)> RunDlgEditCameraModal("RunDlgEditCameraModal");
VxLauncher<bool(VxProject*)> RunGlobalOrientation("RunGlobalOrientation");
VxLauncher<bool(VxMeasureGUI*)> RunOrientMeasure("RunOrientMeasure");
VxLauncher<bool(VxMeasureGUI*)> RunOrientNewCoordSys("RunOrientNewCoordSys");
// Works in two steps: the call takes a read-only photo and returns a function to be applied later
// to the project and photo. An empty slot returns an empty std::function, and calling that throws
// std::bad_function_call, so test it first.
VxLauncher<std::function<void(VxProject&, VxPhoto&)>(const VxPhoto& snapshot)> ComputeAutoReseau("ComputeAutoReseau");
// A question: an empty slot silently counts as not installed.
VxLauncher<bool()> IsInstrumentConverterInstalled("IsInstrumentConverterInstalled");
VxLauncher<bool(VxMeasureGUI*)> OpenRegionsOfInterest("OpenRegionsOfInterest");
VxLauncher<void()> CloseRegionsOfInterest("CloseRegionsOfInterest");
VxLauncher<bool(VxPhoto*)> ShowFeatureOverlay("ShowFeatureOverlay");
VxLauncher<bool(VxPhoto*)> HideFeatureOverlay("HideFeatureOverlay");
VxLauncher<bool(VxPhoto*, bool renew)> ShowEllipseOverlay("ShowEllipseOverlay");
VxLauncher<bool(VxPhoto*)> HideEllipseOverlay("HideEllipseOverlay");
VxLauncher<bool(VxPhoto*)> ShowDenseOverlay("ShowDenseOverlay");
VxLauncher<bool(VxPhoto*)> HideDenseOverlay("HideDenseOverlay");
VxLauncher<void(VxPhoto*, bool show)> ShowPhotoIdLabel("ShowPhotoIdLabel");
VxLauncher<void()> RepaintMagnifier("RepaintMagnifier");
// The slot does not store its arguments: colours sent while it is empty are lost, and have to be
// sent again once it is filled.
VxLauncher<void(COLORREF normal, COLORREF trueColour)> SetOpenGlBackgrounds("SetOpenGlBackgrounds");
VxLauncher<QWidget*(QWidget* parent, const QString& text)> CreateIntroControl("CreateIntroControl");
VxLauncher<bool(VxProject*)> RunSettingsSheet("RunSettingsSheet");
VxLauncher<void(VxProject*)> RunPageSetup("RunPageSetup");
VxLauncher<void(const QString& applicationName)> RunDlgAboutVexa("RunDlgAboutVexa");
VxLauncher<QWidget*(QWidget* parent, const QString& text)> CreateAboutIntro("CreateAboutIntro");
VxLauncher<VxFrameworkDocument*()> CreateNewVexaDocument("CreateNewVexaDocument");
VxLauncher<VxFrameworkDocument*(const QString& path)> OpenVexaDocument("OpenVexaDocument");
VxLauncher<bool(VxFrameworkDocument* into)> InsertVexaDocument("InsertVexaDocument");
// Null can mean that the slot is empty or that the provider returned null; since this is a
// question, no log line tells the two apart.
VxLauncher<VxFrameworkDocument*()> ActiveDocument("ActiveDocument");

}  // namespace VxLaunch
