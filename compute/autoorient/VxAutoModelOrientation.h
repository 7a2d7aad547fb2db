#pragma once
// The automatic model orientation: a relative orientation of every pair of
// the model, the photos' neighbour tables ranked by common measurements,
// the weak (two-ray) measurements held back and dense photos thinned, then
// the block grown pair by pair from the best pair.
//
//   VxAutoModelOrientation orientation(&workingProject, &context);
//   VxAutoRelorModel model(pairs);
//   orientation.CheckRelativeOrientations(model);
//   orientation.Remove2ImoMeasures(model);
//
// Everything runs on the calling thread, one pair after the other: each
// relative orientation rewrites both photos' measurement lists.

#include "compute/autoorient/VxAutoModelOrientationBase.h"
#include "compute/autoorient/VxIdMap.h"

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

  // The robust relative orientation of every pair of the model: the
  // rejected measurements leave the photos, each successful pair enters
  // both photos' neighbour tables with its common count, the pair with the
  // most common measurements becomes the model's best pair.
  void CheckRelativeOrientations(VxAutoRelorModel& model);
  // With 5 photos or more: measurements of points seen in at most two
  // photos leave the photos (into m_WeakImos), photos left with 30 or fewer
  // get up to 60 - count of those pairs back, every photo is thinned (into
  // m_ThinnedImos). Stores each measurement's image count.
  void Remove2ImoMeasures(VxAutoRelorModel& model);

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
  // Gives every measurement of the list back to its photo; measurements of
  // photos the map does not know are deleted.
  static void GiveBackToPhotos(VxPointList& list, VxIdMap<VxPhoto>& photos);
  // Restores two-ray pairs of m_WeakImos for one photo; at most allowed.
  void RestoreWeakPairs(VxPhoto* photo, int allowed, VxIdMap<VxPhoto>& photos);
};
