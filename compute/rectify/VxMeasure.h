#pragma once
// VxMeasure: the one measuring context of the application. Every point a
// digitizer delivers (tablet, on-screen photo window, CAD drawing) arrives
// here; the mode of the top measure control decides what it means: a réseau
// cross, an image observation, a definition point of a rectification plane,
// a corner of a region of interest, or one ray of an object point computed at
// once by forward intersection, by a plane, by a mesh or by a rectified photo.
// The context stores the point in the right list of the right photo, keeps the
// last 3D result (VxMeasureResult), logs finished results in the project's
// measurement log and sends them to the GUI and to linked programs.
//
// It has no user interface of its own: every dialog, beep, drawing and
// outside transfer is a virtual hook that the GUI subclass overrides. Here the
// hooks do nothing or give a neutral answer, so the context runs whole
// without a GUI.
//
// The newest context registers itself as the application's instance
// (GetInstance) and answers the control stack's question whether the
// application has a measuring context with a project. The project handle is
// a virtual base shared by the forward intersection and the digitizer set:
// the project passed to the constructor is not bound; the application binds
// the current project with SetProject each time one is opened, and every
// project-dependent operation runs only while one is bound.
//
// The two list bases (controls and digitizers) both offer First, Count, Add
// and Find: qualify them (VxMeasureControlStack::Last,
// VxVirtualDigitizer::First).
//
// Everything runs on the thread that owns the context; nothing is locked.

#include <atomic>
#include <cstdint>

#include "compute/orient/VxVorwartsschnitt.h"
#include "compute/rectify/VxMeasureResult.h"
#include "compute/rectify/VxVirtualDigitizer.h"
#include "compute/rectify/VxWhoIsRunnig.h"
#include "core/base/String.h"
#include "core/model/VxReseauFile.h"

class VxCameraList;
class VxEpipolar;
class VxLogItem;
class VxVxspTrafo;

// Answers to a double measurement (a point with this id already exists).
enum eDblMeas : int {
  DblMeasNone = 0,     // no double measurement
  DblMeasKeep = 1,     // keep the stored point, drop the new one
  DblMeasReplace = 2,  // replace the stored point
  DblMeasMean = 3      // store the mean of both
};

// Special modes of the context.
enum eVxMeasSpecial : int {
  MeasSpecialNone = 0,
  MeasSpecialAddToCooList = 1  // every 3D result also joins the project's point list
};

class VxMeasure : public VxWhoIsRunnig, public VxVorwartsschnitt, public VxVirtualDigitizer {
 public:
  // The id of the current measurement of the intersection modes, in every
  // photo.
  static constexpr unsigned int CurrentMeasId = 0xFFFFFFFFu;

  // Error codes written into the top control before DlgMeasureError (the
  // two warnings before DlgMeasureWarning, whose true answer accepts).
  enum eMeasError : int {
    MeasErrorNoPhoto = 2,     // the point lies in no photo of the project
    MeasErrorOtherPhoto = 3,  // the point lies in another photo than the fixed one
    MeasErrorPhotoInactive = 4,
    MeasErrorPhotoNotOriented = 5,
    MeasErrorNoReseauCross = 6,
    MeasWarningReseauCrossFar = 7,  // farther than the control's réseau distance
    MeasErrorNoVxspTrafo = 8,       // the photo has no rectification plane
    MeasErrorNoActivePlane = 9,     // also: no active mesh
    MeasErrorManyActivePlanes = 10,
    MeasWarningSigma0 = 11  // the intersection's sigma0 reaches MEASURE_ERROR
  };

  // Registers as the application's instance; project is not bound (see
  // the class comment).
  explicit VxMeasure(VxProject* project = nullptr);
  // The whole state (bases, dummy réseau file, flags, result, special
  // mode); the copy is not registered.
  VxMeasure(const VxMeasure& other);
  VxMeasure& operator=(const VxMeasure& other);
  // Unregisters when this is the registered instance.
  ~VxMeasure() override;

  // The newest registered context; null when there is none.
  static VxMeasure* GetInstance();

  // --- mode and state
  // The top control's mode.
  void SetMode(eVxMeasureMode mode) { GetControl().SetMode(mode); }
  eVxMeasureMode GetMode() const { return GetControl().GetMode(); }
  void SetSpecialMode(eVxMeasSpecial mode) { m_nSpecialMode = mode; }
  eVxMeasSpecial GetSpecialMode() const { return m_nSpecialMode; }
  VxReseauFile* GetDummyReseaufile() { return &m_DummyReseauFile; }
  VxMeasureResult& GetMeasureResult() { return m_MeasureResult; }
  const VxPoint& GetResult() const { return m_MeasureResult.GetValue(); }
  // Set when a result was sent or a measurement cancelled: the next 2D
  // point first removes the current measurement from all photos.
  bool IsNewPoint() const { return m_bNewPoint; }
  // A point measured in modes 101 to 104 is also stored as image
  // observation with this id while the flag is set.
  bool IsImoCopy() const { return m_bImoCopy; }
  unsigned int GetImoCopyId() const { return m_nImoCopyId; }

  // --- the stack's operations
  bool MCIsDigitizerEnabled() override { return IsDigitizerEnabled(); }
  bool MCEnableDigitizer() override { return EnableDigitizer(); }
  bool MCDisableDigitizer() override { return DisableDigitizer(); }
  // Empties every photo's measurement list and removes all epipolar lines.
  void MCDeletePhotoMeasureLists() override;
  // Tells the digitizers, then MCNotifyProjectHasChanged.
  void NotifyProjectHasChanged() override;

  // --- ids
  // The top control's assigned id when it is not 0; else the photo's
  // current image-coordinate id; 0 without such a photo.
  unsigned int GetNextMeasId(unsigned int photoId);
  unsigned int GetNextMeasId(VxPhoto* photo);

  // Calls the top control's cancel link and starts a new point.
  void CancelMeasure();

  // --- double measurements and storing
  // Whether the control's event point has an id already stored in its
  // photo (the list the mode stores in), and the user's answer;
  // existing receives the stored point.
  eDblMeas TestDoubleMeasure(const VxMeasureControl& control, VxPoint& existing);
  // Stores the control's event point in its photo as the mode asks (after
  // TestDoubleMeasure). Always true.
  bool AddMeasureToPhoto(VxMeasureControl& control);

  // --- réseau and camera files; never null
  VxReseauFile* GetReseaufile(const VxReseauDataDesc& desc);
  VxReseauFile* GetReseaufile(VxPhoto* photo);
  // The number of cameras of the project.
  int IsCameraFileLoaded();
  // Asks DlgLoadCamerafile; reads the answer into the project when it is
  // not empty. Returns the answer.
  String LoadCameraFile();
  // The project's camera list, after LoadCameraFile when it is empty.
  VxCameraList* GetCameraFile();

  // --- epipolar lines
  // In every oriented photo but photo: the line of its point pointId,
  // with the intersection's position as target when asked. True.
  bool CalcEpipolarLines(VxPhoto* photo, bool withTarget, unsigned int pointId);
  // The lines from the photo whose ray fits the last intersection best;
  // false without rays.
  bool CalcEpipolarLinesFromVwsResult();

  // --- results and the log
  // Sends the finished 3D result: result link, log, linked programs, the
  // late-bound "VxMeasure3d"; asks first when an intersection's sigma0
  // reaches the warning limit. Nothing without a project.
  void SendResult();
  // Logs the result with the photo's measurements (modes 100 and 101) and
  // the reference id (plane, trafo or mesh).
  void LogCurrentMeasurement(VxPhoto* photo, unsigned int id);
  // Deletes the current measurement from all photos. True.
  bool RemoveCurrentMeasurement();
  // Puts a logged result back as the current one (modes 100 to 103 and 6
  // of the top control); false in other modes.
  bool RestoreMeasurement(VxLogItem* item);

  // --- input
  // True only when the point went to a mode-1 control.
  bool ReceiveDigitzer2DData(const VxDigitizerEvent& event) override;
  // An object point; true.
  bool ReceiveDigitzer3dData(const VxDigitizerEvent& event) override;
  // The same for a point without device, with a second point.
  bool ReceiveDigitzer3dData(const VxPoint& point, const VxPoint& second);

  // --- hooks of the GUI (defaults: nothing, false, null, empty)
  virtual void AddToMeasureDrawItemSymbol(const VxPoint& /*point*/, VxPhoto* /*photo*/, eConvertBikoMode /*mode*/) {}
  virtual void AddToImoDrawItemSymbol(const VxPoint& /*point*/, VxPhoto* /*photo*/, eConvertBikoMode /*mode*/) {}
  virtual void AddMeasureAsDrawItemSymbol(const VxMeasureControl& /*control*/) {}
  virtual void AddImoAsDrawItemSymbol(unsigned int /*id*/, VxPhoto* /*photo*/, bool /*flag*/) {}
  virtual void AddImoAsDrawItemSymbol(const VxMeasureControl& /*control*/, bool /*flag*/) {}
  virtual bool HasImoDrawItemSymbol(VxPhoto* /*photo*/) { return false; }
  virtual void DeleteMeasureDrawItemSymbol(unsigned int /*id*/, VxPhoto* /*photo*/, bool /*flag*/) {}
  virtual void DeleteImoDrawItemSymbol(unsigned int /*id*/, VxPhoto* /*photo*/, bool /*flag*/) {}
  virtual bool GetImoDrawItemSymbolAsDigiCoord(VxPoint* /*point*/, unsigned int /*id*/, VxPhoto* /*photo*/) {
    return false;
  }
  // True when it wrote the digitizer coordinates of the drawn measurement
  // id into point.
  virtual bool GetMeasureDrawItemSymbolAsDigiCoord(VxPoint* /*point*/, unsigned int /*id*/, VxPhoto* /*photo*/) {
    return false;
  }
  virtual void ShowVxspPlanes(unsigned int /*photoId*/) {}
  virtual void HideVxspPlanes(unsigned int /*photoId*/) {}
  virtual bool IsPhotoVisible(VxPhoto* /*photo*/) { return false; }
  virtual void ShowEpipolarLine(const VxEpipolar& /*epipolar*/, VxPhoto* /*photo*/) {}
  // A null photo means all.
  virtual void DeleteEpipolarLine(VxPhoto* /*photo*/, bool /*flag*/) {}
  virtual void DisplayEpipolarLine(VxPhoto* /*photo*/, bool /*a*/, bool /*b*/) {}
  virtual bool HasEpipolarLine(VxPhoto* /*photo*/) { return false; }
  // The top control's error code was set.
  virtual bool DlgMeasureError() { return true; }
  // True accepts the point despite the warning.
  virtual bool DlgMeasureWarning() { return false; }
  virtual bool DlgMeasureUserQuestion() { return false; }
  // Every 2D and 3D point received.
  virtual void GuiMeasureBeep() {}
  // The réseau file name was not found: a file name to read, or empty.
  virtual String DlgLoadReseau(const String& /*name*/) { return String(); }
  // The project has no cameras: a camera file name, or empty.
  virtual String DlgLoadCamerafile(const String& /*name*/) { return String(); }
  // An eDblMeas value.
  virtual int DlgDoubleMeasure(const VxPhoto* /*photo*/, const VxPoint* /*existing*/, const VxPoint* /*measured*/) {
    return DblMeasKeep;
  }
  // The trafo of the point when it lies in none or several active ones.
  virtual VxVxspTrafo* DlgSelectVxspTrafo(VxPhoto* /*photo*/, VxPoint* /*point*/) { return nullptr; }
  virtual void ShowMeasureControl() {}
  virtual void HideMeasureControi() {}
  // The measure result changed.
  virtual void MCDisplay3D() {}
  virtual void MCNotifyProjectHasChanged() {}
  virtual void ShowProgrammButtons() {}
  virtual void HideProgranmmButtons() {}
  // A finished 3D result for linked programs.
  virtual void SendToOtherPrograms(const VxPoint& /*point*/) {}
  // A short signal (the two beeps of a mesh measurement that misses);
  // sounded only while the measuring beep is switched on.
  virtual void PlatformBeep(int /*frequency*/, int /*milliseconds*/) {}

 protected:
  // Error 4 (and DlgMeasureError) when the control's photo is missing or
  // inactive.
  bool TestPhotoActive(VxMeasureControl& control);
  // TestPhotoActive, then error 5 without exterior orientation.
  bool TestPhotoOrient(VxMeasureControl& control);
  // Adds a copy of the point to the project's point list under its next
  // free id (which the point receives too).
  void AddToCooList(VxPoint& point);
  // After the user edited the measurements of the current point (modes 102
  // and 103): intersects again; false otherwise.
  bool RecalcMeasureResult();
  // Handles the command that travels with the top control's event; true
  // when there was one (the point is then not measured).
  bool InterpretDigikey();
  // A point in a rectified photo (mode 100 with show, mode 9 without).
  void ReceiveDigitzer2DData_ModeVxsp(VxMeasureControl& control, bool show);

  // Error code, then DlgMeasureError; false.
  bool MeasureError(VxMeasureControl& control, int code);
  // Error code, then DlgMeasureWarning; its answer.
  bool MeasureWarning(VxMeasureControl& control, int code);

 private:
  // Installs the control stack's application-context question.
  void Register();
  // Logs the intersection result with the current measurement of every
  // photo.
  void LogCurrentMeasurement();
  // The result value as last 3D result, with the given figures.
  void SetResult(const VxPoint& point, double sigma0, double dx, double dy, double dz);
  // Calls a link of the top control with this context.
  int CallLink(const Link& link);
  // Whether the control is still on the stack (a link handler may have
  // popped it).
  bool HasControl(const VxMeasureControl* control) const;
  // The project's photo; null without project or photo.
  VxPhoto* FindProjectPhoto(unsigned int photoId);

  // --- the modes of ReceiveDigitzer2DData (VxMeasureInput.cpp)
  void ReceivePreReseauSize(VxMeasureControl& c);
  void ReceivePreReseauCross(VxMeasureControl& c);
  void ReceiveReseau(VxMeasureControl& c);
  void ReceiveOrient(VxMeasureControl& c);
  void ReceiveErgmess(VxMeasureControl& c);
  void ReceiveDefVxsp(VxMeasureControl& c);
  void ReceiveDefVxspBounds(VxMeasureControl& c);
  void ReceiveVxspConnect(VxMeasureControl& c);
  void ReceiveRegionOfInterest(VxMeasureControl& c);
  void ReceiveSip(VxMeasureControl& c);
  void ReceiveIntersection(VxMeasureControl& c, bool send);
  void ReceiveSipMesh(VxMeasureControl& c);
  // Numbering of modes 5, 8 and 9: the point's id from the control or
  // the photo's counter, which starts at freeId when it is 0.
  void NumberFromCounter(VxMeasureControl& c, unsigned int freeId);

  // --- the commands of InterpretDigikey (VxMeasureDigikey.cpp)
  void StepPointCounter(VxMeasureControl& c, int step);
  void JumpToEstimatedBiko(VxMeasureControl& c);
  void MoveMagnifierToNextVisibleCoo(VxMeasureControl& c);
  // A device command DigiCmdMagnifier of that kind to the photo's device.
  void SendMagnifierCommand(unsigned int photoId, const VxPoint& point, int kind);

  static std::atomic<VxMeasure*> m_pStaticInstance;

  VxReseauFile m_DummyReseauFile;
  bool m_bNewPoint = false;
  VxMeasureResult m_MeasureResult;
  eVxMeasSpecial m_nSpecialMode = MeasSpecialNone;

 protected:
  // Set by a subclass that wants the image-observation copies.
  bool m_bImoCopy = false;
  unsigned int m_nImoCopyId = 0;
};

// The point-counter step of the commands 5 to 10 (step 1, 10, 100, -1, -10,
// -100) applied to id: positive steps round down to a multiple of the step
// first, negative ones go to the multiple below (or one step down from a
// multiple). The result lies in 1 ... 4294967294 (4294967295 is the current
// measurement's id).
unsigned int VxStepMeasId(unsigned int id, int step);
