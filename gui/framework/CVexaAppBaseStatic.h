#pragma once
// CVexaAppBaseStatic: the static command facade through which every host
// drives the main GUI library (the framework's application, the frames and
// views, the standalone program, the second GUI library, the CAD plug-ins).
// It holds the process-wide objects (the measuring object, the digitizers,
// the current document), a lock that disables the GUI, and one pair of
// functions per command: Execute runs the command, CanExecute tells whether
// it may run now. Commands whose window comes from another part of the GUI
// also need that part's slot (VxLaunchers.h): while it is empty, CanExecute
// is false.
//
// GUI thread, except EnableGui/IsGuiEnabled (the batch thread locks the GUI
// for its whole run).

#include "compute/rectify/VxMeasure.h"

#include <QString>

#include <atomic>
#include <memory>

class VxDigitizer;
class VxFrameworkDocument;
class VxMeasureGUI;
class VxPhoto;
class VxProject;
class VxTabletManagerBase;

class CVexaAppBaseStatic {
 public:
  virtual ~CVexaAppBaseStatic();

  // ---- start and end of the measuring context
  // Fills the slots, initialises the image library, creates the measuring
  // object, the tablet manager and the on-screen digitizer (through their
  // slots), reads and applies the settings, installs the debug logger when
  // asked and restores the programmed digitizer buttons. 1.
  static int StartVexametric();
  // Closes the target scanner, stops the digitizers, tells the measure
  // controls that the context ends, deletes the tablet manager, the
  // on-screen digitizer and the measuring object, and clears every pointer.
  // Harmless without a start and when called twice.
  static void EndVexametric();
  // The help file beside the module: "Vx10.hlp", or "Vx10_<code>.hlp" when
  // the user chose a language (VexaLanguage).
  static void SetVexaHelpfile(const QString& modulePath);
  static QString GetVexaHelpfile();
  // The help file this system can show: the help file's name as a web page
  // ("Vx10.html", "Vx10_<code>.html") or the file itself, whichever exists
  // first; empty when neither does (the help entry is then greyed).
  static QString FindDisplayableHelp();
  // Opens that file; without one the help file's absence is shown and
  // logged.
  static void DisplayVexaHelp();

  // ---- state
  static void EnableGui(bool enable);
  static bool IsGuiEnabled();
  static VxMeasureGUI* GetMeasureObject();
  static VxDigitizer* GetDigitalDigitizer();
  static VxTabletManagerBase* GetTabletDigitizerManager();
  static VxFrameworkDocument* GetCurrentVexaDoc();
  static VxProject* GetCurrentVexaProject();
  static void SetApplicationName(const QString& name);
  static QString GetApplicationName();
  static void SetMeasureSpecialMode(eVxMeasSpecial mode);

  // ---- project switching
  // Null document: the measuring object's project. Otherwise only a project
  // document ("CVexaDoc") becomes the current document and its project goes
  // into the measuring object; returns the project that was there before
  // (null for a document of another class, nothing changed).
  static VxProject* SwitchVxProjectIntoMeasure(VxFrameworkDocument* doc);
  // The document is being destroyed.
  static void NotifyCVexaDocRemoved(VxFrameworkDocument* doc);

  // ---- documents and windows
  static VxFrameworkDocument* CreateNewVexaDocument();
  static VxFrameworkDocument* OpenVexaDocument(const QString& path);
  static bool InsertVexaDocument();
  static bool CanInsertVexaDocument();
  static int LoadCurrentVexaDocThumbnails();
  static int CreatePhotoWindow(VxPhoto* photo);
  static bool SaveCurrentVexaDocument();
  static int ExecuteOpenPicture();
  static int ExecuteOpenCooFile();
  static int ExecuteOpenPointCloudFile();
  static int ExecuteOpenMeshFile();

  // ---- command pairs
  static void ExecuteReseauMeasure(unsigned int photoId);
  static bool CanExecuteReseauMeasure();
  static void ExecutePhotoRotate(VxPhoto* photo);
  // A project is open, the réseau measurement may run and the rotation
  // dialog is built.
  static bool CanExecutePhotoRotate();
  static void ExecuteDefineSip();
  static bool CanExecuteDefineSip();
  static void ExecuteDefineVxspByPoints();
  static void ExecuteDefineVxspByCircle();
  static void ExecuteDefineVxspByDist();
  static void ExecuteDefineVxspByParallel();
  static bool CanExecuteDefineVxsp();
  static void ExecuteCutVxsp();
  static bool CanExecuteCutVxsp();
  static void ExecuteRegionsOfInterrest();
  static bool CanExecuteRegionsOfInterrest();
  static void ExecuteDigitalVxsp();
  static bool CanExecuteDigitalVxsp();
  // The face textures of the CAD host: a project is open.
  static bool CanExecuteDigitalVxspDTM();
  static void ExecuteMeasureModeVxsp();
  static bool CanExecuteMeasureModeVxsp();
  static void ExecuteMeasureModeSip();
  static bool CanExecuteMeasureModeSip();
  static void ExecuteMeasureMode2Pic();
  static bool CanExecuteMeasureMode2Pic();
  static void ExecuteMeasureModeNPic();
  static bool CanExecuteMeasureModeNPic();
  static void ExecuteMeasureModeSipMesh();
  static bool CanExecuteMeasureModeSipMesh();
  static void ExecuteProgrammButtons();
  // Always.
  static bool CanExecuteProgrammButtons();
  static void ExecuteVexaSettings();
  static bool CanExecuteVexaSettings();
  static void ExecuteShowMeasureLog();
  static bool CanExecuteShowMeasureLog();
  static void ExecutePageSetup();
  static bool CanExecutePageSetup();
  static void ExecuteExportCoo();
  static bool CanExecuteExportCoo();
  static void ExecuteExportVexaObjects();
  static bool CanExecuteExprotVexaObject();
  // The project's image measurements (orientations) beside the project
  // file; true when a file was written.
  static bool ExecuteSaveImo();
  static bool ExecuteSaveAor();
  static int ExecuteDlgAbout();
  static bool CanExecuteDlgAbout();

  // ---- show and hide
  static void ExecuteShowImoMeasures(bool residuals);
  static void ExecuteHideImoMeasures();
  static void ExecuteShowAutoMeasures();
  static void ExecuteHideAutoMeasures();
  static void ExecuteShowEllipse(bool renew);
  static void ExecuteHideEllipse();
  static void ExecuteShowHdPt();
  static void ExecuteHideHdPt();
  static void ExecuteShowVxspPlanes();
  static void ExecuteHideVxspPlanes();
  static void ExecuteShowPhotoId();
  static void ExecuteHidePhotoId();
  static void ExecuteShowEpipolarLine();
  static void ExecuteHideEpipolarLine();
  static void ExecuteShowCooList(bool selectedOnly);
  static void ExecuteHideCooList();
  // Alt: automatic measurements, Ctrl: object points, else image
  // measurements (with residuals while Shift is held).
  static void ExecuteShowImoOrCooList();
  static void ExecuteHideImoOrCooList();

  // ---- digitizers
  static bool StartSerialDigitizer();
  static bool StopSerialDigitizer();
  static bool IsSerialDigitizerRunning();
  // The tablet support is built (its manager exists): the serial tablet
  // can start.
  static bool CanStartSerialDigitizer();
  static bool StartWintabDigitizer() { return false; }
  static bool StopWintabDigitizer() { return false; }
  static bool IsWintabDigitizerRunning() { return false; }

  // Capability masks of the serial tablet, the Wintab tablet and the
  // on-screen digitizer.
  static constexpr int kSerialTabletCaps = 0x10004;
  static constexpr int kWintabCaps = 0x8004;
  static constexpr int kOnScreenCaps = 8;

 protected:
  // StartVexametric with a measuring object made by the caller (a host with
  // its own subclass, tests); the facade owns it.
  static int StartVexametric(std::unique_ptr<VxMeasureGUI> measure);
  // The project alone into the measuring object (nothing without one).
  static void SwitchVxProjectIntoMeasure(VxProject* project);
  // A measuring object with a project.
  static bool HasProject();
  // The measuring object's project; null without one.
  static VxProject* MeasureProject();
  static bool CanRun(eVxMeasureMode mode);
};

// Locks the GUI while it lives; locks nest.
class VexaAppLockGui {
 public:
  VexaAppLockGui() { CVexaAppBaseStatic::EnableGui(false); }
  ~VexaAppLockGui() { CVexaAppBaseStatic::EnableGui(true); }
  VexaAppLockGui(const VexaAppLockGui&) = delete;
  VexaAppLockGui& operator=(const VexaAppLockGui&) = delete;
};
