/*
 * Splits an image into half-rectified gradient layers and smooths interleaved channels with a
 * separable symmetric kernel. VxSmoothChannels cuts the rows into bands that run as parallel
 * tasks; each band works through column strips, where ConvolveDown writes one row of column sums
 * into a padded scratch buffer and ConvolveAlong filters that buffer into dst. Tasks share src and
 * the kernel for reading and write separate rows of dst, so their order does not matter.
 */
#include "match/dense/VxDaisyFilters.h"

#include "match/features/VxFastMath.h"
#include "match/features/VxScaleSpaceFilters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Floats of one column strip: the kernel's rows of a strip stay in the cache
// while the rows of a band are smoothed.
constexpr int kStripFloats = 1024;
constexpr int kBandRows = 16;

// out[i] = g[h] rows[h][i] + sum over k of g[h - k] (rows[h - k][i] + rows[h + k][i]).
VX_VECTOR_CLONES void ConvolveDown(float* out, const float* const* rows, std::size_t n, const float* g, int half) {
  const float centre = g[half];
  const float* middle = rows[half];
  for (std::size_t i = 0; i < n; ++i) out[i] = centre * middle[i];
  // Each pass adds one pair of rows over the whole length, so the inner loop walks consecutive
  // floats; the symmetric kernel lets one weight serve both rows.
  for (int k = 1; k <= half; ++k) {
    const float w = g[half - k];
    const float* up = rows[half - k];
    const float* down = rows[half + k];
    for (std::size_t i = 0; i < n; ++i) out[i] += w * (up[i] + down[i]);
  }
}

// out[i] = g[h] p[i] + sum over k of g[h - k] (p[i - k step] + p[i + k step]).
VX_VECTOR_CLONES void ConvolveAlong(float* out, const float* p, std::size_t n, std::size_t step, const float* g,
                                    int half) {
  const float centre = g[half];
  for (std::size_t i = 0; i < n; ++i) out[i] = centre * p[i];
  for (int k = 1; k <= half; ++k) {
    const float w = g[half - k];
    // These reach up to half * step floats outside p on either side, so the caller must pad the
    // row; a step of one pixel keeps the channels apart.
    const float* left = p - k * step;
    const float* right = p + k * step;
    for (std::size_t i = 0; i < n; ++i) out[i] += w * (left[i] + right[i]);
  }
}

// The layer directions: cos and sin of l x 45 degrees, exact at the axes.
constexpr float kHalfRoot2 = 0.70710678118654752f;
constexpr float kCos[8] = {1.0f, kHalfRoot2, 0.0f, -kHalfRoot2, -1.0f, -kHalfRoot2, 0.0f, kHalfRoot2};
constexpr float kSin[8] = {0.0f, kHalfRoot2, 1.0f, kHalfRoot2, 0.0f, -kHalfRoot2, -1.0f, -kHalfRoot2};

// The derivative at i of n samples a step apart.
inline float Derivative(const float* p, int i, int n, std::ptrdiff_t step) {
  // A single sample has no neighbour, and the one-sided cases below would read outside the image.
  if (n < 2) return 0.0f;
  if (i == 0) return p[step] - p[0];
  if (i == n - 1) return p[0] - p[-step];
  return (p[step] - p[-step]) * 0.5f;
}

}  // namespace

std::vector<float> VxDaisyKernel(double sigma, int taps) {
  int n = taps;
  if (n <= 0) {
    // Sigma 2.5 gives 12.5, cut to 12 and raised to 13 taps; sigma 0.3 gives 1, raised to 3.
    n = static_cast<int>(5.0 * sigma);
    if (n % 2 == 0) ++n;
    n = std::max(n, 3);
  }
  const int half = (n - 1) / 2;
  std::vector<double> raw(static_cast<std::size_t>(n));
  double sum = 0.0;
  for (int i = -half; i <= half; ++i)
    sum += raw[static_cast<std::size_t>(i + half)] = std::exp(-i * i / (2.0 * sigma * sigma));
  std::vector<float> kernel(raw.size());
  // Taps that add up to one, but for rounding, leave flat areas at their value.
  for (std::size_t i = 0; i < raw.size(); ++i) kernel[i] = static_cast<float>(raw[i] / sum);
  return kernel;
}

// dst must not overlap src: later rows and neighbouring bands still read source rows whose results
// are already written.
void VxSmoothChannels(float* dst, const float* src, int width, int height, int channels,
                      const std::vector<float>& kernel) {
  const int half = static_cast<int>(kernel.size() / 2);
  const float* g = kernel.data();
  const std::size_t c = static_cast<std::size_t>(channels);
  const std::size_t rowFloats = static_cast<std::size_t>(width) * c;
  // Eight channels give strips of 128 pixels; beyond 1024 channels a strip is still one pixel
  // wide.
  const int strip = std::max(1, kStripFloats / channels);
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const int bands = (height + kBandRows - 1) / kBandRows;

  VxForEachTask(bands, pixels * c * kernel.size(), [&](std::ptrdiff_t band) {
    // One strip's column sums, padded by half pixels on both sides.
    std::vector<float> sums(static_cast<std::size_t>(strip + 2 * half) * c);
    std::vector<const float*> window(static_cast<std::size_t>(2 * half + 1));
    const int y0 = static_cast<int>(band) * kBandRows, y1 = std::min(height, y0 + kBandRows);
    for (int x0 = 0; x0 < width; x0 += strip) {
      const int x1 = std::min(width, x0 + strip);
      // The sums must also cover half pixels beside the strip. In a wide image with half 7 and
      // strips of 128, the first strip sums columns 0 to 134, and sumsAtFrom leaves 7 pixels free
      // for the repeated border.
      const int from = std::max(0, x0 - half), to = std::min(width, x1 + half);
      float* sumsAtFrom = sums.data() + static_cast<std::size_t>(from - (x0 - half)) * c;
      for (int y = y0; y < y1; ++y) {
        // Window rows beyond the image point at the first or last row, so ConvolveDown needs no
        // border case.
        for (int j = -half; j <= half; ++j)
          window[static_cast<std::size_t>(j + half)] =
              src + static_cast<std::size_t>(std::clamp(y + j, 0, height - 1)) * rowFloats +
              static_cast<std::size_t>(from) * c;
        ConvolveDown(sumsAtFrom, window.data(), static_cast<std::size_t>(to - from) * c, g, half);
        // Columns beyond the image repeat the border column.
        for (int x = x0 - half; x < from; ++x)
          std::memcpy(sums.data() + static_cast<std::size_t>(x - (x0 - half)) * c, sumsAtFrom, c * sizeof(float));
        const float* last = sumsAtFrom + static_cast<std::size_t>(to - from - 1) * c;
        for (int x = to; x < x1 + half; ++x)
          std::memcpy(sums.data() + static_cast<std::size_t>(x - (x0 - half)) * c, last, c * sizeof(float));
        ConvolveAlong(dst + static_cast<std::size_t>(y) * rowFloats + static_cast<std::size_t>(x0) * c,
                      sums.data() + static_cast<std::size_t>(half) * c, static_cast<std::size_t>(x1 - x0) * c, c, g,
                      half);
      }
    }
  });
}

void VxGradientLayers(float* layers, const float* image, int width, int height) {
  const std::size_t w = static_cast<std::size_t>(width);
  VxForEachRow(height, w * static_cast<std::size_t>(height) * 8, [&](int y) {
    const float* row = image + static_cast<std::size_t>(y) * w;
    float* out = layers + static_cast<std::size_t>(y) * w * 8;
    for (int x = 0; x < width; ++x, out += 8) {
      const float dx = Derivative(row + x, x, width, 1);
      const float dy = Derivative(row + x, y, height, static_cast<std::ptrdiff_t>(w));
      // For dx = 3 and dy = 4 the layers are 3, 4.95, 4, 0.71 and then four zeros; opposite
      // directions are never both positive.
      for (int l = 0; l < 8; ++l) out[l] = std::max(0.0f, kCos[l] * dx + kSin[l] * dy);
    }
  });
}
