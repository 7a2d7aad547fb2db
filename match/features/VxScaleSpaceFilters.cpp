#include "match/features/VxScaleSpaceFilters.h"

#include "core/base/VxParallelFor.h"
#include "match/features/VxFastMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Columns convolved together down the image, so that the rows of the
// kernel's window stay in the cache.
constexpr int kColumnStrip = 256;

// out[x] = kernel[half] p[x] + sum over k = 1 .. half of kernel[half - k]
// (p[x - k] + p[x + k]) for x = 0 .. n - 1 (the kernel is symmetric).
VX_VECTOR_CLONES void ConvolveRow(float* out, const float* p, int n, const float* kernel, int half) {
  const float centre = kernel[half];
  for (int x = 0; x < n; ++x) out[x] = centre * p[x];
  for (int k = 1; k <= half; ++k) {
    const float g = kernel[half - k];
    const float* left = p - k;
    const float* right = p + k;
    for (int x = 0; x < n; ++x) out[x] += g * (left[x] + right[x]);
  }
}

// The same down columns: rows[j] is the row at offset j - half.
VX_VECTOR_CLONES void ConvolveColumns(float* out, const float* const* rows, int n, const float* kernel, int half) {
  const float centre = kernel[half];
  const float* middle = rows[half];
  for (int x = 0; x < n; ++x) out[x] = centre * middle[x];
  for (int k = 1; k <= half; ++k) {
    const float g = kernel[half - k];
    const float* up = rows[half - k];
    const float* down = rows[half + k];
    for (int x = 0; x < n; ++x) out[x] += g * (up[x] + down[x]);
  }
}

// Row y doubled in length into out (2 width samples).
void DoubleRow(float* out, const float* row, int width) {
  for (int x = 0; x + 1 < width; ++x) {
    out[2 * x] = row[x];
    out[2 * x + 1] = (row[x] + row[x + 1]) / 2.0f;
  }
  out[2 * width - 2] = out[2 * width - 1] = row[width - 1];
}

}  // namespace

int VxGaussianKernel(float sigma, std::vector<float>& kernel) {
  const int half = static_cast<int>(std::ceil(4.0f * sigma));
  const std::size_t size = static_cast<std::size_t>(2 * half + 1);
  if (kernel.size() < size) kernel.resize(size);
  float sum = 0.0f;
  for (int j = 0; j <= 2 * half; ++j) {
    const float d = static_cast<float>(j - half);
    sum += kernel[static_cast<std::size_t>(j)] = std::exp(-d * d / (2.0f * sigma * sigma));
  }
  for (int j = 0; j <= 2 * half; ++j) kernel[static_cast<std::size_t>(j)] /= sum;
  return half;
}

void VxSmoothImage(float* dst, float* work, const float* src, int width, int height, float sigma,
                   std::vector<float>& kernel) {
  const int half = VxGaussianKernel(sigma, kernel);
  const float* g = kernel.data();
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  auto row = [width](float* image, int y) { return image + static_cast<std::size_t>(y) * width; };
  auto inRow = [width](const float* image, int y) { return image + static_cast<std::size_t>(y) * width; };

  // Along the rows, each padded with its end samples.
  VxForEachRow(height, pixels, [&](int y) {
    thread_local std::vector<float> padded;
    padded.resize(static_cast<std::size_t>(width + 2 * half));
    const float* in = inRow(src, y);
    std::fill_n(padded.begin(), half, in[0]);
    std::memcpy(padded.data() + half, in, sizeof(float) * static_cast<std::size_t>(width));
    std::fill_n(padded.begin() + half + width, half, in[width - 1]);
    ConvolveRow(row(work, y), padded.data() + half, width, g, half);
  });
  // Down the columns, the rows beyond the ends repeated; a few rows at a
  // time in strips of columns, so that the kernel's rows stay in the cache.
  constexpr int kRows = 16;
  VxForEachTask((height + kRows - 1) / kRows, pixels, [&](std::ptrdiff_t task) {
    const int y0 = static_cast<int>(task) * kRows, y1 = std::min(height, y0 + kRows);
    std::vector<const float*> window(static_cast<std::size_t>(2 * half + 1));
    for (int x0 = 0; x0 < width; x0 += kColumnStrip) {
      const int n = std::min(kColumnStrip, width - x0);
      for (int y = y0; y < y1; ++y) {
        for (int j = -half; j <= half; ++j)
          window[static_cast<std::size_t>(j + half)] = inRow(work, std::clamp(y + j, 0, height - 1)) + x0;
        ConvolveColumns(row(dst, y) + x0, window.data(), n, g, half);
      }
    }
  });
}

void VxUpsampleImage(float* out, const float* in, int width, int height) {
  const int w2 = 2 * width;
  const std::size_t pixels = static_cast<std::size_t>(w2) * static_cast<std::size_t>(2 * height);
  VxForEachRow(height, pixels, [&](int y) {
    float* even = out + static_cast<std::size_t>(2 * y) * w2;
    float* odd = even + w2;
    DoubleRow(even, in + static_cast<std::size_t>(y) * width, width);
    if (y + 1 < height) {
      // Row 2y + 1 lies between the doubled rows y and y + 1.
      DoubleRow(odd, in + static_cast<std::size_t>(y + 1) * width, width);
      for (int x = 0; x < w2; ++x) odd[x] = (even[x] + odd[x]) / 2.0f;
    } else {
      std::memcpy(odd, even, sizeof(float) * static_cast<std::size_t>(w2));
    }
  });
}

void VxSubsampleImage(float* dst, const float* src, int width, int height, int step) {
  const int w = width / step, h = height / step;
  VxForEachRow(h, static_cast<std::size_t>(w) * static_cast<std::size_t>(h), [&](int y) {
    const float* from = src + static_cast<std::size_t>(y) * step * static_cast<std::size_t>(width);
    float* to = dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x) to[x] = from[static_cast<std::size_t>(x) * step];
  });
}
