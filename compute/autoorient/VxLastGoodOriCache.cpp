/*
 * Holds two snapshots of a project's exterior orientations, the latest one and the one with the
 * most oriented photos, and for the latest also the object points. The first save fills both photo
 * lists, and id maps over them let later saves update the copies in place. Restoring writes the
 * copies back by photo id and trims the watched list to its end at the save. A counter limits the
 * rollbacks: a save with enough oriented photos raises it, and a restore lowers it.
 */
#include "compute/autoorient/VxLastGoodOriCache.h"

#include "compute/project/VxProject.h"
#include "core/base/VxProfiler.h"

namespace {

// to holds a photo for each of from's: its id and exterior orientation.
void CopyOrientedPhotos(VxPhotoList& to, const VxPhotoList& from) {
  to.Destroy();
  for (const VxPhoto* photo = from.First(); photo; photo = photo->Next()) {
    auto* copy = new VxPhoto(photo->GetId());
    copy->SetAOR(*photo);
    to.Add(copy);
  }
}

}  // namespace

int VxCountOrientedPhotos(VxProject* project) {
  int n = 0;
  if (project)
    for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next())
      if (photo->HasAOR()) ++n;
  return n;
}

VxLastGoodOriCache::VxLastGoodOriCache() : m_LastPhotoMap(&m_LastPhotos), m_BestPhotoMap(&m_BestPhotos) {}

VxLastGoodOriCache::VxLastGoodOriCache(const VxLastGoodOriCache& other)
    : m_LastPhotoMap(&m_LastPhotos), m_BestPhotoMap(&m_BestPhotos) {
  CopyFrom(other);
}

VxLastGoodOriCache& VxLastGoodOriCache::operator=(const VxLastGoodOriCache& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

VxLastGoodOriCache::~VxLastGoodOriCache() = default;

void VxLastGoodOriCache::CopyFrom(const VxLastGoodOriCache& other) {
  CopyOrientedPhotos(m_LastPhotos, other.m_LastPhotos);
  m_LastPoints = other.m_LastPoints;
  m_LastPointsMask = other.m_LastPointsMask;
  m_LastValue = other.m_LastValue;
  m_LastNbrOriented = other.m_LastNbrOriented;
  CopyOrientedPhotos(m_BestPhotos, other.m_BestPhotos);
  m_BestPoints = other.m_BestPoints;
  m_BestValue = other.m_BestValue;
  m_BestNbrOriented = other.m_BestNbrOriented;
  // Only the pointer is copied, so both caches then watch the same list, which neither of them
  // owns.
  m_WatchedImos = other.m_WatchedImos;
  m_TakenOutImos = other.m_TakenOutImos;
  m_SavedImoId = other.m_SavedImoId;
  m_SavedImoPhotoId = other.m_SavedImoPhotoId;
  m_NbrSaves = other.m_NbrSaves;
  // Both photo lists were emptied and refilled above, so the maps are attached again after that to
  // index the new copies.
  m_LastPhotoMap.Attach(&m_LastPhotos);
  m_BestPhotoMap.Attach(&m_BestPhotos);
}

int VxLastGoodOriCache::CopyOrientations(VxProject* project, VxIdMap<VxPhoto>& map) {
  int oriented = 0;
  if (!project) return 0;
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next()) {
    VxPhoto* copy = map.Find(photo->GetId());
    // A photo that joined the project after the first save has no copy; it is neither saved nor
    // counted.
    if (!copy) continue;
    copy->SetAOR(*photo);
    if (photo->HasAOR()) ++oriented;
  }
  return oriented;
}

bool VxLastGoodOriCache::SaveOrientation(VxProject* project, double /*sigma0*/) {
  const VxProfiler profiler("VxLastGoodOriCache::SaveOrientation");
  if (!project) return true;
  m_LastNbrOriented = 0;
  if (m_LastPhotos.IsEmpty()) {
    CopyOrientedPhotos(m_LastPhotos, *project->GetPhotoList());
    CopyOrientedPhotos(m_BestPhotos, *project->GetPhotoList());
    // The maps were made over empty lists and must know the new copies before a later save looks
    // them up.
    m_LastPhotoMap.Rebuild();
    m_BestPhotoMap.Rebuild();
  } else {
    m_LastNbrOriented = CopyOrientations(project, m_LastPhotoMap);
    // The count must be strictly higher, so among states with equally many oriented photos the
    // earliest stays the best one.
    if (m_LastNbrOriented > m_BestNbrOriented) m_BestNbrOriented = CopyOrientations(project, m_BestPhotoMap);
  }
  SavePoints(*project->GetCooList());
  m_TakenOutImos.Destroy();
  const VxPoint* last = m_WatchedImos ? m_WatchedImos->Last() : nullptr;
  // The last point's id and photo id mark the end of the watched list. An empty list gives 0 and
  // 0, and a rollback then takes out the points added since.
  m_SavedImoId = last ? last->GetId() : 0;
  m_SavedImoPhotoId = last ? last->GetPhotoId() : 0;
  if (m_LastNbrOriented > 4) ++m_NbrSaves;
  return true;
}

void VxLastGoodOriCache::SavePoints(const VxPointList& points) {
  m_LastPoints.clear();
  m_LastPoints.reserve(static_cast<size_t>(points.Count()));
  for (const VxPoint* p = points.First(); p; p = p->Next()) m_LastPoints.push_back(*p);
  m_LastPointsMask = points.GetMask();
}

// As assigning a saved list would: the same points and layout, one change
// event for the removal and one for the additions.
void VxLastGoodOriCache::RestorePoints(VxPointList& points) const {
  VxPointList restored;
  restored.SetNotify(false);
  for (const VxPoint& p : m_LastPoints) restored.Add(new VxPoint(p));
  points.Destroy();
  restored.MoveTo(&points);
  points.SetMask(m_LastPointsMask);
}

// The photo copies stay, so the next save updates them and counts its orientations at once instead
// of starting with a first save.
void VxLastGoodOriCache::ForgetLastState() {
  m_LastNbrOriented = 0;
  m_LastPoints.clear();
  m_SavedImoId = 0;
  m_SavedImoPhotoId = 0;
  m_NbrSaves = 0;
}

bool VxLastGoodOriCache::RestoreOrientation(VxProject* project) {
  const VxProfiler profiler("VxLastGoodOriCache::RestoreOrientation");
  if (!project || m_NbrSaves < 1) return false;
  for (VxPhoto* copy = m_LastPhotos.First(); copy; copy = copy->Next())
    if (VxPhoto* photo = project->FindPhoto(copy->GetId())) photo->SetAOR(*copy);
  // Measurements added to the watched list since the save leave the
  // working project: back to the end of the list at the save.
  if (m_WatchedImos)
    while (VxPoint* last = m_WatchedImos->Last()) {
      if (last->GetId() == m_SavedImoId && last->GetPhotoId() == m_SavedImoPhotoId) break;
      m_WatchedImos->Subtract(last);
      // Subtract only unlinks the point. If its photo has a copy here, the point is kept in the
      // taken out list; otherwise nothing holds it any more and it is deleted.
      if (m_LastPhotoMap.Find(last->GetPhotoId()))
        m_TakenOutImos.Add(last);
      else
        delete last;
    }
  RestorePoints(*project->GetCooList());
  --m_NbrSaves;
  return true;
}

bool VxLastGoodOriCache::IsImproved(VxProject* project, double sigma0) const {
  if (sigma0 == 0.0 || !project) return false;
  const int oriented = VxCountOrientedPhotos(project);
  // A different photo count decides alone; the points matter only on a tie. With 100 saved points,
  // 105 are not enough and 106 are.
  if (oriented != m_LastNbrOriented) return oriented > m_LastNbrOriented;
  return project->GetCooList()->Count() > 1.05 * static_cast<double>(m_LastPoints.size());
}

bool VxLastGoodOriCache::RestoreBestIfFewer(VxProject* project) {
  if (!project || m_BestNbrOriented <= VxCountOrientedPhotos(project)) return false;
  for (VxPhoto* copy = m_BestPhotos.First(); copy; copy = copy->Next())
    if (VxPhoto* photo = project->FindPhoto(copy->GetId())) photo->SetAOR(*copy);
  return true;
}
