#pragma once
// The bench's figures of one run of vxorient on a scene, the table they
// print as, and the targets a scene's runs are held to.

#include <string>
#include <vector>

#include "compute/autoorient/bench/BenchChild.h"
#include "compute/autoorient/bench/BenchSummary.h"
#include "compute/autoorient/tests/support/OrientationMetrics.h"

namespace autoorient_bench {

struct RunRow {
  std::string scene;  // name, with "+noise" for the noisy variant
  std::string run;    // "cold 1", ..., "warm"
  int photos = 0;     // photos of the scene
  double extent = 0;  // object extent, metres
  ChildResult child;
  RunSummary summary;
  bool projectRead = false;
  autoorient_test::PoseComparison poses;
  autoorient_test::ReprojectionStats reprojection;
  std::vector<autoorient_test::PhotoPose> oriented;
  std::string outputProject;   // path of the run's output
  std::string workingProject;  // path of the run's "_auto.pro" (or its backup)
};

// The table in Markdown, one row per run.
std::string FormatTable(const std::vector<RunRow>& rows);

// The program's exit code and summary lines of each run.
std::string FormatSummaries(const std::vector<RunRow>& rows);

struct GateSet {
  bool accuracy = true;  // registration 100 %, position RMSE below extent / 2000
  bool memory = false;   // peak RSS of vxorient and of its engine at most 4 GiB
  bool timed = true;     // time and memory gates apply
};

struct GateResult {
  std::string text;
  bool passed = true;
};

// The gates of one scene's runs: cold runs first, the warm run last.
std::vector<GateResult> CheckGates(const std::vector<RunRow>& runs, const GateSet& gates);

// The median of the cold runs' wall times.
double MedianColdWall(const std::vector<RunRow>& runs);

}  // namespace autoorient_bench
