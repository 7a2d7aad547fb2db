/*
 * Adjusts a working copy of the project's block in repeated engine passes, dropping the
 * observations with large residuals between them. DoAutoGlobalOrientation and
 * DoAutoGlobalForSubProject copy the data, intersect the points, free measurement lists and hand
 * over to the base class's pass loop. That loop calls back for each step: RunKavrin computes,
 * RemoveBadImosFromBundleResult judges the result, PrepareRepeatPass feeds it into the next pass
 * and TakeResult moves an accepted one into the project. Two members carry state between these
 * steps: m_LostDefIds passes possibly lost definition points to the next preparation, and
 * m_bProjectImosReleased records that the project's measurement list still has to be rebuilt.
 */
#include "compute/autoorient/VxAutoOrientGlobal.h"

#include "compute/autoorient/VxAutoGlobalRemoval.h"
#include "compute/autoorient/VxAutoOrientContext.h"
#include "compute/autoorient/VxAutoOrientHelpers.h"
#include "compute/autoorient/VxIdMap.h"
#include "core/base/VxLogger.h"
#include "core/base/VxProfiler.h"
#include "core/model/VxImoIndex.h"
#include "core/model/VxPointIdIndex.h"

#include <cmath>
#include <vector>

VxAutoOrientGlobal::VxAutoOrientGlobal(VxProject* project, double sigma, VxPointList* rejectedImos,
                                       VxAutoOrientContext* context)
    : VxOrientProjectUpdate(project),
      VXBundleAdjust(project),
      m_Sigma(sigma),
      m_pRejectedImos(rejectedImos),
      m_pContext(context) {
  SetLogOption(false);
  SetProgressOption(false);
  SetNotifyOption(false);
  // Without a directory nothing is set here, and both entry points return false before they copy
  // any data.
  if (m_pContext && m_pContext->HasEngineDirectory()) SetEngineDirectory(m_pContext->GetEngineDirectory());
}

VxAutoOrientGlobal::~VxAutoOrientGlobal() = default;

bool VxAutoOrientGlobal::GuiShowStatus(const VxBundleStatusInfo&) { return true; }

void VxAutoOrientGlobal::WaitCursor(bool) {}

bool VxAutoOrientGlobal::RunKavrin() {
  if (!m_pContext) return false;
  return KavrinRunnerRanToEnd(m_pContext->RunEngine(VxKavrinLineHandler()));
}

bool VxAutoOrientGlobal::SelectAllValidPhotos() {
  DoSelectAllPhotos();
  SetFlagDlgLokalSystem(m_FlagLokalSystem);
  SetCameraKalibId(static_cast<int>(m_CameraKalibId));
  return true;
}

void VxAutoOrientGlobal::CheckCalibratedCamera() {
  // Switched on first, so that a refusal from an earlier check does not stick. With r0 = 10 an
  // offset of 5.2 in xh or yh switches it off again, while exactly 5 leaves it on.
  SetCameraUpdateOption(true);
  const VxCamera& camera = m_Kalib.GetAdjustedCamera();
  if (std::fabs(camera.xh) > camera.r0 / 2 || std::fabs(camera.yh) > camera.r0 / 2) SetCameraUpdateOption(false);
}

bool VxAutoOrientGlobal::CheckNotValidVwsPoints() { return true; }

void VxAutoOrientGlobal::CreateSubProject() {
  const VxProfiler profiler("VxAutoOrientGlobal::CreateSubProject for Photo %d", static_cast<int>(m_SubProjectPhotoId));
  m_SubProjectPhotoIds.Clear();
}

void VxAutoOrientGlobal::SetScaleDistanceFromLokalSystem() {
  VxBundleAOB* first = GetAobList()->First();
  if (!first) return;
  const VxLokalSystem::Distance& scale = GetProject()->GetLokalSystem().m_Distance[0];
  first->Point1 = scale.m_nPointA;
  first->Point2 = scale.m_nPointB;
  first->Value = scale.m_dLength;
  first->Kind = 123;
  // The distance counts only when both end points are defined; id 0 means no point. The entry's
  // former values are overwritten either way.
  if (scale.m_nPointA != 0 && scale.m_nPointB != 0) first->SetActive(true);
}

bool VxAutoOrientGlobal::DoAutoGlobalOrientation() {
  const bool ok = OrientWholeBlock();
  // Done here and not in OrientWholeBlock, so that its early returns also leave the project with
  // its measurement list. After an accepted result TakeResult has done it already, and the flag
  // turns this call into a no-op.
  RestoreProjectImos();
  return ok;
}

bool VxAutoOrientGlobal::OrientWholeBlock() {
  if (!m_pContext || !m_pContext->HasEngineDirectory()) return false;
  // With m_bReleaseCopies the project's list is taken over, not copied:
  // it is made anew from the photos at the end either way.
  if (!CopyProjectDataToLocalProject(m_bReleaseCopies)) return false;
  // Set right after the copy has taken the list over: the return for fewer than two photos comes
  // before ReleaseProjectImos and still needs the rebuild.
  m_bProjectImosReleased = m_bReleaseCopies;
  CollectPPoints(GetProject()->GetCooList());
  SelectAllValidPhotos();
  if (RemoveDeselPhotos() < 2) return false;
  ReleaseProjectImos();
  // The intersection reads the working measurements, so they may be freed only after it.
  CalcVWS();
  ReleaseWorkingImos();
  // With the default minimum of 6, a block of 6 photos still takes the other branch and 7 photos
  // take this one, which sets up neither control points nor a local system.
  if (m_SubProjectPhotoId != 0 && GetOrientPhotos()->Count() > m_SubProjectMinPhotos) {
    CreateSubProject();
  } else {
    CheckNotValidVwsPoints();
    CollectControlPoints();
    if (CanDoLokalSystem()) {
      if (GetFlagDlgLokalSystem() != 0) {
        // When this returns true, RedefineLokalSystem has already copied the system into the
        // working project and calculated it, so both steps are left out here.
        if (!KeepLokalSystemInBlock()) {
          m_OrientProject.GetLokalSystem() = GetProject()->GetLokalSystem();
          CalcLokalSystem();
        }
      } else {
        RemovePassInfos(GetCooList());
        AddLokalPPoints();
      }
    }
    if (ValidateActiveAOB() == 0 && !TestPInfos()) SetScaleDistanceFromLokalSystem();
  }

  return RunPasses();
}

void VxAutoOrientGlobal::ReleaseWorkingImos() {
  for (VxPhoto* photo = GetOrientPhotos()->First(); photo; photo = photo->Next()) photo->DestroyImo();
  m_OrientProject.GetImoList()->Destroy();
}

void VxAutoOrientGlobal::ReleaseProjectImos() {
  if (!m_bReleaseCopies) return;
  GetProject()->GetImoList()->Destroy();
  m_bProjectImosReleased = true;
}

void VxAutoOrientGlobal::RestoreProjectImos() {
  if (!m_bProjectImosReleased) return;
  GetProject()->CopyPhotoImoToImo(true);
  m_bProjectImosReleased = false;
}

void VxAutoOrientGlobal::TakeResult() {
  if (m_bReleaseCopies) {
    // The count has to be read before the list is emptied; CountBundleObservations answers with it
    // from then on.
    m_ResultObservations = m_BundleImos.Count();
    m_BundleImos.Destroy();
    m_RemovedImos.Destroy();
    // The residuals in a compact table before the project's list is made anew.
    CompactResultResiduals();
  }
  RestoreProjectImos();
  UpdateProject();
  DeleteKavrinFiles();
}

int VxAutoOrientGlobal::CountBundleObservations() const {
  // The initial -1 marks that no count was kept, so a kept count of 0 is still a valid answer.
  return m_ResultObservations >= 0 ? m_ResultObservations : VXBundleAdjust::CountBundleObservations();
}

bool VxAutoOrientGlobal::RunPasses() {
  if (RunPassLoop()) return true;
  // An accepted result has its engine files deleted in TakeResult; this covers the runs that end
  // without one.
  DeleteKavrinFiles();
  return false;
}

// The context is used unchecked: both entry points have returned by now if there is none.
bool VxAutoOrientGlobal::StopPasses() { return m_pContext->IsCancelled(); }

bool VxAutoOrientGlobal::PrepareRepeatPass() {
  // Runs before the limit is tested, so the working copy holds the last pass's orientations and
  // points even when no further pass follows.
  PrepareRedoGlobal();
  if (m_NbrPasses < kMaxPasses) return true;
  // Each pass removes more; a run this long takes what it has.
  VxApplicationLogger::Log(2, "Automatic global orientation: %d passes, the last result is taken", m_NbrPasses);
  return false;
}

bool VxAutoOrientGlobal::DoAutoGlobalForSubProject(unsigned int photoId) {
  const VxProfiler profiler("VxAutoOrientGlobal::DoAutoGlobalForSubProject");
  if (!m_pContext || !m_pContext->HasEngineDirectory()) return false;
  if (!CopyProjectDataToLocalProject()) return false;
  DoSelectAllPhotos();
  // Points seen in enough other photos hold the block; the photo's own
  // points and orientation are adjusted.
  SetControlFromRays(true, kSubProjectMinRays, photoId);
  ReleaseProjectImos();
  CalcVWS();
  ReleaseWorkingImos();
  CheckNotValidVwsPoints();
  // Emptied first, so that the working list holds only the points moved in from the valid ones.
  GetCooList()->Destroy();
  GetValidPointList().MoveTo(GetCooList());
  // Two points held in X, Y and Z give 2 + 2 + 2 = 6 and are enough; a single one gives 3, and the
  // passes are not started.
  const bool ok = GetCountX() + GetCountY() + GetCountZ() >= kSubProjectMinKnown && RunPasses();
  RestoreProjectImos();
  return ok;
}

// The two vectors run in parallel, so an index picked from the squared residuals also names the
// observation.
VXBundleAdjust::eDlgAction VxAutoOrientGlobal::RemoveBadImosFromBundleResult() {
  ++m_NbrPasses;
  // Squared once, so that no residual needs a square root. With m_Sigma = 0.003 the limit is
  // 0.0036 squared, 0.00001296; residuals of 0.003 and 0.002 give 0.000013 and count as too large.
  const double limit = (1.2 * m_Sigma) * (1.2 * m_Sigma);
  std::vector<VxPoint*> observations;
  std::vector<double> squared;
  for (VxPoint* p = m_Result.m_ImageObservations.First(); p; p = p->Next()) {
    observations.push_back(p);
    squared.push_back(p->Dx * p->Dx + p->Dy * p->Dy);
  }
  int collected = 0;
  for (double d : squared) collected += d >= limit;
  if (collected == 0) {
    if (GetCameraKalibId() != 0 && m_Kalib.IsValid()) CheckCalibratedCamera();
    return DlgActionAccept;
  }
  const std::vector<std::size_t> picks = VxAutoGlobalPickRemovals(squared, limit, m_NbrPasses, m_bDoubleRemoval);
  const VxLokalSystem& system = GetProject()->GetLokalSystem();
  // A pass may remove thousands of the block's observations: looked up in
  // an index, not by walking the whole input list for each.
  VxImoIndex inputs;
  if (!picks.empty()) inputs.Build(m_BundleImos);
  for (std::size_t i : picks) {
    VxPoint* observation = observations[i];
    // Unlinked from the result, the observation belongs to this loop, which deletes it at the end,
    // after the last use of its ids.
    m_Result.m_ImageObservations.Subtract(observation);
    // The observation leaves the next pass's input.
    if (VxPoint* input = inputs.Find(observation->GetId(), observation->GetPhotoId())) {
      // The index must forget the entry together with the list; otherwise a later lookup could
      // return a measurement that has already moved to m_RemovedImos.
      inputs.Erase(input);
      m_BundleImos.Subtract(input);
      m_RemovedImos.Add(input);
    }
    // Only noted here, since the point may survive with its other observations; PrepareRedoGlobal
    // tests whether it is really gone.
    if (system.IsUsedInDef(observation->GetId())) m_LostDefIds.Add(observation->GetId());
    delete observation;
  }
  // Without a removal the next pass would adjust the same input again, so the result is accepted
  // although some residuals reach the limit.
  return picks.empty() ? DlgActionAccept : DlgActionRepeat;
}

bool VxAutoOrientGlobal::PrepareRedoGlobal() {
  VxIdMap<VxPoint> resultPhotos(&m_Result.m_Photos);
  for (VxPhoto* photo = GetOrientPhotos()->First(); photo; photo = photo->Next()) {
    const VxPoint* e = resultPhotos.Find(photo->GetId());
    // A photo that the result does not contain keeps its present orientation.
    if (!e) continue;
    photo->SetPosAOR(e->X, e->Y, e->Z);
    photo->SetRotAOR(e->Dx, e->Dy, e->Dz);
    // The result's angles describe the inverse of the rotation the photo stores; for a rotation
    // matrix the transpose is that inverse. It must follow the call that sets the angles.
    photo->SetRotAOR(photo->GetRotAOR().Transpose());
  }
  const VxPointIdIndex working(*GetCooList());
  for (VxPointList* list : {&m_Result.m_NewPoints, &m_Result.m_ControlPoints})
    for (const VxPoint* p = list->First(); p; p = p->Next())
      if (VxPoint* target = working.Find(p->GetId())) {
        target->X = p->X;
        target->Y = p->Y;
        target->Z = p->Z;
      }
  if (!m_LostDefIds.IsEmpty()) {
    bool lost = false;
    for (int i = 0; i < m_LostDefIds.Size(); ++i) lost |= GetProject()->GetCooList()->Find(m_LostDefIds[i]) == nullptr;
    m_LostDefIds.Clear();
    // The local system loses a definition point: defined anew.
    if (lost) RedefineLokalSystem(*GetProject()->GetCooList());
  }
  RemoveSingleImo();
  // Points left with one observation went with it.
  if (GetFlagDlgLokalSystem() != 0) KeepLokalSystemInBlock();
  return true;
}

bool VxAutoOrientGlobal::KeepLokalSystemInBlock() {
  const VxLokalSystem& system = GetProject()->GetLokalSystem();
  eTrafo3DStatus status{};
  // A system never defined is not this step's business.
  if (system.m_nOriginId == 0 || system.IsValid(status, GetCooList(), true)) return false;
  VxApplicationLogger::Log(2, "Automatic global orientation: the local system lost a definition point, defined anew");
  RedefineLokalSystem(*GetCooList());
  return true;
}

// The old system's points leave both lists before the new definition is made. The scale distance
// is read from the project's system and so can be set only after that. Passing scale 0 takes its
// length from the points' present coordinates.
void VxAutoOrientGlobal::RedefineLokalSystem(const VxPointList& points) {
  RemoveLokalPPoints(GetCooList());
  RemoveLokalPPoints(GetProject()->GetCooList());
  DefineLokalSystemFromPoints(GetProject()->GetLokalSystem(), points, 0);
  m_OrientProject.GetLokalSystem() = GetProject()->GetLokalSystem();
  SetScaleDistanceFromLokalSystem();
  CalcLokalSystem();
  RescaleProjectToAob();
}
