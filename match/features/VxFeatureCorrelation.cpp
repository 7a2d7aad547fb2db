#include "match/features/VxFeatureCorrelation.h"

#include "core/base/VxProfiler.h"
#include "core/base/VxRand.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

VxFeatureCorrelation::~VxFeatureCorrelation() = default;

double VxFeatureCorrelation::SquaredDistance(const KeypointN* a, const KeypointN* b) {
  const std::size_t n = std::min(a->m_Descriptor.size(), b->m_Descriptor.size());
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double e = static_cast<double>(a->m_Descriptor[i]) - b->m_Descriptor[i];
    sum += e * e;
  }
  return sum;
}

namespace {

// The full-resolution keypoint a match on this keypoint is reported on.
const KeypointN* Promoted(const KeypointN* k) { return k->m_PowerPoint ? k->m_PowerPoint : k; }

}  // namespace

void VxFeatureCorrelation::Match(VxKeyPointTreeInterface& first, VxKeyPointTreeInterface& second) {
  VxKeypointCoverTree& a = first.GetTree();
  VxKeypointCoverTree& b = second.GetTree();
  VxProfiler profiler("VxFeatureCorrelation::Match %d - %d", static_cast<int>(a.Size()), static_cast<int>(b.Size()));
  if (a.Size() == 0 || b.Size() == 0) return;
  for (VxKeypointCoverTree* tree : {&a, &b})
    for (const VxTreeKeypoint* r : tree->GetPoints()) r->keypoint->m_Id = 0;
  a.ClearQueryResults();
  // A combined tree holds a feature up to three times (its level-2
  // keypoint and the reduced-level keypoints linked to it; the same
  // descriptor where the levels coincide, as on small images): with
  // promotion the second neighbour of the ratio test is the nearest other
  // feature, looked for among the four nearest keypoints.
  if (!a.SearchTree(b, m_bPromotion ? 4 : 2)) return;
  // The query point of each list belongs to the set that was not searched.
  const bool queryFromSecond = a.WasSearched();
  // With promotion the copies of one feature on several levels report the
  // same pair of full-resolution keypoints: each pair is kept once, with
  // its smallest distances, at the place it was first found.
  std::map<std::pair<const KeypointN*, const KeypointN*>, std::size_t> found;
  for (const VxKeypointCoverTree::ResultSet& set : a.GetResults())
    for (const VxKeypointCoverTree::ResultList& list : set) {
      KeypointN* q = nullptr;
      KeypointN* p = nullptr;
      double e = 0.0, f = 0.0;
      if (!m_bPromotion) {
        if (list.size() != 3 || !list[0] || !list[1] || !list[2]) continue;  // ties at the second distance
        q = list[0]->keypoint;
        p = list[1]->keypoint;
        KeypointN* r = list[2]->keypoint;
        e = SquaredDistance(q, p);
        f = SquaredDistance(q, r);
        if (e > f) {
          p = r;
          std::swap(e, f);
        }
      } else if (!NearestOfTwoFeatures(list, q, p, e, f)) {
        continue;
      }
      if (!(e < m_dRatio * f)) continue;
      if (m_bPromotion) {
        if (q->m_PowerPoint) q = q->m_PowerPoint;
        if (p->m_PowerPoint) p = p->m_PowerPoint;
      }
      if (queryFromSecond) std::swap(q, p);
      const auto [at, added] = found.try_emplace({q, p}, m_MatchList.size());
      if (added) {
        m_MatchList.emplace_back(q, p, e, f, false);
        continue;
      }
      KpMatchListEntry& kept = m_MatchList[at->second];
      if (std::pair(e, f) < std::pair(kept.m_dDist1, kept.m_dDist2)) {
        kept.m_dDist1 = e;
        kept.m_dDist2 = f;
      }
    }
  a.ClearQueryResults();
}

bool VxFeatureCorrelation::NearestOfTwoFeatures(const VxKeypointCoverTree::ResultList& list, KeypointN*& query,
                                                KeypointN*& best, double& bestDistance, double& secondDistance) {
  if (list.size() < 3 || !list[0]) return false;
  query = list[0]->keypoint;
  std::vector<std::pair<double, KeypointN*>> neighbours;
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (!list[i]) return false;
    neighbours.emplace_back(SquaredDistance(query, list[i]->keypoint), list[i]->keypoint);
  }
  std::stable_sort(neighbours.begin(), neighbours.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  best = neighbours.front().second;
  bestDistance = neighbours.front().first;
  for (std::size_t i = 1; i < neighbours.size(); ++i)
    if (Promoted(neighbours[i].second) != Promoted(best)) {
      secondDistance = neighbours[i].first;
      return true;
    }
  return false;
}

void VxFeatureCorrelation::SelftestFeatureDescriptor() {
  constexpr int kCount = 12;
  std::vector<KeypointN> keypoints(kCount);
  for (KeypointN& k : keypoints) {
    k.m_Descriptor.resize(128);
    for (std::int16_t& element : k.m_Descriptor) element = static_cast<std::int16_t>(VxRand() % 255);
  }
  volatile double sink = 0.0;
  for (const KeypointN& x : keypoints)
    for (const KeypointN& y : keypoints) sink = VxKeypointDistance(&x, &y, std::numeric_limits<double>::max());
  (void)sink;
}
