#include "match/features/VxFeatureCorrelation.h"

#include "core/base/VxProfiler.h"
#include "core/base/VxRand.h"

#include <algorithm>
#include <limits>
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

void VxFeatureCorrelation::Match(VxKeyPointTreeInterface& first, VxKeyPointTreeInterface& second) {
  VxKeypointCoverTree& a = first.GetTree();
  VxKeypointCoverTree& b = second.GetTree();
  VxProfiler profiler("VxFeatureCorrelation::Match %d - %d", static_cast<int>(a.Size()), static_cast<int>(b.Size()));
  if (a.Size() == 0 || b.Size() == 0) return;
  for (VxKeypointCoverTree* tree : {&a, &b})
    for (const VxTreeKeypoint* r : tree->GetPoints()) r->keypoint->m_Id = 0;
  a.ClearQueryResults();
  if (!a.SearchTree(b, 2)) return;
  // The query point of each list belongs to the set that was not searched.
  const bool queryFromSecond = a.WasSearched();
  for (const VxKeypointCoverTree::ResultSet& set : a.GetResults())
    for (const VxKeypointCoverTree::ResultList& list : set) {
      if (list.size() != 3 || !list[0] || !list[1] || !list[2]) continue;  // ties at the second distance
      KeypointN* q = list[0]->keypoint;
      KeypointN* p = list[1]->keypoint;
      KeypointN* r = list[2]->keypoint;
      double e = SquaredDistance(q, p), f = SquaredDistance(q, r);
      if (e > f) {
        p = r;
        std::swap(e, f);
      }
      if (!(e < m_dRatio * f)) continue;
      if (m_bPromotion) {
        if (q->m_PowerPoint) q = q->m_PowerPoint;
        if (p->m_PowerPoint) p = p->m_PowerPoint;
      }
      if (queryFromSecond)
        m_MatchList.emplace_back(p, q, e, f, false);
      else
        m_MatchList.emplace_back(q, p, e, f, false);
    }
  a.ClearQueryResults();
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
