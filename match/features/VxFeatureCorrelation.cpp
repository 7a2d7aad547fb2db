#include "match/features/VxFeatureCorrelation.h"

#include "core/base/VxParallelFor.h"
#include "core/base/VxProfiler.h"
#include "core/base/VxRand.h"
#include "match/features/VxKeypointNeighbours.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

VxFeatureCorrelation::~VxFeatureCorrelation() = default;

double VxFeatureCorrelation::SquaredDistance(const KeypointN* a, const KeypointN* b) {
  // In integers (vectorised): the sum is exact and far below 2^53, so its
  // double is the sum of the squares in doubles.
  const std::size_t n = std::min(a->m_Descriptor.size(), b->m_Descriptor.size());
  const std::int16_t* x = a->m_Descriptor.data();
  const std::int16_t* y = b->m_Descriptor.data();
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::int64_t e = static_cast<std::int32_t>(x[i]) - y[i];
    sum += e * e;
  }
  return static_cast<double>(sum);
}

namespace {

// The full-resolution keypoint a match on this keypoint is reported on.
const KeypointN* Promoted(const KeypointN* k) { return k->m_PowerPoint ? k->m_PowerPoint : k; }

}  // namespace

void VxFeatureCorrelation::ClearIds(const VxKeyPointTreeInterface& tree) {
  for (const VxTreeKeypoint& r : tree.GetRecords()) r.keypoint->m_Id = 0;
}

void VxFeatureCorrelation::Match(VxKeyPointTreeInterface& first, VxKeyPointTreeInterface& second) {
  ClearIds(first);
  ClearIds(second);
  if (m_eMatcher == Matcher::Forest)
    (second.GetRecords().size() < first.GetRecords().size() ? first : second).BuildForest();
  MatchShared(first, second, 0);
}

void VxFeatureCorrelation::MatchShared(const VxKeyPointTreeInterface& first, const VxKeyPointTreeInterface& second,
                                       int threads) {
  const std::vector<VxTreeKeypoint>& a = first.GetRecords();
  const std::vector<VxTreeKeypoint>& b = second.GetRecords();
  VxProfiler profiler("VxFeatureCorrelation::Match %d - %d", static_cast<int>(a.size()), static_cast<int>(b.size()));
  if (a.empty() || b.empty()) return;
  if (a.size() < 2 || b.size() < 2) return;
  // The smaller set supplies the queries (on equal sizes the first).
  const bool queryFromSecond = b.size() < a.size();
  // A combined tree holds a feature up to three times (its level-2
  // keypoint and the reduced-level keypoints linked to it; the same
  // descriptor where the levels coincide, as on small images): with
  // promotion the second neighbour of the ratio test is the nearest other
  // feature, looked for among the four nearest keypoints.
  VxKeypointNeighbours nearest;
  const int k = m_bPromotion ? 4 : 2;
  const int workers = threads < 1 ? VxGetParallelCount() : threads;
  const VxKeypointForest* forest =
      m_eMatcher == Matcher::Forest ? (queryFromSecond ? first : second).GetForest() : nullptr;
  if (!(forest ? nearest.Search(queryFromSecond ? b : a, *forest, k, workers)
               : nearest.Search(queryFromSecond ? b : a, queryFromSecond ? a : b, k, workers)))
    return;
  const std::vector<VxTreeKeypoint>& queries = queryFromSecond ? b : a;
  // With promotion the copies of one feature on several levels report the
  // same pair of full-resolution keypoints: each pair is kept once, with
  // its smallest distances, at the place it was first found.
  std::map<std::pair<const KeypointN*, const KeypointN*>, std::size_t> found;
  std::vector<std::pair<double, KeypointN*>> distances;
  for (std::size_t i = 0; i < queries.size(); ++i) {
    const std::span<const VxTreeKeypoint* const> neighbours = nearest.Neighbours(i);
    KeypointN* q = queries[i].keypoint;
    // The ratio test uses the keypoints' own descriptors; where the search
    // saw them unchanged its distances are theirs.
    distances.clear();
    for (std::size_t n = 0; n < neighbours.size(); ++n)
      distances.emplace_back(queries[i].exact && neighbours[n]->exact
                                 ? static_cast<double>(nearest.SquaredDistances(i)[n])
                                 : SquaredDistance(q, neighbours[n]->keypoint),
                             neighbours[n]->keypoint);
    KeypointN* p = nullptr;
    double e = 0.0, f = 0.0;
    if (!m_bPromotion) {
      if (distances.size() != 2) continue;  // ties at the second distance
      p = distances[0].second;
      e = distances[0].first;
      f = distances[1].first;
      if (e > f) {
        p = distances[1].second;
        std::swap(e, f);
      }
    } else if (!NearestOfTwoFeatures(distances, p, e, f)) {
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
}

bool VxFeatureCorrelation::NearestOfTwoFeatures(std::vector<std::pair<double, KeypointN*>>& neighbours,
                                                KeypointN*& best, double& bestDistance, double& secondDistance) {
  if (neighbours.size() < 2) return false;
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
