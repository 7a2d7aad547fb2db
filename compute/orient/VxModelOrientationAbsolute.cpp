// The model orientation's algorithms (VxModelOrientation.h): the absolute
// orientation by object points or by the local system, the update of the
// project and the protocol.

#include "compute/orient/VxModelOrientation.h"
#include "compute/orient/VxOrientLogfile.h"
#include "compute/project/VxProjectSettings.h"
#include "core/base/VxWriter.h"
#include "core/geometry/VxLokalSystem.h"
#include "core/model/VxPhoto.h"

bool VxModelOrientation::DoModellOrientierung() {
  if (!IsProjectValid()) return false;
  // A relative orientation that is already valid is reused without showing its result again. The
  // answer of DlgRelorResult does not influence the flow.
  if (!IsRelorValid()) {
    if (RobustDoRelor(true, true, 0) != Ok) return false;
    DlgRelorResult();
  }
  if (GetCooList()->IsEmpty()) DlgSelectCoordSystem();
  // The list is tested again because the hook above may have loaded object points. The local
  // system is used only when it is still empty.
  if (!GetCooList()->IsEmpty()) return OrientByObjectPoints();
  // The outcome of the suggestion is not checked here: the user is asked either way, and
  // OrientByLokalSystem reports a system that cannot be used.
  if (!IsProjectLokalSystemValid()) SuggestProjectLokalSystem();
  return DlgLokalSystem() ? OrientByLokalSystem() : false;
}

bool VxModelOrientation::OrientByObjectPoints() {
  m_ResultPoints.Destroy();
  m_ControlCopies.Destroy();
  VxPointList good, bad;
  const eTrafo3DStatus status =
      RobustCalcByControlPointsAndTransform(&good, &bad, &m_ControlCopies, *GetCooList(), m_ModelPoints,
                                            GetProjectSettings().m_dOrientAbsor, true, 0.8, 2, true, 3, 2);
  if (status != Trafo3dStatusOk) {
    DlgOrientByObjPtsInvalid();
    return false;
  }
  if (!TakeOverResultPoints(good, bad)) return false;
  // The protocol must come before DoUpdateProject, which moves the result points it lists into the
  // project.
  if (m_bLog) WriteOrientLogFile();
  DoUpdateProject();
  return true;
}

bool VxModelOrientation::TakeOverResultPoints(VxPointList& good, VxPointList& bad) {
  if (bad.IsEmpty()) {
    good.MoveTo(&m_ResultPoints);
    return true;
  }
  // The deviating points must go in first, because the loop below removes flagged points from the
  // front and stops at the first unflagged one.
  bad.MoveTo(&m_ResultPoints);
  good.MoveTo(&m_ResultPoints);
  // A refusal leaves the result points available for inspection, while the caller returns before
  // the project is touched.
  if (!DlgAbsorResult()) return false;
  if (!m_ControlCopies.IsEmpty()) {
    // With flagged points 7 and 9 deviating and 1, 2, 3 good, the list 7 9 1 2 3 shrinks to 1 2 3
    // before the control copies are added. A removed point belongs to this code and is deleted
    // here.
    while (m_ResultPoints.First() && m_ResultPoints.First()->IsFlagSet(VxTrafo3dRejectedFlag))
      delete m_ResultPoints.SubtractFirst();
    m_ControlCopies.CopyTo(&m_ResultPoints);
  }
  return true;
}

bool VxModelOrientation::RecalcOrientByObjectPoints() {
  if (!IsProjectValid()) return false;
  m_ControlCopies.Destroy();
  VxPointList good, bad;
  const eTrafo3DStatus status =
      RobustCalcByControlPointsAndTransform(&good, &bad, &m_ControlCopies, *GetCooList(), m_ModelPoints,
                                            GetProjectSettings().m_dOrientAbsor, true, 0.8, 4, false, 3, 2);
  if (status != Trafo3dStatusOk) {
    DlgOrientByObjPtsInvalid();
    return false;
  }
  // Unlike OrientByObjectPoints, this clears the old result points only after success, so a failed
  // recalculation keeps them.
  m_ResultPoints.Destroy();
  bad.MoveTo(&m_ResultPoints);
  good.MoveTo(&m_ResultPoints);
  return true;
}

bool VxModelOrientation::OrientByLokalSystem() {
  if (!CalcByLocalSystem(GetLokalSystem(), &m_ModelPoints, 0, 0.01)) {
    DlgOrientLokalSysInvalid();
    return false;
  }
  m_ResultPoints.Destroy();
  Transform(m_ResultPoints, m_ModelPoints, static_cast<const VxPointList*>(nullptr), true);
  if (m_bLog) WriteOrientLogFile();
  DoUpdateProject();
  return true;
}

bool VxModelOrientation::DoUpdateProject() {
  // With no result points the project's own object points stay, instead of being replaced by an
  // empty list.
  if (!m_ResultPoints.IsEmpty()) {
    GetCooList()->Destroy();
    m_ResultPoints.MoveTo(GetCooList());
  }
  // ModelCalcAor writes into this object's VxAORData. Restoring it between the photos keeps the
  // left photo's values out of the right photo's update; afterwards the record holds the right
  // photo's orientation.
  const VxAORData saved = *this;
  UpdateModelPhoto(m_pPhotoLeft, m_R1, 0.0, 0.0, 0.0);
  static_cast<VxAORData&>(*this) = saved;
  UpdateModelPhoto(m_pPhotoRight, m_R2, m_Param.GetBx(), m_Param.GetBy(), m_Param.GetBz());
  SetDirty(true);
  return true;
}

void VxModelOrientation::UpdateModelPhoto(VxPhoto* photo, const VxMatrix& modelRotation, double bx, double by,
                                          double bz) {
  if (!photo) return;
  ModelCalcAor(modelRotation, bx, by, bz);
  eVxUpdate mode = VxUpdateMean;
  // The user is asked only when CanUpdatePhoto refuses. The mode is then the mean unless the hook
  // changes it, and an answer of 0 leaves the photo as it was.
  if (CanUpdatePhoto(photo, GetProjectSettings().m_dOrientUpdate) || DlgPhotoUpdate(photo, mode)) {
    UpdatePhoto(photo, mode);
    photo->SetHasAOR(true);
    GetPhotoList()->NotifyChanged(photo, nullptr);
  }
}

void VxModelOrientation::WriteOrientLogFile() {
  VxOrientLogfile log(GetProject());
  log << "ABSOLUTE ORIENTATION\n\n";
  log << "dx = " << GetRmsX() << '\n';
  log << "dy = " << GetRmsY() << '\n';
  log << "dz = " << GetRmsZ() << "\n\n";
  static const eVxPointRWMask kColumns[] = {VxRWId, VxRWX, VxRWY, VxRWZ, VxRWDx, VxRWDy, VxRWDz, VxRWDs, VxRWEnd};
  const TVxFormatTable<eVxPointRWMask> format(kColumns);
  log << format << '\n';
  for (const VxPoint* p = m_ResultPoints.First(); p; p = p->Next())
    if (p->IsFlagSet(VxTrafo3dWrittenFlag)) {
      p->Write(log, format);
      log << Vxendl;
    }
  log << "\n\n";
}
