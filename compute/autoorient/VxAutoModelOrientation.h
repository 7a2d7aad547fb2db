#pragma once
// The automatic model orientation: a relative orientation of every pair of
// the model, the photos' neighbour tables ranked by common measurements,
// the weak (two-ray) measurements held back and dense photos thinned, then
// the block grown pair by pair from the best pair.
//
//   VxAutoModelOrientation orientation(&workingProject, &context);
//   VxAutoRelorModel model(pairs);
//   orientation.DoAutoOrientation(model);
//   if (orientation.WasBestRestored()) ...points and measurements are stale...
//
// Everything runs on the calling thread, one pair after the other: each
// relative orientation rewrites both photos' measurement lists.

#include "compute/autoorient/VxAutoModelOrientationBase.h"
#include "compute/autoorient/VxIdMap.h"

#include <functional>
#include <utility>
#include <vector>

class VxAutoRelorModel;

class VxAutoModelOrientation : public VxAutoModelOrientationBase {
 public:
  // Message numbers of the model orientation's progress.
  static constexpr unsigned int kMsgRelor = 1504;
  static constexpr unsigned int kMsgWeakImos = 1514;
  static constexpr unsigned int kMsgAddPair = 1524;

  explicit VxAutoModelOrientation(VxProject* project = nullptr, VxAutoOrientContext* context = nullptr);
  VxAutoModelOrientation(const VxAutoModelOrientation& other);
  VxAutoModelOrientation& operator=(const VxAutoModelOrientation& other);
  ~VxAutoModelOrientation() override;

  // Models of more photos than this check their pairs on the state before
  // the check, on several threads.
  static constexpr int kSequentialCheckPhotos = 50;

  // Growth of large blocks. While the block holds at most m_ExactGrowth
  // oriented photos, every added pair is checked by a global orientation
  // of the whole block. Beyond, a pair is checked by a local orientation of
  // the new photo and up to kLocalNeighbours oriented photos sharing the
  // most measurements with it, held by the block's points that at least
  // two oriented photos outside that neighbourhood measure; the whole
  // block is oriented again when it grew by m_GlobalRatio in photos or
  // points since the last whole-block orientation, or by
  // kGlobalEveryPhotos photos, and at the end of the growth. A whole-block
  // orientation that fails brings back the block of the last one and adds
  // the pairs since then again, each checked by a whole-block orientation.
  static constexpr int kDefaultExactGrowth = 50;
  static constexpr double kDefaultGlobalRatio = 1.1;
  static constexpr int kLocalNeighbours = 9;
  static constexpr int kGlobalEveryPhotos = 50;
  // A local result counts when its sigma naught is at most this factor
  // times the last whole-block orientation's.
  static constexpr double kLocalSigmaFactor = 1.5;
  // A local orientation needs this many of the block's points as control;
  // a photo with fewer is added by the exact rule.
  static constexpr int kLocalMinControl = 10;
  int m_ExactGrowth = kDefaultExactGrowth;
  double m_GlobalRatio = kDefaultGlobalRatio;

  // What the growth of the last DoAutoOrientation did beyond the exact
  // rule.
  struct GrowthCounts {
    int localSteps = 0;         // pairs added by a local orientation
    int refusedLocalSteps = 0;  // local orientations that did not count
    int exactSteps = 0;         // pairs beyond the size added by the exact rule: too little control
    int periodicGlobals = 0;    // whole-block orientations between local steps and at the end
    int failedGlobals = 0;      // of those, the ones that brought the last block back
    int replayedPairs = 0;      // pairs added again after such a failure
  };
  const GrowthCounts& GetGrowthCounts() const { return m_Counts; }

  // The robust relative orientation of every pair of the model: the
  // rejected measurements leave the photos, each successful pair enters
  // both photos' neighbour tables with its common count, the pair with the
  // most common measurements becomes the model's best pair. Up to 50 model
  // photos one pair after the other, each on the measurements the pairs
  // before it left; with more, every pair on the measurements before the
  // check (in windows of pairs on the thread's parallel count, each pair
  // with a seed of its own), the removals and flags applied in pair order.
  void CheckRelativeOrientations(VxAutoRelorModel& model);
  // With 5 photos or more: measurements of points seen in at most two
  // photos leave the photos (into m_WeakImos), photos left with 30 or fewer
  // get up to 60 - count of those pairs back, every photo is thinned (into
  // m_ThinnedImos). Stores each measurement's image count.
  void Remove2ImoMeasures(VxAutoRelorModel& model);

  // The whole model orientation: the relative orientations, the weak and
  // dense measurements held back, then the block grown from the best pair,
  // each pair placed and checked by a global orientation. The cancel flag
  // ends the growth after the current pair. At the end the orientations of
  // the best state come back when it had more oriented photos (see
  // WasBestRestored). Always true.
  // The random draws of the robust relative orientations start afresh from
  // the run's seed (1 without a context) and the pass, so the block grows
  // the same whatever ran before: a run on cached pair matches, which
  // computes no relative orientation while correlating, replays the run
  // that correlated them; each pass of a repeated run draws anew.
  bool DoAutoOrientation(VxAutoRelorModel& model, unsigned int pass = 0);
  // Only the orientations of the best state came back at the end of the
  // last DoAutoOrientation: the object points and measurements belong to
  // another state, so the caller runs a global orientation of the block.
  bool WasBestRestored() const { return m_bBestRestored; }

  // Adds the pair to the block: relative orientation, placement, global
  // orientation (retried once with the rejected measurements given back),
  // then the state saved when the block improved, else rolled back to the
  // last save or, without one, dissolved. True when the pair stays in the
  // block, also at once when both photos are oriented already.
  bool AddPhotoPair(int idA, int idB);

  // The strongest entry of all neighbour tables (first on ties).
  bool FindBestPair(VxIdMap<VxPhoto>& photos, int& idA, int& idB);
  // The strongest entry from an oriented photo to an unoriented one; with
  // no photo oriented, FindBestPair.
  bool FindNextPair(VxIdMap<VxPhoto>& photos, int& idA, int& idB);
  // Takes the pair out of both photos' neighbour tables (once each).
  void RemoveNeighbourPair(VxIdMap<VxPhoto>& photos, int idA, int idB);

  void Reset() override;

  VxPointList m_WeakImos;
  VxPointList m_ThinnedImos;

 private:
  // The global orientation once more after a failed one: the rejected
  // measurements back in the photos and intersected robustly, the pair
  // oriented and placed again.
  bool RetryGlobalOrientation(VxPhoto* newPhoto, double sigma);
  // After the global orientation of a new pair: save the improved block,
  // or roll back to the last save, or dissolve the block. True for a save.
  bool KeepOrRollBack(bool ok);
  // No object points, no photo oriented, counts 0.
  void DissolveBlock();

  // The pair's relative orientation and the placement of its model, kept
  // only when check (may be empty) accepts the placed pair; a pair that
  // fails leaves the block as it was before it, every measurement
  // included. sigma receives the pair's sigma.
  bool PlacePhotoPair(VxPhoto* left, VxPhoto* right, double& sigma, const std::function<bool()>& check);
  // The pair's relative orientation, placement and whole-block orientation
  // (with its retry and the save or rollback).
  bool AddPhotoPairExactly(VxPhoto* left, VxPhoto* right, VxPhoto* newPhoto);
  // Whether the pair that adds newPhoto is checked locally.
  bool GrowsLocally(VxPhoto* newPhoto);
  // The pair's relative orientation and placement checked by a local
  // orientation; a refused step leaves the block as it was before the pair.
  bool AddPhotoPairLocally(int idA, int idB, VxPhoto* left, VxPhoto* right, VxPhoto* newPhoto);
  // The local orientation around the placed new photo: true when the
  // engine's result counts; the result is then in the block. sigma0 is the
  // local result's; why says what did not count.
  bool OrientLocally(VxPhoto* newPhoto, double sigma, double& sigma0, const char*& why);
  // A whole-block orientation is due after a local step.
  bool IsGlobalDue();
  // The whole-block orientation between local steps (or at the end); on
  // failure the last saved block comes back and the pairs since then are
  // added again on the exact rule. True when it was kept.
  bool RunPeriodicGlobal(double sigma);
  // The state of a whole-block orientation that was kept.
  void NoteKeptGlobal();
  void ResetGrowthState();

  // Since the last kept whole-block orientation.
  double m_KeptSigma0 = 0.0;
  int m_KeptPhotos = 0;
  int m_KeptPoints = 0;
  double m_LastPairSigma = 0.0;
  std::vector<std::pair<int, int>> m_LocalPairs;
  bool m_bExactOnly = false;  // while pairs are added again after a failure
  GrowthCounts m_Counts;

  // The check of many photos' pairs on the state before it (see
  // CheckRelativeOrientations).
  void CheckPairsOnTheStateBefore(VxAutoRelorModel& model, VxIdMap<VxPhoto>& photos);
  // A pair that passed the check: both neighbour tables, the best pair.
  void RecordCheckedPair(VxAutoRelorModel& model, const VxIdPair& pair, VxPhoto* left, VxPhoto* right, int common,
                         int& bestCount);

  // Gives every measurement of the list back to its photo; measurements of
  // photos the map does not know are deleted.
  static void GiveBackToPhotos(VxPointList& list, VxIdMap<VxPhoto>& photos);
  // Restores two-ray pairs of m_WeakImos for one photo; at most allowed.
  void RestoreWeakPairs(VxPhoto* photo, int allowed, VxIdMap<VxPhoto>& photos);

  bool m_bBestRestored = false;
};
