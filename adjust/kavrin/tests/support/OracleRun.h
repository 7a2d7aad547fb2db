#pragma once
// The oracle run with the engine's iteration control: every pass solves at
// the current values and corrects the calibration; a pass that is not the
// final one moves the photos (angles through the rotation matrix and back,
// then wrapped into [−π/4, 1.75π]) and the free point coordinates (control
// coordinates never move) and tests convergence; the pass after convergence,
// or the pass that starts with MAXI − 1 passes done, is the final one.

#include <vector>

#include "adjust/kavrin/tests/support/BundleOracle.h"

namespace kavrin_test {

struct OraclePass {
  OracleReport report;  // the solution of the pass
  bool final = false;   // the pass was the final one
  // Calibration after the pass's correction.
  double c = 0.0, xh = 0.0, yh = 0.0, k1 = 0.0, k2 = 0.0;
  bool calibConverged = true;
  // After the update (passes that are not final):
  bool photosConverged = true, pointsConverged = true;
  std::vector<BundleOracle::Photo> photos;
  std::vector<BundleOracle::Point> points;
  // Root mean squares of the update: X, Y, Z of the free coordinates, then
  // of the control coordinates (weighted by their factors).
  double rms[6] = {};
  // Distance of the correction nearest to its threshold, relative to it.
  double closestToThreshold = 1e300;
};

// Runs the passes; at most maxi of them.
std::vector<OraclePass> RunOracle(BundleOracle& oracle, int maxi);

}  // namespace kavrin_test
