// Timed run of the epipolar lines of every pixel of a source photo (run by
// hand): VxFastPinholeEpipolar's lines of all pixels of a 4000 x 3000 source,
// single-threaded and on every core, against cv::computeCorrespondEpilines on
// the same pixels with the fundamental matrix of the two orientations, then
// the direction grid of a smaller pair. The contenders run in rounds of one
// run each; printed are the medians of the runs' wall clock and processor
// times (the process's: it leaves out waiting for a processor on a shared
// machine), the medians of the rounds' ratios to OpenCV (a busy moment hits
// both sides of a round), the load average, and the largest distance of our
// line ends from OpenCV's lines; fails (exit 1) when that distance exceeds
// 0.01 pixel.
//
//   VexaEpipolarBenchmark [--runs N] [--size WxH] [--raster-size WxH]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/calib3d.hpp>

#include "compute/orient/VxFastPinholeEpipolar.h"
#include "compute/orient/tests/support/EpipolarOracle.h"
#include "compute/orient/tests/support/OrientSceneKit.h"
#include "core/base/VxParallelFor.h"

using namespace orient_test;
using Line = VxFastPinholeEpipolarLine;

namespace {

struct Size {
  int width, height;
};

bool ParseSize(const char* text, Size& size) {
  return std::sscanf(text, "%dx%d", &size.width, &size.height) == 2 && size.width > 1 && size.height > 1;
}

struct Timing {
  double wall = 0.0, cpu = 0.0;  // seconds
};

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

Timing Time(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ProcessCpuSeconds();
  run();
  const double cpu = ProcessCpuSeconds() - cpuStart;
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), cpu};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The runs of one contender, and their times relative to the reference's
// run of the same round.
struct Runs {
  std::vector<double> wall, cpu, wallRatio, cpuRatio;
  void Add(const Timing& t, const Timing& reference) {
    wall.push_back(t.wall);
    cpu.push_back(t.cpu);
    wallRatio.push_back(t.wall / reference.wall);
    cpuRatio.push_back(t.cpu / reference.cpu);
  }
};

double LoadAverage() {
  double load[1] = {};
  return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

// A convergent pair of pinhole photos of the size, 24 mm wide, c = 24 mm.
KitProject MakePair(Size size) {
  KitCamera camera;
  camera.width = size.width;
  camera.height = size.height;
  camera.pixel = 24.0 / size.width;
  KitScene scene = StereoPair(PairKind::Convergent, 0, 1, camera);
  const double from[3] = {2.0, 0.0, 0.4}, to[3] = {1.0, 10.0, 0.0};
  scene.photos[1] = LookAt(2, from, to, 0.15);
  return KitProject(scene);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  Size size{4000, 3000}, rasterSize{1000, 750};
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--size") && i + 1 < argc && ParseSize(argv[i + 1], size)) {
      ++i;
    } else if (!std::strcmp(argv[i], "--raster-size") && i + 1 < argc && ParseSize(argv[i + 1], rasterSize)) {
      ++i;
    } else {
      std::fprintf(stderr, "usage: %s [--runs N] [--size WxH] [--raster-size WxH]\n", argv[0]);
      return 2;
    }
  }
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  std::printf("Epipolar lines of all pixels of a %d x %d source (median of %d runs)\n", size.width, size.height, runs);
  KitProject pair = MakePair(size);
  const VxFastPinholeEpipolar epipolar(pair.Photo(1), pair.Photo(2));
  // The all-pixel run computes x < width - 1, y < height - 1.
  const int columns = size.width - 1, rows = size.height - 1;
  ValArray2DXY<Line> lines;
  ValArray2DXY<short> noDirections;  // lines only
  AllocateGrid(lines, size.width, size.height);

  std::vector<cv::Point2d> pixels;
  pixels.reserve(static_cast<size_t>(columns) * rows);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) pixels.emplace_back(x, y);
  const cv::Matx33d F = PixelGridFundamental(*pair.Photo(1), *pair.Photo(2));
  std::vector<cv::Vec3d> cvLines;

  const int before = VxGetParallelCount();
  const double loadBefore = LoadAverage();
  Runs oursOne, oursAll, opencv;
  for (int i = 0; i < runs; ++i) {
    const Timing reference = Time([&] { cv::computeCorrespondEpilines(pixels, 1, F, cvLines); });
    opencv.Add(reference, reference);
    VxSetParallelCount(1);
    oursOne.Add(Time([&] { epipolar.Calc(lines, noDirections); }), reference);
    VxSetParallelCount(cores);
    oursAll.Add(Time([&] { epipolar.Calc(lines, noDirections); }), reference);
  }
  VxSetParallelCount(before);

  const double pixelCount = static_cast<double>(columns) * rows;
  long long valid = 0;
  double worst = 0.0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      const Line& line = lines.GetData()[x + static_cast<size_t>(y) * size.width];
      if (!line.IsValid()) continue;
      ++valid;
      const cv::Vec3d& l = cvLines[x + static_cast<size_t>(y) * columns];
      for (const VxPoint2d& p : {line.start, line.end})
        worst = std::max(worst, std::fabs(l[0] * p.x + l[1] * p.y + l[2]));
    }
  const double loadAfter = LoadAverage();
  std::printf(
      "| run | seconds | ns per pixel | ratio to OpenCV | CPU seconds | ratio of CPU times |\n"
      "| --- | --- | --- | --- | --- | --- |\n");
  auto row = [&](const char* what, const Runs& r) {
    const double wall = Median(r.wall);
    std::printf("| %s | %.3f | %.1f | %.2f | %.3f | %.2f |\n", what, wall, wall / pixelCount * 1e9, Median(r.wallRatio),
                Median(r.cpu), Median(r.cpuRatio));
  };
  row("ours, 1 thread", oursOne);
  const std::string threads = "ours, " + std::to_string(cores) + " threads";
  row(threads.c_str(), oursAll);
  row("cv::computeCorrespondEpilines", opencv);
  std::printf("load average (1 minute) %.1f before, %.1f after\n", loadBefore, loadAfter);
  std::printf("%lld of %.0f pixels have a line; largest distance of an end from OpenCV's line %.2e px\n", valid,
              pixelCount, worst);

  // The direction grid: every line drawn in cell order (sequential).
  KitProject small = MakePair(rasterSize);
  const VxFastPinholeEpipolar smallEpipolar(small.Photo(1), small.Photo(2));
  ValArray2DXY<Line> smallLines;
  ValArray2DXY<short> directions;
  AllocateGrid(smallLines, rasterSize.width, rasterSize.height);
  AllocateGrid(directions, rasterSize.width, rasterSize.height);
  smallEpipolar.Calc(smallLines, noDirections);
  unsigned drawn = 0;
  std::vector<double> raster;
  for (int i = 0; i < runs; ++i)
    raster.push_back(Time([&] { drawn = VxFastPinholeEpipolar::CalcSlopes(smallLines, directions); }).wall);
  std::printf("Direction grid of a %d x %d pair: %u lines drawn in %.3f s\n", rasterSize.width, rasterSize.height,
              drawn, Median(raster));

  if (worst > 0.01) {
    std::fprintf(stderr, "lines differ from OpenCV's by %.3g px\n", worst);
    return 1;
  }
  return 0;
}
