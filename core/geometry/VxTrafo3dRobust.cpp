// Robust estimation of the 3D similarity transformation from random subsets
// of the control points.
#include "core/geometry/VxTrafo3dRobust.h"

#include <cmath>
#include <map>
#include <set>

#include "core/geometry/VxBoundingBox3d.h"
#include "core/geometry/VxGenerateRandomIndex.h"
#include "core/geometry/VxTrafo3d.h"

namespace {

// Solves first from all points paired by id. Only when the residuals of that solution exceed the
// threshold are random subsets drawn, each widened by the points that fit it, and the largest
// agreeing set is solved again. The parameters in the object are shared state: each control-point
// solution overwrites them and the quality checks read them back, so a check has to follow
// directly on the solution it judges. Points are moved, not copied, between the working lists, so
// a trial has to hand back what it took.
constexpr int kClearedFlags = VxTrafo3dWrittenFlag | VxTrafo3dRejectedFlag;

// The caller owns the copy. Clearing both bits keeps a mark from an earlier run from showing up in
// the new result.
VxPoint* CopyCleared(const VxPoint& p) {
  VxPoint* copy = new VxPoint(p);
  copy->ClearFlag(kClearedFlags);
  return copy;
}

}  // namespace

// Works on copies, so the inputs stay unchanged. Duplicate ids pair off in list order: with
// targets 5, 5 and one source 5, the first target is matched and the second ends up unmatched. A
// null output is skipped.
void SplitByCommonIds(VxPointList* matchedTargets, VxPointList* matchedSources, VxPointList* unmatchedTargets,
                      VxPointList* unmatchedSources, VxIdTable* common, VxBoundingBox3d* targetBox,
                      VxBoundingBox3d* sourceBox, const VxPointList& targets, const VxPointList& sources) {
  VxPointList left;
  targets.CopyTo(&left);
  // The index of the targets not yet paired: a paired target leaves it, so
  // no target is ever taken twice.
  std::multimap<unsigned int, VxPoint*> index;
  for (VxPoint* q = left.First(); q; q = q->Next()) index.emplace(q->GetId(), q);

  for (const VxPoint* s = sources.First(); s; s = s->Next()) {
    const auto found = index.lower_bound(s->GetId());
    if (found == index.end() || found->first != s->GetId()) {
      if (unmatchedSources) unmatchedSources->Add(CopyCleared(*s));
      continue;
    }
    VxPoint* q = found->second;
    index.erase(found);
    // Detached from the working list first, because the point is then either handed to another
    // list or deleted.
    left.Subtract(q);
    q->ClearFlag(kClearedFlags);
    if (common) common->Add(q->GetId());
    if (targetBox) targetBox->Update(q->X, q->Y, q->Z);
    if (sourceBox) sourceBox->Update(s->X, s->Y, s->Z);
    if (matchedTargets)
      matchedTargets->Add(q);
    else
      delete q;
    if (matchedSources) matchedSources->Add(CopyCleared(*s));
  }
  // These targets keep their flag bits; only paired targets were cleared above.
  if (unmatchedTargets) left.MoveTo(unmatchedTargets);
}

// Moves the drawn points out of matchedSources, so the caller must put them back. The subset can
// be smaller than k when common holds an id twice.
void PickRandomSubset(VxPointList* subset, const VxIdTable& common, VxPointList* matchedSources, unsigned int k) {
  if (!subset || !matchedSources) return;
  VxGenerateRandomIndex generator;
  generator.Generate(k, static_cast<unsigned int>(common.Size()));
  // Built before the first point is moved. It still finds points that have since left the list,
  // which is why taken is needed.
  VxPointIndex index(matchedSources);
  index.Build();
  std::set<const VxPoint*> taken;
  for (int32_t i : generator.GetResult()) {
    VxPoint* p = index.Find(common[i]);
    // A point already taken (two table entries with one id) stays put.
    if (!p || !taken.insert(p).second) continue;
    matchedSources->Subtract(p);
    subset->Add(p);
  }
}

eTrafo3DStatus VxTrafo3d::RobustCalcByControlPointsAndTransform(VxPointList* out, VxPointList* rejected,
                                                                VxPointList* rejectedTargets,
                                                                const VxPointList& targets, const VxPointList& sources,
                                                                double maxResidual, bool absolute, double weight,
                                                                int minPoints, bool /*unused*/, int extraPoints,
                                                                int extraSubset) {
  m_Status = Trafo3dStatusOk;
  VxPointList matchedTargets, matchedSources, unmatchedTargets, unmatchedSources;
  VxIdTable common;
  VxBoundingBox3d box;
  box.Reset();
  SplitByCommonIds(&matchedTargets, &matchedSources, &unmatchedTargets, &unmatchedSources, &common, &box, nullptr,
                   targets, sources);
  const int n = common.Size();
  if (n < minPoints) {
    m_Status = Trafo3dTooFewPoints;
    return m_Status;
  }

  // Points into matchedTargets, which therefore must not change until the final Transform is done.
  VxPointIndex index(&matchedTargets);
  index.Build();
  // With a largest box edge of 200, a relative maxResidual of 0.01 gives t = 2 and t2 = 4.
  const double t = absolute ? maxResidual : maxResidual * box.GetMax();
  const double t2 = t * t;

  if (RobustCalcAndCheckByControlPoints(index, &matchedSources, t2, minPoints) != RobustOk) {
    // The sum is formed in 64 bits so that large arguments cannot overflow int.
    if (static_cast<long long>(n) < static_cast<long long>(minPoints) + extraPoints) {
      m_Status = Trafo3dTooFewPoints;
      return m_Status;
    }
    // Twice the number of pairs, held within 12 to 50: 5 pairs give 12 trials, 20 give 40, 30 give
    // 50.
    int trials = 2 * n;
    if (trials < 12) trials = 12;
    if (trials > 50) trials = 50;
    const int k = extraSubset + 4;
    std::set<unsigned int> best;
    for (int trial = 0; trial < trials; ++trial) {
      VxPointList subset;
      PickRandomSubset(&subset, common, &matchedSources, k > 0 ? static_cast<unsigned int>(k) : 0u);
      bool stop = false;
      if (RobustCalcAndCheckByControlPoints(index, &subset, t2, minPoints) == RobustOk) {
        std::set<unsigned int> inliers, outliers;
        // Judges only the points not drawn, using the parameters of the subset, so it must run
        // before the next solution replaces them.
        RobustTryAndAddPoints(inliers, outliers, t2, index, matchedSources);
        // The drawn points are no longer in matchedSources and would otherwise be missing from the
        // count.
        for (const VxPoint* p = subset.First(); p; p = p->Next()) inliers.insert(p->GetId());
        for (VxPoint* p = matchedSources.First(); p;)
          p = inliers.count(p->GetId()) ? matchedSources.Move(p, subset) : p->Next();
        // A set counts only if it can be solved as a whole.
        if (CalcByControlPoints(index, &subset, minPoints, false)) {
          if (inliers.size() > best.size()) best = inliers;
          // For 10 pairs, 9 agreeing ids end the search but 8 do not.
          stop = static_cast<double>(best.size()) > 0.8 * static_cast<double>(n);
        }
      }
      // Runs after failed trials too; otherwise later trials would draw from an incomplete list.
      subset.MoveTo(&matchedSources);
      if (stop) break;
    }
    if (best.empty()) {
      m_Status = Trafo3dBadPointCombination;
      return m_Status;
    }
    VxPointList consistent;
    // The parameters now belong to the last trial, not the best one, so the best set is gathered
    // and solved again.
    for (VxPoint* p = matchedSources.First(); p;)
      p = best.count(p->GetId()) ? matchedSources.Move(p, consistent) : p->Next();
    if (!CalcByControlPoints(index, &consistent, minPoints, false)) return m_Status;
    // Transform gets all paired points, and its residual limit decides which are rejected.
    consistent.MoveTo(&matchedSources);
  }

  VxPointList accepted, rejectedHere, rejectedTargetsHere;
  // Takes the length t, not its square.
  Transform(&accepted, &rejectedHere, &rejectedTargetsHere, &matchedSources, t, index, weight);
  rejectedHere.MoveTo(rejected ? rejected : out);
  if (rejectedTargets) rejectedTargetsHere.MoveTo(rejectedTargets);
  accepted.MoveTo(out);
  InPlaceTransform(&unmatchedSources);
  unmatchedSources.MoveTo(out);
  unmatchedTargets.MoveTo(out);
  // Failed trials may have left an error status behind.
  m_Status = Trafo3dStatusOk;
  return m_Status;
}

eRobustStatus VxTrafo3d::RobustCalcAndCheckByControlPoints(const VxPointIndex& targets, VxPointList* list, double t2,
                                                           int minPoints) {
  if (!CalcByControlPoints(targets, list, minPoints, false)) return RobustCalcFailed;
  return RobustCheckTransformQuality(targets, list, t2);
}

eRobustStatus VxTrafo3d::RobustCheckTransformQuality(const VxPointIndex& targets, VxPointList* list, double t2) {
  const VxMatrix h = GetAsMatrix();
  ResetStatistics();
  double largest = 0;
  double sumX = 0, sumY = 0, sumZ = 0;
  int count = 0;
  for (VxPoint* p = list ? list->First() : nullptr; p; p = p->Next()) {
    double x = p->X, y = p->Y, z = p->Z;
    h.PTrans3D(&x, &y, &z);
    const VxPoint* q = targets.Find(p->GetId());
    // A point without partner gets residual 0 but still counts in the mean.
    p->Dx = q ? q->X - x : 0.0;
    p->Dy = q ? q->Y - y : 0.0;
    p->Dz = q ? q->Z - z : 0.0;
    const double r2 = p->Dx * p->Dx + p->Dy * p->Dy + p->Dz * p->Dz;
    if (r2 > largest) {
      largest = r2;
      m_pMaxResidualPoint = p;
    }
    sumX += p->Dx * p->Dx;
    sumY += p->Dy * p->Dy;
    sumZ += p->Dz * p->Dz;
    ++count;
  }
  // An empty list would otherwise divide by zero.
  if (count == 0) count = 1;
  m_nResiduals = count;
  m_dRmsX = std::sqrt(sumX / count);
  m_dRmsY = std::sqrt(sumY / count);
  m_dRmsZ = std::sqrt(sumZ / count);

  // Residuals (3, 4, 0) and (0, 0, 0) give a mean square of 4.5 + 8 = 12.5 and a largest of 25;
  // with t2 = 16 the result is RobustMaxExceeded.
  const double ms = m_dRmsX * m_dRmsX + m_dRmsY * m_dRmsY + m_dRmsZ * m_dRmsZ;
  const VxPoint* worst = m_pMaxResidualPoint;
  const double mx = worst ? worst->Dx * worst->Dx + worst->Dy * worst->Dy + worst->Dz * worst->Dz : 0.0;
  eRobustStatus result = RobustOk;
  if (ms > t2) result = RobustRmsExceeded;
  if (mx > t2) result = result == RobustRmsExceeded ? RobustRmsAndMaxExceeded : RobustMaxExceeded;
  return result;
}

void VxTrafo3d::RobustTryAndAddPoints(std::set<unsigned int>& inliers, std::set<unsigned int>& outliers, double t2,
                                      const VxPointIndex& targets, const VxPointList& list) {
  const VxMatrix h = GetAsMatrix();
  for (const VxPoint* p = list.First(); p; p = p->Next()) {
    const VxPoint* q = targets.Find(p->GetId());
    if (!q) continue;
    double x = p->X, y = p->Y, z = p->Z;
    h.PTrans3D(&x, &y, &z);
    const double r2 = (q->X - x) * (q->X - x) + (q->Y - y) * (q->Y - y) + (q->Z - z) * (q->Z - z);
    // Written this way round so that a residual that is not a number fails the test and counts as
    // an outlier.
    if (t2 >= r2)
      inliers.insert(p->GetId());
    else
      outliers.insert(p->GetId());
  }
}
