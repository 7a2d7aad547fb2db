/*
 * Copies a central photo and photos connected with it into a small project, intersects the points
 * there and lists those the central photo sees, most rays first. The constructor runs the steps in
 * a fixed order: common measurements in the parent, then the copies, then the points computed from
 * them. The parent is changed as well: flag 1 of its photos and object points is set or cleared to
 * show the choice.
 */
#include "compute/autoorient/VxSubproject.h"

#include "compute/orient/VxVorwartsschnitt.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxProfiler.h"

#include <set>

namespace {

// A copy of the photo with copies of its image measurements.
VxPhoto* CopyWithImos(const VxPhoto& photo) {
  auto* copy = new VxPhoto(photo);
  // New points, so that work on the subproject does not touch the parent's measurements.
  for (VxPoint* imo = photo.FirstImo(); imo; imo = imo->Next()) copy->GetImoList()->Add(new VxPoint(*imo));
  return copy;
}

}  // namespace

VxSubproject::VxSubproject(VxProject* parent, int photoId, double distance, int minPhotos)
    : m_pParent(parent), m_PhotoId(static_cast<unsigned int>(photoId)), m_Distance(distance), m_MinPhotos(minPhotos) {
  if (m_pParent) VxVorwartsschnitt(m_pParent).FindNeighboursFromCommonImo(m_PhotoId);
  CreateSubProject();
  CreateVirtualPP();
}

VxSubproject::~VxSubproject() = default;

void VxSubproject::CreateSubProject() {
  const VxProfiler profiler("*****VxSubproject::CreateSubProject");
  VxPhoto* central = m_pParent ? m_pParent->FindPhoto(m_PhotoId) : nullptr;
  if (!central) return;
  // The first ring is the central photo and those sharing measurements with it. The second holds
  // their partners outside the first ring with more than 15 in common: 15 is too few, 16 enough.
  std::set<unsigned int> first{m_PhotoId}, second;
  for (const auto& [id, count] : central->GetCommonImo()) first.insert(id);
  for (unsigned int id : first)
    if (VxPhoto* photo = m_pParent->FindPhoto(id))
      for (const auto& [other, count] : photo->GetCommonImo())
        if (!first.count(other) && count > 15) second.insert(other);

  VxPhotoList* photos = m_pParent->GetPhotoList();
  for (VxPhoto* photo = photos->First(); photo; photo = photo->Next()) {
    if (first.count(photo->GetId()))
      photo->SetFlag(1);
    else
      photo->ClearFlag(1);
  }
  photos->NotifyChanged(nullptr, nullptr);

  int added = 0;
  for (const std::set<unsigned int>* ring : {&first, &second})
    for (unsigned int id : *ring) {
      // The first ring is copied whole, whatever its size. With 6 photos in it and m_MinPhotos 10,
      // up to 4 of the second ring follow, in ascending id order.
      if (ring == &second && added >= m_MinPhotos) break;
      if (const VxPhoto* photo = m_pParent->FindPhoto(id)) {
        m_SubProject.GetPhotoList()->Add(CopyWithImos(*photo));
        ++added;
      }
    }
}

int VxSubproject::CreateVirtualPP() {
  const VxProfiler profiler("***VxSubproject::CreateVirtualPP");
  // Emptied before the parent is checked, so a call without one returns 0 with an empty list.
  m_VirtualPP.clear();
  if (!m_pParent) return 0;
  VxVorwartsschnitt intersection(&m_SubProject);
  VxPointList result;
  VxRobustVwsStat stat;
  intersection.RobustCalcVWS(true, 1.0, m_VirtualPPImos, &result, &stat, 20, false, true);
  // The points by their number of rays, from what the robust run kept.
  intersection.FindNeighboursFromCommonImo(m_PhotoId);
  using Set = VxVorwartsschnittBase::eImoPtSet;
  auto size = [&](Set set) { return static_cast<int>(intersection.GetImoPtSet(set).size()); };
  dbgprintf("m_3ImoPt.size %d", size(VxVorwartsschnittBase::ImoPt3));
  dbgprintf("m_4ImoPt.size %d", size(VxVorwartsschnittBase::ImoPt4));
  dbgprintf("m_5ImoPt.size %d", size(VxVorwartsschnittBase::ImoPt5));
  dbgprintf("m_6ImoPt.size %d", size(VxVorwartsschnittBase::ImoPt6));
  dbgprintf("m_7pImoPt.size %d", size(VxVorwartsschnittBase::ImoPt7AndMore));
  dbgprintf("m_NewPhotoImoIds.size %d", size(VxVorwartsschnittBase::ImoPtInRefPhoto));
  dbgprintf("m_OtherPhotoImoIds.size %d", size(VxVorwartsschnittBase::ImoPtNotInRefPhoto));
  const std::set<unsigned int>& inPhoto = intersection.GetImoPtSet(VxVorwartsschnittBase::ImoPtInRefPhoto);
  // This order ranks the list: more rays come first, and ids ascend within one set. Points with
  // fewer than three rays are left out.
  for (Set set : {VxVorwartsschnittBase::ImoPt7AndMore, VxVorwartsschnittBase::ImoPt6, VxVorwartsschnittBase::ImoPt5,
                  VxVorwartsschnittBase::ImoPt4, VxVorwartsschnittBase::ImoPt3})
    for (unsigned int id : intersection.GetImoPtSet(set))
      if (inPhoto.count(id)) m_VirtualPP.push_back(id);
  const std::set<unsigned int> marked(m_VirtualPP.begin(), m_VirtualPP.end());
  // Both branches write the flag, so marks of an earlier choice disappear.
  for (VxPoint* p = m_pParent->GetCooList()->First(); p; p = p->Next()) {
    if (marked.count(p->GetId()))
      p->SetFlag(1);
    else
      p->ClearFlag(1);
  }
  return static_cast<int>(m_VirtualPP.size());
}
