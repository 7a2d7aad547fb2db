/*
 * Routes the model orientation's questions to their bound links and carries photo orientations
 * through the similarity transformation. The CalcAor forms share one formula: the static one fills
 * a record, the photo one writes that record back, and ModelCalcAor uses this object as both
 * record and transformation. The local-system methods work directly on the project's own system
 * and return false without a valid project.
 */
#include "compute/orient/VxModelOrientation.h"

#include "core/geometry/VxLokalSystem.h"
#include "core/model/VxPhoto.h"

VxModelOrientation::VxModelOrientation(VxProject* project) : VxOrientProjectUpdate(project) {}

VxModelOrientation::VxModelOrientation(const VxModelOrientation& other) = default;
VxModelOrientation& VxModelOrientation::operator=(const VxModelOrientation& other) = default;
VxModelOrientation::~VxModelOrientation() = default;

int VxModelOrientation::DlgSelectCoordSystem() { return AskHook(HookSelectCoordSystem); }
int VxModelOrientation::DlgLokalSystem() { return AskHook(HookLokalSystem); }
int VxModelOrientation::DlgOrientLokalSysInvalid() { return AskHook(HookOrientLokalSysInvalid); }
int VxModelOrientation::DlgOrientByObjPtsInvalid() { return AskHook(HookOrientByObjPtsInvalid); }
int VxModelOrientation::DlgAbsorResult() { return AskHook(HookAbsorResult); }
int VxModelOrientation::DlgRelorResult() { return AskHook(HookRelorResult); }

int VxModelOrientation::DlgPhotoUpdate(VxPhoto* photo, eVxUpdate& mode) {
  // The info carries the address of mode, so a Link can change the caller's variable. It lives
  // only for the duration of the call.
  VxPhotoUpdateInfo info(photo, &mode, this);
  return m_Hooks[HookPhotoUpdate].Ask(&info);
}

void VxModelOrientation::SetHookLink(Hook hook, const Link& link) {
  if (hook >= 0 && hook < HookCount) m_Hooks[hook].Bind(link);
}

void VxModelOrientation::CalcAor(VxAORData& record, const VxTrafo3dData& trafo, const VxMatrix& R, const VxVector& P) {
  const double s = trafo.m_dScale;
  // The scale is left out here so that the result stays a pure rotation; it enters only the
  // position.
  record.m_RotAOR = trafo.m_Rotation * R;
  // This is T1 + s R (P - T2) multiplied out. With R the identity, s = 2 and x values T1 = 10, T2
  // = 1, P = 3, it gives 10 - 2 + 6 = 14.
  record.m_PosAOR = trafo.m_Translation - trafo.m_Rotation * trafo.m_Reduction * s + trafo.m_Rotation * P * s;
}

void VxModelOrientation::CalcAor(VxPhoto* photo, const VxTrafo3dData& trafo) {
  if (!photo) return;
  VxAORData record;
  CalcAor(record, trafo, photo->GetRotAOR(), photo->GetPosAOR());
  photo->SetPosAOR(record.m_PosAOR);
  photo->SetRotAOR(record.m_RotAOR);
}

void VxModelOrientation::ModelCalcAor(const VxMatrix& modelRotation, double bx, double by, double bz) {
  CalcAor(*this, *this, modelRotation, VxVector(bx, by, bz));
}

bool VxModelOrientation::IsProjectLokalSystemValid() {
  if (!IsProjectValid()) return false;
  // The call needs a status variable, but its detail is dropped and callers learn only yes or no.
  eTrafo3DStatus status = Trafo3dStatusOk;
  return GetLokalSystem().IsValid(status, &m_ModelPoints, true);
}

bool VxModelOrientation::SuggestProjectLokalSystem() {
  return IsProjectValid() && GetLokalSystem().Suggest(&m_ModelPoints);
}

bool VxModelOrientation::GetProjectLokalSystem(VxLokalSystem* system) {
  if (!IsProjectValid() || !system) return false;
  *system = GetLokalSystem();
  return true;
}

bool VxModelOrientation::SetProjectLokalSystem(const VxLokalSystem& system) {
  if (!IsProjectValid()) return false;
  GetLokalSystem() = system;
  return true;
}
