// Benchmark of the bundle adjustment engine against Ceres Solver on the same
// problem (a program, not a test).
//
//   kavrin_ceres_bench [--blocks S,M,L,XL] [--runs N] [--covariance-sample K] [--scratch DIR] [--keep]
//   kavrin_ceres_bench --smoke [--block S|T] [--scratch DIR]
//   kavrin_ceres_bench --write DIR [--blocks S,M,L,XL]   (input files only)
//
// Synthetic strip blocks without calibration or distances: S (50 photos,
// 20,000 points), M (200 photos, 40,000 points), L (500 photos, 100,000
// points), XL (1,000 photos, 200,000 points), 16 full control points, image
// noise 2 µm, MAXI 15. The engine
// runs on its five input files; Ceres reads the same files with an
// independent parser, so both start from the same rounded numbers, and
// minimises the same sum of squares: collinearity residuals of unit weight
// in the engine's convention and the control priors sqrt(p)·(X − X_given),
// with Levenberg-Marquardt, one thread, DENSE_SCHUR and SPARSE_SCHUR.
//
// Agreement: twice Ceres' final cost against the engine's [vv], σ0 with the
// engine's redundancy (both 1e-6 relative), and the photo centres to 1e-6 of
// the block extent; in the runs with covariance also the engine's point σ
// against σ0·sqrt(Ceres' cofactors), to 1e-3 relative (the engine linearises
// at the control points' given values, Ceres where the loose priors let them
// move: a few 1e-4 here, 2e-7 with control held to 0.5 mm). Timing: every run is a child process of its own (this
// program started again) that reports its own peak RSS (VmHWM of its status
// file: getrusage would charge it with this program's peak at its start); the
// median of N runs counts; the engine's child does nothing but the run, so
// its peak is the engine's own. Both the CPU time of the child and the wall-clock time are shown;
// the ratios use CPU time, which a busy machine disturbs least (the engine's
// scratch files live in the page cache on a local disk, so its I/O costs
// system time, not waiting). Two ratios:
//   solve = engine from its entry to the start of the final inverse
//           / Ceres Solve, against DENSE_SCHUR (target 0.35) and against the
//           faster of the two linear solvers;
//   full  = the whole engine run (reading, passes, scratch files, final pass,
//           result file) / Ceres Solve + ceres::Covariance of every point's
//           3×3 block. Ceres' covariance costs about one pass over its QR
//           factor per point coordinate, minutes for S and hours for L; on
//           blocks of more than 20,000 points it is computed for K points
//           spread over the block (default 1,000; 0 = all points), a lower
//           bound of its time, so the full ratio printed is an upper bound.
// With M and XL in one call, the growth of the engine's solve time from 200
// to 1,000 photos is given as the exponent of the photo count (target 1.3).
// --smoke runs one block once, checks the agreement only (no covariance, no
// time gate) and exits non-zero when it fails; block T is a quarter of S
// for short runs. It also checks the measurement itself: with a large
// block of this program's own memory held, each child's peak must stay its
// own, and Ceres' one-thread run must have run on one thread (its sparse
// solver starts OpenMP threads unless OMP_THREAD_LIMIT is 1).

#include <ceres/ceres.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "adjust/kavrin/AdjFile.h"
#include "adjust/kavrin/Kavrin.h"
#include "adjust/kavrin/tests/support/BundleOracle.h"
#include "adjust/kavrin/tests/support/InputFiles.h"
#include "adjust/kavrin/tests/support/SceneKit.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using kavrin_test::BundleOracle;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// CPU time of this process (all its threads), seconds.
double CpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return std::string();
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

const char* const kInputFiles[] = {"KAVRIN.IMS", "KAVRIN.GPS", "KAVRIN.OR", "KAVRIN.PAR", "KAVRIN.JCP"};

// ---------------------------------------------------------------- blocks

struct BlockSpec {
  const char* name;
  int strips, photosPerStrip, points;
};

const BlockSpec kBlocks[] = {
    {"T", 5, 5, 5000},  // smoke runs only
    {"S", 5, 10, 20000}, {"M", 10, 20, 40000}, {"L", 10, 50, 100000}, {"XL", 10, 100, 200000},
};

const BlockSpec* FindBlock(const std::string& name) {
  for (const BlockSpec& b : kBlocks)
    if (name == b.name) return &b;
  return nullptr;
}

// A strip block at 100 m over gentle relief, c = 50 mm, format 36 × 24 mm:
// base 17 m along the strips (about four rays per strip), strips 40 m apart
// (a fifth of the points in two strips). Points lie at random where at least
// three photos see them. Photos are numbered across the strips first, so
// the engine's band stays narrow.
struct BenchBlock {
  kavrin_test::Scene scene;
  double meanRays = 0.0;
};

BenchBlock MakeBlock(const BlockSpec& spec) {
  using namespace kavrin_test;
  Noise noise(0x6b617672696eULL + static_cast<unsigned>(spec.points));
  const double h = 100.0, base = 17.0, stripGap = 40.0, sigma = 0.002;
  BenchBlock out;
  Scene& s = out.scene;
  s.camera.c = 50.0;
  s.cStart = 50.0;
  int number = 101;
  for (int c = 0; c < spec.photosPerStrip; ++c) {
    for (int r = 0; r < spec.strips; ++r) {
      Photo p;
      p.number = number++;
      p.x0[0] = c * base + noise.Normal(0.5);
      p.x0[1] = r * stripGap + noise.Normal(0.5);
      p.x0[2] = h + noise.Normal(0.5);
      for (double& a : p.angles) a = noise.Normal(0.01);
      s.photos.push_back(p);
    }
  }
  const double x0 = -0.35 * h, x1 = (spec.photosPerStrip - 1) * base + 0.35 * h;
  const double y0 = -0.23 * h, y1 = (spec.strips - 1) * stripGap + 0.23 * h;
  long rays = 0;
  std::vector<Observation> seen;
  while (static_cast<int>(s.points.size()) < spec.points) {
    Point p;
    p.xyz[0] = noise.Uniform(x0, x1);
    p.xyz[1] = noise.Uniform(y0, y1);
    p.xyz[2] = 0.04 * h * std::sin(p.xyz[0] / 50.0) * std::cos(p.xyz[1] / 35.0);
    seen.clear();
    for (size_t j = 0; j < s.photos.size(); ++j) {
      const Photo& ph = s.photos[j];
      if (std::fabs(ph.x0[0] - p.xyz[0]) > 0.4 * h || std::fabs(ph.x0[1] - p.xyz[1]) > 0.3 * h) continue;
      double x, y;
      if (!Project(s.camera, ph, p.xyz, x, y) || std::fabs(x) > 18.0 || std::fabs(y) > 12.0) continue;
      Observation o;
      o.point = static_cast<int>(s.points.size());
      o.photo = static_cast<int>(j);
      o.x = x;
      o.y = y;
      seen.push_back(o);
    }
    if (seen.size() < 3) continue;
    p.number = static_cast<int>(s.points.size()) + 1;
    s.points.push_back(p);
    for (Observation& o : seen) {
      o.x += noise.Normal(sigma);
      o.y += noise.Normal(sigma);
      s.observations.push_back(o);
    }
    rays += static_cast<long>(seen.size());
  }
  out.meanRays = static_cast<double>(rays) / spec.points;
  // 16 full control points on a 4 × 4 grid over the block.
  std::vector<int> control;
  for (int gy = 0; gy < 4; ++gy) {
    for (int gx = 0; gx < 4; ++gx) {
      const double tx = x0 + (0.12 + 0.76 * gx / 3.0) * (x1 - x0);
      const double ty = y0 + (0.12 + 0.76 * gy / 3.0) * (y1 - y0);
      int best = 0;
      double bd = 1e300;
      for (size_t i = 0; i < s.points.size(); ++i) {
        const double d = std::hypot(s.points[i].xyz[0] - tx, s.points[i].xyz[1] - ty);
        if (d < bd) bd = d, best = static_cast<int>(i);
      }
      control.push_back(best);
    }
  }
  SetControl(s, control, 123);
  s.job.maxi = 15;
  Perturb(s, 0.3, 0.002, 0.2, noise);
  return out;
}

// A figure of this process's status file ("VmHWM": its own peak resident
// memory in KiB; "Threads"); 0 when missing. The engine stays below the core
// library, so the bench reads the file itself.
long ProcessStatusKiB(const char* field) {
  std::ifstream in("/proc/self/status");
  const std::string key = std::string(field) + ":";
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, key.size(), key) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
  return 0;
}

// ---------------------------------------------------------------- children

// The engine on the input files in dir. Prints its code, passes and times.
int EngineChild(const std::string& dir) {
  std::atomic<bool> cancel{false};
  kavrin::RunOptions options;
  options.engineDirectory = dir;
  options.cancel = &cancel;
  Clock::time_point start, lastSolved;
  double cpuStart = 0.0, cpuSolved = 0.0;
  int passes = 0;
  options.test.onPhase = [&](kavrin::RunContext&, kavrin::RunPhase phase, std::int32_t pass) {
    // The final pass's "solved" is the last one; the final inverse follows.
    if (phase == kavrin::RunPhase::Solved) {
      lastSolved = Clock::now();
      cpuSolved = CpuSeconds();
      passes = pass;
    }
  };
  cpuStart = CpuSeconds();
  start = Clock::now();
  kavrin::RunReport report;
  const int code = kavrin::Run(options, &report);
  const Clock::time_point end = Clock::now();
  const double cpuEnd = CpuSeconds();
  // The result file is read by the parent: the child's peak stays the engine's.
  std::printf("code %d\npasses %d\nsolve %.6f\ntotal %.6f\nsolvecpu %.6f\ntotalcpu %.6f\npeak %ld\n", code, passes,
              Seconds(start, lastSolved), Seconds(start, end), cpuSolved - cpuStart, cpuEnd - cpuStart,
              ProcessStatusKiB("VmHWM"));
  return code == 0 ? 0 : 1;
}

// Measured minus computed image coordinates, unit weight: the engine's
// x = −c·u1/u3, y = −c·u2/u3 with u = M·(X − X0).
struct Collinearity {
  double x, y, c;
  template <typename T>
  bool operator()(const T* angles, const T* x0, const T* p, T* r) const {
    T m[9];
    kavrin_test::RotationFromAngles(angles, m);
    const T d[3] = {p[0] - x0[0], p[1] - x0[1], p[2] - x0[2]};
    T u[3];
    for (int i = 0; i < 3; ++i) u[i] = m[i] * d[0] + m[3 + i] * d[1] + m[6 + i] * d[2];
    r[0] = x + c * u[0] / u[2];
    r[1] = y + c * u[1] / u[2];
    return true;
  }
};

// sqrt(p)·(X − X_given) on the controlled axes (weight 0 elsewhere).
struct ControlPrior {
  double given[3], root[3];
  template <typename T>
  bool operator()(const T* p, T* r) const {
    for (int a = 0; a < 3; ++a) r[a] = root[a] * (p[a] - given[a]);
    return true;
  }
};

// Ceres on the same input files. Prints its times, iterations, cost and the
// photo centres (with the mass centre restored).
// covarianceBlocks: 0 none, -1 every point, k > 0 k points spread evenly
// over the file (a lower bound of the time for all of them).
int CeresChild(const std::string& dir, const std::string& solver, int covarianceBlocks) {
  BundleOracle o;
  std::string error;
  if (!o.Load(dir, &error)) {
    std::fprintf(stderr, "kavrin_ceres_bench: %s\n", error.c_str());
    return 1;
  }
  std::vector<double> cams(6 * o.photos_.size());
  for (size_t j = 0; j < o.photos_.size(); ++j)
    for (int a = 0; a < 3; ++a) {
      cams[6 * j + a] = o.photos_[j].angles[a];
      cams[6 * j + 3 + a] = o.photos_[j].x0[a];
    }
  std::vector<double> pts(3 * o.points_.size());
  for (size_t i = 0; i < o.points_.size(); ++i)
    for (int a = 0; a < 3; ++a) pts[3 * i + a] = o.points_[i].xyz[a];

  ceres::Problem problem;
  auto* ordering = new ceres::ParameterBlockOrdering;
  for (size_t i = 0; i < o.points_.size(); ++i) {
    const BundleOracle::Point& pt = o.points_[i];
    double* p = &pts[3 * i];
    for (const BundleOracle::Obs& ob : pt.obs) {
      const BundleOracle::Photo* ph = o.FindPhoto(ob.record);
      if (!ph) continue;
      double* cam = &cams[6 * (ob.record - 1)];
      problem.AddResidualBlock(
          new ceres::AutoDiffCostFunction<Collinearity, 2, 3, 3, 3>(new Collinearity{ob.x, ob.y, ph->c}), nullptr, cam,
          cam + 3, p);
    }
    if (pt.group > 0) {
      ControlPrior prior{};
      for (int a = 0; a < 3; ++a) {
        prior.given[a] = pt.xyz[a];
        const double f = o.wgF_[pt.group - 1][a];
        prior.root[a] = f > 0.0 ? std::sqrt(f) * o.sebi_ / o.seo_[a] : 0.0;
      }
      problem.AddResidualBlock(new ceres::AutoDiffCostFunction<ControlPrior, 3, 3>(new ControlPrior(prior)), nullptr,
                               p);
    }
    if (problem.HasParameterBlock(p)) ordering->AddElementToGroup(p, 0);
  }
  for (size_t j = 0; j < o.photos_.size(); ++j) {
    for (double* block : {&cams[6 * j], &cams[6 * j + 3]})
      if (problem.HasParameterBlock(block)) ordering->AddElementToGroup(block, 1);
  }

  ceres::Solver::Options options;
  options.minimizer_type = ceres::TRUST_REGION;
  options.trust_region_strategy_type = ceres::LEVENBERG_MARQUARDT;
  options.linear_solver_type = solver == "dense" ? ceres::DENSE_SCHUR : ceres::SPARSE_SCHUR;
  options.linear_solver_ordering.reset(ordering);
  options.function_tolerance = 1e-12;
  options.gradient_tolerance = 1e-12;
  options.parameter_tolerance = 1e-12;
  options.max_num_iterations = 100;
  options.num_threads = 1;
  options.logging_type = ceres::SILENT;
  ceres::Solver::Summary summary;
  const double cpu0 = CpuSeconds();
  const Clock::time_point t0 = Clock::now();
  ceres::Solve(options, &problem, &summary);
  const Clock::time_point t1 = Clock::now();
  const double cpu1 = CpuSeconds();
  // Threads that OpenMP started for the solve stay in its pool.
  std::printf("threads %ld\n", ProcessStatusKiB("Threads"));
  if (!summary.IsSolutionUsable()) {
    std::fprintf(stderr, "kavrin_ceres_bench: %s\n", summary.BriefReport().c_str());
    return 1;
  }

  double covSeconds = 0.0, covCpu = 0.0;
  double covTrace = 0.0;
  int covarianceCount = 0;
  if (covarianceBlocks != 0) {
    ceres::Covariance::Options co;
    co.num_threads = 1;
    ceres::Covariance cov(co);
    std::vector<std::pair<const double*, const double*>> blocks;
    for (size_t i = 0; i < o.points_.size(); ++i)
      if (problem.HasParameterBlock(&pts[3 * i])) blocks.emplace_back(&pts[3 * i], &pts[3 * i]);
    covarianceCount = static_cast<int>(blocks.size());
    if (covarianceBlocks > 0 && covarianceBlocks < covarianceCount) {
      std::vector<std::pair<const double*, const double*>> sample;
      for (int k = 0; k < covarianceBlocks; ++k)
        sample.push_back(blocks[static_cast<size_t>(k) * blocks.size() / static_cast<size_t>(covarianceBlocks)]);
      blocks.swap(sample);
    }
    const Clock::time_point c0 = Clock::now();
    const double cpuC0 = CpuSeconds();
    if (!cov.Compute(blocks, &problem)) {
      std::fprintf(stderr, "kavrin_ceres_bench: covariance failed\n");
      return 1;
    }
    // Reading the blocks out is part of delivering them.
    std::vector<double> q(9 * blocks.size());
    for (size_t k = 0; k < blocks.size(); ++k) {
      cov.GetCovarianceBlock(blocks[k].first, blocks[k].first, &q[9 * k]);
      covTrace += q[9 * k] + q[9 * k + 4] + q[9 * k + 8];
    }
    covSeconds = Seconds(c0, Clock::now());
    covCpu = CpuSeconds() - cpuC0;
    // The cofactors of the points, for a check against the engine's σ.
    for (size_t k = 0; k < blocks.size(); ++k) {
      const size_t i = static_cast<size_t>(blocks[k].first - pts.data()) / 3;
      std::printf("cofactor %s %.17g %.17g %.17g\n", Trim(o.points_[i].name).c_str(), q[9 * k], q[9 * k + 4],
                  q[9 * k + 8]);
    }
  }

  std::printf("covarianceblocks %zu %d\n",
              covarianceBlocks != 0
                  ? std::min<std::size_t>(covarianceBlocks > 0 ? covarianceBlocks : covarianceCount, covarianceCount)
                  : 0,
              covarianceCount);
  std::printf("solvecpu %.6f\ncovariancecpu %.6f\n", cpu1 - cpu0, covCpu);
  std::printf("solve %.6f\ncovariance %.6f\niterations %d\ncost %.17g\ntermination %s\ntrace %.17g\n", Seconds(t0, t1),
              covSeconds, static_cast<int>(summary.iterations.size()) - 1, summary.final_cost,
              ceres::TerminationTypeToString(summary.termination_type), covTrace);
  for (size_t j = 0; j < o.photos_.size(); ++j)
    std::printf("centre %s %.17g %.17g %.17g\n", Trim(o.photos_[j].name).c_str(), cams[6 * j + 3] + o.mss_[0],
                cams[6 * j + 4] + o.mss_[1], cams[6 * j + 5] + o.mss_[2]);
  std::printf("peak %ld\n", ProcessStatusKiB("VmHWM"));
  return 0;
}

// ---------------------------------------------------------------- parent

struct ChildResult {
  bool ok = false;
  long peakKiB = 0;
  std::map<std::string, std::string> values;
  std::vector<std::string> centres;
  std::vector<std::string> cofactors;  // "name qxx qyy qzz"
  double Num(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? 0.0 : std::strtod(it->second.c_str(), nullptr);
  }
};

// Starts this program again with the arguments; its stdout is parsed as
// "key value" lines.
ChildResult RunChild(const std::vector<std::string>& arguments, bool oneThread) {
  ChildResult out;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return out;
  std::vector<std::string> args = {"kavrin_ceres_bench"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  if (oneThread) {
    // The linear algebra below Ceres stays on one thread too. Ceres' sparse
    // solver asks OpenMP for threads of its own whatever num_threads says;
    // only the thread limit holds it to one.
    for (const char* v : {"OMP_NUM_THREADS=1", "OMP_THREAD_LIMIT=1", "OPENBLAS_NUM_THREADS=1", "MKL_NUM_THREADS=1"})
      env.emplace_back(v);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string text;
  if (spawned == 0) {
    char buffer[1 << 14];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fds[0]);
  if (spawned != 0) return out;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t sp = line.find(' ');
    if (sp == std::string::npos) continue;
    if (line.compare(0, sp, "centre") == 0)
      out.centres.push_back(line.substr(sp + 1));
    else if (line.compare(0, sp, "cofactor") == 0)
      out.cofactors.push_back(line.substr(sp + 1));
    else
      out.values[line.substr(0, sp)] = line.substr(sp + 1);
  }
  // The child's own peak line (a child is charged with this program's peak).
  out.peakKiB = static_cast<long>(out.Num("peak"));
  return out;
}

bool CopyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
  return in && static_cast<bool>(out);
}

bool MakeDir(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

void RemoveDir(const std::string& path) {
  for (const char* name :
       {"KAVRIN.IMS", "KAVRIN.GPS", "KAVRIN.OR", "KAVRIN.PAR", "KAVRIN.JCP", "KAVRIN.ADJ", "KAVRIN.MSG"})
    ::unlink((path + "/" + name).c_str());
  ::rmdir(path.c_str());
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Times of the runs of one measurement: CPU time of the child process and
// wall-clock time.
struct Times {
  std::vector<double> cpu, wall;
  void Add(double w, double c) {
    wall.push_back(w);
    cpu.push_back(c);
  }
  std::string Text() const {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%.3f s CPU (%.3f s wall)", Median(cpu), Median(wall));
    return buf;
  }
};

// Where the scratch files go: the file system type and its device.
std::string DescribeDisk(const std::string& path) {
  char real[4096];
  if (!::realpath(path.c_str(), real)) return "unknown";
  std::string best, device, type;
  std::ifstream mounts("/proc/self/mounts");
  for (std::string line; std::getline(mounts, line);) {
    std::istringstream in(line);
    std::string dev, mount, fs;
    in >> dev >> mount >> fs;
    const std::string r = real;
    const bool under = r == mount || (r.rfind(mount, 0) == 0 && (mount == "/" || r[mount.size()] == '/'));
    if (under && mount.size() >= best.size()) best = mount, device = dev, type = fs;
  }
  return std::string(real) + " on " + device + " (" + type + ", mounted at " + best + ")";
}

std::string Machine() {
  std::string model = "unknown CPU";
  std::ifstream cpu("/proc/cpuinfo");
  for (std::string line; std::getline(cpu, line);)
    if (line.rfind("model name", 0) == 0) {
      model = line.substr(line.find(':') + 2);
      break;
    }
  utsname u{};
  ::uname(&u);
  return model + ", " + std::to_string(::sysconf(_SC_NPROCESSORS_ONLN)) + " CPUs, " + u.sysname + " " + u.release;
}

struct Agreement {
  bool ok = false;
  double cost = 0.0, sigma0 = 0.0, centres = 0.0;  // relative differences; centres / extent
};

Agreement Compare(const kavrin::AdjResult& adj, const ChildResult& ceres, double extent) {
  Agreement a;
  const double f = adj.summary.redundancy;
  const double vv = adj.summary.sigma0 * adj.summary.sigma0 * f;
  const double twice = 2.0 * ceres.Num("cost");
  a.cost = std::fabs(twice - vv) / std::max(vv, 1e-300);
  const double s0 = f > 0 ? std::sqrt(twice / f) : 0.0;
  a.sigma0 = std::fabs(s0 - adj.summary.sigma0) / std::max(adj.summary.sigma0, 1e-300);
  std::map<std::string, std::vector<double>> centres;
  for (const std::string& line : ceres.centres) {
    std::istringstream in(line);
    std::string name;
    std::vector<double> x(3);
    in >> name >> x[0] >> x[1] >> x[2];
    centres[name] = x;
  }
  double worst = 0.0;
  bool all = !adj.photos.empty() && centres.size() == adj.photos.size();
  for (const kavrin::AdjPhoto& p : adj.photos) {
    auto it = centres.find(Trim(p.name));
    if (it == centres.end()) {
      all = false;
      continue;
    }
    for (int k = 0; k < 3; ++k) worst = std::max(worst, std::fabs(p.x0[k] - it->second[k]));
  }
  a.centres = worst / extent;
  a.ok = all && a.cost <= 1e-6 && a.sigma0 <= 1e-6 && a.centres <= 1e-6;
  return a;
}

// Largest relative difference between the engine's point σ and σ0 times the
// square root of Ceres' cofactors; -1 when a point is missing.
double CompareSigma(const kavrin::AdjResult& adj, const ChildResult& ceres) {
  std::map<std::string, const kavrin::AdjPoint*> points;
  for (const kavrin::AdjPoint& p : adj.points) points[Trim(p.name)] = &p;
  double worst = 0.0;
  for (const std::string& line : ceres.cofactors) {
    std::istringstream in(line);
    std::string name;
    double q[3] = {};
    in >> name >> q[0] >> q[1] >> q[2];
    auto it = points.find(name);
    if (it == points.end()) return -1.0;
    for (int k = 0; k < 3; ++k) {
      const double s = adj.summary.sigma0 * std::sqrt(q[k]);
      worst = std::max(worst, std::fabs(s - it->second->sigma[k]) / std::max(it->second->sigma[k], 1e-300));
    }
  }
  return worst;
}

double Extent(const kavrin::AdjResult& adj) {
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (const kavrin::AdjPoint& p : adj.points)
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p.xyz[k]), hi[k] = std::max(hi[k], p.xyz[k]);
  double d = 0.0;
  for (int k = 0; k < 3; ++k) d += (hi[k] - lo[k]) * (hi[k] - lo[k]);
  return std::sqrt(d);
}

struct Options {
  std::vector<std::string> blocks = {"S", "M", "L"};
  int runs = 3;
  std::string scratch;
  bool smoke = false;
  bool keep = false;
  std::string writeOnly;        // --write DIR: only the input files of the blocks
  int covarianceSample = 1000;  // points whose covariance is computed on larger blocks (0: all)
};

// Blocks up to this many points get the covariance of every point.
constexpr int kCovarianceAll = 20000;

int Usage() {
  std::fprintf(
      stderr,
      "usage: kavrin_ceres_bench [--blocks S,M,L,XL] [--runs N] [--covariance-sample K] [--scratch DIR] [--keep]\n"
      "       kavrin_ceres_bench --smoke [--block S|T] [--scratch DIR]\n"
      "       kavrin_ceres_bench --write DIR [--blocks S,M,L,XL]\n");
  return 2;
}

std::string MiB(long kib) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", kib / 1024.0);
  return buf;
}

// What a block's runs gave for the comparison across blocks.
struct BlockOutcome {
  bool ok = false;
  int photos = 0;
  double engineSolveCpu = 0.0;
};

// Memory the smoke run holds while its children run: a child charged with
// it (getrusage) would report at least this much.
constexpr long kSmokeBallastKiB = 384 * 1024;

// The solve time of the engine against DENSE_SCHUR, at most.
constexpr double kDenseTarget = 0.35;
// The engine's solve time grows at most with photos^1.3 from M to XL.
constexpr double kGrowthTarget = 1.3;

// One block: files, engine runs, Ceres runs, agreement and ratios. Not ok
// when the agreement fails (and, outside smoke runs, when a target is missed).
BlockOutcome RunBlock(const BlockSpec& spec, const Options& opt, const std::string& root) {
  BlockOutcome outcome;
  const std::string dir = root + "/" + spec.name;
  const std::string input = dir + "/input";
  if (!MakeDir(dir) || !MakeDir(input)) {
    std::fprintf(stderr, "kavrin_ceres_bench: cannot create %s\n", input.c_str());
    return outcome;
  }
  const Clock::time_point g0 = Clock::now();
  const BenchBlock block = MakeBlock(spec);
  kavrin_test::InputLayout layout;
  kavrin_test::InputOptions io;
  io.crlf = false;
  if (!kavrin_test::WriteInputFiles(block.scene, input, layout, io)) {
    std::fprintf(stderr, "kavrin_ceres_bench: cannot write the input files in %s\n", input.c_str());
    return outcome;
  }
  std::printf(
      "block %s: %zu photos, %zu points (16 control), %zu image observations, %.2f rays per point "
      "(made in %.1f s)\n",
      spec.name, block.scene.photos.size(), block.scene.points.size(), block.scene.observations.size(), block.meanRays,
      Seconds(g0, Clock::now()));
  std::fflush(stdout);

  const int runs = opt.smoke ? 1 : opt.runs;
  Times engSolve, engTotal;
  long engPeak = 0;
  int passes = 0;
  const std::string run = dir + "/engine";
  kavrin::AdjResult adj;
  for (int r = 0; r < runs; ++r) {
    RemoveDir(run);
    MakeDir(run);
    for (const char* name : kInputFiles) CopyFile(input + "/" + name, run + "/" + name);
    const ChildResult c = RunChild({"--child-engine", run}, false);
    if (!c.ok) {
      std::fprintf(stderr, "kavrin_ceres_bench: engine run failed (code %s)\n",
                   c.values.count("code") ? c.values.at("code").c_str() : "?");
      return outcome;
    }
    engSolve.Add(c.Num("solve"), c.Num("solvecpu"));
    engTotal.Add(c.Num("total"), c.Num("totalcpu"));
    engPeak = std::max(engPeak, c.peakKiB);
    passes = static_cast<int>(c.Num("passes"));
  }
  std::string error;
  if (!kavrin::ReadAdjFile(run + "/KAVRIN.ADJ", adj, &error)) {
    std::fprintf(stderr, "kavrin_ceres_bench: %s\n", error.c_str());
    return outcome;
  }
  const double extent = Extent(adj);
  std::printf("  engine: passes %d, solve %s, total %s, peak RSS %s MiB, sigma0 %.6g, f %d\n", passes,
              engSolve.Text().c_str(), engTotal.Text().c_str(), MiB(engPeak).c_str(), adj.summary.sigma0,
              adj.summary.redundancy);
  std::fflush(stdout);

  bool agree = true;
  struct SolverTimes {
    std::string name;
    Times solve;
    long peak = 0;
    int iterations = 0;
  };
  std::vector<SolverTimes> solvers;
  long ceresThreads = 0;
  const std::vector<const char*> kinds =
      opt.smoke ? std::vector<const char*>{"sparse"} : std::vector<const char*>{"dense", "sparse"};
  for (const char* solver : kinds) {
    SolverTimes st;
    st.name = solver;
    for (int r = 0; r < runs; ++r) {
      const ChildResult c = RunChild({"--child-ceres", input, solver, "0"}, true);
      if (!c.ok) {
        std::fprintf(stderr, "kavrin_ceres_bench: Ceres run failed\n");
        return outcome;
      }
      st.solve.Add(c.Num("solve"), c.Num("solvecpu"));
      st.peak = std::max(st.peak, c.peakKiB);
      st.iterations = static_cast<int>(c.Num("iterations"));
      ceresThreads = std::max(ceresThreads, static_cast<long>(c.Num("threads")));
      if (r == 0) {
        const Agreement a = Compare(adj, c, extent);
        std::printf(
            "  ceres %s: agreement 2*cost/[vv] %.2e, sigma0 %.2e, centres %.2e of the extent (%.0f m): %s"
            " [%s]\n",
            solver, a.cost, a.sigma0, a.centres, extent, a.ok ? "ok" : "FAILED",
            c.values.count("termination") ? c.values.at("termination").c_str() : "?");
        agree = agree && a.ok;
      }
    }
    std::printf("  ceres %s: iterations %d, Solve %s, peak RSS %s MiB\n", solver, st.iterations,
                st.solve.Text().c_str(), MiB(st.peak).c_str());
    std::fflush(stdout);
    solvers.push_back(st);
  }
  outcome.photos = static_cast<int>(block.scene.photos.size());
  outcome.engineSolveCpu = Median(engSolve.cpu);
  if (opt.smoke) {
    // The figures must be the children's own: each far below the memory
    // this program holds, and Ceres on its one thread.
    bool measured = true;
    for (const auto& [who, peak] : {std::pair<const char*, long>{"engine", engPeak}, {"ceres", solvers[0].peak}}) {
      if (peak <= 0 || peak >= kSmokeBallastKiB / 2) {
        std::fprintf(stderr, "kavrin_ceres_bench: the %s's peak of %s MiB is not its own\n", who, MiB(peak).c_str());
        measured = false;
      }
    }
    if (ceresThreads != 1) {
      std::fprintf(stderr, "kavrin_ceres_bench: Ceres ran on %ld threads, not one\n", ceresThreads);
      measured = false;
    }
    outcome.ok = agree && measured;
    return outcome;
  }

  const SolverTimes& fast = *std::min_element(
      solvers.begin(), solvers.end(),
      [](const SolverTimes& a, const SolverTimes& b) { return Median(a.solve.cpu) < Median(b.solve.cpu); });
  // Ceres' covariance costs about one pass over its QR factor per requested
  // column; beyond the sample limit only a sample of the point blocks is
  // computed, a lower bound of Ceres' time (so the ratio is an upper bound).
  const int covBlocks = opt.covarianceSample > 0 && spec.points > kCovarianceAll ? opt.covarianceSample : -1;
  std::string covWhat = "every point";
  Times full, cov;
  long fullPeak = 0;
  double sigmaDiff = -1.0;
  std::size_t sigmaCount = 0;
  for (int r = 0; r < runs; ++r) {
    const ChildResult c = RunChild({"--child-ceres", input, fast.name, std::to_string(covBlocks)}, true);
    if (!c.ok) {
      std::fprintf(stderr, "kavrin_ceres_bench: Ceres run with covariance failed\n");
      return outcome;
    }
    full.Add(c.Num("solve") + c.Num("covariance"), c.Num("solvecpu") + c.Num("covariancecpu"));
    cov.Add(c.Num("covariance"), c.Num("covariancecpu"));
    if (covBlocks > 0) {
      std::istringstream counts(c.values.count("covarianceblocks") ? c.values.at("covarianceblocks") : "0 0");
      int done = 0, all = 0;
      counts >> done >> all;
      char text[160];
      std::snprintf(text, sizeof text, "%d of %d points (a lower bound; all in proportion: about %.0f s CPU)", done,
                    all, done > 0 ? c.Num("covariancecpu") * all / done : 0.0);
      covWhat = text;
    }
    fullPeak = std::max(fullPeak, c.peakKiB);
    if (r == 0) {
      sigmaDiff = CompareSigma(adj, c);
      sigmaCount = c.cofactors.size();
    }
  }
  const double solveRatio = Median(engSolve.cpu) / Median(fast.solve.cpu);
  const SolverTimes& dense = solvers.front();  // "dense" runs first
  const double denseRatio = Median(engSolve.cpu) / Median(dense.solve.cpu);
  const double fullRatio = Median(engTotal.cpu) / Median(full.cpu);
  const double solveWall = Median(engSolve.wall) / Median(fast.solve.wall);
  const double fullWall = Median(engTotal.wall) / Median(full.wall);
  std::printf("  ceres %s with the covariance of %s: Covariance %s, Solve + Covariance %s, peak RSS %s MiB\n",
              fast.name.c_str(), covWhat.c_str(), cov.Text().c_str(), full.Text().c_str(), MiB(fullPeak).c_str());
  // The engine's σ from its final pass against Ceres' covariance at its
  // optimum. The engine linearises at the control points' given values,
  // Ceres where the loose control priors let them move (millimetres), which
  // shifts the cofactors by up to a few 1e-4; a wrong scale or a wrong
  // inverse would be far off (gate 1e-3).
  const bool sigmaOk = sigmaDiff >= 0.0 && sigmaDiff <= 1e-3;
  std::printf("  point sigma: engine against sigma0 * sqrt(Ceres cofactor) on %zu points: %.2e relative: %s\n",
              sigmaCount, sigmaDiff, sigmaOk ? "ok" : "FAILED");
  agree = agree && sigmaOk;
  const bool targets = denseRatio <= kDenseTarget && fullRatio <= 1.0;
  std::printf(
      "  ratios engine / Ceres, CPU time: solve %.3f against DENSE_SCHUR (target %.2f), %.3f against %s, full "
      "%.3f: %s (wall clock: %.3f, %.3f)\n",
      denseRatio, kDenseTarget, solveRatio, fast.name.c_str(), fullRatio, targets ? "ok" : "MISSED", solveWall,
      fullWall);
  std::printf(
      "| %s | %zu | %zu | %d | %.2f / %.2f | %.2f / %.2f | %s | %d | %.2f / %.2f | %s %d | %.2f / %.2f | "
      "%.2f / %.2f | %s | %.3f | %.3f | %.3f |\n",
      spec.name, block.scene.photos.size(), block.scene.points.size(), passes, Median(engSolve.cpu),
      Median(engSolve.wall), Median(engTotal.cpu), Median(engTotal.wall), MiB(engPeak).c_str(), dense.iterations,
      Median(dense.solve.cpu), Median(dense.solve.wall), fast.name.c_str(), fast.iterations, Median(fast.solve.cpu),
      Median(fast.solve.wall), Median(full.cpu), Median(full.wall), MiB(fullPeak).c_str(), denseRatio, solveRatio,
      fullRatio);
  std::fflush(stdout);
  if (!opt.keep) RemoveDir(run);
  outcome.ok = agree && targets;
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--child-engine") == 0) return EngineChild(argv[2]);
  if (argc >= 4 && std::strcmp(argv[1], "--child-ceres") == 0)
    return CeresChild(argv[2], argv[3], argc >= 5 ? std::atoi(argv[4]) : 0);

  Options opt;
  bool blocksGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--smoke") {
      opt.smoke = true;
      if (!blocksGiven) opt.blocks = {"S"};
    } else if (a == "--keep") {
      opt.keep = true;
    } else if (a == "--blocks" || a == "--block") {
      const char* v = value();
      if (!v) return Usage();
      opt.blocks.clear();
      blocksGiven = true;
      std::istringstream in(v);
      for (std::string b; std::getline(in, b, ',');) {
        if (!FindBlock(b)) return Usage();
        opt.blocks.push_back(b);
      }
    } else if (a == "--covariance-sample") {
      const char* v = value();
      if (!v || std::atoi(v) < 0) return Usage();
      opt.covarianceSample = std::atoi(v);
    } else if (a == "--write") {
      const char* v = value();
      if (!v) return Usage();
      opt.writeOnly = v;
    } else if (a == "--runs") {
      const char* v = value();
      if (!v || std::atoi(v) < 1) return Usage();
      opt.runs = std::atoi(v);
    } else if (a == "--scratch") {
      const char* v = value();
      if (!v) return Usage();
      opt.scratch = v;
    } else {
      return Usage();
    }
  }
  if (!opt.writeOnly.empty()) {
    // Only the input files of the blocks, one folder each, for profiling.
    for (const std::string& b : opt.blocks) {
      const std::string dir = opt.writeOnly + "/" + b;
      kavrin_test::InputLayout layout;
      kavrin_test::InputOptions io;
      io.crlf = false;
      if (!MakeDir(dir) || !kavrin_test::WriteInputFiles(MakeBlock(*FindBlock(b)).scene, dir, layout, io)) {
        std::fprintf(stderr, "kavrin_ceres_bench: cannot write the input files in %s\n", dir.c_str());
        return 1;
      }
    }
    return 0;
  }
  if (opt.scratch.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    opt.scratch = tmp && *tmp ? tmp : "/tmp";
  }
  std::string pattern = opt.scratch + "/kavrin-bench-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    std::fprintf(stderr, "kavrin_ceres_bench: cannot create a folder in %s\n", opt.scratch.c_str());
    return 1;
  }
  const std::string root = pattern;
  std::printf("machine: %s\nscratch: %s\nCeres %s, LM, one thread; median of %d runs\n", Machine().c_str(),
              DescribeDisk(root).c_str(), CERES_VERSION_STRING, opt.smoke ? 1 : opt.runs);
  if (!opt.smoke)
    std::printf(
        "| block | photos | points | passes | engine solve s CPU / wall | engine full s CPU / wall | engine "
        "MiB | DENSE_SCHUR iterations | DENSE_SCHUR Solve s CPU / wall | faster solver, iterations | Solve s "
        "CPU / wall | Solve+Cov s CPU / wall | Ceres MiB | solve ratio (dense) | solve ratio (faster) | full "
        "ratio |\n");
  std::fflush(stdout);
  bool ok = true;
  std::map<std::string, BlockOutcome> outcomes;
  std::vector<char> ballast;
  if (opt.smoke) {
    // Touched, so it is resident: the children must not report it.
    ballast.assign(static_cast<std::size_t>(kSmokeBallastKiB) * 1024, 1);
    [[maybe_unused]] volatile char held = ballast[ballast.size() / 2];
    std::printf("holding %s MiB while the children run\n", MiB(kSmokeBallastKiB).c_str());
  }
  for (const std::string& b : opt.blocks) {
    const BlockSpec& spec = *FindBlock(b);
    const BlockOutcome outcome = RunBlock(spec, opt, root);
    outcomes[b] = outcome;
    ok = outcome.ok && ok;
    if (!opt.keep) {
      for (const char* name : kInputFiles) ::unlink((root + "/" + spec.name + "/input/" + name).c_str());
      ::rmdir((root + "/" + spec.name + "/input").c_str());
      RemoveDir(root + "/" + spec.name + "/engine");
      ::rmdir((root + "/" + spec.name).c_str());
    }
  }
  if (!opt.keep) ::rmdir(root.c_str());
  if (!opt.smoke && outcomes.count("M") && outcomes.count("XL")) {
    const BlockOutcome& m = outcomes["M"];
    const BlockOutcome& xl = outcomes["XL"];
    const double exponent = std::log(xl.engineSolveCpu / m.engineSolveCpu) /
                            std::log(static_cast<double>(xl.photos) / static_cast<double>(m.photos));
    const bool grows = exponent <= kGrowthTarget;
    std::printf("engine solve CPU time from %d to %d photos grows as photos^%.2f (target %.1f): %s\n", m.photos,
                xl.photos, exponent, kGrowthTarget, grows ? "ok" : "MISSED");
    ok = ok && grows;
  }
  return ok ? 0 : 1;
}
