#include "compute/autoorient/VxAutoModelOrientation.h"

#include "compute/autoorient/VxAutoOrientContext.h"
#include "compute/autoorient/VxAutoOrientHelpers.h"
#include "compute/autoorient/VxAutoRelorModel.h"
#include "compute/autoorient/VxImoEntdichten.h"
#include "compute/autoorient/VxPlacementUndo.h"
#include "compute/orient/VxVorwartsschnitt.h"
#include "compute/project/VxProject.h"
#include "core/base/VxProfiler.h"
#include "core/base/VxRand.h"
#include "core/geometry/VxLokalSystem.h"

#include <cstdint>

namespace {

// The maps of a photo's neighbour table name photos by int ids.
int AsInt(unsigned int id) { return static_cast<int>(id); }

VxPoint* PreviousPoint(VxPoint* p) { return static_cast<VxPoint*>(p->Previous()); }

// Tolerances of the forward intersection of the retry (pixels, trials) and
// of the removal of its worst points (box share, sigma factor, share).
constexpr int kRetryTrials = 20;
constexpr double kRetryBoxFactor = 0.1;
constexpr double kRetrySigmaFactor = 5.0;
constexpr double kRetryRemovedShare = 0.05;

}  // namespace

VxAutoModelOrientation::VxAutoModelOrientation(VxProject* project, VxAutoOrientContext* context)
    : VxOrientProjectUpdate(project), VxAutoModelOrientationBase(project, context) {}

VxAutoModelOrientation::VxAutoModelOrientation(const VxAutoModelOrientation& other)
    : VxAORData(other),
      VxOrientProjectUpdate(other),
      VxTrafo3dData(other),
      VxAutoModelOrientationBase(other),
      m_WeakImos(other.m_WeakImos),
      m_ThinnedImos(other.m_ThinnedImos),
      m_bBestRestored(other.m_bBestRestored) {}

VxAutoModelOrientation& VxAutoModelOrientation::operator=(const VxAutoModelOrientation& other) {
  if (this == &other) return *this;
  VxAutoModelOrientationBase::operator=(other);
  m_WeakImos = other.m_WeakImos;
  m_ThinnedImos = other.m_ThinnedImos;
  m_bBestRestored = other.m_bBestRestored;
  return *this;
}

VxAutoModelOrientation::~VxAutoModelOrientation() = default;

void VxAutoModelOrientation::Reset() {
  m_WeakImos.Destroy();
  m_ThinnedImos.Destroy();
  VxAutoModelOrientationBase::Reset();
}

void VxAutoModelOrientation::CheckRelativeOrientations(VxAutoRelorModel& model) {
  const VxProfiler profiler("VxAutoModelOrientation::CheckRelativeOrientations");
  Post(kMsgRelor, 0, 0);
  model.m_BestPair = VxIdPair();
  VxProject* project = GetProject();
  if (!project) return;
  VxIdMap<VxPhoto> photos(project->GetPhotoList());
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next()) photo->m_RelorNeighbours.clear();

  const int nPairs = model.m_MaxRelorPairs.Size();
  int bestCount = 0;
  int lastPercent = 0;
  for (int i = 0; i < nPairs; ++i) {
    const VxIdPair& pair = model.m_MaxRelorPairs[i];
    VxPhoto* left = photos.Find(pair.GetFirst());
    VxPhoto* right = photos.Find(pair.GetSecond());
    if (left && right && left != right) {
      SetPhotoLeft(left);
      SetPhotoRight(right);
      const double sigma = PairSigma(left, right, m_MaxPixelError);
      if (RobustDoRelor(false, false, sigma) == 0) {
        MoveRejectedImos(left->GetImoList(), &m_RelorRejectedImos);
        MoveRejectedImos(right->GetImoList(), &m_RelorRejectedImos);
        const int n = GetCommonImoCount();
        left->m_RelorNeighbours.insert({n, AsInt(right->GetId())});
        right->m_RelorNeighbours.insert({n, AsInt(left->GetId())});
        if (n > bestCount) {
          bestCount = n;
          model.m_BestPair = pair;
        }
      }
    }
    const int percent = static_cast<int>(static_cast<std::int64_t>(i) * 100 / nPairs);
    if (percent != lastPercent) {
      lastPercent = percent;
      Post(kMsgRelor, static_cast<unsigned int>(percent), 2);
    }
  }
  Post(kMsgRelor, static_cast<unsigned int>(m_RelorRejectedImos.Count()), 1);
}

void VxAutoModelOrientation::GiveBackToPhotos(VxPointList& list, VxIdMap<VxPhoto>& photos) {
  while (VxPoint* p = list.SubtractFirst()) {
    if (VxPhoto* photo = photos.Find(p->GetPhotoId()))
      photo->GetImoList()->Add(p);
    else
      delete p;
  }
}

void VxAutoModelOrientation::Remove2ImoMeasures(VxAutoRelorModel& model) {
  const VxProfiler profiler("*** VxAutoModelOrientation::Remove2ImoMeasures");
  VxProject* project = GetProject();
  if (!project || model.m_ModelPhotos.Size() <= 4) return;
  Post(kMsgWeakImos, 0, 0);
  m_WeakImos.Destroy();
  VxIdMap<VxPhoto> photos(project->GetPhotoList());

  VxPointList all;
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next()) photo->GetImoList()->MoveTo(&all);
  VxStableSortById(all);

  // Runs of one point id: their length is the point's image count.
  VxPointList strong;
  while (VxPoint* first = all.First()) {
    int count = 0;
    for (VxPoint* p = first; p && p->GetId() == first->GetId(); p = p->Next()) ++count;
    VxPointList& to = count <= 2 ? m_WeakImos : strong;
    for (int k = 0; k < count; ++k) {
      VxPoint* p = all.SubtractFirst();
      p->NImo = static_cast<short>(count);
      to.Add(p);
    }
  }
  GiveBackToPhotos(strong, photos);

  // Photos left with few measurements get some two-ray pairs back.
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next()) {
    const int c = photo->CountImo();
    if (c <= 30) RestoreWeakPairs(photo, 60 - c, photos);
  }

  m_ThinnedImos.Destroy();
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next()) {
    VxImoEntdichten thinning(photo, 12, 12, 20);
    thinning.m_RemovedImos.MoveTo(&m_ThinnedImos);
  }
  Post(kMsgWeakImos, static_cast<unsigned int>(m_WeakImos.Count()), static_cast<unsigned int>(m_ThinnedImos.Count()));
}

void VxAutoModelOrientation::RestoreWeakPairs(VxPhoto* photo, int allowed, VxIdMap<VxPhoto>& photos) {
  VxPoint* a = m_WeakImos.First();
  while (a && allowed > 0) {
    if (a->GetPhotoId() != photo->GetId()) {
      a = a->Next();
      continue;
    }
    VxPoint* previous = PreviousPoint(a);
    const bool partnerBefore = previous && previous->GetId() == a->GetId();
    VxPoint* b = partnerBefore ? previous : a->Next();
    if (!b) break;
    VxPoint* after = partnerBefore ? a->Next() : b->Next();
    if (a->GetId() == b->GetId()) {
      for (VxPoint* p : {a, b}) {
        m_WeakImos.Subtract(p);
        if (VxPhoto* owner = photos.Find(p->GetPhotoId()))
          owner->GetImoList()->Add(p);
        else
          delete p;
      }
      --allowed;
    }
    a = after;
  }
}

bool VxAutoModelOrientation::FindBestPair(VxIdMap<VxPhoto>& photos, int& idA, int& idB) {
  VxPhotoList* list = photos.GetList();
  if (!list) return false;
  int best = 0;
  bool found = false;
  for (VxPhoto* photo = list->First(); photo; photo = photo->Next())
    for (const auto& [count, neighbour] : photo->m_RelorNeighbours)
      if (count > best) {
        best = count;
        idA = AsInt(photo->GetId());
        idB = neighbour;
        found = true;
      }
  return found;
}

bool VxAutoModelOrientation::FindNextPair(VxIdMap<VxPhoto>& photos, int& idA, int& idB) {
  VxPhotoList* list = photos.GetList();
  if (!list) return false;
  bool anyOriented = false;
  int best = 0;
  bool found = false;
  for (VxPhoto* photo = list->First(); photo; photo = photo->Next()) {
    if (!photo->HasAOR()) continue;
    anyOriented = true;
    for (const auto& [count, neighbour] : photo->m_RelorNeighbours) {
      VxPhoto* other = photos.Find(static_cast<unsigned int>(neighbour));
      if (other && !other->HasAOR() && count > best) {
        best = count;
        idA = AsInt(photo->GetId());
        idB = neighbour;
        found = true;
      }
    }
  }
  return anyOriented ? found : FindBestPair(photos, idA, idB);
}

void VxAutoModelOrientation::RemoveNeighbourPair(VxIdMap<VxPhoto>& photos, int idA, int idB) {
  VxPhoto* a = photos.Find(static_cast<unsigned int>(idA));
  VxPhoto* b = photos.Find(static_cast<unsigned int>(idB));
  if (!a || !b || idA == idB) return;
  auto eraseFirst = [](VxPhoto* photo, int neighbour) {
    for (auto it = photo->m_RelorNeighbours.begin(); it != photo->m_RelorNeighbours.end(); ++it)
      if (it->second == neighbour) {
        photo->m_RelorNeighbours.erase(it);
        return;
      }
  };
  eraseFirst(a, idB);
  eraseFirst(b, idA);
}

bool VxAutoModelOrientation::DoAutoOrientation(VxAutoRelorModel& model, unsigned int pass) {
  const VxProfiler profiler("VxAutoModelOrientation::DoAutoOrientation");
  m_bBestRestored = false;
  VxProject* project = GetProject();
  if (!project) return true;
  VxSrand(PassSeed(GetContext() ? GetContext()->GetSeed() : 1u, pass));
  // No relative-orientation log: the pair correlation switches it off, and
  // a run on cached pairs must write what a correlating run writes.
  SetLog(false);
  CheckRelativeOrientations(model);
  Remove2ImoMeasures(model);
  m_NbrModelPhotos = static_cast<unsigned int>(model.m_ModelPhotos.Size());
  VxIdMap<VxPhoto> photos(project->GetPhotoList());
  project->GetCooList()->Destroy();
  Post(kMsgAddPair, 0, 0);

  // A pair that joined the block has both photos oriented; a pair that did
  // not leaves the tables, so every step ends the search sooner.
  auto tryPair = [&](int a, int b) {
    const bool added = AddPhotoPair(a, b);
    VxPhoto* pa = photos.Find(static_cast<unsigned int>(a));
    VxPhoto* pb = photos.Find(static_cast<unsigned int>(b));
    const bool joined = added && pa && pb && pa->HasAOR() && pb->HasAOR();
    if (!joined) RemoveNeighbourPair(photos, a, b);
    return added;
  };
  int a = 0, b = 0;
  // The start model: the best pair that can be placed.
  if (FindBestPair(photos, a, b) && !tryPair(a, b))
    while (!IsCancelled() && FindBestPair(photos, a, b) && !tryPair(a, b)) {
    }
  // Growth from the oriented photos to their strongest unoriented neighbour.
  while (!IsCancelled() && FindNextPair(photos, a, b)) tryPair(a, b);

  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next()) photo->m_RelorNeighbours.clear();
  m_bBestRestored = m_OriCache.RestoreBestIfFewer(project);
  return true;
}

bool VxAutoModelOrientation::AddPhotoPair(int idA, int idB) {
  VxProject* project = GetProject();
  if (!project || idA < 0 || idB < 0) return false;
  VxPhoto* left = project->FindPhoto(static_cast<unsigned int>(idA));
  VxPhoto* right = project->FindPhoto(static_cast<unsigned int>(idB));
  if (!left || !right || left == right) return false;
  if (left->HasAOR() && right->HasAOR()) return true;
  VxPhoto* newPhoto = left->HasAOR() ? right : right->HasAOR() ? left : nullptr;

  Post(kMsgAddPair, static_cast<unsigned int>(idA), static_cast<unsigned int>(idB));
  SetPhotoLeft(left);
  SetPhotoRight(right);
  const double sigma = PairSigma(left, right, m_MaxPixelError);
  if (RobustDoRelor(false, false, sigma) != 0) return false;
  // The pair's rejected measurements join the others only when its model
  // is placed: a refused model gives them back with the photos' lists.
  VxPlacementUndo undo(project, left, right, &m_RejectedImos);
  VxPointList pairRejected;
  MoveRejectedImos(left->GetImoList(), &pairRejected);
  MoveRejectedImos(right->GetImoList(), &pairRejected);
  if (!AddModelToBlock()) {
    undo.Restore();
    return false;
  }
  pairRejected.MoveTo(&m_RelorRejectedImos);

  bool ok = RunGlobalOrientation(sigma, false, 0);
  if (!ok) ok = RetryGlobalOrientation(newPhoto, sigma);
  return KeepOrRollBack(ok);
}

bool VxAutoModelOrientation::RetryGlobalOrientation(VxPhoto* newPhoto, double sigma) {
  VxProject* project = GetProject();
  project->MoveToPhotoImo(&m_RelorRejectedImos);
  if (newPhoto) newPhoto->SetHasAOR(false);
  {
    // The tolerance of the intersection in pixels: sigma is the pair's
    // pixel size times the maximum pixel error.
    VxVorwartsschnitt intersection(project);
    VxPointList points;
    intersection.RobustCalcVWS(true, m_MaxPixelError, m_RelorRejectedImos, &points, nullptr, kRetryTrials, false,
                               true);
    intersection.RemoveBadCooFromRobustRelorResult(m_RelorRejectedImos, kRetryBoxFactor, kRetrySigmaFactor,
                                                   kRetryRemovedShare);
  }
  // The pair once more; whatever these give, the global orientation decides.
  RobustDoRelor(false, false, sigma);
  AddModelToBlock();
  return RunGlobalOrientation(sigma, false, 0);
}

bool VxAutoModelOrientation::KeepOrRollBack(bool ok) {
  VxProject* project = GetProject();
  if (ok && m_OriCache.IsImproved(project, m_Sigma0)) {
    m_OriCache.SaveOrientation(project, m_Sigma0);
    return true;
  }
  if (!m_OriCache.RestoreOrientation(project)) DissolveBlock();
  return false;
}

void VxAutoModelOrientation::DissolveBlock() {
  VxProject* project = GetProject();
  project->GetCooList()->Destroy();
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next()) photo->SetHasAOR(false);
  m_NbrObjPoints = 0;
  m_NbrOriented = 0;
  // A new block grows from the next pair; it is not measured against the
  // block that was dissolved.
  m_OriCache.ForgetLastState();
}
