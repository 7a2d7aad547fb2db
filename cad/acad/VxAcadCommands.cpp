/*
 * Turns one constant table into the host's commands and runs their handlers. Registration walks
 * the table and wraps each handler in a closure that makes the module's texts current and gathers
 * changes to tracked entities until the handler returns; the help list and AcadCommands read the
 * same table, so a new row reaches all of them. Handlers reach the plug-in through TheAutoCad() or
 * Globals(), which they test for null before use, and the measuring program through
 * CVexaAppBaseStatic and VxLaunch. Beside the commands stand the definition of one LISP function
 * and the reading of the current 3D view, which the image sorting command needs before it does its
 * work.
 */
#include "cad/acad/VxAcadCommands.h"

#include <QString>

#include <array>
#include <cmath>
#include <string>

#include "cad/acad/AcDbImageConnector.h"
#include "cad/acad/AcadOrthoPhotoLoader.h"
#include "cad/acad/AcadTrueOrthoPhoto.h"
#include "cad/acad/VexaAcadModule.h"
#include "cad/acad/VxAcadStrings.h"
#include "cad/acad/VxAcadSuperimposition.h"
#include "cad/acad/VxAcdFaceMeshToVxMesh.h"
#include "cad/acad/VxAutoCad.h"
#include "cad/common/AcDbConnector.h"
#include "cad/common/AcDbResbufDump.h"
#include "cad/common/AcEdPrompts.h"
#include "cadhost/arx/accmd.h"
#include "cadhost/arx/aced.h"
#include "cadhost/arx/acedads.h"
#include "cadhost/arx/acgs.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/arx/rxregsvc.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/editor/HostUi.h"
#include "core/model/VxPoint.h"
#include "gui/cad/VxCadSuperimposition.h"
#include "gui/common/VxLaunchers.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/measure/VxMeasureGUI.h"
#include "mfcutil/resources/VxResourceModule.h"

namespace vexaacad {

namespace {

using S = CVexaAppBaseStatic;

// Name and code belong together: defining, registering, removing and invoking the LISP function
// all use this pair, so a change here reaches the four places at once.
constexpr const char* kLispName = "VxPtOfView";
constexpr int kLispCode = 1;

// Set while "VxGetPoint" picks points.
bool g_GetPointRunning = false;

// The commands whose work comes later say so.
void NotAvailable() { acutPrintf("\nnicht verfügbar\n"); }

// The result is UTF-8, as toStdString gives it, and a temporary at the call: its c_str() lasts
// only to the end of the calling statement, so a prompt used repeatedly needs a named string.
std::string Text(unsigned id) { return VexaAcadResources().String(id).toStdString(); }

void Beep() {
  if (cadhost::Editor* editor = cadhost::currentEditor()) editor->ui().Beep();
}

// The text filled with blanks to the width, counted in characters (a
// name with umlauts keeps its column).
std::string PadRight(std::string text, std::size_t width) {
  // In UTF-8 the bytes after the first of a multi-byte character have the form 10xxxxxx, so
  // masking with 0xC0 and leaving out 0x80 counts characters. "VxÖffnen" has 9 bytes but 8
  // characters; for width 25 it gets 17 blanks and ends with 26 bytes. A text already as long as
  // the width stays whole and gets no blank.
  std::size_t characters = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
  if (characters < width) text.append(width - characters, ' ');
  return text;
}

int VxPtOfView() {
  acutPrintf("VxFuncGetPointOfView not Implemented");
  return RTERROR;
}

void CloseProjects() {
  if (VxAutoCad* autoCad = TheAutoCad()) autoCad->CloseProjects();
}

void OpenProject() {
  if (VxAutoCad* autoCad = TheAutoCad()) autoCad->OpenProject();
}

// Point labels of the project's object points: all of them or the
// selected ones.
void ExportCooToAcad() {
  CResourceDll guard(VexaAcadResources());
  int keyword = 0;
  // The index follows the order of the words in the keyword text: "Alle" is 0 and "Selektierte" is
  // 1, so keyword == 1 asks for the selected points. Reordering that text would swap the meaning.
  // A cancelled prompt exports nothing.
  if (!AcEdGetKeywordIndex(keyword, Text(kCooPromptId).c_str(), Text(kCooKeywordsId).c_str())) return;
  if (VxAutoCad* autoCad = TheAutoCad()) autoCad->ExportCooToCad(keyword == 1);
}

// The rectification planes as polygons or faces; "Selektieren" chooses the
// planes first and asks again.
void ExportVxspToAcad() {
  CResourceDll guard(VexaAcadResources());
  const std::string prompt = Text(kVxspPromptId);
  const std::string keywords = Text(kVxspKeywordsId);
  // Keyword 0 opens the plane dialog and, when that returns 1, comes back to the prompt; another
  // result ends the command without an export. Keyword 1 exports polygons, keyword 2 faces, and
  // either one leaves the loop after a single export.
  for (;;) {
    int keyword = 0;
    if (!AcEdGetKeywordIndex(keyword, prompt.c_str(), keywords.c_str())) return;
    if (keyword == 0) {
      bool imagesOnly = false;
      if (VxLaunch::DoDlgSelectVxspPlanes(S::GetCurrentVexaProject(), false, imagesOnly, nullptr) == 1) continue;
      return;
    }
    if (VxAutoCad* autoCad = TheAutoCad()) autoCad->ExportVxspToCad(keyword == 1);
    return;
  }
}

// The rectified images of the active planes into the drawing.
void ExportVxspImages() {
  if (!S::CanExecuteDigitalVxsp()) return;
  CResourceDll guard(VexaAcadResources());
  AcadOrthoPhotoLoader loader(S::GetMeasureObject(), true);
  loader.LoadVxspImages(true, false);
}

// The superimposition dialog until it is closed; "Elemente selektieren"
// lets the user pick entities in between, OK starts or stops the tracking
// by the dialog's switch.
void Superimposition() {
  CResourceDll guard(VexaAcadResources());
  VxAttributeCADSuperimposition::Show(S::GetCurrentVexaProject());
  if (!VxLaunch::DoDlgCadSuperimposition.IsSet()) {
    NotAvailable();
    return;
  }
  VxAcadGlobals* globals = Globals();
  if (!globals) return;
  VxSuperImposeInstance& instance = globals->tracking;
  // The dialog closes for each pick and is shown again afterwards, so the loop carries the user
  // from dialog to drawing and back. Result -1 asks for a pick, 1 applies the tracking switch and
  // ends, 2 ends without touching the tracking; any other result shows the dialog again.
  for (;;) {
    switch (VxLaunch::DoDlgCadSuperimposition(instance.m_bTracking, nullptr)) {
      case -1: {
        acutPrintf("%s", Text(kSelectEntitiesTextId).c_str());
        ads_name selection{};
        // Only a selection that succeeded owns a set to release. It is freed after its entities
        // have been handed over, and also when its length cannot be read or is 0, since the host
        // has a limited number of open selection sets.
        if (acedSSGet(nullptr, nullptr, nullptr, nullptr, selection) == RTNORM) {
          Adesk::Int32 length = 0;
          if (acedSSLength(selection, &length) == RTNORM && length > 0) AddSelectionToSuperimposition(selection);
          acedSSFree(selection);
        }
        break;
      }
      case 1:
        if (instance.m_bTracking)
          instance.StartTracking();
        else
          instance.StopTracking();
        return;
      case 2: return;
      default: break;
    }
  }
}

// The Spheron standpoints, then every photo standpoint as a camera box at
// a scale asked for.
void ExportSpheron() {
  VxAutoCad* autoCad = TheAutoCad();
  if (!autoCad) return;
  autoCad->ExportSpheronToCad();
  autoCad->ExportPhotoAorToCad(0, 0.0, false);
}

void VexaObjectToCad() {
  if (VxAutoCad* autoCad = TheAutoCad()) autoCad->VexaObjectToCad();
}

void SetUcs() {
  if (VxAutoCad* autoCad = TheAutoCad()) autoCad->SetUcsToProjectionPlane();
}

void TriangulatePointcloud() { VxLaunch::DoDlgTriangulatePointCloud(S::GetCurrentVexaProject()); }
void SimplifyMesh() { VxLaunch::DoDlgSimplifyMesh(S::GetCurrentVexaProject()); }
void MeshVolume() { VxLaunch::DoDlgMeshVolume(S::GetCurrentVexaProject()); }

// The orthophoto the dialog computes joins the project and is placed in
// the drawing as a raster image.
void OrthoPhoto() {
  // A null result means there is no orthophoto to place, and the drawing stays as it is.
  if (VxOrthoPhoto* ortho = VxLaunch::DoDlgMeshOrthoPhoto(S::GetCurrentVexaProject(), true))
    LoadOrthoPhotoAsRasterImage(ortho);
}

void ImageZSort() {
  // With all five outputs null the call serves purely as a test whether the view can be read.
  if (!vexaacad::AcGsGetCurrentViewParameters(nullptr, nullptr, nullptr, nullptr, nullptr)) {
    acutPrintf("Befehl nicht möglich\nCommand not possible");
    Beep();
    return;
  }
  // An image connector on model space, closed again at once.
  AcDbImageConnector connector;
}

// The face texture command; its dialog chooses among rectified textures,
// face colours and the true orthophoto.
void ImageDTM() {
  if (!S::CanExecuteDigitalVxspDTM()) return;
  AcadTrueOrthoPhoto ortho(S::GetMeasureObject());
  ortho.RunTextureMode();
}

void Test1() { AcDbDumpModelSpace(); }

// The size must match the number of rows: too many rows do not compile, but too few would leave
// zeroed rows at the end, whose null name and null handler the registration and the help would
// then use. Lambdas without captures convert to the plain function pointer and let a row pass
// arguments, as VxReseauMeasure does with 0. Each localNameId must agree with the text table, or
// the command appears under its global name.
constexpr std::array<VxAcadCommand, 47> kCommands{{
    {"VxHelp", 6024, ACRX_CMD_MODAL, &VxHelp},
    {"VxInfo", 6027, ACRX_CMD_MODAL, [] { S::ExecuteDlgAbout(); }},
    {"VxOpenProject", 6035, ACRX_CMD_MODAL, &OpenProject},
    {"VxCloseProjects", 6059, ACRX_CMD_MODAL, &CloseProjects},
    {"VxNewProject", 6034, ACRX_CMD_MODAL, [] { S::CreateNewVexaDocument(); }},
    {"VxSaveProject", 6039, ACRX_CMD_MODAL, [] { S::SaveCurrentVexaDocument(); }},
    {"VxOpenPicture", 6032, ACRX_CMD_MODAL, [] { S::ExecuteOpenPicture(); }},
    {"VxStartSerialDigitizer", 6045, ACRX_CMD_MODAL, [] { S::StartSerialDigitizer(); }},
    {"VxStartWintabDigitizer", 6046, ACRX_CMD_MODAL, [] { S::StartWintabDigitizer(); }},
    {"VxStopSerialDigitizer", 6048, ACRX_CMD_MODAL, [] { S::StopSerialDigitizer(); }},
    {"VxStopWintabDigitizer", 6049, ACRX_CMD_MODAL, [] { S::StopWintabDigitizer(); }},
    {"VxReseauMeasure", 6037, ACRX_CMD_MODAL, [] { S::ExecuteReseauMeasure(0); }},
    {"VxDefineSip", 6017, ACRX_CMD_MODAL, &S::ExecuteDefineSip},
    {"VxDefineVxspByPoints", 6016, ACRX_CMD_MODAL, &S::ExecuteDefineVxspByPoints},
    {"VxDefineVxspByDist", 6015, ACRX_CMD_MODAL, &S::ExecuteDefineVxspByDist},
    {"VxDefineVxspByParallel", 6073, ACRX_CMD_MODAL, &S::ExecuteDefineVxspByParallel},
    {"VxCutVxsp", 6014, ACRX_CMD_MODAL, &S::ExecuteCutVxsp},
    {"VxDigitalVxsp", 6018, ACRX_CMD_MODAL, &S::ExecuteDigitalVxsp},
    {"VxProgrammButtons", 6028, ACRX_CMD_MODAL, &S::ExecuteProgrammButtons},
    {"VxSettings", 6020, ACRX_CMD_MODAL, &S::ExecuteVexaSettings},
    {"VxShowImoMeasures", 6042, ACRX_CMD_MODAL, [] { S::ExecuteShowImoMeasures(false); }},
    {"VxHideImoMeasures", 6026, ACRX_CMD_MODAL, &S::ExecuteHideImoMeasures},
    {"VxShowVxspPlanes", 6041, ACRX_CMD_MODAL, &S::ExecuteShowVxspPlanes},
    {"VxHideVxspPlanes", 6025, ACRX_CMD_MODAL, &S::ExecuteHideVxspPlanes},
    {"VxShowMeasureLog", 6040, ACRX_CMD_MODAL, &S::ExecuteShowMeasureLog},
    {"VxMeasureModeVxsp", 6030, ACRX_CMD_MODAL, &S::ExecuteMeasureModeVxsp},
    {"VxSaveImo", 6038, ACRX_CMD_MODAL, [] { S::ExecuteSaveImo(); }},
    {"VxSaveAor", 6036, ACRX_CMD_MODAL, [] { S::ExecuteSaveAor(); }},
    {"VxMeasureModeSip", 6033, ACRX_CMD_MODAL, &S::ExecuteMeasureModeSip},
    {"VxMeasureMode2Pic", 6029, ACRX_CMD_MODAL, &S::ExecuteMeasureMode2Pic},
    {"VxMeasureModeNPic", 6031, ACRX_CMD_MODAL, &S::ExecuteMeasureModeNPic},
    {"VxVexaObjectToCad", 6005, ACRX_CMD_MODAL, &VexaObjectToCad},
    {"VxExportCooToAcad", 6021, ACRX_CMD_MODAL, &ExportCooToAcad},
    {"VxExportVxspToAcad", 6019, ACRX_CMD_MODAL, &ExportVxspToAcad},
    {"VxExportVxspImages", 6022, ACRX_CMD_MODAL, &ExportVxspImages},
    {"VxGetPoint", 6023, ACRX_CMD_MODAL, &VxGetPoint},
    {"VxSetUcs", 6009, ACRX_CMD_MODAL, &SetUcs},
    {"VxSuperimposition", 6074, ACRX_CMD_MODAL, &Superimposition},
    {"VxExportSpheron", 6076, ACRX_CMD_MODAL, &ExportSpheron},
    {"VxTriangulatePointcloud", 6007, ACRX_CMD_MODAL, &TriangulatePointcloud},
    {"VxSimplifyMesh", 6008, ACRX_CMD_MODAL, &SimplifyMesh},
    {"VxOrthoPhoto", 6010, ACRX_CMD_MODAL, &OrthoPhoto},
    {"VxMeshVolume", 6011, ACRX_CMD_MODAL, &MeshVolume},
    {"VxImageZSort", 6062, ACRX_CMD_MODAL, &ImageZSort},
    {"VxImageDTM", 6063, ACRX_CMD_MODAL, &ImageDTM},
    {"VxTest1", 6050, ACRX_CMD_MODAL, &Test1},
    {"VxTest2", 6051, ACRX_CMD_MODAL, [] { VxAcdFaceMeshToVxMesh(S::GetCurrentVexaProject()); }},
}};

}  // namespace

bool AcGsGetCurrentViewParameters(AcGePoint3d* position, AcGePoint3d* target, AcGeVector3d* up, double* width,
                                  double* height) {
  resbuf viewport{};
  if (acedGetVar("CVPORT", &viewport) != RTNORM) {
    acutPrintf("\\nError ! ");
    return false;
  }
  const int number = viewport.resval.rint;
  // Writes just the outputs the caller asked for. It runs only once a view has been obtained, so
  // on a false return the caller's variables are unchanged.
  auto read = [&](const AcGsView& view) {
    if (position) *position = view.position();
    if (target) *target = view.target();
    if (up) *up = view.upVector();
    if (width) *width = view.fieldWidth();
    if (height) *height = view.fieldHeight();
  };
  // The viewport's own 3D view comes first. It belongs to the host, so it is brought up to date
  // and read here but not deleted, unlike the view created further down.
  if (AcGsView* current = acgsGetCurrent3dAcGsView(number)) {
    acutPrintf("\nVia acgsGetCurrent3dAcGsView");
    acgsGetViewParameters(number, current);
    read(*current);
    return true;
  }
  AcGsManager* manager = acgsGetGsManager();
  AcGsKernelDescriptor descriptor;
  descriptor.addRequirement(AcGsKernelDescriptor::k3DDrawing);
  AcGsGraphicsKernel* kernel = manager ? manager->acquireGraphicsKernel(descriptor) : nullptr;
  if (!kernel) return false;
  AcGsClientViewInfo info;
  // The host keeps no viewport objects (acedGetCurViewportObjectId is the
  // null id): the view is known by its number.
  info.viewportId = number;
  // This view is a temporary one that takes over the viewport's parameters. The order matters: the
  // values are copied out while the view exists, the view is deleted through the kernel that
  // created it, and only then is the kernel given back. The last two steps also run when loading
  // the parameters fails.
  AcGsView* view = kernel->createView(&info);
  const bool loaded = view && acgsGetViewParameters(number, view);
  if (loaded) read(*view);
  if (view) kernel->deleteView(view);
  manager->releaseGraphicsKernel(kernel);
  return loaded;
}

bool AcGsGetViewDirectionAndTwist(AcGeVector3d* direction, double* twist) {
  AcGePoint3d position, target;
  AcGeVector3d up;
  if (!vexaacad::AcGsGetCurrentViewParameters(&position, &target, &up, nullptr, nullptr)) return false;
  const AcGeVector3d towardsCamera = position - target;
  // Where camera and target coincide there is no direction to normalise, so the function gives up
  // before it writes either output.
  if (towardsCamera.isZeroLength()) return false;
  const AcGeVector3d dir = towardsCamera.normal();
  if (direction) *direction = dir;
  if (twist) {
    // Turning the up vector by −90° about the direction gives the view's right-hand axis; the
    // twist is the negated angle from there to the direction's perpendicular vector, in radians.
    // Looking down from +z, dir is (0, 0, 1) and its perpendicular (1, 0, 0). Up (0, 1, 0) turns
    // into (1, 0, 0) and the twist is 0; up (1, 0, 0) turns into (0, −1, 0), which lies 90° before
    // the perpendicular, and the twist is −π/2.
    AcGeVector3d turned = up;
    turned.rotateBy(-M_PI / 2, dir);
    *twist = -turned.angleTo(dir.perpVector(), dir);
  }
  return true;
}

// The span points into the constant table, which lives as long as the module, so callers may keep
// it.
std::span<const VxAcadCommand> AcadCommands() { return kCommands; }

std::string LocalCommandName(const VxAcadCommand& command) {
  const std::string local = VexaAcadResources().String(command.localNameId).toStdString();
  return local.empty() ? command.globalName : local;
}

void RegisterAcadCommands() {
  AcRxDictionary* registry = acrxSysRegistry();
  AcEdCommandStack* stack = registry ? AcEdCommandStack::cast(registry->at(ACRX_COMMAND_DOCK)) : nullptr;
  if (!stack) return;
  for (const VxAcadCommand& command : kCommands) {
    // The closure outlives this loop, so it captures a copy of the function pointer and not the
    // loop's reference.
    void (*handler)() = command.handler;
    // Each command runs with the module's texts current.
    stack->addCommand(
        kAcadCommandGroup, command.globalName, LocalCommandName(command).c_str(), command.flags,
        [handler] {
          // The guard is declared before the superimposition scope and therefore destroyed after
          // it, so the module's texts are still current while the gathered change goes out.
          CResourceDll guard(VexaAcadResources());
          // What the command changes in tracked drawing entities reaches
          // the photos as one change at its end.
          VxSuperimpositionCommandScope superimposition;
          handler();
        },
        nullptr, -1, nullptr, nullptr);
  }
}

void RemoveAcadCommands() {
  if (AcEdCommandStack* stack = acedRegCmds) stack->removeGroup(kAcadCommandGroup);
}

void DefineLispFunction() {
  // The function is registered only when its name could be defined; otherwise the code would lead
  // to a function that no LISP name calls.
  if (acedDefun(kLispName, kLispCode) != RTNORM) {
    acutPrintf("Error ads_defun(): %s\n", kLispName);
    return;
  }
  if (acedRegFunc(&VxPtOfView, kLispCode) != RTNORM) acutPrintf("Error ads_regfunc(): %s\n", kLispName);
}

void RemoveLispFunction() { acedUndef(kLispName, kLispCode); }

int InvokeLispFunction(int code) { return code == kLispCode ? VxPtOfView() : RTERROR; }

void VxHelp() {
  // The help can also be called directly, outside the command wrapper, and so sets the module's
  // texts itself.
  CResourceDll guard(VexaAcadResources());
  acutPrintf("\nVEXAMETRIC 10 Commands:\n");
  for (const VxAcadCommand& command : kCommands) {
    // The underscore is the host's prefix for calling a command by its global name in any language
    // version, so the second column can be typed as printed.
    const std::string global = std::string("_") + command.globalName;
    acutPrintf("%s %s\n", PadRight(LocalCommandName(command), 25).c_str(), PadRight(global, 25).c_str());
  }
  acutPrintf(".\n");
}

void VxGetPoint() {
  // Picking waits for the user inside the loop below, and the command can be started again
  // meanwhile. The inner call leaves before it touches the flag, so the outer run stays marked as
  // active until it ends.
  if (g_GetPointRunning) return;
  g_GetPointRunning = true;
  {
    CResourceDll guard(VexaAcadResources());
    const std::string prompt = Text(kPickPointPromptId);
    AcGePoint3d picked;
    // Picks points until the prompt returns false. Without a plug-in object or digitizer the point
    // is still printed, with three decimals: x = 1.23456 appears as 1.235.
    while (AcEdGetPoint(prompt.c_str(), picked, nullptr, true)) {
      VxAutoCad* autoCad = TheAutoCad();
      if (autoCad && autoCad->Digitizer()) {
        // The point goes into the measuring object as the drawing's
        // digitizer measured it, and not back into the command line.
        autoCad->m_bSuppressResultTransfer = true;
        VxPoint point(0, picked.x, picked.y, picked.z);
        autoCad->Digitizer()->Send3D(point, 0);
        autoCad->m_bSuppressResultTransfer = false;
      }
      acutPrintf("WCS: %.3f %.3f %.3f\n", picked.x, picked.y, picked.z);
    }
  }
  g_GetPointRunning = false;
}

}  // namespace vexaacad
