/*
 * Drives the pair steps of an automatic orientation on a working project made from the user's
 * project. The pair search fills the working project's table with photo pairs that may match; the
 * full correlation then examines a model's pairs and hands the accepted ones back to the model.
 * Both steps share the feature access object, the random seed and the model orientation. Progress
 * messages go out through Post, which first publishes a copy of the figures under a mutex for
 * other threads. SetMeasure has to build the working project before a pair step can find photos.
 */
#include "compute/autoorient/VxOrientAuto.h"

#include <cmath>

#include "compute/autoorient/VxAutoOrientHelpers.h"
#include "compute/autoorient/VxAutoRelorModel.h"
#include "compute/autoorient/VxIdMap.h"
#include "compute/autoorient/VxKorrelPairMatchDataBase.h"
#include "compute/autoorient/VxOrientAutoKorrelPair.h"
#include "compute/matching/VxDetectSignalizedTargets.h"
#include "compute/project/VxVirtualProject.h"
#include "core/base/VxLogger.h"
#include "core/base/VxParallelFor.h"
#include "core/base/VxRand.h"
#include "core/model/VxPhoto.h"
#include "match/features/VxAttributeImgFeature.h"
#include "match/features/VxFeatureCorrelation.h"
#include "match/maps/VxAutoMeasureComm.h"

namespace {

constexpr int kRejectedByRelor = 0x400;

}  // namespace

VxOrientAuto::VxOrientAuto(VxVirtualProject* measure)
    : m_pComm(&GetMeasureComm()), m_pContext(std::make_unique<VxAutoOrientContext>(VxKavrinEngineRunner(), m_pComm)) {
  // Each watch is to count its own phase only, so all are stopped here and started again by the
  // step they belong to.
  for (VxDifftime* watch : {&m_TimeFeatures, &m_TimePairSearch, &m_TimeKorrel, &m_TimeOrient}) watch->Stop();
  m_pContext->SetBeforePost([this] { PublishFigures(); });
  m_ModelOrientation.SetContext(m_pContext.get());
  SetMeasure(measure);
}

// The wait comes before the members are destroyed, because a thread still running would go on
// using them.
VxOrientAuto::~VxOrientAuto() { WaitForThread(); }

void VxOrientAuto::SetComm(VxAutoMeasureComm* comm) {
  m_pComm = comm;
  RebuildContext();
}

void VxOrientAuto::SetEngineRunner(VxKavrinEngineRunner runner) {
  m_EngineRunner = std::move(runner);
  RebuildContext();
}

// The runner and the message channel are given to a context when it is made, so changing either
// needs a new one. Seed and wall time limit are carried over from the old context.
void VxOrientAuto::RebuildContext() {
  auto context = std::make_unique<VxAutoOrientContext>(m_EngineRunner, m_pComm);
  context->SetSeed(m_pContext->GetSeed());
  context->SetWallTimeLimit(m_pContext->GetWallTimeLimit());
  m_pContext = std::move(context);
  m_pContext->SetBeforePost([this] { PublishFigures(); });
  // The assignment above destroyed the old context, so the model orientation must get the new
  // pointer. Nothing may be using the context while it is exchanged.
  m_ModelOrientation.SetContext(m_pContext.get());
}

void VxOrientAuto::SetMeasure(VxVirtualProject* measure) {
  m_pMeasure = measure;
  VxProject* user = GetUserProject();
  if (!measure) return;
  const int start = user ? user->GetProjectSettings().m_nAutoOrientStartId : 0;
  // A stored start id of 500 is taken as it is; 0, a negative number or a missing user project
  // gives the default.
  m_StartId = start > 0 ? static_cast<unsigned int>(start) : kDefaultStartId;
  m_NextId = m_StartId;
  if (m_bUseExistingImos)
    CreateLokalProjectWithImos(user);
  else
    CreateLokalProject(user, true);
  m_ModelOrientation.SetProject(&m_Project);
}

void VxOrientAuto::Post(unsigned int message, unsigned int wParam, unsigned int lParam) {
  if (!m_pComm) return;
  // The figures are published before the message is sent, so a receiver that answers it by reading
  // them finds values at least as new as the message.
  PublishFigures();
  m_pComm->Send(message, wParam, lParam);
}

namespace {

// The seconds of a stopwatch up to now while it runs (read on the thread
// that runs it).
double SecondsOf(const VxDifftime& watch) {
  if (!watch.IsRunning()) return watch.Value();
  // The current value is taken from a copy, so the running watch itself is not touched.
  VxDifftime now(watch);
  return now.CurrentValue();
}

}  // namespace

// The counters and watches are read without a lock, so this belongs on the thread that changes
// them. The mutex covers only the final assignment, which keeps readers from seeing a half-filled
// set of figures.
void VxOrientAuto::PublishFigures() {
  VxAutoOrientFigures figures;
  figures.secondsFeatures = SecondsOf(m_TimeFeatures);
  figures.secondsPairSearch = SecondsOf(m_TimePairSearch);
  figures.secondsKorrel = SecondsOf(m_TimeKorrel);
  figures.secondsOrient = SecondsOf(m_TimeOrient);
  figures.secondsTotal = SecondsOf(GetTimeTotal());
  figures.pairsTested = m_NbrPairsTested;
  figures.pairsKorrel = m_NbrPairsKorrel;
  figures.pairsKorrelTotal = m_NbrPairsKorrelTotal;
  figures.oriented = m_ModelOrientation.m_NbrOriented;
  figures.toOrient = m_ModelOrientation.m_NbrModelPhotos;
  figures.objPoints = m_ModelOrientation.m_NbrObjPoints;
  figures.sigma0Mm = m_ModelOrientation.m_Sigma0;
  figures.workingPhotos = m_Project.GetPhotoList()->Count();
  const std::lock_guard<std::mutex> lock(m_FiguresMutex);
  m_Figures = figures;
}

// The ids are collected before the lock is taken and then moved in; publishing a photo again
// replaces its former list.
void VxOrientAuto::PublishTargetIds(VxPhoto* photo) {
  std::vector<unsigned int> ids;
  for (const VxPoint* imo = photo->GetImoList()->First(); imo; imo = imo->Next()) ids.push_back(imo->GetId());
  const std::lock_guard<std::mutex> lock(m_FiguresMutex);
  m_TargetIds[photo->GetId()] = std::move(ids);
}

VxAutoOrientFigures VxOrientAuto::GetFigures() const {
  const std::lock_guard<std::mutex> lock(m_FiguresMutex);
  return m_Figures;
}

// Returns a copy, which stays valid when the list is published again. A photo that was never
// published gives an empty list, as does one without targets.
std::vector<unsigned int> VxOrientAuto::GetTargetIds(unsigned int photoId) const {
  const std::lock_guard<std::mutex> lock(m_FiguresMutex);
  const auto found = m_TargetIds.find(photoId);
  return found == m_TargetIds.end() ? std::vector<unsigned int>() : found->second;
}

bool VxOrientAuto::IsCancelled() const { return m_pComm && m_pComm->m_Cancel.load() != 0; }

// --- memory and photos -------------------------------------------------------

void VxOrientAuto::ClearMemory() {
  // This flag lets RestoreMemory call its hook; without an earlier ClearMemory that method does
  // nothing.
  m_bMemoryCleared = true;
  VxProject* user = GetUserProject();
  if (!user) return;
  // Only what can be loaded again from the photo files goes: the user's
  // measurements and points stay, so a cancelled or failed run leaves the
  // project as it was.
  for (VxPhoto* photo = user->FirstPhoto(); photo; photo = photo->Next())
    for (const char* name : {"image", "HOUGH", "thumbnail", "bigthumbnail"}) photo->DelAttribute(String(name));
}

void VxOrientAuto::RestoreMemory() {
  if (m_bMemoryCleared && m_RestoreMemoryHook) m_RestoreMemoryHook();
}

void VxOrientAuto::ReleaseFeatureTrees() { m_Features.ReleaseAll(m_Project.GetPhotoList()); }

void VxOrientAuto::DeleteImageFeatures() { m_Features.ReleaseAll(m_Project.GetPhotoList()); }

void VxOrientAuto::RemoveUnusablePhotos(bool needCamera) {
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo;) {
    // The successor is fetched first, because the photo may be deleted below.
    VxPhoto* next = photo->Next();
    if (!IsUsablePhoto(photo, needCamera)) {
      m_LeftOut[photo->GetId()] = needCamera && photo->GetCamera().GetId() == 0
                                      ? "no camera"
                                      : "not a usable photo (inactive, not digital or not selected)";
      // The feature access must drop the photo before it is deleted, or it could keep a pointer to
      // freed memory.
      m_Features.Forget(photo);
      m_Project.GetPhotoList()->Subtract(photo);
      delete photo;
    }
    photo = next;
  }
  if (m_Project.FirstPhoto()) m_Project.GenerateCamerasFromProject(false);
}

void VxOrientAuto::ClearUserProjectResults() {
  VxProject* user = GetUserProject();
  if (!user) return;
  user->DestroyImo();
  user->GetCooList()->Destroy();
  for (VxPhoto* photo = user->FirstPhoto(); photo; photo = photo->Next()) {
    photo->SetHasAOR(false);
    photo->DestroyImo();
  }
  user->GetLokalSystem() = VxLokalSystem();
  // The entries stay in their list, but the points they name were destroyed above, so both point
  // ids are cleared and the entry is switched off.
  for (VxBundleAOB* aob = user->GetAobList()->First(); aob; aob = aob->Next()) {
    aob->Point1 = 0;
    aob->Point2 = 0;
    aob->SetActive(false);
  }
}

void VxOrientAuto::FinishResultIntoProject() {
  // Clearing has to come before the base method, which would otherwise have its freshly written
  // results erased.
  if (m_bUseExistingImos) ClearUserProjectResults();
  VxOrientAutoBase::FinishResultIntoProject();
  if (VxProject* user = GetUserProject()) user->GetProjectSettings().m_nAutoOrientStartId = static_cast<int>(m_StartId);
}

void VxOrientAuto::LogMissingFeatures(const VxPhoto* photo) {
  // The insertion succeeds only the first time an id is seen, so a photo is logged once however
  // many pairs it belongs to.
  if (photo && m_MissingLogged.insert(photo->GetId()).second)
    VxApplicationLogger::Log(2, "Automatic orientation: no feature points for photo %u (%s)", photo->GetId(),
                             photo->GetName().chars());
}

// Running out of memory is answered once by releasing the features of all working photos and
// loading the pair again. A second failure marks the whole run as out of memory, while missing
// features merely fail this pair.
bool VxOrientAuto::LoadPairFeatures(VxPhoto* photo1, VxPhoto* photo2, int level) {
  VxAutoFeatureAccess::eResult result = m_Features.LoadPair(photo1, photo2, level, m_bLowContrast != 0);
  if (result == VxAutoFeatureAccess::OutOfMemory) {
    DeleteImageFeatures();
    result = m_Features.LoadPair(photo1, photo2, level, m_bLowContrast != 0);
  }
  if (result == VxAutoFeatureAccess::OutOfMemory) {
    VxApplicationLogger::Log(1,
                             "Automatic orientation: not enough memory for the feature points of photos "
                             "%u and %u",
                             photo1->GetId(), photo2->GetId());
    m_RunStatus = RunOutOfMemory;
    return false;
  }
  if (result == VxAutoFeatureAccess::Missing) {
    // The result does not tell which photo lacks its features, so each of the two is looked up.
    for (VxPhoto* photo : {photo1, photo2})
      if (!VxAttributeImgFeature::Find(photo)) LogMissingFeatures(photo);
    return false;
  }
  return true;
}

// --- feature trees -----------------------------------------------------------

std::uint64_t VxOrientAuto::CreatePowerFeatureTrees(VxPhoto* photo, bool release) {
  if (!IsUsablePhoto(photo, false) ||
      m_Features.Load(photo, VxAutoFeatureAccess::kAllLevels, m_bLowContrast != 0) != VxAutoFeatureAccess::Loaded)
    return 0;
  VxAttributeImgFeature* features = VxAttributeImgFeature::Find(photo);
  if (!features) return 0;
  // Releasing first forces a new tree; otherwise a valid tree is used again. The result is 1 for a
  // usable tree and 0 for none, so that the results of two photos can be added.
  if (release) features->GetFeatures().ReleaseTree();
  return features->GetFeatures().IsValidTree() || features->CreateCombinedTree() ? 1 : 0;
}

std::uint64_t VxOrientAuto::CreateSmallFeatureTrees(VxPhoto* photo, bool release) {
  // Differs from the power variant in loading level 0 only and building a single tree from it.
  if (!IsUsablePhoto(photo, false) || m_Features.Load(photo, 0, m_bLowContrast != 0) != VxAutoFeatureAccess::Loaded)
    return 0;
  VxAttributeImgFeature* features = VxAttributeImgFeature::Find(photo);
  if (!features) return 0;
  if (release) features->GetFeatures().ReleaseTree();
  return features->GetFeatures().IsValidTree() || features->CreateSingleTree(0) ? 1 : 0;
}

std::uint64_t VxOrientAuto::CreatePowerFeatureTrees(VxPhoto* photo1, VxPhoto* photo2, bool release) {
  m_Features.Pin(photo1, photo2);
  // The features are loaded here, one photo after the other; the two trees
  // are then built in parallel (each touches only its own photo's set).
  VxAttributeImgFeature* sets[2] = {nullptr, nullptr};
  VxPhoto* photos[2] = {photo1, photo2};
  for (int i = 0; i < 2; ++i)
    if (IsUsablePhoto(photos[i], false) &&
        m_Features.Load(photos[i], VxAutoFeatureAccess::kAllLevels, m_bLowContrast != 0) == VxAutoFeatureAccess::Loaded)
      sets[i] = VxAttributeImgFeature::Find(photos[i]);
  // Each pass writes only the element of its own photo, so the two need no lock. The sum is 2 only
  // when both trees are ready, which is what CorrelateInto asks for.
  std::uint64_t ready[2] = {0, 0};
  VxParallelFor(2, 2, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    for (std::ptrdiff_t i = begin; i < end; ++i) {
      if (!sets[i]) continue;
      if (release) sets[i]->GetFeatures().ReleaseTree();
      ready[i] = sets[i]->GetFeatures().IsValidTree() || sets[i]->CreateCombinedTree() ? 1 : 0;
    }
  });
  return ready[0] + ready[1];
}

std::uint64_t VxOrientAuto::CreateSmallFeatureTrees(VxPhoto* photo1, VxPhoto* photo2, bool release) {
  m_Features.Pin(photo1, photo2);
  return CreateSmallFeatureTrees(photo1, release) + CreateSmallFeatureTrees(photo2, release);
}

// --- pair search -------------------------------------------------------------

std::uint64_t VxOrientAuto::DoFastRelorProject() {
  Post(kMsgPairSearch, 0, 0);
  FindPossibleRelorPairs();
  return static_cast<std::uint64_t>(m_Project.GetAutoOrientRelorPair().Size());
}

void VxOrientAuto::DbgOrient(VxProject* project) {
  CreateLokalProject(project, true);
  m_ModelOrientation.SetProject(&m_Project);
  // No pair search or correlation runs here: the model is built straight from the pair table of
  // the new working project.
  VxAutoRelorModel model(m_Project.GetAutoOrientRelorPair());
  m_ModelOrientation.DoAutoOrientation(model);
}

bool VxOrientAuto::DbgKorrelateFeatures(VxPhoto*, VxPhoto*, bool) { return true; }

bool VxOrientAuto::IsNeighbourPhoto(const VxPhoto* photo1, const VxPhoto* photo2) const {
  if (!photo1 || !photo2) return false;
  // The ids are unsigned, so 5 - 7 would wrap to a huge number; as doubles they give 2. Ids 10 and
  // 13 are neighbours by number, 10 and 14 only when they stand side by side in the list.
  const double difference = std::fabs(double(photo1->GetId()) - double(photo2->GetId()));
  if (static_cast<long long>(difference) <= 3) return true;
  return photo1->Next() == photo2 || photo1->Previous() == photo2 || photo2->Next() == photo1 ||
         photo2->Previous() == photo1;
}

std::uint64_t VxOrientAuto::FindPossibleRelorPairs() {
  ReleaseFeatureTrees();
  m_TimePairSearch.Start();
  m_NbrPairsTested = 0;
  VxIdPairTable& table = m_Project.GetAutoOrientRelorPair();
  table.Clear();
  // ConsultMatchDataBase draws random numbers to pick rejected pairs for another test; starting
  // from the context's seed makes that choice repeatable.
  VxSrand(m_pContext->GetSeed());
  // The data base has its files beside the first photo and must be loaded before a pair is looked
  // up.
  if (VxPhoto* first = m_Project.FirstPhoto()) GetGlobalKorrelPairMatchDataBase().CreateDataBase(first);

  std::vector<VxPhoto*> usable;
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo; photo = photo->Next())
    if (IsUsablePhoto(photo, true)) usable.push_back(photo);
  if (usable.size() < 2) {
    m_TimePairSearch.Stop();
    return 0;
  }

  // One source: GPS when on and valid, else the grid when asked, else every pair.
  m_GPSHelper.ComputeIdPairTable(m_Project.GetPhotoList());
  const bool useGps = m_bUseGPS && m_GPSHelper.IsValid();
  if (useGps || m_bUsePhotoGrid) {
    VxIdPairTable candidates;
    if (useGps)
      candidates = m_GPSHelper.GetIdPairTable();
    else if (VxProject* user = GetUserProject())
      user->GetAutoOrientPhotoGrid().GetRelorPairs(candidates, std::vector<VxPhoto*>());
    // Sorting puts pairs with the same first photo next to each other. SearchCandidatePairs
    // depends on this when it releases a photo's features as soon as the first photo changes.
    candidates.SortIdPairs();
    candidates.Sort();
    SearchCandidatePairs(candidates, static_cast<int>(usable.size()));
    if (!m_bFastPairCheck) {
      // The candidates become the table, except those naming a photo
      // that is not in the run.
      table.Clear();
      VxIdMap<VxPhoto> photos(m_Project.GetPhotoList());
      for (int j = 0; j < candidates.Size(); ++j)
        if (IsUsablePhoto(photos.Find(candidates[j].GetFirst()), true) &&
            IsUsablePhoto(photos.Find(candidates[j].GetSecond()), true))
          table.Add(candidates[j]);
    }
  } else {
    SearchAllPairs(usable);
  }
  m_TimePairSearch.Stop();
  return static_cast<std::uint64_t>(table.Size());
}

void VxOrientAuto::SearchCandidatePairs(const VxIdPairTable& candidates, int usablePhotos) {
  VxIdPairTable& table = m_Project.GetAutoOrientRelorPair();
  Post(kMsgPairSearch, 0, 5);
  VxIdMap<VxPhoto> photos(m_Project.GetPhotoList());
  const int n = candidates.Size();
  // The list must stay parallel to the candidates, since the callback uses its index for both; an
  // unusable candidate therefore leaves a pair of null pointers instead of a gap.
  PhotoPairs pairs;
  for (int j = 0; j < n; ++j) {
    VxPhoto* photo1 = photos.Find(candidates[j].GetFirst());
    VxPhoto* photo2 = photos.Find(candidates[j].GetSecond());
    // A candidate naming a photo outside the run is passed over.
    if (IsUsablePhoto(photo1, true) && IsUsablePhoto(photo2, true))
      pairs.emplace_back(photo1, photo2);
    else
      pairs.emplace_back(nullptr, nullptr);
  }
  VxPhoto* previousFirst = nullptr;
  FastCheckPairs(pairs, table, [&](int j) {
    // With 9 candidates, index 4 gives 4 / 10 * 100 + 1 = 41 and the last index gives 81. Dividing
    // by n + 1 keeps the value from passing 100.
    Post(kMsgPairSearch, 0, static_cast<unsigned int>(double(j) / (n + 1) * 100.0) + 1);
    if (usablePhotos > kDeleteFeaturesAbove) {
      VxPhoto* photo1 = photos.Find(candidates[j].GetFirst());
      if (previousFirst && photo1 != previousFirst) m_Features.Release(previousFirst);
      // The flag outlives the search: the full correlation reads it and then releases first photos
      // in the same way.
      m_bDeleteFeatures = 1;
      previousFirst = photo1;
    }
  });
}

void VxOrientAuto::SearchAllPairs(std::vector<VxPhoto*>& photos) {
  VxIdPairTable& table = m_Project.GetAutoOrientRelorPair();
  const std::size_t c = photos.size();
  if (c > static_cast<std::size_t>(kDeleteFeaturesAbove)) m_bDeleteFeatures = 1;
  Post(kMsgPairSearch, 0, 5);
  const double total = double(c) * double(c - 1) / 2.0;
  PhotoPairs pairs;
  // Gives the index of the first photo for each pair: for 4 photos there are 6 pairs and the
  // entries are 0, 0, 0, 1, 1, 2.
  std::vector<std::size_t> firstOf;
  for (std::size_t i = 0; i < c; ++i)
    for (std::size_t k = i + 1; k < c; ++k) {
      pairs.emplace_back(photos[i], photos[k]);
      firstOf.push_back(i);
    }
  std::size_t done = 0;
  FastCheckPairs(pairs, table, [&](int j) {
    ++done;
    Post(kMsgPairSearch, 0, static_cast<unsigned int>(double(done) / total * 100.0) + 1);
    // After its last pair, later pairs no longer need photo i as their
    // first photo.
    const std::size_t i = firstOf[static_cast<std::size_t>(j)];
    // The pairs were built row by row with the second index above the first, so the pair with the
    // last photo ends row i, and photo i does not occur on either side of a later row.
    if (m_bDeleteFeatures && pairs[static_cast<std::size_t>(j)].second == photos[c - 1]) m_Features.Release(photos[i]);
  });
  DeleteImageFeatures();
  if (!m_bFastPairCheck) {
    table.Clear();
    // Cancelling is checked once per first photo, so a table cut short still holds complete rows.
    for (std::size_t i = 0; i < c && !IsCancelled(); ++i)
      for (std::size_t k = i + 1; k < c; ++k) table.Add(VxIdPair(photos[i]->GetId(), photos[k]->GetId()));
  }
}

void VxOrientAuto::CorrelateInto(VxOrientAutoKorrelPair& pair, int level, double ratio, bool promote, bool small) {
  VxPhoto* photo1 = pair.GetPhoto1();
  VxPhoto* photo2 = pair.GetPhoto2();
  const std::uint64_t trees =
      small ? CreateSmallFeatureTrees(photo1, photo2, false) : CreatePowerFeatureTrees(photo1, photo2, false);
  // Matching needs a tree on both sides; if one is missing, the pair's list stays as it was.
  if (trees != 2) return;
  VxAttributeImgFeature* features1 = VxAttributeImgFeature::Find(photo1);
  VxAttributeImgFeature* features2 = VxAttributeImgFeature::Find(photo2);
  VxFeatureCorrelation correlation(ratio, promote);
  correlation.SetMatcher(m_Matcher);
  correlation.Match(features1->GetFeatures().GetTree(), features2->GetFeatures().GetTree());
  VxOrientAutoKorrelPair::List& list = pair.GetFt(level);
  // Each match is taken by value so that its used mark can be reset before it is stored. The
  // matches are appended, so a second call for the same level adds to the first one's.
  for (KpMatchListEntry match : correlation.GetMatchList()) {
    match.m_bUsed = false;
    list.push_back(match);
  }
}

VxOrientAuto::ePairVerdict VxOrientAuto::ConsultMatchDataBase(VxOrientAutoKorrelPair& pair, bool valid) {
  VxPhoto* photo1 = pair.GetPhoto1();
  VxPhoto* photo2 = pair.GetPhoto2();
  ++m_NbrPairsTested;
  VxKorrelPairMatchDataBase& db = GetGlobalKorrelPairMatchDataBase();
  VxKorrelPairMatchDataBase::eMatchType answer = db.Match(photo1, photo2);
  // Caches made with other camera data say nothing about this pair.
  if (!m_CameraDataDB.UsedSameCamera(photo1, photo2)) answer = VxKorrelPairMatchDataBase::MatchNotListed;
  // A listed match alone is not enough: the pair's cache must also be valid and of version 3 or
  // later, otherwise the pair is examined again.
  if (answer == VxKorrelPairMatchDataBase::MatchYes && valid && pair.GetVersion() >= 3) return PairCached;
  if (answer == VxKorrelPairMatchDataBase::MatchNo) {
    // One call in ten tests a rejected pair again.
    if (VxRand() % 100 < 90) return PairSkipped;
    // The old rejection has to go, because a name in both sets answers as no match and would
    // outweigh a success found now.
    db.RemoveFromNoMatch(photo1, photo2);
  }
  return PairExamine;
}

void VxOrientAuto::Match2PhotoWithFastRelor(VxPhoto* photo1, VxPhoto* photo2, VxIdPairTable& table) {
  if (!photo1 || !photo2) return;
  FastCheckPairs({{photo1, photo2}}, table, [](int) {});
}

// --- full correlation --------------------------------------------------------

void VxOrientAuto::TakeRejectedImos(VxPhoto* photo) {
  VxPointList* imos = photo->GetImoList();
  // Only the unbroken run of flagged measurements at the head of the list is taken; the loop ends
  // at the first one without the flag. The points move to the rejected list and are not deleted.
  while (VxPoint* first = imos->First()) {
    if (!first->IsFlagSet(kRejectedByRelor)) break;
    imos->Subtract(first);
    m_RejectedRelorImos.Add(first);
  }
}

bool VxOrientAuto::RobustRelor(VxOrientAutoKorrelPair& pair, bool fast) {
  VxPhoto* photo1 = pair.GetPhoto1();
  VxPhoto* photo2 = pair.GetPhoto2();
  if (!photo1 || !photo2) return false;
  return OrientPairMatches(pair, fast, m_ModelOrientation, photo1, photo2, nullptr, nullptr, m_RejectedRelorImos);
}

bool VxOrientAuto::DoKorrelRelor(VxPhoto* photo1, VxPhoto* photo2) {
  // The figures of the last pair are reset before the null check, so a call that fails early does
  // not leave those of an earlier pair behind.
  m_bPairFromDataBase = false;
  m_NbrPairKp = 0;
  m_PairSigma0 = 0.0;
  if (!photo1 || !photo2) return false;
  bool result = false;
  CorrelatePairs({{photo1, photo2}}, [&](int, const PairOutcome& outcome) { result = outcome.accepted; });
  return result;
}

bool VxOrientAuto::DoKorrelRelor(VxAutoRelorModel& model) {
  m_TimeKorrel.Start();
  m_NbrPairsKorrel = 0;
  VxIdPairTable accepted;
  bool anyAccepted = false;
  Post(kMsgKorrelPair, 0, 0);
  ReleaseFeatureTrees();
  VxSrand(m_pContext->GetSeed());
  // Works on a copy, so sorting does not disturb the model's own table. The order brings equal
  // first photos together, which the release of features at the end of the callback relies on.
  VxIdPairTable pairs = model.m_MaxRelorPairs;
  pairs.SortIdPairs();
  pairs.Sort();
  m_NbrPairsKorrelTotal = pairs.Size();
  // Has one entry per table row, so that the callback's index fits both lists.
  PhotoPairs photos;
  for (int i = 0; i < pairs.Size(); ++i)
    photos.emplace_back(m_Project.FindPhoto(pairs[i].GetFirst()), m_Project.FindPhoto(pairs[i].GetSecond()));
  // A pair that fails before its relative orientation shows the status
  // of the last one computed.
  int lastStatus = static_cast<int>(m_ModelOrientation.GetRelorStat());
  VxPhoto* previousFirst = nullptr;
  CorrelatePairs(photos, [&](int i, const PairOutcome& job) {
    Post(kMsgKorrelPair, pairs[i].GetFirst(), pairs[i].GetSecond());
    if (job.oriented) lastStatus = job.status;
    VxOrientKorrelResult result;
    if (job.accepted) {
      if (m_bPairFromDataBase) {
        result.m_NbrImos = m_NbrPairKp;
        result.m_Sigma0 = m_PairSigma0;
      } else {
        result.m_NbrImos = job.imoCount;
        result.m_Sigma0 = job.sigma0;
      }
      // A pair needs at least 8 measurements to reach the model. One with 7 still reports its
      // count and sigma0 through the queue but is not added to the accepted pairs.
      if (result.m_NbrImos > 7) {
        accepted.Add(pairs[i]);
        anyAccepted = true;
      }
    } else {
      result.m_NbrImos = 0;
      result.m_Status = lastStatus;
    }
    // The result is queued before the message goes out, so a receiver finds it when told that the
    // pair is done.
    m_ResultQueue.Push(result);
    // Whole-number percent: of 3 pairs, the first gives 33, the second 66 and the third 100.
    Post(kMsgKorrelDone, static_cast<unsigned int>((i + 1) * 100 / pairs.Size()), 0);
    VxPhoto* photo1 = photos[static_cast<std::size_t>(i)].first;
    if (m_bDeleteFeatures) {
      if (previousFirst && photo1 != previousFirst) m_Features.Release(previousFirst);
      previousFirst = photo1;
    }
  });
  // Runs even when no pair was accepted; the model then gets an empty table and the method returns
  // false.
  model.Calc(accepted);
  m_AcceptedPairs = accepted;
  m_TimeKorrel.Stop();
  return anyAccepted;
}

// Needs no feature points: each photo pair is oriented from the measurements the photos already
// hold, and the pairs that succeed go into the table.
std::uint64_t VxOrientAuto::DoFastRelorProjectWithExistingImos() {
  Post(kMsgPairSearch, 0, 0);
  m_TimePairSearch.Start();
  m_NbrPairsTested = 0;
  VxIdPairTable& table = m_Project.GetAutoOrientRelorPair();
  table.Clear();
  std::vector<VxPhoto*> photos;
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo; photo = photo->Next()) photos.push_back(photo);
  const std::size_t n = photos.size();
  if (n < 2) {
    m_TimePairSearch.Stop();
    return 0;
  }
  Post(kMsgPairSearch, 0, 5);
  m_ModelOrientation.SetLog(false);
  const double total = double(n) * double(n - 1) / 2.0;
  std::size_t done = 0;
  // A cancel ends both loops, but the pairs accepted so far stay in the table and are counted in
  // the result.
  for (std::size_t i = 0; i < n && !IsCancelled(); ++i) {
    for (std::size_t k = i + 1; k < n && !IsCancelled(); ++k) {
      VxPhoto* left = photos[i];
      VxPhoto* right = photos[k];
      m_ModelOrientation.SetPhotoLeft(left);
      m_ModelOrientation.SetPhotoRight(right);
      const double tolerance = PairSigma(left, right, GetMaxPixelError());
      // A return value of 0 means the relative orientation succeeded; with other values the pair
      // is passed over.
      if (m_ModelOrientation.RobustDoRelor(false, false, tolerance) == 0) {
        // Rejected measurements leave both photos at once, so the pairs tested after this one no
        // longer work with them.
        TakeRejectedImos(left);
        TakeRejectedImos(right);
        const int common = m_ModelOrientation.GetCommonImoCount();
        // The entry is keyed by the number of common measurements and holds the other photo's id;
        // it is made on both photos so that either one can find its partner.
        left->m_RelorNeighbours.emplace(common, static_cast<int>(right->GetId()));
        right->m_RelorNeighbours.emplace(common, static_cast<int>(left->GetId()));
        table.Add(VxIdPair(left->GetId(), right->GetId()));
        Post(kMsgPairAccepted, left->GetId(), right->GetId());
      }
      ++done;
      Post(kMsgPairSearch, 0, static_cast<unsigned int>(double(done) / total * 100.0) + 1);
    }
  }
  m_TimePairSearch.Stop();
  return static_cast<std::uint64_t>(table.Size());
}
