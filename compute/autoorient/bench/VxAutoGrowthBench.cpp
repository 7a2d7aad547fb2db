// Timed growth of facade grids of tie measurements (0.3 px noise, 2 % wrong
// ids, 10 % missing) by the model orientation, with the engine in this
// process, by the exact rule and with local steps above the exact-growth
// size, each block grown once per rule in the same run (run by hand).
//
//   VexaAutoGrowthBench [--rows R] [--columns C,C,...] [--exact-growth N] [--local-only]
//
// Every grid has R rows (default 8) and the given numbers of columns
// (default 8,15,25); about 30 points per photo. Prints one row per grid and
// rule: photos, oriented, seconds of the whole model orientation, engine
// runs, centre error over the extent and sigma naught, the local steps and
// whole-block orientations, then the growth exponent between the first and
// the last grid of each rule.

#include "compute/autoorient/VxAutoModelOrientation.h"
#include "compute/autoorient/VxAutoOrientContext.h"
#include "compute/autoorient/VxAutoRelorModel.h"
#include "compute/autoorient/tests/support/TieBlocks.h"
#include "compute/orient/tests/BundleTestSupport.h"
#include "compute/project/VxProject.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Options {
  int rows = 8;
  std::vector<int> columns{8, 15, 25};
  int exactGrowth = VxAutoModelOrientation::kDefaultExactGrowth;
  bool localOnly = false;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--rows") && hasValue) {
      o.rows = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--columns") && hasValue) {
      o.columns.clear();
      for (const char* p = argv[++i]; *p;) {
        char* end = nullptr;
        o.columns.push_back(static_cast<int>(std::strtol(p, &end, 10)));
        p = *end == ',' ? end + 1 : end;
        if (end == p && *p) return false;
      }
    } else if (!std::strcmp(argv[i], "--exact-growth") && hasValue) {
      o.exactGrowth = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--local-only")) {
      o.localOnly = true;
    } else {
      return false;
    }
  }
  if (o.rows < 1 || o.columns.empty()) return false;
  for (int c : o.columns)
    if (c < 2) return false;
  return true;
}

struct Row {
  int photos = 0;
  double seconds = 0;
};

Row Grow(int columns, int rows, int exactGrowth, const char* rule) {
  const int photos = columns * rows;
  autoorient_test::TieBlock block(autoorient_test::Grid(columns, rows, 30 * photos, 21));
  VxAutoMeasureComm comm;
  int runs = 0;
  VxAutoOrientContext context(orient_test::InProcessEngine(&runs), &comm);
  VxAutoModelOrientation orientation(&block.Project(), &context);
  orientation.m_ExactGrowth = exactGrowth;
  VxAutoRelorModel model(block.Pairs(30));
  const auto start = std::chrono::steady_clock::now();
  orientation.DoAutoOrientation(model);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const VxAutoModelOrientation::GrowthCounts& counts = orientation.GetGrowthCounts();
  const double rmse = block.CentreRmse();
  std::printf("%-6s %5d x %-3d %5d %5d %9.1f %7d   1/%-8.0f %9.3g %6d %6d %6d %6d\n", rule, columns, rows, photos,
              block.CountOriented(), seconds, runs, rmse > 0 ? block.Extent() / rmse : 0.0,
              1000.0 * orientation.m_Sigma0, counts.localSteps, counts.refusedLocalSteps, counts.periodicGlobals,
              counts.failedGlobals);
  std::fflush(stdout);
  return {photos, seconds};
}

void Exponent(const char* rule, const std::vector<Row>& rows) {
  if (rows.size() < 2 || rows.front().seconds <= 0 || rows.back().seconds <= 0) return;
  const double e = std::log(rows.back().seconds / rows.front().seconds) /
                   std::log(static_cast<double>(rows.back().photos) / rows.front().photos);
  std::printf("%s: time grows as photos^%.2f from %d to %d photos\n", rule, e, rows.front().photos, rows.back().photos);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: VexaAutoGrowthBench [--rows R] [--columns C,C,...] [--exact-growth N] [--local-only]\n");
    return 2;
  }
  std::printf(
      "rule      grid     photos orient  seconds engine   centre/extent sigma0 um  local refused global failed\n");
  std::vector<Row> exact, local;
  for (int columns : o.columns) {
    if (!o.localOnly) exact.push_back(Grow(columns, o.rows, 1 << 30, "exact"));
    local.push_back(Grow(columns, o.rows, o.exactGrowth, "local"));
  }
  Exponent("exact", exact);
  Exponent("local", local);
  return 0;
}
