// Timed robust relative orientation of one large pair (run by hand): a
// convergent kit pair with N common points, image noise (0.25 pixel by
// default) and a share of
// the second photo's ids mismatched, oriented by RobustDoRelor on one thread
// (or --threads). Printed per run: status, trials (subsets drawn), the kept
// share of the common points, the share of the correctly paired ids kept,
// sigma0 in pixels, wall and processor seconds; then the medians. The
// pair is built anew for each run, outside the timing.
//
//   VexaRobustRelorBench [--points N] [--wrong F] [--noise PX] [--runs N] [--threads N] [--seed N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <vector>

#include "compute/orient/VxRelativeOrientation.h"
#include "compute/orient/tests/support/OrientSceneKit.h"
#include "core/base/VxParallelFor.h"
#include "core/base/VxRand.h"
#include "core/geometry/VxGenerateRandomIndex.h"
#include "core/model/VxPhoto.h"

using namespace orient_test;

namespace {

class CountingRelor : public VxRelativeOrientation {
 public:
  explicit CountingRelor(VxProject* project) : VxOrientProjectUpdate(project), VxRelativeOrientation(project) {
    SetLog(false);
  }
  void MoveRandomSubsetToWorking(VxGenerateRandomIndex& generator, int size) override {
    ++subsets;
    VxRelativeOrientation::MoveRandomSubsetToWorking(generator, size);
  }
  int subsets = 0;
};

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

struct Options {
  int points = 20000;
  double wrong = 0.12;
  double noise = 0.25;  // pixels
  int runs = 3;
  int threads = 1;
  unsigned long seed = 1;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!v) return false;
    if (!std::strcmp(a, "--points"))
      o.points = std::atoi(v);
    else if (!std::strcmp(a, "--wrong"))
      o.wrong = std::atof(v);
    else if (!std::strcmp(a, "--noise"))
      o.noise = std::atof(v);
    else if (!std::strcmp(a, "--runs"))
      o.runs = std::atoi(v);
    else if (!std::strcmp(a, "--threads"))
      o.threads = std::atoi(v);
    else if (!std::strcmp(a, "--seed"))
      o.seed = std::strtoul(v, nullptr, 10);
    else
      return false;
    ++i;
  }
  return o.points >= 9 && o.runs >= 1 && o.threads >= 1 && o.wrong >= 0 && o.wrong < 1 && o.noise >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    std::fprintf(
        stderr,
        "usage: VexaRobustRelorBench [--points N] [--wrong F] [--noise PX] [--runs N] [--threads N] [--seed N]\n");
    return 2;
  }
  VxSetParallelCount(o.threads);
  std::printf("robust relative orientation: %d points, %.0f %% wrong ids, noise %.2f px, %d thread(s), seed %lu\n",
              o.points, o.wrong * 100, o.noise, o.threads, o.seed);
  std::vector<double> walls, cpus;
  int failures = 0;
  for (int run = 0; run < o.runs; ++run) {
    KitOptions kitOptions;
    kitOptions.noisePixels = o.noise;
    kitOptions.seed = o.seed;
    KitProject kit(StereoPair(PairKind::Convergent, o.points, o.seed), kitOptions);
    std::vector<unsigned int> before;
    for (const VxPoint* p = kit.Photo(2)->FirstImo(); p; p = p->Next()) before.push_back(p->GetId());
    kit.MismatchIds(2, o.wrong, o.seed + 1);
    std::set<unsigned int> consistent;
    size_t k = 0;
    for (const VxPoint* p = kit.Photo(2)->FirstImo(); p; p = p->Next(), ++k)
      if (p->GetId() == before[k]) consistent.insert(p->GetId());

    CountingRelor relor(&kit.Project());
    relor.SetPhotoLeft(kit.Photo(1));
    relor.SetPhotoRight(kit.Photo(2));
    VxSrand(static_cast<unsigned int>(o.seed + run));
    const double cpu0 = ThreadCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    const eOrientStat status = relor.RobustDoRelor(false, false, 0);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = ThreadCpuSeconds() - cpu0;
    const int common = relor.GetCommonImoCount();
    int kept = 0, keptConsistent = 0;
    for (int k : relor.GetWorkingPairs()) {
      ++kept;
      keptConsistent += static_cast<int>(consistent.count(relor.GetPairLeft(k).GetId()));
    }
    const double pixel = kit.Photo(1)->GetPixelSize();
    std::printf(
        "run %d: status %d, subsets %d, common %d, kept %.1f %%, correct ids kept %.1f %%, "
        "wrong kept %d, sigma0 %.3f px, wall %.3f s, cpu %.3f s\n",
        run + 1, static_cast<int>(status), relor.subsets, common, 100.0 * kept / std::max(common, 1),
        100.0 * keptConsistent / std::max<size_t>(consistent.size(), 1), kept - keptConsistent,
        relor.GetRelorSigma0() / pixel, wall, cpu);
    if (status != Ok) ++failures;
    walls.push_back(wall);
    cpus.push_back(cpu);
  }
  std::printf("median: wall %.3f s, cpu %.3f s\n", Median(walls), Median(cpus));
  return failures ? 1 : 0;
}
