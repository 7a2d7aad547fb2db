#pragma once
// VxAutoCad: the plug-in's application object inside the CAD host, and the
// digitizer through which points picked in the drawing reach the measuring
// object. One instance lives from the loading of the module to its
// unloading (with the other module-global objects below).
//
// Start() brings the photogrammetry up inside the host: the master logger
// with the command-line sink, the document manager over the host's MDI
// area (without a host window: over the MDI area of an offscreen frame of
// its own, and the framework's prompts unattended), the two document
// templates, the measuring context, the digitizer, the measure control of
// the drawing, the tool bar, the raster image support and the about box.
// Stop() takes it all down again; whatever Start() replaced (master logger,
// current document manager, prompt form) comes back.

#include "compute/rectify/VxDigitizer.h"
#include "core/base/Link.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/VexaCadInterface.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

#include "cad/acad/VxAcadSuperimposition.h"
#include "cadhost/arx/dbmain.h"

class AutoCadLoggerRegistration;
class CVexaDoc;
class QMainWindow;
class VxDocManager;
class VxMeasure;
class VxMeasureGUI;
class VxVirtualDigitizer;

namespace vexaacad {

class MfcToolbar;

// The digitizer of the drawing: all of its behaviour is the base's; it
// exists so that a point picked in the drawing enters the measuring object
// as a digitizer's 3D measurement. Its owner's list owns it.
class AcadDigitizer : public VxDigitizer {
 public:
  explicit AcadDigitizer(VxVirtualDigitizer* owner) : VxDigitizer(owner, VxDigitizer::CapsCad) {}
  ~AcadDigitizer() override;
  using VxDigitizer::Send3D;
};

class VxAutoCad : public VexaCadInterface, public LinkHdl {
 public:
  // Sets the facade's application name "AutoCAD Plugin" and the running
  // mode 4 (inside the CAD host).
  VxAutoCad();
  ~VxAutoCad() override;
  VxAutoCad(const VxAutoCad&) = delete;
  VxAutoCad& operator=(const VxAutoCad&) = delete;

  // The project of the host's active document becomes the measuring
  // object's (with switchIn non-zero); 1.
  int TakeVxProject(int switchIn) override;

  void Start();
  // The close question of every modified project document (save, discard,
  // cancel; on the host's user interface, so scripts answer with
  // "@answer yes|no|cancel"), then every document of the project template
  // closed. False, with nothing closed, when the user cancels or a save
  // fails.
  bool CloseProjects();
  // The unload sequence after CloseProjects: the command group, the
  // measuring context, the digitizer, the tool bar, the templates, and what
  // Start() replaced.
  void Stop();

  // Opens a project (or an instrument job, converted first) chosen in the
  // framework's open dialog.
  void OpenProject();

  // Point labels of the measuring object's project's object points (all,
  // or the selected ones) in the label form "VexaPointString", on the
  // current layer at the drawing's text size; prints and returns their
  // number (0 without a project).
  unsigned ExportCooToCad(bool onlySelected);

  // The object-to-drawing command: the transfer wizard on the stored
  // choices, and after its Finish the choices stored and the chosen kind
  // of objects drawn (a photo scale of 0 is stored as 1). A cancelled
  // wizard stores and draws nothing.
  void VexaObjectToCad();

  // The transfers into model space (current layer). Point clouds and
  // meshes marked for transfer (0x2) of the current project: one point per
  // cloud point in its colour, one face of colour 3 per triangle; each
  // returns the number of clouds or meshes. Photo standpoints of photos
  // with an exterior orientation (only the selected ones when asked): mode
  // 0 camera boxes with a point at the projection centre, 1 the thumbnails
  // and 2 the image files as raster images in the image plane; a scale of
  // 0 is asked for; 1. The active rectification planes of the photos
  // marked for transfer as closed polylines or as faces (triangles beyond
  // four corners); their count. Spheron standpoints as red spheres of
  // radius 0.5 named "SPHERON <id>" in the extended data of "VEXAMETRIC";
  // 0 without panoramas, else 1.
  int ExportPointCloudsToCad();
  int ExportMeshesToCad();
  int ExportPhotoAorToCad(int transferMode, double scale, bool onlySelected);
  int ExportVxspToCad(bool asPolygons);
  int ExportSpheronToCad();

  // The UCS through the projection plane of the measuring object's
  // result: 0 when it is set, 1 when the plane is not in the project (with
  // message 6055 on the command line), 0 with message 6055 when no
  // projection is active.
  int SetUcsToProjectionPlane();

  // The result and function links of the drawing's measure control. A
  // measured object point is typed into the current document's command
  // line ("x,y " or "x,y,z ", in the current UCS when m_bTransferInUcs is
  // set, always with a decimal point), so the running command takes it as
  // a typed point; 1. While m_bSuppressResultTransfer is set (a point
  // picked in the drawing is on its way in) nothing is typed; 0. The
  // function link types the end of the point input ("S" and a line break)
  // for the digitizer's function command; 1.
  int OnMeasureResult(void* measure);
  int OnMeasureFunction(void* measure);

  MfcToolbar* Toolbar() const;
  void SetToolbar(MfcToolbar* toolbar);
  AcadDigitizer* Digitizer() const { return m_pDigitizer; }
  VxDocManager* DocManager() const { return m_pDocManager.get(); }

  bool m_bSuppressResultTransfer = false;
  bool m_bTransferInUcs = true;

 private:
  // Save, discard or cancel for one modified document; false for cancel.
  bool AskToClose(CVexaDoc* doc);

  QPointer<MfcToolbar> m_pToolbar;
  AcadDigitizer* m_pDigitizer = nullptr;  // the measuring object's list owns it
  std::unique_ptr<AutoCadLoggerRegistration> m_pLogger;
  std::unique_ptr<VxDocManager> m_pDocManager;
  VxDocManager* m_pPreviousManager = nullptr;
  QPointer<QMainWindow> m_pOffscreenFrame;
  bool m_bPromptsChanged = false;
  VxPrompts::Mode m_PreviousPrompts = VxPrompts::Mode::Interactive;
  bool m_bStarted = false;
};

// The module-global objects, made in this order when the module is
// initialised and destroyed in the reverse order when it is unloaded.
struct VxAcadGlobals {
  VxSuperImposeInstance tracking;
  VxAutoCad autoCad;
  std::string languageModuleName{"VexaAcad.arx"};
  AcDbFullSubentPath emptySubentPath;
};

// The text a measured point is typed as: "x,y " when |z| is below 1e-5,
// else "x,y,z ", six decimals with a decimal point in any locale.
std::string TypedPointText(const AcGePoint3d& point);

// The end of a point input typed by the digitizer's function command; a
// fixed text, never translated, since the command line executes it.
inline constexpr const char* kEndPointInputText = "S\n";

// The objects of the current load; null while the module is not loaded.
VxAcadGlobals* Globals();
VxAutoCad* TheAutoCad();
void StartGlobals();
void EndGlobals();

// Loads the host's raster image support ("acISMui.arx") unless this load
// of the module has loaded it before; 1.
int LoadRasterImageSupport();

}  // namespace vexaacad
