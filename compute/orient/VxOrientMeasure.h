#pragma once
// VxOrientMeasure: the orientation of new photos while the user measures
// their image points. It proposes the first two active photos without an
// orientation, decides whether they can be oriented as a pair (relative,
// then model orientation) or one of them as a single photo (resection),
// runs those computations, draws epipolar lines and estimates where the
// next point will be found in a photo.
//
// While it lives, its measure control (orientation measuring, with the
// estimate handler bound) is on the measuring context's control stack. A
// copy has the state and its own copies of the orientations, but no
// control: only the object that pushed the control pops it.
//
// Every question to the user is a virtual operation answering false here;
// the orientation GUI derives from this class and overrides them. The
// measuring context must outlive this object.

#include "compute/orient/VxModelOrientation.h"
#include "compute/orient/VxSinglePhotoOrientation.h"
#include "compute/rectify/VxMeasureControlOwner.h"
#include "core/base/Link.h"

class VxCamera;
class VxMeasure;
class VxMeasureControl;
class VxPhoto;
class VxProject;
class VxReseaufileList;

// What the photos proposed can give.
enum eOrientMeasMode : int {
  OrientMeasNone = 0,    // nothing can be oriented
  OrientMeasSingle = 1,  // one photo by resection
  OrientMeasPair = 2     // a pair by relative and model orientation
};

class VxOrientMeasure : public LinkHdl {
 public:
  // Start values of a computation.
  enum StartValueMode : int {
    StartValuesNone = 0,   // no dialog: the caller's keepStart holds
    StartValuesKappa = 1,  // ask for the kappa values of a pair
    StartValuesAsk = 2     // ask for start values
  };

  // Binds both orientations to the measure's project, proposes the photos,
  // pushes the control, enables the digitizers and finds the mode. A null
  // measure gives an object that orients nothing.
  explicit VxOrientMeasure(VxMeasure* measure);
  VxOrientMeasure(const VxOrientMeasure& other);
  VxOrientMeasure& operator=(const VxOrientMeasure& other);
  // Pops the control when it pushed one.
  virtual ~VxOrientMeasure();

  // --- questions of the GUI; false here
  virtual bool StartDlgMeasure() { return false; }
  virtual bool StopDlgMeasure() { return false; }
  virtual bool DlgMeasureDispOrientResult() { return false; }
  // True when the user gave kappa start values of the pair.
  virtual bool DlgKappaValues() { return false; }
  // True when the user gave start values; false cancels the computation.
  virtual bool DlgRelorStartValues() { return false; }
  virtual bool DlgEinborStartValues() { return false; }

  // --- state
  VxMeasure* GetMeasure() const { return m_pMeasure; }
  VxProject* GetProject() const;
  VxReseaufileList* GetReseaufileList() const;
  eOrientMeasMode GetCurrentMode() const { return m_eMode; }
  VxPhoto* GetFirstPhoto() const { return m_pFirstPhoto; }
  VxPhoto* GetSecondPhoto() const { return m_pSecondPhoto; }
  void SetFirstPhoto(VxPhoto* photo) { m_pFirstPhoto = photo; }
  void SetSecondPhoto(VxPhoto* photo) { m_pSecondPhoto = photo; }
  // The cameras chosen for the photos (not owned; null keeps the photo's).
  void SetFirstCamera(const VxCamera* camera) { m_pFirstCamera = camera; }
  void SetSecondCamera(const VxCamera* camera) { m_pSecondCamera = camera; }
  const VxCamera* GetFirstCamera() const { return m_pFirstCamera; }
  const VxCamera* GetSecondCamera() const { return m_pSecondCamera; }
  void SetStartValueMode(int mode) { m_nStartValueMode = mode; }
  int GetStartValueMode() const { return m_nStartValueMode; }
  // Non-zero: the photo may be oriented as a single photo.
  void SetUseFirst(int use) { m_nUseFirst = use; }
  void SetUseSecond(int use) { m_nUseSecond = use; }
  int GetUseFirst() const { return m_nUseFirst; }
  int GetUseSecond() const { return m_nUseSecond; }
  // The last counts of CanDoRelor and CanDoEinbor.
  int GetCommonPointCount() const { return m_nCommonPoints; }
  int GetControlPointCount() const { return m_nControlPoints; }
  VxModelOrientation& GetModelOrientation() { return m_Relor; }
  VxSinglePhotoOrientation& GetSinglePhotoOrientation() { return m_Einbor; }
  // The control this object pushed, while it is on the stack.
  VxMeasureControl* GetMeasureControl() const { return m_Control.GetControl(); }

  // --- results of the orientations
  bool IsRelorValid() const { return m_Relor.IsRelorValid(); }
  void SetRelorInvalid() { m_Relor.SetRelorInvalid(); }
  double GetRelorSigma0() const { return m_Relor.GetRelorSigma0(); }
  eOrientStat GetRelorStat() const { return m_Relor.GetRelorStat(); }
  bool GetRelorErrorImo() const { return m_Relor.GetRelorErrorImo(); }
  VxPointList* GetModellList() { return m_Relor.GetModellList(); }
  bool IsEinborValid() const { return m_Einbor.IsEinborValid(); }
  eOrientStat GetEinborStat() const { return m_Einbor.GetEinborStat(); }
  double GetEinborSigma0() const { return m_Einbor.GetSigma0(); }
  // The relative orientation swapped the photos: its left photo is no
  // longer the first photo.
  bool HasRelorPhotoSwapped() const { return m_Relor.GetPhotoLeft() != m_pFirstPhoto; }
  static void CleanImo(VxPhoto* photo) { VxRelativeOrientation::CleanImo(photo); }

  // --- the workflow
  // The first and the next active photo without an orientation, in the
  // project's order (null when there is none).
  void Find2PhotosWithoutOrient();
  // From the photos and the use flags; stored as the current mode.
  eOrientMeasMode GetPossibleMode();
  // In single-photo mode the photo to resect: the second when it may be
  // used, else the first; null otherwise.
  VxPhoto* GetEinborPhoto() const;
  // The cameras of the photos to orient are chosen.
  bool IsCameraSelect() const;
  // A pair with at least 5 common points (the count is kept).
  bool CanDoRelor();
  // A single-photo candidate with at least 4 image points of object
  // points (the count is kept).
  bool CanDoEinbor();
  // Shows the proposed photos.
  void LoadSelectedPics();
  // The current image-coordinate id of every photo of the project.
  void SetActBikoId(unsigned int id);

  // The robust relative orientation of the pair (first photo left) with
  // the threshold x; true for status 0. Marks the project modified even
  // when it fails.
  bool DoCalcRelor(bool keepStart, bool messages, double x);
  // The model orientation of the pair, or the resection of the
  // single-photo candidate against the project's object points.
  bool DoCalcAbsorOrEinbor(bool keepStart);

  // The epipolar lines of point id of photo in the photos shown (clear:
  // delete the old lines first), and for an unoriented partner the line
  // from the relative orientation. False without measure or project.
  bool CalcEpipolarLines(VxPhoto* photo, unsigned int id, bool clear);

  // The estimate handler of the control (argument: the VxMeasureControl):
  // the stored measurement of the control's id in the event's photo, or
  // the object point of the photo's current image-coordinate id projected
  // into it. 1 when the estimated point was set.
  int LnkHdlEstimateBiko(void* control);

 protected:
  // The computations, one call each (the tests watch them).
  virtual eOrientStat RunRelor(bool keepStart, bool messages, double x);
  virtual bool RunModelOrientation();
  virtual bool RunEinbor(bool keepStart);

 private:
  // The chosen cameras on the photos and the photos on the model.
  void PreparePair();
  void MarkProjectModified();

  VxMeasure* m_pMeasure = nullptr;
  eOrientMeasMode m_eMode = OrientMeasNone;
  VxModelOrientation m_Relor;
  VxSinglePhotoOrientation m_Einbor;
  VxPhoto* m_pFirstPhoto = nullptr;
  VxPhoto* m_pSecondPhoto = nullptr;
  const VxCamera* m_pFirstCamera = nullptr;
  const VxCamera* m_pSecondCamera = nullptr;
  int m_nStartValueMode = StartValuesNone;
  int m_nUseFirst = 1;
  int m_nUseSecond = 1;
  int m_nCommonPoints = 0;
  int m_nControlPoints = 0;
  VxMeasureControlOwner m_Control;
};
