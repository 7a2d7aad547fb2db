/*
 * Checks a project's points by robust forward intersection, with a way back. Run copies the
 * photos' measurements once, optionally loads and filters targets, and collects new points and
 * removed measurements in member lists. Accept then moves the new points into the project, while
 * Cancel restores the copies.
 */
#include "gui2/check/VxFixVwsCheck.h"

#include "compute/autoorient/VxIdMap.h"
#include "compute/matching/VxDetectSignalizedTargets.h"
#include "compute/orient/VxVorwartsschnitt.h"
#include "compute/project/VxProject.h"

#include <set>

namespace {

// Attempts of the robust search per point.
constexpr int kMaxTrials = 20;

void DetectTargets(VxPhoto* photo) {
  VxDetectSignalizedTargets targets(photo, true);
  targets.AssignTargetsAsImo(0);
}

}  // namespace

void VxRebuildImoIndexes(VxProject* project) {
  // Cancel calls this without testing the project, so null must be accepted.
  if (!project) return;
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next())
    if (photo->GetSortHelperImo()->GetList()) photo->SetImoSorted();
}

VxFixVwsCheck::VxFixVwsCheck(VxProject* project) : m_pProject(project), m_LoadTargets(&DetectTargets) {}

VxFixVwsCheck::~VxFixVwsCheck() = default;

void VxFixVwsCheck::TakeSnapshot() {
  // Later runs keep the first copy, so Cancel returns to the state before the first run, not
  // before the last.
  if (m_bSnapshotTaken || !m_pProject) return;
  m_bSnapshotTaken = true;
  for (VxPhoto* photo = m_pProject->FirstPhoto(); photo; photo = photo->Next()) {
    auto copy = std::make_unique<VxPointList>();
    photo->CopyImoTo(copy.get());
    m_Snapshot.emplace_back(photo, std::move(copy));
  }
}

void VxFixVwsCheck::LoadTargetsAndFilter(const Options& options) {
  // A bound of 0 is open. With 100 and 200, numbers 100 and 200 stay while 99 and 201 are deleted.
  // The filter goes through the photo's whole list, not just the targets added now.
  const bool filter = options.lowestId != 0 || options.highestId != 0;
  const auto lowest = static_cast<unsigned int>(options.lowestId);
  const auto highest = static_cast<unsigned int>(options.highestId);
  for (VxPhoto* photo = m_pProject->FirstPhoto(); photo; photo = photo->Next()) {
    if (m_LoadTargets) m_LoadTargets(photo);
    if (!filter) continue;
    VxPointList kept;
    VxPointList* list = photo->GetImoList();
    // Observers stay silent while the list is emptied and refilled, and get one notice at the end.
    list->SetNotify(false);
    while (VxPoint* p = list->SubtractFirst()) {
      const unsigned int id = p->GetId();
      if ((options.lowestId != 0 && id < lowest) || (options.highestId != 0 && id > highest))
        delete p;
      else
        kept.Add(p);
    }
    kept.MoveTo(list);
    list->SetNotify(true);
    list->NotifyChanged(nullptr, nullptr);
  }
  VxRebuildImoIndexes(m_pProject);
}

VxFixVwsCheck::Counts VxFixVwsCheck::Run(const Options& options) {
  Counts counts;
  if (!m_pProject) return counts;
  TakeSnapshot();
  // The number filter acts only together with the targets.
  if (options.loadTargets) LoadTargetsAndFilter(options);
  // Drops the points of an earlier run, so Accept adds only those of the last one.
  m_NewPoints.Destroy();
  VxVorwartsschnitt vws(m_pProject);
  VxRobustVwsStat stat;
  vws.RobustCalcVWS(true, options.limit, m_RemovedImos, &m_NewPoints, &stat, kMaxTrials, options.removeTwoPhotoPoints,
                    true);
  counts.working = stat.points;
  counts.failed = stat.failedPoints;
  counts.remaining = stat.raysUsed;
  counts.removed = stat.raysRejected;
  return counts;
}

int VxFixVwsCheck::Accept() {
  if (!m_pProject) return 0;
  VxPointList* coo = m_pProject->GetCooList();
  VxIdMap<VxPoint> known(coo);
  coo->SetNotify(false);
  std::set<unsigned int> added;
  for (const VxPoint* p = m_NewPoints.First(); p; p = p->Next()) {
    // known holds the points from before the loop, and added catches repeats among the new ones.
    // With 5 known and 5, 7, 7 new, one point 7 is added and the result is 1.
    if (known.Find(p->GetId()) || !added.insert(p->GetId()).second) continue;
    coo->Add(*p);
  }
  coo->SortById();
  m_pProject->MovePhotoImoToImo(true);
  m_pProject->CopyImoToPhoto(true);
  VxRebuildImoIndexes(m_pProject);
  coo->SetNotify(true);
  coo->NotifyChanged(nullptr, nullptr);
  m_RemovedImos.Destroy();
  return static_cast<int>(added.size());
}

void VxFixVwsCheck::Cancel() {
  for (auto& [photo, copy] : m_Snapshot) {
    VxPointList* list = photo->GetImoList();
    list->SetNotify(false);
    list->Destroy();
    copy->MoveTo(list);
    list->SetNotify(true);
    list->NotifyChanged(nullptr, nullptr);
  }
  m_Snapshot.clear();
  // Lets the next Run take a fresh snapshot.
  m_bSnapshotTaken = false;
  VxRebuildImoIndexes(m_pProject);
  m_RemovedImos.Destroy();
  m_NewPoints.Destroy();
}
