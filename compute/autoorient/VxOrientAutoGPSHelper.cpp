/*
 * Turns the GPS positions of photos into candidate photo pairs and can move an oriented block onto
 * those positions. Each stored position carries its photo's id, and this id leads from a point
 * back to the photo in the later steps. Neighbours come from a cover tree, or from measuring all
 * distances when the tree yields nothing. Both ways deliver lists with the queried position in
 * front, which the pair building relies on.
 */
#include "compute/autoorient/VxOrientAutoGPSHelper.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "compute/autoorient/VxPointCoverTree.h"
#include "compute/orient/VxChangeCoordSystem.h"
#include "compute/project/VxProject.h"
#include "core/base/VxParallelFor.h"
#include "core/model/VxPhoto.h"

namespace {

// The k nearest positions of each position (itself first), by planar
// distance, every pair measured: for sets the cover tree refuses.
std::vector<std::vector<VxPoint*>> BruteForceNeighbours(const std::vector<VxPoint*>& points, int k) {
  std::vector<std::vector<VxPoint*>> results;
  results.reserve(points.size());
  for (VxPoint* query : points) {
    // Sorts by distance, then by a tag that is 0 for the query and index + 1 for the others. Two
    // photos taken at the same spot both have distance 0, and the tag still puts the query first.
    std::vector<std::pair<double, std::size_t>> order;
    order.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
      order.emplace_back(CoverTreeMetric<VxPoint*>::Distance(query, points[i], 0.0), points[i] == query ? 0 : i + 1);
    // A set smaller than k gives correspondingly shorter lists.
    const std::size_t n = std::min<std::size_t>(order.size(), static_cast<std::size_t>(k));
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n), order.end());
    std::vector<VxPoint*> result;
    // Undoes the tag: 0 stands for the query, 3 for points[2].
    for (std::size_t i = 0; i < n; ++i) result.push_back(order[i].second == 0 ? query : points[order[i].second - 1]);
    results.push_back(std::move(result));
  }
  return results;
}

}  // namespace

void VxOrientAutoGPSHelper::CollectPositions(const VxPhotoList* photos) {
  // Everything is reset first, so a repeated call does not add to older positions or counts.
  m_Positions.Destroy();
  m_nPhotos = 0;
  m_nGPS = 0;
  m_Box.Reset();
  for (const VxPhoto* photo = photos->First(); photo; photo = photo->Next()) {
    ++m_nPhotos;
    // Such a photo is counted in m_nPhotos but not in m_nGPS, and this difference makes IsValid
    // false.
    if (!photo->GetGPSPosition().IsSet()) continue;
    VxPoint position = photo->GetGPSPosition().GetAsVxPoint();
    position.SetId(photo->GetId());
    m_Box.Update(position.X, position.Y, position.Z);
    m_Positions.Add(position);
    ++m_nGPS;
  }
}

void VxOrientAutoGPSHelper::ComputeIdPairTable(const VxPhotoList* photos) {
  if (!photos) return;
  CollectPositions(photos);
  if (m_nGPS >= kMinPositions) FindNeighbourPairs();
}

void VxOrientAutoGPSHelper::FindNeighbourPairs() {
  std::vector<VxPoint*> points;
  // These pointers lead into m_Positions, which must not change until the pairs are made.
  for (VxPoint* p = m_Positions.First(); p; p = p->Next()) points.push_back(p);

  std::vector<std::vector<VxPoint*>> results;
  {
    // Lives until the closing brace and so covers tree build, search and fallback.
    const VxParallelCountScope oneThread(1);
    VxPointCoverTree tree;
    for (VxPoint* p : points) tree.AddPoint(p);
    bool searched = false;
    try {
      searched = tree.CreateTree() && tree.SearchTree(tree, kNeighbours);
    } catch (const std::exception&) {
      // An exception is handled like a refused set: results stays empty and the fallback takes
      // over.
      searched = false;
    }
    if (searched)
      for (bool more = tree.FirstResult(); more; more = tree.NextResult()) results.push_back(*tree.GetResult());
    if (results.empty()) results = BruteForceNeighbours(points, kNeighbours);
  }

  // The smaller id is the key and the set drops repeats. If photo 7 finds 3 and photo 3 finds 7,
  // both give the one pair (3, 7), and the table comes out in ascending order.
  std::map<unsigned int, std::set<unsigned int>> pairs;
  for (const std::vector<VxPoint*>& result : results) {
    if (result.empty()) continue;
    const unsigned int r = result.front()->GetId();
    for (std::size_t i = 1; i < result.size(); ++i) {
      const unsigned int other = result[i]->GetId();
      if (other != r) pairs[std::min(r, other)].insert(std::max(r, other));
    }
  }
  m_Pairs.Clear();
  for (const auto& [first, seconds] : pairs)
    for (const unsigned int second : seconds) m_Pairs.Add(VxIdPair(first, second));
}

bool VxOrientAutoGPSHelper::IsValid() const { return m_nPhotos == m_nGPS && m_nGPS != 0 && !m_Pairs.IsEmpty(); }

bool VxOrientAutoGPSHelper::TransformToGPSCoord(VxProject* project) {
  if (!project) return false;
  VxChangeCoordSystem change(project);
  // Positions collected earlier are reused, even if they came from another photo list.
  if (m_Positions.IsEmpty()) CollectPositions(project->GetPhotoList());
  return change.CalcAndTransformToAorPos(m_Positions);
}

bool VxOrientAutoGPSHelper::AssignGPSPos(VxPhotoList* photos) {
  if (!photos || m_Positions.IsEmpty()) return false;
  for (const VxPoint* p = m_Positions.First(); p; p = p->Next())
    if (VxPhoto* photo = photos->Find(p->GetId())) {
      photo->SetPosAOR(p->X, p->Y, p->Z);
      photo->SetHasAOR(true);
    }
  // True means that positions existed, not that a photo of the list matched one.
  return true;
}

void VxOrientAutoGPSHelper::DbgSelectForId(unsigned int id, VxPhotoList* photos) {
  if (!photos) return;
  for (VxPhoto* photo = photos->First(); photo; photo = photo->Next()) photo->ClearFlag(1);
  for (int i = 0; i < m_Pairs.Size(); ++i) {
    if (!m_Pairs[i].HasId(id)) continue;
    // Both members are selected, so the photo with the given id is marked too as soon as it has a
    // pair.
    for (const unsigned int member : {m_Pairs[i].GetFirst(), m_Pairs[i].GetSecond()})
      if (VxPhoto* photo = photos->Find(member)) photo->SetFlag(1);
  }
  photos->NotifyChanged(nullptr, nullptr);
}

void VxOrientAutoGPSHelper::DbgPrintf(const char* /*unused*/) const { m_Box.DbgPrintf("%s", "Photo Box"); }
