/*
 * Turns the runs of a scene into a Markdown table, a plain listing and a list of gates with their
 * verdicts. A row joins what the child process cost, what the program printed about itself and how
 * its poses compare with the true ones; a figure that is missing prints as "-" where the row can
 * tell. CheckGates depends on the order of the rows: it takes the last as the warm run and
 * compares it with the last cold run before it, recognising cold runs by their label.
 */
#include "compute/autoorient/bench/BenchReport.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace autoorient_bench {

namespace {

constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
// With an extent of 100 m the position RMSE must stay below 0.05 m.
constexpr double kAccuracyShare = 1.0 / 2000.0;  // of the object extent
// With an extent of 100 m the warm positions may deviate by up to 5 mm.
constexpr double kWarmShare = 1.0 / 20000.0;     // warm against cold positions

// The format must take exactly one double. Text beyond 63 characters is cut off.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A figure, or "-" when it is unknown (negative).
std::string Known(const char* format, double value) { return value < 0 ? "-" : Format(format, value); }

// A length as a share of the extent, "1/N".
std::string Share(double length, double extent) {
  // Below a nanometre per kilometre the two agree.
  if (!(length > 0) || !(extent > 0) || extent / length > 1e12) return "0";
  // A length of 0.02 m in an extent of 50 m gives "1/2500".
  return "1/" + Format("%.0f", extent / length);
}

// rfind with position 0 can match only at the start, so this tests for the prefix, as in "cold 1".
bool IsCold(const RunRow& row) { return row.run.rfind("cold", 0) == 0; }

std::string ExitText(const ChildResult& child) {
  if (!child.started) return "not run";
  // Asked before the exit code, which stays -1 for a child ended by a signal.
  if (child.signal) return "signal " + std::to_string(child.signal);
  return std::to_string(child.exitCode);
}

// Stage seconds per photo: "features/pairs/correlation/orientation".
std::string Stages(const RunRow& row) {
  std::string text;
  // Names are dropped and the stages stand in the order they were printed: 40 s and 10 s over 20
  // photos give "2.00/0.50".
  for (const auto& [name, seconds] : row.summary.stages)
    text += (text.empty() ? "" : "/") + Format("%.2f", seconds / std::max(1, row.photos));
  return text.empty() ? "-" : text;
}

std::string Engine(const RunRow& row) {
  if (row.summary.engineRuns < 0) return "-";
  // The engine's part of the wall time: 30 s out of 120 s prints as 25 %. A wall time of zero
  // gives 0 instead of a division by zero.
  const double share = row.child.wallSeconds > 0 ? row.summary.engineSeconds / row.child.wallSeconds : 0;
  return std::to_string(row.summary.engineRuns) + " (" + Format("%.0f %%", 100 * share) + ")";
}

// vxorient's own peak and its largest engine child's, as it reports them;
// else the peak of the whole process tree as wait4 gives it.
std::string Memory(const RunRow& row) {
  if (row.summary.peakMiB >= 0)
    return Format("%.0f", row.summary.peakMiB) + " / " + Known("%.0f", row.summary.enginePeakMiB);
  // The peak from wait4 is in KiB, so it is divided by 1024 to match the MiB of the other form.
  return Format("%.0f", row.child.peakRssKiB / 1024.0) + " (tree)";
}

std::string Registration(const RunRow& row) {
  // Without a project that could be read, the pose figures say nothing about the run.
  if (!row.projectRead) return "no output";
  return std::to_string(row.poses.orientedPhotos) + "/" + std::to_string(row.photos);
}

}  // namespace

// The cells are joined by position, so a new column needs its place in the header, in the ruler
// below it and in the row.
std::string FormatTable(const std::vector<RunRow>& rows) {
  std::string out =
      "| scene | run | exit | oriented | RMSE / extent | rotation median / max mgon | rms px | observations | "
      "points | track | sigma0 | s/photo | stages s/photo (f/p/c/o) | engine runs (share) | peak MiB vxorient / "
      "engine | features MiB | CPU/wall |\n"
      "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (const RunRow& row : rows) {
    // RMSE and rotation have a meaning only after the oriented photos were fitted to the true
    // poses.
    const bool fitted = row.projectRead && row.poses.fitted;
    const std::string rmse = fitted ? Share(row.poses.positionRmse, row.extent) + " (" +
                                          Format("%.1f mm", 1000 * row.poses.positionRmse) + ")"
                                    : "-";
    const std::string rotation =
        fitted ? Format("%.1f", row.poses.rotationMedianMgon) + " / " + Format("%.1f", row.poses.rotationMaxMgon) : "-";
    // Zero observations or points leave no mean to show, so those cells become "-", while the
    // counts themselves print as 0.
    const auto& r = row.reprojection;
    out += "| " + row.scene + " | " + row.run + " | " + ExitText(row.child) + " | " + Registration(row) + " | " + rmse +
           " | " + rotation + " | " + (r.observations ? Format("%.3f", r.rmsPixels) : "-") + " | " +
           std::to_string(r.observations) + " | " + std::to_string(r.points) + " | " +
           (r.points ? Format("%.2f", r.meanTrack) : "-") + " | " +
           (row.summary.sigma0.empty() ? "-" : row.summary.sigma0) + " | " +
           Format("%.2f", row.child.wallSeconds / std::max(1, row.photos)) + " | " + Stages(row) + " | " + Engine(row) +
           " | " + Memory(row) + " | " + Known("%.0f", row.summary.featuresPeakMiB) + " | " +
           Format("%.2f", row.child.wallSeconds > 0 ? row.child.cpuSeconds / row.child.wallSeconds : 0) + " |\n";
  }
  return out;
}

std::string FormatSummaries(const std::vector<RunRow>& rows) {
  std::string out;
  for (const RunRow& row : rows) {
    out += "== " + row.scene + " " + row.run + ": exit " + ExitText(row.child) + "\n";
    for (const std::string& line : row.summary.lines) out += "   " + line + "\n";
  }
  return out;
}

// An even number of runs gives the mean of the middle two: 10, 12, 20 and 30 s give 16 s. Without
// cold runs the result is 0.
double MedianColdWall(const std::vector<RunRow>& runs) {
  std::vector<double> walls;
  for (const RunRow& row : runs)
    if (IsCold(row)) walls.push_back(row.child.wallSeconds);
  if (walls.empty()) return 0;
  std::sort(walls.begin(), walls.end());
  const std::size_t mid = walls.size() / 2;
  return walls.size() % 2 ? walls[mid] : 0.5 * (walls[mid - 1] + walls[mid]);
}

namespace {

void Add(std::vector<GateResult>& out, const std::string& what, bool passed) {
  out.push_back({what + (passed ? ": met" : ": FAILED"), passed});
}

// The form of std::equal with four iterators also compares the lengths, so a file that is merely
// the beginning of the other differs. A file that cannot be opened makes the result false.
bool SameBytes(const std::string& a, const std::string& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  if (!fa || !fb) return false;
  return std::equal(std::istreambuf_iterator<char>(fa), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(fb), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<GateResult> CheckGates(const std::vector<RunRow>& runs, const GateSet& gates) {
  std::vector<GateResult> out;
  if (runs.empty()) return out;
  // The name is taken from the first row and used for all, so the rows must belong to one scene.
  const std::string scene = runs.front().scene + " ";
  for (const RunRow& row : runs) {
    const std::string prefix = scene + row.run + " ";
    if (gates.accuracy) {
      // Counting the oriented photos is not enough: none of them may be unknown to the true poses.
      Add(out, prefix + "exit 0 and every photo oriented",
          row.child.exitCode == 0 && row.projectRead && row.poses.orientedPhotos == row.photos &&
              row.poses.unknownPhotos == 0);
      Add(out, prefix + "position RMSE below 1/2000 of the extent (" + Share(row.poses.positionRmse, row.extent) + ")",
          row.poses.fitted && row.poses.positionRmse < kAccuracyShare * row.extent);
    }
    // Both switches must be on, since memory is a measured figure like the times.
    if (gates.memory && gates.timed) {
      // Without vxorient's own figures the tree's peak stands for both.
      const double tree = row.child.peakRssKiB * 1024.0;
      const double self = row.summary.peakMiB >= 0 ? row.summary.peakMiB * 1024 * 1024 : tree;
      const double engine = row.summary.enginePeakMiB >= 0 ? row.summary.enginePeakMiB * 1024 * 1024 : tree;
      Add(out, prefix + "peak RSS of vxorient and of its engine at most 4 GiB", self <= 4 * kGiB && engine <= 4 * kGiB);
    }
  }

  // The warm run against the last cold run (whose caches it found).
  const RunRow& warm = runs.back();
  const RunRow* cold = nullptr;
  for (const RunRow& row : runs)
    if (IsCold(row)) cold = &row;
  // When the last row is itself a cold run, or there is no cold run, the comparisons with a warm
  // run are left out rather than failed.
  if (cold && &warm != cold) {
    Add(out, scene + "warm run orients what the cold run oriented",
        warm.projectRead && cold->projectRead && warm.child.exitCode == cold->child.exitCode &&
            warm.poses.orientedPhotos == cold->poses.orientedPhotos);
    // Both runs' frames are arbitrary: the deviation in the cold frame,
    // turned into true units by the cold run's similarity.
    const auto against = autoorient_test::ComparePoses(cold->oriented, warm.oriented);
    // Without a fit of the cold run the scale 1 serves just the printed text, as the gate below
    // then fails anyway.
    const double deviation = against.positionMax * (cold->poses.fitted ? cold->poses.similarity.scale : 1.0);
    Add(out,
        scene + "warm positions within 1/20000 of the extent of the cold run's (" + Share(deviation, warm.extent) + ")",
        against.fitted && cold->poses.fitted && against.orientedPhotos == static_cast<int>(cold->oriented.size()) &&
            deviation <= kWarmShare * warm.extent);
    if (gates.timed)
      Add(out,
          scene + "warm run faster than the cold runs (median): " + Format("%.1f s", warm.child.wallSeconds) +
              " against " + Format("%.1f s", MedianColdWall(runs)),
          warm.child.wallSeconds < MedianColdWall(runs));
  }

  // Cold runs with one seed and one thread count write the same output and
  // working project.
  const RunRow* first = nullptr;
  bool identical = true;
  int colds = 0;
  for (const RunRow& row : runs) {
    if (!IsCold(row)) continue;
    ++colds;
    if (!first)
      first = &row;
    else
      identical = identical && SameBytes(first->outputProject, row.outputProject) &&
                  SameBytes(first->workingProject, row.workingProject);
  }
  // A single cold run has nothing to be compared with, so no gate is reported for it.
  if (colds > 1) Add(out, scene + "cold runs write byte-identical output and working projects", identical);
  return out;
}

}  // namespace autoorient_bench
