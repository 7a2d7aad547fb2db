// The bundle driver's run: the sequence of DoBundle, the engine files of a
// pass and the removal of single observations (VXBundleAdjust.h).

#include <algorithm>
#include <filesystem>
#include <vector>

#include "compute/orient/KavrinProjectInput.h"
#include "compute/orient/VXBundleAdjust.h"
#include "compute/orient/VxBundleDeleteObserver.h"
#include "core/base/VxLogger.h"
#include "core/model/VxPointIdIndex.h"

namespace {

// Every file an engine run can leave behind.
const char* const kEngineFiles[] = {
    "KAVRIN.ADJ", "KAVRIN.IMS", "KAVRIN.FOR", "KAVRIN.MSG", "KAVRIN.PAR", "KAVRIN.GPS", "KAVRIN.OR",
    "KAVRIN.GPU", "KAVRIN.ORU", "FOR015",     "FOR016",     "FOR017",     "FOR019",     "KAVRIN.PHO",
    "KAVRIN.OPT", "KAVRIN.EOR", "KAVRIN.CCP", "KAVRIN.JCP", "KAVRIN.AOB", "KAVRIN.CAM", "KAVRIN.MSG.TMP",
};

// The deletion links of the result dialog, for as long as it runs.
class ResultDialogLinks {
 public:
  // Two observers watch the same result list: an image observation deleted in the dialog is copied
  // to the deleted list and taken out of the working list, so the next pass runs without it. A
  // deleted distance is carried over to the distance list in the same way.
  ResultDialogLinks(VxBundleAdjustResult& result, VxPointList& deleted, VxPointList& working,
                    VxBundleAOBList& distances)
      : m_Deleted(&result.m_ImageObservations, &deleted, VxCoordDeleteObserver::CopyToTarget),
        m_Working(&result.m_ImageObservations, &working, VxCoordDeleteObserver::RemoveFromTarget),
        m_Distances(&result.m_Distances, &distances) {}

 private:
  VxCoordDeleteObserver m_Deleted;
  VxCoordDeleteObserver m_Working;
  VxAOBDeleteObserver m_Distances;
};

}  // namespace

bool VXBundleAdjust::DoBundle() {
  bool success = false;
  // Every exit goes through this lambda, so the engine files are removed after failure and success
  // alike. It captures success by reference and therefore returns the value at the time of the
  // call.
  auto end = [&] {
    DeleteKavrinFiles();
    return success;
  };
  if (!CopyProjectDataToLocalProject()) return end();
  CollectPPoints(GetProject()->GetCooList());
  if (!DlgSelPhotos()) return end();
  if (RemoveDeselPhotos() < 2) return end();
  CalcVWS();
  if (!TestNotValidVWS()) return end();
  // This empties m_ValidPoints into the working coordinates, so the review of rejected points must
  // be finished: the points kept there are added to m_ValidPoints.
  CollectControlPoints();
  CountPInfos();
  if (!TestPInfos()) {
    if (GetFlagDlgLokalSystem() != 0) {
      if (!DlgSelKoordSys() || !CalcLokalSystem()) return end();
    } else {
      // Unlike CalcLokalSystem, this branch transforms no coordinates and only sets control flags.
      // With all three points present and valid modes these fix 3 + 2 + 1 = 6 coordinates, which
      // leaves the scale open for a distance.
      GuiShowStatus(VxBundleStatusInfo(BundleStatusTooFewControl));
      RemovePassInfos(GetCooList());
      AddLokalPPoints();
    }
  }
  const int distances = ValidateActiveAOB();
  if ((GetFlagDlgAob() != 0 || (distances == 0 && !TestPInfos())) && !DlgAob()) return end();

  success = RunPassLoop();
  return end();
}

bool VXBundleAdjust::RunPassLoop() {
  for (int pass = 1;; ++pass) {
    if (StopPasses()) return false;
    if (!RunPass()) {
      // A failed read leaves m_Result untouched, so a valid earlier result can still be there to
      // offer.
      if (!m_Result.IsValid()) return false;
      if (!OffersEarlierResult()) {
        VxApplicationLogger::Log(1, "Bundle adjustment: pass %d gave no result; the run ends without one", pass);
        return false;
      }
    }
    const int action = AskPassResult();
    if (action == DlgActionCancel) return false;
    // When the repeat cannot be prepared, control falls through and the present result is
    // accepted.
    if (action != DlgActionAccept && PrepareRepeatPass()) continue;
    AcceptPassResult();
    return true;
  }
}

bool VXBundleAdjust::PrepareRepeatPass() {
  RemoveSingleImo();
  return PrepareRedoGlobal();
}

void VXBundleAdjust::AcceptPassResult() {
  WriteLogFile();
  UpdateProject();
}

bool VXBundleAdjust::RunPass() {
  m_bResultValid = false;
  // Removing the old files first keeps a KAVRIN.ADJ of the previous pass from being read as the
  // result of this one.
  DeleteKavrinFiles();
  return WriteKsetupFiles() && RunKavrin() && ReadKavrinResultFile();
}

int VXBundleAdjust::AskBundleResult() {
  // The links end when this function returns, so later changes to m_Result, such as the next pass
  // replacing it, are not passed on as deletions by the user.
  ResultDialogLinks links(m_Result, m_DeletedImos, m_BundleImos, *GetAobList());
  return DlgBundleResult();
}

bool VXBundleAdjust::WriteKsetupFiles() {
  const std::string folder = GetEngineDirectory();
  KavrinJobOptions options;
  const int camera = GetCameraKalibId();
  if (camera != 0) {
    PrepareCameraAdjust();
    options.calibrationCamera = camera;
    // A parameter that is switched off is passed with -1.0 in place of its sigma.
    options.sigmaPrincipalDistance = m_Kalib.m_nPrincipalDistance ? m_Kalib.m_dSigmaPrincipalDistance : -1.0;
    options.sigmaPrincipalPoint = m_Kalib.m_nPrincipalPoint ? m_Kalib.m_dSigmaPrincipalPoint : -1.0;
    options.sigmaRadialDistortion = m_Kalib.m_nRadial ? m_Kalib.m_dSigmaRadial : -1.0;
  }
  m_OrientProject.GenerateCamerasFromProject(true);
  KavrinInputCounts counts;
  if (folder.empty()) {
    VxApplicationLogger::Log(1, "Bundle adjustment: no folder for the engine files");
    return false;
  }
  if (!WriteKavrinInputForBundle(m_OrientProject, m_BundleImos, folder, options, m_bRepairAob, &counts)) {
    VxApplicationLogger::Log(1, "Bundle adjustment: the engine files could not be written in %s (status %d)",
                             folder.c_str(), static_cast<int>(counts.status));
    return false;
  }
  return true;
}

void VXBundleAdjust::DeleteKavrinFiles() {
  namespace fs = std::filesystem;
  std::vector<std::string> folders;
  const std::string engine = GetEngineDirectory();
  if (!engine.empty()) folders.push_back(engine);
  if (const VxProject* project = GetProject()) {
    const std::string own = project->GetProjectFolder().chars();
    // An empty project folder stands for the current directory.
    folders.push_back(own.empty() ? "." : own);
  }
  for (const std::string& folder : folders) {
    for (const char* name : kEngineFiles) {
      // With an error code, remove does not throw; a missing or locked file is skipped and the
      // rest are still tried.
      std::error_code ec;
      fs::remove(fs::path(folder) / name, ec);
    }
  }
}

bool VXBundleAdjust::RemoveSingleImo() {
  VxPointList* coo = GetCooList();
  m_BundleImos.SetNotify(false);
  coo->SetNotify(false);
  // The index holds pointers into the working list, so no point may be deleted before the last
  // lookup below.
  const VxPointIdIndex index(*coo);
  for (VxPoint* p = coo->First(); p; p = p->Next()) p->Mark = 0;

  // The observations by point, then photo; a second observation of a
  // point in the same photo is dropped.
  std::vector<VxPoint*> all;
  while (VxPoint* p = m_BundleImos.SubtractFirst()) all.push_back(p);
  std::stable_sort(all.begin(), all.end(), [](const VxPoint* a, const VxPoint* b) {
    return a->GetId() != b->GetId() ? a->GetId() < b->GetId() : a->GetPhotoId() < b->GetPhotoId();
  });
  std::vector<VxPoint*> kept;
  // Duplicates go before the rays are counted: point 5 measured twice in photo 1 and nowhere else
  // shrinks to one ray and is then removed as single. The stable sort makes the earlier entry of a
  // duplicate the one that stays.
  for (VxPoint* p : all) {
    if (!kept.empty() && kept.back()->GetId() == p->GetId() && kept.back()->GetPhotoId() == p->GetPhotoId())
      delete p;
    else
      kept.push_back(p);
  }

  for (std::size_t i = 0; i < kept.size();) {
    std::size_t j = i;
    while (j < kept.size() && kept[j]->GetId() == kept[i]->GetId()) ++j;
    if (j - i > 1) {
      for (std::size_t k = i; k < j; ++k) m_BundleImos.Add(kept[k]);
      if (VxPoint* point = index.Find(kept[i]->GetId())) point->Mark = 1;
    } else {
      m_RemovedImos.Add(kept[i]);
    }
    i = j;
  }

  // Points still at Mark 0 have fewer than two rays, or none, and leave the working list. The
  // successor is fetched first because the point is freed.
  for (VxPoint* p = coo->First(); p;) {
    VxPoint* next = p->Next();
    if (p->Mark == 0) delete coo->Subtract(p);
    p = next;
  }
  m_BundleImos.SetNotify(true);
  coo->SetNotify(true);
  // Notification was off during the rebuild, so each list reports its change once here.
  m_BundleImos.NotifyChanged(nullptr, nullptr);
  coo->NotifyChanged(nullptr, nullptr);
  return true;
}
