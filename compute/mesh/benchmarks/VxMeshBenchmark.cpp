// Timed run of the mesh files and normals on a large sphere (run by hand):
//
//   VexaMeshBenchmark [--rings R] [--segments S] [--scratch DIR]
//
// Writes a UV sphere of R x S + 2 vertices and 2 R S triangles (default
// 5,000,002 and 10,000,000) as a mesh file into DIR (default $TMPDIR or
// /tmp), then reads the file's bytes, reads the file as a mesh, and computes
// the normals again, each three times. Prints the median wall-clock and CPU
// times (the CPU times are the fairer measure on a busy machine), the
// parsing time against the time to read the bytes, and the peak of live
// heap memory while reading against the size of the mesh arrays. Exit
// status 1 when a step fails.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include "compute/mesh/VxMesh.h"
#include "compute/mesh/VxMeshPly.h"
#include "compute/mesh/VxPlyFile.h"
#include "core/base/TextConversion.h"
#include "core/base/VxProfiler.h"

namespace {

// Live heap bytes through operator new, and their peak.
std::atomic<size_t> gLive{0};
std::atomic<size_t> gPeak{0};
constexpr size_t kHeader = 16;

void* Allocate(size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (!block) throw std::bad_alloc();
  std::memcpy(block, &size, sizeof size);
  const size_t live = gLive.fetch_add(size) + size;
  size_t peak = gPeak.load();
  while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {}
  return block + kHeader;
}

void Release(void* p) {
  if (!p) return;
  auto* block = static_cast<unsigned char*>(p) - kHeader;
  size_t size;
  std::memcpy(&size, block, sizeof size);
  gLive.fetch_sub(size);
  std::free(block);
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

struct Times {
  double wall = -1;
  double cpu = -1;
};

// The median wall and CPU times of three runs of step (which returns false
// when it fails: then wall is -1).
template <class Step>
Times Median(Step step) {
  std::vector<double> wall, cpu;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    if (!step()) return Times();
    cpu.push_back(CpuSeconds() - cpuStart);
    wall.push_back(Seconds(start));
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  return Times{wall[1], cpu[1]};
}

VxMesh Sphere(int rings, int segments) {
  VxMesh mesh;
  const double pi = std::acos(-1.0);
  const double radius = 10.0;
  mesh.m_vertices.reserve(static_cast<size_t>(rings) * segments + 2);
  mesh.m_vertices.push_back(VxMeshVertex{0, 0, float(radius), 0, 200, 200, 200});
  for (int r = 0; r < rings; ++r) {
    const double theta = pi * (r + 1) / (rings + 1);
    for (int s = 0; s < segments; ++s) {
      const double phi = 2 * pi * s / segments;
      mesh.m_vertices.push_back(VxMeshVertex{float(radius * std::sin(theta) * std::cos(phi)),
                                             float(radius * std::sin(theta) * std::sin(phi)),
                                             float(radius * std::cos(theta)), float(r), 200, 100, 50});
    }
  }
  const int south = rings * segments + 1;
  mesh.m_vertices.push_back(VxMeshVertex{0, 0, float(-radius), 0, 200, 200, 200});
  auto at = [segments](int r, int s) { return 1 + r * segments + (s % segments); };
  mesh.m_triangles.reserve(2 * static_cast<size_t>(rings) * segments);
  for (int s = 0; s < segments; ++s) mesh.m_triangles.push_back(VxMeshTriangle{0, at(0, s), at(0, s + 1), 0});
  for (int r = 0; r + 1 < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      mesh.m_triangles.push_back(VxMeshTriangle{at(r, s), at(r + 1, s), at(r + 1, s + 1), 0});
      mesh.m_triangles.push_back(VxMeshTriangle{at(r, s), at(r + 1, s + 1), at(r, s + 1), 0});
    }
  }
  for (int s = 0; s < segments; ++s)
    mesh.m_triangles.push_back(VxMeshTriangle{south, at(rings - 1, s + 1), at(rings - 1, s), 0});
  mesh.m_coordOffset = {2600000, 1200000, 400};
  mesh.MakeOffsetComment("sphere benchmark");
  return mesh;
}

// Reads the whole file with read() into one buffer.
bool ReadBytes(const std::string& path, size_t& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes = static_cast<size_t>(::lseek(fd, 0, SEEK_END));
  std::vector<char> buffer(bytes);
  size_t done = 0;
  while (done < bytes) {
    const ssize_t n = ::pread(fd, buffer.data() + done, bytes - done, static_cast<off_t>(done));
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return done == bytes;
}

void PrintTimes(const char* what, const Times& t, const char* note) {
  std::printf("%-13s %7.3f s wall %7.3f s cpu  %s\n", what, t.wall, t.cpu, note);
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

int main(int argc, char** argv) {
  int rings = 2000;
  int segments = 2500;
  const char* tmp = std::getenv("TMPDIR");
  std::string scratch = tmp && *tmp ? tmp : "/tmp";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--rings")
      rings = std::atoi(argv[i + 1]);
    else if (option == "--segments")
      segments = std::atoi(argv[i + 1]);
    else if (option == "--scratch")
      scratch = argv[i + 1];
    else {
      std::fprintf(stderr, "usage: %s [--rings R] [--segments S] [--scratch DIR]\n", argv[0]);
      return 1;
    }
  }
  if (rings < 2 || segments < 3 || (argc % 2) == 0) {
    std::fprintf(stderr, "usage: %s [--rings R] [--segments S] [--scratch DIR]\n", argv[0]);
    return 1;
  }
  const std::string path = (std::filesystem::path(scratch) / "vexa-mesh-benchmark.ply").string();
  const AnsiToUni widePath(path.c_str());

  size_t vertices = 0, triangles = 0;
  {
    std::printf("building a sphere of %d x %d segments\n", rings, segments);
    std::fflush(stdout);
    VxMesh sphere = Sphere(rings, segments);
    vertices = sphere.m_vertices.size();
    triangles = sphere.m_triangles.size();
    const auto start = std::chrono::steady_clock::now();
    if (!sphere.WritePlyFile(widePath())) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("written       %8.3f s  %zu vertices, %zu triangles, %s\n", Seconds(start), vertices, triangles,
                path.c_str());
  }

  size_t bytes = 0;
  ReadBytes(path, bytes);  // into the page cache
  const Times readBytes = Median([&] { return ReadBytes(path, bytes); });

  // The codec alone: the file's vertices and polygons into arrays.
  const Times decode = Median([&] {
    VxPlyReader reader;
    std::vector<VxMeshVertex> codecVertices(vertices);
    std::vector<VxPlyPolygon> polygons;
    const std::vector<VxPlyField> fields = VxMeshVertexFields(codecVertices.data());
    return reader.Open(path) && reader.ReadElement(fields.data(), fields.size()) && reader.ReadPolygons(0, polygons);
  });

  // ReadPlyFile into fresh meshes, each kept until the end so that no
  // run pays for freeing the one before; the profiler total tells the
  // time of the polygon checks and normals inside.
  size_t peak = 0;
  std::vector<VxMesh> meshes;
  meshes.reserve(3);
  const double checksBefore = VxProfilerSum::GetSum("VxMesh::CheckPolygonsAndComputeNormals");
  const Times readMesh = Median([&] {
    VxMesh& fresh = meshes.emplace_back();
    const size_t before = gLive.load();
    gPeak.store(before);
    const bool ok = fresh.ReadPlyFile(widePath()) != 0;
    peak = std::max(peak, gPeak.load() - before);
    return ok;
  });
  const double checks = (VxProfilerSum::GetSum("VxMesh::CheckPolygonsAndComputeNormals") - checksBefore) / 3;
  VxMesh& mesh = meshes.back();
  const Times normals = Median([&] { return mesh.ComputeNormals() == static_cast<int>(triangles); });
  std::filesystem::remove(path);
  if (readBytes.wall < 0 || decode.wall < 0 || readMesh.wall < 0 || normals.wall < 0 ||
      mesh.m_vertices.size() != vertices || mesh.m_triangles.size() != triangles) {
    std::fprintf(stderr, "reading %s failed\n", path.c_str());
    return 1;
  }

  const double arrays =
      double(vertices) * sizeof(VxMeshVertex) + double(triangles) * (sizeof(VxMeshTriangle) + sizeof(VxMeshNormal));
  const Times parse{readMesh.wall - checks, readMesh.cpu - checks};
  char note[200];
  std::snprintf(note, sizeof note, "%.1f MB with read()", bytes / 1e6);
  PrintTimes("file bytes", readBytes, note);
  std::snprintf(note, sizeof note, "%.2f x (wall) %.2f x (cpu) the byte read; the codec alone",
                decode.wall / readBytes.wall, decode.cpu / readBytes.cpu);
  PrintTimes("decoding", decode, note);
  PrintTimes("ReadPlyFile", readMesh, "");
  std::printf("%-13s %7.3f s wall               inside ReadPlyFile (mean)\n", "checks+normals", checks);
  PrintTimes("normals", normals, "ComputeNormals again on the mesh read");
  std::snprintf(note, sizeof note,
                "ReadPlyFile - checks+normals: %.2f x (wall) %.2f x (cpu) the byte read (target <= 3)",
                parse.wall / readBytes.wall, parse.cpu / readBytes.cpu);
  PrintTimes("parsing", parse, note);
  std::printf("peak heap     %7.1f MB  %.2f x the mesh arrays of %.1f MB (target <= 2.5)\n", peak / 1e6, peak / arrays,
              arrays / 1e6);
  return 0;
}
