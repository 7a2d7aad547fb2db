// The keypoint cover tree against a brute-force search over all pairs.
//
//   VexaMatchTreeBench [count]
//
// Detects the full-resolution keypoints of two renders of one textured
// plane (the second through a homography), keeps the first count of each
// (20,000 by default), and for 1, 2, 4 and 8 workers builds both trees and
// searches the two nearest neighbours of every keypoint of one set in the
// other (median of three runs). The brute-force search computes the sum of
// squared differences of every pair (one thread and all cores). It prints
// the times (wall clock, and the process's processor time of the searches,
// which shows whether the workers found free cores) with the load average,
// and checks that every search gives the same neighbour sets (all
// keypoints within the second smallest distance). Exit status: 0, 1 when
// the sets differ, 2 for a wrong argument.

#include "core/base/VxParallelFor.h"
#include "match/benchmarks/VxBenchClock.h"
#include "match/features/VxImgFeatures.h"
#include "match/features/VxKeyPointTree.h"
#include "match/features/tests/VxRenderedScene.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using vxbench::Clock;
using vxbench::CpuSeconds;
using vxbench::PrintLoad;
using vxbench::Seconds;
using Neighbours = std::vector<std::vector<const KeypointN*>>;  // by query index, sorted

std::vector<KeypointN> Detect(const vxtest::Scene& scene, const vxtest::Homography& h, int w, int hgt) {
  ImageMap<VxBgra> image;
  vxtest::RenderScene(scene, h, 300, 300, image, w, hgt);
  const VxBgraView view(image);
  std::vector<KeypointN> out;
  VxDetectFeaturePoints detector(&view, 0, &out, false, false, false);
  return out;
}

int SquaredSum(const std::int16_t* x, const std::int16_t* y) {
#if defined(__SSE2__)
  __m128i acc = _mm_setzero_si128();
  for (int i = 0; i < 128; i += 8) {
    const __m128i d = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + i)));
    acc = _mm_add_epi32(acc, _mm_madd_epi16(d, d));
  }
  acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(1, 0, 3, 2)));
  acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(acc);
#else
  int sum = 0;
  for (int i = 0; i < 128; ++i) sum += (x[i] - y[i]) * (x[i] - y[i]);
  return sum;
#endif
}

// Every reference keypoint within the second smallest sum of each query.
Neighbours BruteForce(const std::vector<KeypointN>& queries, const std::vector<KeypointN>& reference, int threads) {
  Neighbours found(queries.size());
  VxParallelFor(threads, static_cast<std::ptrdiff_t>(queries.size()), [&](std::ptrdiff_t b, std::ptrdiff_t e) {
    std::vector<int> sums(reference.size());
    for (std::ptrdiff_t q = b; q < e; ++q) {
      const std::int16_t* x = queries[static_cast<std::size_t>(q)].m_Descriptor.data();
      int first = 1 << 30, second = 1 << 30;
      for (std::size_t r = 0; r < reference.size(); ++r) {
        const int s = sums[r] = SquaredSum(x, reference[r].m_Descriptor.data());
        if (s < first) {
          second = first;
          first = s;
        } else if (s < second) {
          second = s;
        }
      }
      std::vector<const KeypointN*>& list = found[static_cast<std::size_t>(q)];
      for (std::size_t r = 0; r < reference.size(); ++r)
        if (sums[r] <= second) list.push_back(&reference[r]);
      std::sort(list.begin(), list.end());
    }
  });
  return found;
}

struct TreeRun {
  double build = 0.0, search = 0.0, searchCpu = 0.0;
  Neighbours found;
};

// Both trees with the worker count, then the 2-nearest search of a's
// keypoints in b (equal sizes: a supplies the queries).
TreeRun TreeSearch(std::vector<KeypointN>& a, std::vector<KeypointN>& b, int threads) {
  const VxParallelCountScope workers(threads);
  TreeRun run;
  VxKeyPointTreeInterface ta, tb;
  Clock::time_point t = Clock::now();
  ta.CreateTree(a);
  tb.CreateTree(b);
  run.build = Seconds(t);
  t = Clock::now();
  const double cpu = CpuSeconds();
  ta.GetTree().SearchTree(tb.GetTree(), 2);
  run.search = Seconds(t);
  run.searchCpu = CpuSeconds() - cpu;
  run.found.resize(a.size());
  for (const auto& set : ta.GetTree().GetResults())
    for (const auto& list : set) {
      std::vector<const KeypointN*>& n = run.found[static_cast<std::size_t>(list[0]->keypoint - a.data())];
      for (std::size_t i = 1; i < list.size(); ++i) n.push_back(list[i]->keypoint);
      std::sort(n.begin(), n.end());
    }
  return run;
}

double Median3(double a, double b, double c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

}  // namespace

int main(int argc, char** argv) {
  std::size_t count = 20000;
  if (argc > 2 || (argc == 2 && (count = std::strtoul(argv[1], nullptr, 10)) < 2)) {
    std::fprintf(stderr, "usage: VexaMatchTreeBench [count]\n");
    return 2;
  }
  VxSetParallelCount(static_cast<int>(std::thread::hardware_concurrency()));
  const int side = static_cast<int>(std::sqrt(static_cast<double>(count)) * 15.0);
  const vxtest::Scene scene(side * 1.4 + 600, side + 600, 4711);
  vxtest::Homography toB;
  toB.h[0] = 0.93;
  toB.h[1] = -0.15;
  toB.h[2] = 90.0;
  toB.h[3] = 0.14;
  toB.h[4] = 0.96;
  toB.h[5] = -30.0;
  std::printf("rendering and detecting two %d x %d images...\n", static_cast<int>(side * 1.4), side);
  std::vector<KeypointN> a = Detect(scene, vxtest::Homography(), static_cast<int>(side * 1.4), side);
  std::vector<KeypointN> b = Detect(scene, toB, static_cast<int>(side * 1.4), side);
  if (a.size() < count || b.size() < count) {
    std::printf("only %zu and %zu keypoints\n", a.size(), b.size());
    count = std::min(a.size(), b.size());
  }
  a.resize(count);
  b.resize(count);
  std::printf("%zu against %zu keypoints\n\n", a.size(), b.size());

  PrintLoad("before the searches");
  Clock::time_point t = Clock::now();
  const Neighbours expected = BruteForce(a, b, 1);
  const double bruteOne = Seconds(t);
  t = Clock::now();
  const Neighbours expectedAll = BruteForce(a, b, static_cast<int>(std::thread::hardware_concurrency()));
  const double bruteAll = Seconds(t);
  bool same = expectedAll == expected;

  std::printf("| search | build s | search s | search CPU s | total s |\n| --- | --- | --- | --- | --- |\n");
  std::printf("| brute force, 1 thread | - | %.3f | - | %.3f |\n", bruteOne, bruteOne);
  std::printf("| brute force, %u threads | - | %.3f | - | %.3f |\n", std::thread::hardware_concurrency(), bruteAll,
              bruteAll);
  std::map<int, double> searchTimes;
  for (int threads : {1, 2, 4, 8}) {
    double build[3], search[3], cpu[3];
    for (int r = 0; r < 3; ++r) {
      TreeRun run = TreeSearch(a, b, threads);
      build[r] = run.build;
      search[r] = run.search;
      cpu[r] = run.searchCpu;
      if (run.found != expected) same = false;
    }
    const double bm = Median3(build[0], build[1], build[2]), sm = Median3(search[0], search[1], search[2]);
    const double cm = Median3(cpu[0], cpu[1], cpu[2]);
    searchTimes[threads] = sm;
    std::printf("| cover tree, %d worker%s | %.3f | %.3f | %.3f | %.3f |\n", threads, threads > 1 ? "s" : "", bm, sm,
                cm, bm + sm);
  }
  PrintLoad("after the searches");
  std::printf("\nsearch speed-up with 4 workers: %.2f (target at least 2.5); brute force on all cores: %.2f\n",
              searchTimes[1] / searchTimes[4], bruteOne / bruteAll);
  std::printf("same 2-nearest sets as the brute-force search: %s\n", same ? "yes" : "NO");
  return same ? 0 : 1;
}
