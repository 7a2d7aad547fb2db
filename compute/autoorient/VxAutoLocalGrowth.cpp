// The growth of large blocks by local orientations (VxAutoModelOrientation.h):
// above the exact-growth size a pair is checked by an orientation of the
// new photo and its closest neighbours held by the block's points, and the
// whole block is oriented now and then.

#include "compute/autoorient/VxAutoModelOrientation.h"

#include "compute/autoorient/VxAutoOrientContext.h"
#include "compute/autoorient/VxAutoOrientGlobal.h"
#include "compute/autoorient/VxAutoOrientHelpers.h"
#include "compute/project/VxProject.h"
#include "core/base/VxLogger.h"
#include "core/base/VxProfiler.h"
#include "core/model/VxPointIdIndex.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// The oriented photos (other than the photo) that share the most
// measurements with it, most first (equal counts by ascending id), at most
// limit of them.
std::vector<VxPhoto*> ClosestNeighbours(VxProject* project, VxPhoto* photo, int limit) {
  std::unordered_set<unsigned int> own;
  for (const VxPoint* imo = photo->FirstImo(); imo; imo = imo->Next()) own.insert(imo->GetId());
  std::vector<std::pair<int, VxPhoto*>> counted;
  for (VxPhoto* other = project->FirstPhoto(); other; other = other->Next()) {
    if (other == photo || !other->HasAOR()) continue;
    int common = 0;
    for (const VxPoint* imo = other->FirstImo(); imo; imo = imo->Next()) common += own.count(imo->GetId()) ? 1 : 0;
    if (common > 0) counted.emplace_back(common, other);
  }
  std::sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second->GetId() < b.second->GetId();
  });
  std::vector<VxPhoto*> chosen;
  for (const auto& [common, other] : counted) {
    if (static_cast<int>(chosen.size()) >= limit) break;
    chosen.push_back(other);
  }
  return chosen;
}

// A copy of the photo with copies of its image measurements.
VxPhoto* CopyWithImos(const VxPhoto& photo) {
  auto* copy = new VxPhoto(photo);
  copy->DestroyImo();
  for (const VxPoint* imo = photo.FirstImo(); imo; imo = imo->Next()) copy->GetImoList()->Add(new VxPoint(*imo));
  return copy;
}

// The neighbourhood of a local orientation: the photo and its closest
// neighbours, and for every point they measure the number of oriented
// photos outside that measure it.
struct Neighbourhood {
  std::vector<VxPhoto*> photos;
  std::unordered_set<unsigned int> ids;
  std::unordered_map<unsigned int, int> outsideRays;
  // Points of the block held as control: at least two outside rays.
  int CountControl(const VxPointList& points) const {
    int n = 0;
    for (const VxPoint* p = points.First(); p; p = p->Next()) {
      const auto found = outsideRays.find(p->GetId());
      n += found != outsideRays.end() && found->second >= 2 ? 1 : 0;
    }
    return n;
  }
};

Neighbourhood FindNeighbourhood(VxProject* project, VxPhoto* photo, int neighbours) {
  Neighbourhood around;
  around.photos = ClosestNeighbours(project, photo, neighbours);
  around.photos.push_back(photo);
  for (VxPhoto* member : around.photos) {
    around.ids.insert(member->GetId());
    for (const VxPoint* imo = member->FirstImo(); imo; imo = imo->Next()) around.outsideRays.emplace(imo->GetId(), 0);
  }
  for (VxPhoto* other = project->FirstPhoto(); other; other = other->Next()) {
    if (!other->HasAOR() || around.ids.count(other->GetId())) continue;
    for (const VxPoint* imo = other->FirstImo(); imo; imo = imo->Next()) {
      const auto found = around.outsideRays.find(imo->GetId());
      if (found != around.outsideRays.end()) ++found->second;
    }
  }
  return around;
}

}  // namespace

void VxAutoModelOrientation::ResetGrowthState() {
  m_KeptSigma0 = 0.0;
  m_KeptPhotos = 0;
  m_KeptPoints = 0;
  m_LastPairSigma = 0.0;
  m_LocalPairs.clear();
  m_bExactOnly = false;
  m_Counts = GrowthCounts();
}

void VxAutoModelOrientation::NoteKeptGlobal() {
  m_KeptSigma0 = m_Sigma0;
  m_KeptPhotos = static_cast<int>(m_NbrOriented);
  m_KeptPoints = static_cast<int>(m_NbrObjPoints);
  m_LocalPairs.clear();
}

bool VxAutoModelOrientation::GrowsLocally(VxPhoto* newPhoto) {
  // A local step needs a kept whole-block orientation to measure its
  // result against and to fall back on.
  if (!newPhoto || m_bExactOnly || m_KeptSigma0 <= 0.0 || m_OriCache.GetNbrSaves() < 1) return false;
  VxProject* project = GetProject();
  if (VxCountOrientedPhotos(project) <= m_ExactGrowth) return false;
  // A photo that the block's points would hold too weakly (at an edge of
  // the block, or seen by few oriented photos) is added by the exact rule.
  if (FindNeighbourhood(project, newPhoto, kLocalNeighbours).CountControl(*project->GetCooList()) >= kLocalMinControl)
    return true;
  ++m_Counts.exactSteps;
  return false;
}

bool VxAutoModelOrientation::AddPhotoPairLocally(int idA, int idB, VxPhoto* left, VxPhoto* right, VxPhoto* newPhoto) {
  VxProject* project = GetProject();
  Post(kMsgAddPair, static_cast<unsigned int>(idA), static_cast<unsigned int>(idB));
  double sigma = 0.0;
  // The placed pair counts only with the local orientation around the new
  // photo.
  const bool kept = PlacePhotoPair(left, right, sigma, [&] {
    double sigma0 = 0.0;
    const char* why = "";
    if (OrientLocally(newPhoto, sigma, sigma0, why)) return true;
    ++m_Counts.refusedLocalSteps;
    VxApplicationLogger::Log(2,
                             "Automatic orientation: local orientation of photo %u refused: %s (sigma0 %.3g µm, "
                             "last whole-block orientation %.3g µm); pair %d - %d dropped",
                             newPhoto->GetId(), why, 1000.0 * sigma0, 1000.0 * m_KeptSigma0, idA, idB);
    return false;
  });
  if (!kept) return false;
  ++m_Counts.localSteps;
  m_LocalPairs.emplace_back(idA, idB);
  m_LastPairSigma = sigma;
  m_NbrOriented = static_cast<unsigned int>(VxCountOrientedPhotos(project));
  m_NbrObjPoints = static_cast<unsigned int>(project->GetCooList()->Count());
  if (IsGlobalDue()) return RunPeriodicGlobal(sigma) || (left->HasAOR() && right->HasAOR());
  return true;
}

bool VxAutoModelOrientation::OrientLocally(VxPhoto* newPhoto, double sigma, double& sigma0, const char*& why) {
  const VxProfiler profiler("VxAutoModelOrientation::OrientLocally");
  VxProject* project = GetProject();
  const Neighbourhood around = FindNeighbourhood(project, newPhoto, kLocalNeighbours);
  const std::unordered_set<unsigned int>& inside = around.ids;

  // The neighbourhood as a project of its own: its photos in the block's
  // order, the block's points they measure, those that two or more
  // oriented photos outside measure held at their block coordinates.
  VxProject local;
  local.SetProjectFilename(project->GetProjectFilename());
  local.GetProjectSettings() = project->GetProjectSettings();
  local.SetUnit(project->GetUnit());
  project->GetCameraList()->CopyTo(local.GetCameraList());
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next())
    if (inside.count(photo->GetId())) local.GetPhotoList()->Add(CopyWithImos(*photo));
  std::unordered_set<unsigned int> control;
  for (const VxPoint* p = project->GetCooList()->First(); p; p = p->Next()) {
    const auto found = around.outsideRays.find(p->GetId());
    if (found == around.outsideRays.end()) continue;
    auto* copy = new VxPoint(*p);
    copy->SetControlFlags(found->second >= 2 ? 7 : 0);
    if (found->second >= 2) control.insert(p->GetId());
    local.GetCooList()->Add(copy);
  }
  if (static_cast<int>(control.size()) < kLocalMinControl) {
    why = "too few points of the block hold it";
    return false;
  }
  local.CopyPhotoImoToImo(true);

  VxPointList unused;
  VxAutoOrientGlobal global(&local, 1.2 * sigma, &unused, GetContext());
  global.m_FlagLokalSystem = 0;
  global.m_CameraKalibId = 0;
  global.m_bReleaseCopies = true;
  const bool ok = global.DoAutoGlobalOrientation();
  const VxBundleAdjustResult& result = global.GetResult();
  sigma0 = result.m_dSigma0;
  const bool converged = result.m_nIterations < local.GetProjectSettings().m_nBundleIterat;
  why = !ok                                                          ? "no result"
        : !converged                                                 ? "the engine did not converge"
        : !result.m_Photos.Find(newPhoto->GetId())                   ? "the photo is not in the result"
        : sigma0 <= 0.0 || sigma0 > kLocalSigmaFactor * m_KeptSigma0 ? "its sigma0 is too large"
                                                                     : "";
  if (*why) return false;

  // The result into the block: the adjusted photos' orientations, the
  // points that were not held.
  for (const VxPhoto* adjusted = local.FirstPhoto(); adjusted; adjusted = adjusted->Next())
    if (result.m_Photos.Find(adjusted->GetId()))
      if (VxPhoto* photo = project->FindPhoto(adjusted->GetId())) photo->SetAOR(*adjusted);
  VxPointList* coo = project->GetCooList();
  const VxPointIdIndex index(*coo);
  for (const VxPoint* p = local.GetCooList()->First(); p; p = p->Next()) {
    if (control.count(p->GetId())) continue;
    if (VxPoint* target = index.Find(p->GetId())) {
      target->X = p->X;
      target->Y = p->Y;
      target->Z = p->Z;
    } else {
      auto* point = new VxPoint(*p);
      point->SetControlFlags(0);
      point->SetFlag(kGlobalPointFlag);
      coo->Add(point);
    }
  }
  return true;
}

bool VxAutoModelOrientation::IsGlobalDue() {
  const auto grown = [&](double now, double before) { return now >= m_GlobalRatio * before; };
  const int photos = static_cast<int>(m_NbrOriented), points = static_cast<int>(m_NbrObjPoints);
  return grown(photos, m_KeptPhotos) || grown(points, m_KeptPoints) || photos - m_KeptPhotos >= kGlobalEveryPhotos;
}

bool VxAutoModelOrientation::RunPeriodicGlobal(double sigma) {
  VxProject* project = GetProject();
  ++m_Counts.periodicGlobals;
  const int photos = VxCountOrientedPhotos(project);
  const bool ok = RunGlobalOrientation(sigma, false, 0);
  if (ok && m_OriCache.IsImproved(project, m_Sigma0)) {
    VxApplicationLogger::Log(2,
                             "Automatic orientation: whole-block orientation of %d photos (%d added by local "
                             "orientations since the last one), sigma0 %.3g µm",
                             photos, static_cast<int>(m_LocalPairs.size()), 1000.0 * m_Sigma0);
    m_OriCache.SaveOrientation(project, m_Sigma0);
    NoteKeptGlobal();
    return true;
  }
  ++m_Counts.failedGlobals;
  VxApplicationLogger::Log(2,
                           "Automatic orientation: whole-block orientation of %d photos failed; the block of %d "
                           "photos of the last one comes back and %d pairs are added again",
                           photos, m_KeptPhotos, static_cast<int>(m_LocalPairs.size()));
  std::vector<std::pair<int, int>> pairs;
  pairs.swap(m_LocalPairs);
  if (!m_OriCache.RestoreOrientation(project)) {
    DissolveBlock();
    return false;
  }
  m_Sigma0 = m_KeptSigma0;
  m_NbrOriented = static_cast<unsigned int>(VxCountOrientedPhotos(project));
  m_NbrObjPoints = static_cast<unsigned int>(project->GetCooList()->Count());
  // The pairs since on the exact rule, each checked by a whole-block
  // orientation; a pair that does not join leaves the neighbour tables.
  m_bExactOnly = true;
  VxIdMap<VxPhoto> map(project->GetPhotoList());
  for (const auto& [a, b] : pairs) {
    if (IsCancelled()) break;
    VxPhoto* pa = map.Find(static_cast<unsigned int>(a));
    VxPhoto* pb = map.Find(static_cast<unsigned int>(b));
    if (!pa || !pb || pa->HasAOR() == pb->HasAOR()) continue;
    ++m_Counts.replayedPairs;
    if (!AddPhotoPair(a, b) || !pa->HasAOR() || !pb->HasAOR()) RemoveNeighbourPair(map, a, b);
  }
  m_bExactOnly = false;
  return false;
}
