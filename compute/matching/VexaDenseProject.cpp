// The local working project of dense matching and the cloud from meshes.

#include "compute/matching/VexaDenseProject.h"

#include "compute/matching/VxAttributeDepthMap.h"
#include "compute/matching/VxMatchPhotoServices.h"
#include "core/base/VxLogger.h"
#include "core/base/VxProfiler.h"
#include "core/base/VxRand.h"
#include "core/base/VxSortHelper.h"
#include "core/model/VxPointCloud.h"

#include <algorithm>
#include <cmath>

namespace {

// A point needs this many local measurements to be taken over.
constexpr std::size_t kMinMeasurements = 3;
// The mark of photos chosen for automatic processing.
constexpr int kMarkedPhoto = 0x4;

}  // namespace

// --- VexaDenseProject

VexaDenseProject::VexaDenseProject(VxProject* source) { SetProject(source); }

// Photos come first: CollectImosAndCoo hands the measurements to the photos in the local list and
// discards those that find none.
void VexaDenseProject::SetProject(VxProject* source) {
  m_pSourceProject = source;
  CollectAorPhotos();
  CollectImosAndCoo();
}

// Takes a photo only if it passes all four tests. The result is the length of the whole local
// list, also when there is no source.
int VexaDenseProject::CollectAorPhotos() {
  if (m_pSourceProject)
    for (const VxPhoto* photo = m_pSourceProject->FirstPhoto(); photo; photo = photo->Next())
      if (photo->HasAOR() && photo->IsDigital() && photo->ExistFile() && !photo->IsZoriPanorama())
        GetPhotoList()->Add(*photo);
  return GetPhotoList()->Count();
}

// Distributes a copy of the source's measurements over the local photos, regroups them by point
// id, and keeps only points with enough of them. The kept ones go to the local list and back to
// the photos. Returns the number of measurements kept.
int VexaDenseProject::CollectImosAndCoo() {
  VxProfiler profiler(" VexaDenseProject::CollectImosAndCoo");
  if (!m_pSourceProject) return GetImoList()->Count();
  m_pSourceProject->GetImoList()->CopyTo(GetImoList());
  MoveImoToPhoto(true);
  GetImoList()->Destroy();  // those of photos not taken

  VxSortHelper<VxPoint> objectPoints(m_pSourceProject->GetCooList());
  objectPoints.Build();
  VxSortHelper<VxPhoto> photos(GetPhotoList());
  photos.Build();

  // All local measurements, by point id; a point's keep their photo order.
  std::vector<VxPoint> all;
  for (VxPhoto* photo = FirstPhoto(); photo; photo = photo->Next()) {
    for (const VxPoint* imo = photo->FirstImo(); imo; imo = imo->Next()) all.push_back(*imo);
    // The photos are emptied here because CopyImoToPhoto refills them at the end; otherwise
    // measurements of rejected points would stay behind.
    photo->DestroyImo();
  }
  std::stable_sort(all.begin(), all.end(), [](const VxPoint& a, const VxPoint& b) { return a.GetId() < b.GetId(); });

  // Each round handles one run [begin, end) of equal ids, which exists only because of the sort
  // above.
  for (std::size_t begin = 0; begin < all.size();) {
    std::size_t end = begin + 1;
    while (end < all.size() && all[end].GetId() == all[begin].GetId()) ++end;
    const VxPoint* point = objectPoints.Find(all[begin].GetId());
    // With three measurements end - begin is 3 and the point is kept; with two, or without an
    // object point of that id, the whole run is dropped.
    if (end - begin >= kMinMeasurements && point) {
      GetCooList()->Add(*point);
      std::vector<VxPhoto*> seen;
      for (std::size_t i = begin; i < end; ++i)
        if (VxPhoto* photo = photos.Find(all[i].GetPhotoId())) seen.push_back(photo);
      // Each pair is counted in both directions. A point seen in photos 1, 2 and 3 gives the pairs
      // 1-2, 1-3 and 2-3, so each photo's count for both others rises by one.
      for (std::size_t i = 0; i < seen.size(); ++i)
        for (std::size_t j = i + 1; j < seen.size(); ++j) {
          ++seen[i]->m_NeighbourCount[seen[j]->GetId()];
          ++seen[j]->m_NeighbourCount[seen[i]->GetId()];
        }
      for (std::size_t i = begin; i < end; ++i) GetImoList()->Add(all[i]);
    }
    begin = end;
  }
  CopyImoToPhoto(true);
  for (VxPoint* point = GetCooList()->First(); point; point = point->Next()) point->NImo = 0;
  return GetImoList()->Count();
}

// Adds the pinhole photos to the source project, not to this local one. Notification is off during
// the loop, and one NotifyChanged at the end stands for all additions.
void VexaDenseProject::DbgCreatePinholePhotos(double scale) {
  if (!m_pSourceProject) return;
  VxPhotoList* target = m_pSourceProject->GetPhotoList();
  target->SetNotify(false);
  for (const VxPhoto* photo = FirstPhoto(); photo; photo = photo->Next())
    if (VxPhoto* pinhole = VxMatchPhotoServices::Get().CreatePinholeImage(photo, scale)) {
      // The id is fetched after the previous photo was added, so the search for a free one already
      // takes that photo into account.
      pinhole->SetId(target->GetFreeId(0));
      target->Add(pinhole);
    }
  target->SetNotify(true);
  target->NotifyChanged(nullptr, nullptr);
}

void VexaDenseProject::DbgPrintfLocalProject() {
  int points = 0, neighbours = 0;
  for (const VxPoint* point = GetCooList()->First(); point; point = point->Next()) ++points;
  for (const VxPhoto* photo = FirstPhoto(); photo; photo = photo->Next())
    neighbours += static_cast<int>(photo->m_NeighbourCount.size());
  (void)points;
  (void)neighbours;
}

// --- VexaFakeDense

VexaFakeDense::VexaFakeDense(VxProject* project, double scale, double noise, bool merge)
    : m_pProject(project), m_Scale(scale), m_Noise(noise) {
  VxProfiler profiler("VexaSimpleDense");
  // Written as negated conditions so that NaN is refused as well. A noise of 0 is allowed and
  // leaves the depths unchanged.
  if (!(scale > 0.0 && std::isfinite(scale)) || !(noise >= 0.0 && std::isfinite(noise))) {
    VxApplicationLogger::Log(2, "Simple dense cloud: scale %g and noise %g cannot be used", scale, noise);
    return;
  }
  if (!m_pProject) return;
  // The order is fixed: the maps are computed for the collected photos, the clouds come from the
  // maps, and merging needs the clouds.
  CollectPhotos();
  CreateDepthMaps();
  CreatePointCloud();
  if (merge) MergePointClouds();
}

VexaFakeDense::~VexaFakeDense() = default;

// Fills m_Photos with scaled copies of the marked photos. Those that cannot be copied are left
// out, so later steps need no null test.
int VexaFakeDense::CollectPhotos() {
  VxProfiler profiler("  VexaSimpleDense::CollectPhotos");
  for (const VxPhoto* photo = m_pProject->FirstPhoto(); photo; photo = photo->Next())
    if (photo->IsFlagSet(kMarkedPhoto))
      if (VxPhoto* copy = VxMatchPhotoServices::Get().CopyAndScalePhoto(photo, m_Scale, false))
        m_Photos.emplace_back(copy);
  return 0;
}

int VexaFakeDense::CreateDepthMaps() {
  for (const auto& photo : m_Photos) {
    VxAttributeDepthMap* map = VxAttributeDepthMap::FindOrCreate(photo.get());
    // Cleared before Compute so that the depths from the meshes go into an empty map.
    map->CreateClearDepthImage(true);
    map->Compute(&m_pProject->GetMeshContainer());
  }
  return 0;
}

int VexaFakeDense::CreatePointCloud() {
  VxProfiler profiler("  VexaSimpleDense::CreatePointCloud");
  for (const auto& photo : m_Photos) {
    VxAttributeDepthMap* map = VxAttributeDepthMap::Find(photo.get());
    // A map without a single depth is passed over and yields no cloud.
    if (!map || map->GetDepth().CountNonZero() == 0) continue;
    if (m_Noise != 0.0) {
      ImageMap<float>& depth = map->GetDepth();
      // Zero means no depth and must stay zero, or empty pixels would turn into points. With a
      // noise of 0.02, a VxRand value of 16384 adds about 0.01 to the depth.
      for (std::size_t i = 0; i < depth.CellCount(); ++i)
        if (depth[i] != 0.0f)
          depth[i] = static_cast<float>(static_cast<double>(depth[i]) + VxRand() / 32767.0 * m_Noise);
    }
    // Without flags the cloud takes every pixel with a depth.
    map->GetFlags().Create(0, 0, false);
    if (VxPointCloud* cloud = map->CreateColouredCloud(&m_pProject->GetPointCloudContainer()))
      m_Clouds.push_back(cloud);
  }
  return 0;
}

// Replaces the single clouds by one. The total is summed first because AddCloud takes it: clouds
// of 100,000 and 250,000 points ask for 350,000.
int VexaFakeDense::MergePointClouds() {
  unsigned long long count = 0;
  for (const VxPointCloud* cloud : m_Clouds) count += cloud->Count();
  VxPointCloudContainer& container = m_pProject->GetPointCloudContainer();
  VxPointCloud* merged = container.AddCloud(count, "MergedCloud ");
  if (!merged) return 0;  // the single clouds stay
  for (VxPointCloud* cloud : m_Clouds) {
    // Each cloud is deleted only after its points were inserted, and only then is the next one
    // handled.
    merged->Insert(cloud);
    container.Delete(cloud);
  }
  // The pointers refer to deleted clouds by now, so the list must not keep them.
  m_Clouds.clear();
  // Done once, after the last insertion, so that centre and box cover all the points.
  container.UpdateCenterAndBox(merged);
  return 0;
}
