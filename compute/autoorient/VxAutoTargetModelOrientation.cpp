/*
 * Grows a block of oriented photos from pairwise relative orientations.
 * FindAllRelorAndCalcAutoRelorModel has to run first: it fills m_Model and sets the pixel
 * tolerance that OrientModelChain and AddPhotoPairTarget then rely on. Each pair added goes
 * through RunGlobalOrientationTarget, which leaves its sigma in m_Sigma0, and m_OriCache uses that
 * value to decide whether the block is kept or rolled back. The loops ask for cancellation between
 * pairs, so a stop leaves the work done so far in place.
 */
#include "compute/autoorient/VxAutoTargetModelOrientation.h"

#include "compute/autoorient/VxAutoOrientGlobal.h"
#include "compute/autoorient/VxAutoOrientHelpers.h"
#include "compute/autoorient/VxPlacementUndo.h"
#include "compute/project/VxProject.h"
#include "core/base/VxProfiler.h"

#include <algorithm>

VxAutoTargetModelOrientation::VxAutoTargetModelOrientation(VxProject* project, VxAutoOrientContext* context)
    : VxOrientProjectUpdate(project), VxAutoModelOrientationBase(project, context) {
  m_MaxPixelError = kCalibratePixelError;
}

VxAutoTargetModelOrientation::~VxAutoTargetModelOrientation() = default;

void VxAutoTargetModelOrientation::Reset() {
  m_Model = VxAutoRelorModel();
  VxAutoModelOrientationBase::Reset();
}

bool VxAutoTargetModelOrientation::FindAllRelorAndCalcAutoRelorModel() {
  const VxProfiler profiler("VxAutoTargetModelOrientation::FindAllRelorAndCalcAutoRelorModel");
  // m_bCalibrate must be set before this call, since the tolerance chosen here also serves the
  // later AddPhotoPairTarget calls.
  m_MaxPixelError = m_bCalibrate ? kCalibratePixelError : kPixelError;
  m_Model.m_BestPair = VxIdPair();
  VxIdPairTable pairs;
  VxProject* project = GetProject();
  int best = 0;
  // The right photo starts after the left one, so each pair is tried once: 4 photos give 6 pairs.
  for (VxPhoto* left = project ? project->FirstPhoto() : nullptr; left && !IsCancelled(); left = left->Next())
    for (VxPhoto* right = left->Next(); right && !IsCancelled(); right = right->Next()) {
      SetPhotoLeft(left);
      SetPhotoRight(right);
      SetLog(false);
      if (RobustDoRelor(false, false, PairSigma(left, right, m_MaxPixelError)) != 0) continue;
      // The number of model points ranks the pair. A tie keeps the earlier pair, and a pair
      // without model points cannot become the best.
      const int n = GetModellList()->Count();
      MoveRejectedImos(left->GetImoList(), &m_RelorRejectedImos);
      MoveRejectedImos(right->GetImoList(), &m_RelorRejectedImos);
      const VxIdPair pair(left->GetId(), right->GetId());
      pairs.Add(pair);
      Post(kMsgPairAccepted, left->GetId(), right->GetId());
      if (n > best) {
        best = n;
        m_Model.m_BestPair = pair;
      }
    }
  // After a cancel the model is still built, from the pairs accepted up to then.
  m_Model.Calc(pairs);
  return true;
}

// With count 5 and start 2 the order is 2, 3, 4, 2, 1, 0. The start index is tried in both
// directions, so it is listed twice in failed when both attempts fail.
void VxAutoTargetModelOrientation::SweepChain(int count, int start, const std::function<bool(int)>& tryPair,
                                              const std::function<bool()>& stop, TVxArray<unsigned int>& failed) {
  failed.Clear();
  if (count <= 0) return;
  // The empty chain has to be turned away before this, as std::clamp is undefined when the upper
  // bound is below the lower one.
  start = std::clamp(start, 0, count - 1);
  auto attempt = [&](int i, TVxArray<unsigned int>& into) {
    if (!tryPair(i)) into.Add(static_cast<unsigned int>(i));
  };
  for (int i = start; i < count && !stop(); ++i) attempt(i, failed);
  for (int i = start; i >= 0 && !stop(); --i) attempt(i, failed);

  // A pair that failed may fit once its neighbours are in the block.
  const int passes = failed.Size();
  for (int pass = 0; pass < passes && !failed.IsEmpty() && !stop(); ++pass) {
    // A copy is walked because failed is refilled during the pass.
    TVxArray<unsigned int> retry = failed;
    failed.Clear();
    for (int k = 0; k < retry.Size(); ++k) {
      if (stop()) {
        // The pairs not tried again stay failed.
        for (int rest = k; rest < retry.Size(); ++rest) failed.Add(retry[rest]);
        break;
      }
      attempt(static_cast<int>(retry[k]), failed);
    }
    // A pass that does not shorten the list ends the retries: failures going 4, 2, 2 stop after
    // the second pass.
    if (failed.Size() >= retry.Size()) break;
  }
}

bool VxAutoTargetModelOrientation::OrientModelChain() {
  m_NbrModelPhotos = static_cast<unsigned int>(m_Model.m_ModelPhotos.Size());
  const VxIdPairTable& chain = m_Model.m_ModelChain;
  if (chain.IsEmpty()) return false;
  Post(kMsgAddPair, 0, 0);
  int start = 0;
  // The best pair may lie outside the largest group; the sweep then starts at index 0.
  for (int i = 0; i < chain.Size(); ++i)
    if (chain[i] == m_Model.m_BestPair) {
      start = i;
      break;
    }
  auto tryPair = [&](int i) {
    const VxIdPair& pair = chain[i];
    Post(kMsgAddPair, pair.GetFirst(), pair.GetSecond());
    return AddPhotoPairTarget(static_cast<int>(pair.GetFirst()), static_cast<int>(pair.GetSecond()));
  };
  SweepChain(
      chain.Size(), start, tryPair, [this] { return IsCancelled(); }, m_Model.m_Ids);
  // True means the sweep was made, not that every pair fitted; the indices that failed are in
  // m_Model.m_Ids.
  return true;
}

bool VxAutoTargetModelOrientation::AddPhotoPairTarget(int idA, int idB) {
  VxProject* project = GetProject();
  // Negative ids are refused here because the casts below would turn them into large unsigned ids.
  if (!project || idA < 0 || idB < 0) return false;
  VxPhoto* left = project->FindPhoto(static_cast<unsigned int>(idA));
  VxPhoto* right = project->FindPhoto(static_cast<unsigned int>(idB));
  if (!left || !right) return false;
  // This also makes the sweep's second visit to the start pair cheap once that pair is in the
  // block.
  if (left->HasAOR() && right->HasAOR()) return true;
  SetLog(false);
  SetPhotoLeft(left);
  SetPhotoRight(right);
  const double sigma = PairSigma(left, right, m_MaxPixelError);
  if (RobustDoRelor(false, false, sigma) != 0) return false;
  // Has to be created before AddModelToBlock, so that it holds the state from before the
  // placement.
  VxPlacementUndo undo(project, left, right, &m_RejectedImos);
  if (!AddModelToBlock()) {
    undo.Restore();
    return false;
  }
  const bool ok = RunGlobalOrientationTarget(sigma, false);
  // m_Sigma0 was just set by the global orientation, even if that failed. The cache takes the new
  // state only when it improved and the run succeeded.
  if (!m_OriCache.IsImproved(project, m_Sigma0))
    m_OriCache.RestoreOrientation(project);
  else if (ok)
    m_OriCache.SaveOrientation(project, m_Sigma0);
  // True even after a rollback, so the sweep does not list the pair for another try.
  return true;
}

bool VxAutoTargetModelOrientation::WillCalibrate() {
  VxProject* project = GetProject();
  if (!project || !m_bCalibrate || m_CalibCameraId == 0) return false;
  // The driver can calibrate a camera the project knows.
  if (!project->GetCameraList()->Find(m_CalibCameraId)) return false;
  // The first pair gives only two oriented photos, so calibration can start with the third.
  return VxCountOrientedPhotos(project) >= static_cast<int>(kMinCalibrationPhotos);
}

bool VxAutoTargetModelOrientation::RunGlobalOrientationTarget(double sigma, bool doubleRemoval) {
  VxProject* project = GetProject();
  if (!project) return false;
  if (sigma == 0.0) sigma = MeanPhotoSigma();
  project->CopyPhotoImoToImo(true);

  // The tolerance is widened by a fifth: a sigma of 0.010 is passed on as 0.012.
  VxAutoOrientGlobal global(project, 1.2 * sigma, &m_RelorRejectedImos, GetContext());
  global.m_bDoubleRemoval = doubleRemoval;
  global.m_FlagLokalSystem = 1;
  // Asked once before the run and kept, because the run can change the number of oriented photos
  // and the result below must be judged by the same answer.
  const bool calibrate = WillCalibrate();
  global.m_CameraKalibId = calibrate ? m_CalibCameraId : 0;
  const bool ok = global.DoAutoGlobalOrientation();

  // A failed run or an invalid camera leaves the calibration of an earlier run in place.
  if (ok && calibrate && global.GetKalibCamera().IsValid()) {
    m_bCameraCalibrated = true;
    m_KalibCamera = global.GetKalibCamera();
    m_KalibQuality.CalcQuality(&global);
    // The driver ends with this call.
    m_KalibQuality.m_pDriver = nullptr;
  }
  // From here on the values are taken over whether or not the run succeeded; AddPhotoPairTarget
  // compares this sigma in both cases.
  m_Sigma0 = global.GetResult().m_dSigma0;
  m_Sigma0b = global.GetResult().m_dSigma0Photos;
  m_GlobalQuality = global.GetGlobalQuality();
  m_NbrObjPoints = static_cast<unsigned int>(project->GetCooList()->Count());
  m_NbrOriented = static_cast<unsigned int>(VxCountOrientedPhotos(project));
  return ok;
}
