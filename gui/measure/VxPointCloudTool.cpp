#include "gui/measure/VxPointCloudTool.h"

#include "core/base/VxParallelFor.h"
#include "core/base/VxProfiler.h"
#include "match/features/VxCoverTree.h"
#include "mfcutil/sysinfo/VxSystemFigures.h"

#include <QApplication>
#include <QCursor>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// A cloud point as the neighbour index sees it: its coordinates and its
// place in the analysed order.
struct VxCloudNode {
  double x, y, z;
  std::size_t index;
};

}  // namespace

// The Euclidean distance in space (not its square: the tree prunes by the
// triangle inequality, and the nearest neighbours are the same).
template <>
struct CoverTreeMetric<const VxCloudNode*> {
  static double Distance(const VxCloudNode* const& a, const VxCloudNode* const& b, double /*bound*/) {
    const double dx = a->x - b->x;
    const double dy = a->y - b->y;
    const double dz = a->z - b->z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  }
};

namespace {

using VxCloudTree = covertree_container<const VxCloudNode*>;

// The 21 low bits of v spread to every third bit.
std::uint64_t Spread(std::uint64_t v) {
  v &= 0x1fffff;
  v = (v | v << 32) & 0x1f00000000ffffULL;
  v = (v | v << 16) & 0x1f0000ff0000ffULL;
  v = (v | v << 8) & 0x100f00f00f00f00fULL;
  v = (v | v << 4) & 0x10c30c30c30c30c3ULL;
  v = (v | v << 2) & 0x1249249249249249ULL;
  return v;
}

// The points with finite coordinates as index nodes, sorted along the
// Z-order curve of their bounding box (ties in list order).
std::vector<VxCloudNode> SpatialOrder(const std::vector<VxPoint*>& points) {
  std::vector<VxCloudNode> nodes;
  nodes.reserve(points.size());
  double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (std::size_t i = 0; i < points.size(); ++i) {
    const VxPoint& p = *points[i];
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z)) continue;
    nodes.push_back({p.X, p.Y, p.Z, i});
    const double c[3] = {p.X, p.Y, p.Z};
    for (int a = 0; a < 3; ++a) {
      low[a] = std::min(low[a], c[a]);
      high[a] = std::max(high[a], c[a]);
    }
  }
  if (nodes.size() < 2) return nodes;
  double scale[3];
  for (int a = 0; a < 3; ++a) scale[a] = high[a] > low[a] ? 2097151.0 / (high[a] - low[a]) : 0.0;
  std::vector<std::pair<std::uint64_t, std::size_t>> keys(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const double c[3] = {nodes[i].x, nodes[i].y, nodes[i].z};
    std::uint64_t key = 0;
    for (int a = 0; a < 3; ++a)
      key |= Spread(static_cast<std::uint64_t>(std::clamp((c[a] - low[a]) * scale[a], 0.0, 2097151.0))) << a;
    keys[i] = {key, i};
  }
  std::sort(keys.begin(), keys.end());
  std::vector<VxCloudNode> sorted;
  sorted.reserve(nodes.size());
  for (const auto& key : keys) sorted.push_back(nodes[key.second]);
  return sorted;
}

// The wait cursor while the guard lives (only with a GUI).
class WaitCursor {
 public:
  WaitCursor() : m_bSet(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    if (m_bSet) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (m_bSet) QApplication::restoreOverrideCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool m_bSet;
};

}  // namespace

VxPointCloudTool::VxPointCloudTool(VxPointList* cloud) : m_pCloud(cloud) {}

VxPointCloudTool::~VxPointCloudTool() = default;

void VxPointCloudTool::ForgetCloud() {
  m_pCloud = nullptr;
  ClearAnalysis();
}

void VxPointCloudTool::ClearAnalysis() {
  m_Points.clear();
  m_Nearest.clear();
  m_Owner.clear();
  m_Runs.clear();
  m_RemovedIndex[kIsolated].clear();
  m_RemovedIndex[kCrowded].clear();
  m_nPoints = 0;
  m_dMean = m_dMin = m_dMax = m_dCrowded = m_dIsolated = 0.0;
}

bool VxPointCloudTool::Analyze() {
  VxProfiler profiler("VxPointCloudTool::Analyze");
  Restore();
  ClearAnalysis();
  if (!m_pCloud || m_pCloud->IsEmpty()) return false;
  WaitCursor wait;

  for (VxPoint* p = m_pCloud->First(); p; p = static_cast<VxPoint*>(p->Next())) m_Points.push_back(p);
  const std::size_t n = m_Points.size();
  // The index holds the points with finite coordinates, in the order of a
  // curve through space: the runs then cover compact regions, which the
  // search prunes far better than runs spread over the whole cloud.
  std::vector<VxCloudNode> nodes = SpatialOrder(m_Points);
  VxCloudTree tree;
  tree.Reserve(nodes.size());
  for (const VxCloudNode& node : nodes) tree.AddPoint(&node);
  m_Nearest.assign(n, -1.0);
  m_Owner.assign(n, kCloud);
  m_nPoints = static_cast<int>(n);

  if (!nodes.empty()) {
    VxParallelCountScope workers(m_nWorkers > 0 ? m_nWorkers : CSystemInfo().GetNbrProcessors());
    if (tree.CreateTree()) {
      for (const auto& part : tree.GetParts()) m_Runs.push_back(part.size());
      if (m_Runs.empty()) m_Runs.push_back(nodes.size());
      if (tree.GetRoot().HasChildren()) tree.SearchTree(tree, 2);
    }
  }

  // Each result list: the query, then the points within its second
  // smallest distance (itself among them).
  for (const auto& set : tree.GetResults()) {
    for (const auto& list : set) {
      if (list.size() < 2) continue;
      const VxCloudNode* query = list[0];
      double nearest = std::numeric_limits<double>::infinity();
      for (std::size_t j = 1; j < list.size(); ++j) {
        if (list[j] == query) continue;
        nearest = std::min(nearest, CoverTreeMetric<const VxCloudNode*>::Distance(query, list[j], 0.0));
      }
      if (std::isfinite(nearest)) m_Nearest[query->index] = nearest;
    }
  }

  double sum = 0.0;
  int count = 0;
  for (const double d : m_Nearest) {
    if (!(d > 0.0)) continue;
    sum += d;
    if (count == 0 || d < m_dMin) m_dMin = d;
    if (count == 0 || d > m_dMax) m_dMax = d;
    ++count;
  }
  if (count > 0) {
    m_dMean = sum / count;
    m_dCrowded = (m_dMean - m_dMin) / 2.0;
    m_dIsolated = (m_dMean + m_dMax) / 2.0;
  }
  return true;
}

void VxPointCloudTool::PutBack(Owner which) {
  for (const std::size_t i : m_RemovedIndex[which]) {
    VxPoint* point = m_Points[i];
    m_Removed[which].Subtract(point);
    if (m_pCloud) m_pCloud->Add(point);
    m_Owner[i] = kCloud;
  }
  m_RemovedIndex[which].clear();
}

int VxPointCloudTool::Remove(Owner which, double threshold) {
  if (m_nPoints == 0 || !m_pCloud) return 0;
  WaitCursor wait;
  m_pCloud->SetNotify(false);
  PutBack(which);
  int removed = 0;
  for (std::size_t i = 0; i < m_Points.size(); ++i) {
    const double d = m_Nearest[i];
    if (d < 0.0 || m_Owner[i] != kCloud) continue;
    if (which == kIsolated ? d < threshold : d > threshold) continue;
    m_pCloud->Subtract(m_Points[i]);
    m_Removed[which].Add(m_Points[i]);
    m_Owner[i] = which;
    m_RemovedIndex[which].push_back(i);
    ++removed;
  }
  m_pCloud->SetNotify(true);
  m_pCloud->NotifyChanged(nullptr, nullptr);
  return removed;
}

int VxPointCloudTool::RemoveIsolatedPoints(double threshold) { return Remove(kIsolated, threshold); }

int VxPointCloudTool::RemoveCrowdedPoints(double threshold) { return Remove(kCrowded, threshold); }

void VxPointCloudTool::Restore() {
  if (m_RemovedIndex[kIsolated].empty() && m_RemovedIndex[kCrowded].empty()) return;
  if (m_pCloud) m_pCloud->SetNotify(false);
  PutBack(kIsolated);
  PutBack(kCrowded);
  if (m_pCloud) {
    m_pCloud->SetNotify(true);
    m_pCloud->NotifyChanged(nullptr, nullptr);
  }
}
