#pragma once
// VxOrientAuto: the automatic orientation from feature points. It keeps the
// run's options and counters, finds the photo pairs worth examining (fast
// check on the small keypoint level), correlates the pairs of the model on
// full resolution with a robust relative orientation, turns the accepted
// matches into numbered tie points, colours the object points, and hands
// the result to the user's project.
//
//   VxOrientAuto orient(nullptr);
//   orient.m_bUseExistingImos = false;            // options that shape the working project
//   orient.SetMeasure(&measuringContext);         // builds the working project
//   orient.DoFastRelorProject();                  // candidate pairs
//   VxAutoRelorModel model(orient.GetWorkingProject().GetAutoOrientRelorPair());
//   orient.DoKorrelRelor(model);                  // full correlation, model of accepted pairs
//   orient.CreateProjectImos(model);              // tie points
//   orient.FinishResultIntoProject();
//
// Progress goes to the communication object (GetMeasureComm unless another
// is set) with the message numbers below; its cancel flag stops every loop.
// Every pair loop runs on the calling thread, one pair after the other
// (each pair rewrites both photos' measurement lists and the pair caches).

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "compute/autoorient/VxAutoFeatureAccess.h"
#include "compute/autoorient/VxAutoModelOrientation.h"
#include "compute/autoorient/VxAutoOrientContext.h"
#include "compute/autoorient/VxIdPairList.h"
#include "compute/autoorient/VxKorrelUsedCameraDataInfo.h"
#include "compute/autoorient/VxOrientAutoBase.h"
#include "compute/autoorient/VxOrientAutoGPSHelper.h"
#include "compute/autoorient/VxOrientKorrelResult.h"
#include "core/base/VxDifftime.h"
#include "core/base/VxIdTable.h"
#include "core/model/VxPointList.h"

class VxAutoMeasureComm;
class VxAutoRelorModel;
class VxOrientAutoKorrelPair;
class VxPhoto;

class VxOrientAuto : public VxOrientAutoBase
{
public:
    // Messages to the page (wParam, lParam in the comments).
    static constexpr unsigned int kMsgPairSearch = 1444;    // 0, progress
    static constexpr unsigned int kMsgPairAccepted = 1445;  // id 1, id 2
    static constexpr unsigned int kMsgKorrelPair = 1484;    // 0, 0 at the start; else id 1, id 2
    static constexpr unsigned int kMsgKorrelDone = 1485;    // percentage, 0 (a result is queued)
    static constexpr unsigned int kMsgVwsPair = 1486;       // used, unused
    static constexpr unsigned int kMsgCreateImos = 1494;    // 0, 0; then first id, next free id
    // Target numbers added to the targets of a pair; matches are below it.
    static constexpr unsigned int kTargetIdOffset = 5000000;
    static constexpr unsigned int kDefaultStartId = 10000;
    // Photos above which features are dropped as soon as the loops pass them.
    static constexpr int kDeleteFeaturesAbove = 30;
    // Flag bit of an object point or measurement with a colour.
    static constexpr int kColourFlag = 0x200;

    enum eRunStatus : int {
        RunOk = 0,
        RunOutOfMemory = 1,  // features could not be loaded even after freeing all
    };

    explicit VxOrientAuto(VxVirtualProject* measure = nullptr);
    // A run owns its working project, caches and context: not copied.
    VxOrientAuto(const VxOrientAuto&) = delete;
    VxOrientAuto& operator=(const VxOrientAuto&) = delete;
    ~VxOrientAuto() override;

    // Stores the user's project handle and builds the working project from
    // it (from its measurements when m_bUseExistingImos is set); reads the
    // start id (project setting AUTOORIENTSTARTID, 10000 when 0). Null only
    // stores.
    void SetMeasure(VxVirtualProject* measure);
    // The communication object of progress and cancel (null: none).
    void SetComm(VxAutoMeasureComm* comm);
    VxAutoMeasureComm* GetComm() const { return m_pComm; }
    // The bundle engine of the run's global orientations; the context's
    // seed and wall-time limit stay.
    void SetEngineRunner(VxKavrinEngineRunner runner);

    // The model orientation's values.
    double& GetMaxPixelError() { return m_ModelOrientation.m_MaxPixelError; }
    double GetRelorSigma0() const { return m_ModelOrientation.GetRelorSigma0(); }
    eOrientStat GetRelorStat() const { return m_ModelOrientation.GetRelorStat(); }
    VxPointList* GetModellList() { return m_ModelOrientation.GetModellList(); }
    int IsRelorValid() const { return m_ModelOrientation.IsRelorValid() ? 1 : 0; }
    void SetRelorInvalid() { m_ModelOrientation.SetRelorInvalid(); }
    void CleanImo(VxPhoto* photo) { VxRelativeOrientation::CleanImo(photo); }

    // --- pair search
    // Posts (0, 0) and fills the working pair table; its size.
    std::uint64_t DoFastRelorProject();
    std::uint64_t FindPossibleRelorPairs();
    // The fast check of one pair on level 0; adds (id 1, id 2) when it passes.
    void Match2PhotoWithFastRelor(VxPhoto* photo1, VxPhoto* photo2, VxIdPairTable& table);
    // Ids within 3, or neighbours in the working photo list.
    bool IsNeighbourPhoto(const VxPhoto* photo1, const VxPhoto* photo2) const;

    // --- full correlation
    bool DoKorrelRelor(VxPhoto* photo1, VxPhoto* photo2);
    // Every pair of the model's largest group; the model becomes the model
    // of the accepted pairs. True when a pair was accepted.
    bool DoKorrelRelor(VxAutoRelorModel& model);
    bool RobustRelor(VxOrientAutoKorrelPair& pair, bool fast);
    // The pair table from the measurements already in the working photos.
    std::uint64_t DoFastRelorProjectWithExistingImos();
    // Check against the photos' orientations (dense clouds).
    void Match2PhotoWithVWS(VxPhoto* photo1, VxPhoto* photo2, VxIdPairTable& table, int level);
    std::uint64_t CalcVWS(VxOrientAutoKorrelPair& pair, int level);
    std::uint64_t KorrelatePhotoForHdCloud(VxIdPairTable& table, double unused);

    // --- feature trees (1 when the photo's tree is ready)
    std::uint64_t CreatePowerFeatureTrees(VxPhoto* photo, bool release);
    std::uint64_t CreateSmallFeatureTrees(VxPhoto* photo, bool release);
    std::uint64_t CreatePowerFeatureTrees(VxPhoto* photo1, VxPhoto* photo2, bool release);
    std::uint64_t CreateSmallFeatureTrees(VxPhoto* photo1, VxPhoto* photo2, bool release);

    // --- tie points
    void CreateProjectImos(VxAutoRelorModel& model);
    std::uint64_t SetCooColour();

    // --- memory and photos
    // Deletes the image, Hough-element, thumbnail and big-thumbnail
    // attributes of the user's photos (large projects); measurements,
    // points, orientations and EXIF data stay.
    void ClearMemory();
    // Called by RestoreMemory when ClearMemory ran (reloads the document's
    // thumbnails in the GUI); nothing when headless.
    void SetRestoreMemoryHook(std::function<void()> hook) { m_RestoreMemoryHook = std::move(hook); }
    void RestoreMemory();
    void ReleaseFeatureTrees();
    void DeleteImageFeatures();
    void RemoveUnusablePhotos(bool needCamera);
    // Clears the user project's measurements, points, orientations, local
    // system and bundle observations (before the existing-measurements
    // result comes back).
    void ClearUserProjectResults();
    void FinishResultIntoProject() override;

    VxAutoFeatureAccess& GetFeatureAccess() { return m_Features; }
    VxAutoOrientContext& GetContext() { return *m_pContext; }
    eRunStatus GetRunStatus() const { return m_RunStatus; }
    void ResetRunStatus() { m_RunStatus = RunOk; }

    // Run options and state (set before a stage runs; read for display).
    VxAutoModelOrientation m_ModelOrientation;
    VxOrientAutoGPSHelper m_GPSHelper;
    VxKorrelUsedCameraDataInfoDB m_CameraDataDB;
    unsigned int m_StartId = kDefaultStartId;
    unsigned int m_NextId = kDefaultStartId;
    int m_NbrThreads = 1;
    int m_ThreadPriority = -2;
    bool m_bUseExistingImos = false;
    double m_RatioPower = 0.4;
    double m_RatioSmall = 0.45;
    bool m_bMemoryCleared = false;
    int m_bFastPairCheck = 1;
    int m_bUsePhotoGrid = 0;
    int m_bUseGPS = 1;
    int m_bLowContrast = 0;
    int m_bDeepSearch = 0;
    int m_bDetectTargets = 0;
    int m_Density = 1;
    int m_bDeleteFeatures = 0;
    int m_bRepeatUntil = 0;
    double m_RepeatPercent = 95.0;
    double m_BestOrientedCount = 0;
    VxDifftime m_TimeFeatures, m_TimePairSearch, m_TimeKorrel, m_TimeOrient;
    int m_NbrPairsTested = 0;
    int m_NbrPairsKorrel = 0;
    int m_NbrPairsKorrelTotal = 0;
    VxPointList m_RejectedRelorImos;
    VxIdSetVector m_SkipSets;
    bool m_bPairFromDataBase = false;
    int m_NbrPairKp = 0;
    double m_PairSigma0 = 0.0;
    VxThreadSaveQueue<VxOrientKorrelResult> m_ResultQueue;

protected:
    unsigned int GetTieStartId() const override { return m_StartId; }

private:
    void Post(unsigned int message, unsigned int wParam, unsigned int lParam);
    bool IsCancelled() const;
    // Cancelled, or a stage ended for lack of memory.
    bool StopRequested() const { return IsCancelled() || m_RunStatus != RunOk; }
    // Both photos' features with descriptors up to level: one retry after
    // freeing all features; a second memory failure sets RunOutOfMemory. A
    // photo without features fails the pair (logged once per photo).
    bool LoadPairFeatures(VxPhoto* photo1, VxPhoto* photo2, int level);
    void LogMissingFeatures(const VxPhoto* photo);
    // Appends a correlation of the two photos' trees to the level's list.
    void CorrelateInto(VxOrientAutoKorrelPair& pair, int level, double ratio, bool promote, bool small);
    // The pair search's candidates and their loop.
    void SearchCandidatePairs(const VxIdPairTable& candidates, int usablePhotos);
    void SearchAllPairs(std::vector<VxPhoto*>& photos);
    // Moves the measurements a robust relative orientation rejected (the
    // 0x400 ones at the head of the photo's list) into m_RejectedRelorImos.
    void TakeRejectedImos(VxPhoto* photo);
    // A new context with the runner and the communication object, keeping
    // the old one's seed and wall-time limit.
    void RebuildContext();

    VxAutoMeasureComm* m_pComm;
    VxKavrinEngineRunner m_EngineRunner;
    std::unique_ptr<VxAutoOrientContext> m_pContext;
    VxAutoFeatureAccess m_Features;
    eRunStatus m_RunStatus = RunOk;
    std::set<unsigned int> m_MissingLogged;
    std::function<void()> m_RestoreMemoryHook;
};
