// The dense descriptors of a photo against OpenCV 4 on rendered scenes of
// 1, 3 and 6 megapixels (and on any 8-bit image files named).
//
//   VexaMatchDenseBench [--big] [image files...]
//
// For each image it prints the median of three runs, on one thread and on
// every core, of:
//   - the DAISY field's layers (on-demand Compute) against the same
//     pipeline made of OpenCV's filters (sepFilter2D with the same kernels,
//     replicated borders), and the largest difference of the two maps;
//   - on-demand descriptors at random positions and orientations (ns each);
//   - the dense field (1-megapixel images only: 800 bytes per pixel);
//   - MSER regions against cv::MSER (delta 2, the same area bounds, both
//     polarities; ours runs the two polarities on two threads);
//   - the FAST-9 test against cv::FAST without suppression (the corner
//     lists must be equal);
//   - the sub-pixel refinement of those corners against cv::cornerSubPix
//     (window 5 x 5, 20 steps, 0.03; the positions must agree to 1e-3 px);
//   - the whole set (regions, corners and DAISY field).
// --big adds a 24-megapixel render: the DAISY layers with the bytes they
// commit, and the dense field refused under a 4 GB commit limit.
// Exit status: 0; 1 when an agreement check fails; 2 for a wrong argument
// or an unreadable file.

#include "VxBenchScene.h"
#include "core/base/VxParallelFor.h"
#include "match/dense/VexaDaisyDescriptor.h"
#include "match/dense/VexaDenseDescriptors.h"
#include "match/dense/VxDaisyEngine.h"
#include "match/dense/VxDaisyFilters.h"
#include "match/dense/VxImageCornerDetector.h"
#include "match/dense/VxMser.h"
#include "match/maps/VxLargeBuffer.h"

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vxbench;

const int kAllThreads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

double Seconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Median of three runs on the given thread count (ours and OpenCV's).
double Median3(int threads, const std::function<void()>& run) {
  VxSetParallelCount(threads);
  cv::setNumThreads(threads);
  double t[3];
  for (double& s : t) s = Seconds(run);
  std::sort(t, t + 3);
  return t[1];
}

ImageMap<unsigned char> ByteMap(const Grey& g) {
  ImageMap<unsigned char> map(g.width, g.height, false);
  std::copy(g.pixels.begin(), g.pixels.end(), map.GetData());
  return map;
}

ImageMap<VxBgra> Colour(const Grey& g) {
  ImageMap<VxBgra> map(g.width, g.height, false);
  for (std::size_t i = 0; i < g.pixels.size(); ++i) map[i] = VxBgra{g.pixels[i], g.pixels[i], g.pixels[i], 255};
  return map;
}

cv::Mat AsMat(const ImageMap<unsigned char>& map) {
  return cv::Mat(map.GetHeight(), map.GetWidth(), CV_8UC1, const_cast<unsigned char*>(map.GetData()));
}

// The DAISY layers made of OpenCV's filters: ring[r][l] is layer l smoothed
// to ring r.
struct ReferenceLayers {
  std::vector<cv::Mat> ring[3];
};

cv::Mat KernelMat(const std::vector<float>& k) { return cv::Mat(k, true).reshape(1, 1); }

void Smooth(const cv::Mat& in, cv::Mat& out, const cv::Mat& k) {
  cv::sepFilter2D(in, out, CV_32F, k, k, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
}

ReferenceLayers OpenCvLayers(const ImageMap<unsigned char>& grey) {
  const int w = grey.GetWidth(), h = grey.GetHeight();
  cv::Mat f, s;
  AsMat(grey).convertTo(f, CV_32F, 1.0 / 255.0);
  Smooth(f, s, KernelMat(VxDaisyKernel(0.5, 5)));
  std::vector<cv::Mat> layers(8);
  for (cv::Mat& l : layers) l.create(h, w, CV_32F);
  const float c[8] = {1, 0.70710678f, 0, -0.70710678f, -1, -0.70710678f, 0, 0.70710678f};
  const float sn[8] = {0, 0.70710678f, 1, 0.70710678f, 0, -0.70710678f, -1, -0.70710678f};
  cv::parallel_for_(cv::Range(0, h), [&](const cv::Range& rows) {
    for (int y = rows.start; y < rows.end; ++y) {
      const float* r = s.ptr<float>(y);
      const float* up = s.ptr<float>(std::max(y - 1, 0));
      const float* down = s.ptr<float>(std::min(y + 1, h - 1));
      for (int x = 0; x < w; ++x) {
        const float dx = x == 0 ? r[1] - r[0] : x == w - 1 ? r[x] - r[x - 1] : (r[x + 1] - r[x - 1]) * 0.5f;
        const float dy = y == 0 ? down[x] - r[x] : y == h - 1 ? r[x] - up[x] : (down[x] - up[x]) * 0.5f;
        for (int l = 0; l < 8; ++l)
          layers[static_cast<std::size_t>(l)].ptr<float>(y)[x] = std::max(0.0f, c[l] * dx + sn[l] * dy);
      }
    }
  });
  ReferenceLayers ref;
  const cv::Mat base = KernelMat(VxDaisyKernel(std::sqrt(1.6 * 1.6 - 0.25)));
  const cv::Mat k1 = KernelMat(VxDaisyKernel(2.5)), k2 = KernelMat(VxDaisyKernel(std::sqrt(25.0 - 6.25))),
                k3 = KernelMat(VxDaisyKernel(std::sqrt(56.25 - 25.0)));
  for (int r = 0; r < 3; ++r) ref.ring[r].resize(8);
  for (int l = 0; l < 8; ++l) {
    cv::Mat b;
    Smooth(layers[static_cast<std::size_t>(l)], b, base);
    Smooth(b, ref.ring[0][static_cast<std::size_t>(l)], k1);
    Smooth(ref.ring[0][static_cast<std::size_t>(l)], ref.ring[1][static_cast<std::size_t>(l)], k2);
    Smooth(ref.ring[1][static_cast<std::size_t>(l)], ref.ring[2][static_cast<std::size_t>(l)], k3);
  }
  return ref;
}

// Largest difference between our maps and OpenCV's, read through the
// unnormalised descriptor at whole pixels and orientation 0: the centre
// samples ring 0 at the pixel, point 0 of ring r the map of ring r 5 (r + 1)
// pixels to the right.
double LayerDifference(const VexaDaisyDescriptor& field, const ReferenceLayers& ref) {
  const int w = field.GetXWidth(), h = field.GetYHeight();
  double largest = 0.0;
  VxSrand(5);
  for (int i = 0; i < 2000; ++i) {
    const int x = 20 + VxRand() % std::max(1, w - 60), y = 20 + VxRand() % std::max(1, h - 40);
    float* d = field.getUnnormalizedDescriptor(x, y, 0, 16);
    for (int l = 0; l < 8; ++l) {
      largest = std::max(largest, double(std::fabs(d[l] - ref.ring[0][static_cast<std::size_t>(l)].at<float>(y, x))));
      for (int r = 0; r < 3; ++r)
        largest = std::max(largest,
                           double(std::fabs(d[8 * (1 + 8 * r) + l] -
                                            ref.ring[r][static_cast<std::size_t>(l)].at<float>(y, x + 5 * (r + 1)))));
    }
    VexaDaisyDescriptor::freeDescriptor(d);
  }
  return largest;
}

void Row(const char* what, double ours1, double ref1, double oursN, double refN, const std::string& note) {
  auto cell = [](double v) {
    char text[32];
    if (v < 0) return std::string("-");
    std::snprintf(text, sizeof text, "%.3f", v);
    return std::string(text);
  };
  std::printf("| %s | %s | %s | %s | %s | %s |\n", what, cell(ours1).c_str(), cell(ref1).c_str(), cell(oursN).c_str(),
              cell(refN).c_str(), note.c_str());
  std::fflush(stdout);
}

bool RunImage(const std::string& name, const Grey& g) {
  bool ok = true;
  const double mp = g.Megapixels();
  const ImageMap<unsigned char> grey = ByteMap(g);
  const ImageMap<VxBgra> colour = Colour(g);
  const VxBgraView view(colour);
  std::printf("\n%s: %d x %d (%.2f MP); seconds per megapixel, median of 3; 1 thread and %d threads\n\n", name.c_str(),
              g.width, g.height, mp, kAllThreads);
  std::printf("| step | ours 1t | OpenCV 1t | ours %dt | OpenCV %dt | notes |\n| --- | --- | --- | --- | --- | --- |\n",
              kAllThreads, kAllThreads);

  // DAISY layers.
  auto ours = [&] { VexaDaisyDescriptor d(grey, VexaDaisyDescriptor::eOnDemand); };
  auto reference = [&] { OpenCvLayers(grey); };
  const double l1 = Median3(1, ours) / mp, r1 = Median3(1, reference) / mp;
  const double lN = Median3(kAllThreads, ours) / mp, rN = Median3(kAllThreads, reference) / mp;
  const VexaDaisyDescriptor field(grey, VexaDaisyDescriptor::eOnDemand);
  const double diff = LayerDifference(field, OpenCvLayers(grey));
  ok = ok && diff < 1e-4;
  char note[160];
  std::snprintf(note, sizeof note, "largest map difference %.2g", diff);
  Row("DAISY layers", l1, r1, lN, rN, note);

  // On-demand descriptors: ns each.
  const int fetches = 200000;
  auto fetch = [&] {
    VxParallelFor(VxGetParallelCount(), fetches, [&](std::ptrdiff_t b, std::ptrdiff_t e) {
      float d[200];
      unsigned state = static_cast<unsigned>(b) * 2654435761u + 1u;
      for (std::ptrdiff_t i = b; i < e; ++i) {
        state = state * 1664525u + 1013904223u;
        const double x = (state >> 8) % 100000 / 100000.0 * g.width;
        state = state * 1664525u + 1013904223u;
        const double y = (state >> 8) % 100000 / 100000.0 * g.height;
        field.getDescriptorInto(d, x, y, static_cast<int>(state % 360));
      }
    });
  };
  Row("on-demand descriptor, random (ns)", Median3(1, fetch) / fetches * 1e9, -1,
      Median3(kAllThreads, fetch) / fetches * 1e9, -1, "random positions and orientations");
  // Along rows, as dense matching walks its lines: one orientation per row.
  auto walk = [&] {
    VxParallelFor(VxGetParallelCount(), fetches, [&](std::ptrdiff_t b, std::ptrdiff_t e) {
      float d[200];
      for (std::ptrdiff_t i = b; i < e; ++i) {
        const std::ptrdiff_t row = i / 1000, step = i % 1000;
        field.getDescriptorInto(d, 20.0 + 0.7 * step, 20.0 + (row * 37) % (g.height - 40),
                                static_cast<int>(row * 7 % 360));
      }
    });
  };
  Row("on-demand descriptor, along rows (ns)", Median3(1, walk) / fetches * 1e9, -1,
      Median3(kAllThreads, walk) / fetches * 1e9, -1, "steps of 0.7 px");

  if (mp < 1.5) {
    auto dense = [&] { VexaDaisyDescriptor d(grey, VexaDaisyDescriptor::eDenseField); };
    Row("DAISY dense field", Median3(1, dense) / mp, -1, Median3(kAllThreads, dense) / mp, -1, "800 bytes per pixel");
  }

  // MSER.
  std::size_t ours4 = 0, ours8 = 0, cvCount = 0;
  auto mser = [&] {
    std::vector<VxMserDescriptor> msr4, msr8;
    VxMser().Calc(view, msr4, msr8);
    ours4 = msr4.size();
    ours8 = msr8.size();
  };
  const double area = double(g.width) * g.height;
  auto cvMser = [&] {
    auto detector = cv::MSER::create(2, static_cast<int>(area * 0.0001), static_cast<int>(area * 0.5), 0.5, 0.33);
    std::vector<std::vector<cv::Point>> regions;
    std::vector<cv::Rect> boxes;
    detector->detectRegions(AsMat(grey), regions, boxes);
    cvCount = regions.size();
  };
  const double m1 = Median3(1, mser) / mp, c1 = Median3(1, cvMser) / mp;
  const double mN = Median3(kAllThreads, mser) / mp, cN = Median3(kAllThreads, cvMser) / mp;
  std::snprintf(note, sizeof note, "regions ours %zu bright + %zu dark, OpenCV %zu", ours4, ours8, cvCount);
  Row("MSER", m1, c1, mN, cN, note);

  // FAST-9 without suppression.
  std::vector<VxIntPt2d> corners;
  std::vector<cv::KeyPoint> keypoints;
  auto fast = [&] { corners = VxDetectFast9Corners(grey.GetData(), g.width, g.height, g.width, 25); };
  auto cvFast = [&] { cv::FAST(AsMat(grey), keypoints, 25, false, cv::FastFeatureDetector::TYPE_9_16); };
  const double f1 = Median3(1, fast) / mp, cf1 = Median3(1, cvFast) / mp;
  const double fN = Median3(kAllThreads, fast) / mp, cfN = Median3(kAllThreads, cvFast) / mp;
  std::vector<VxIntPt2d> expected;
  for (const cv::KeyPoint& k : keypoints) expected.emplace_back(int(k.pt.x), int(k.pt.y));
  std::sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  const bool sameCorners = expected == corners;
  ok = ok && sameCorners;
  std::snprintf(note, sizeof note, "%zu corners, %s", corners.size(), sameCorners ? "equal lists" : "LISTS DIFFER");
  Row("FAST-9 (threshold 25)", f1, cf1, fN, cfN, note);

  // Sub-pixel refinement of those corners.
  std::vector<float> points;
  std::vector<cv::Point2f> cvPoints;
  auto refine = [&] {
    points.clear();
    for (const VxIntPt2d& p : corners) {
      points.push_back(float(p.x));
      points.push_back(float(p.y));
    }
    VxFindCornerSubPix(grey, points.data(), static_cast<int>(corners.size()), 5, -1, 20, 0.03f);
  };
  auto cvRefine = [&] {
    cvPoints.clear();
    for (const VxIntPt2d& p : corners) cvPoints.emplace_back(float(p.x), float(p.y));
    cv::cornerSubPix(AsMat(grey), cvPoints, cv::Size(5, 5), cv::Size(-1, -1),
                     cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03f));
  };
  const double s1 = Median3(1, refine) / mp, cs1 = Median3(1, cvRefine) / mp;
  const double sN = Median3(kAllThreads, refine) / mp, csN = Median3(kAllThreads, cvRefine) / mp;
  // Agreement to 1e-3 px: ill-conditioned neighbourhoods (nearly straight
  // edges) let rounding differences grow through the steps, so a few
  // corners in a thousand may end elsewhere.
  std::size_t apart = 0;
  for (std::size_t i = 0; i < cvPoints.size(); ++i)
    apart += std::max(std::fabs(points[2 * i] - cvPoints[i].x), std::fabs(points[2 * i + 1] - cvPoints[i].y)) > 1e-3f;
  ok = ok && apart * 1000 <= cvPoints.size() * 2;
  std::snprintf(note, sizeof note, "%zu of %zu apart by more than 0.001 px", apart, cvPoints.size());
  Row("corner refinement", s1, cs1, sN, csN, note);

  auto all = [&] {
    VexaDenseDescriptors set;
    set.CalcDescriptors(view, true, true, true);
  };
  Row("whole set (regions, corners, DAISY)", Median3(1, all) / mp, -1, Median3(kAllThreads, all) / mp, -1, "");
  VxSetParallelCount(kAllThreads);
  return ok;
}

void RunBig() {
  const Scene scene(6000, 4000, 77);
  const Grey g = Render(scene, 6000, 4000, Homography(), 0, 0);
  const ImageMap<unsigned char> grey = ByteMap(g);
  VxSetParallelCount(kAllThreads);
  std::size_t committed = 0;
  const double t = Seconds([&] {
    VexaDaisyDescriptor field(grey, VexaDaisyDescriptor::eOnDemand);
    committed = VxLargeBufferCommitted();
  });
  std::printf("\n24 MP (6000 x 4000): DAISY layers %.2f s on %d threads, %.0f MB committed (%.0f bytes per pixel)\n", t,
              kAllThreads, committed / 1e6, committed / 24e6);
  VxSetLargeBufferCommitLimit(std::size_t{4} << 30);
  VexaDaisyDescriptor dense(grey, VexaDaisyDescriptor::eDenseField);
  std::printf("dense field under a 4 GB limit: %s (it needs %.1f GB)\n", dense.IsValid() ? "COMPUTED" : "refused",
              VxDaisyEngine::BudgetFor(6000, 4000, true).Total() / 1e9);
  VxSetLargeBufferCommitLimit(0);
}

}  // namespace

int main(int argc, char** argv) {
  bool big = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--big") {
      big = true;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "usage: VexaMatchDenseBench [--big] [image files...]\n");
      return 2;
    } else {
      files.push_back(arg);
    }
  }
  bool ok = true;
  struct Size {
    const char* name;
    int w, h;
  };
  // Every file is read before the first run.
  std::vector<Grey> images(files.size());
  for (std::size_t i = 0; i < files.size(); ++i)
    if (!ReadGrey(files[i], images[i])) {
      std::fprintf(stderr, "VexaMatchDenseBench: cannot read %s\n", files[i].c_str());
      return 2;
    }
  for (const Size& s :
       {Size{"scene 1 MP", 1152, 864}, Size{"scene 3 MP", 2048, 1536}, Size{"scene 6 MP", 3000, 2000}}) {
    const Scene scene(s.w, s.h, 17);
    ok = RunImage(s.name, Render(scene, s.w, s.h, Homography(), 0, 0)) && ok;
  }
  for (std::size_t i = 0; i < files.size(); ++i) ok = RunImage(files[i], images[i]) && ok;
  if (big) RunBig();
  if (!ok) std::printf("\nAn agreement check FAILED.\n");
  return ok ? 0 : 1;
}
