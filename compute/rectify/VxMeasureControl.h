#pragma once
// VxMeasureControl: how one interactive measuring task (réseau measurement,
// orientation measurement, plane definition, point measurement, programmable
// buttons, region of interest) describes itself to the measuring context:
// its mode, the id the next measured point gets, its restrictions, and nine
// links through which the measuring context reports back to the task.
//
// Controls live on the VxMeasureControlStack; the top one is in force. A
// link is called with the control itself (push, pop, terminate, measure id)
// or with the measuring context (measure, cancel, function, result) as its
// argument, and returns 0 when it is not bound.

#include "compute/rectify/VxDigitizerEvent.h"
#include "core/base/Link.h"
#include "core/base/VxObject.h"
#include "core/model/VxPoint.h"

class VxPhoto;

// The measuring modes.
enum eVxMeasureMode : int {
  MeasModeNone = 0,               // no measuring task
  MeasModeProgrammButton = 1,     // every point goes to the measure link only
  MeasModePreReseauSize = 2,      // réseau pre-measurement: size marks or pixel extent
  MeasModePreReseauCross = 3,     // réseau pre-measurement: corner crosses
  MeasModeReseau = 4,             // réseau measurement of all crosses
  MeasModeOrient = 5,             // image observations for the orientation
  MeasModeErgmess = 6,            // supplementary image observations, intersected at once
  MeasModeDefVxsp = 7,            // definition points of a rectification plane
  MeasModeDefVxspBounds = 8,      // bounds of a rectification plane
  MeasModeVxspConnect = 9,        // connecting rectification planes
  MeasModeRegionOfInterest = 11,  // region-of-interest polygon of a photo
  // The HL measure modes: object points from image points.
  MeasModeVxsp = 100,    // on rectified planes
  MeasModeSip = 101,     // ray of one photo cut with the active plane
  MeasMode2Pic = 102,    // forward intersection from two photos
  MeasModeNPic = 103,    // forward intersection from any number of photos
  MeasModeSipMesh = 104  // ray of one photo cut with the active meshes
};

class VxMeasureControl : public VxListnode {
 public:
  // Mode 0, every number 0, no photo, no link bound.
  VxMeasureControl();
  // The task's state (ids, limit, digitizer state at push, fixed photo,
  // mode, error code, photo, event, réseau distance and ask flag) and its
  // first six links (measure to estimate). The push, pop and terminate
  // links stay unbound, the id and name are 0 and empty and the estimated
  // point is zero: a copy pushed over its original never repeats the
  // owner's push, pop and terminate notifications.
  VxMeasureControl(const VxMeasureControl& other);
  // Everything: id and name, every field, the estimated point, all nine
  // links. The list links stay.
  VxMeasureControl& operator=(const VxMeasureControl& other);
  ~VxMeasureControl() override;

  VxMeasureControl* Next() const { return static_cast<VxMeasureControl*>(VxListnode::Next()); }
  VxMeasureControl* Previous() const { return static_cast<VxMeasureControl*>(VxListnode::Previous()); }

  // Each calls its link with this control and returns the link's result.
  // The control is not touched after the call: the handler may pop the
  // control or delete the link's target.
  virtual int NotifyControlPushed();
  virtual int NotifyControlPopped();
  virtual int NotifyTerminate();

  // --- links (each copies target and handler into its slot)
  void SetLinks(const Link& measure);
  void SetMeasureLink(const Link& measure) { SetLinks(measure); }
  void SetLinks(const Link& measure, const Link& cancel);
  void SetLinks(const Link& measure, const Link& cancel, const Link& function);
  void SetCancelLink(const Link& link) { m_CancelLink = link; }
  void SetFunktionLink(const Link& link) { m_FunctionLink = link; }
  void SetResultLink(const Link& link) { m_ResultLink = link; }
  void SetMeasIdLink(const Link& link) { m_MeasIdLink = link; }
  void SetEstimateBikoLink(const Link& link) { m_EstimateBikoLink = link; }
  void SetPushLink(const Link& link) { m_PushLink = link; }
  void SetPopLink(const Link& link) { m_PopLink = link; }
  void SetTerminateLink(const Link& link) { m_TerminateLink = link; }

  const Link& GetMeasureLink() const { return m_MeasureLink; }
  const Link& GetCancelLink() const { return m_CancelLink; }
  const Link& GetFunktionLink() const { return m_FunctionLink; }
  const Link& GetResultLink() const { return m_ResultLink; }
  const Link& GetMeasIdLink() const { return m_MeasIdLink; }
  const Link& GetEstimateBikoLink() const { return m_EstimateBikoLink; }
  const Link& GetPushLink() const { return m_PushLink; }
  const Link& GetPopLink() const { return m_PopLink; }
  const Link& GetTerminateLink() const { return m_TerminateLink; }

  // --- mode setters; each also clears the error code
  // Mode 1; assigned id 0.
  void SetModeProgrammButton();
  // Modes 2 and 3: only points of that photo; réseau distance 0, no asking.
  void SetPreReseauSizeMode(unsigned int photoId);
  void SetPreResauCrossMode(unsigned int photoId);
  // Mode 4: crosses farther than maxDist are refused, or accepted after a
  // question when ask is set; assigned id 0.
  void SetReseauMode(double maxDist, bool ask);
  // Modes 5 and 6: the next point gets measId.
  void SetOrientMeasMode(unsigned int measId);
  void SetErgmessMode(unsigned int measId);
  // Mode 7: the next point gets measId; ids cycle below limit (0: no limit).
  void SetModeDefVxsp(unsigned int measId, unsigned int limit);
  // Mode 8: points go to measure; assigned id 0.
  void SetModeDefVxspBounds(const Link& measure);
  // Mode 9: points of that photo connect planes; assigned id 1.
  void SetModeVxspConnect(unsigned int photoId);
  // Mode 11: points go to measure; any photo, assigned id 0.
  void SetModeRegionOfInterrest(const Link& measure);
  // Modes 100 to 104; assigned id 0.
  void SetModeVxsp();
  void SetModeSip();
  void SetMode2Pic();
  void SetModeNPic();
  void SetModeSipMesh();

  // The mode alone, as the measuring context switches between HL modes.
  eVxMeasureMode GetMode() const { return m_Mode; }
  void SetMode(eVxMeasureMode mode) { m_Mode = mode; }

  // --- ids and restrictions
  // Stores the id for the next point; with notify, then calls the measure
  // id link with this control.
  void AssignMeasId(unsigned int id, bool notify);
  unsigned int GetAssignedMeasId() const { return m_nAssignedMeasId; }
  unsigned int GetMeasIdLimit() const { return m_nMeasIdLimit; }
  // 0: points of any photo are accepted.
  unsigned int GetFixedPhotoId() const { return m_nFixedPhotoId; }
  // Restricts the task to one photo once it has chosen it (0: any photo).
  void SetFixedPhotoId(unsigned int photoId) { m_nFixedPhotoId = photoId; }
  double GetReseauMaxDist() const { return m_dReseauMaxDist; }
  bool IsReseauAsk() const { return m_bReseauAsk; }
  // The ask flag alone (an automatic measurement refuses far crosses
  // without asking).
  void SetReseauAsk(bool ask) { m_bReseauAsk = ask; }

  // --- state written while measuring
  // Whether the digitizers were enabled when another control was pushed
  // over this one (restored when this one is on top again).
  bool IsDigitizerEnabledAtPush() const { return m_bDigitizerEnabledAtPush; }
  void SetDigitizerEnabledAtPush(bool enabled) { m_bDigitizerEnabledAtPush = enabled; }
  // Reason of the last refusal; 0 after every mode setter.
  int GetErrorCode() const { return m_nErrorCode; }
  void SetErrorCode(int code) { m_nErrorCode = code; }
  // The photo of the last point (not owned; may be null).
  VxPhoto* GetPhoto() const { return m_pPhoto; }
  void SetPhoto(VxPhoto* photo) { m_pPhoto = photo; }
  // The last digitizer event delivered to this control.
  VxDigitizerEvent& GetEvent() { return m_Event; }
  const VxDigitizerEvent& GetEvent() const { return m_Event; }
  void SetEvent(const VxDigitizerEvent& event) { m_Event = event; }
  // Where the next point is expected (filled by the estimate handler).
  VxPoint& GetEstimatedPoint() { return m_EstimatedPoint; }
  const VxPoint& GetEstimatedPoint() const { return m_EstimatedPoint; }

 private:
  void SetModeAndClearError(eVxMeasureMode mode);
  // The same, and no assigned id.
  void SetModeWithoutId(eVxMeasureMode mode);
  // Modes 2 and 3: the photo fixed, no réseau distance, no asking.
  void SetPreReseauMode(eVxMeasureMode mode, unsigned int photoId);
  // Copies everything but the VxObject part, the estimated point and the
  // push, pop and terminate links.
  void CopyTaskState(const VxMeasureControl& other);

  unsigned int m_nAssignedMeasId = 0;
  unsigned int m_nMeasIdLimit = 0;
  bool m_bDigitizerEnabledAtPush = false;
  unsigned int m_nFixedPhotoId = 0;
  eVxMeasureMode m_Mode = MeasModeNone;
  int m_nErrorCode = 0;
  VxPhoto* m_pPhoto = nullptr;
  VxDigitizerEvent m_Event;
  double m_dReseauMaxDist = 0.0;
  bool m_bReseauAsk = false;
  VxPoint m_EstimatedPoint;

  Link m_MeasureLink;
  Link m_CancelLink;
  Link m_FunctionLink;
  Link m_ResultLink;
  Link m_MeasIdLink;
  Link m_EstimateBikoLink;
  Link m_PushLink;
  Link m_PopLink;
  Link m_TerminateLink;
};
