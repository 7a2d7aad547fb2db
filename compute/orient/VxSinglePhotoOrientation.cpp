/*
 * Computes position and rotation of a single photo from image measurements whose ids also occur
 * among the control points. DoEinbildOrientierung is the driver: it collects the matching points,
 * estimates start values, runs the computation, and on a valid result updates the photo and writes
 * the protocol. The steps share the point list m_ImagePoints and the parameters m_Param, so their
 * order matters. Photo and control points must be set beforehand. Questions and messages to the
 * user go through hooks that callers bind with SetHookLink.
 */
#include "compute/orient/VxSinglePhotoOrientation.h"

#include <cmath>

#include "compute/orient/VxOrientLogfile.h"
#include "compute/project/VxProjectSettings.h"
#include "core/base/VxSortHelper.h"
#include "core/base/VxWriter.h"
#include "core/geometry/VxRotAOR.h"
#include "core/model/VxPhoto.h"

VxSinglePhotoOrientation::VxSinglePhotoOrientation(VxProject* project) : VxOrientProjectUpdate(project) {
  VXEinbildOrientierungInit();
}

VxSinglePhotoOrientation::VxSinglePhotoOrientation(const VxSinglePhotoOrientation& other) = default;
VxSinglePhotoOrientation& VxSinglePhotoOrientation::operator=(const VxSinglePhotoOrientation& other) = default;
VxSinglePhotoOrientation::~VxSinglePhotoOrientation() = default;

int VxSinglePhotoOrientation::DlgStartValues() { return AskHook(HookStartValues); }
int VxSinglePhotoOrientation::DlgEinborResult() { return AskHook(HookEinborResult); }

// The status is stored before the hook is asked, so it is already current while the hook runs.
int VxSinglePhotoOrientation::DoEinborMsg(eOrientStat status) {
  m_Status = status;
  return AskHook(HookEinborMsg);
}

// The hook receives the address of mode, so it can change how the caller then updates the photo. A
// result of 0 makes DoEinbildOrientierung give up the update.
int VxSinglePhotoOrientation::DlgPhotoUpdate(VxPhoto* photo, eVxUpdate& mode) {
  VxPhotoUpdateInfo info(photo, &mode, this);
  return m_Hooks[HookPhotoUpdate].Ask(&info);
}

void VxSinglePhotoOrientation::SetHookLink(Hook hook, const Link& link) {
  if (hook >= 0 && hook < HookCount) m_Hooks[hook].Bind(link);
}

void VxSinglePhotoOrientation::VXEinbildOrientierungInit() {
  m_Status = ErrorLessThanMinEinorPoint;
  m_pPhoto = nullptr;
  m_pControlPoints = nullptr;
  m_dSigma0 = 0;
}

// Null is ignored and the previous photo stays; VXEinbildOrientierungInit is what clears it.
void VxSinglePhotoOrientation::SetPhoto(VxPhoto* photo) {
  if (photo) m_pPhoto = photo;
}

// Refills m_ImagePoints with the measurements that have a control point of the same id. The list
// is emptied first, so it stays empty when the photo or the control points are not set.
int VxSinglePhotoOrientation::CreatePointList() {
  m_ImagePoints.Destroy();
  if (!m_pPhoto || !m_pControlPoints) return 0;
  const VxCamera& camera = m_pPhoto->GetCamera();
  VxSortHelper<VxPoint> controls(m_pControlPoints);
  controls.Build();
  for (VxPoint* imo = m_pPhoto->FirstImo(); imo; imo = imo->Next()) {
    // Every measurement is reset, also those without a control point, so marks and residuals of an
    // earlier relative orientation of this photo are lost too.
    imo->ClearFlag(VxImoFlagRelor | VxImoFlagSinglePhoto | VxImoFlagRejected);
    imo->Dx = imo->Dy = 0.0;
    imo->Redu1 = imo->Redu2 = 0.0;
    if (controls.Find(imo->GetId())) {
      // The camera correction is applied to the copy in the list; the photo keeps its coordinates
      // as measured.
      VxPoint* corrected = m_ImagePoints.Add(*imo);
      camera.Adjust(&corrected->X, &corrected->Y);
    }
  }
  return m_ImagePoints.Count();
}

namespace {

VxVector AsVector(const VxPoint& p) { return VxVector(p.X, p.Y, p.Z); }

// The 4 x 4 translation by v.
VxMatrix Translation(double x, double y, double z) {
  // Indices start at 1, and the shift stands in the fourth column.
  VxMatrix t(4, 4);
  t.SetIdent();
  t[1][4] = x;
  t[2][4] = y;
  t[3][4] = z;
  return t;
}

// The 4 x 4 identity with the frame of three points in its upper left 3 x 3;
// false for coincident or collinear points.
bool Frame(const VxPoint& origin, const VxPoint& onX, const VxPoint& inPlane, VxMatrix& m) {
  m = VxMatrix(4, 4);
  m.SetIdent();
  bool ok = false;
  m.MakeRotMatrix(AsVector(origin), AsVector(onX), AsVector(inPlane), &ok);
  return ok;
}

}  // namespace

// Estimates position and rotation from three well-spread image points and their control points. It
// needs at least four matched points. Each failing exit comes before the first write to m_Param,
// so after false the old parameters are intact, which the caller relies on.
bool VxSinglePhotoOrientation::CalcStartwerte() {
  if (m_ImagePoints.Count() <= 3 || !m_pControlPoints) return false;
  const VxPoint *A = m_ImagePoints.First(), *B = A, *C = A;
  // Looks for three corners: A at low x and low y, B at high x and low y, C at low x and high y.
  // For (0,0), (10,0), (0,10), (10,10) these are the first three points, and the fourth replaces
  // none. A candidate must be at least as extreme in both coordinates, so the choice can depend on
  // the list order.
  for (const VxPoint* p = m_ImagePoints.First(); p; p = p->Next()) {
    if (p->X <= A->X && p->Y <= A->Y)
      A = p;
    else if (p->X >= B->X && p->Y <= B->Y)
      B = p;
    else if (p->X <= C->X && p->Y >= C->Y)
      C = p;
  }
  // All three start at the first point; if two still coincide, they span no plane.
  if (A == B || B == C || A == C) return false;
  const VxPoint* a = m_pControlPoints->Find(A->GetId());
  const VxPoint* b = m_pControlPoints->Find(B->GetId());
  const VxPoint* c = m_pControlPoints->Find(C->GetId());
  if (!a || !b || !c) return false;
  VxMatrix image, object;
  if (!Frame(*A, *B, *C, image) || !Frame(*a, *b, *c, object)) return false;
  // The inverse of an orthonormal frame is its transpose.
  const VxMatrix T = Translation(-A->X, -A->Y, -A->Z) * image * object.Transpose() * Translation(a->X, a->Y, a->Z);

  VxVector ab = AsVector(*b) - AsVector(*a), ac = AsVector(*c) - AsVector(*a);
  ab.Normalize();
  ac.Normalize();
  VxVector n = ab % ac;
  // A zero normal has no direction and cannot be normalised.
  if (n.Abs() == 0.0) return false;
  n.Normalize();
  VxVector h(4);
  // Applies T to the point (n, 1) in homogeneous coordinates; dividing by the fourth component
  // gives the position.
  for (int i = 1; i <= 4; ++i) h[i] = T[i][1] * n[1] + T[i][2] * n[2] + T[i][3] * n[3] + T[i][4];
  const double w = h[4] == 0.0 ? 1.0 : h[4];
  m_Param.m_Pos.X = h[1] / w;
  m_Param.m_Pos.Y = h[2] / w;
  m_Param.m_Pos.Z = h[3] / w;
  VxOmegaPhiKappaFromRot(T, &m_Param.m_dOmega, &m_Param.m_dPhi, &m_Param.m_dKappa);
  return true;
}

// Returns true only when the photo was really updated. False can also mean that the computation
// succeeded but the update was declined.
bool VxSinglePhotoOrientation::DoEinbildOrientierung(bool keepStart) {
  if (!m_pControlPoints || !m_pPhoto || !IsProjectValid()) return false;
  CreatePointList();
  if (!keepStart) CalcStartwerte();  // a failure keeps the previous parameters
  if (!EinbildOrientierung()) {
    // The second attempt from zero angles and the first one's centre.
    m_Param.ValuesForStep(1);
    if (!EinbildOrientierung()) m_Param.ValuesForStep(2);
  }
  // This check decides about success, not the return values of the attempts above.
  if (!IsEinborValid()) return false;
  DoEinborMsg(Ok);
  SetPosAOR(m_Param.m_Pos.X, m_Param.m_Pos.Y, m_Param.m_Pos.Z);
  SetRotAOR(m_Param.m_dOmega, m_Param.m_dPhi, m_Param.m_dKappa);
  eVxUpdate mode = VxUpdateMean;
  // The hook is asked only if CanUpdatePhoto refuses. Declining leaves here before UpdatePhoto and
  // the protocol, but the flags and residuals reset by CreatePointList are not restored.
  if (!CanUpdatePhoto(m_pPhoto, GetProjectSettings().m_dOrientUpdate) && !DlgPhotoUpdate(m_pPhoto, mode)) return false;
  UpdatePhoto(m_pPhoto, mode);
  m_pPhoto->SetHasAOR(true);
  GetPhotoList()->NotifyChanged(m_pPhoto, nullptr);
  SetDirty(true);
  WriteEinorLogFile();
  return true;
}

void VxSinglePhotoOrientation::WriteEinorLogFile() {
  if (!m_pPhoto) return;
  VxOrientLogfile log(GetProject());
  const VxCamera& camera = m_pPhoto->GetCamera();
  const VxPoint& X0 = m_Param.GetPos();
  log << "SINGLE PICTURE ORIENTATION\n";
  log << "Photo : " << m_pPhoto->GetId() << " - " << m_pPhoto->GetName().chars() << '\n';
  log << "Camera: " << camera.GetId() << " - " << camera.GetName().chars() << '\n';
  log << '\n';
  log << "X:     " << w10 << X0.X << "   Y:     " << w10 << X0.Y << "   Z:     " << w10 << X0.Z << '\n';
  log << "omega: " << w10 << m_Param.GetOmega() << "   phi:   " << w10 << m_Param.GetPhi() << "   kappa: " << w10
      << m_Param.GetKappa() << '\n';
  log << "Sigma0: " << w10 << m_dSigma0 << "\n\n\n";
  static const eVxPointRWMask kColumns[] = {VxRWId, VxRWDx, VxRWDy, VxRWRedu1, VxRWRedu2, VxRWEnd};
  const TVxFormatTable<eVxPointRWMask> format(kColumns);
  log << format << '\n';
  // CreatePointList cleared this flag on all measurements, so the points listed here were marked
  // after that.
  for (const VxPoint* p = m_pPhoto->FirstImo(); p; p = p->Next())
    if (p->IsFlagSet(VxImoFlagSinglePhoto)) {
      p->Write(log, format);
      log << Vxendl;
    }
  log << "\n\n";
}
