#pragma once
// The forward-intersection check of a project's image measurements and
// object points, without widgets (CDlgFixVWS is its window).
//
// Run ("Durchführen!", any number of times): optionally adds the signalised
// targets of every photo as image measurements and then keeps only the
// measurements inside the point-number bounds; then intersects every point
// robustly, moving measurements whose residual exceeds the limit (in
// pixels) into the removed list and the computed points into the new-point
// list (rebuilt by every run; the removed list keeps collecting).
//
// Accept (OK) adds the new points whose number the project's coordinate list
// lacks and hands the photos' measurements round through the project's list.
// Cancel puts every photo's measurement list back as it was before the
// first run: also the added targets and what the number filter deleted go.

#include "core/model/VxPointList.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class VxPhoto;
class VxProject;

class VxFixVwsCheck {
 public:
  struct Options {
    double limit = 1.0;  // pixels
    bool removeTwoPhotoPoints = false;
    bool loadTargets = false;
    int lowestId = 0;   // 0: no lower bound
    int highestId = 0;  // 0: no upper bound
  };
  struct Counts {
    int working = 0;    // forward intersections that worked
    int failed = 0;     // that failed
    int remaining = 0;  // image measurements used
    int removed = 0;    // image measurements removed
  };
  // Adds the photo's signalised targets as image measurements.
  using TargetLoader = std::function<void(VxPhoto* photo)>;

  explicit VxFixVwsCheck(VxProject* project);
  ~VxFixVwsCheck();
  VxFixVwsCheck(const VxFixVwsCheck&) = delete;
  VxFixVwsCheck& operator=(const VxFixVwsCheck&) = delete;

  // By default the target detection of the photo's image (its target file).
  void SetTargetLoader(TargetLoader loader) { m_LoadTargets = std::move(loader); }

  Counts Run(const Options& options);
  // The new points the project's coordinate list lacks go into it (sorted
  // by id); the number added.
  int Accept();
  // Every photo's measurement list as before the first run.
  void Cancel();

  const VxPointList& NewPoints() const { return m_NewPoints; }
  const VxPointList& RemovedImos() const { return m_RemovedImos; }

 private:
  void TakeSnapshot();
  void LoadTargetsAndFilter(const Options& options);

  VxProject* m_pProject;
  TargetLoader m_LoadTargets;
  VxPointList m_RemovedImos;
  VxPointList m_NewPoints;
  // Each photo's measurement list before the first run.
  std::vector<std::pair<VxPhoto*, std::unique_ptr<VxPointList>>> m_Snapshot;
  bool m_bSnapshotTaken = false;
};

// The measurement index of every photo that has one is built again (after
// its list was replaced).
void VxRebuildImoIndexes(VxProject* project);
