// The robust relative orientation (VxRelativeOrientation.h): the plain
// computation over all common points, the random-subset search with its
// growing and cleaning of the working set, the possibility check, and the
// transfer of the result into the photos' image measurements.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "compute/orient/VxEpipolarRelorDist.h"
#include "compute/orient/VxRelativeOrientation.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxParallelFor.h"
#include "core/geometry/VxGenerateRandomIndex.h"
#include "core/model/VxPhoto.h"

namespace {

constexpr int kMinRobustPoints = 9;  // fewer: no random search
constexpr double kSamePointOfView = 0.95;
constexpr int kImproveRounds = 20;
constexpr int kCheckTrials = 50;
// The random search: at least this many trials, then it stops once a
// better consensus than the best would have been found by now with at
// most this chance.
constexpr int kMinTrials = 10;
constexpr double kMissedChance = 0.001;
// Above this many pairs the trials use that many, spread over a grid of
// kGridCells x kGridCells cells of the left image.
constexpr int kTrialPoints = 4000;
constexpr int kGridCells = 20;

// The chance that `trials` random subsets of `size` pairs all held a pair
// outside the best consensus of `best` out of `pairs` pairs, that is, that
// a subset of consensus pairs only was missed.
double MissedChance(int best, int pairs, int size, int trials) {
  if (best <= 0 || pairs <= 0) return 1.0;
  const double clean = std::pow(std::min(1.0, static_cast<double>(best) / pairs), size);
  return clean >= 1.0 ? 0.0 : std::pow(1.0 - clean, trials);
}

bool MaySearch(eOrientStat s) { return s == ErrorSingular || s == ErrorInversModel || s == ErrorNoConvergence; }

// Threads for a loop of n cheap steps: a thread costs far more to start
// than a step, so each thread gets at least `grain` steps.
int ThreadsFor(std::ptrdiff_t n, std::ptrdiff_t grain) {
  const std::ptrdiff_t useful = std::max<std::ptrdiff_t>(1, n / grain);
  return static_cast<int>(std::min<std::ptrdiff_t>(VxGetParallelCount(), useful));
}

// Runs body(0) and body(1), the two sides, as parallel sections when the
// sides hold enough points (points) to pay for a thread.
template <class Body>
void ForBothSides(int points, Body&& body) {
  VxParallelFor(ThreadsFor(points, 64), 2, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    for (std::ptrdiff_t side = begin; side < end; ++side) body(static_cast<int>(side));
  });
}

}  // namespace

// --- the pairs the random trials see

// The rest pairs, and above kTrialPoints pairs the choice the trials use:
// the grid cells of the left points taken in turn, one pair per cell and
// turn (ascending ids within a cell), until kTrialPoints are chosen. The
// other pairs wait aside and the common ids are those of the chosen pairs
// (in their old order) until PutBack.
class VxRelativeOrientation::TrialPairs {
 public:
  explicit TrialPairs(VxRelativeOrientation& relor) : m_Relor(relor), m_Pairs(relor.m_Rest) {
    if (static_cast<int>(m_Pairs.size()) > kTrialPoints) ChooseOnGrid();
  }
  TrialPairs(const TrialPairs&) = delete;
  TrialPairs& operator=(const TrialPairs&) = delete;
  ~TrialPairs() { PutBack(); }

  int Size() const { return static_cast<int>(m_Pairs.size()); }

  // The number of pairs within threshold of their epipolar lines under the
  // current orientation.
  int CountFitting(double threshold) const {
    const VxEpipolarRelorDist distance(m_Relor.GetProject(), &m_Relor, false);
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(m_Pairs.size());
    std::atomic<int> total{0};
    VxParallelFor(ThreadsFor(n, 256), n, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
      int fitting = 0;
      for (std::ptrdiff_t i = begin; i < end; ++i) {
        const int k = m_Pairs[static_cast<size_t>(i)];
        fitting += distance.CalcDistance(&m_Relor.m_PairsL[k], &m_Relor.m_PairsR[k], false) <= threshold;
      }
      total += fitting;
    });
    return total.load();
  }

  // The waiting pairs back at the end of the rest set, the common ids back.
  void PutBack() {
    if (!m_bParked) return;
    m_Relor.m_Rest.insert(m_Relor.m_Rest.end(), m_Waiting.begin(), m_Waiting.end());
    m_Relor.m_CommonIds = m_AllIds;
    m_bParked = false;
  }

 private:
  void ChooseOnGrid() {
    const std::vector<VxPoint>& left = m_Relor.m_PairsL;
    double x0 = left[m_Pairs[0]].X, x1 = x0, y0 = left[m_Pairs[0]].Y, y1 = y0;
    for (int k : m_Pairs) {
      x0 = std::min(x0, left[k].X);
      x1 = std::max(x1, left[k].X);
      y0 = std::min(y0, left[k].Y);
      y1 = std::max(y1, left[k].Y);
    }
    auto cellOf = [](double v, double low, double high) {
      if (!(high > low)) return 0;
      return std::clamp(static_cast<int>((v - low) / (high - low) * kGridCells), 0, kGridCells - 1);
    };
    std::vector<std::vector<size_t>> cells(kGridCells * kGridCells);
    std::vector<size_t> byId(m_Pairs.size());
    for (size_t i = 0; i < byId.size(); ++i) byId[i] = i;
    std::stable_sort(byId.begin(), byId.end(),
                     [&](size_t i, size_t j) { return left[m_Pairs[i]].GetId() < left[m_Pairs[j]].GetId(); });
    for (size_t i : byId) {
      const VxPoint& p = left[m_Pairs[i]];
      cells[static_cast<size_t>(cellOf(p.Y, y0, y1) * kGridCells + cellOf(p.X, x0, x1))].push_back(i);
    }
    std::vector<char> chosen(m_Pairs.size(), 0);
    int count = 0;
    for (size_t turn = 0; count < kTrialPoints; ++turn)
      for (const std::vector<size_t>& cell : cells)
        if (turn < cell.size() && count < kTrialPoints) {
          chosen[cell[turn]] = 1;
          ++count;
        }

    std::vector<int> kept;
    std::set<unsigned int> keptIds;
    for (size_t i = 0; i < m_Pairs.size(); ++i) {
      const int k = m_Pairs[i];
      if (chosen[i]) {
        kept.push_back(k);
        keptIds.insert(left[k].GetId());
      } else {
        m_Waiting.push_back(k);
      }
    }
    // The rest held exactly the pairs: the chosen ones stay, in order.
    m_Relor.m_Rest = kept;
    m_Pairs.swap(kept);
    m_AllIds = m_Relor.m_CommonIds;
    VxIdTable ids;
    for (int k = 0; k < m_AllIds.Size(); ++k)
      if (keptIds.count(m_AllIds[k])) ids.Add(m_AllIds[k]);
    m_Relor.m_CommonIds = ids;
    m_bParked = true;
  }

  VxRelativeOrientation& m_Relor;
  std::vector<int> m_Pairs;
  std::vector<int> m_Waiting;
  VxIdTable m_AllIds;
  bool m_bParked = false;
};

double VxRelativeOrientation::DefaultThreshold() const {
  const double missing = 5e-6;
  return (m_pPhotoLeft ? m_pPhotoLeft->GetPixelSize() : missing) +
         (m_pPhotoRight ? m_pPhotoRight->GetPixelSize() : missing);
}

// --- the drivers

eOrientStat VxRelativeOrientation::RobustDoRelor(bool keepStart, bool messages, double threshold) {
  m_bRobust = false;
  if (messages) DoRelorMsg(MsgOrientCalc);
  const int n = CollectCommonImos();
  if (n < 5) return ErrorLessThanMinRelorPoint;
  if (PhotosFromSamePointofView(true, false) >= kSamePointOfView) return ErrorSamePhotoPos;
  if (threshold == 0) threshold = DefaultThreshold();

  UseAllCommonImos();
  const eOrientStat s = DoRelor(keepStart, messages);
  if (s == Ok && m_dSigma0 <= threshold) {
    UpdateRobustRelorImos();
    WriteRelorLogFile();
    return Ok;
  }
  if (s != Ok && (n < kMinRobustPoints || !MaySearch(s))) return s;
  const eOrientStat r = FindRandomRobustRelor(threshold);
  if (r == Ok) {
    UpdateRobustRelorImos();
    WriteRelorLogFile();
    if (VxIsDebugOutputActive())
      dbgprintf("VxRelativeOrientation::RobustDoRelor: Photo %d - %d: %d common, %d kept\n",
                m_pPhotoLeft ? static_cast<int>(m_pPhotoLeft->GetId()) : 0,
                m_pPhotoRight ? static_cast<int>(m_pPhotoRight->GetId()) : 0, n, GetWorkingCount());
  }
  return r;
}

bool VxRelativeOrientation::CheckIsRelorPossible(double threshold) {
  const bool notify = m_bNotify;
  m_bRobust = false;
  const int n = CollectCommonImos();
  if (n < 5 || PhotosFromSamePointofView(true, false) >= kSamePointOfView) return false;
  if (threshold == 0) threshold = DefaultThreshold();
  UseAllCommonImos();
  const eOrientStat s = DoRelor(false, false);
  bool possible = s == Ok;
  if (!possible && n >= kMinRobustPoints && MaySearch(s)) possible = FindCheckIsRobustRelorPossible(threshold);
  m_bNotify = notify;
  return possible;
}

// --- random subsets

void VxRelativeOrientation::MoveRandomSubsetToWorking(VxGenerateRandomIndex& generator, int size) {
  const int n = m_CommonIds.Size();
  generator.Generate(static_cast<unsigned int>(size), static_cast<unsigned int>(n));
  std::vector<int> drawn;
  for (int32_t i : generator.GetResult())
    if (i >= 0 && i < n) drawn.push_back(PairOfId(m_CommonIds[i]));
  MovePairsToWorking(drawn);
}

bool VxRelativeOrientation::FindCheckIsRobustRelorPossible(double /*threshold*/) {
  m_bNotify = false;
  const int n = m_CommonIds.Size();
  VxGenerateRandomIndex generator;
  for (int trial = 0; trial < kCheckTrials && n > 0; ++trial) {
    ReturnWorkingToRest();
    MoveRandomSubsetToWorking(generator, n > 15 ? 8 : 6);
    if (DoRelor(false, false) == Ok) return true;
    if (generator.IsExhausted()) break;
  }
  return false;
}

eOrientStat VxRelativeOrientation::FindRandomRobustRelor(double threshold) {
  m_bNotify = false;
  const int n = m_CommonIds.Size();
  const int maxTrials = static_cast<int>(std::log(static_cast<double>(n)) * 3.5 + 45);
  const int subsetSize = m_RobustConfig.SubsetSize(n);
  std::vector<int> bestPairs;
  VxRelorStartvalue bestParam;
  int bestCount = 0;
  double bestSigma0 = std::numeric_limits<double>::max();

  ReturnWorkingToRest();
  // Above kTrialPoints pairs the trials see a fixed spread-out part of
  // them; the rest waits aside until the trials end.
  TrialPairs trial(*this);
  const int sampled = trial.Size();
  int bestScore = 0;
  VxGenerateRandomIndex generator;
  for (int i = 0; i < maxTrials; ++i) {
    ReturnWorkingToRest();
    MoveRandomSubsetToWorking(generator, subsetSize);
    if (DoRelor(false, false) != Ok) continue;
    // Only a subset whose orientation fits more pairs than any before
    // is grown and cleaned (the costly part).
    const int score = trial.CountFitting(threshold);
    if (score > bestScore) {
      const eOrientStat s = DoRobustRelorImprove(threshold);
      if (s == Ok && m_dSigma0 < 1.5 * threshold) {
        const int c = GetWorkingCount();
        if (c > bestCount || (c == bestCount && m_dSigma0 < bestSigma0)) {
          bestPairs = m_Working;
          bestSigma0 = m_dSigma0;
          if (c > bestCount) bestParam = m_Param;
        }
        bestCount = static_cast<int>(bestPairs.size());
        bestScore = std::max(score, bestCount);
      }
    }
    if (i + 1 >= kMinTrials && MissedChance(bestCount, sampled, subsetSize, i + 1) < kMissedChance) break;
    if (generator.IsExhausted()) break;
  }
  ReturnWorkingToRest();
  trial.PutBack();

  eOrientStat s = ErrorNoConvergence;
  if (!bestPairs.empty()) {
    s = OrientWithPairs(bestPairs, bestParam);
    // The trials saw part of the pairs: one growing and cleaning over
    // all of them, from the best result.
    if (s == Ok && sampled < n) {
      const eOrientStat all = DoRobustRelorImprove(threshold);
      if (all != Ok || !(m_dSigma0 < 1.5 * threshold)) {
        ReturnWorkingToRest();
        s = OrientWithPairs(bestPairs, bestParam);
      }
    }
    m_bRobust = true;
  }
  m_bNotify = true;
  return s;
}

eOrientStat VxRelativeOrientation::OrientWithPairs(const std::vector<int>& pairs, const VxRelorStartvalue& param) {
  MovePairsToWorking(pairs);
  m_Param = param;
  return DoRelor(true, false);
}

// --- growing and cleaning the working set

eOrientStat VxRelativeOrientation::DoRobustRelorImprove(double threshold) {
  eOrientStat s = DoRobustRelorImproveStep(threshold);
  int before = GetRestCount();
  if (s != Ok || before == 0) return s;
  for (int round = 0; round < kImproveRounds; ++round) {
    // Both points of a pair carry the left photo's residuals; the large
    // ones go to the end of the rest.
    std::vector<int> kept;
    kept.reserve(m_Working.size());
    for (int k : m_Working) {
      const VxPoint& l = m_PairsL[k];
      (std::fabs(l.Dx) >= threshold || std::fabs(l.Dy) >= threshold ? m_Rest : kept).push_back(k);
    }
    m_Working.swap(kept);
    s = DoRobustRelorImproveStep(threshold);
    const int after = GetRestCount();
    if (after >= before) return s;
    before = after;
  }
  return s;
}

std::vector<int> VxRelativeOrientation::RestById() const {
  std::vector<char> inRest(m_PairsL.size(), 0);
  for (int k : m_Rest) inRest[static_cast<size_t>(k)] = 1;
  std::vector<int> sorted;
  sorted.reserve(m_Rest.size());
  for (int k : m_PairsById)
    if (inRest[static_cast<size_t>(k)]) sorted.push_back(k);
  return sorted;
}

eOrientStat VxRelativeOrientation::DoRobustRelorImproveStep(double threshold) {
  const VxEpipolarRelorDist distance(GetProject(), this, false);
  const std::vector<int> rest = RestById();
  std::vector<char> fits(rest.size(), 0);
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(rest.size());
  VxParallelFor(ThreadsFor(n, 128), n, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    for (std::ptrdiff_t i = begin; i < end; ++i) {
      const int k = rest[static_cast<size_t>(i)];
      fits[i] = distance.CalcDistance(&m_PairsL[k], &m_PairsR[k], false) <= threshold;
    }
  });
  m_Rest.clear();
  for (std::ptrdiff_t i = 0; i < n; ++i) (fits[i] ? m_Working : m_Rest).push_back(rest[static_cast<size_t>(i)]);
  return DoRelor(true, false);
}

// --- the result in the photos

std::vector<char> VxRelativeOrientation::PairSets() const {
  std::vector<char> sets(m_PairsL.size(), 0);
  for (int k : m_Rest) sets[static_cast<size_t>(k)] = 1;
  for (int k : m_Working) sets[static_cast<size_t>(k)] = 2;
  return sets;
}

void VxRelativeOrientation::UpdateRobustRelorImos() {
  VxPhoto* photos[2] = {m_pPhotoLeft, m_pPhotoRight};
  const std::vector<VxPoint>* sides[2] = {&m_PairsL, &m_PairsR};
  const std::vector<char> sets = PairSets();
  for (VxPhoto* photo : photos)
    if (photo) photo->GetImoList()->SetNotify(false);
  const int points = m_pPhotoLeft ? m_pPhotoLeft->CountImo() : 0;
  ForBothSides(points, [&](int side) { UpdateRobustRelorImos(photos[side], *sides[side], sets); });
  for (VxPhoto* photo : photos) {
    if (!photo) continue;
    VxPointList* list = photo->GetImoList();
    list->SetNotify(true);
    if (m_bNotify) list->NotifyChanged(nullptr, nullptr);
    list->AssertDoubleId();
  }
}

void VxRelativeOrientation::UpdateRobustRelorImos(VxPhoto* photo, const std::vector<VxPoint>& side,
                                                  const std::vector<char>& sets) const {
  if (!photo) return;
  VxPointList* imos = photo->GetImoList();
  std::vector<VxPoint*> rejected, others;
  for (VxPoint* p = imos->First(); p; p = p->Next()) {
    p->ClearFlag(VxImoFlagRelor | VxImoFlagSinglePhoto | VxImoFlagRejected);
    p->Dx = 0;
    p->Dy = 0;
    p->Redu1 = 0;
    const int k = PairOfId(p->GetId());
    const char set = k < 0 ? 0 : sets[static_cast<size_t>(k)];
    if (set == 1) {
      p->SetFlag(VxImoFlagRelor | VxImoFlagRejected);
      rejected.push_back(p);
      continue;
    }
    if (set == 2) {
      const VxPoint& used = side[static_cast<size_t>(k)];
      p->SetFlag(VxImoFlagRelor);
      p->Dx = used.Dx;
      p->Dy = used.Dy;
      p->Redu1 = used.Redu1;
    }
    others.push_back(p);
  }
  if (rejected.empty()) return;
  // The rejected ones first, each group in its previous order.
  while (imos->SubtractFirst() != nullptr) continue;
  for (VxPoint* p : rejected) imos->Add(p);
  for (VxPoint* p : others) imos->Add(p);
}
