// The two long stages of the automatic orientation (image analysis and
// orientation) and the worker threads that run them.

#include "compute/autoorient/VxOrientAuto.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <new>

#include "compute/autoorient/VxAutoOrientHelpers.h"
#include "compute/autoorient/VxAutoOrientRepeat.h"
#include "compute/autoorient/VxAutoRelorModel.h"
#include "compute/autoorient/VxKorrelPairMatchDataBase.h"
#include "compute/matching/VxDetectSignalizedTargets.h"
#include "compute/matching/VxMatchPhotoServices.h"
#include "compute/matching/VxPhotoImageFeatures.h"
#include "compute/orient/VxVorwartsschnitt.h"
#include "core/base/VxLogger.h"
#include "core/base/VxParallelFor.h"
#include "core/base/VxProfiler.h"
#include "core/model/VxPhoto.h"
#include "match/features/VxAttributeImgFeature.h"
#include "match/features/VxDetectFeaturePoints.h"
#include "match/maps/VxAutoMeasureComm.h"

namespace {

// Forward intersections of the densification and of the final points.
constexpr double kDensifyFactor = 1.2;
// Both factors scale GetMaxPixelError(): with an error of 2.0, Densify passes a limit of 2.4 to
// the intersection and the fallback in FinalGlobalOrientation a tighter 2.2.
constexpr double kFinalPointsFactor = 1.1;
constexpr int kVwsTrials = 20;
constexpr double kBadCooBoxFactor = 0.1;
constexpr double kBadCooSigmaFactor = 5.0;
constexpr double kBadCooFraction = 0.05;

}  // namespace

// The switch has no default case, so a value outside the enumeration falls through to "unknown".
// The texts are string literals: callers neither free nor change them.
const char* VxOrientAuto::RunStatusText(eRunStatus status) {
  switch (status) {
    case RunOk: return "finished";
    case RunOutOfMemory: return "not enough memory for the feature points";
    case RunCancelled: return "cancelled";
    case RunEngineMissing: return "the bundle engine could not be started";
  }
  return "unknown";
}

// The loops and stages poll this between steps. It tells that the run must end but records no
// reason; NoteStop does that at the end of a stage. Any status other than RunOk counts, so setting
// m_RunStatus is enough to end the loops.
bool VxOrientAuto::StopRequested() const {
  return IsCancelled() || m_RunStatus != RunOk || m_pContext->IsEngineMissing();
}

// The first reason wins: a run that failed with RunOutOfMemory and is then cancelled stays
// RunOutOfMemory. When nothing is recorded yet, a missing engine goes before a cancel.
void VxOrientAuto::NoteStop() {
  if (m_RunStatus != RunOk) return;
  if (m_pContext->IsEngineMissing())
    m_RunStatus = RunEngineMissing;
  else if (IsCancelled())
    m_RunStatus = RunCancelled;
}

// A project without a file name is skipped silently. A failed write (result 0) is only logged and
// the run goes on, so callers cannot tell whether the file is up to date.
void VxOrientAuto::WriteWorkingProject() {
  if (m_Project.GetProjectFilename().empty()) return;
  if (m_Project.Write() == 0)
    VxApplicationLogger::Log(1, "Automatic orientation: the working project %s could not be written",
                             m_Project.GetProjectFilename().chars());
}

// --- image analysis ----------------------------------------------------------

bool VxOrientAuto::AnalysePhoto(VxPhoto* photo, int& level1, int& level2) {
  // A false result has two meanings, told apart by m_RunStatus: still RunOk means the photo has no
  // usable features, RunOutOfMemory means that both attempts failed. The two counts stay 0 in
  // either case.
  level1 = level2 = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      if (!VxFindOrCreateImgFeature(photo, m_bLowContrast != 0)) return false;
      std::vector<int> counts;
      // Three levels must exist and level 2 must have keypoints, while level 1 may be empty:
      // counts of 500, 0, 40 succeed with level1 = 0 and level2 = 40, but 500, 120, 0 fail.
      if (!VxAttributeImgFeature::GetFeatureLevels(photo, counts) || counts.size() < 3 || counts[2] <= 0) return false;
      level1 = counts[1];
      level2 = counts[2];
      return true;
    } catch (const VxImageFeaturesMemoryLowException&) {
    } catch (const std::bad_alloc&) {}
    // Only a memory exception leads here, as every other path of the try block returns. The
    // photo's own attribute goes first, since it may be half filled, then the features of the
    // other photos, which gives the second attempt the most room. The second failure frees them as
    // well.
    VxAttributeImgFeature::Delete(photo);
    DeleteImageFeatures();
  }
  VxApplicationLogger::Log(1, "Automatic orientation: not enough memory for the feature points of photo %u",
                           photo->GetId());
  // This status makes StopRequested true, which also ends the photo loop of DetectImageFeatures.
  m_RunStatus = RunOutOfMemory;
  return false;
}

// Detects the features photo by photo, notes the photos that gave none in m_LeftOut, and takes
// those out of the project in a second loop. Removal waits until the detection loop is through, so
// that loop can step with Next() over an unchanged list.
void VxOrientAuto::DetectImageFeatures() {
  RemoveUnusablePhotos(false);
  DetectTargets();
  VxAttributeImgFeature::SetDeepMemorySearch(m_bDeepSearch != 0);
  // The detector takes the run's thread count; the stored setting stays.
  const VxDetectFeaturePoints::ScopedNbrCPU threads(m_NbrThreads);
  m_TimeFeatures.Start();
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo && !StopRequested(); photo = photo->Next()) {
    if (!IsUsablePhoto(photo, false)) continue;
    Post(kMsgPhotoAnalysis, photo->GetId(), 0);
    int level1 = 0, level2 = 0;
    const bool found = AnalysePhoto(photo, level1, level2);
    // A photo is noted as left out only when it really has no features. After a cancel or a memory
    // failure a false result says nothing about the photo, and noting it would mark it for
    // deletion below.
    if (!IsCancelled() && found)
      Post(kMsgPhotoFeatures, static_cast<unsigned int>(level1), static_cast<unsigned int>(level2));
    else if (!found && m_RunStatus == RunOk && !IsCancelled())
      m_LeftOut[photo->GetId()] = "no feature points (image missing or unreadable)";
    // The keypoint file stays on disk for the later stages.
    m_Features.Release(photo);
    VxAttributeImgFeature::Delete(photo);
  }
  m_TimeFeatures.Stop();
  Post(kMsgFeaturesDone, 0, 0);
  // Photos without features join no pair: they leave the run.
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo && !StopRequested();) {
    // The successor is read first because the photo may be deleted in this round.
    VxPhoto* next = photo->Next();
    if (m_LeftOut.count(photo->GetId()) != 0) {
      // Forget and Subtract come before the delete: both work on the photo's pointer, and neither
      // the feature access nor the photo list may keep it once the object is gone.
      m_Features.Forget(photo);
      m_Project.GetPhotoList()->Subtract(photo);
      delete photo;
    }
    photo = next;
  }
  RemoveUnusablePhotos(true);
  VxProfilerSum::Dump();
  NoteStop();
}

// Gives every photo its signalised targets as measurements, restored from an earlier detection
// where possible and detected anew otherwise. Photos are spread over the threads, and a cancel is
// noticed between two photos, not within one.
void VxOrientAuto::DetectTargets() {
  if (!m_bDetectTargets) return;
  const VxProfiler profiler(String("VxOrientAuto::DetectTargets"));
  std::vector<VxPhoto*> photos;
  // The linked photo list is copied into a vector because the parallel loop hands out index
  // ranges.
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo; photo = photo->Next()) photos.push_back(photo);
  // Restoring a photo's targets and loading its image share one lock;
  // the detection itself runs on each thread's own photo.
  std::mutex loadMutex;
  VxMatchPhotoServices& services = VxMatchPhotoServices::Get();
  VxParallelFor(std::max(m_NbrThreads, 1), static_cast<std::ptrdiff_t>(photos.size()),
                [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
                  for (std::ptrdiff_t i = begin; i < end; ++i) {
                    if (IsCancelled()) return;
                    VxPhoto* photo = photos[static_cast<std::size_t>(i)];
                    const auto start = std::chrono::steady_clock::now();
                    VxDetectSignalizedTargets targets;
                    targets.m_photo = photo;
                    // Carries the decision out of the locked block, so that the slow Detect runs
                    // without holding the mutex and the threads do not wait for each other's
                    // detection.
                    bool detect = false;
                    {
                      const std::lock_guard<std::mutex> lock(loadMutex);
                      if (!targets.RestoreTargets()) {
                        bool loaded = false;
                        services.FindOrLoadImage(photo, loaded);
                        detect = true;
                      }
                    }
                    Post(kMsgTargetsBegin, photo->GetId(), 0);
                    if (detect) targets.Detect();
                    // The ids get no offset here. OrientPairMatches uses kTargetIdOffset instead,
                    // because its measurement ids below that offset are match indices.
                    targets.AssignTargetsAsImo(0);
                    {
                      const std::lock_guard<std::mutex> lock(loadMutex);
                      // An image that a view is showing stays loaded. Releasing takes the same
                      // lock as loading, so the two never overlap.
                      if (!services.IsShownInView(photo)) services.ReleaseImage(photo);
                    }
                    const double seconds =
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                    PublishTargetIds(photo);
                    // The time is sent in whole milliseconds, the fraction cut off: 1.2507 s
                    // becomes 1250. It includes loading the image and any wait for the lock.
                    Post(kMsgTargetsDone, photo->GetId(), static_cast<unsigned int>(seconds * 1000.0));
                  }
                });
}

// --- orientation -------------------------------------------------------------

void VxOrientAuto::EndWithoutPairs() {
  // Also the way out for a cancel or a failure in DoOrient. m_bNoPairs makes DoOrient skip the
  // densification, the final orientation and the GPS step.
  Post(kMsgNoPairs, 0, 0);
  m_Project.GetCooList()->Destroy();
  m_bNoPairs = true;
}

// Takes the project back to the state before a pass: no object points, no orientations, and only
// the measurements saved in m_PassStartImos. Call KeepBestPass first if the result is still
// wanted.
void VxOrientAuto::ClearPassResult() {
  m_Project.DestroyImo();
  m_Project.GetCooList()->Destroy();
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo; photo = photo->Next()) {
    photo->DestroyImo();
    photo->SetHasAOR(false);
    const auto start = m_PassStartImos.find(photo->GetId());
    // Copied, not moved, because each further pass needs the same start. The map is filled only
    // for a repeated run on existing measurements; otherwise the photos start the next pass empty.
    if (start != m_PassStartImos.end()) start->second.CopyTo(photo->GetImoList());
  }
  m_ModelOrientation.Reset();
}

// Takes a full copy of the pass result for RestoreBestPass. The copy is built in a local object
// and replaces m_pBestPass as the last step, so running out of memory halfway leaves the earlier
// best pass intact.
void VxOrientAuto::KeepBestPass() {
  auto best = std::make_unique<BestPass>();
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo; photo = photo->Next()) {
    auto copy = std::make_unique<VxPhoto>(*photo);
    // The attributes, among them the keypoint features, are no part of the result and would only
    // cost memory in the copy.
    copy->GetAttributeList()->Destroy();
    best->photos.emplace(photo->GetId(), std::move(copy));
    photo->GetImoList()->CopyTo(&best->photoImos[photo->GetId()]);
  }
  best->points = *m_Project.GetCooList();
  best->projectImos = *m_Project.GetImoList();
  best->lokalSystem = m_Project.GetLokalSystem();
  best->weakImos = m_ModelOrientation.m_WeakImos;
  best->thinnedImos = m_ModelOrientation.m_ThinnedImos;
  best->relorRejectedImos = m_ModelOrientation.m_RelorRejectedImos;
  best->sigma0 = m_ModelOrientation.m_Sigma0;
  best->oriented = m_ModelOrientation.m_NbrOriented;
  best->objPoints = m_ModelOrientation.m_NbrObjPoints;
  best->bestRestored = m_ModelOrientation.WasBestRestored();
  best->acceptedPairs = m_AcceptedPairs;
  best->modelPhotos = m_ModelPhotos;
  m_pBestPass = std::move(best);
}

// Counterpart of KeepBestPass; a field added to one belongs in the other. Works once per snapshot,
// because the photo measurements are moved out of it. Does nothing without a snapshot.
void VxOrientAuto::RestoreBestPass() {
  if (!m_pBestPass) return;
  BestPass& best = *m_pBestPass;
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo; photo = photo->Next()) {
    const auto saved = best.photos.find(photo->GetId());
    // A photo the snapshot does not know keeps its present state.
    if (saved == best.photos.end()) continue;
    const VxPhoto& from = *saved->second;
    photo->SetPosAOR(from.GetPosAOR());
    photo->SetRotAOR(from.GetRotAOR());
    photo->SetHasAOR(from.HasAOR());
    photo->SetCamera(from.GetCamera());
    photo->m_RelorNeighbours = from.m_RelorNeighbours;
    // The last pass's measurements must go first, or the list would hold those of two passes.
    photo->DestroyImo();
    best.photoImos[photo->GetId()].MoveTo(photo->GetImoList());
  }
  *m_Project.GetCooList() = best.points;
  *m_Project.GetImoList() = best.projectImos;
  m_Project.GetLokalSystem() = best.lokalSystem;
  // The snapshot's bestRestored is not written back to the model orientation; DoOrient reads it
  // from the snapshot itself.
  m_ModelOrientation.m_WeakImos = best.weakImos;
  m_ModelOrientation.m_ThinnedImos = best.thinnedImos;
  m_ModelOrientation.m_RelorRejectedImos = best.relorRejectedImos;
  m_ModelOrientation.m_Sigma0 = best.sigma0;
  m_ModelOrientation.m_NbrOriented = best.oriented;
  m_ModelOrientation.m_NbrObjPoints = best.objPoints;
  m_AcceptedPairs = best.acceptedPairs;
  m_ModelPhotos = best.modelPhotos;
}

// Gives measurements that were set aside back to the photos and then filters the rays with a
// robust intersection. Density 1 gives back the thinned and the rejected ones, density 2 and above
// the weak ones too.
void VxOrientAuto::Densify() {
  VxAutoModelOrientation& model = m_ModelOrientation;
  if (m_Density >= 2) m_Project.MoveToPhotoImo(&model.m_WeakImos);
  m_Project.MoveToPhotoImo(&model.m_ThinnedImos);
  // The flag has to be set before the move: afterwards these measurements stand among the others
  // in the photos' lists and could no longer be picked out.
  for (VxPoint* imo = model.m_RelorRejectedImos.First(); imo; imo = imo->Next()) imo->SetFlag(kGivenBackFlag);
  m_Project.MoveToPhotoImo(&model.m_RelorRejectedImos);
  Post(kMsgDensify, 0, 0);
  // Only the rays are cleaned here: the points come from the final
  // global orientation.
  VxVorwartsschnitt intersection(&m_Project);
  // Receives the intersected points only for the call and is dropped on return; the project's own
  // points are not touched here.
  VxPointList points;
  intersection.RobustCalcVWS(true, kDensifyFactor * GetMaxPixelError(), model.m_RelorRejectedImos, &points, nullptr,
                             kVwsTrials, false, true);
  intersection.RemoveBadCooFromRobustRelorResult(model.m_RelorRejectedImos, kBadCooBoxFactor, kBadCooSigmaFactor,
                                                 kBadCooFraction);
}

void VxOrientAuto::ReleaseSetAsideImos() {
  // Measurements the block growth set aside and no later stage gives back
  // leave memory before the densification fills the photos again.
  VxAutoModelOrientation& model = m_ModelOrientation;
  // These limits mirror Densify and must change with it: density 0 frees both lists, density 1
  // only the weak measurements, density 2 neither. m_RelorRejectedImos is kept at any density, as
  // the later steps still use it.
  if (m_Density < 2) model.m_WeakImos.Destroy();
  if (m_Density < 1) model.m_ThinnedImos.Destroy();
  model.m_RejectedImos.Destroy();
  // No pass rolls back any more: the copy of the block's points goes.
  model.m_OriCache.ForgetLastState();
}

// Checks the local system against the points that are really measured and defines it anew only
// when it is not valid for them. Must run while the project still has its points, so before
// FinalGlobalOrientation destroys them.
void VxOrientAuto::KeepLokalSystemDefinable() {
  // Number of measurements per point id, counted over oriented photos only.
  std::map<unsigned int, int> rays;
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo; photo = photo->Next())
    if (photo->HasAOR())
      for (const VxPoint* imo = photo->GetImoList()->First(); imo; imo = imo->Next()) ++rays[imo->GetId()];
  VxPointList measured;
  // A point needs two rays: id 17 measured in two oriented photos is copied, an id measured in one
  // is not. An id without any measurement reads as 0 from the map and drops out too.
  for (const VxPoint* point = m_Project.GetCooList()->First(); point; point = point->Next())
    if (rays[point->GetId()] >= 2) measured.Add(new VxPoint(*point));
  VxLokalSystem& system = m_Project.GetLokalSystem();
  eTrafo3DStatus status{};
  if (!system.IsValid(status, &measured, false)) DefineLokalSystemFromPoints(system, measured, 0.0);
}

void VxOrientAuto::FinalGlobalOrientation(bool bestRestored) {
  VxPointList* points = m_Project.GetCooList();
  if (points->Count() > 0) WriteWorkingProject();
  // Thin clouds keep the block's points, unless the block orientation
  // came back to an earlier state: its points belong to another one.
  if (m_Density >= 1 || points->Count() == 0 || bestRestored) {
    Post(kMsgGlobal, 0, 0);
    KeepLokalSystemDefinable();
    points->Destroy();
    m_ModelOrientation.RunGlobalOrientation(0.0, true, 0);
  }
  // Fallback for a global orientation that left no points: they are intersected directly from the
  // rays. Thin clouds that kept the block's points skip this as well, since their list is not
  // empty.
  if (points->Count() == 0 && !StopRequested()) {
    // Notification stays off until the bad points are removed again, so the list is not announced
    // in its intermediate states.
    points->SetNotify(false);
    VxVorwartsschnitt intersection(&m_Project);
    intersection.RobustCalcVWS(true, kFinalPointsFactor * GetMaxPixelError(), m_ModelOrientation.m_RelorRejectedImos,
                               points, nullptr, kVwsTrials, false, true);
    intersection.RemoveBadCooFromRobustRelorResult(m_ModelOrientation.m_RelorRejectedImos, kBadCooBoxFactor,
                                                   kBadCooSigmaFactor, kBadCooFraction);
    points->SetNotify(true);
  }
}

void VxOrientAuto::OrientBlock(VxAutoRelorModel& model, unsigned int pass) {
  m_ModelOrientation.DoAutoOrientation(model, pass);
}

// Repeats passes of pair search, correlation and block orientation until VxAutoOrientRepeat says
// Done or GaveUp, then refines the chosen result. A stop during the passes leaves through
// EndWithoutPairs; one after them skips the remaining steps but keeps what is there.
void VxOrientAuto::DoOrient() {
  // The keypoint trees and the other parallel loops of this thread (the
  // pair windows, the relative orientations, the model's check of many
  // photos) take the orientation's thread count.
  const VxParallelCountScope threads(m_NbrThreads);
  const int n = m_Project.GetPhotoList()->Count();
  if (n > kClearMemoryAbove && !m_bMemoryCleared) ClearMemory();
  m_RepeatPercent = std::min(m_RepeatPercent, 100.0);
  VxAutoOrientRepeat repeat(n, m_RepeatPercent, m_bRepeatUntil != 0);
  m_bNoPairs = false;
  m_BestOrientedCount = 0;
  m_pBestPass.reset();
  m_PassStartImos.clear();
  // ClearPassResult destroys all measurements between passes. Existing ones cannot be made again
  // from the pair data, so a repeated run needs this copy.
  if (m_bUseExistingImos && m_bRepeatUntil)
    for (VxPhoto* photo = m_Project.FirstPhoto(); photo; photo = photo->Next())
      photo->GetImoList()->CopyTo(&m_PassStartImos[photo->GetId()]);
  m_CameraDataDB.BuildDataBase(m_Project.GetPhotoList());
  VxKorrelPairMatchDataBase& matchDataBase = GetGlobalKorrelPairMatchDataBase();
  bool bestRestored = false;

  bool done = false;
  for (unsigned int pass = 0; !done; ++pass) {
    // m_Pass goes into PairSeed when pairs are planned, so each pass gives its pairs the seeds of
    // that pass.
    m_Pass = pass;
    // The orientation clock stands still during pair search and correlation and runs again from
    // the creation of the project measurements.
    m_TimeOrient.Stop();
    if (m_bUseExistingImos)
      DoFastRelorProjectWithExistingImos();
    else
      DoFastRelorProject();
    // Saved before the correlation starts, so the answers of the fast check survive a cancel in
    // the next stage.
    matchDataBase.Save();
    const VxIdPairTable& pairs = m_Project.GetAutoOrientRelorPair();
    if (pairs.IsEmpty() || StopRequested()) {
      EndWithoutPairs();
      break;
    }
    VxAutoRelorModel model(pairs);
    Post(kMsgModel, static_cast<unsigned int>(model.m_NbrModelPhotos),
         static_cast<unsigned int>(model.m_NbrInputPhotos));
    if (!m_bUseExistingImos && !StopRequested()) {
      DoKorrelRelor(model);
      matchDataBase.Save();
    }
    // Existing measurements need no correlation: all pairs of the fast check count as accepted.
    if (m_bUseExistingImos) {
      model.Calc(pairs);
      m_AcceptedPairs = pairs;
    }
    m_ModelPhotos = model.m_ModelPhotos;
    m_TimeOrient.Start();
    if (!m_bUseExistingImos && !StopRequested()) {
      CreateProjectImos(model);
      if (m_bDeleteFeatures) DeleteImageFeatures();
      // Written here only until some pass has improved the result. From then on the working file
      // holds the best pass, which the GaveUp case relies on.
      if (m_BestOrientedCount == 0) WriteWorkingProject();
    }
    if (!StopRequested()) OrientBlock(model, pass);
    if (StopRequested()) {
      // A cancel or a failure ends the run as one without pairs.
      EndWithoutPairs();
      break;
    }
    const int oriented = static_cast<int>(m_ModelOrientation.m_NbrOriented);
    switch (repeat.AfterPass(oriented)) {
      case VxAutoOrientRepeat::Done:
        WriteWorkingProject();
        bestRestored = m_ModelOrientation.WasBestRestored();
        done = true;
        break;
      case VxAutoOrientRepeat::Improved:
        WriteWorkingProject();
        m_BestOrientedCount = oriented;
        // The order matters: ClearPassResult wipes what KeepBestPass copies.
        KeepBestPass();
        ClearPassResult();
        break;
      case VxAutoOrientRepeat::Unchanged:
        // Every pass starts from the same state: the cached pair data.
        ClearPassResult();
        break;
      case VxAutoOrientRepeat::GaveUp:
        // The best pass goes on (the working file holds it already);
        // a last pass that was the best is still in memory.
        bestRestored = m_ModelOrientation.WasBestRestored();
        if (!repeat.LastPassWasBest() && m_pBestPass) {
          // The flag must come from the snapshot, as m_ModelOrientation still describes the last
          // pass.
          bestRestored = m_pBestPass->bestRestored;
          RestoreBestPass();
        } else {
          WriteWorkingProject();
        }
        done = true;
        break;
    }
  }
  m_pBestPass.reset();
  m_PassStartImos.clear();
  m_Pass = 0;

  if (!m_bNoPairs) {
    // Runs before Densify so that memory is free when the measurements return, and after the loop
    // because no pass needs the lists any more.
    ReleaseSetAsideImos();
    if (m_Density >= 1 && !StopRequested()) Densify();
    if (!StopRequested()) FinalGlobalOrientation(bestRestored);
    if (!StopRequested()) {
      SetCooColour();
      if (m_Project.GetCooList()->Count() > 0) WriteWorkingProject();
    }
    // Comes last, after the project was written in its local coordinates. The file is replaced
    // only when the transformation reports success.
    if (!StopRequested() && m_bUseGPS && m_GPSHelper.IsValid() && m_GPSHelper.TransformToGPSCoord(&m_Project))
      WriteWorkingProject();
    m_TimeOrient.Stop();
  }
  NoteStop();
  RestoreMemory();
}

// --- worker threads ----------------------------------------------------------

int VxOrientAuto::NiceOfPriority(int priority) {
  // Tested from the lowest priority up: -15 gives 19, -7 gives 10, -1 gives 5, and 0 or higher
  // gives 0, never a negative nice value.
  if (priority <= -15) return 19;
  if (priority <= -2) return 10;
  if (priority == -1) return 5;
  return 0;
}

// The worker never takes a higher priority than the starting thread had: a
// program started niced stays niced even where the privilege to raise the
// priority exists (root).
void VxOrientAuto::LaunchThread(unsigned int (*proc)(VxOrientAuto*)) {
  // The thread works on this object, which must therefore live until WaitForThread has returned.
  m_Worker.Start([this, proc] { proc(this); }, NiceOfPriority(m_ThreadPriority));
}

unsigned int VxOrientAuto::StartFeatureDetectThread(VxMsgTarget* target) {
  // Blocks until an earlier stage has ended. This must come before SetHWnd, which clears the
  // cancel flag: otherwise a stage still running would lose its cancel.
  WaitForThread();
  if (m_pComm) m_pComm->SetHWnd(target);
  LaunchThread(&FeatureDetectThreadProc);
  return 1;
}

unsigned int VxOrientAuto::StartOrientThread(VxMsgTarget* target) {
  WaitForThread();
  if (m_pComm) m_pComm->SetHWnd(target);
  LaunchThread(&OrientThreadProc);
  return 1;
}

void VxOrientAuto::WaitForThread() { m_Worker.Join(); }

// Runs a stage and turns the two memory exceptions into a run status, since an exception leaving a
// thread function would terminate the process. Exceptions of other types are not caught here.
void VxOrientAuto::RunStage(void (VxOrientAuto::*stage)()) {
  // Memory that runs out where no step expects it ends the stage like a
  // second memory failure: the thread still ends with 1424, the process
  // goes on.
  try {
    (this->*stage)();
  } catch (const std::bad_alloc&) {
    m_RunStatus = RunOutOfMemory;
  } catch (const VxImageFeaturesMemoryLowException&) {
    m_RunStatus = RunOutOfMemory;
  }
  // Reached also without an exception, when the stage itself set the status, as AnalysePhoto does.
  if (m_RunStatus == RunOutOfMemory)
    VxApplicationLogger::Log(1, "Automatic orientation: the run ended for lack of memory");
}

// The start cleared the cancel flag (SetHWnd); the procedures leave it, so a
// cancel asked for while a thread starts is not lost.
unsigned int VxOrientAuto::FeatureDetectThreadProc(VxOrientAuto* orient) {
  VxAutoMeasureComm* comm = orient->m_pComm;
  if (comm) comm->m_Running = 1;
  // The matching Stop is in OrientThreadProc, so the total covers both stages and the time between
  // them.
  orient->m_TimeTotal.Start();
  orient->RunStage(&VxOrientAuto::DetectImageFeatures);
  // Cleared before the message goes out, so a receiver of kMsgFinished already finds the run
  // marked as ended.
  if (comm) comm->m_Running = 0;
  orient->Post(kMsgFinished, 0, 0);
  return 1;
}

unsigned int VxOrientAuto::OrientThreadProc(VxOrientAuto* orient) {
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  VxAutoMeasureComm* comm = orient->m_pComm;
  if (comm) comm->m_Running = 1;
  orient->RunStage(&VxOrientAuto::DoOrient);
  // The stage freed its copies of the measurements in this thread's
  // malloc arena, where the caller's thread cannot use them again: their
  // pages go back to the system before the result moves on.
  ::malloc_trim(0);
  orient->m_TimeTotal.Stop();
  if (comm) comm->m_Running = 0;
  orient->Post(kMsgFinished, 0, 0);
  return 1;
}
