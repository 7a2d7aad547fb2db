// The robust relative orientation (VxRelativeOrientation.h): the plain
// computation over all common points, the random-subset search with its
// growing and cleaning of the working set, the possibility check, and the
// transfer of the result into the photos' image measurements.

#include <algorithm>
#include <cmath>
#include <limits>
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
    VxIdTable bestIds;
    VxRelorStartvalue bestParam;
    int bestCount = 0;
    double bestSigma0 = std::numeric_limits<double>::max();
    const int trials = static_cast<int>(std::log(static_cast<double>(n)) * 3.5 + 45);

    VxGenerateRandomIndex generator;
    for (int i = 0; i < trials; ++i) {
        ReturnWorkingToRest();
        MoveRandomSubsetToWorking(generator, m_RobustConfig.SubsetSize(n));
        if (DoRelor(false, false) != Ok)
            continue;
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
            if (bestCount > 0.9 * n && i > 5)
                break;
        }
        if (generator.IsExhausted())
            break;
    }
    ReturnWorkingToRest();

    eOrientStat s = ErrorNoConvergence;
    if (!bestIds.IsEmpty()) {
        VxSortHelper<VxPoint> left(&m_RestListL), right(&m_RestListR);
        left.Build();
        right.Build();
        for (int k = 0; k < bestIds.Size(); ++k) {
            VxPoint* l = left.Find(bestIds[k]);
            VxPoint* r = right.Find(bestIds[k]);
            if (!l || !r)
                continue;
            left.Erase(l);
            right.Erase(r);
            MovePair(l, r, m_RestListL, m_RestListR, m_WorkListL, m_WorkListR);
        }
        m_Param = bestParam;
        s = DoRelor(true, false);
        m_bRobust = true;
    }
    m_bNotify = true;
    return s;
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
