// The deletion links of the bundle result dialog (VxBundleDeleteObserver.h).

#include "compute/orient/VxBundleDeleteObserver.h"

void VxCoordDeleteObserver::OnSubtracted(VxPoint& point) {
  if (!m_pTarget) return;
  if (m_eMode == CopyToTarget) {
    m_pTarget->Add(point);
    return;
  }
  for (VxPoint* p = m_pTarget->First(); p; p = p->Next()) {
    if (p->GetId() == point.GetId() && p->GetPhotoId() == point.GetPhotoId()) {
      // The search ends here, as p is gone and cannot lead to the next entry.
      delete m_pTarget->Subtract(p);
      return;
    }
  }
}

void VxAOBDeleteObserver::OnSubtracted(VxBundleAOB& distance) {
  if (!m_pTarget) return;
  for (VxBundleAOB* d = m_pTarget->First(); d; d = d->Next()) {
    const bool same = (d->Point1 == distance.Point1 && d->Point2 == distance.Point2) ||
                      (d->Point1 == distance.Point2 && d->Point2 == distance.Point1);
    if (same) {
      // The distance stays in the list but is passed over by TestAobValues and
      // RescaleProjectToAob, which use active ones only.
      d->SetActive(false);
      return;
    }
  }
}
