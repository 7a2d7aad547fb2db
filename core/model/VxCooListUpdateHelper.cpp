/*
 * Merges incoming points into a borrowed list by id, in two phases with a decision by the caller
 * between them. Step 1 drains the update list, and the points it can't settle by distance land in
 * the update-failed list. The caller sorts those into the decision lists, and step 2 drains the
 * medium and new-value lists into the same target. Both steps take ownership of each point they
 * remove, so a point ends in exactly one list or is deleted.
 */
#include "core/model/VxCooListUpdateHelper.h"

#include <cmath>
#include <memory>

#include "core/model/VxPointIdIndex.h"

VxCooListUpdateHelper::VxCooListUpdateHelper(const VxCooListUpdateHelper& other)
    : m_pListToUpdate(other.m_pListToUpdate),
      m_UpdateList(other.m_UpdateList),
      m_UpdateFailedList(other.m_UpdateFailedList),
      m_MediumList(other.m_MediumList),
      m_OldValueList(other.m_OldValueList),
      m_NewValueList(other.m_NewValueList) {
  // A pointer to one of other's own lists would name other's list.
  if (other.IsOwnList(m_pListToUpdate)) m_pListToUpdate = nullptr;
}

VxCooListUpdateHelper& VxCooListUpdateHelper::operator=(const VxCooListUpdateHelper& other) {
  if (this != &other) {
    m_pListToUpdate = other.IsOwnList(other.m_pListToUpdate) ? nullptr : other.m_pListToUpdate;
    m_UpdateList = other.m_UpdateList;
    m_UpdateFailedList = other.m_UpdateFailedList;
    m_MediumList = other.m_MediumList;
    m_OldValueList = other.m_OldValueList;
    m_NewValueList = other.m_NewValueList;
  }
  return *this;
}

bool VxCooListUpdateHelper::IsOwnList(const VxPointList* list) const {
  return list == &m_UpdateList || list == &m_UpdateFailedList || list == &m_MediumList || list == &m_OldValueList ||
         list == &m_NewValueList;
}

int VxCooListUpdateHelper::UpdateCooStep1(double maxDistance, int average) {
  // One of the helper's own lists can't be the target: with the update list, the loop would remove
  // points from the very list it matches against.
  if (!m_pListToUpdate || IsOwnList(m_pListToUpdate)) return -1;
  VxPointList& target = *m_pListToUpdate;
  m_UpdateList.SetNotify(false);
  target.SetNotify(false);
  // Built before the loop, so two incoming points with the same new id are both appended; the sort
  // in step 2 later keeps the first.
  const VxPointIdIndex index(target);

  int setAside = 0;
  // The unique_ptr deletes the point on the paths that only copy its values; release() hands it to
  // a list instead.
  while (VxPoint* taken = m_UpdateList.SubtractFirst()) {
    std::unique_ptr<VxPoint> p(taken);
    VxPoint* existing = index.Find(p->GetId());
    if (!existing) {
      target.Add(p.release());
      continue;
    }
    const double d = existing->Distance(*p);
    // A NaN distance compares false with maxDistance, so without the second test such a point
    // would overwrite the existing one. With maxDistance 0.01, existing X 10.00 and incoming X
    // 10.03, the point is set aside with Dx -0.03.
    if (d > maxDistance || std::isnan(d)) {
      p->Dx = existing->X - p->X;
      p->Dy = existing->Y - p->Y;
      p->Dz = existing->Z - p->Z;
      m_UpdateFailedList.Add(p.release());
      ++setAside;
    } else if (average != 0) {
      *existing = *existing % *p;
    } else {
      *existing = *p;
    }
  }

  m_UpdateList.SetNotify(true);
  target.SetNotify(true);
  m_UpdateList.NotifyChanged(nullptr, nullptr);
  target.NotifyChanged(nullptr, nullptr);
  return setAside;
}

int VxCooListUpdateHelper::UpdateCooStep2() {
  if (!m_pListToUpdate || IsOwnList(m_pListToUpdate)) return -1;
  VxPointList& target = *m_pListToUpdate;
  target.SetNotify(false);
  const VxPointIdIndex index(target);

  // Medium points go first, so for an id in both lists the new value has the last word. The
  // old-value list is not touched; its points stay in the helper.
  while (VxPoint* taken = m_MediumList.SubtractFirst()) {
    std::unique_ptr<VxPoint> p(taken);
    if (VxPoint* existing = index.Find(p->GetId())) {
      *existing = *existing % *p;
      // Points set aside in step 1 carry coordinate differences in Dx, Dy and Dz; left in place,
      // they would pass for accuracies in the target.
      existing->Dx = existing->Dy = existing->Dz = 0;
    }
  }
  while (VxPoint* taken = m_NewValueList.SubtractFirst()) {
    std::unique_ptr<VxPoint> p(taken);
    if (VxPoint* existing = index.Find(p->GetId())) {
      *existing = *p;
      existing->Dx = existing->Dy = existing->Dz = 0;
    }
  }

  target.SetNotify(true);
  target.SortById();
  return 1;
}
