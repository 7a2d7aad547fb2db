// Target detection on rendered boards (run by hand): for targets of several
// sizes and noise levels, the centres of the clean targets against the true
// ellipse centres, the codes read, wrong codes and detections where no
// target is, and the number of candidate ellipses; then the detection time
// of one 2-MP photo on one thread (wall and CPU time) and on several, with
// their results compared.
//
//   VexaTargetBench [--threads N] [--quick] [--dump FILE] [--details]
//
// --dump writes every target of every board (id, position, box) to FILE,
// so that two builds can be compared target by target; --details lists
// each wrong code and each detection where no target is, with the nearest
// target, before its board's row.
//
// A board of 1600 x 1200 pixel photos (5 µm pixels, c 20 mm, 10 m away,
// turned 15 degrees): plain dots, 16-cell and 12-cell coded targets in turn
// on a lattice, each code once, rendered with 4 x 4 rays per pixel and Gaussian grey noise.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "compute/matching/VxDetectSignalizedTargets.h"
#include "compute/matching/tests/support/TargetBoard.h"
#include "core/model/VxPhoto.h"
#include "match/features/VxDetectFeaturePoints.h"

namespace {

namespace fs = std::filesystem;
using matching_test::BoardTarget;
using matching_test::MatchCamera;
using matching_test::TargetBoard;

const MatchCamera kCamera{1600, 1200, 20.0, 0.005};
constexpr double kDistance = 10.0;  // m
// Metres on the board per pixel at the board's centre.
constexpr double kPixelOnBoard = 0.005 * kDistance / 20.0;

TargetBoard Board(double dotPixels) {
  TargetBoard board;
  board.tilt = 15.0;
  board.dot = dotPixels / 2.0 * kPixelOnBoard;
  const double step = 9.5 * board.dot;
  const double halfA = 0.5 * kCamera.width * kPixelOnBoard - 5.0 * board.dot;
  const double halfB = 0.5 * kCamera.height * kPixelOnBoard - 5.0 * board.dot;
  // Every code once on the board: a photo that shows one code twice has
  // both taken as uncoded (one of them must be misread). The 12-cell list
  // has 47 usable codes (2 ... 48); past them the 12-cell places get
  // 16-cell codes, of which there are 799 (2 ... 800).
  int k = 0, used16 = 0, used12 = 0;
  for (double b = -halfB; b <= halfB; b += step)
    for (double a = -halfA * 0.92; a <= halfA * 0.92; a += step, ++k) {
      BoardTarget t{a, b, 0, 0, 37.0 * k};
      if (k % 3 == 2 && used12 < 47) {
        t.cells = 12;
        t.code = 2 + used12++;
      } else if (k % 3 != 0 && used16 < 799) {
        t.cells = 16;
        t.code = 2 + (used16++ * 7) % 799;
      }
      board.targets.push_back(t);
    }
  board.Index();
  return board;
}

void AddNoise(ImageMap<VxBgra>& image, double sigma, unsigned seed) {
  if (sigma <= 0.0) return;
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, sigma);
  for (std::size_t i = 0; i < image.CellCount(); ++i) {
    const double g = std::clamp(image[i].g + noise(random), 0.0, 255.0);
    const auto v = static_cast<std::uint8_t>(std::lround(g));
    image[i] = VxBgra{v, v, v, 255};
  }
}

struct Tally {
  int plain = 0, coded = 0;  // targets of the board in the photo
  int plainFound = 0, codesRead = 0, wrongCodes = 0, unreadCodes = 0;
  int spuriousCoded = 0, spuriousUncoded = 0;
  double sumPlain = 0.0, sumCoded = 0.0;  // squared centre errors (px²)
  double seconds = 0.0;
};

struct Detection {
  std::vector<VxPoint> coded, uncoded;
  std::size_t ellipses = 0;  // candidates of the ellipse detection
};

// CPU time of the calling thread (s): the one-thread detection runs on it,
// and unlike the wall time it does not grow with the load of a shared
// machine.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

Detection Detect(VxPhoto& photo, int threads, double& seconds, double* cpuSeconds = nullptr) {
  fs::path file = photo.GetName().chars();
  file.replace_extension(".atimo");
  fs::remove(file);
  const VxDetectFeaturePoints::ScopedNbrCPU cpu(threads);
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ThreadCpuSeconds();
  const VxDetectSignalizedTargets targets(&photo, true);
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (cpuSeconds) *cpuSeconds = ThreadCpuSeconds() - cpuStart;
  Detection d;
  d.ellipses = targets.m_ellipses.size();
  for (const VxPoint* p = targets.m_codedTargets.First(); p; p = p->Next()) d.coded.push_back(*p);
  for (const VxPoint* p = targets.m_uncodedTargets.First(); p; p = p->Next()) d.uncoded.push_back(*p);
  return d;
}

bool Same(const std::vector<VxPoint>& a, const std::vector<VxPoint>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].GetId() != b[i].GetId() || a[i].X != b[i].X || a[i].Y != b[i].Y || a[i].Dx != b[i].Dx) return false;
  return true;
}

Tally Evaluate(VxPhoto& photo, const TargetBoard& board, const Detection& d, bool details) {
  Tally t;
  struct Truth {
    const BoardTarget* target;
    double u, v;
  };
  std::vector<Truth> truth;
  const double halfW = 0.5 * (kCamera.width - 1) * kCamera.pixel, halfH = 0.5 * (kCamera.height - 1) * kCamera.pixel;
  const double margin = 5.0 * board.dot / kPixelOnBoard * kCamera.pixel;
  for (const BoardTarget& b : board.targets) {
    double u = 0, v = 0;
    if (!matching_test::DotEllipseCentre(photo, board, b, u, v, kCamera)) continue;
    if (std::fabs(u) > halfW - margin || std::fabs(v) > halfH - margin) continue;
    truth.push_back({&b, u, v});
    ++(b.cells ? t.coded : t.plain);
  }
  const double near = 0.5 * board.dot / kPixelOnBoard * kCamera.pixel;  // half a dot radius (mm)
  auto nearest = [&](const VxPoint& p) -> const Truth* {
    const Truth* best = nullptr;
    double bestD = near;
    for (const Truth& x : truth) {
      const double dd = std::hypot(p.X - x.u, p.Y - x.v);
      if (dd < bestD) {
        bestD = dd;
        best = &x;
      }
    }
    return best;
  };
  auto squared = [](const VxPoint& p, const Truth& x) {
    const double dx = (p.X - x.u) / kCamera.pixel, dy = (p.Y - x.v) / kCamera.pixel;
    return dx * dx + dy * dy;
  };
  // A wrong code or a detection where no target is, with the target
  // nearest to it (before the board's row).
  auto detail = [&](const char* what, const VxPoint& p) {
    if (!details) return;
    const Truth* best = nullptr;
    double bestD = 1e30;
    for (const Truth& x : truth)
      if (std::hypot(p.X - x.u, p.Y - x.v) < bestD) {
        bestD = std::hypot(p.X - x.u, p.Y - x.v);
        best = &x;
      }
    const double radius = board.dot / kPixelOnBoard * kCamera.pixel;
    std::printf("   %s %u at (%.1f, %.1f) px: nearest target %d cells, code %d, %.2f dot radii away; %.1f x %.1f px\n",
                what, p.GetId(), p.X / kCamera.pixel, p.Y / kCamera.pixel, best ? best->target->cells : -1,
                best ? best->target->code : -1, bestD / radius, p.Dx, p.Dy);
  };
  for (const VxPoint& p : d.coded) {
    const Truth* x = nearest(p);
    if (!x || !(x->target->cells && static_cast<int>(p.GetId()) == x->target->code))
      detail(x ? "wrong code" : "code where no target is", p);
    if (!x) {
      ++t.spuriousCoded;
    } else if (x->target->cells && static_cast<int>(p.GetId()) == x->target->code) {
      ++t.codesRead;
      t.sumCoded += squared(p, *x);
    } else {
      ++t.wrongCodes;
    }
  }
  for (const VxPoint& p : d.uncoded) {
    const Truth* x = nearest(p);
    if (!x) detail("uncoded where no target is", p);
    if (!x) {
      ++t.spuriousUncoded;
    } else if (x->target->cells == 0) {
      ++t.plainFound;
      t.sumPlain += squared(p, *x);
    } else {
      ++t.unreadCodes;
    }
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  int threads = 8;
  bool quick = false, details = false;
  std::FILE* dump = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--threads") && i + 1 < argc)
      threads = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--quick"))
      quick = true;
    else if (!std::strcmp(argv[i], "--details"))
      details = true;
    else if (!std::strcmp(argv[i], "--dump") && i + 1 < argc && !dump) {
      dump = std::fopen(argv[++i], "w");
      if (!dump) {
        std::fprintf(stderr, "VexaTargetBench: cannot write %s\n", argv[i]);
        return 1;
      }
    } else {
      std::fprintf(stderr, "usage: VexaTargetBench [--threads N] [--quick] [--dump FILE] [--details]\n");
      return 2;
    }
  }
  const fs::path folder = fs::temp_directory_path() / ("vexa-target-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  matching_test::TestPhotoServices services;

  std::printf(
      "dot px | noise | plain found/in photo | centre rms px plain / coded | codes read/in photo | wrong codes | "
      "unread codes | spurious coded | spurious uncoded | ellipses | s | cpu s\n");
  const std::vector<double> sizes = quick ? std::vector<double>{20.0} : std::vector<double>{10.0, 20.0, 40.0};
  const std::vector<double> noises = quick ? std::vector<double>{2.0} : std::vector<double>{0.0, 2.0, 5.0};
  unsigned id = 1;
  for (double size : sizes)
    for (double noise : noises) {
      const TargetBoard board = Board(size);
      std::unique_ptr<VxPhoto> photo = matching_test::BoardPhoto(id++, folder, kCamera);
      ImageMap<VxBgra> image = matching_test::RenderBoard(*photo, board, kCamera, 4);
      AddNoise(image, noise, id);
      services.SetImage(photo.get(), image);
      double seconds = 0, cpu = 0;
      const Detection d = Detect(*photo, 1, seconds, &cpu);
      const Tally t = Evaluate(*photo, board, d, details);
      if (dump)
        for (const std::vector<VxPoint>* list : {&d.coded, &d.uncoded})
          for (const VxPoint& p : *list)
            std::fprintf(dump, "%g %g %u %.17g %.17g %.9g %.9g %.9g\n", size, noise, p.GetId(), p.X, p.Y, p.Dx, p.Dy,
                         p.Dz);
      std::printf(
          "%6.0f | %5.1f | %5d / %-5d | %6.4f / %6.4f | %5d / %-5d | %5d | %5d | %5d | %5d | %5zu | %.2f | %.2f\n",
          size, noise, t.plainFound, t.plain, t.plainFound ? std::sqrt(t.sumPlain / t.plainFound) : 0.0,
          t.codesRead ? std::sqrt(t.sumCoded / t.codesRead) : 0.0, t.codesRead, t.coded, t.wrongCodes, t.unreadCodes,
          t.spuriousCoded, t.spuriousUncoded, d.ellipses, seconds, cpu);
      std::fflush(stdout);
      if (size == 20.0 && noise == 2.0) {
        double many = 0;
        const Detection again = Detect(*photo, threads, many);
        std::printf("2-MP photo, dot 20 px, noise 2: %.2f s on 1 thread, %.2f s on %d threads, results %s\n", seconds,
                    many, threads,
                    Same(d.coded, again.coded) && Same(d.uncoded, again.uncoded) ? "equal" : "DIFFERENT");
      }
    }
  fs::remove_all(folder);
  if (dump && std::fclose(dump) != 0) {
    std::fprintf(stderr, "VexaTargetBench: writing the dump failed\n");
    return 1;
  }
  return 0;
}
