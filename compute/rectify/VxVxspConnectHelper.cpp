// Connecting a rectification plane to the project's coordinate system.

#include "compute/rectify/VxVxspConnectHelper.h"

#include "compute/rectify/VxMeasure.h"
#include "compute/rectify/VxPlaneFrame.h"
#include "core/geometry/VxLine.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxVxspTrafo.h"

namespace {

VxVector Coordinates(const VxPoint& p) { return VxVector(p.X, p.Y, p.Z); }

// The removed element of a list event, null for any other event.
VxPoint* RemovedPoint(void* argument) {
  const auto* event = static_cast<const VxNotifyEvent*>(argument);
  if (!event || event->GetKind() != eVxNotifySubtracted) return nullptr;
  return static_cast<VxPoint*>(event->GetObject());
}

}  // namespace

VxVxspConnectHelper::VxVxspConnectHelper()
    : m_PointObserver(Link(this, &VxVxspConnectHelper::LnkHdlVxPoint)),
      m_ObjectObserver(Link(this, &VxVxspConnectHelper::LnkHdlObject)),
      m_VxspObserver(Link(this, &VxVxspConnectHelper::LnkHdlVxsp)) {
  m_PlaneMatrix = VxMatrix(4, 4);
  m_PlaneMatrix.SetIdent();
  m_ObjectObserver.SetNotifyParent(&m_ObjectPoints);
  m_VxspObserver.SetNotifyParent(&m_VxspPoints);
}

VxVxspConnectHelper::~VxVxspConnectHelper() {
  // The own lists die after this body: their last events must not reach
  // the handlers of a half-destroyed object.
  m_ObjectObserver.RemoveFromNotifyParent();
  m_VxspObserver.RemoveFromNotifyParent();
  Release();
}

void VxVxspConnectHelper::Init(VxMeasure* measure, VxPhoto* photo, VxVxspTrafo* trafo) {
  Release();
  if (!measure || !measure->IsProjectValid() || !photo || !trafo) return;
  m_pMeasure = measure;
  m_pPhoto = photo;
  m_pTrafo = trafo;
  m_bConnected = false;
  VxPointList* coo = measure->GetCooList();
  m_PointObserver.ChangeNotifyParent(coo);

  VxMeasureControl control;
  control.SetModeVxspConnect(photo->GetId());
  control.SetMeasureLink(Link(this, &VxVxspConnectHelper::LnkHdlMeasure));
  control.SetResultLink(Link(this, &VxVxspConnectHelper::LnkHdlMeasure3D));
  m_Control.Push(measure, control);

  for (VxPoint* p = coo->First(); p; p = p->Next()) p->ClearFlag(MarkMask);
}

void VxVxspConnectHelper::Release() {
  m_Control.Remove(false);
  m_PointObserver.RemoveFromNotifyParent();
}

unsigned int VxVxspConnectHelper::GetProjectId(unsigned int sequence) const {
  const auto it = m_ProjectIds.find(sequence);
  return it == m_ProjectIds.end() ? 0 : it->second;
}

// --- collecting

int VxVxspConnectHelper::Collect3DPoints() {
  m_ObjectPoints.SetNotify(false);
  m_ObjectPoints.Destroy();
  m_ProjectIds.clear();
  if (m_pMeasure && m_pMeasure->IsProjectValid()) {
    unsigned int sequence = 0;
    for (const VxPoint* p = m_pMeasure->GetCooList()->First(); p; p = p->Next()) {
      if (!p->IsFlagSet(MarkMask)) continue;
      m_ProjectIds[++sequence] = p->GetId();
      m_ObjectPoints.Add(*p);
    }
  }
  m_ObjectPoints.Renumber(1, nullptr, 1);
  m_ObjectPoints.SetNotify(true);
  m_ObjectPoints.NotifyChanged(nullptr, nullptr);
  return m_ObjectPoints.Count();
}

bool VxVxspConnectHelper::CollectVxspPoints() {
  m_VxspPoints.SetNotify(false);
  m_VxspPoints.Destroy();
  if (m_pPhoto) m_pPhoto->CopyMeasureTo(&m_VxspPoints);
  if (m_pTrafo) m_pTrafo->Transform(&m_VxspPoints);
  m_VxspPoints.SetNotify(true);
  m_VxspPoints.NotifyChanged(nullptr, nullptr);
  return true;
}

// --- the computation

bool VxVxspConnectHelper::CalcTransform() {
  m_bConnected = false;
  if (m_ObjectPoints.Count() < 3 || m_VxspPoints.Count() < 3) return false;
  m_bConnected = EstimateConnection();
  return m_bConnected;
}

bool VxVxspConnectHelper::EstimateConnection() {
  if (!CalcPlaneFromFilteredPoints(&m_ObjectPoints, true, false)) return false;
  VxPointList* inPlane = GetPointsInVxPlane();
  const VxPoint* a = inPlane->Get(0);
  const VxPoint* b = inPlane->Get(1);
  const VxPoint* c = inPlane->Get(2);
  if (!a || !b || !c) return false;
  // The measurements of the same three points: the plane system turns the
  // way they turn in the plane's own coordinates, so that a Helmert
  // transformation (which cannot mirror) maps one onto the other.
  const VxPoint* p1 = m_VxspPoints.Find(a->GetId());
  const VxPoint* p2 = m_VxspPoints.Find(b->GetId());
  const VxPoint* p3 = m_VxspPoints.Find(c->GetId());
  if (!p1 || !p2 || !p3) return false;
  VxMatrix frame;
  const bool clockwise = VxCounterClockwise(*p1, *p2, *p3) == -1;
  const bool framed = clockwise ? VxMakePlaneFrame(Coordinates(*b), Coordinates(*a), Coordinates(*c), frame)
                                : VxMakePlaneFrame(Coordinates(*a), Coordinates(*b), Coordinates(*c), frame);
  if (!framed) return false;
  int singular = 0;
  VxMatrix objectToPlane(frame);
  objectToPlane.Invert(&singular);
  if (singular) return false;
  // The plane at z = 0, whichever way the third axis points: minus its
  // component of a point of the plane.
  VxMatrix shift(4, 4);
  shift.SetIdent();
  shift[3][4] = -(frame[1][3] * a->X + frame[2][3] * a->Y + frame[3][3] * a->Z);
  const VxMatrix toPlaneSystem = shift * objectToPlane;

  VxPointList* pass = m_Estimator.GetPPList();
  pass->Destroy();
  inPlane->CopyTo(pass);
  Transform3D(pass, toPlaneSystem);
  if (!m_Estimator.CalcTrafoHelmert(&m_VxspPoints)) return false;
  m_Estimator.CalcResiduals(&m_VxspPoints);
  m_VxspPoints.NotifyChanged(nullptr, nullptr);

  VxMatrix planeToObject(toPlaneSystem);
  planeToObject.Invert(&singular);
  if (singular) return false;
  m_PlaneMatrix = planeToObject;
  return true;
}

bool VxVxspConnectHelper::SetTrafo() {
  if (!m_bConnected || !m_pTrafo) return false;
  VxMatrix& vxsp = m_pTrafo->GetVxspMat();
  VxMatrix& trans = m_pTrafo->GetTransMat();
  if (vxsp.GetZeilen() != 3 || vxsp.GetSpalten() != 3 || trans.GetZeilen() != 4 || trans.GetSpalten() != 4)
    return false;
  VxMatrix helmert;
  m_Estimator.BuildMatrix(&helmert);
  VxMatrix newVxsp = helmert * vxsp;
  VxMatrix newTrans = m_PlaneMatrix * trans;
  m_pTrafo->SetVxspMat(newVxsp);
  m_pTrafo->SetTransMat(newTrans);
  return true;
}

void VxVxspConnectHelper::Recompute() {
  CalcTransform();
  m_ChangeLink.Call(this);
}

// --- link handlers

int VxVxspConnectHelper::LnkHdlMeasure(void*) {
  if (m_bBusy) return 0;
  CollectVxspPoints();
  Recompute();
  return m_bConnected ? 1 : 0;
}

int VxVxspConnectHelper::LnkHdlVxPoint(void* argument) {
  const auto* event = static_cast<const VxNotifyEvent*>(argument);
  if (event && event->GetKind() == eVxNotifyDestroyed) return 0;
  Collect3DPoints();
  Recompute();
  return m_bConnected ? 1 : 0;
}

int VxVxspConnectHelper::LnkHdlMeasure3D(void*) {
  if (!m_pMeasure || !m_pMeasure->IsProjectValid()) return 0;
  VxPointList* coo = m_pMeasure->GetCooList();
  VxPoint point(m_pMeasure->GetMeasureResult().GetRawValue());
  point.SetId(coo->GetFreeId(0));
  point.SetFlag(MeasuredMark);
  coo->Add(point);
  return 1;
}

int VxVxspConnectHelper::LnkHdlObject(void* argument) {
  const VxPoint* removed = RemovedPoint(argument);
  if (!removed) return 1;
  // The object points carry sequence numbers: the table names the
  // project point. Its marks go without a change event to this object, so
  // the remaining pairs keep their numbers instead of being collected anew.
  const unsigned int projectId = GetProjectId(removed->GetId());
  m_ProjectIds.erase(removed->GetId());
  if (projectId != 0 && m_pMeasure && m_pMeasure->IsProjectValid()) {
    VxPointList* coo = m_pMeasure->GetCooList();
    if (VxPoint* point = coo->Find(projectId)) {
      point->ClearFlag(MarkMask);
      coo->NotifyChanged(point, &m_PointObserver);
    }
  }
  Recompute();
  return 1;
}

int VxVxspConnectHelper::LnkHdlVxsp(void* argument) {
  const VxPoint* removed = RemovedPoint(argument);
  if (!removed) return 1;
  const unsigned int id = removed->GetId();
  // Removing the measurement may come back as a measurement event: the
  // plane points must not be collected again meanwhile.
  m_bBusy = true;
  if (m_pPhoto) delete m_pPhoto->SubtractMeasure(id);
  if (VxMeasureControl* control = m_Control.GetControl()) control->AssignMeasId(id, false);
  m_bBusy = false;
  Recompute();
  return 1;
}
