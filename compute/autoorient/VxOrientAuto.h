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
// or the two stages as a whole, each on a worker thread of its own:
//
//   orient.StartFeatureDetectThread(&page);       // DetectImageFeatures, then 1424
//   orient.WaitForThread();
//   orient.StartOrientThread(&page);              // DoOrient, then 1424
//   orient.WaitForThread();
//   if (orient.GetRunStatus() == VxOrientAuto::RunOk) orient.FinishResultIntoProject();
//
// Progress goes to the communication object (GetMeasureComm unless another
// is set) with the numbers of VxAutoOrientMessages.h; its cancel flag stops
// every loop. The pair search and the correlation run their pairs in
// windows (VxPairWindow.h) on m_NbrThreads threads: the calling thread
// decides and records every pair in pair order, the threads work each pair
// on private copies of its photos with a seed of its own (the run's seed,
// the pass and the two photo ids), so the result does not depend on the
// thread count.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "compute/autoorient/VxAutoFeatureAccess.h"
#include "compute/autoorient/VxAutoModelOrientation.h"
#include "compute/autoorient/VxAutoOrientContext.h"
#include "compute/autoorient/VxAutoOrientFigures.h"
#include "compute/autoorient/VxIdPairList.h"
#include "compute/autoorient/VxKorrelUsedCameraDataInfo.h"
#include "compute/autoorient/VxOrientAutoBase.h"
#include "compute/autoorient/VxOrientAutoGPSHelper.h"
#include "compute/autoorient/VxOrientKorrelResult.h"
#include "core/base/VxDifftime.h"
#include "core/base/VxIdTable.h"
#include "core/base/VxWorkerThread.h"
#include "core/model/VxPointList.h"
#include "match/features/VxFeatureCorrelation.h"

class VxAutoMeasureComm;
class VxAutoRelorModel;
class VxMsgTarget;
class VxOrientAutoKorrelPair;
class VxPhoto;

class VxOrientAuto : public VxOrientAutoBase {
 public:
  // Messages to the page (wParam, lParam in the comments).
  static constexpr unsigned int kMsgPairSearch = 1444;     // 0, progress
  static constexpr unsigned int kMsgPairAccepted = 1445;   // id 1, id 2
  static constexpr unsigned int kMsgKorrelPair = 1484;     // 0, 0 at the start; else id 1, id 2
  static constexpr unsigned int kMsgKorrelDone = 1485;     // percentage, 0 (a result is queued)
  static constexpr unsigned int kMsgVwsPair = 1486;        // used, unused
  static constexpr unsigned int kMsgCreateImos = 1494;     // 0, 0; then first id, next free id
  static constexpr unsigned int kMsgFinished = 1424;       // 0, 0: a worker thread's last message
  static constexpr unsigned int kMsgPhotoAnalysis = 1425;  // photo id, 0
  static constexpr unsigned int kMsgPhotoFeatures = 1426;  // keypoints of level 1, of level 2
  static constexpr unsigned int kMsgFeaturesDone = 1427;   // 0, 0
  static constexpr unsigned int kMsgTargetsBegin = 1434;   // photo id, 0
  static constexpr unsigned int kMsgTargetsDone = 1435;    // photo id, milliseconds
  static constexpr unsigned int kMsgNoPairs = 1446;        // 0, 0
  static constexpr unsigned int kMsgModel = 1454;          // model photos, photos of all candidate pairs
  static constexpr unsigned int kMsgDensify = 1534;        // 0, 0
  static constexpr unsigned int kMsgGlobal = 1544;         // 0, 0
  // Target numbers added to the targets of a pair; matches are below it.
  static constexpr unsigned int kTargetIdOffset = 5000000;
  static constexpr unsigned int kDefaultStartId = 10000;
  // Photos above which features are dropped as soon as the loops pass them.
  static constexpr int kDeleteFeaturesAbove = 30;
  // Photos above which the user's image attributes are freed first.
  static constexpr int kClearMemoryAbove = 200;
  // Flag bit left on the measurements that the pair orientations had
  // rejected when the densification gives them back.
  static constexpr int kGivenBackFlag = 0x1000;
  // Flag bit of an object point or measurement with a colour.
  static constexpr int kColourFlag = 0x200;

  // How the last stage ended. Every status but RunOk ends DoOrient the way
  // a cancel does (1446, object points destroyed, the final steps
  // skipped): the working file keeps its last state, the user's project is
  // untouched, the process goes on.
  enum eRunStatus : int {
    RunOk = 0,
    RunOutOfMemory = 1,    // features could not be loaded even after freeing all
    RunCancelled = 2,      // the cancel flag was set
    RunEngineMissing = 3,  // the bundle engine could not be started
  };
  static const char* RunStatusText(eRunStatus status);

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

  // --- the stages
  // Image analysis: unusable photos out, targets (when asked), the
  // features of every photo (keypoint files written), photos without a
  // camera out.
  void DetectImageFeatures();
  // Signalised and coded targets of every working photo as image
  // measurements, on m_NbrThreads threads; only with m_bDetectTargets.
  void DetectTargets();
  // The orientation: pair search, correlation, tie points, the model and
  // block orientation (repeated with m_bRepeatUntil), the densification,
  // the final global orientation, colours and the GPS system.
  void DoOrient();
  // Developer hooks without a caller in the program. DbgOrient builds the
  // working project from the given project (rotated to zero), binds the
  // model orientation to it and runs the model orientation on the pair
  // table stored in it; measurements do not enter the working project.
  void DbgOrient(VxProject* project);
  // Does nothing; true.
  bool DbgKorrelateFeatures(VxPhoto* photo1, VxPhoto* photo2, bool fast);
  // The final global orientation (after the passes and the
  // densification): with a thick cloud, without points, or after the
  // block orientation came back to its best state (bestRestored) the
  // points come from a global orientation of the block; a thin cloud
  // keeps the block's points otherwise. Without points at the end, a
  // robust intersection gives them.
  void FinalGlobalOrientation(bool bestRestored);
  // The run ended without a photo pair (also after a cancel or a failure).
  bool EndedWithoutPairs() const { return m_bNoPairs; }
  // The pairs the last pass accepted (the model's pairs come from them).
  const VxIdPairTable& GetAcceptedPairs() const { return m_AcceptedPairs; }
  // The photos of the last pass's model.
  const VxIdTable& GetModelPhotos() const { return m_ModelPhotos; }
  // Why a photo left the run (photo id to reason); photos still in the
  // working project are not listed.
  const std::map<unsigned int, std::string>& GetLeftOut() const { return m_LeftOut; }

  // --- worker threads (one at a time; the thread count of the detector
  // is m_NbrThreads, the thread's nice value follows m_ThreadPriority)
  unsigned int StartFeatureDetectThread(VxMsgTarget* target);
  unsigned int StartOrientThread(VxMsgTarget* target);
  // Starts the procedure on the worker thread without touching the
  // communication object's target or cancel flag (a run that binds its
  // target once for both stages).
  void LaunchThread(unsigned int (*proc)(VxOrientAuto*));
  // Waits for the running worker thread (nothing without one).
  void WaitForThread();
  static unsigned int FeatureDetectThreadProc(VxOrientAuto* orient);
  static unsigned int OrientThreadProc(VxOrientAuto* orient);
  // The nice value of a worker of the given priority (-15, -2, -1, 0
  // give 19, 10, 5, 0).
  static int NiceOfPriority(int priority);

  // --- memory and photos
  // Deletes the image, Hough-element, thumbnail and big-thumbnail
  // attributes of the user's photos (large projects); measurements,
  // points, orientations and EXIF data stay. The orientation calls it for
  // more than kClearMemoryAbove photos unless it ran already: a GUI whose
  // windows draw those attributes calls it on its own thread before the
  // orientation starts.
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

  // The figures as the worker last posted them (any thread): the worker
  // copies its counters, stopwatches and block figures under a lock just
  // before each message, so a page reads them without racing the worker.
  VxAutoOrientFigures GetFigures() const;
  // The ids of the image measurements that the target detection gave the
  // photo, copied when the detection of that photo ended (any thread).
  std::vector<unsigned int> GetTargetIds(unsigned int photoId) const;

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
  // How pairs find their matches: exhaustively (the reference) or in each
  // photo's k-d forest, built once per photo and shared by its pairs.
  VxFeatureCorrelation::Matcher m_Matcher = VxFeatureCorrelation::Matcher::Exhaustive;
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
  // The block orientation of pass number pass (0 first): the model
  // orientation of the pass's model. A derived run may stand in for it
  // (runs driven with given pass results).
  virtual void OrientBlock(VxAutoRelorModel& model, unsigned int pass);

 private:
  void Post(unsigned int message, unsigned int wParam, unsigned int lParam);
  bool IsCancelled() const;
  // Copies the figures for GetFigures (on the posting thread).
  void PublishFigures();
  void PublishTargetIds(VxPhoto* photo);
  // What the match data base says of a pair about to be examined (the
  // pair counts as tested): accepted by an earlier examination, rejected
  // earlier and not drawn for a new test, or to be examined now.
  enum ePairVerdict : int { PairCached, PairSkipped, PairExamine };
  ePairVerdict ConsultMatchDataBase(VxOrientAutoKorrelPair& pair, bool valid);
  // Cancelled, a stage ended for lack of memory, or the engine is missing.
  bool StopRequested() const;
  // Records why the stage stopped (cancel, missing engine) in the status.
  void NoteStop();
  // Runs a stage on the worker thread; memory running out anywhere in it
  // gives RunOutOfMemory instead of ending the process.
  void RunStage(void (VxOrientAuto::*stage)());
  // Writes the working project when it has a file name.
  void WriteWorkingProject();
  // The end of a pass without pairs: 1446, object points destroyed.
  void EndWithoutPairs();
  // Ready for the next pass: measurements, points and orientations of the
  // working project gone (the photos' own measurements back when the run
  // orients existing ones), the model orientation reset.
  void ClearPassResult();
  // The state of the best pass so far, and its return.
  void KeepBestPass();
  void RestoreBestPass();
  // After the passes: the set-aside measurements that the density does
  // not give back (weak ones below 2, thinned ones below 1), the
  // placement's rejected ones and the last-good state's points are freed.
  void ReleaseSetAsideImos();
  // The densification after the passes: the held-back measurements back
  // in the photos, their rays cleaned.
  void Densify();
  // Defines the local system anew from the points still measured in two
  // oriented photos when one of its points no longer is (the
  // densification may take a definition point's rays out): without it
  // the final adjustment has no datum.
  void KeepLokalSystemDefinable();
  // The features of one photo: its keypoint file, else detected; with
  // the keypoint counts of levels 1 and 2. One retry after freeing all
  // features when memory runs out.
  bool AnalysePhoto(VxPhoto* photo, int& level1, int& level2);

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

  // --- pairs in windows (VxOrientAutoPairWork.cpp)
  // One photo pair of a window: what the plan decided, the private data of
  // its work and the results that the merge records.
  struct PairJob;
  // What the correlation of one pair came to.
  struct PairOutcome {
    bool accepted = false;  // by the data base's answer or the relative orientation
    bool oriented = false;  // a relative orientation ran: the next three are its
    int status = 0;
    double sigma0 = 0.0;
    int imoCount = 0;  // measurements left on photo 1
  };
  using PairJobs = std::vector<std::unique_ptr<PairJob>>;
  using PhotoPairs = std::vector<std::pair<VxPhoto*, VxPhoto*>>;
  // The fast checks of the pairs (a pair with a null photo is passed
  // over); accepted pairs go into the table. afterPair(index) runs after
  // each recorded pair (progress, feature release).
  void FastCheckPairs(const PhotoPairs& pairs, VxIdPairTable& table, const std::function<void(int)>& afterPair);
  // The full correlations of the pairs; afterPair(index, result) runs
  // after each recorded pair with m_bPairFromDataBase, m_NbrPairKp and
  // m_PairSigma0 set as DoKorrelRelor sets them.
  void CorrelatePairs(const PhotoPairs& pairs, const std::function<void(int, const PairOutcome&)>& afterPair);
  void PlanFastCheck(PairJob& job);
  void PlanCorrelation(PairJob& job);
  // Features (descriptors up to level), cached matches and trees of the
  // window's pairs that have work, and their photos' targets. False when
  // memory ran out (the run status says so; no pair works).
  bool PrepareWindow(PairJobs& jobs, int begin, int end, bool fast);
  void WorkPair(PairJob& job, bool fast, int threads);
  // Records a correlated pair: cache, camera data, data bases, rejected
  // measurements.
  void RecordCorrelation(PairJob& job);
  // The relative orientation of the pair's matches (level 0 when fast,
  // else 2) on the two photos given, with the orientation given; targets
  // per photo come from the lists (null: detected on the photo).
  // Rejected measurements move to rejected, the used flags of the level-2
  // matches follow the measurements left on left.
  bool OrientPairMatches(VxOrientAutoKorrelPair& pair, bool fast, VxRelativeOrientation& relor, VxPhoto* left,
                         VxPhoto* right, const VxPointList* targetsLeft, const VxPointList* targetsRight,
                         VxPointList& rejected);
  // A new context with the runner and the communication object, keeping
  // the old one's seed and wall-time limit.
  void RebuildContext();

  VxAutoMeasureComm* m_pComm;
  VxKavrinEngineRunner m_EngineRunner;
  std::unique_ptr<VxAutoOrientContext> m_pContext;
  // The pass of the orientation under way (0 first): part of every pair's seed.
  unsigned int m_Pass = 0;
  VxAutoFeatureAccess m_Features;
  eRunStatus m_RunStatus = RunOk;
  std::set<unsigned int> m_MissingLogged;
  std::function<void()> m_RestoreMemoryHook;
  bool m_bNoPairs = false;
  VxIdPairTable m_AcceptedPairs;
  VxIdTable m_ModelPhotos;
  std::map<unsigned int, std::string> m_LeftOut;
  VxWorkerThread m_Worker;
  mutable std::mutex m_FiguresMutex;
  VxAutoOrientFigures m_Figures;
  std::map<unsigned int, std::vector<unsigned int>> m_TargetIds;
  // What the best pass of a repeated orientation left: per photo its
  // orientation, camera and measurements (a photo copy carries no
  // measurements), the points, and the model orientation's stores and
  // counts. Photos are not added or removed between passes.
  struct BestPass {
    std::map<unsigned int, std::unique_ptr<VxPhoto>> photos;
    std::map<unsigned int, VxPointList> photoImos;
    VxPointList points, projectImos;
    VxLokalSystem lokalSystem;
    VxPointList weakImos, thinnedImos, relorRejectedImos;
    double sigma0 = 0.0;
    unsigned int oriented = 0;
    unsigned int objPoints = 0;
    bool bestRestored = false;
    VxIdPairTable acceptedPairs;
    VxIdTable modelPhotos;
  };
  std::unique_ptr<BestPass> m_pBestPass;
  // The working photos' measurements before the first pass of a repeated
  // orientation from existing measurements: each pass starts from them
  // (the passes take measurements out of the photos, and there are no
  // pair caches to find them again).
  std::map<unsigned int, VxPointList> m_PassStartImos;
};
