/*
 * Measures how far projected object points fall from the image measurements of the same id. For
 * each photo a fresh copy of the object points is converted to image coordinates, indexed by id
 * and used up by the matching, so the project's own points stay untouched. One route gathers
 * annotated copies over the oriented photos, the other writes into the measurements of a single
 * photo.
 */
#include "compute/orient/VxCompareCooImo.h"

#include "compute/project/VxProject.h"
#include "core/base/VxSortHelper.h"
#include "core/model/VxPhoto.h"

VxCompareCooImo::VxCompareCooImo(VxProject* project) : m_pProject(project) { DoCompare(); }

VxCompareCooImo::VxCompareCooImo(VxProject* project, VxPhoto* photo) : m_pProject(project) { DoImplaceCompare(photo); }

VxCompareCooImo::~VxCompareCooImo() = default;

void VxCompareCooImo::Compare(VxPointList* projected, const VxPointList* measured) {
  if (!projected || !measured) return;
  VxSortHelper<VxPoint> byId(projected);
  byId.Build();
  for (const VxPoint* m = measured->First(); m; m = m->Next()) {
    VxPoint* p = byId.Find(m->GetId());
    if (!p) continue;
    VxPoint* compared = m_ComparedPoints.Add(*m);
    compared->Dx = p->X - m->X;
    compared->Dy = p->Y - m->Y;
    compared->Dz = 0.0;
    // The point leaves the index before it is deleted, or the index would keep a dangling pointer.
    // Since a match is used up, a second measurement of the same id finds no partner unless the
    // object points hold that id twice.
    byId.Erase(p);
    delete projected->Subtract(p);
  }
}

void VxCompareCooImo::DoCompare() {
  m_ComparedPoints.Destroy();
  if (!m_pProject) return;
  for (VxPhoto* photo = m_pProject->FirstPhoto(); photo; photo = photo->Next()) {
    if (!photo->HasAOR()) continue;
    VxPointList projected;
    ProjectObjectPoints(*photo, projected);
    Compare(&projected, photo->GetImoList());
  }
}

void VxCompareCooImo::DoCompare(VxProject* project) {
  m_pProject = project;
  DoCompare();
}

void VxCompareCooImo::DoImplaceCompare(VxPhoto* photo) {
  m_ComparedPoints.Destroy();
  m_pWorstPoint = nullptr;
  if (!m_pProject || !photo) return;
  VxPointList projected;
  ProjectObjectPoints(*photo, projected);
  VxSortHelper<VxPoint> byId(&projected);
  byId.Build();
  // Starting below zero lets even a perfect match with d2 = 0 become the worst point. Squares are
  // enough for comparing, so differences of 3 and 4 count as 25, and of equal values the first one
  // stays.
  double worst = -1.0;
  for (VxPoint* m = photo->FirstImo(); m; m = m->Next()) {
    VxPoint* p = byId.Find(m->GetId());
    if (!p) continue;
    m->Dx = p->X - m->X;
    m->Dy = p->Y - m->Y;
    m->Dz = 0.0;
    const double d2 = m->Dx * m->Dx + m->Dy * m->Dy;
    if (d2 > worst) {
      worst = d2;
      m_pWorstPoint = m;
    }
    byId.Erase(p);
    delete projected.Subtract(p);
  }
  photo->GetImoList()->NotifyChanged(nullptr, nullptr);
}

void VxCompareCooImo::ProjectObjectPoints(const VxPhoto& photo, VxPointList& projected) const {
  m_pProject->GetCooList()->CopyTo(&projected);
  photo.ConvertList(&projected, ObjectToBiko);
}
