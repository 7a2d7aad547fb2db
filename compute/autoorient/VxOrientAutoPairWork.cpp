// VxOrientAuto: the pair search's fast checks and the full correlations in
// windows of pairs (VxPairWindow.h). The plan consults the match data base
// (with the one-in-ten re-test draw from the run's sequential random
// stream), reads the caches, loads the features and builds the trees; the
// work matches and orients each pair on private copies of its photos with
// the pair's own seed; the merge writes caches and data bases, collects the
// rejected measurements and posts the messages in pair order.

#include <map>
#include <set>

#include "compute/autoorient/VxAutoOrientHelpers.h"
#include "compute/autoorient/VxKorrelPairMatchDataBase.h"
#include "compute/autoorient/VxOrientAuto.h"
#include "compute/autoorient/VxOrientAutoKorrelPair.h"
#include "compute/autoorient/VxPairWindow.h"
#include "compute/matching/VxDetectSignalizedTargets.h"
#include "core/base/VxLogger.h"
#include "core/base/VxParallelFor.h"
#include "core/base/VxRand.h"
#include "core/model/VxPhoto.h"
#include "match/features/VxAttributeImgFeature.h"
#include "match/features/VxFeatureCorrelation.h"

struct VxOrientAuto::PairJob {
  VxPhoto* photo1 = nullptr;
  VxPhoto* photo2 = nullptr;
  std::unique_ptr<VxOrientAutoKorrelPair> pair;
  std::uint32_t seed = 0;

  // --- the plan
  bool work = false;        // a relative orientation (and maybe a correlation) to run
  bool correlate = false;   // the matches are still to be found
  bool treesReady = false;  // both photos' trees are built
  bool valid = false;       // fast check: the cache file was valid
  bool neighbours = false;  // fast check: the neighbour rule holds
  ePairVerdict verdict = PairSkipped;
  bool decided = false;  // correlation: the data base answered (result)
  bool fromDataBase = false;
  int dataBaseCount = 0;
  std::unique_ptr<VxPhoto> copy1, copy2;
  // Made and destroyed on the calling thread: it registers with the
  // project.
  std::unique_ptr<VxRelativeOrientation> relor;
  const VxPointList* targets1 = nullptr;
  const VxPointList* targets2 = nullptr;

  // --- the work
  bool done = false;
  PairOutcome outcome;
  VxPointList rejected;
};

namespace {

// The signalised targets of the photos of a window, detected once per photo.
using WindowTargets = std::map<const VxPhoto*, VxPointList>;

// Every distinct photo of the jobs that have work, in the order of the pairs.
template <class Jobs, class Keep>
std::vector<VxPhoto*> PhotosOf(Jobs& jobs, int begin, int end, Keep keep) {
  std::vector<VxPhoto*> photos;
  std::set<const VxPhoto*> seen;
  for (int i = begin; i < end; ++i)
    if (keep(*jobs[static_cast<std::size_t>(i)]))
      for (VxPhoto* photo : {jobs[static_cast<std::size_t>(i)]->photo1, jobs[static_cast<std::size_t>(i)]->photo2})
        if (seen.insert(photo).second) photos.push_back(photo);
  return photos;
}

// The targets of the working pairs' photos, detected anew once per photo of
// the window (a pair's relative orientation takes them as measurements).
template <class Jobs>
void DetectWindowTargets(Jobs& jobs, int begin, int end, WindowTargets& targets) {
  targets.clear();
  for (int i = begin; i < end; ++i) {
    auto& job = *jobs[static_cast<std::size_t>(i)];
    if (!job.work) continue;
    for (VxPhoto* photo : {job.photo1, job.photo2})
      if (targets.find(photo) == targets.end()) targets[photo] = VxDetectSignalizedTargets(photo, true).m_codedTargets;
    job.targets1 = &targets[job.photo1];
    job.targets2 = &targets[job.photo2];
  }
}

}  // namespace

// --- plans -------------------------------------------------------------------

void VxOrientAuto::PlanFastCheck(PairJob& job) {
  if (!job.photo1 || !job.photo2) return;
  job.pair = std::make_unique<VxOrientAutoKorrelPair>(job.photo1, job.photo2);
  job.valid = job.pair->CheckValid();
  job.verdict = ConsultMatchDataBase(*job.pair, job.valid);
  job.work = job.verdict == PairExamine;
  job.neighbours = IsNeighbourPhoto(job.photo1, job.photo2);
  job.seed = PairSeed(m_pContext->GetSeed(), m_Pass, job.photo1->GetId(), job.photo2->GetId());
}

void VxOrientAuto::PlanCorrelation(PairJob& job) {
  job.decided = true;
  if (!job.photo1 || !job.photo2) return;
  ++m_NbrPairsKorrel;
  job.pair = std::make_unique<VxOrientAutoKorrelPair>(job.photo1, job.photo2);
  job.seed = PairSeed(m_pContext->GetSeed(), m_Pass, job.photo1->GetId(), job.photo2->GetId());
  VxOrientAutoKorrelPair& pair = *job.pair;
  VxKorrelPairMatchDataBase::eMatchType answer = GetGlobalKorrelPairMatchDataBase().Match(job.photo1, job.photo2);
  if (!m_CameraDataDB.UsedSameCamera(job.photo1, job.photo2)) answer = VxKorrelPairMatchDataBase::MatchNotListed;

  if (answer == VxKorrelPairMatchDataBase::MatchYes) {
    int n = pair.GetNbrUsedKp();
    if (pair.GetUsedCount(2) == 0) {
      answer = VxKorrelPairMatchDataBase::MatchNotListed;
    } else {
      if (m_bDetectTargets) {
        VxDetectSignalizedTargets targets1(job.photo1, false), targets2(job.photo2, false);
        VxPointList common;
        n += FindCommonVxPointById(targets1.m_codedTargets, targets2.m_codedTargets, &common);
      }
      // The bar of a fresh pair: more than 7 used matches.
      if (n > 0 && pair.GetUsedCount(2) > 7 && pair.GetVersion() >= 3) {
        job.fromDataBase = true;
        job.dataBaseCount = n;
        job.outcome.accepted = true;
      }
      return;
    }
  }
  // A rejected pair is not correlated again here.
  if (answer != VxKorrelPairMatchDataBase::MatchNotListed) return;
  job.decided = false;
  job.work = true;
}

bool VxOrientAuto::PrepareWindow(PairJobs& jobs, int begin, int end, bool fast) {
  const int level = fast ? 0 : VxAutoFeatureAccess::kAllLevels;
  const auto working = [](const PairJob& job) { return job.work; };
  const std::vector<VxPhoto*> photos = PhotosOf(jobs, begin, end, working);
  m_Features.PinWindow(std::set<const VxPhoto*>(photos.begin(), photos.end()));
  if (photos.empty()) return true;

  // Every photo of the window, once more after freeing all features when
  // memory runs out; a second failure ends the stage.
  bool loaded = false;
  std::set<const VxPhoto*> missing;
  for (int attempt = 0; attempt < 2 && !loaded; ++attempt) {
    missing.clear();
    loaded = true;
    for (VxPhoto* photo : photos) {
      const VxAutoFeatureAccess::eResult result = m_Features.Load(photo, level, m_bLowContrast != 0);
      if (result == VxAutoFeatureAccess::OutOfMemory) {
        loaded = false;
        DeleteImageFeatures();
        break;
      }
      if (result == VxAutoFeatureAccess::Missing) missing.insert(photo);
    }
  }
  if (!loaded) {
    VxApplicationLogger::Log(1,
                             "Automatic orientation: not enough memory for the feature points of pairs %u-%u "
                             "to %u-%u",
                             jobs[static_cast<std::size_t>(begin)]->photo1->GetId(),
                             jobs[static_cast<std::size_t>(begin)]->photo2->GetId(),
                             jobs[static_cast<std::size_t>(end - 1)]->photo1->GetId(),
                             jobs[static_cast<std::size_t>(end - 1)]->photo2->GetId());
    m_RunStatus = RunOutOfMemory;
    for (int i = begin; i < end; ++i) jobs[static_cast<std::size_t>(i)]->work = false;
    return false;
  }

  // The cached matches, or a correlation to come.
  for (int i = begin; i < end; ++i) {
    PairJob& job = *jobs[static_cast<std::size_t>(i)];
    if (!job.work) continue;
    if (missing.count(job.photo1) || missing.count(job.photo2)) {
      for (VxPhoto* photo : {job.photo1, job.photo2})
        if (missing.count(photo)) LogMissingFeatures(photo);
      job.work = false;
      continue;
    }
    if (fast) {
      if (job.valid) {
        job.pair->Load(0);
        job.pair->ClearAllUsedFlags();
      } else {
        job.correlate = true;
      }
    } else {
      job.pair->Load(VxAutoFeatureAccess::kAllLevels);
      job.correlate = job.pair->empty(2);
    }
    job.copy1 = std::make_unique<VxPhoto>(*job.photo1);
    job.copy2 = std::make_unique<VxPhoto>(*job.photo2);
    job.relor = std::make_unique<VxRelativeOrientation>(&m_Project);
  }

  // The trees of the photos to correlate: each photo's on a thread of its
  // own; the correlations share them (ids cleared here, not by each one).
  const std::vector<VxPhoto*> treePhotos =
      PhotosOf(jobs, begin, end, [](const PairJob& job) { return job.work && job.correlate; });
  std::vector<char> ready(treePhotos.size(), 0);
  VxParallelFor(std::max(m_NbrThreads, 1), static_cast<std::ptrdiff_t>(treePhotos.size()),
                [&](std::ptrdiff_t from, std::ptrdiff_t to) {
                  for (std::ptrdiff_t i = from; i < to; ++i) {
                    VxPhoto* photo = treePhotos[static_cast<std::size_t>(i)];
                    VxAttributeImgFeature* features = VxAttributeImgFeature::Find(photo);
                    if (!IsUsablePhoto(photo, false) || !features) continue;
                    VxImgFeatures& set = features->GetFeatures();
                    ready[static_cast<std::size_t>(i)] =
                        set.IsValidTree() || (fast ? features->CreateSingleTree(0) : features->CreateCombinedTree());
                    // A forest that cannot be built leaves the pair to the exhaustive search.
                    if (ready[static_cast<std::size_t>(i)] && m_Matcher == VxFeatureCorrelation::Matcher::Forest)
                      set.GetTree().BuildForest();
                  }
                });
  std::set<const VxPhoto*> withTree;
  for (std::size_t i = 0; i < treePhotos.size(); ++i)
    if (ready[i]) {
      withTree.insert(treePhotos[i]);
      VxFeatureCorrelation::ClearIds(VxAttributeImgFeature::Find(treePhotos[i])->GetFeatures().GetTree());
    }
  for (int i = begin; i < end; ++i) {
    PairJob& job = *jobs[static_cast<std::size_t>(i)];
    job.treesReady = job.correlate && withTree.count(job.photo1) && withTree.count(job.photo2);
  }
  return true;
}

// --- work --------------------------------------------------------------------

bool VxOrientAuto::OrientPairMatches(VxOrientAutoKorrelPair& pair, bool fast, VxRelativeOrientation& relor,
                                     VxPhoto* left, VxPhoto* right, const VxPointList* targetsLeft,
                                     const VxPointList* targetsRight, VxPointList& rejected) {
  relor.SetPhotoLeft(left);
  relor.SetPhotoRight(right);
  const double tolerance = PairSigma(left, right, 1.5 * GetMaxPixelError());
  relor.SetLog(false);
  pair.CreateImoFromFeatures(fast ? 0 : 2, left, right);
  if (m_bDetectTargets) {
    const VxPointList* given[2] = {targetsLeft, targetsRight};
    VxPhoto* photos[2] = {left, right};
    for (int i = 0; i < 2; ++i) {
      if (!given[i]) {
        VxDetectSignalizedTargets targets(photos[i], true);
        targets.AssignTargetsAsImo(kTargetIdOffset);
        continue;
      }
      VxDetectSignalizedTargets targets;
      targets.m_photo = photos[i];
      targets.m_codedTargets = *given[i];
      targets.AssignTargetsAsImo(kTargetIdOffset);
    }
  }
  if (fast) return relor.CheckIsRelorPossible(tolerance);
  if (relor.RobustDoRelor(false, false, tolerance) != 0) return false;
  MoveRejectedImos(left->GetImoList(), &rejected);
  MoveRejectedImos(right->GetImoList(), &rejected);
  // Measurement ids below the target offset are match indices.
  pair.SetUsedFlagFromImo(2, kTargetIdOffset, left);
  return true;
}

void VxOrientAuto::WorkPair(PairJob& job, bool fast, int threads) {
  if (!job.work) return;
  VxSrand(job.seed);
  if (job.treesReady) {
    VxFeatureCorrelation correlation(fast ? m_RatioSmall : m_RatioPower, !fast);
    correlation.SetMatcher(m_Matcher);
    correlation.MatchShared(VxAttributeImgFeature::Find(job.photo1)->GetFeatures().GetTree(),
                            VxAttributeImgFeature::Find(job.photo2)->GetFeatures().GetTree(), threads);
    VxOrientAutoKorrelPair::List& list = job.pair->GetFt(fast ? 0 : 2);
    for (KpMatchListEntry match : correlation.GetMatchList()) {
      match.m_bUsed = false;
      list.push_back(match);
    }
  }
  VxRelativeOrientation& relor = *job.relor;
  PairOutcome& outcome = job.outcome;
  outcome.accepted = OrientPairMatches(*job.pair, fast, relor, job.copy1.get(), job.copy2.get(), job.targets1,
                                       job.targets2, job.rejected);
  if (fast) {
    outcome.accepted = outcome.accepted || job.neighbours;
  } else {
    outcome.oriented = true;
    outcome.status = static_cast<int>(relor.GetRelorStat());
    outcome.sigma0 = relor.GetRelorSigma0();
    outcome.imoCount = job.copy1->GetImoList()->Count();
  }
  job.copy1.reset();
  job.copy2.reset();
  job.done = true;
}

// --- the two loops -------------------------------------------------------------

void VxOrientAuto::FastCheckPairs(const PhotoPairs& pairs, VxIdPairTable& table,
                                  const std::function<void(int)>& afterPair) {
  PairJobs jobs(pairs.size());
  WindowTargets targets;
  VxPairWindowSteps steps;
  steps.stop = [this] { return StopRequested(); };
  steps.plan = [&](int begin, int end) {
    for (int i = begin; i < end; ++i) {
      auto& job = jobs[static_cast<std::size_t>(i)];
      job = std::make_unique<PairJob>();
      job->photo1 = pairs[static_cast<std::size_t>(i)].first;
      job->photo2 = pairs[static_cast<std::size_t>(i)].second;
      PlanFastCheck(*job);
    }
    PrepareWindow(jobs, begin, end, true);
    if (m_bDetectTargets) DetectWindowTargets(jobs, begin, end, targets);
  };
  steps.work = [&](int i, int threads) { WorkPair(*jobs[static_cast<std::size_t>(i)], true, threads); };
  steps.merge = [&](int begin, int end) {
    VxKorrelPairMatchDataBase& db = GetGlobalKorrelPairMatchDataBase();
    for (int i = begin; i < end; ++i) {
      std::unique_ptr<PairJob> job = std::move(jobs[static_cast<std::size_t>(i)]);
      // A pair that a cancel kept from its work ends the loop here.
      if (job->work && !job->done) break;
      if (job->verdict == PairCached) {
        table.Add(VxIdPair(job->photo1->GetId(), job->photo2->GetId()));
        Post(kMsgPairAccepted, job->photo1->GetId(), job->photo2->GetId());
      } else if (job->done) {
        job->pair->Save();
        if (job->outcome.accepted) {
          if (job->valid) job->pair->Save();
          table.Add(VxIdPair(job->photo1->GetId(), job->photo2->GetId()));
          Post(kMsgPairAccepted, job->photo1->GetId(), job->photo2->GetId());
        } else {
          db.AddToNoMatch(job->photo1, job->photo2);
        }
      }
      afterPair(i);
    }
    for (int i = begin; i < end; ++i) jobs[static_cast<std::size_t>(i)].reset();
    m_Features.PinWindow({});
  };
  VxRunPairWindows(static_cast<int>(pairs.size()), m_NbrThreads, steps);
}

void VxOrientAuto::RecordCorrelation(PairJob& job) {
  VxKorrelPairMatchDataBase& db = GetGlobalKorrelPairMatchDataBase();
  job.rejected.MoveTo(&m_RejectedRelorImos);
  job.pair->Save();
  VxKorrelUsedCameraDataInfo(job.photo1).SaveData();
  VxKorrelUsedCameraDataInfo(job.photo2).SaveData();
  if (job.outcome.accepted)
    db.AddToMatch(job.photo1, job.photo2);
  else
    db.AddToNoMatch(job.photo1, job.photo2);
}

void VxOrientAuto::CorrelatePairs(const PhotoPairs& pairs,
                                  const std::function<void(int, const PairOutcome&)>& afterPair) {
  PairJobs jobs(pairs.size());
  WindowTargets targets;
  VxPairWindowSteps steps;
  steps.stop = [this] { return StopRequested(); };
  steps.plan = [&](int begin, int end) {
    for (int i = begin; i < end; ++i) {
      auto& job = jobs[static_cast<std::size_t>(i)];
      job = std::make_unique<PairJob>();
      job->photo1 = pairs[static_cast<std::size_t>(i)].first;
      job->photo2 = pairs[static_cast<std::size_t>(i)].second;
      PlanCorrelation(*job);
    }
    PrepareWindow(jobs, begin, end, false);
    if (m_bDetectTargets) DetectWindowTargets(jobs, begin, end, targets);
  };
  steps.work = [&](int i, int threads) { WorkPair(*jobs[static_cast<std::size_t>(i)], false, threads); };
  steps.merge = [&](int begin, int end) {
    for (int i = begin; i < end; ++i) {
      std::unique_ptr<PairJob> job = std::move(jobs[static_cast<std::size_t>(i)]);
      if (job->work && !job->done) break;
      if (job->done) RecordCorrelation(*job);
      m_bPairFromDataBase = job->fromDataBase;
      m_NbrPairKp = job->dataBaseCount;
      m_PairSigma0 = 0.0;
      afterPair(i, job->outcome);
    }
    for (int i = begin; i < end; ++i) jobs[static_cast<std::size_t>(i)].reset();
    m_Features.PinWindow({});
  };
  VxRunPairWindows(static_cast<int>(pairs.size()), m_NbrThreads, steps);
}
