// Benchmark of the engine input writer's photo ordering: a block of 1,000
// photos (10 strips of 100) handed over in shuffled order. Prints the time
// of the ordering alone and of the whole writer, and the band widths.
//
//   ksetup_order_bench [strips] [photos per strip] [engine directory]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "adjust/ksetup/KavrinPhotoOrder.h"
#include "adjust/ksetup/VexaKavrinSetup.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct Block {
  int strips, perStrip;
  // Photo k (strip k / perStrip, column k % perStrip) sees the ground points
  // of its own and the neighbouring columns, and the neighbouring strip's.
  std::vector<std::vector<int>> photosOfPoint;
};

Block MakeBlock(int strips, int perStrip) {
  Block b{strips, perStrip, {}};
  // Points on a grid of 3 per photo base across and 2 per strip distance.
  const int cols = 3 * perStrip, rows = 2 * strips;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      std::vector<int> photos;
      for (int s = 0; s < strips; ++s) {
        if (std::abs(2 * s - r) > 2) continue;
        for (int k = 0; k < perStrip; ++k)
          if (std::abs(3 * k - c) <= 4) photos.push_back(s * perStrip + k);
      }
      if (photos.size() >= 2) b.photosOfPoint.push_back(photos);
    }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  const int strips = argc > 1 ? std::atoi(argv[1]) : 10;
  const int perStrip = argc > 2 ? std::atoi(argv[2]) : 100;
  std::string dir = argc > 3 ? argv[3] : std::string();
  if (strips < 1 || perStrip < 1) {
    std::fprintf(stderr, "usage: ksetup_order_bench [strips] [photos per strip] [engine directory]\n");
    return 2;
  }
  const Block block = MakeBlock(strips, perStrip);
  const int n = strips * perStrip;
  std::vector<int> handOrder(n);
  std::iota(handOrder.begin(), handOrder.end(), 0);
  std::mt19937_64 rng(11);
  std::shuffle(handOrder.begin(), handOrder.end(), rng);
  std::vector<int> slot(n);  // photo → position in the hand-over order
  for (int k = 0; k < n; ++k) slot[handOrder[k]] = k;

  // The ordering alone, on the connection lists of the shuffled photos.
  std::vector<std::vector<int32_t>> neighbours(n);
  for (const auto& photos : block.photosOfPoint)
    for (int a : photos)
      for (int b : photos)
        if (a != b) neighbours[slot[a]].push_back(slot[b]);
  for (auto& v : neighbours) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
  }
  std::vector<int32_t> starts(n);
  std::iota(starts.begin(), starts.end(), 0);
  std::vector<int32_t> natural(n);
  for (int k = 0; k < n; ++k) natural[k] = slot[k];
  const int32_t inputBand = KavrinBandWidth(neighbours, starts);
  const int32_t naturalBand = KavrinBandWidth(neighbours, natural);
  const auto t0 = Clock::now();
  const KavrinPhotoOrderResult order = KavrinOrderPhotos(neighbours, starts);
  const auto t1 = Clock::now();

  // The whole writer on the same block.
  bool removeDir = false;
  if (dir.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ksetup-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      return 1;
    }
    dir = pattern;
    removeDir = true;
  }
  const auto t2 = Clock::now();
  VexaKavrinSetup setup;
  setup.SetKavrinParam(10, 0.002, 0.01, 0.01, 0.01, "1.", "m");
  setup.AddCamera(1, 50.0, 0.0, 0.0, 0.0, 0.0, 14.0);
  for (int k : handOrder) setup.AddPhoto(1000 + k, 1, 10.0 * (k % perStrip), 14.0 * (k / perStrip), 100.0, 0, 0, 0);
  for (std::size_t p = 0; p < block.photosOfPoint.size(); ++p)
    setup.AddPoint(static_cast<int>(p) + 1, 0, 1.0, 2.0, 0.0);
  for (std::size_t p = 0; p < block.photosOfPoint.size(); ++p)
    for (int photo : block.photosOfPoint[p]) setup.AddImo(1000 + photo, static_cast<int>(p) + 1, 0.5, -0.5);
  const bool ok = setup.WriteKavrinFiles(dir);
  const auto t3 = Clock::now();
  if (removeDir) {
    for (const char* name : {"KAVRIN.IMS", "KAVRIN.GPS", "KAVRIN.OR", "KAVRIN.PAR", "KAVRIN.JCP"})
      ::unlink((dir + "/" + name).c_str());
    ::rmdir(dir.c_str());
  }

  std::printf("photos %d (%d strips of %d), points %zu\n", n, strips, perStrip, block.photosOfPoint.size());
  std::printf("band: hand-over order %d, strip order %d, ordered %d\n", inputBand, naturalBand, order.band);
  std::printf("ordering %.3f s; whole writer %.3f s (%s, BAND %d)\n", Seconds(t0, t1), Seconds(t2, t3),
              ok ? "written" : "failed", setup.GetBand());
  return ok ? 0 : 1;
}
