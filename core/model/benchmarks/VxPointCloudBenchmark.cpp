// Reading and writing the binary cloud file with 5 million points.
// Target: reading takes at most 3 times as long as reading the file's bytes
// into memory. Reported counters: the ratio, the peak memory of the process.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/model/VxPointCloud.h"

namespace {

constexpr size_t kPoints = 5'000'000;

// The process id keeps benchmark processes running at the same time from sharing a file.
std::string BenchFile() {
  return (std::filesystem::temp_directory_path() / ("vxptc-bench-" + std::to_string(::getpid()) + ".vxptc")).string();
}

void Fill(VxPointCloudContainer& box) {
  VxPointCloud* c = box.AddCloud(kPoints, "bench");
  for (size_t i = 0; i < kPoints; ++i) {
    VxScanPoint3d p(i * 0.001, (i % 1000) * 0.01, (i % 77) * 0.1, static_cast<uint32_t>(i));
    p.nz = 1.0f;
    c->AddPoint(p);
  }
}

// Linux reports ru_maxrss in kilobytes. It is a high-water mark of the whole process, so it also
// includes the filling and any benchmark run earlier.
double PeakMegabytes() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

void BM_WriteCloudFile(benchmark::State& state) {
  VxPointCloudContainer box;
  // Filling happens before the loop, so only Write is timed.
  Fill(box);
  const std::string path = BenchFile();
  for (auto _ : state) {
    if (box.Write(path.c_str()) != 1) state.SkipWithError("write failed");
  }
  state.counters["MB"] = std::filesystem::file_size(path) / 1e6;
  state.counters["peakMB"] = PeakMegabytes();
  std::filesystem::remove(path);
}

void BM_ReadCloudFile(benchmark::State& state) {
  const std::string path = BenchFile();
  {
    // The inner scope frees the source cloud before the timing starts.
    VxPointCloudContainer box;
    Fill(box);
    box.Write(path.c_str());
  }
  double rawSeconds = 0, readSeconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    {
      std::ifstream in(path, std::ios::binary);
      // Allocating, zeroing and freeing this buffer count as raw time, because t1 is taken after
      // the scope closes.
      std::vector<char> bytes(std::filesystem::file_size(path));
      in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      benchmark::DoNotOptimize(bytes.data());
    }
    auto t1 = std::chrono::steady_clock::now();
    // The benchmark's own time covers both reads of an iteration; only the ratio separates them.
    // This container is destroyed after t2, so its release is not part of readSeconds.
    VxPointCloudContainer box;
    if (box.Read(path.c_str()) != 1 || box.Size() != kPoints) state.SkipWithError("read failed");
    auto t2 = std::chrono::steady_clock::now();
    rawSeconds += std::chrono::duration<double>(t1 - t0).count();
    readSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  // A ratio of sums over the three iterations, so longer iterations weigh more.
  state.counters["ratio"] = readSeconds / rawSeconds;
  state.counters["peakMB"] = PeakMegabytes();
  std::filesystem::remove(path);
}

}  // namespace

BENCHMARK(BM_WriteCloudFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadCloudFile)->Unit(benchmark::kMillisecond)->Iterations(3);
