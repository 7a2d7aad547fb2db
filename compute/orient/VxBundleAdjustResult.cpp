// The result of one bundle pass (VxBundleAdjustResult.h).

#include "compute/orient/VxBundleAdjustResult.h"

#include <algorithm>

// Sum is a running total until Finish turns it into the mean, so all values must be added before
// that: 1, 2 and 6 give 9, then 3.
void VxBundleStatistic::Add(double value) {
  ++Count;
  Sum += value;
  Max = std::max(Max, value);
  Min = std::min(Min, value);
}

VxBundleAdjustResult::VxBundleAdjustResult() {
  // A distance list starts with default rows; a result holds only what
  // the engine returned.
  m_Distances.Destroy();
}

VxBundleAdjustResult::~VxBundleAdjustResult() = default;

// Distances are optional, and one kind of points is enough.
bool VxBundleAdjustResult::IsValid() const {
  return !m_ImageObservations.IsEmpty() && (!m_NewPoints.IsEmpty() || !m_ControlPoints.IsEmpty()) &&
         !m_Photos.IsEmpty();
}

void VxBundleAdjustResult::Clear() {
  m_NewPoints.Destroy();
  m_ControlPoints.Destroy();
  m_ImageObservations.Destroy();
  m_Photos.Destroy();
  m_Distances.Destroy();
  m_dSigma0 = m_dSigma0Photos = 0;
  m_nIterations = m_nUnknowns = 0;
}

void VxBundleAdjustResult::MoveTo(VxBundleAdjustResult& target) {
  // Without this test, Clear would empty the very lists to be moved.
  if (&target == this) return;
  target.Clear();
  m_NewPoints.MoveTo(&target.m_NewPoints);
  m_ControlPoints.MoveTo(&target.m_ControlPoints);
  m_ImageObservations.MoveTo(&target.m_ImageObservations);
  m_Photos.MoveTo(&target.m_Photos);
  m_Distances.MoveTo(&target.m_Distances);
  target.m_dSigma0 = m_dSigma0;
  target.m_dSigma0Photos = m_dSigma0Photos;
  target.m_nIterations = m_nIterations;
  target.m_nUnknowns = m_nUnknowns;
  target.m_NewPointStat = m_NewPointStat;
  target.m_ControlPointStat = m_ControlPointStat;
  target.m_ResidualXStat = m_ResidualXStat;
  target.m_ResidualYStat = m_ResidualYStat;
}

// Call it once, after the last Add: a second call would divide the means again, turning 3 from
// three values into 1.
void VxBundleAdjustResult::FinishStatistics() {
  m_NewPointStat.Finish();
  m_ControlPointStat.Finish();
  m_ResidualXStat.Finish();
  m_ResidualYStat.Finish();
}
