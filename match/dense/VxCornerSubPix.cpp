/*
 * Moves corner points to sub-pixel positions and thins a corner list to one corner per pixel cell.
 * VxRefineCornersSubPix copies the positions into a float array, has VxFindCornerSubPix refine it
 * in place, then sorts by CellKey and drops duplicates. Refinement seeks the point whose offset to
 * each window pixel is at right angles to the gradient there, a weighted least-squares problem in
 * two unknowns that RefinePoint solves anew around each estimate. Tasks share the image and the
 * weights, but each has its own patch and range of points.
 */
#include "match/dense/VxImageCornerDetector.h"

#include "core/base/VxDebugOutput.h"
#include "core/base/VxProfiler.h"
#include "match/features/VxScaleSpaceFilters.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// Half of 5 means an 11 x 11 window and a 13 x 13 patch, and needs an image of at least 15 x 15
// pixels.
constexpr int kHalfWindow = 5;
constexpr int kIterations = 20;
constexpr float kEpsilon = 0.03f;
constexpr int kPointsPerTask = 64;

// The patch of side n centred on (cx, cy), bilinear samples of the bytes
// with the border pixels repeated beyond the image.
void SamplePatch(const ImageMap<unsigned char>& image, float cx, float cy, int n, float* patch) {
  const int w = image.GetWidth(), h = image.GetHeight();
  const float left = cx - (n - 1) * 0.5f, top = cy - (n - 1) * 0.5f;
  // floor, because a cast would take -0.5 to 0 and make the fraction negative. For n = 13 and cx =
  // 20.3, left is 14.3, ix 14 and a 0.3; samples lie one pixel apart, so the four weights serve
  // the whole patch.
  const int ix = static_cast<int>(std::floor(left)), iy = static_cast<int>(std::floor(top));
  const float a = left - ix, b = top - iy;
  const float w00 = (1.0f - a) * (1.0f - b), w10 = a * (1.0f - b), w01 = (1.0f - a) * b, w11 = a * b;
  // Strict, because the last sample also reads column ix + n and row iy + n.
  if (ix >= 0 && iy >= 0 && ix + n < w && iy + n < h) {
    // Inside the image: no clamping.
    for (int v = 0; v < n; ++v) {
      const unsigned char* r0 = image.Row(iy + v) + ix;
      const unsigned char* r1 = image.Row(iy + v + 1) + ix;
      float* out = patch + v * n;
      for (int u = 0; u < n; ++u) out[u] = r0[u] * w00 + r0[u + 1] * w10 + r1[u] * w01 + r1[u + 1] * w11;
    }
    return;
  }
  for (int v = 0; v < n; ++v) {
    const unsigned char* r0 = image.Row(std::clamp(iy + v, 0, h - 1));
    const unsigned char* r1 = image.Row(std::clamp(iy + v + 1, 0, h - 1));
    for (int u = 0; u < n; ++u) {
      const int x0 = std::clamp(ix + u, 0, w - 1), x1 = std::clamp(ix + u + 1, 0, w - 1);
      patch[v * n + u] = r0[x0] * w00 + r0[x1] * w10 + r1[x0] * w01 + r1[x1] * w11;
    }
  }
}

// Refines one point; mask holds the window weights.
void RefinePoint(const ImageMap<unsigned char>& image, float* point, int half, const std::vector<float>& mask,
                 int maxIterations, double epsilonSq, std::vector<float>& patch) {
  // The patch has one more sample than the window on each side, for the central differences at the
  // window's edge.
  const int win = 2 * half + 1, n = win + 2;
  const float startX = point[0], startY = point[1];
  float x = startX, y = startY;
  int iteration = 0;
  double moveSq = 0.0;
  do {
    SamplePatch(image, x, y, n, patch.data());
    double a = 0.0, b = 0.0, c = 0.0, b1 = 0.0, b2 = 0.0;
    for (int i = 0; i < win; ++i) {
      const float* row = patch.data() + (i + 1) * n + 1;
      const double py = i - half;
      for (int j = 0; j < win; ++j) {
        const double m = mask[static_cast<std::size_t>(i * win + j)];
        // The differences are not halved: the factor enters both sides of the equations alike and
        // cancels in the step.
        const double gx = row[j + 1] - row[j - 1];
        const double gy = row[j + n] - row[j - n];
        const double gxx = gx * gx * m, gxy = gx * gy * m, gyy = gy * gy * m;
        const double px = j - half;
        a += gxx;
        b += gxy;
        c += gyy;
        b1 += gxx * px + gxy * py;
        b2 += gxy * px + gyy * py;
      }
    }
    const double det = a * c - b * b;
    // A flat or straight neighbourhood: the estimate stays.
    if (std::fabs(det) <= DBL_EPSILON * DBL_EPSILON) break;
    const double scale = 1.0 / det;
    // The inverse of the matrix (a b; b c) times (b1, b2) is a step from the current estimate, as
    // px and py are offsets from it. With a = c = 2, b = 0, b1 = 1 and b2 = 0, det is 4 and x
    // moves by 0.5.
    const float nx = static_cast<float>(x + c * scale * b1 - b * scale * b2);
    const float ny = static_cast<float>(y - b * scale * b1 + a * scale * b2);
    moveSq = (static_cast<double>(nx) - x) * (static_cast<double>(nx) - x) +
             (static_cast<double>(ny) - y) * (static_cast<double>(ny) - y);
    x = nx;
    y = ny;
    // Negated so that a NaN ends the loop too; the test after the loop then restores the start.
    if (!(x >= 0.0f && x < image.GetWidth() && y >= 0.0f && y < image.GetHeight())) break;
  } while (++iteration < maxIterations && moveSq > epsilonSq);
  // A point that wandered off the window converged poorly.
  if (!(std::fabs(x - startX) <= half && std::fabs(y - startY) <= half)) {
    x = startX;
    y = startY;
  }
  point[0] = x;
  point[1] = y;
}

// The cell key of a position: trunc(trunc((trunc(y) w + x) 100 + 0.5) / 100),
// that is the row start trunc(y) w plus the column trunc(x + 0.005) for
// positions inside the image. Exact in double up to 2^53; a position that
// is not a number sorts last.
double CellKey(double x, double y, int width) {
  // With width 100, (12.996, 3.7) gives 312.996, then 31300 and key 313, while x = 12.99 gives
  // 312.
  const double key = std::trunc(std::trunc((std::trunc(y) * width + x) * 100.0 + 0.5) / 100.0);
  // A NaN key would break the ordering that the sort relies on.
  return std::isnan(key) ? HUGE_VAL : key;
}

}  // namespace

// points holds count pairs of x and y. False means that the arguments were refused and no point
// was touched.
bool VxFindCornerSubPix(const ImageMap<unsigned char>& image, float* points, int count, int halfWindow, int deadZone,
                        int maxIterations, float epsilon) {
  if (!points) {
    dbgprintf("Error: Null Pointer");
    return false;
  }
  if (count < 0) {
    dbgprintf("Error : count < 0");
    return false;
  }
  if (halfWindow <= 0 || image.GetWidth() < 2 * halfWindow + 5 || image.GetHeight() < 2 * halfWindow + 5) {
    dbgprintf("Error Bad size");
    return false;
  }
  if (maxIterations <= 0 && !(epsilon > 0.0f)) {
    dbgprintf("Error Bad criteria flag");
    return false;
  }
  // Without a limit 100 rounds apply; without an epsilon the loop runs until a step moves nothing
  // or the limit is reached.
  const int iterations = maxIterations > 0 ? maxIterations : 100;
  const double epsilonSq = epsilon > 0.0f ? static_cast<double>(epsilon) * epsilon : 0.0;
  const int win = 2 * halfWindow + 1;
  std::vector<float> weight(static_cast<std::size_t>(win));
  for (int i = 0; i < win; ++i) {
    const float t = static_cast<float>(i - halfWindow) / halfWindow;
    // Falls from 1 at the centre to exp(-1) = 0.37 at the edge, so a window corner weighs exp(-2)
    // = 0.14.
    weight[static_cast<std::size_t>(i)] = std::exp(-t * t);
  }
  std::vector<float> mask(static_cast<std::size_t>(win * win));
  for (int i = 0; i < win; ++i)
    for (int j = 0; j < win; ++j) {
      // A dead zone of 0 blanks the centre pixel; a negative one blanks none.
      const bool dead = std::abs(i - halfWindow) <= deadZone && std::abs(j - halfWindow) <= deadZone;
      mask[static_cast<std::size_t>(i * win + j)] =
          dead ? 0.0f : weight[static_cast<std::size_t>(i)] * weight[static_cast<std::size_t>(j)];
    }
  // Rounded up: 130 points make 3 tasks, the last with points 128 and 129.
  const int tasks = (count + kPointsPerTask - 1) / kPointsPerTask;
  VxForEachTask(
      tasks, static_cast<std::size_t>(count) * static_cast<std::size_t>(win * win * 8), [&](std::ptrdiff_t task) {
        std::vector<float> patch(static_cast<std::size_t>((win + 2) * (win + 2)));
        const int from = static_cast<int>(task) * kPointsPerTask, to = std::min(count, from + kPointsPerTask);
        for (int p = from; p < to; ++p) {
          float* point = points + 2 * static_cast<std::ptrdiff_t>(p);
          // Points outside the image, or NaN, keep their values.
          if (!(point[0] >= 0.0f && point[0] < image.GetWidth() && point[1] >= 0.0f && point[1] < image.GetHeight()))
            continue;
          RefinePoint(image, point, halfWindow, mask, iterations, epsilonSq, patch);
        }
      });
  return true;
}

void VxRefineCornersSubPix(const ImageMap<unsigned char>& image, std::vector<VexaImageCornerDescriptor>& corners) {
  VxProfiler profiler("VxRefineCornersSubPix");
  std::vector<float> points;
  points.reserve(2 * corners.size());
  for (const VexaImageCornerDescriptor& c : corners) {
    points.push_back(static_cast<float>(c.GetPosX()));
    points.push_back(static_cast<float>(c.GetPosY()));
  }
  // If refinement is refused, the corners keep their positions but are still keyed and thinned.
  if (VxFindCornerSubPix(image, points.empty() ? nullptr : points.data(), static_cast<int>(corners.size()), kHalfWindow,
                         -1, kIterations, kEpsilon))
    for (std::size_t i = 0; i < corners.size(); ++i) corners[i].SetPos(points[2 * i], points[2 * i + 1]);
  // Keys come from the refined positions, since separate corners may have moved into the same
  // cell.
  for (VexaImageCornerDescriptor& c : corners) c.SetSortKey(CellKey(c.GetPosX(), c.GetPosY(), image.GetWidth()));
  // The first corner of each cell stays.
  std::stable_sort(corners.begin(), corners.end());
  // unique compares neighbours only, so it depends on the sort before it.
  corners.erase(std::unique(corners.begin(), corners.end(),
                            [](const VexaImageCornerDescriptor& a, const VexaImageCornerDescriptor& b) {
                              return a.GetSortKey() == b.GetSortKey();
                            }),
                corners.end());
}
