/*
 * Gathers the rays that oriented photos hold for a point id and passes them to the intersection of
 * the base class, for one point or for the whole project. The base works on m_VwsBikoList, puts
 * rays it discards into m_RejectedList and leaves the position in m_VWSPos. A robust run copies
 * each position into the caller's result list and keeps the sigmas, the bounding box and the list
 * pointer. The later removal of bad points relies on these, so it must follow such a run while the
 * result list still exists. Points taken out of a photo's list are also erased from its sort
 * helper, so that no index entry outlives them.
 */
#include "compute/orient/VxVorwartsschnitt.h"

#include <algorithm>
#include <cfloat>
#include <set>
#include <utility>
#include <vector>

#include "core/base/VxProfiler.h"
#include "core/model/VxPhoto.h"

namespace {

// The result list's points by id, each found once: of several points with
// one id the first in list order comes first, as a walk of the list would
// find it. Replaces a walk of the whole list per removed point.
class ResultPointsById {
 public:
  explicit ResultPointsById(const VxPointList& list) {
    for (VxPoint* p = list.First(); p; p = p->Next()) m_Entries.emplace_back(p->GetId(), p);
    // The stable sort keeps list order among equal ids, so the binary search in Take lands on the
    // first point of an id.
    std::stable_sort(m_Entries.begin(), m_Entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }

  // The first point with that id not taken yet, or null; it counts as taken.
  VxPoint* Take(unsigned int id) {
    auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), id,
                               [](const auto& e, unsigned int v) { return e.first < v; });
    // A taken entry is set to null but stays in place, which keeps the vector sorted. With two
    // points of id 5, two calls return them in list order and a third returns null.
    for (; it != m_Entries.end() && it->first == id; ++it)
      if (VxPoint* p = std::exchange(it->second, nullptr)) return p;
    return nullptr;
  }

 private:
  std::vector<std::pair<unsigned int, VxPoint*>> m_Entries;  // ascending ids, list order within an id
};

}  // namespace

VxVorwartsschnitt::VxVorwartsschnitt() = default;

// The project handle is a virtual base, so this initialiser counts only when the object itself is
// a VxVorwartsschnitt; a derived class must initialise the handle in its own constructor.
VxVorwartsschnitt::VxVorwartsschnitt(VxProject* project) : VxVirtualProject(project) {}

VxVorwartsschnitt::VxVorwartsschnitt(const VxVorwartsschnitt& other)
    : VxVirtualProject(other), VxVorwartsschnittBase(other) {}

VxVorwartsschnitt& VxVorwartsschnitt::operator=(const VxVorwartsschnitt& other) {
  if (this != &other) {
    VxVirtualProject::operator=(other);
    VxVorwartsschnittBase::operator=(other);
  }
  return *this;
}

VxVorwartsschnitt::~VxVorwartsschnitt() = default;

// ---------------------------------------------------------------------------
// One point

int VxVorwartsschnitt::CollectMeasurements(unsigned int id, bool sorted) {
  m_VwsBikoList.Destroy();
  m_RejectedList.Destroy();
  VxProject* project = GetProject();
  for (VxPhoto* photo = project ? project->FirstPhoto() : nullptr; photo; photo = photo->Next()) {
    if (!photo->HasAOR()) continue;
    VxPoint* measure = sorted ? photo->FindSortedMeasure(id) : photo->GetMeasureList()->Find(id, 0, nullptr);
    if (!measure) continue;
    measure->SetPhotoId(photo->GetId());
    VxPoint* ray = measure;
    // The original leaves both the list and the index, and the ray list takes it over; otherwise
    // the photo keeps its measurement and a copy becomes the ray.
    if (m_bDestroyPoints) {
      photo->SubtractMeasure(measure);
      photo->GetSortHelperMeasure()->Erase(measure);
    } else {
      ray = new VxPoint(*measure);
    }
    ray->OwnerPhoto = photo;
    m_VwsBikoList.Add(ray);
  }
  const int count = m_VwsBikoList.Count();
  if (count < 2) m_nStatus = VwsWarningToLessPoints;
  return count;
}

// The status is reset first because CollectMeasurements sets it only for too few rays. The destroy
// setting stays in force for later calls, including RobustCalcVWS. When it is set, a single ray
// has already left its photo by the time false is returned.
bool VxVorwartsschnitt::CalcVWS(unsigned int id, bool destroyPoints, bool sorted) {
  m_bDestroyPoints = destroyPoints;
  m_nStatus = VwsOK;
  m_VWSPos.SetId(id);
  if (CollectMeasurements(id, sorted) < 2) return false;
  return CalcCurrentVWS();
}

// Unlike the collection, this visits photos without an orientation too. It deletes the first
// measurement of the id in each photo.
int VxVorwartsschnitt::DeleteMeasurements(unsigned int id) {
  int deleted = 0;
  VxProject* project = GetProject();
  for (VxPhoto* photo = project ? project->FirstPhoto() : nullptr; photo; photo = photo->Next()) {
    if (VxPoint* measure = photo->GetMeasureList()->Find(id, 0, nullptr)) {
      photo->SubtractMeasure(measure);
      photo->GetSortHelperMeasure()->Erase(measure);
      delete measure;
      ++deleted;
    }
  }
  m_VwsBikoList.Destroy();
  return deleted;
}

bool VxVorwartsschnitt::DeleteMeasurement(unsigned int photoId, unsigned int id) {
  VxProject* project = GetProject();
  VxPhoto* photo = project ? project->FindPhoto(photoId) : nullptr;
  VxPoint* measure = photo ? photo->GetMeasureList()->Find(id, 0, nullptr) : nullptr;
  if (!measure) return false;
  photo->SubtractMeasure(measure);
  photo->GetSortHelperMeasure()->Erase(measure);
  delete measure;
  // The rejected ray is looked up by point id and photo id together, so rays of the same point
  // from other photos stay.
  if (VxPoint* rejected = m_RejectedList.Find(id, photoId, nullptr)) delete m_RejectedList.Subtract(rejected);
  return true;
}

bool VxVorwartsschnitt::FindNeighboursFromCommonImo(unsigned int refPhotoId) {
  VxProject* project = GetProject();
  return VxVorwartsschnittBase::FindNeighboursFromCommonImo(refPhotoId, project ? project->GetPhotoList() : nullptr);
}

// ---------------------------------------------------------------------------
// Robust intersection of the project

void VxVorwartsschnitt::ResetRobustRun(VxPointList* result) {
  m_pResultList = result;
  m_ResultBox.Reset();
  m_nBoxCount = 0;
  // DBL_MIN is the smallest positive normal number, not a negative one. Without any intersected
  // point both limits keep these start values.
  m_dMaxSigma = DBL_MIN;
  m_dMinSigma = DBL_MAX;
  m_dMeanSigma = 0;  // the sum until the end of the run
  m_SigmaIndex.clear();
  m_nPointCount = 0;
  Clear_xImoPt();
  if (VxProject* project = GetProject()) ClearPhotoId_CommonImo(project->GetPhotoList());
}

void VxVorwartsschnitt::EnterResult() {
  if (m_pResultList) {
    // A copy is needed because m_VWSPos is overwritten by the next point. The sigma index is
    // filled only together with a result list, whereas box, counts and sigma statistics are kept
    // in either case.
    m_pResultList->Add(new VxPoint(m_VWSPos));
    m_SigmaIndex.emplace(m_dSigma0, m_VWSPos.GetId());
  }
  m_ResultBox.Update(m_VWSPos.X, m_VWSPos.Y, m_VWSPos.Z);
  ++m_nBoxCount;
  ++m_nPointCount;
  m_dMaxSigma = std::max(m_dMaxSigma, m_dSigma0);
  m_dMinSigma = std::min(m_dMinSigma, m_dSigma0);
  m_dMeanSigma += m_dSigma0;
}

// The way back from a ray to its image measurement is the owner photo plus the point id. The
// lookup uses the photo's sorted index, which RobustCalcVWS sets up in its prepare step.
void VxVorwartsschnitt::MoveRejectedImos(unsigned int id, VxPointList& rejectedImos) {
  for (VxPoint* ray = m_RejectedList.First(); ray; ray = ray->Next()) {
    VxPhoto* photo = ray->OwnerPhoto;
    VxPoint* imo = photo ? photo->FindSortedImo(id) : nullptr;
    if (!imo) continue;
    photo->GetImoList()->Subtract(imo);
    photo->GetSortHelperImo()->Erase(imo);
    rejectedImos.Add(imo);
  }
}

int VxVorwartsschnitt::RobustCalcVWS(bool prepare, double factor, VxPointList& rejectedImos, VxPointList* result,
                                     VxRobustVwsStat* stat, int maxTrials, bool dropTwoRayPoints, bool dropSingleRays) {
  VxProfiler profiler("VxVorwartsschnitt::RobustCalcVWS");
  ResetRobustRun(result);
  VxProject* project = GetProject();
  if (!project) return 0;

  // The measurements of all oriented photos, corrected for distortion.
  VxPointList collection;
  double pixelSum = 0;
  int oriented = 0;
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next()) {
    // Cleared for every photo, before those without an orientation are skipped.
    photo->GetCommonImo().clear();
    if (!photo->HasAOR()) continue;
    ++oriented;
    if (prepare) {
      photo->DestroyMeasure();
      photo->CopyImoToMeasure();
      photo->SetImoSorted();
      photo->ConvertMeasure(BikoToCorrBiko);
      photo->SetPhotoIdToMeasureList();
      photo->SetPhotoIdToImoList();
      if (m_bDestroyPoints)
        photo->MoveMeasureTo(&collection);
      else
        photo->CopyMeasureTo(&collection);
    }
    photo->SetMeasureSorted();
    pixelSum += photo->GetPixelSize();
  }
  if (oriented == 0) return 0;

  // By point id; equal ids in photo order.
  std::vector<VxPoint*> rays;
  rays.reserve(static_cast<size_t>(collection.Count()));
  while (VxPoint* p = collection.First()) rays.push_back(collection.Subtract(p));
  // Equal ids become neighbours, so one pass over the vector can cut it into points.
  std::stable_sort(rays.begin(), rays.end(),
                   [](const VxPoint* a, const VxPoint* b) { return a->GetId() < b->GetId(); });
  // With factor 1.5 and pixel sizes 0.004 and 0.006 the mean is 0.005, the tolerance 0.0075 and
  // maxRes 0.00005625. It is squared because FindBestVWS gets the limit as a squared length.
  const double tolerance = factor * pixelSum / oriented;
  const double maxRes = tolerance * tolerance;

  VxRobustVwsStat counts;
  for (size_t next = 0; next < rays.size();) {
    m_VwsBikoList.Destroy();
    m_RejectedList.Destroy();
    const unsigned int id = rays[next]->GetId();
    while (next < rays.size() && rays[next]->GetId() == id) m_VwsBikoList.Add(rays[next++]);
    m_VWSPos.SetId(id);
    const int count = m_VwsBikoList.Count();
    // The continue passes over MoveRejectedImos, so these rays count as rejected while their image
    // measurements stay in the photos. Single rays are caught here as well, so dropSingleRays
    // matters only when dropTwoRayPoints is off.
    if (dropTwoRayPoints && count <= 2) {
      m_VwsBikoList.MoveTo(&m_RejectedList);
      counts.raysRejected += count;
      continue;
    }
    if (count == 1) {
      if (dropSingleRays) m_VwsBikoList.MoveTo(&m_RejectedList);
      counts.raysRejected += 1;
      m_nStatus = VwsWarningToLessPoints;
      continue;
    }
    const bool found = FindBestVWS(maxRes, maxTrials);
    // Counted before a failed point's remaining rays are moved, so those rays count as used.
    counts.raysUsed += m_VwsBikoList.Count();
    counts.raysRejected += m_RejectedList.Count();
    if (found) {
      m_VWSPos.SetId(id);
      EnterResult();
      ++counts.points;
    } else {
      // With all rays in the rejected list, the call below takes the image measurements of the
      // whole point out of the photos.
      m_VwsBikoList.MoveTo(&m_RejectedList);
      ++counts.failedPoints;
    }
    MoveRejectedImos(id, rejectedImos);
  }

  // Until here the field holds the sum of the sigmas; without any point it stays 0.
  if (m_nPointCount != 0) m_dMeanSigma /= m_nPointCount;
  if (stat) *stat = counts;
  return counts.points;
}

int VxVorwartsschnitt::RemoveBadCooFromRobustRelorResult(VxPointList& removedImos, double boxFactor, double sigmaFactor,
                                                         double fraction) {
  VxProfiler profiler("VxVorwartsschnitt::RemoveBadCooFromRobustRelorResult");
  if (!m_pResultList) return 0;
  // With a largest box side of 200 and boxFactor 0.01 the first limit is 2; with a mean sigma of
  // 0.5 and sigmaFactor 3 the second is 1.5, so removal starts at 1.5.
  const double threshold = std::min(boxFactor * m_ResultBox.GetMax(), sigmaFactor * m_dMeanSigma);
  // The product is truncated: 250 points at 0.01 allow 2 removals, 50 points allow none.
  int left = static_cast<int>(m_nPointCount * fraction);

  std::set<unsigned int> removed;
  ResultPointsById results(*m_pResultList);
  // The index runs from the largest sigma down, so the first one below the threshold ends the
  // search.
  for (auto it = m_SigmaIndex.begin(); it != m_SigmaIndex.end() && left > 0 && it->first >= threshold;) {
    if (VxPoint* point = results.Take(it->second)) {
      removed.insert(it->second);
      delete m_pResultList->Subtract(point);
      --left;
    }
    // Visited entries leave the index even when their point was already gone, so a second call
    // continues behind them. Point count, box and mean sigma are not updated and still describe
    // the whole run.
    it = m_SigmaIndex.erase(it);
  }
  if (removed.empty()) return 0;

  int moved = 0;
  VxProject* project = GetProject();
  for (VxPhoto* photo = project ? project->FirstPhoto() : nullptr; photo; photo = photo->Next()) {
    if (!photo->HasAOR()) continue;
    for (VxPoint* imo = photo->FirstImo(); imo;) {
      // Read before the measurement moves, because Add links it into the other list.
      VxPoint* following = imo->Next();
      if (removed.count(imo->GetId())) {
        photo->GetImoList()->Subtract(imo);
        photo->GetSortHelperImo()->Erase(imo);
        removedImos.Add(imo);
        ++moved;
      }
      imo = following;
    }
  }
  return moved;
}
