#pragma once
// The final quantities of an oracle run, from the inverse of the normal
// matrix of its final pass: what the engine's result file should hold.
//
// The oracle mirrors the values the engine reports:
//  - photos before the final correction, with the result angles
//    (M = Ry(φ′)·Rx(ω′)·Rz(κ′)) and the calibrated principal distance;
//  - points at their last-update values, the final corrections beside them;
//  - residuals and redundancy numbers with the photos after the final
//    correction, the points before it and the calibration after it;
//  - every point's standard deviations from its block of the inverse;
//  - with calibration every redundancy number is f / n_obs.
// Entries of the inverse come from sparse Cholesky solves with unit columns
// (the full columns of the photo, calibration and border-point unknowns);
// a new point's 3 × 3 block follows from its block row of N·Q = I.

#include <string>
#include <vector>

#include "adjust/kavrin/tests/support/BundleOracle.h"
#include "adjust/kavrin/tests/support/OracleRun.h"

namespace kavrin_test {

struct OracleFinalObs {
  std::string photo;  // 12 characters
  double measured[2] = {};
  double residuals[2] = {};
  double redundancy[2] = {};
};

struct OracleFinalPoint {
  std::string name;
  int pointClass = 0;  // WGRP code, 0 for a new point
  int photoCount = 0;
  bool border = false;
  double xyz[3] = {};  // with the mass centre
  double corrections[3] = {};
  double sigma[3] = {};
  std::vector<OracleFinalObs> observations;
};

struct OracleFinalPhoto {
  std::string name;
  int number = 0;
  double c = 0.0;
  double x0[3] = {};      // with the mass centre
  double angles[3] = {};  // result convention, order ω′, φ′, κ′
  double m[9] = {};
};

struct OracleFinalDistance {
  int kind = 0;
  std::string first, second;
  double observed = 0.0, residual = 0.0;
};

// The camera record as the result file lays it out (slots packed).
struct OracleFinalCamera {
  double r0 = 0.0, calk = 0.0, c = 0.0, calh = 0.0, calr = 0.0;
  double values[5] = {};
  double sigma[5] = {};
  double correlation[25] = {};  // column by column
};

struct OracleFinal {
  bool ok = false;
  std::string error;
  std::vector<OracleFinalDistance> distances;
  std::vector<OracleFinalPhoto> photos;
  std::vector<OracleFinalPoint> points;  // in file order
  bool hasCamera = false;
  OracleFinalCamera camera;
  int passes = 0, unknowns = 0, f = 0;
  double sigma0 = 0.0, ml = 0.0, vv = 0.0;
  double rms[6] = {};
};

// `o` is the oracle after RunOracle: photos and points at the values of the
// final pass, the calibration corrected by it.
OracleFinal FinalResults(const BundleOracle& o, const std::vector<OraclePass>& passes);

// The result angles of an engine matrix (column by column).
void ResultAnglesOf(const double m[9], double angles[3]);

}  // namespace kavrin_test
