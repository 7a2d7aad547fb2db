// delaunay_bench: the terrain triangulation against CGAL's Delaunay
// triangulation, and the progressive mesh simplification of a large terrain.
//
//   delaunay_bench [--runs N]   the full comparison (10^5 and 10^6 random
//                               points, a 1000 x 1000 grid), N runs per side
//   delaunay_bench --smoke      10^4 random points and a 100 x 100 grid:
//                               agreement only, no timing
//
// Timed spans: ours from the filled vertex set to the filled, ordered output;
// CGAL's Delaunay_triangulation_2 (exact predicates, inexact constructions)
// from the range insertion of the same distinct points, each with its index,
// to the finite faces copied into index triples. Each timed run happens in a
// child process, so that its peak memory can be read. The exit status is 1
// when the two disagree, 0 otherwise (the speed targets are printed, not
// enforced).

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "cad/surface/VxDelaunay.h"
#include "cad/surface/VxProgressiveMesh.h"
#include "cad/surface/VxSurface.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<int, Kernel>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase>;
using CgalDelaunay = CGAL::Delaunay_triangulation_2<Kernel, Tds>;
using Triple = std::array<int, 3>;

// Far from the origin a double has fewer digits left for the fraction: near 2.6e6 neighbouring
// values lie about 4.7e-10 apart. Both sides get their points with this coarser grain.
constexpr double kOffsetX = 2.6e6, kOffsetY = 1.2e6;

struct Input {
  std::string name;
  bool grid;
  int size;  // points, or points per grid side
};

// Depends on nothing but the input: the generator is seeded with the size, so each child process
// and the agreement check rebuild the same points.
VxDelaunayVertexSet MakeSet(const Input& in) {
  VxDelaunayVertexSet set;
  if (in.grid) {
    for (int i = 0; i < in.size; ++i)
      for (int j = 0; j < in.size; ++j) set.Insert(kOffsetX + i, kOffsetY + j, 0.01 * ((i * 7 + j * 3) % 11));
  } else {
    std::mt19937_64 random(in.size);
    const double side = std::sqrt(static_cast<double>(in.size));
    std::uniform_real_distribution<double> c(0.0, side);
    for (int i = 0; i < in.size; ++i) {
      const double x = c(random), y = c(random);
      set.Insert(kOffsetX + x, kOffsetY + y, 0.1 * std::sin(x) * std::cos(y));
    }
  }
  set.Count();  // sorted before any clock runs
  return set;
}

// Rotates the corners until the smallest index stands first, which keeps the sense of rotation:
// (5, 2, 9) becomes (2, 9, 5). One triangle then has one spelling, whichever corner CGAL starts
// with.
Triple Normalised(int a, int b, int c) {
  while (a > b || a > c) {
    const int t = a;
    a = b;
    b = c;
    c = t;
  }
  return {a, b, c};
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The triples are only for the comparison and are copied after the clock has stopped. They are
// taken as they come, without Normalised, so for random points Agree also expects the smallest
// index first in each triangle and the same sense of rotation as CGAL's.
std::vector<Triple> Ours(const VxDelaunayVertexSet& set, double& seconds) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<VxDelaunayTriangle> triangles;
  VxDelaunayTriangulate(set, triangles);
  seconds = Seconds(start);
  std::vector<Triple> r;
  r.reserve(triangles.size());
  for (const auto& t : triangles) r.push_back({t.c0, t.c1, t.c2});
  return r;
}

// Each point carries its position in the set as info, because the faces refer to CGAL's own
// vertices and would otherwise not lead back to the set. The heights stay out, as the
// triangulation is a plane one.
std::vector<Triple> Cgal(const VxDelaunayVertexSet& set, double& seconds) {
  const auto& v = set.Vertices();
  std::vector<std::pair<Kernel::Point_2, int>> points;
  points.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) points.emplace_back(Kernel::Point_2(v[i].x, v[i].y), static_cast<int>(i));
  const auto start = std::chrono::steady_clock::now();
  CgalDelaunay dt;
  dt.insert(points.begin(), points.end());
  std::vector<Triple> r;
  r.reserve(dt.number_of_faces());
  for (auto f = dt.finite_faces_begin(); f != dt.finite_faces_end(); ++f)
    r.push_back({f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()});
  seconds = Seconds(start);
  for (Triple& t : r) t = Normalised(t[0], t[1], t[2]);
  return r;
}

// Sum of signed areas: a counterclockwise triangle counts positive, a clockwise one negative, so a
// flipped triangle lowers the sum instead of hiding in it. Taking differences to corner a first
// removes the large offsets before anything is multiplied.
double Area(const VxDelaunayVertexSet& set, const std::vector<Triple>& triangles) {
  const auto& v = set.Vertices();
  double area = 0.0;
  for (const Triple& t : triangles) {
    const auto &a = v[t[0]], &b = v[t[1]], &c = v[t[2]];
    area += ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2.0;
  }
  return area;
}

// Runs work in a child process: its seconds come back through a pipe, its
// peak resident memory from the kernel.
struct Measured {
  // Stays -1 when no complete number came back from the child.
  double seconds = -1.0;
  long peakKb = 0;
};

// The child works on a copy of the memory, so whatever else work changes is lost to the parent;
// only the returned double gets through the pipe.
Measured InChild(const std::function<double()>& work) {
  int fd[2];
  if (pipe(fd) != 0) return {};
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    const double s = work();
    const ssize_t written = write(fd[1], &s, sizeof s);
    _exit(written == sizeof s ? 0 : 1);
  }
  // The parent must give up its own writing end: with it open, read would never see the end of the
  // pipe when the child dies without writing, and would wait for ever.
  close(fd[1]);
  Measured m;
  double s = -1.0;
  if (read(fd[0], &s, sizeof s) == sizeof s) m.seconds = s;
  close(fd[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  m.peakKb = usage.ru_maxrss;
  return m;
}

struct Summary {
  double median = 0.0;
  long peakKb = 0;
};

// Gives the median of the times and the largest of the peaks. runs must be at least 1; with 3 runs
// the median is element 1 of the sorted times, with 4 it is element 2, the upper of the middle
// pair.
Summary Timed(int runs, const std::function<double()>& work) {
  std::vector<double> times;
  Summary s;
  for (int i = 0; i < runs; ++i) {
    const Measured m = InChild(work);
    times.push_back(m.seconds);
    s.peakKb = std::max(s.peakKb, m.peakKb);
  }
  std::sort(times.begin(), times.end());
  s.median = times[times.size() / 2];
  return s;
}

bool Agree(const Input& in) {
  const VxDelaunayVertexSet set = MakeSet(in);
  double s;
  std::vector<Triple> ours = Ours(set, s), cgal = Cgal(set, s);
  // The four corners of a grid cell lie on one circle, so either diagonal is a Delaunay edge and
  // the two sides may differ in their triangles. Number and area must still match: 100 x 100
  // points give 2 * 99 * 99 = 19602 triangles over an area of 9801.
  if (in.grid) {
    const double a = Area(set, ours), b = Area(set, cgal);
    const bool same = ours.size() == cgal.size() && std::fabs(a - b) <= 1e-9 * b;
    std::printf("%-14s agreement: %zu / %zu triangles, area %.6f / %.6f: %s\n", in.name.c_str(), ours.size(),
                cgal.size(), a, b, same ? "same" : "DIFFERENT");
    return same;
  }
  std::sort(ours.begin(), ours.end());
  std::sort(cgal.begin(), cgal.end());
  const bool same = ours == cgal;
  std::printf("%-14s agreement: %zu / %zu triangles: %s\n", in.name.c_str(), ours.size(), cgal.size(),
              same ? "the same triangles" : "DIFFERENT");
  return same;
}

void Compare(const Input& in, int runs) {
  std::printf("%-14s timing %d runs per side...\n", in.name.c_str(), runs);
  const Summary ours = Timed(runs, [&] {
    const VxDelaunayVertexSet set = MakeSet(in);
    double s;
    Ours(set, s);
    return s;
  });
  const Summary cgal = Timed(runs, [&] {
    const VxDelaunayVertexSet set = MakeSet(in);
    double s;
    Cgal(set, s);
    return s;
  });
  const double ratio = ours.median / cgal.median;
  std::printf("%-14s ours %.3f s (peak %ld MB), CGAL %.3f s (peak %ld MB), ratio %.2f: %s\n", in.name.c_str(),
              ours.median, ours.peakKb / 1024, cgal.median, cgal.peakKb / 1024, ratio,
              ratio <= 4.0 ? "within 4x" : "ABOVE 4x");
}

void Simplification(int runs) {
  const Input terrain{"terrain 10^6", false, 1000000};
  std::printf("simplification timing %d runs...\n", runs);
  int collapses = 0;
  const Summary s = Timed(runs, [&] {
    const VxDelaunayVertexSet set = MakeSet(terrain);
    std::vector<VxDelaunayTriangle> triangles;
    VxDelaunayTriangulate(set, triangles);
    VxSurface surface;
    for (const auto& v : set.Vertices()) surface.AddVertex(v.x, v.y, v.z);
    for (const auto& t : triangles) surface.AddFace({t.c0, t.c1, t.c2});
    const auto start = std::chrono::steady_clock::now();
    ProgressiveMesh().SimplifyMesh(surface, 100000);
    return Seconds(start);
  });
  // Each collapse removes one vertex. The number is worked out here because nothing but the
  // seconds returns from the child. With 900000 collapses, 18 s make 20 us per collapse.
  collapses = 1000000 - 100000;
  const double perCollapse = s.median / collapses * 1e6;
  std::printf("SimplifyMesh 10^6 -> 10^5 vertices: %.3f s, %.2f us per collapse (peak %ld MB): %s\n", s.median,
              perCollapse, s.peakKb / 1024, perCollapse <= 20.0 ? "within 20 us" : "ABOVE 20 us");
}

}  // namespace

int main(int argc, char** argv) {
  bool smoke = false;
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) {
      smoke = true;
    } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      // Text that is no number reads as 0 and is raised to 1, the least that Timed can take.
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: delaunay_bench [--smoke] [--runs N]\n");
      return 2;
    }
  }
  const std::vector<Input> inputs =
      smoke ? std::vector<Input>{{"random 10^4", false, 10000}, {"grid 100^2", true, 100}}
            : std::vector<Input>{
                  {"random 10^5", false, 100000}, {"random 10^6", false, 1000000}, {"grid 1000^2", true, 1000}};
  bool agree = true;
  if (!smoke) {
    for (const Input& in : inputs) Compare(in, runs);
    Simplification(runs);
  }
  // Agree stands before agree, so that every input is checked and printed even after one has
  // failed.
  for (const Input& in : inputs) agree = Agree(in) && agree;
  return agree ? 0 : 1;
}
