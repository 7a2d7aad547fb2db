// The feature detector against OpenCV 4's SIFT with the same parameters
// (cv::SIFT::create(0, 3, 0.02, 10, 1.6)) on the same 8-bit grey images.
//
//   VexaMatchDetectBench [--big] [image files...]
//
// For rendered textured scenes of 1, 3 and 6 megapixels and for the files
// named, it prints seconds per megapixel (detection and descriptors, median
// of three runs, one thread and all cores) and the keypoint counts; times
// are compared where the counts differ by at most 25 %. For pairs rendered
// from one texture under known transformations (rotations, scalings, a
// tilt, blur, noise, gamma) it prints the repeatability of both detectors:
// keypoints whose mapped position lies within 1.5 px of a keypoint of the
// other image with a sigma within a factor sqrt(2), over the smaller count.
// --big detects on one render of 50 megapixels, with the normal and with
// the large memory budget, and prints the peak resident memory against
// 1.1 x (the scale-space estimate + 8 bytes per pixel).
//
// The thread count of our detector comes from "NbrCPU" in a private,
// temporary settings folder; the user's settings are not touched.
// Exit status: 0, or 2 when an image file cannot be read or an argument is
// wrong.

#include "VxBenchScene.h"
#include "core/base/VxParallelFor.h"
#include "core/base/VxRand.h"
#include "match/features/VxDetectFeaturePoints.h"
#include "match/maps/VxLargeBuffer.h"
#include "platform/registry/CRegistry.h"

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vxbench;

Grey Blurred(const Grey& in, double sigma) {
  const int r = static_cast<int>(std::ceil(3 * sigma));
  std::vector<double> k(static_cast<std::size_t>(2 * r + 1));
  double sum = 0;
  for (int i = -r; i <= r; ++i) sum += k[static_cast<std::size_t>(i + r)] = std::exp(-i * i / (2 * sigma * sigma));
  for (double& v : k) v /= sum;
  std::vector<double> tmp(in.pixels.size());
  Grey out = in;
  ForRows(in.height, [&](int y) {
    for (int x = 0; x < in.width; ++x) {
      double s = 0;
      for (int i = -r; i <= r; ++i)
        s += k[static_cast<std::size_t>(i + r)] *
             in.pixels[static_cast<std::size_t>(y) * in.width + std::clamp(x + i, 0, in.width - 1)];
      tmp[static_cast<std::size_t>(y) * in.width + x] = s;
    }
  });
  ForRows(in.height, [&](int y) {
    for (int x = 0; x < in.width; ++x) {
      double s = 0;
      for (int i = -r; i <= r; ++i)
        s += k[static_cast<std::size_t>(i + r)] *
             tmp[static_cast<std::size_t>(std::clamp(y + i, 0, in.height - 1)) * in.width + x];
      out.pixels[static_cast<std::size_t>(y) * in.width + x] =
          static_cast<std::uint8_t>(std::clamp(std::lround(s), 0L, 255L));
    }
  });
  return out;
}

Grey Noisy(const Grey& in, double sigma) {
  Grey out = in;
  VxSrand(99);
  for (std::uint8_t& p : out.pixels) {
    const double u1 = (VxRand() + 1.0) / (VX_RAND_MAX + 2.0), u2 = VxRand() / double(VX_RAND_MAX);
    const double n = sigma * std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2);
    p = static_cast<std::uint8_t>(std::clamp(std::lround(p + n), 0L, 255L));
  }
  return out;
}

Grey Gamma(const Grey& in, double gamma) {
  Grey out = in;
  for (std::uint8_t& p : out.pixels) p = static_cast<std::uint8_t>(std::lround(255.0 * std::pow(p / 255.0, gamma)));
  return out;
}

// ---------------------------------------------------------------- detectors

// A keypoint in row-down pixel coordinates with its sigma.
struct Point {
  double x, y, sigma;
};

void SetOurThreads(int threads) {
  CRegistry().SaveKey("Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo\\Settings", "NbrCPU",
                      VxRegText(std::to_string(threads)));
}

std::vector<Point> OursOnce(const Grey& g, double& seconds) {
  // The grey value in blue, green and red: the detector's grey is the same byte.
  std::vector<std::uint8_t> bgra(g.pixels.size() * 4);
  for (std::size_t i = 0; i < g.pixels.size(); ++i) {
    bgra[4 * i] = bgra[4 * i + 1] = bgra[4 * i + 2] = g.pixels[i];
    bgra[4 * i + 3] = 255;
  }
  const VxBgraView view(bgra.data(), g.width, g.height, 4 * static_cast<std::ptrdiff_t>(g.width));
  std::vector<KeypointN> out;
  const auto start = std::chrono::steady_clock::now();
  { VxDetectFeaturePoints detector(&view, 0, &out, false, false, false); }
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::vector<Point> points;
  for (const KeypointN& k : out) points.push_back({k.m_X - 0.5, g.height - k.m_Y - 0.5, k.m_Scale});
  return points;
}

std::vector<Point> OpenCvOnce(const Grey& g, double& seconds) {
  const cv::Mat image(g.height, g.width, CV_8UC1, const_cast<std::uint8_t*>(g.pixels.data()));
  cv::Ptr<cv::SIFT> sift = cv::SIFT::create(0, 3, 0.02, 10, 1.6);
  std::vector<cv::KeyPoint> keypoints;
  cv::Mat descriptors;
  const auto start = std::chrono::steady_clock::now();
  sift->detectAndCompute(image, cv::noArray(), keypoints, descriptors);
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::vector<Point> points;
  for (const cv::KeyPoint& k : keypoints) points.push_back({k.pt.x, k.pt.y, k.size / 2.0});
  return points;
}

struct Timing {
  double seconds = 0;  // median of three
  std::size_t count = 0;
};

template <class Detector>
Timing Median3(Detector detect, const Grey& g) {
  std::array<double, 3> s{};
  std::size_t count = 0;
  for (double& t : s) count = detect(g, t).size();
  std::sort(s.begin(), s.end());
  return {s[1], count};
}

// Points at one place (several orientations) count once.
std::vector<Point> Distinct(std::vector<Point> p) {
  std::sort(p.begin(), p.end(), [](const Point& a, const Point& b) {
    return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.sigma < b.sigma;
  });
  p.erase(std::unique(p.begin(), p.end(),
                      [](const Point& a, const Point& b) { return a.x == b.x && a.y == b.y && a.sigma == b.sigma; }),
          p.end());
  return p;
}

// Repeatability of a detector between image a and image b = H(a).
double Repeatability(const std::vector<Point>& a, const std::vector<Point>& b, const Homography& H, int wa, int ha,
                     int wb, int hb) {
  const Homography back = H.Inverse();
  std::vector<Point> inA, inB;  // points that lie in the other image too
  for (const Point& p : a) {
    double u, v;
    H.Apply(p.x, p.y, u, v);
    if (u >= 0 && v >= 0 && u <= wb - 1 && v <= hb - 1) inA.push_back({u, v, p.sigma * H.Scale(p.x, p.y)});
  }
  for (const Point& p : b) {
    double u, v;
    back.Apply(p.x, p.y, u, v);
    if (u >= 0 && v >= 0 && u <= wa - 1 && v <= ha - 1) inB.push_back(p);
  }
  const std::size_t n = std::min(inA.size(), inB.size());
  if (n == 0) return 0.0;
  // Grid of b's points, 4 px cells.
  const int cw = (wb + 3) / 4 + 1;
  std::vector<std::vector<int>> grid(static_cast<std::size_t>(cw) * ((hb + 3) / 4 + 1));
  for (std::size_t i = 0; i < inB.size(); ++i)
    grid[static_cast<std::size_t>(int(inB[i].y / 4) * cw + int(inB[i].x / 4))].push_back(static_cast<int>(i));
  std::size_t repeated = 0;
  for (const Point& p : inA) {
    bool found = false;
    for (int gy = int(p.y / 4) - 1; gy <= int(p.y / 4) + 1 && !found; ++gy)
      for (int gx = int(p.x / 4) - 1; gx <= int(p.x / 4) + 1 && !found; ++gx) {
        if (gx < 0 || gy < 0 || gx >= cw || gy * cw + gx >= static_cast<int>(grid.size())) continue;
        for (int i : grid[static_cast<std::size_t>(gy * cw + gx)]) {
          const Point& q = inB[static_cast<std::size_t>(i)];
          const double ratio = q.sigma / p.sigma;
          if (std::hypot(q.x - p.x, q.y - p.y) <= 1.5 && ratio <= std::sqrt(2.0) && ratio >= 1 / std::sqrt(2.0)) {
            found = true;
            break;
          }
        }
      }
    repeated += found;
  }
  return std::min(1.0, static_cast<double>(repeated) / static_cast<double>(n));
}

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// ---------------------------------------------------------------- the runs

int g_Cores = 1;

void PrintTimingHeader() {
  std::printf("%-22s %6s | %8s %8s | %8s %8s | %7s %7s | %s\n", "image", "MP", "ours 1t", "cv 1t", "ours all", "cv all",
              "n ours", "n cv", "time per MP");
}

bool TimeImage(const std::string& name, const Grey& g) {
  const double mp = g.Megapixels();
  SetOurThreads(1);
  const Timing o1 = Median3(OursOnce, g);
  cv::setNumThreads(1);
  const Timing c1 = Median3(OpenCvOnce, g);
  SetOurThreads(g_Cores);
  const Timing oa = Median3(OursOnce, g);
  cv::setNumThreads(g_Cores);
  const Timing ca = Median3(OpenCvOnce, g);
  const double ratio = static_cast<double>(o1.count) / std::max<std::size_t>(c1.count, 1);
  const bool compared = ratio >= 0.75 && ratio <= 1.25;
  const bool met = o1.seconds <= c1.seconds && oa.seconds <= ca.seconds;
  std::printf("%-22s %6.2f | %8.3f %8.3f | %8.3f %8.3f | %7zu %7zu | %s\n", name.c_str(), mp, o1.seconds / mp,
              c1.seconds / mp, oa.seconds / mp, ca.seconds / mp, o1.count, c1.count,
              !compared ? "counts differ > 25 %, not compared"
              : met     ? "ours <= OpenCV"
                        : "ours SLOWER");
  std::fflush(stdout);
  return !compared || met;
}

bool RunPairs() {
  const int size = 1024;
  const Scene scene(3 * size, 3 * size, 4242);
  const double c = (size - 1) / 2.0, ox = size, oy = size;
  const Grey a = Render(scene, size, size, Homography(), ox, oy);
  struct Pair {
    const char* name;
    Homography H;
    Grey b;
  };
  Homography tilt;
  {
    // A perspective tilt about the centre.
    const double t[9] = {0.9, 0.08, 0, 0.02, 0.95, 0, 1.5e-4, 0.8e-4, 1};
    Homography toOrigin = Homography::Similarity(0, 1, 0, 0), fromOrigin;
    toOrigin.h[2] = -c;
    toOrigin.h[5] = -c;
    fromOrigin.h[2] = c;
    fromOrigin.h[5] = c;
    auto mul = [](const Homography& p, const Homography& q) {
      Homography r;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          r.h[3 * i + j] = 0;
          for (int k = 0; k < 3; ++k) r.h[3 * i + j] += p.h[3 * i + k] * q.h[3 * k + j];
        }
      return r;
    };
    Homography mid;
    std::copy(t, t + 9, mid.h);
    tilt = mul(fromOrigin, mul(mid, toOrigin));
  }
  std::vector<Pair> pairs;
  auto geometric = [&](const char* name, const Homography& H) {
    pairs.push_back({name, H, Render(scene, size, size, H, ox, oy)});
  };
  geometric("rotation 30", Homography::Similarity(M_PI / 6, 1.0, c, c));
  geometric("rotation 90", Homography::Similarity(M_PI / 2, 1.0, c, c));
  geometric("scale 0.7", Homography::Similarity(0, 0.7, c, c));
  geometric("scale 1.4", Homography::Similarity(0, 1.4, c, c));
  geometric("tilt", tilt);
  pairs.push_back({"blur 1", Homography(), Blurred(a, 1.0)});
  pairs.push_back({"noise 4", Homography(), Noisy(a, 4.0)});
  pairs.push_back({"gamma 0.7", Homography(), Gamma(a, 0.7)});

  SetOurThreads(g_Cores);
  cv::setNumThreads(g_Cores);
  double t = 0;
  const std::vector<Point> ourA = Distinct(OursOnce(a, t)), cvA = Distinct(OpenCvOnce(a, t));
  std::printf(
      "\nrepeatability on %d x %d pairs (position within 1.5 px, sigma within sqrt 2, over the smaller count)\n", size,
      size);
  std::printf("%-12s | %8s %8s | %7s %7s | %s\n", "pair", "ours", "OpenCV", "n ours", "n cv", "");
  bool all = true;
  for (const Pair& p : pairs) {
    const std::vector<Point> ourB = Distinct(OursOnce(p.b, t)), cvB = Distinct(OpenCvOnce(p.b, t));
    const double ro = Repeatability(ourA, ourB, p.H, size, size, size, size);
    const double rc = Repeatability(cvA, cvB, p.H, size, size, size, size);
    all = all && ro >= rc;
    std::printf("%-12s | %8.3f %8.3f | %7zu %7zu | %s\n", p.name, ro, rc, ourB.size(), cvB.size(),
                ro >= rc ? "ours >= OpenCV" : "ours LOWER");
    std::fflush(stdout);
  }
  return all;
}

void RunBig() {
  const int w = 8660, h = 5774;  // 50.0 MP
  std::printf("rendering %d x %d ...\n", w, h);
  std::fflush(stdout);
  const Scene scene(w, h, 5050);
  // Rendered straight into the BGRA buffer: 4 bytes per pixel.
  std::vector<std::uint8_t> bgra(static_cast<std::size_t>(w) * h * 4);
  ForRows(h, [&](int y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = bgra.data() + (static_cast<std::size_t>(y) * w + x) * 4;
      p[0] = p[1] = p[2] = static_cast<std::uint8_t>(std::clamp(std::lround(scene.Value(x, y)), 0L, 255L));
      p[3] = 255;
    }
  });
  SetOurThreads(g_Cores);
  const VxBgraView view(bgra.data(), w, h, 4 * static_cast<std::ptrdiff_t>(w));
  // The normal budget first: the peak after the large budget's run (a
  // larger scale space) is then that run's own.
  for (bool large : {false, true}) {
    int oMin = -1, O = 0;
    VxDetectFeaturePoints::ChooseOctaves(w, h, large, oMin, O);
    const double estimate = static_cast<double>(EstimateScaleSpaceBytes(w, h, O, oMin, -1, 4));
    std::vector<KeypointN> out;
    const long before = PeakRssKb();
    const auto start = std::chrono::steady_clock::now();
    { VxDetectFeaturePoints detector(&view, 0, &out, false, false, large); }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double peak = PeakRssKb() * 1024.0;
    const double bound = 1.1 * (estimate + 8.0 * w * h);
    std::printf(
        "50 MP, %s budget: first octave %d, %d octaves, %zu keypoints, %.1f s; estimate %.2f GB; peak RSS "
        "%.2f GB (%.2f GB before), bound %.2f GB: %s\n",
        large ? "large" : "normal", oMin, O, out.size(), seconds, estimate / 1e9, peak / 1e9, before * 1024.0 / 1e9,
        bound / 1e9, peak <= bound ? "within" : "ABOVE");
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool big = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--big")
      big = true;
    else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "usage: VexaMatchDetectBench [--big] [image files...]\n");
      return 2;
    } else
      files.push_back(arg);
  }
  std::vector<Grey> images;
  for (const std::string& file : files) {
    Grey g;
    if (!ReadGrey(file, g)) {
      std::fprintf(stderr, "VexaMatchDetectBench: cannot read the image %s\n", file.c_str());
      return 2;
    }
    images.push_back(std::move(g));
  }

  // A private settings folder for "NbrCPU".
  char folder[] = "/tmp/vexa-detect-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    std::perror("VexaMatchDetectBench: temporary folder");
    return 2;
  }
  setenv("VEXA_REGISTRY_DIR", folder, 1);
  g_Cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  if (big) {
    RunBig();
  } else {
    std::printf("seconds per megapixel, median of 3; %d cores; OpenCV %s\n", g_Cores, CV_VERSION);
    PrintTimingHeader();
    bool met = true;
    struct Size {
      const char* name;
      int w, h;
    };
    for (const Size& s :
         {Size{"scene 1 MP", 1152, 864}, Size{"scene 3 MP", 2000, 1500}, Size{"scene 6 MP", 3000, 2000}}) {
      const Scene scene(s.w, s.h, 1000 + s.w);
      met = TimeImage(s.name, Render(scene, s.w, s.h, Homography(), 0, 0)) && met;
    }
    for (std::size_t i = 0; i < images.size(); ++i)
      met = TimeImage(std::filesystem::path(files[i]).filename().string(), images[i]) && met;
    const bool repeat = RunPairs();
    std::printf("\ntargets: time %s, repeatability %s\n", met ? "met" : "MISSED", repeat ? "met" : "MISSED");
  }
  std::filesystem::remove_all(folder);
  return 0;
}
