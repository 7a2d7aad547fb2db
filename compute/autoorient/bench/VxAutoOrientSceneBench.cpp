// The automatic orientation measured end to end on rendered scenes whose
// truth is known (run by hand; the tests run its small check).
//
//   VexaAutoOrientBench --scenes ring24,ring24d,facade30,grid48gps,planar16,tiff12[,big500] --scratch DIR
//                       [--runs N] [--noise] [--cpu N] [--seed N] [--vxorient PATH] [--untimed] [--verbose]
//                       [--exif-camera] [--calibrate]
//
// Each scene is rendered once into DIR (and reused while its parameters
// stay the same); vxorient then runs as a child process, N times cold (its
// keypoint files and pair caches deleted first) and once warm. The bench
// reads each output project, compares it with the truth and prints one
// table row per run, vxorient's exit code and summary lines, and the
// targets. --noise adds a run of each scene on photos with Gaussian noise
// of 2 grey levels, reported without targets. --untimed leaves out the
// targets of time and memory (machines that are not timed).
// --exif-camera runs the distorted scenes without their camera file, so
// that vxorient takes the camera from the EXIF data; --calibrate then lets
// vxbundle calibrate camera 1 in a bundle adjustment of a copy of each
// output and adds a row for the calibrated copy ("<run>+cal", reported
// without targets).
//
// Exit status: 0 every target met, 1 a target missed, 2 usage or set-up
// error.

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "compute/autoorient/bench/BenchChild.h"
#include "compute/autoorient/bench/BenchReport.h"
#include "compute/autoorient/bench/BenchScene.h"
#include "compute/autoorient/tests/support/AutoOrientScenes.h"
#include "compute/autoorient/tests/support/OrientationMetrics.h"
#include "compute/project/VxProject.h"

namespace fs = std::filesystem;
using namespace autoorient_bench;

namespace {

constexpr double kNoiseGreyLevels = 2.0;

struct Options {
  std::vector<std::string> scenes;
  std::string scratch;
  std::string vxorient;
  int runs = 1;
  bool noise = false;
  int cpu = 0;  // 0: vxorient's default (every core)
  int seed = 1;
  bool untimed = false;
  bool verbose = false;
  bool exifCamera = false;
  bool calibrate = false;
};

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at <= list.size()) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    if (comma > at) out.push_back(list.substr(at, comma - at));
    at = comma + 1;
  }
  return out;
}

// A program beside this one.
std::string Beside(const char* program) {
  std::error_code code;
  const fs::path self = fs::read_symlink("/proc/self/exe", code);
  return code ? std::string(program) : (self.parent_path() / program).string();
}

bool ParseArgs(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--scenes" && hasValue)
      options.scenes = Split(argv[++i]);
    else if (arg == "--scratch" && hasValue)
      options.scratch = argv[++i];
    else if (arg == "--vxorient" && hasValue)
      options.vxorient = argv[++i];
    else if (arg == "--runs" && hasValue)
      options.runs = std::atoi(argv[++i]);
    else if (arg == "--cpu" && hasValue)
      options.cpu = std::atoi(argv[++i]);
    else if (arg == "--seed" && hasValue)
      options.seed = std::atoi(argv[++i]);
    else if (arg == "--noise")
      options.noise = true;
    else if (arg == "--untimed")
      options.untimed = true;
    else if (arg == "--verbose")
      options.verbose = true;
    else if (arg == "--exif-camera")
      options.exifCamera = true;
    else if (arg == "--calibrate")
      options.calibrate = true;
    else
      return false;
  }
  if (options.vxorient.empty()) options.vxorient = Beside("vxorient");
  return !options.scenes.empty() && !options.scratch.empty() && options.runs >= 1 && options.cpu >= 0;
}

std::string Machine() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line, model = "unknown processor";
  while (std::getline(cpuinfo, line))
    if (line.rfind("model name", 0) == 0) {
      model = line.substr(line.find(':') + 2);
      break;
    }
  return std::to_string(std::thread::hardware_concurrency()) + " cores, " + model;
}

// One run of vxorient into runs/<tag>/orient.pro, and the comparison of its
// output with the truth.
RunRow Run(const Options& options, const std::string& label, const SceneFolder& folder, const VxSceneDescription& scene,
           const std::vector<autoorient_test::PhotoPose>& truth, const std::string& tag, bool cold) {
  RunRow row;
  row.scene = label;
  row.run = tag;
  row.photos = static_cast<int>(scene.photos.size());
  row.extent = ExtentOf(scene);
  const std::string dir = folder.root + "/runs/" + tag;
  std::error_code code;
  fs::remove_all(dir, code);
  fs::create_directories(dir, code);
  if (cold) ClearRunCaches(folder.photos);
  const std::string out = dir + "/orient.pro";
  std::vector<std::string> argv = {
      options.vxorient, "--photos", folder.photos, "--out", out, "--seed", std::to_string(options.seed)};
  if (options.cpu > 0) argv.insert(argv.end(), {"--cpu", std::to_string(options.cpu)});
  if (!folder.camera.empty() && !options.exifCamera) argv.insert(argv.end(), {"--camera", folder.camera});
  std::fprintf(stderr, "%s: %s run of vxorient ...\n", label.c_str(), tag.c_str());
  row.child = RunChild(argv, dir + "/vxorient.log", options.verbose);
  row.summary = ParseSummary(row.child.lines);
  std::fprintf(stderr, "%s: %s run ended after %.1f s with exit %d\n", label.c_str(), tag.c_str(),
               row.child.wallSeconds, row.child.exitCode);
  // The run's working project lies beside its output ("orient_auto.pro";
  // after a run that oriented every photo only its last backup is left).
  row.outputProject = out;
  for (const char* name : {"orient_auto.pro", "orient_auto.bak"})
    if (row.workingProject.empty() && fs::exists(dir + "/" + name)) row.workingProject = dir + "/" + name;
  if (fs::exists(out)) {
    VxProject project;
    row.projectRead = project.Read(out.c_str()) != 0;
    if (row.projectRead) {
      row.oriented = autoorient_test::OrientedPoses(project);
      row.poses = autoorient_test::ComparePoses(truth, row.oriented);
      row.reprojection = autoorient_test::Reprojection(project);
    }
  }
  return row;
}

// The run's output copied into runs/<tag>+cal and adjusted there by
// vxbundle with camera 1 calibrated; the calibrated copy compared with the
// truth.
RunRow Calibrate(const RunRow& oriented, const std::vector<autoorient_test::PhotoPose>& truth) {
  RunRow row;
  row.scene = oriented.scene;
  row.run = oriented.run + "+cal";
  row.photos = oriented.photos;
  row.extent = oriented.extent;
  const fs::path from = fs::path(oriented.outputProject).parent_path();
  const fs::path dir = from.parent_path() / row.run;
  std::error_code code;
  fs::remove_all(dir, code);
  fs::create_directories(dir, code);
  if (!fs::exists(oriented.outputProject)) return row;
  for (const auto& entry : fs::directory_iterator(from, code))
    if (entry.is_regular_file() && entry.path().stem() == "orient")
      fs::copy_file(entry.path(), dir / entry.path().filename(), code);
  const std::string out = (dir / "orient.pro").string();
  const std::vector<std::string> argv = {Beside("vxbundle"), "--kloader", Beside("kloader"), "--calibrate", "1",
                                         "--write",          out};
  std::fprintf(stderr, "%s: vxbundle calibrating camera 1 in %s ...\n", row.scene.c_str(), row.run.c_str());
  row.child = RunChild(argv, (dir / "vxbundle.log").string(), false);
  std::fprintf(stderr, "%s: vxbundle ended after %.1f s with exit %d\n", row.scene.c_str(), row.child.wallSeconds,
               row.child.exitCode);
  // vxbundle's report without its table of points.
  for (const std::string& line : row.child.lines) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos && (std::isdigit(static_cast<unsigned char>(line[first])) || line[first] == '#'))
      continue;
    row.summary.lines.push_back(line);
  }
  row.outputProject = out;
  VxProject project;
  row.projectRead = project.Read(out.c_str()) != 0;
  if (row.projectRead) {
    row.oriented = autoorient_test::OrientedPoses(project);
    row.poses = autoorient_test::ComparePoses(truth, row.oriented);
    row.reprojection = autoorient_test::Reprojection(project);
  }
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArgs(argc, argv, options)) {
    std::fprintf(
        stderr,
        "usage: VexaAutoOrientBench --scenes NAME[,NAME...] --scratch DIR [--runs N] [--noise] "
        "[--cpu N] [--seed N] [--vxorient PATH] [--untimed] [--verbose] [--exif-camera] [--calibrate]\nscenes:");
    for (const auto& recipe : autoorient_test::SceneRecipes()) std::fprintf(stderr, " %s", recipe.name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  for (const std::string& name : options.scenes)
    if (!autoorient_test::FindSceneRecipe(name)) {
      std::fprintf(stderr, "unknown scene %s\n", name.c_str());
      return 2;
    }
  if (access(options.vxorient.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "cannot run %s\n", options.vxorient.c_str());
    return 2;
  }
  const int threads = options.cpu > 0 ? options.cpu : static_cast<int>(std::thread::hardware_concurrency());

  std::vector<RunRow> rows;
  std::vector<GateResult> gates;
  for (const std::string& name : options.scenes) {
    const autoorient_test::SceneRecipe& recipe = *autoorient_test::FindSceneRecipe(name);
    const VxSceneDescription scene = SceneOf(recipe);
    const auto truth = TruthOf(scene);
    for (const double noise : {0.0, kNoiseGreyLevels}) {
      if (noise > 0 && !options.noise) continue;
      SceneFolder folder;
      std::string error;
      if (!PrepareSceneFolder(options.scratch, recipe, scene, noise, threads, folder, error)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        return 2;
      }
      const std::string label = noise > 0 ? name + "+noise" : name;
      std::vector<RunRow> runs;
      for (int r = 1; r <= options.runs; ++r)
        runs.push_back(Run(options, label, folder, scene, truth, "cold" + std::to_string(r), true));
      runs.push_back(Run(options, label, folder, scene, truth, "warm", false));
      // planar16 and the noisy photos are reported only.
      if (recipe.gated && noise == 0) {
        GateSet set;
        set.memory = recipe.name == "big500";
        set.timed = !options.untimed;
        for (GateResult& gate : CheckGates(runs, set)) gates.push_back(gate);
      }
      rows.insert(rows.end(), runs.begin(), runs.end());
      if (options.calibrate)
        for (const RunRow& run : runs) rows.push_back(Calibrate(run, truth));
    }
  }

  std::printf("machine: %s\n\n%s\n%s\n", Machine().c_str(), FormatTable(rows).c_str(), FormatSummaries(rows).c_str());
  bool passed = true;
  for (const GateResult& gate : gates) {
    std::printf("%s\n", gate.text.c_str());
    passed = passed && gate.passed;
  }
  std::printf("%s\n", passed ? "every target met" : "TARGETS MISSED");
  return passed ? 0 : 1;
}
