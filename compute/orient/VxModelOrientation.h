#pragma once
// VxModelOrientation: a relative orientation (the model) brought into the
// project's object system by a 3D similarity transformation, from control
// points or from the project's local coordinate system, and the exterior
// orientations of both photos derived from it.
//
// The VxTrafo3d base holds the model-to-object transformation
// X = T1 + s R (x - T2); the VxAORData base is the record into which a
// photo's orientation is computed before VxOrientPhotoUpdate writes it into
// the photo. Every question to the user is a hook (VxOrientHook.h): its
// base version asks the bound Link with this object (DlgPhotoUpdate with a
// VxPhotoUpdateInfo) and answers 0 when unbound. The coordinate-system
// change and the bundle driver derive from this class.

#include "compute/orient/VxAORData.h"
#include "compute/orient/VxOrientPhotoUpdate.h"
#include "compute/orient/VxRelativeOrientation.h"
#include "core/geometry/VxTrafo3d.h"

class VxLokalSystem;

class VxModelOrientation : public virtual VxAORData,
                           public VxRelativeOrientation,
                           public VxTrafo3d,
                           public VxOrientPhotoUpdate {
 public:
  // The hooks besides DoRelorMsg, in the order of their virtual operations.
  enum Hook : int {
    HookSelectCoordSystem,
    HookLokalSystem,
    HookOrientLokalSysInvalid,
    HookOrientByObjPtsInvalid,
    HookAbsorResult,
    HookRelorResult,
    HookPhotoUpdate,
    HookCount
  };

  explicit VxModelOrientation(VxProject* project = nullptr);
  VxModelOrientation(const VxModelOrientation& other);
  VxModelOrientation& operator=(const VxModelOrientation& other);
  ~VxModelOrientation() override;

  // The project has no object points: the user may load some.
  virtual int DlgSelectCoordSystem();
  // Accept the project's local system as the object system?
  virtual int DlgLokalSystem();
  // The local system cannot be used.
  virtual int DlgOrientLokalSysInvalid();
  // The transformation by control points failed.
  virtual int DlgOrientByObjPtsInvalid();
  // Control points deviate: accept the orientation?
  virtual int DlgAbsorResult();
  // The relative orientation's result.
  virtual int DlgRelorResult();
  // An oriented photo would move farther than ORIENT_UPDATE: update it, and
  // how (mode is in and out)?
  virtual int DlgPhotoUpdate(VxPhoto* photo, eVxUpdate& mode);
  void SetHookLink(Hook hook, const Link& link);

  // record := (trafo R * R, T1 - s trafo R T2 + s trafo R P): an exterior
  // orientation (rotation R, centre P) carried through the transformation.
  static void CalcAor(VxAORData& record, const VxTrafo3dData& trafo, const VxMatrix& R, const VxVector& P);
  // The same in place on a photo (its field-of-view planes become stale).
  // Nothing for null.
  static void CalcAor(VxPhoto* photo, const VxTrafo3dData& trafo);
  // The object orientation of one photo of the model, from its model
  // rotation and its model centre (0 for the left photo, the base for the
  // right one), into this object's VxAORData.
  void ModelCalcAor(const VxMatrix& modelRotation, double bx, double by, double bz);

  // The model orientation of the two photos set on the object: the
  // robust relative orientation unless it is valid already, then the
  // absolute orientation by the project's object points or, without them
  // and with the user's consent, by the project's local system; the
  // protocol (log flag) and the update of the project. False after the
  // hook that reports the failure; the project is then unchanged.
  bool DoModellOrientierung();
  // Only the transformation by the object points and the result points,
  // without hooks for the result, protocol or project update.
  bool RecalcOrientByObjectPoints();
  // Appends the "ABSOLUTE ORIENTATION" protocol to the project's log file.
  void WriteOrientLogFile();

  // The project's local system: valid for the model points (with a scale);
  // suggested from them; copied out and in. False without a project.
  bool IsProjectLokalSystemValid();
  bool SuggestProjectLokalSystem();
  bool GetProjectLokalSystem(VxLokalSystem* system);
  bool SetProjectLokalSystem(const VxLokalSystem& system);

  // Object points of the last absolute orientation, and copies of the
  // control points whose model point deviated.
  VxPointList& GetResultPoints() { return m_ResultPoints; }
  VxPointList& GetControlCopies() { return m_ControlCopies; }

 protected:
  int AskHook(Hook hook) { return m_Hooks[hook].Ask(this); }

  // The absolute orientation by the project's object points (robust
  // similarity transformation with the tolerance ORIENT_ABSOR) or by its
  // local system; both end with the protocol and DoUpdateProject.
  bool OrientByObjectPoints();
  bool OrientByLokalSystem();
  // The transformed model points into the result points: the deviating
  // ones (bad) first, then the others (good). With deviating points the
  // user decides (DlgAbsorResult; false when refused); accepted, the
  // deviating points at the front give way to the control copies.
  bool TakeOverResultPoints(VxPointList& good, VxPointList& bad);
  // The result points replace the project's object points (when there
  // are any), and both photos get their object orientation: a photo
  // within ORIENT_UPDATE of its own takes the mean, another one only what
  // DlgPhotoUpdate decides. True.
  bool DoUpdateProject();
  // One photo of DoUpdateProject from its model rotation and centre.
  void UpdateModelPhoto(VxPhoto* photo, const VxMatrix& modelRotation, double bx, double by, double bz);

  VxOrientHook m_Hooks[HookCount];
  VxPointList m_ResultPoints;
  VxPointList m_ControlCopies;
};
