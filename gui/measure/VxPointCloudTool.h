#pragma once
// VxPointCloudTool: the spacing of a point cloud (an object point list) and
// its thinning by the distance of every point to its nearest neighbour.
// Analyze finds the neighbours once (a cover tree, built and searched on
// several workers); the two removals then only walk the stored distances:
//   isolated points: nearest neighbour at threshold or farther,
//   crowded points:  nearest neighbour at threshold or nearer (both points
//                    of a close pair go, a coincident pair too).
// Each removal keeps the points it took out, so that running it again first
// puts them back at the end of the cloud (the last run counts), and Restore
// puts back everything. The cloud announces one change per removal. The
// points still held are deleted with the tool.
//
// Statistics leave out neighbours at distance 0; with none left (a single
// point, or only coincident points) the distances and thresholds are 0.
// A point with a coordinate that is not finite has no neighbour: it takes
// no part in the statistics and neither removal takes it.

#include "core/model/VxPointList.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class VxPointCloudTool {
 public:
  explicit VxPointCloudTool(VxPointList* cloud = nullptr);
  VxPointCloudTool(const VxPointCloudTool&) = delete;
  VxPointCloudTool& operator=(const VxPointCloudTool&) = delete;
  virtual ~VxPointCloudTool();

  VxPointList* GetCloud() const { return m_pCloud; }
  // The cloud is gone: forgets it and the analysis; the removed points stay
  // the tool's.
  void ForgetCloud();

  // Workers of the neighbour search; 0 (the default): the machine's
  // processors. The calling thread's parallel count is set to it for the
  // search and restored afterwards.
  void SetWorkerCount(int workers) { m_nWorkers = workers < 0 ? 0 : workers; }

  // Finds every point's nearest neighbour and the statistics; false without
  // a cloud or with an empty one (then the removals remove nothing).
  bool Analyze();

  // The number of points taken out of the cloud.
  int RemoveIsolatedPoints(double threshold);
  int RemoveCrowdedPoints(double threshold);
  // Every removed point back at the end of the cloud (isolated first).
  void Restore();

  int GetNbrPoints() const { return m_nPoints; }
  double GetMeanDistance() const { return m_dMean; }
  double GetMinDistance() const { return m_dMin; }
  double GetMaxDistance() const { return m_dMax; }
  // (mean - smallest) / 2 and (mean + largest) / 2.
  double GetCrowdedThreshold() const { return m_dCrowded; }
  double GetIsolatedThreshold() const { return m_dIsolated; }

  // The nearest-neighbour distance of the i-th point of the cloud as
  // analysed; negative when none was found.
  double GetNearestDistance(std::size_t i) const { return i < m_Nearest.size() ? m_Nearest[i] : -1.0; }
  // The point counts of the search's runs (one run on a single worker).
  const std::vector<std::size_t>& GetRunSizes() const { return m_Runs; }
  const VxPointList& GetIsolatedList() const { return m_Removed[kIsolated]; }
  const VxPointList& GetCrowdedList() const { return m_Removed[kCrowded]; }

 private:
  enum Owner : std::uint8_t { kIsolated = 0, kCrowded = 1, kCloud = 2 };
  int Remove(Owner which, double threshold);
  void PutBack(Owner which);
  void ClearAnalysis();

  VxPointList* m_pCloud = nullptr;
  int m_nWorkers = 0;
  VxPointList m_Removed[2];
  std::vector<std::size_t> m_RemovedIndex[2];
  // Per analysed point, in the cloud's order at the analysis.
  std::vector<VxPoint*> m_Points;
  std::vector<double> m_Nearest;
  std::vector<std::uint8_t> m_Owner;
  std::vector<std::size_t> m_Runs;
  int m_nPoints = 0;
  double m_dMean = 0.0;
  double m_dMin = 0.0;
  double m_dMax = 0.0;
  double m_dCrowded = 0.0;
  double m_dIsolated = 0.0;
};
