// The robust relative orientation (VxRelativeOrientation.h): the plain
// computation over all common points, the random-subset search with its
// growing and cleaning of the working set, the possibility check, and the
// transfer of the result into the photos' image measurements.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "compute/orient/VxEpipolarRelorDist.h"
#include "compute/orient/VxRelativeOrientation.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxParallelFor.h"
#include "core/base/VxSortHelper.h"
#include "core/geometry/VxGenerateRandomIndex.h"
#include "core/model/VxPhoto.h"

namespace {

constexpr int kMinRobustPoints = 9;       // fewer: no random search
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
double MissedChance(int best, int pairs, int size, int trials)
{
    if (best <= 0 || pairs <= 0)
        return 1.0;
    const double clean = std::pow(std::min(1.0, static_cast<double>(best) / pairs), size);
    return clean >= 1.0 ? 0.0 : std::pow(1.0 - clean, trials);
}

bool MaySearch(eOrientStat s)
{
    return s == ErrorSingular || s == ErrorInversModel || s == ErrorNoConvergence;
}

// Threads for a loop of n cheap steps: a thread costs far more to start
// than a step, so each thread gets at least `grain` steps.
int ThreadsFor(std::ptrdiff_t n, std::ptrdiff_t grain)
{
    const std::ptrdiff_t useful = std::max<std::ptrdiff_t>(1, n / grain);
    return static_cast<int>(std::min<std::ptrdiff_t>(VxGetParallelCount(), useful));
}

// Runs body(0) and body(1), the two sides, as parallel sections when the
// sides hold enough points (points) to pay for a thread.
template <class Body>
void ForBothSides(int points, Body&& body)
{
    VxParallelFor(ThreadsFor(points, 64), 2, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
        for (std::ptrdiff_t side = begin; side < end; ++side)
            body(static_cast<int>(side));
    });
}

// The rest list emptied into an array of its points in ascending id order
// (the caller owns them).
std::vector<VxPoint*> TakeSortedById(VxPointList& rest)
{
    VxPointList sorted;
    rest.MoveTo(&sorted);
    sorted.SortById();
    std::vector<VxPoint*> points;
    points.reserve(static_cast<size_t>(sorted.Count()));
    while (VxPoint* p = sorted.SubtractFirst())
        points.push_back(p);
    return points;
}

void MovePair(VxPoint* l, VxPoint* r, VxPointList& fromL, VxPointList& fromR, VxPointList& toL, VxPointList& toR)
{
    toL.Add(fromL.Subtract(l));
    toR.Add(fromR.Subtract(r));
}

}  // namespace

// --- the pairs the random trials see

// The pairs of the rest lists with both points, and above kTrialPoints
// pairs the choice the trials use: the grid cells of the left points taken
// in turn, one pair per cell and turn (ascending ids within a cell), until
// kTrialPoints are chosen. The other pairs wait in lists of their own and
// the common ids are those of the chosen pairs (in their old order) until
// PutBack.
class VxRelativeOrientation::TrialPairs
{
public:
    explicit TrialPairs(VxRelativeOrientation& relor) : m_Relor(relor), m_pLeft(relor.m_pPhotoLeft)
    {
        CollectPairs();
        if (static_cast<int>(m_Pairs.size()) > kTrialPoints)
            ChooseOnGrid();
    }
    TrialPairs(const TrialPairs&) = delete;
    TrialPairs& operator=(const TrialPairs&) = delete;
    ~TrialPairs() { PutBack(); }

    int Size() const { return static_cast<int>(m_Pairs.size()); }

    // The number of pairs within threshold of their epipolar lines under the
    // current orientation.
    int CountFitting(double threshold) const
    {
        const VxEpipolarRelorDist distance(m_Relor.GetProject(), &m_Relor, false);
        const bool swapped = m_Relor.m_pPhotoLeft != m_pLeft;
        const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(m_Pairs.size());
        std::atomic<int> total{0};
        VxParallelFor(ThreadsFor(n, 256), n, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            int fitting = 0;
            for (std::ptrdiff_t i = begin; i < end; ++i) {
                const Pair& p = m_Pairs[static_cast<size_t>(i)];
                const double d =
                    swapped ? distance.CalcDistance(p.b, p.a, false) : distance.CalcDistance(p.a, p.b, false);
                fitting += d <= threshold;
            }
            total += fitting;
        });
        return total.load();
    }

    // The waiting pairs back at the end of the rest lists (of the photo they
    // belong to, the photos may have been exchanged), the common ids back.
    void PutBack()
    {
        if (!m_bParked)
            return;
        const bool swapped = m_Relor.m_pPhotoLeft != m_pLeft;
        m_WaitingA.MoveTo(swapped ? &m_Relor.m_RestListR : &m_Relor.m_RestListL);
        m_WaitingB.MoveTo(swapped ? &m_Relor.m_RestListL : &m_Relor.m_RestListR);
        m_Relor.m_CommonIds = m_AllIds;
        m_bParked = false;
    }

private:
    struct Pair
    {
        VxPoint* a;  // the point of the photo that was the left one at the start
        VxPoint* b;
    };

    void CollectPairs()
    {
        std::vector<std::pair<unsigned int, VxPoint*>> right;
        for (VxPoint* p = m_Relor.m_RestListR.First(); p; p = p->Next())
            right.emplace_back(p->GetId(), p);
        std::stable_sort(right.begin(), right.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (VxPoint* p = m_Relor.m_RestListL.First(); p; p = p->Next()) {
            auto it = std::lower_bound(right.begin(), right.end(), p->GetId(),
                                       [](const auto& e, unsigned int id) { return e.first < id; });
            if (it != right.end() && it->first == p->GetId())
                m_Pairs.push_back({p, it->second});
        }
    }

    void ChooseOnGrid()
    {
        double x0 = m_Pairs[0].a->X, x1 = x0, y0 = m_Pairs[0].a->Y, y1 = y0;
        for (const Pair& p : m_Pairs) {
            x0 = std::min(x0, p.a->X);
            x1 = std::max(x1, p.a->X);
            y0 = std::min(y0, p.a->Y);
            y1 = std::max(y1, p.a->Y);
        }
        auto cellOf = [](double v, double low, double high) {
            if (!(high > low))
                return 0;
            return std::clamp(static_cast<int>((v - low) / (high - low) * kGridCells), 0, kGridCells - 1);
        };
        std::vector<std::vector<size_t>> cells(kGridCells * kGridCells);
        std::vector<size_t> byId(m_Pairs.size());
        for (size_t i = 0; i < byId.size(); ++i)
            byId[i] = i;
        std::stable_sort(byId.begin(), byId.end(),
                         [&](size_t i, size_t j) { return m_Pairs[i].a->GetId() < m_Pairs[j].a->GetId(); });
        for (size_t i : byId)
            cells[static_cast<size_t>(cellOf(m_Pairs[i].a->Y, y0, y1) * kGridCells + cellOf(m_Pairs[i].a->X, x0, x1))]
                .push_back(i);
        std::vector<char> chosen(m_Pairs.size(), 0);
        int count = 0;
        for (size_t turn = 0; count < kTrialPoints; ++turn)
            for (const std::vector<size_t>& cell : cells)
                if (turn < cell.size() && count < kTrialPoints) {
                    chosen[cell[turn]] = 1;
                    ++count;
                }

        std::vector<Pair> kept;
        std::set<unsigned int> keptIds;
        for (size_t i = 0; i < m_Pairs.size(); ++i) {
            const Pair& p = m_Pairs[i];
            if (chosen[i]) {
                kept.push_back(p);
                keptIds.insert(p.a->GetId());
                continue;
            }
            m_WaitingA.Add(m_Relor.m_RestListL.Subtract(p.a));
            m_WaitingB.Add(m_Relor.m_RestListR.Subtract(p.b));
        }
        m_Pairs.swap(kept);
        m_AllIds = m_Relor.m_CommonIds;
        VxIdTable ids;
        for (int k = 0; k < m_AllIds.Size(); ++k)
            if (keptIds.count(m_AllIds[k]))
                ids.Add(m_AllIds[k]);
        m_Relor.m_CommonIds = ids;
        m_bParked = true;
    }

    VxRelativeOrientation& m_Relor;
    const VxPhoto* m_pLeft;
    std::vector<Pair> m_Pairs;
    VxPointList m_WaitingA, m_WaitingB;
    VxIdTable m_AllIds;
    bool m_bParked = false;
};

double VxRelativeOrientation::DefaultThreshold() const
{
    const double missing = 5e-6;
    return (m_pPhotoLeft ? m_pPhotoLeft->GetPixelSize() : missing)
           + (m_pPhotoRight ? m_pPhotoRight->GetPixelSize() : missing);
}

void VxRelativeOrientation::ReturnWorkingToRest()
{
    m_WorkListL.MoveTo(&m_RestListL);
    m_WorkListR.MoveTo(&m_RestListR);
}

// --- the drivers

eOrientStat VxRelativeOrientation::RobustDoRelor(bool keepStart, bool messages, double threshold)
{
    m_bRobust = false;
    if (messages)
        DoRelorMsg(MsgOrientCalc);
    const int n = CollectCommonImos();
    if (n < 5)
        return ErrorLessThanMinRelorPoint;
    if (PhotosFromSamePointofView(true, false) >= kSamePointOfView)
        return ErrorSamePhotoPos;
    if (threshold == 0)
        threshold = DefaultThreshold();

    UseAllCommonImos();
    const eOrientStat s = DoRelor(keepStart, messages);
    if (s == Ok && m_dSigma0 <= threshold) {
        UpdateRobustRelorImos();
        WriteRelorLogFile();
        return Ok;
    }
    if (s != Ok && (n < kMinRobustPoints || !MaySearch(s)))
        return s;
    const eOrientStat r = FindRandomRobustRelor(threshold);
    if (r == Ok) {
        UpdateRobustRelorImos();
        WriteRelorLogFile();
        if (VxIsDebugOutputActive())
            dbgprintf("VxRelativeOrientation::RobustDoRelor: Photo %d - %d: %d common, %d kept\n",
                      m_pPhotoLeft ? static_cast<int>(m_pPhotoLeft->GetId()) : 0,
                      m_pPhotoRight ? static_cast<int>(m_pPhotoRight->GetId()) : 0, n, m_WorkListL.Count());
    }
    return r;
}

bool VxRelativeOrientation::CheckIsRelorPossible(double threshold)
{
    const bool notify = m_bNotify;
    m_bRobust = false;
    const int n = CollectCommonImos();
    if (n < 5 || PhotosFromSamePointofView(true, false) >= kSamePointOfView)
        return false;
    if (threshold == 0)
        threshold = DefaultThreshold();
    UseAllCommonImos();
    const eOrientStat s = DoRelor(false, false);
    bool possible = s == Ok;
    if (!possible && n >= kMinRobustPoints && MaySearch(s))
        possible = FindCheckIsRobustRelorPossible(threshold);
    m_bNotify = notify;
    return possible;
}

// --- random subsets

void VxRelativeOrientation::MoveRandomSubsetToWorking(VxGenerateRandomIndex& generator, int size)
{
    const int n = m_CommonIds.Size();
    generator.Generate(static_cast<unsigned int>(size), static_cast<unsigned int>(n));
    VxSortHelper<VxPoint> left(&m_RestListL), right(&m_RestListR);
    left.Build();
    right.Build();
    for (int32_t i : generator.GetResult()) {
        if (i < 0 || i >= n)
            continue;
        VxPoint* l = left.Find(m_CommonIds[i]);
        VxPoint* r = right.Find(m_CommonIds[i]);
        if (!l || !r)
            continue;
        left.Erase(l);
        right.Erase(r);
        MovePair(l, r, m_RestListL, m_RestListR, m_WorkListL, m_WorkListR);
    }
}

bool VxRelativeOrientation::FindCheckIsRobustRelorPossible(double /*threshold*/)
{
    m_bNotify = false;
    const int n = m_CommonIds.Size();
    VxGenerateRandomIndex generator;
    for (int trial = 0; trial < kCheckTrials && n > 0; ++trial) {
        ReturnWorkingToRest();
        MoveRandomSubsetToWorking(generator, n > 15 ? 8 : 6);
        if (DoRelor(false, false) == Ok)
            return true;
        if (generator.IsExhausted())
            break;
    }
    return false;
}

eOrientStat VxRelativeOrientation::FindRandomRobustRelor(double threshold)
{
    m_bNotify = false;
    const int n = m_CommonIds.Size();
    const int maxTrials = static_cast<int>(std::log(static_cast<double>(n)) * 3.5 + 45);
    const int subsetSize = m_RobustConfig.SubsetSize(n);
    VxIdTable bestIds;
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
        if (DoRelor(false, false) != Ok)
            continue;
        // Only a subset whose orientation fits more pairs than any before
        // is grown and cleaned (the costly part).
        const int score = trial.CountFitting(threshold);
        if (score > bestScore) {
            const eOrientStat s = DoRobustRelorImprove(threshold);
            if (s == Ok && m_dSigma0 < 1.5 * threshold) {
                const int c = m_WorkListL.Count();
                if (c > bestCount || (c == bestCount && m_dSigma0 < bestSigma0)) {
                    bestIds.Clear();
                    for (const VxPoint* p = m_WorkListL.First(); p; p = p->Next())
                        bestIds.Add(p->GetId());
                    bestSigma0 = m_dSigma0;
                    if (c > bestCount)
                        bestParam = m_Param;
                }
                bestCount = bestIds.Size();
                bestScore = std::max(score, bestCount);
            }
        }
        if (i + 1 >= kMinTrials && MissedChance(bestCount, sampled, subsetSize, i + 1) < kMissedChance)
            break;
        if (generator.IsExhausted())
            break;
    }
    ReturnWorkingToRest();
    trial.PutBack();

    eOrientStat s = ErrorNoConvergence;
    if (!bestIds.IsEmpty()) {
        s = OrientWithPairs(bestIds, bestParam);
        // The trials saw part of the pairs: one growing and cleaning over
        // all of them, from the best result.
        if (s == Ok && sampled < n) {
            const eOrientStat all = DoRobustRelorImprove(threshold);
            if (all != Ok || !(m_dSigma0 < 1.5 * threshold)) {
                ReturnWorkingToRest();
                s = OrientWithPairs(bestIds, bestParam);
            }
        }
        m_bRobust = true;
    }
    m_bNotify = true;
    return s;
}

eOrientStat VxRelativeOrientation::OrientWithPairs(const VxIdTable& ids, const VxRelorStartvalue& param)
{
    VxSortHelper<VxPoint> left(&m_RestListL), right(&m_RestListR);
    left.Build();
    right.Build();
    for (int k = 0; k < ids.Size(); ++k) {
        VxPoint* l = left.Find(ids[k]);
        VxPoint* r = right.Find(ids[k]);
        if (!l || !r)
            continue;
        left.Erase(l);
        right.Erase(r);
        MovePair(l, r, m_RestListL, m_RestListR, m_WorkListL, m_WorkListR);
    }
    m_Param = param;
    return DoRelor(true, false);
}

// --- growing and cleaning the working set

eOrientStat VxRelativeOrientation::DoRobustRelorImprove(double threshold)
{
    eOrientStat s = DoRobustRelorImproveStep(threshold);
    int before = m_RestListL.Count();
    if (s != Ok || before == 0)
        return s;
    for (int round = 0; round < kImproveRounds; ++round) {
        // Both points of a pair carry the left photo's residuals.
        for (VxPoint *l = m_WorkListL.First(), *r = m_WorkListR.First(); l && r;) {
            VxPoint* nextL = l->Next();
            VxPoint* nextR = r->Next();
            if (std::fabs(l->Dx) >= threshold || std::fabs(l->Dy) >= threshold)
                MovePair(l, r, m_WorkListL, m_WorkListR, m_RestListL, m_RestListR);
            l = nextL;
            r = nextR;
        }
        s = DoRobustRelorImproveStep(threshold);
        const int after = m_RestListL.Count();
        if (after >= before)
            return s;
        before = after;
    }
    return s;
}

eOrientStat VxRelativeOrientation::DoRobustRelorImproveStep(double threshold)
{
    const VxEpipolarRelorDist distance(GetProject(), this, false);
    std::vector<VxPoint*> sides[2];
    std::vector<char> fits;
    VxPointList* rest[2] = {&m_RestListL, &m_RestListR};
    ForBothSides(m_RestListL.Count(), [&](int side) {
        sides[side] = TakeSortedById(*rest[side]);
        if (side == 0)
            fits.assign(sides[0].size(), 0);
    });
    const std::vector<VxPoint*>& left = sides[0];
    const std::vector<VxPoint*>& right = sides[1];
    if (left.size() != right.size()) {
        dbgprintf("VxRelativeOrientation::DoRobustRelorImproveStep: ERROR: Photo %d - %d: Common Imo: nCountL %d "
                  "!= nCountR %d\n",
                  m_pPhotoLeft ? static_cast<int>(m_pPhotoLeft->GetId()) : 0,
                  m_pPhotoRight ? static_cast<int>(m_pPhotoRight->GetId()) : 0, static_cast<int>(left.size()),
                  static_cast<int>(right.size()));
        for (int side = 0; side < 2; ++side)
            for (VxPoint* p : sides[side])
                rest[side]->Add(p);
        return ErrorNoConvergence;
    }
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(left.size());
    VxParallelFor(ThreadsFor(n, 128), n, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
        for (std::ptrdiff_t i = begin; i < end; ++i)
            fits[i] = distance.CalcDistance(left[i], right[i], false) <= threshold;
    });
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        (fits[i] ? m_WorkListL : m_RestListL).Add(left[i]);
        (fits[i] ? m_WorkListR : m_RestListR).Add(right[i]);
    }
    return DoRelor(true, false);
}

// --- the result in the photos

void VxRelativeOrientation::UpdateRobustRelorImos()
{
    VxPhoto* photos[2] = {m_pPhotoLeft, m_pPhotoRight};
    VxPointList* rest[2] = {&m_RestListL, &m_RestListR};
    VxPointList* working[2] = {&m_WorkListL, &m_WorkListR};
    for (VxPhoto* photo : photos)
        if (photo)
            photo->GetImoList()->SetNotify(false);
    const int points = m_pPhotoLeft ? m_pPhotoLeft->CountImo() : 0;
    ForBothSides(points, [&](int side) { UpdateRobustRelorImos(photos[side], rest[side], working[side]); });
    for (VxPhoto* photo : photos) {
        if (!photo)
            continue;
        VxPointList* list = photo->GetImoList();
        list->SetNotify(true);
        if (m_bNotify)
            list->NotifyChanged(nullptr, nullptr);
        list->AssertDoubleId();
    }
}

void VxRelativeOrientation::UpdateRobustRelorImos(VxPhoto* photo, VxPointList* rest, VxPointList* working)
{
    if (!photo)
        return;
    VxSortHelper<VxPoint> restIndex(rest), workingIndex(working);
    restIndex.Build();
    workingIndex.Build();
    VxPointList* imos = photo->GetImoList();
    std::vector<VxPoint*> rejected, others;
    for (VxPoint* p = imos->First(); p; p = p->Next()) {
        p->ClearFlag(VxImoFlagRelor | VxImoFlagSinglePhoto | VxImoFlagRejected);
        p->Dx = 0;
        p->Dy = 0;
        p->Redu1 = 0;
        if (restIndex.Find(p->GetId())) {
            p->SetFlag(VxImoFlagRelor | VxImoFlagRejected);
            rejected.push_back(p);
            continue;
        }
        if (const VxPoint* used = workingIndex.Find(p->GetId())) {
            p->SetFlag(VxImoFlagRelor);
            p->Dx = used->Dx;
            p->Dy = used->Dy;
            p->Redu1 = used->Redu1;
        }
        others.push_back(p);
    }
    if (rejected.empty())
        return;
    // The rejected ones first, each group in its previous order.
    while (imos->SubtractFirst() != nullptr)
        continue;
    for (VxPoint* p : rejected)
        imos->Add(p);
    for (VxPoint* p : others)
        imos->Add(p);
}
