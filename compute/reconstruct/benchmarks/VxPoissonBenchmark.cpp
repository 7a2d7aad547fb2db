// Timed runs of the surface reconstruction (run by hand):
//
//   poisson_bench [--points N] [--depth D] [--threads T] [--runs R] [--scratch DIR] [--smoke]
//
// N points (default 1,000,000) on a sphere of 10 m around (2600000, 1200000,
// 400), with their analytic normals and 1 mm of seeded noise per coordinate,
// relative to the minimum of their box, are reconstructed at depth D
// (default 10) with T threads (default: the processors of the process):
//   (a) Open3D's CreateFromPointCloudPoisson on a filled PointCloud,
//   (b) the driver's Execute on the same records, writing the mesh file,
//   (c) the driver's Trim of (b)'s file with the default parameters.
// Every run is a fresh child process; the table shows the median wall time
// and peak resident memory of R runs (default 3), the ratios against the
// targets, the counts, the density range and the distance of the vertices
// to the sphere (mean and 95th percentile).
//
// --smoke: 20,000 points, depth 6, one thread, one run of (a) and (b), and
// the check that both gave the same surface. Exit status 1 when a run fails
// or (in --smoke) the surfaces differ; targets only print.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <open3d/geometry/PointCloud.h>
#include <open3d/geometry/TriangleMesh.h>

#include "compute/mesh/VxPlyFile.h"
#include "compute/reconstruct/Vx3DPoissonTriangluation.h"
#include "core/base/VxMemoryStatus.h"
#include "core/base/VxRand.h"

using VexaTempl::Point3D_norm;
using VexaTempl::Vx3DPoissonTriangluation;

namespace {

const double kCentre[3] = {2600000.0, 1200000.0, 400.0};
constexpr double kRadius = 10.0;
constexpr double kNoise = 0.001;
constexpr unsigned kSeed = 48;

struct Options {
  long points = 1000000;
  int depth = 10;
  int threads = 0;
  int runs = 3;
  bool smoke = false;
  std::string scratch;
};

// The records of the sphere and their offset (the box minimum).
struct Input {
  std::vector<Point3D_norm> records;
  double offset[3];
};

// A normal number from the project generator (Box-Muller).
double Gaussian() {
  const double u = (VxRand() + 0.5) / 32768.0;
  const double v = (VxRand() + 0.5) / 32768.0;
  return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * M_PI * v);
}

Input MakeInput(long n) {
  VxSrand(kSeed);
  std::vector<double> world(3 * n);
  std::vector<float> normals(3 * n);
  double low[3] = {1e300, 1e300, 1e300};
  const double golden = M_PI * (3.0 - std::sqrt(5.0));
  for (long i = 0; i < n; ++i) {
    const double z = -1.0 + 2.0 * (i + 0.5) / n;
    const double r = std::sqrt(std::max(0.0, 1.0 - z * z));
    const double d[3] = {r * std::cos(golden * i), r * std::sin(golden * i), z};
    for (int a = 0; a < 3; ++a) {
      world[3 * i + a] = kCentre[a] + kRadius * d[a] + kNoise * Gaussian();
      normals[3 * i + a] = static_cast<float>(d[a]);
      low[a] = std::min(low[a], world[3 * i + a]);
    }
  }
  Input input;
  std::copy(low, low + 3, input.offset);
  input.records.resize(n);
  for (long i = 0; i < n; ++i) {
    input.records[i] = Point3D_norm{static_cast<float>(world[3 * i] - low[0]),
                                    static_cast<float>(world[3 * i + 1] - low[1]),
                                    static_cast<float>(world[3 * i + 2] - low[2]),
                                    normals[3 * i],
                                    normals[3 * i + 1],
                                    normals[3 * i + 2]};
  }
  return input;
}

// What a child reports about its surface.
struct Stats {
  double seconds = 0;
  long rssBeforeKb = 0;
  size_t vertices = 0, triangles = 0;
  double densityMin = 0, densityMax = 0, meanDistance = 0, p95Distance = 0;
};

// Counts, density range and distances to the sphere of vertices relative to
// the offset.
template <class Vertex, class Density>
void Describe(size_t n, Vertex vertex, Density density, const double offset[3], Stats& s) {
  s.vertices = n;
  std::vector<double> distances(n);
  s.densityMin = 1e300;
  s.densityMax = -1e300;
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    double d2 = 0;
    for (int a = 0; a < 3; ++a) {
      const double c = vertex(i, a) + offset[a] - kCentre[a];
      d2 += c * c;
    }
    distances[i] = std::fabs(std::sqrt(d2) - kRadius);
    sum += distances[i];
    s.densityMin = std::min(s.densityMin, density(i));
    s.densityMax = std::max(s.densityMax, density(i));
  }
  if (n == 0) return;
  s.meanDistance = sum / n;
  std::nth_element(distances.begin(), distances.begin() + (n * 95) / 100, distances.end());
  s.p95Distance = distances[(n * 95) / 100];
}

bool DescribeFile(const std::string& path, const double offset[3], Stats& s) {
  VxPlyReader reader;
  if (!reader.Open(path) || reader.GetHeader().elements.size() < 2) return false;
  std::vector<float> v(4 * reader.GetHeader().elements[0].count);
  const VxPlyField fields[] = {{"x", VxPlyType::Float32, v.data(), 16},
                               {"y", VxPlyType::Float32, v.data() + 1, 16},
                               {"z", VxPlyType::Float32, v.data() + 2, 16},
                               {"value", VxPlyType::Float32, v.data() + 3, 16}};
  if (!reader.ReadElement(fields, 4)) return false;
  Describe(
      v.size() / 4, [&](size_t i, int a) { return double(v[4 * i + a]); },
      [&](size_t i) { return double(v[4 * i + 3]); }, offset, s);
  s.triangles = reader.GetHeader().elements[1].count;
  return true;
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// One step in this process; prints its line for the parent.
int Child(const std::string& step, const Options& o, const std::string& bFile, const std::string& cFile) {
  Stats s;
  Input input = MakeInput(o.points);
  if (step == "c") std::vector<Point3D_norm>().swap(input.records);  // only the offset is needed
  s.rssBeforeKb = ProcessStatusKiB("VmRSS");
  if (step == "a") {
    open3d::geometry::PointCloud cloud;
    cloud.points_.reserve(input.records.size());
    cloud.normals_.reserve(input.records.size());
    for (const Point3D_norm& r : input.records) {
      cloud.points_.emplace_back(r.x, r.y, r.z);
      cloud.normals_.emplace_back(r.nx, r.ny, r.nz);
    }
    const auto start = std::chrono::steady_clock::now();
    auto [mesh, densities] =
        open3d::geometry::TriangleMesh::CreateFromPointCloudPoisson(cloud, o.depth, 0.0f, 1.1f, false, o.threads);
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Through floats, as the file holds them.
    Describe(
        mesh->vertices_.size(), [&](size_t i, int a) { return double(float(mesh->vertices_[i](a))); },
        [&](size_t i) { return double(float(densities[i])); }, input.offset, s);
    s.triangles = mesh->triangles_.size();
  } else {
    Vx3DPoissonTriangluation driver;
    driver.m_threads = o.threads;
    if (step == "b") {
      driver.m_points = input.records;
      std::copy(input.offset, input.offset + 3, driver.m_offset);
      driver.m_depth = o.depth;
      driver.m_outputFile = Wide(bFile);
      s.rssBeforeKb = ProcessStatusKiB("VmRSS");
    }
    const auto start = std::chrono::steady_clock::now();
    const bool ok = step == "b" ? driver.Execute() : driver.Trim(Wide(bFile), Wide(cFile));
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok || !DescribeFile(step == "b" ? bFile : cFile, input.offset, s)) return 1;
  }
  std::printf("%.6f %ld %zu %zu %.9g %.9g %.9g %.9g\n", s.seconds, s.rssBeforeKb, s.vertices, s.triangles, s.densityMin,
              s.densityMax, s.meanDistance, s.p95Distance);
  return 0;
}

struct Run {
  Stats stats;
  long peakKb = 0;
};

// Runs one step in a fresh child process; false when it fails.
bool RunChild(const std::string& step, const Options& o, Run& run) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const std::string points = std::to_string(o.points), depth = std::to_string(o.depth),
                    threads = std::to_string(o.threads);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    execl("/proc/self/exe", "poisson_bench", "--child", step.c_str(), "--points", points.c_str(), "--depth",
          depth.c_str(), "--threads", threads.c_str(), "--scratch", o.scratch.c_str(), nullptr);
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buffer[512];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, n);
  close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  Stats& s = run.stats;
  std::istringstream in(out);
  in >> s.seconds >> s.rssBeforeKb >> s.vertices >> s.triangles >> s.densityMin >> s.densityMax >> s.meanDistance >>
      s.p95Distance;
  run.peakKb = usage.ru_maxrss;
  return static_cast<bool>(in);
}

// The run of median time among runs of one step.
Run Median(std::vector<Run> runs) {
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.stats.seconds < b.stats.seconds; });
  Run median = runs[runs.size() / 2];
  std::vector<long> peaks;
  for (const Run& r : runs) peaks.push_back(r.peakKb);
  std::sort(peaks.begin(), peaks.end());
  median.peakKb = peaks[peaks.size() / 2];
  return median;
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

int Parent(const Options& o) {
  std::printf(
      "poisson_bench: %ld points on a sphere of %.0f m at (%.0f, %.0f, %.0f), noise %.0f mm, depth %d, "
      "%d threads, %s\n",
      o.points, kRadius, kCentre[0], kCentre[1], kCentre[2], kNoise * 1000, o.depth, o.threads,
      o.smoke ? "one run each" : ("median of " + std::to_string(o.runs) + " runs").c_str());
  std::fflush(stdout);
  std::map<std::string, Run> result;
  const char* names[] = {"(a) Open3D on a filled PointCloud", "(b) the driver's Execute", "(c) Trim of (b)'s file"};
  const std::vector<std::string> steps =
      o.smoke ? std::vector<std::string>{"a", "b"} : std::vector<std::string>{"a", "b", "c"};
  for (size_t k = 0; k < steps.size(); ++k) {
    std::vector<Run> runs;
    for (int r = 0; r < (o.smoke ? 1 : o.runs); ++r) {
      Run run;
      if (!RunChild(steps[k], o, run)) {
        std::fprintf(stderr, "poisson_bench: step %s failed\n", steps[k].c_str());
        return 1;
      }
      runs.push_back(run);
      std::printf("  %s run %d: %.2f s, %.0f MB\n", names[k], r + 1, run.stats.seconds, run.peakKb / 1024.0);
      std::fflush(stdout);
    }
    result[steps[k]] = Median(runs);
  }

  std::printf("\n| step | wall | peak RSS | vertices | triangles | density | mean / p95 distance |\n");
  std::printf("| --- | --- | --- | --- | --- | --- | --- |\n");
  for (size_t k = 0; k < steps.size(); ++k) {
    const Run& r = result[steps[k]];
    std::printf("| %s | %.2f s | %.0f MB | %zu | %zu | %.2f ... %.2f | %.2f / %.2f mm |\n", names[k], r.stats.seconds,
                r.peakKb / 1024.0, r.stats.vertices, r.stats.triangles, r.stats.densityMin, r.stats.densityMax,
                r.stats.meanDistance * 1000, r.stats.p95Distance * 1000);
  }
  const Run& a = result["a"];
  const Run& b = result["b"];
  if (o.smoke) {
    const bool same = a.stats.vertices == b.stats.vertices && a.stats.triangles == b.stats.triangles &&
                      a.stats.densityMin == b.stats.densityMin && a.stats.densityMax == b.stats.densityMax &&
                      std::fabs(a.stats.meanDistance - b.stats.meanDistance) < 1e-9 &&
                      std::fabs(a.stats.p95Distance - b.stats.p95Distance) < 1e-9;
    std::printf("\n(a) and (b) %s\n", same ? "give the same surface" : "DIFFER");
    return same ? 0 : 1;
  }
  const Run& c = result["c"];
  const double fileMb = std::filesystem::file_size(o.scratch + "/poisson_bench_b.ply") / (1024.0 * 1024.0);
  const double trimMb = (c.peakKb - c.stats.rssBeforeKb) / 1024.0;
  std::printf("\n(b) / (a) time %.3f (target <= 1.10: %s), peak RSS %.3f (target <= 1.15: %s)\n",
              b.stats.seconds / a.stats.seconds, Verdict(b.stats.seconds <= 1.10 * a.stats.seconds),
              double(b.peakKb) / a.peakKb, Verdict(b.peakKb <= 1.15 * a.peakKb));
  std::printf(
      "(c) / (a) time %.3f (target <= 0.20: %s); (c) memory %.0f MB above its start for a file of %.0f MB: "
      "%.2f x (target <= 4: %s)\n",
      c.stats.seconds / a.stats.seconds, Verdict(c.stats.seconds <= 0.2 * a.stats.seconds), trimMb, fileMb,
      trimMb / fileMb, Verdict(trimMb <= 4 * fileMb));
  return 0;
}

int ProcessorsOfThisProcess() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? std::max(1, CPU_COUNT(&set)) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string child;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "poisson_bench: %s needs a value\n", arg.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--points")
      o.points = std::atol(value());
    else if (arg == "--depth")
      o.depth = std::atoi(value());
    else if (arg == "--threads")
      o.threads = std::atoi(value());
    else if (arg == "--runs")
      o.runs = std::max(1, std::atoi(value()));
    else if (arg == "--scratch")
      o.scratch = value();
    else if (arg == "--child")
      child = value();
    else if (arg == "--smoke")
      o.smoke = true;
    else {
      std::fprintf(stderr,
                   "usage: poisson_bench [--points N] [--depth D] [--threads T] [--runs R] [--scratch DIR] "
                   "[--smoke]\n");
      return 2;
    }
  }
  if (o.smoke && child.empty()) {
    o.points = 20000;
    o.depth = 6;
    o.threads = 1;
  }
  if (o.threads <= 0) o.threads = ProcessorsOfThisProcess();
  if (o.points < 100) {
    std::fprintf(stderr, "poisson_bench: at least 100 points\n");
    return 2;
  }
  if (o.scratch.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    o.scratch = tmp && *tmp ? tmp : "/tmp";
  }
  const std::string bFile = o.scratch + "/poisson_bench_b.ply", cFile = o.scratch + "/poisson_bench_c.ply";
  if (!child.empty()) return Child(child, o, bFile, cFile);
  const int status = Parent(o);
  std::remove(bFile.c_str());
  std::remove(cFile.c_str());
  return status;
}
