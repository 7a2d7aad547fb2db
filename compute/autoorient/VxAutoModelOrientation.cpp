#include "compute/autoorient/VxAutoModelOrientation.h"

#include "compute/autoorient/VxAutoOrientContext.h"
#include "compute/autoorient/VxAutoOrientHelpers.h"
#include "compute/autoorient/VxAutoRelorModel.h"
#include "compute/autoorient/VxImoEntdichten.h"
#include "compute/autoorient/VxPairWindow.h"
#include "compute/autoorient/VxPlacementUndo.h"
#include "compute/orient/VxVorwartsschnitt.h"
#include "compute/project/VxProject.h"
#include "core/base/VxParallelFor.h"
#include "core/base/VxProfiler.h"
#include "core/base/VxRand.h"
#include "core/geometry/VxLokalSystem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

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
      m_ExactGrowth(other.m_ExactGrowth),
      m_GlobalRatio(other.m_GlobalRatio),
      m_WeakImos(other.m_WeakImos),
      m_ThinnedImos(other.m_ThinnedImos),
      m_KeptSigma0(other.m_KeptSigma0),
      m_KeptPhotos(other.m_KeptPhotos),
      m_KeptPoints(other.m_KeptPoints),
      m_LastPairSigma(other.m_LastPairSigma),
      m_LocalPairs(other.m_LocalPairs),
      m_bExactOnly(other.m_bExactOnly),
      m_Counts(other.m_Counts),
      m_bBestRestored(other.m_bBestRestored) {}

VxAutoModelOrientation& VxAutoModelOrientation::operator=(const VxAutoModelOrientation& other) {
  if (this == &other) return *this;
  VxAutoModelOrientationBase::operator=(other);
  m_WeakImos = other.m_WeakImos;
  m_ThinnedImos = other.m_ThinnedImos;
  m_ExactGrowth = other.m_ExactGrowth;
  m_GlobalRatio = other.m_GlobalRatio;
  m_bBestRestored = other.m_bBestRestored;
  m_KeptSigma0 = other.m_KeptSigma0;
  m_KeptPhotos = other.m_KeptPhotos;
  m_KeptPoints = other.m_KeptPoints;
  m_LastPairSigma = other.m_LastPairSigma;
  m_LocalPairs = other.m_LocalPairs;
  m_bExactOnly = other.m_bExactOnly;
  m_Counts = other.m_Counts;
  return *this;
}

VxAutoModelOrientation::~VxAutoModelOrientation() = default;

void VxAutoModelOrientation::Reset() {
  m_WeakImos.Destroy();
  m_ThinnedImos.Destroy();
  VxAutoModelOrientationBase::Reset();
}

void VxAutoModelOrientation::RecordCheckedPair(VxAutoRelorModel& model, const VxIdPair& pair, VxPhoto* left,
                                               VxPhoto* right, int common, int& bestCount) {
  left->m_RelorNeighbours.insert({common, AsInt(right->GetId())});
  right->m_RelorNeighbours.insert({common, AsInt(left->GetId())});
  if (common > bestCount) {
    bestCount = common;
    model.m_BestPair = pair;
  }
}

void VxAutoModelOrientation::CheckRelativeOrientations(VxAutoRelorModel& model) {
  const VxProfiler profiler("VxAutoModelOrientation::CheckRelativeOrientations");
  Post(kMsgRelor, 0, 0);
  model.m_BestPair = VxIdPair();
  VxProject* project = GetProject();
  if (!project) return;
  VxIdMap<VxPhoto> photos(project->GetPhotoList());
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next()) photo->m_RelorNeighbours.clear();
  if (model.m_ModelPhotos.Size() > kSequentialCheckPhotos) {
    CheckPairsOnTheStateBefore(model, photos);
    Post(kMsgRelor, static_cast<unsigned int>(m_RelorRejectedImos.Count()), 1);
    return;
  }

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
        RecordCheckedPair(model, pair, left, right, GetCommonImoCount(), bestCount);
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

namespace {

// What a pair's robust relative orientation left on one measurement of one
// of its photos (the measurements it does not name are cleared).
struct CheckedImo {
  bool rejected = false;
  double dx = 0, dy = 0, redundancy = 0;
};

// One pair of the check on the state before it: its result on private
// copies of the two photos.
struct PairCheck {
  VxPhoto* left = nullptr;
  VxPhoto* right = nullptr;
  // Made and destroyed on the calling thread: it registers with the project.
  std::unique_ptr<VxRelativeOrientation> relor;
  bool oriented = false;
  int common = 0;
  std::unordered_map<unsigned int, CheckedImo> imos[2];
};

// The measurements of a photo copy that the relative orientation used or
// rejected.
void KeepCheckedImos(const VxPhoto& copy, std::unordered_map<unsigned int, CheckedImo>& imos) {
  for (const VxPoint* p = copy.FirstImo(); p; p = p->Next())
    if (p->IsFlagSet(VxImoFlagRelor)) imos[p->GetId()] = {p->IsFlagSet(VxImoFlagRejected), p->Dx, p->Dy, p->Redu1};
}

// The result of a pair's relative orientation on the photo's measurements
// as they are now: flags and residuals as the orientation of the pair would
// have left them, its rejected measurements (those still there) moved to
// the end of rejected, in list order.
void ApplyCheckedImos(VxPhoto* photo, const std::unordered_map<unsigned int, CheckedImo>& imos, VxPointList& rejected) {
  VxPointList* list = photo->GetImoList();
  list->SetNotify(false);
  std::vector<VxPoint*> gone;
  for (VxPoint* p = list->First(); p; p = p->Next()) {
    p->ClearFlag(VxImoFlagRelor | VxImoFlagSinglePhoto | VxImoFlagRejected);
    p->Dx = p->Dy = p->Redu1 = 0;
    const auto found = imos.find(p->GetId());
    if (found == imos.end()) continue;
    if (found->second.rejected) {
      p->SetFlag(VxImoFlagRelor | VxImoFlagRejected);
      gone.push_back(p);
      continue;
    }
    p->SetFlag(VxImoFlagRelor);
    p->Dx = found->second.dx;
    p->Dy = found->second.dy;
    p->Redu1 = found->second.redundancy;
  }
  for (VxPoint* p : gone) {
    list->Subtract(p);
    rejected.Add(p);
  }
  list->SetNotify(true);
  list->NotifyChanged(nullptr, nullptr);
}

}  // namespace

void VxAutoModelOrientation::CheckPairsOnTheStateBefore(VxAutoRelorModel& model, VxIdMap<VxPhoto>& photos) {
  VxProject* project = GetProject();
  // The measurements before the check, read by every pair's work.
  std::map<unsigned int, VxPointList> before;
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next())
    photo->GetImoList()->CopyTo(&before[photo->GetId()]);
  // Each pair's draws: the pass's sequence (seeded from the run's seed and
  // the pass) mixed with the two photo ids.
  const std::uint32_t passState = VxRandState();
  const int nPairs = model.m_MaxRelorPairs.Size();
  std::vector<PairCheck> checks(static_cast<std::size_t>(nPairs));
  int bestCount = 0;
  int lastPercent = 0;

  VxPairWindowSteps steps;
  steps.plan = [&](int begin, int end) {
    for (int i = begin; i < end; ++i) {
      PairCheck& check = checks[static_cast<std::size_t>(i)];
      check.left = photos.Find(model.m_MaxRelorPairs[i].GetFirst());
      check.right = photos.Find(model.m_MaxRelorPairs[i].GetSecond());
      if (check.left == check.right) check.left = check.right = nullptr;
      if (check.left) check.relor = std::make_unique<VxRelativeOrientation>(project);
    }
  };
  steps.work = [&](int i, int) {
    PairCheck& check = checks[static_cast<std::size_t>(i)];
    if (!check.left || !check.right) return;
    VxPhoto left(*check.left), right(*check.right);
    before.at(check.left->GetId()).CopyTo(left.GetImoList());
    before.at(check.right->GetId()).CopyTo(right.GetImoList());
    VxRelativeOrientation& relor = *check.relor;
    relor.SetLog(false);
    relor.SetPhotoLeft(&left);
    relor.SetPhotoRight(&right);
    VxSrand(PairSeed(passState, 0, check.left->GetId(), check.right->GetId()));
    if (relor.RobustDoRelor(false, false, PairSigma(&left, &right, m_MaxPixelError)) != 0) return;
    check.oriented = true;
    check.common = relor.GetCommonImoCount();
    KeepCheckedImos(left, check.imos[0]);
    KeepCheckedImos(right, check.imos[1]);
  };
  steps.merge = [&](int begin, int end) {
    for (int i = begin; i < end; ++i) {
      PairCheck& check = checks[static_cast<std::size_t>(i)];
      if (check.oriented) {
        ApplyCheckedImos(check.left, check.imos[0], m_RelorRejectedImos);
        ApplyCheckedImos(check.right, check.imos[1], m_RelorRejectedImos);
        RecordCheckedPair(model, model.m_MaxRelorPairs[i], check.left, check.right, check.common, bestCount);
      }
      check = PairCheck();
      const int percent = static_cast<int>(static_cast<std::int64_t>(i) * 100 / nPairs);
      if (percent != lastPercent) {
        lastPercent = percent;
        Post(kMsgRelor, static_cast<unsigned int>(percent), 2);
      }
    }
  };
  VxRunPairWindows(nPairs, VxGetParallelCount(), steps);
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
  ResetGrowthState();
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
    while (!IsCancelled() && FindBestPair(photos, a, b) && !tryPair(a, b)) {}
  // Growth from the oriented photos to their strongest unoriented neighbour.
  while (!IsCancelled() && FindNextPair(photos, a, b)) tryPair(a, b);
  // Pairs added by local steps end with a whole-block orientation.
  if (!m_LocalPairs.empty() && !IsCancelled()) RunPeriodicGlobal(m_LastPairSigma);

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
  if (GrowsLocally(newPhoto)) return AddPhotoPairLocally(idA, idB, left, right, newPhoto);
  Post(kMsgAddPair, static_cast<unsigned int>(idA), static_cast<unsigned int>(idB));
  return AddPhotoPairExactly(left, right, newPhoto);
}

bool VxAutoModelOrientation::PlacePhotoPair(VxPhoto* left, VxPhoto* right, double& sigma,
                                            const std::function<bool()>& check) {
  SetPhotoLeft(left);
  SetPhotoRight(right);
  sigma = PairSigma(left, right, m_MaxPixelError);
  if (RobustDoRelor(false, false, sigma) != 0) return false;
  // The pair's rejected measurements join the others only when its model
  // is placed and kept: a refused model gives them back with the photos'
  // lists, and the block goes back to where it was before the pair.
  VxPlacementUndo undo(GetProject(), left, right, &m_RejectedImos);
  VxPointList pairRejected;
  MoveRejectedImos(left->GetImoList(), &pairRejected);
  MoveRejectedImos(right->GetImoList(), &pairRejected);
  if (!AddModelToBlock() || (check && !check())) {
    undo.Restore();
    return false;
  }
  pairRejected.MoveTo(&m_RelorRejectedImos);
  return true;
}

bool VxAutoModelOrientation::AddPhotoPairExactly(VxPhoto* left, VxPhoto* right, VxPhoto* newPhoto) {
  double sigma = 0.0;
  if (!PlacePhotoPair(left, right, sigma, nullptr)) return false;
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
    intersection.RobustCalcVWS(true, m_MaxPixelError, m_RelorRejectedImos, &points, nullptr, kRetryTrials, false, true);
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
    NoteKeptGlobal();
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
  m_LocalPairs.clear();
  // A new block grows from the next pair; it is not measured against the
  // block that was dissolved.
  m_OriCache.ForgetLastState();
}
