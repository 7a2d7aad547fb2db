// The bundle driver's preparation: approximate object points by forward
// intersection, the review of rejected points, the control of the working
// coordinates and the local system (VXBundleAdjust.h).

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "compute/orient/VXBundleAdjust.h"
#include "compute/orient/VxPhotoImoLookup.h"
#include "core/geometry/VxLokalSystem.h"
#include "core/model/VxPointIdIndex.h"

namespace {

// Takes every point out of the list and puts them back ordered by point
// number; equal numbers keep their order.
void StableSortByPointNumber(VxPointList& list) {
  std::vector<VxPoint*> points;
  list.SetNotify(false);
  while (VxPoint* p = list.SubtractFirst()) points.push_back(p);
  std::stable_sort(points.begin(), points.end(),
                   [](const VxPoint* a, const VxPoint* b) { return a->GetId() < b->GetId(); });
  for (VxPoint* p : points) list.Add(p);
  list.SetNotify(true);
}

// Moves the first n points of from to the end of to.
void MoveFirst(VxPointList& from, VxPointList& to, int n) {
  for (int i = 0; i < n; ++i)
    if (VxPoint* p = from.SubtractFirst()) to.Add(p);
}

}  // namespace

bool VXBundleAdjust::CalcVWS() {
  WaitCursor(true);
  VxProject* project = GetProject();
  // Progress events after every expected / 20 measurements, at least
  // after every one (the lists are counted only for them: a count walks
  // the whole list).
  const int expected =
      m_bProgress ? (project ? project->GetImoList()->Count() : 0) - m_OrientProject.GetImoList()->Count() : 0;
  const int step = std::max(1, expected / 20);
  if (m_bProgress) GuiShowStatus(VxBundleStatusInfo(BundleStatusLoadImos));

  // Every photo's measurements, reduced to the principal point and freed of
  // distortion, joined in photo order and ordered by point number.
  VxPointList measurements;
  for (VxPhoto* photo = GetOrientPhotos()->First(); photo; photo = photo->Next()) {
    photo->DestroyMeasure();
    photo->CopyImoToMeasure();
    photo->ConvertMeasure(BikoToCorrBiko);
    photo->GetMeasureList()->Sort();
    photo->SetPhotoIdToMeasureList();
    photo->MoveMeasureTo(&measurements);
  }
  StableSortByPointNumber(measurements);

  if (m_bProgress) GuiShowStatus(VxBundleStatusInfo(BundleStatusVwsStart));
  m_BundleImos.Destroy();
  m_RemovedImos.Destroy();
  m_ValidPoints.Destroy();
  m_RejectedPoints.Destroy();
  // The control check compares with the collected control points when
  // they fix the datum.
  const bool checkControl = TestPInfos();
  if (m_bControlFromRays) m_nCountX = m_nCountY = m_nCountZ = m_nCountAob = 0;

  int processed = 0;
  m_pPhotoImoLookup = std::make_unique<VxPhotoImoLookup>(*GetOrientPhotos());
  VxPointList group;
  while (const VxPoint* first = measurements.First()) {
    const unsigned int id = first->GetId();
    int size = 0;
    bool excluded = false;
    for (const VxPoint* p = first; p && p->GetId() == id; p = p->Next()) {
      ++size;
      excluded = excluded || p->GetPhotoId() == m_nExcludedPhoto;
    }
    MoveFirst(measurements, group, size);
    const bool candidate = m_bControlFromRays && !excluded && size >= m_nMinRays;
    IntersectPoint(group, candidate, checkControl, &m_ControlPoints);
    group.Destroy();
    processed += size;
    if (m_bProgress && processed % step == 0) GuiShowStatus(VxBundleStatusInfo::Progress(processed, expected));
  }
  m_pPhotoImoLookup.reset();
  if (m_bProgress)
    GuiShowStatus(VxBundleStatusInfo::Counts(BundleStatusVwsDone, m_ValidPoints.Count(), m_RejectedPoints.Count()));
  WaitCursor(false);
  return true;
}

void VXBundleAdjust::IntersectPoint(VxPointList& group, bool candidate, bool checkControl, const VxPointList* control) {
  const unsigned int id = group.First()->GetId();
  VxPointList& rays = m_Vws.GetVwsBikoList();
  rays.Destroy();
  group.MoveTo(&rays);
  const bool solved = m_Vws.CalcCurrentVWS();
  rays.MoveTo(&group);

  if (solved) {
    VxPoint result(m_Vws.GetVWSPos());
    result.SetId(id);
    result.Mark = 0;
    if (m_Vws.GetSigma0() > m_OrientProject.GetProjectSettings().m_dBundleMaxSigma) {
      m_RejectedPoints.Add(result);
      group.MoveTo(&m_RemovedImos);
      return;
    }
    // An intersection off its control point by half the tolerance of the
    // absolute orientation or more belongs to another point.
    const VxPoint* given = checkControl && control ? control->Find(id) : nullptr;
    if (given) {
      const double limit = 0.5 * m_OrientProject.GetProjectSettings().m_dOrientAbsor;
      const double d[3] = {std::fabs(given->X - result.X), std::fabs(given->Y - result.Y),
                           std::fabs(given->Z - result.Z)};
      const bool off = (given->IsXControlPoint() && d[0] >= limit) || (given->IsYControlPoint() && d[1] >= limit) ||
                       (given->IsZControlPoint() && d[2] >= limit);
      if (off) {
        // The differences are what the review shows; the intersection
        // goes with them in case the user keeps the point.
        VxPoint deviation(result);
        deviation.X = d[0];
        deviation.Y = d[1];
        deviation.Z = d[2];
        deviation.Redu1 = result.X;
        deviation.Redu2 = result.Y;
        deviation.Redu3 = result.Z;
        deviation.Mark = kControlDeviation;
        m_RejectedPoints.Add(deviation);
        group.MoveTo(&m_RemovedImos);
        return;
      }
    }
    if (candidate) {
      result.SetControlFlags(7);
      ++m_nCountX;
      ++m_nCountY;
      ++m_nCountZ;
    }
    m_ValidPoints.Add(result);
    group.MoveTo(&m_BundleImos);
    return;
  }

  const int status = m_Vws.GetStatus();
  if (status == VxVorwartsschnittBase::VwsWarningToLessPoints) {
    // A single ray: its photo keeps no measurement of the point.
    if (VxPoint* own = SubtractPhotoImo(group.First()->GetPhotoId(), id)) m_OrientProject.GetImoList()->Add(own);
  } else {
    group.MoveTo(&m_RemovedImos);
  }
  VxPoint failed(id);
  failed.Mark = static_cast<short>(status);
  m_RejectedPoints.Add(failed);
}

VxPoint* VXBundleAdjust::SubtractPhotoImo(unsigned int photoId, unsigned int id) {
  if (m_pPhotoImoLookup) return m_pPhotoImoLookup->Subtract(photoId, id);
  VxPhoto* photo = GetOrientPhotos()->Find(photoId);
  return photo ? photo->SubtractImo(id) : nullptr;
}

bool VXBundleAdjust::TestNotValidVWS() {
  if (m_RejectedPoints.IsEmpty()) return true;
  for (VxPoint* p = m_RejectedPoints.First(); p; p = p->Next())
    if (p->Mark == 0) p->SetFlag(kKeepPoint);
  if (!DlgNotValidVWS()) return false;
  for (VxPoint* p = m_RejectedPoints.First(); p;) {
    VxPoint* next = p->Next();
    if (p->IsFlagSet(kKeepPoint)) {
      m_RejectedPoints.Subtract(p);
      if (p->Mark == kControlDeviation) {
        // A kept point off its control point starts from its
        // intersection, not from the differences.
        p->X = p->Redu1;
        p->Y = p->Redu2;
        p->Z = p->Redu3;
        p->Redu1 = p->Redu2 = p->Redu3 = 0;
      }
      m_ValidPoints.Add(p);
      MoveAllImos(&m_RemovedImos, &m_BundleImos, p->GetId());
    }
    p = next;
  }
  return true;
}

bool VXBundleAdjust::CollectControlPoints() {
  VxPointList* coo = GetCooList();
  coo->Destroy();
  m_ValidPoints.MoveTo(coo);
  const VxPointIdIndex index(*coo);
  const bool datum = m_nCountX > 0 && m_nCountY > 0 && m_nCountZ > 0 && m_nCountX + m_nCountY + m_nCountZ >= 6;
  for (const VxPoint* c = m_ControlPoints.First(); c; c = c->Next()) {
    VxPoint* working = index.Find(c->GetId());
    if (datum && working) {
      if (c->IsXControlPoint()) working->X = c->X;
      if (c->IsYControlPoint()) working->Y = c->Y;
      if (c->IsZControlPoint()) working->Z = c->Z;
      working->SetControlFlags(static_cast<short>(c->GetControlFlags()));
    } else if (!datum && !working) {
      VxPoint copy(*c);
      copy.SetControlFlags(0);
      coo->Add(copy);
    }
  }
  coo->SortById();
  return true;
}

void VXBundleAdjust::LokalSystemPoints(unsigned int ids[3]) {
  const VxLokalSystem& system = m_OrientProject.GetLokalSystem();
  ids[0] = system.m_nOriginId;
  ids[1] = system.m_nSecondId;
  ids[2] = system.m_nThirdId;
}

void VXBundleAdjust::AddLokalPPoints() {
  const VxLokalSystem& system = m_OrientProject.GetLokalSystem();
  unsigned int ids[3];
  LokalSystemPoints(ids);
  VxPointList* coo = GetCooList();
  if (VxPoint* origin = coo->Find(ids[0])) origin->SetControlFlags(7);
  // The axis point is fixed across the axis, the plane point across the plane.
  const short axisFlags[] = {0, 6, 5, 3};
  if (VxPoint* axis = coo->Find(ids[1]); axis && system.m_nAxisMode >= 1 && system.m_nAxisMode <= 3)
    axis->SetControlFlags(axisFlags[system.m_nAxisMode]);
  const short planeFlags[] = {4, 1, 2};
  if (VxPoint* plane = coo->Find(ids[2]); plane && system.m_nPlaneMode >= 4 && system.m_nPlaneMode <= 6)
    plane->SetControlFlags(planeFlags[system.m_nPlaneMode - 4]);
}

bool VXBundleAdjust::CalcLokalSystem() {
  GuiShowStatus(VxBundleStatusInfo(BundleStatusLokalSystemStart));
  VxPointList* coo = GetCooList();
  // A local system that cannot be computed would collapse the block: the
  // run ends instead.
  if (!CalcByLocalSystem(m_OrientProject.GetLokalSystem(), coo, 1.0, 0.0)) return false;
  InPlaceTransform(coo);
  for (VxPhoto* photo = GetOrientPhotos()->First(); photo; photo = photo->Next()) CalcAor(photo, *this);
  AddLokalPPoints();
  GuiShowStatus(VxBundleStatusInfo(BundleStatusLokalSystemDone));
  return true;
}
