// The triangulation pipeline on a terrain scene, timed step by step (run by
// hand):
//
//   VexaCrustBenchmark [--points N] [--closed] [--folder DIR]
//
// Writes the vertex file of N points (default 100,000: a jittered grid over
// a terrain of 800 x 800 units with hills of 60, and the base rectangle
// below it; --closed: a sphere of radius 400 instead, without a base) and
// its side file into DIR (default: a new folder in the temporary folder,
// removed afterwards), then runs the four program runs of the pipeline
// with the programs beside this one, as the triangulation command runs
// them, and prints each step's wall time, its CPU time (user and system, of
// all its threads), the triangles it wrote and the totals. Exit status 1
// when a step fails.

#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/surface/VxTriFile.h"
#include "core/base/VxRand.h"
#include "platform/ipc/VxChildProcess.h"
#include "programs/crust/VxCrustMesh.h"

namespace {

std::vector<VxCrustPoint> Terrain(int n) {
  const int side = std::max(2, static_cast<int>(std::lround(std::sqrt(static_cast<double>(n)))));
  VxSrand(11);
  std::vector<VxCrustPoint> points;
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) {
      const double x = -400.0 + 800.0 * (i + 0.5 + 0.3 * (VxRand() / 32768.0 - 0.5)) / side;
      const double y = -400.0 + 800.0 * (j + 0.5 + 0.3 * (VxRand() / 32768.0 - 0.5)) / side;
      points.push_back({x, y, 60.0 * std::sin(x / 150.0) * std::cos(y / 200.0)});
    }
  return points;
}

std::vector<VxCrustPoint> Sphere(int n) {
  std::vector<VxCrustPoint> points;
  const double golden = M_PI * (3.0 - std::sqrt(5.0));
  for (int i = 0; i < n; ++i) {
    const double z = 1.0 - 2.0 * (i + 0.5) / n, r = std::sqrt(1.0 - z * z);
    points.push_back({400.0 * r * std::cos(golden * i), 400.0 * r * std::sin(golden * i), 400.0 * z});
  }
  return points;
}

bool WriteInput(const std::string& folder, const std::vector<VxCrustPoint>& surface, bool closed) {
  VxBoundingBox3d box;
  for (const VxCrustPoint& p : surface) box.Update(p[0], p[1], p[2]);
  FILE* f = std::fopen((folder + "/vertex.txt").c_str(), "w");
  if (!f) return false;
  for (const VxCrustPoint& p : surface) std::fprintf(f, "%18.16g  %18.16g  %18.16g\n", p[0], p[1], p[2]);
  if (!closed) {
    // The base rectangle, its edges sampled every 40 units.
    const double z = box.Zmin() - box.GetMax() / 2.0;
    const double c[4][2] = {
        {box.Xmin(), box.Ymin()}, {box.Xmax(), box.Ymin()}, {box.Xmax(), box.Ymax()}, {box.Xmin(), box.Ymax()}};
    for (int k = 0; k < 4; ++k) {
      const double *a = c[k], *b = c[(k + 1) % 4];
      const int m = std::max(1, static_cast<int>(std::hypot(b[0] - a[0], b[1] - a[1]) / 40.0));
      for (int t = 0; t < m; ++t)
        std::fprintf(f, "%18.16g  %18.16g  %18.16g\n", a[0] + (b[0] - a[0]) * t / m, a[1] + (b[1] - a[1]) * t / m, z);
    }
  }
  const bool written = std::fclose(f) == 0;
  VxTriFile tri;
  tri.m_ClosedSurface = closed;
  tri.m_PointBox = box;
  return written && tri.Write(folder + "/vertex.tri");
}

// Runs one program in the folder; true after its ENDOK and status 0.
bool RunStep(const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
  VxChildProcess child;
  VxChildOptions options;
  options.program = VxProgramBesideThisOne(program);
  options.arguments = args;
  options.workingDirectory = folder;
  bool endOk = false;
  if (!child.Start(
          options, [&](const VxIpcMessage& m) { endOk = endOk || m.name == "VEXACRUST_MSG_ENDOK"; },
          [](const VxChildExit&) {}))
    return false;
  return child.Wait().Status() == 0 && endOk;
}

// CPU seconds of the children that have ended.
double ChildrenCpu() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

size_t Triangles(const std::string& path) {
  VxCrustMesh mesh;
  std::string error;
  return VxReadCrustOff(path, mesh, error) ? mesh.triangles.size() : 0;
}

}  // namespace

int main(int argc, char** argv) {
  int points = 100000;
  bool closed = false;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--points") && i + 1 < argc)
      points = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--closed"))
      closed = true;
    else if (!std::strcmp(argv[i], "--folder") && i + 1 < argc)
      folder = argv[++i];
    else {
      std::fprintf(stderr, "usage: VexaCrustBenchmark [--points N] [--closed] [--folder DIR]\n");
      return 2;
    }
  }
  const bool temporary = folder.empty();
  if (temporary) {
    std::string pattern = (std::filesystem::temp_directory_path() / "crust-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    folder = pattern;
  }
  const std::vector<VxCrustPoint> surface = closed ? Sphere(points) : Terrain(points);
  if (!WriteInput(folder, surface, closed)) {
    std::fprintf(stderr, "cannot write the input into %s\n", folder.c_str());
    return 1;
  }
  std::printf("%zu points, %s surface, in %s\n", surface.size(), closed ? "closed" : "open", folder.c_str());
  struct Step {
    const char* program;
    std::vector<std::string> args;
    const char* output;
  };
  const Step steps[] = {
      {"VexaCrust", {"-m", "100", "-i", "Vertex.txt", "-R", "0.6000", "-h", "1"}, "polinfo.off"},
      {"VexaSimplify", {"-i", "polinfo.off", "-o", "simp_poles", "-n", "2.0", "-r", "0.05", "-h", "1"}, "simp_poles"},
      {"VexaCrust", {"-m", "100", "-i", "simp_poles", "-p", "-h", "1"}, "pc.off"},
      {"VexaCrustOrient", {"-i", "pc.off", "-o", "final.off", "-h", "1"}, "final.off"},
  };
  double total = 0.0, totalCpu = 0.0;
  bool ok = true;
  for (const Step& step : steps) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ChildrenCpu();
    ok = RunStep(step.program, step.args, folder);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ChildrenCpu() - cpuStart;
    total += seconds;
    totalCpu += cpu;
    std::printf("%-16s %-12s %8.2f s wall %8.2f s CPU %9zu triangles%s\n", step.program, step.output, seconds, cpu,
                Triangles(folder + "/" + step.output), ok ? "" : "  FAILED");
    if (!ok) break;
  }
  std::printf("%-29s %8.2f s wall %8.2f s CPU\n", "pipeline", total, totalCpu);
  if (temporary) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  return ok ? 0 : 1;
}
