#pragma once
// VxReseauMeasurement: the réseau measurement of photos, a state machine over
// the measuring context. Before a photo of a metric camera can be used, its
// crosses are tied to the calibrated positions of its réseau file: the photo
// is chosen or created and a réseau file assigned (step 1), two size marks
// and two corner crosses, or the pixel extent of a digital photo, are
// pre-measured to fix where the photo lies on the digitizer (step 2), then
// all crosses are measured, by hand or by the on-screen digitizer, until the
// main transformation is good enough (step 3).
//
// The object pushes its own measure control and learns of every stored
// point through the control's links. Dialogs are virtual hooks that the GUI
// subclass overrides; here they do nothing or answer false. When the
// control stack terminates all tasks, the terminate link deletes the object
// (create it with new); its destructor pops its control.
//
// Built without control (the second constructor argument), the object never
// touches the stack: DoDigitalAutoReseauMeasurement builds the réseau of a
// digital photo from its pixel size alone.
//
// When the measuring context has no project, the object creates one, binds
// it and owns it until it dies.
//
// Used on the thread that owns the measuring context.

#include <memory>

#include "compute/rectify/VxCalcReseauTrafo.h"
#include "core/base/Link.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPoint.h"

class VxMeasure;
class VxMeasureControl;
class VxProject;
class VxRegion;
class VxReseauFile;

class VxReseauMeasurement : public LinkHdl {
 public:
  enum eReseauMeasureStep : int {
    ReseauStepNone = 0,
    ReseauStepPhotoSelect = 1,
    ReseauStepPreMeasure = 2,
    ReseauStepMeasure = 3
  };
  enum ePreReseaumode : int {
    PreReseauAnalog = 0,        // size marks, then two corner crosses
    PreReseauDigital = 1,       // a digital photo with a réseau of crosses
    PreReseauDigitalSensor = 2  // a digital photo whose réseau is its sensor
  };
  enum ePreReseauMeasureStep : int {
    PreStepSizeMark1 = 0,
    PreStepSizeMark2 = 1,
    PreStepFirstPoint = 2,   // the first point in a digital photo
    PreStepPixelExtent = 3,  // two points of the digitizer
    PreStepCross1 = 4,
    PreStepCross2 = 5,
    PreStepDone = 6
  };
  static constexpr int MaxSelectedCrosses = 500;

  // Without withoutControl: finds the first photo without réseau and
  // pushes the control (measure, terminate and estimate links).
  VxReseauMeasurement(VxMeasure* measure, bool withoutControl);
  // With a control: stops the automatic cross finding and pops the
  // control (emptying the photos' measurement lists).
  virtual ~VxReseauMeasurement();
  VxReseauMeasurement(const VxReseauMeasurement&) = delete;
  VxReseauMeasurement& operator=(const VxReseauMeasurement&) = delete;

  // --- the state machine; each needs a project (else DlgNoValidProject)
  // and returns 1
  int Start();
  int NextStep();
  int PreviousStep();
  eReseauMeasureStep GetReseauMeasureStep() const { return m_Step; }
  ePreReseaumode GetPreReseauMode() const { return m_PreMode; }
  ePreReseauMeasureStep GetPreReseauMeasureStep() const { return m_PreStep; }

  // --- the photo
  VxPhoto* GetReseauPhoto() const { return m_pEditPhoto; }
  // The photo being prepared (a copy of the edit photo, or the new photo).
  VxPhoto& GetTemplatePhoto() { return m_TemplatePhoto; }
  // The project's photo; null without project.
  VxPhoto* FindPhoto(int id);
  void GuiSelectPhoto(int id);
  void GuiNextPhoto();
  void GuiPrevPhoto();
  // The first photo without pre-transformation, else a new one (creates
  // and binds a project when the context has none).
  void FindFirstPhotoWithNoReseau();
  // A new template photo with the default réseau file.
  void MakeNewEditPhoto(int id);

  // --- the réseau file
  VxReseauFile* GetReseaufile() const { return m_pReseauFile; }
  void GuiNextReseaufile();
  void GuiPrevReseaufile();
  void LoadReseaufile(const char* fileName, int assign);
  void SelectOrLoadReseaufile(VxPhoto* photo);
  VxReseauDataDesc GetReseauData() const;
  // A file is selected and it is not the context's dummy file.
  int IsValidReseaufile() const;
  // Exactly four crosses, each a picture corner (control flag 2).
  bool IsDigitalCameraReseau() const;

  // --- crosses
  unsigned int GetCross1() const { return m_nCross[0]; }
  unsigned int GetCross2() const { return m_nCross[1]; }
  // The file's user-selected crosses into the cross array (at most
  // MaxSelectedCrosses); their number.
  int GetSelectedReseauCrosses();
  // Selects the two corner crosses of the file; 1 when found.
  int SelectCornerReseauCrosses();
  void GuiSelectReseaucrosses(unsigned int& c1, unsigned int& c2);

  // --- the project
  int GuiEditPhotoToProject();
  int GuiEditPhotoAsExternToProject();
  // The edit photo takes the template's content again. 1.
  int RestorePhotoInProject();
  int FinishPhotoInProject();

  // --- measuring
  int PreparePreReseaumeasure(ePreReseaumode& mode);
  int AktivatePreMeasPhoto();
  int PrepareReseaumeasure();
  int MeasureCornerCrosses();
  int CalcMainReseau();
  int DeleteWrongMeasuredCrossesWithMaxError(double maxX, double maxY);
  int DeleteWrongMeasuredCrosses();
  void DeleteMeasures();

  // --- the transformation
  eVxTrafo2DType SuggestReseautrafo();
  eVxTrafo2DType GetActualTrafo() const;
  void SetActualTrafo(eVxTrafo2DType type);
  int IsUserSelected() const { return m_ChosenType == VxTrafo2DNone ? 1 : 0; }
  int GetMediumError(double& dx, double& dy) const;
  unsigned int GetMaxError() const { return m_Calc.GetMaxError(); }
  VxCalcReseauTrafo& GetCalculator() { return m_Calc; }

  // --- the automatic cross measurement switch of the project (0 and no
  // change without measuring context or project)
  int GetProjectSettingAutoMeasureCross() const;
  void SetProjectSettingAutoMeasureCross(int on);

  // --- estimation and automatic measurement (VxReseauMeasurementAuto.cpp)
  bool CanAutoMeasureCrossBelowMouse() const;
  void StartAutoMeasureCrossBelowMouse();
  void StopAutoMeasureCrossBelowMouse();
  void RotateDigitalPhoto(int r);
  int DoAutoMeasureCross();
  int DoFullDigitalReseauMeasurement();
  bool DoDigitalAutoReseauMeasurement(VxPhoto* photo, int& rotation, VxReseauFile* file);

  // --- link handlers of the control
  int LnkHdlMeasure(void* argument);
  // argument: the VxMeasureControl; 1 when its estimated point was set.
  int LnkHdlEstimateBiko(void* control);
  // Deletes this object. 1.
  int LnkHdlTerminate(void* argument);
  int LnkHdlCancel(void* /*argument*/) { return 1; }

  // --- hooks of the GUI
  virtual void DlgNoValidProject() {}
  virtual void DlgNoReseaufileSelected() {}
  virtual void DlgNonExternPhotoExist() {}
  virtual void StartDlgReseauPhotoSelect() {}
  virtual void StopDlgReseauPhotoSelect() {}
  virtual void StartDlgReseauPreMeasure(ePreReseaumode /*mode*/) {}
  virtual void ShowStepDlgReseauPreMeasure(ePreReseauMeasureStep /*step*/) {}
  virtual void UpdateDlgReseauPreMeasure(ePreReseauMeasureStep /*step*/) {}
  virtual void StopDlgReseauPreMeasure() {}
  virtual void StartDlgReseauMeasure() {}
  virtual void StopDlgReseauMeasure() {}
  // The edit photo's pixel extent and its display rotation in quarter
  // turns; true when filled.
  virtual bool GetPhotoPixelSize(VxRegion* /*pixels*/, int* /*rotation*/) { return false; }
  // A réseau file for a digital image (from its camera data); null when
  // none.
  virtual VxReseauFile* FindMatchingReseauFromImageData() { return nullptr; }

 private:
  VxProject* GetProject() const;
  // The project exists; otherwise DlgNoValidProject.
  bool HasProject();
  VxMeasureControl* TopControl() const;
  // Selects file (corner crosses unless it has exactly two selected
  // crosses); the template's réseau becomes the file's.
  void SelectReseaufile(VxReseauFile* file, bool assign);
  // The template becomes a copy of the edit photo.
  void CopyEditPhotoToTemplate();
  void StepEditPhoto(bool forward);
  // The estimate of step 2 (7.108).
  int EstimateInPreMeasurement(VxMeasureControl& control);
  void SendAutoCrossCommand(unsigned int photoId, int value);

  VxMeasure* m_pMeasure = nullptr;        // not owned
  VxPhoto* m_pEditPhoto = nullptr;        // the project's
  VxReseauFile* m_pReseauFile = nullptr;  // not owned
  unsigned int m_nCross[MaxSelectedCrosses] = {};
  VxPoint m_LastPoint;
  bool m_bAutoMeasuring = false;
  bool m_bStepAdvanceSuppressed = false;
  bool m_bWithoutControl = false;
  eReseauMeasureStep m_Step = ReseauStepNone;
  ePreReseaumode m_PreMode = PreReseauAnalog;
  ePreReseauMeasureStep m_PreStep = PreStepSizeMark1;
  VxCalcReseauTrafo m_Calc;
  eVxTrafo2DType m_ChosenType = VxTrafo2DNone;
  VxPhoto m_TemplatePhoto;
  // The project made when the context had none.
  std::unique_ptr<VxProject> m_pOwnedProject;
};
