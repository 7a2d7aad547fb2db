// Timed run of the automatic orientation's pair search, pair correlation and
// tie points on a long strip of synthetic photos (keypoint files, no
// images), with the feature budget of the run (run by hand).
//
//   VexaAutoOrientPairBench [--photos N] [--points-per-metre P] [--budget-mb B] [--scratch DIR]
//
// The photos stand 1 m apart, 8 m in front of a wall, each seeing about
// 8 m of it; candidate pairs come from GPS positions along the strip. A
// budget of 0 means no limit. Prints one table row: times of the stages,
// pairs, tie measurements, the feature budget's peak and the process's
// peak resident memory, and a checksum of the results (equal checksums:
// equal pair tables and tie points).

#include "compute/autoorient/VxAutoRelorModel.h"
#include "compute/autoorient/VxKorrelPairMatchDataBase.h"
#include "compute/autoorient/VxOrientAuto.h"
#include "compute/autoorient/tests/support/FeatureWorld.h"
#include "compute/project/VxVirtualProject.h"
#include "core/model/VxPhoto.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

struct Options {
  int photos = 500;
  double pointsPerMetre = 40.0;
  double budgetMb = 64.0;
  std::string scratch;
};

bool ParseArgs(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--photos" && hasValue)
      options.photos = std::atoi(argv[++i]);
    else if (arg == "--points-per-metre" && hasValue)
      options.pointsPerMetre = std::atof(argv[++i]);
    else if (arg == "--budget-mb" && hasValue)
      options.budgetMb = std::atof(argv[++i]);
    else if (arg == "--scratch" && hasValue)
      options.scratch = argv[++i];
    else
      return false;
  }
  return options.photos >= 2 && options.pointsPerMetre > 0 && options.budgetMb >= 0;
}

// Photos every metre along x, 8 m in front of a wall 5 m high with 0.5 m of
// relief; points spread over the wall.
orient_test::KitScene Strip(int photos, double pointsPerMetre) {
  orient_test::KitScene scene;
  const double length = photos + 8.0;
  const int points = static_cast<int>(pointsPerMetre * length);
  std::uint64_t state = 12345;
  const auto uniform = [&state](double low, double high) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return low + (high - low) * static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  for (int i = 0; i < points; ++i) {
    orient_test::KitPoint point;
    point.id = static_cast<unsigned int>(i + 1);
    point.X[0] = uniform(-4.0, length - 4.0);
    point.X[1] = uniform(-0.5, 0.5);
    point.X[2] = uniform(0.0, 5.0);
    scene.points.push_back(point);
  }
  for (int i = 0; i < photos; ++i) {
    const double from[3] = {double(i), -8.0, 1.6 + 0.2 * std::sin(1.7 * i)};
    const double to[3] = {double(i), 0.0, 2.5};
    scene.photos.push_back(orient_test::LookAt(static_cast<unsigned int>(i + 1), from, to, 0.0));
  }
  return scene;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) { return (hash ^ value) * 1099511628211ull; }

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArgs(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: VexaAutoOrientPairBench [--photos N] [--points-per-metre P] [--budget-mb B] "
                 "[--scratch DIR]\n");
    return 2;
  }
  const bool ownScratch = options.scratch.empty();
  std::error_code error;
  const std::filesystem::path scratch =
      ownScratch ? std::filesystem::temp_directory_path() / ("vexa-autoorient-bench-" + std::to_string(::getpid()))
                 : std::filesystem::path(options.scratch) / "autoorient-bench";
  if (std::filesystem::exists(scratch)) {
    std::fprintf(stderr, "%s exists already; not overwritten\n", scratch.string().c_str());
    return 1;
  }
  std::filesystem::create_directories(scratch, error);
  if (error) {
    std::fprintf(stderr, "cannot make %s: %s\n", scratch.string().c_str(), error.message().c_str());
    return 1;
  }

  std::fprintf(stderr, "writing %d keypoint files...\n", options.photos);
  autoorient_test::FeatureWorldOptions worldOptions;
  worldOptions.levelNoise = 14.0;
  autoorient_test::FeatureWorld world(Strip(options.photos, options.pointsPerMetre), scratch.string(), worldOptions);
  int i = 0;
  for (VxPhoto* p = world.Project().FirstPhoto(); p; p = p->Next(), ++i) {
    p->GetGPSPosition().SetLatitude(47.0);
    p->GetGPSPosition().SetLongitude(8.0 + i / 75900.0);
    p->GetGPSPosition().SetAltitude(400.0);
  }
  VxVirtualProject handle(&world.Project());
  GetGlobalKorrelPairMatchDataBase().CreateDataBase(nullptr);

  VxOrientAuto orient(nullptr);
  orient.SetComm(nullptr);
  orient.SetMeasure(&handle);
  orient.GetFeatureAccess().SetBudget(static_cast<std::size_t>(options.budgetMb * 1024.0 * 1024.0));
  orient.m_CameraDataDB.BuildDataBase(orient.GetWorkingProject().GetPhotoList());

  std::fprintf(stderr, "pair search...\n");
  auto start = std::chrono::steady_clock::now();
  orient.DoFastRelorProject();
  const double searchSeconds = Seconds(start);
  const int candidates = orient.m_NbrPairsTested;
  const int found = orient.GetWorkingProject().GetAutoOrientRelorPair().Size();

  std::fprintf(stderr, "correlation of %d pairs...\n", found);
  VxAutoRelorModel model(orient.GetWorkingProject().GetAutoOrientRelorPair());
  start = std::chrono::steady_clock::now();
  orient.DoKorrelRelor(model);
  const double korrelSeconds = Seconds(start);

  std::fprintf(stderr, "tie points...\n");
  start = std::chrono::steady_clock::now();
  orient.CreateProjectImos(model);
  const double tieSeconds = Seconds(start);

  std::uint64_t hash = 14695981039346656037ull;
  const VxIdPairTable& accepted = model.m_MaxRelorPairs;
  for (int k = 0; k < accepted.Size(); ++k) hash = Mix(Mix(hash, accepted[k].GetFirst()), accepted[k].GetSecond());
  long measurements = 0;
  for (VxPhoto* p = orient.GetWorkingProject().FirstPhoto(); p; p = p->Next())
    for (const VxPoint* imo = p->GetImoList()->First(); imo; imo = imo->Next()) {
      hash = Mix(Mix(hash, p->GetId()), imo->GetId());
      ++measurements;
    }

  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "| photos | budget MB | candidates | found | accepted | search s | correlation s | tie points s | "
      "measurements | ties | feature peak MB | evictions | max RSS MB | checksum |\n");
  std::printf("| %d | %.0f | %d | %d | %d | %.1f | %.1f | %.1f | %ld | %u | %.1f | %d | %.0f | %016llx |\n",
              options.photos, options.budgetMb, candidates, found, accepted.Size(), searchSeconds, korrelSeconds,
              tieSeconds, measurements, orient.m_NextId - orient.m_StartId,
              orient.GetFeatureAccess().GetPeakBytes() / 1048576.0, orient.GetFeatureAccess().GetEvictions(),
              usage.ru_maxrss / 1024.0, static_cast<unsigned long long>(hash));

  GetGlobalKorrelPairMatchDataBase().CreateDataBase(nullptr);
  if (ownScratch) std::filesystem::remove_all(scratch, error);
  return orient.GetRunStatus() == VxOrientAuto::RunOk ? 0 : 1;
}
