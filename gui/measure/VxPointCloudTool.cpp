#include "gui/measure/VxPointCloudTool.h"

#include "core/base/VxParallelFor.h"
#include "core/base/VxProfiler.h"
#include "match/features/VxCoverTree.h"
#include "mfcutil/sysinfo/VxSystemFigures.h"

#include <QApplication>
#include <QCursor>

#include <cmath>
#include <limits>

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
  std::vector<VxCloudNode> nodes(n);
  VxCloudTree tree;
  tree.Reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    nodes[i] = {m_Points[i]->X, m_Points[i]->Y, m_Points[i]->Z, i};
    tree.AddPoint(&nodes[i]);
  }
  m_Nearest.assign(n, -1.0);
  m_Owner.assign(n, kCloud);
  m_nPoints = static_cast<int>(n);

  {
    VxParallelCountScope workers(m_nWorkers > 0 ? m_nWorkers : CSystemInfo().GetNbrProcessors());
    if (tree.CreateTree()) {
      for (const auto& part : tree.GetParts()) m_Runs.push_back(part.size());
      if (m_Runs.empty()) m_Runs.push_back(n);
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
