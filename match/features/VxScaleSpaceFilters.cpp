#include "match/features/VxScaleSpaceFilters.h"

#include "core/base/VxParallelFor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Rows worked on together, written out transposed as runs of this length.
constexpr int kRowBlock = 16;

// Pixels below which a filter runs on the calling thread.
constexpr std::size_t kParallelPixels = std::size_t{1} << 16;

// Calls make(row, out) for the rows of src and writes each result of
// outLength samples transposed: sample x of row y goes to dst[x * rows + y].
template <class MakeRow>
void RowsTransposed(float* dst, int rows, int outLength, MakeRow make) {
  const int blocks = (rows + kRowBlock - 1) / kRowBlock;
  const std::size_t pixels = static_cast<std::size_t>(rows) * static_cast<std::size_t>(outLength);
  VxParallelFor(VxScaleSpaceThreads(pixels), blocks, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    std::vector<float> block(static_cast<std::size_t>(kRowBlock) * static_cast<std::size_t>(outLength));
    for (std::ptrdiff_t b = begin; b < end; ++b) {
      const int y0 = static_cast<int>(b) * kRowBlock;
      const int n = std::min(kRowBlock, rows - y0);
      for (int r = 0; r < n; ++r) make(y0 + r, block.data() + static_cast<std::size_t>(r) * outLength);
      for (int x = 0; x < outLength; ++x) {
        float* to = dst + static_cast<std::size_t>(x) * static_cast<std::size_t>(rows) + y0;
        for (int r = 0; r < n; ++r) to[r] = block[static_cast<std::size_t>(r) * outLength + x];
      }
    }
  });
}

}  // namespace

int VxScaleSpaceThreads(std::size_t pixels) { return pixels >= kParallelPixels ? VxGetParallelCount() : 1; }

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

void VxConvolveRowsTransposed(float* dst, const float* src, int rowLength, int rows, const float* kernel, int half) {
  const float centre = kernel[half];
  RowsTransposed(dst, rows, rowLength, [&](int y, float* out) {
    // The row with its ends repeated half times.
    thread_local std::vector<float> padded;
    padded.resize(static_cast<std::size_t>(rowLength + 2 * half));
    const float* row = src + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowLength);
    std::fill_n(padded.begin(), half, row[0]);
    std::memcpy(padded.data() + half, row, sizeof(float) * static_cast<std::size_t>(rowLength));
    std::fill_n(padded.begin() + half + rowLength, half, row[rowLength - 1]);
    const float* p = padded.data() + half;
    // The kernel is symmetric: pairs of samples share a weight.
    for (int x = 0; x < rowLength; ++x) out[x] = centre * p[x];
    for (int k = 1; k <= half; ++k) {
      const float g = kernel[half - k];
      const float* left = p - k;
      const float* right = p + k;
      for (int x = 0; x < rowLength; ++x) out[x] += g * (left[x] + right[x]);
    }
  });
}

void VxSmoothImage(float* dst, float* work, const float* src, int width, int height, float sigma,
                   std::vector<float>& kernel) {
  const int half = VxGaussianKernel(sigma, kernel);
  VxConvolveRowsTransposed(work, src, width, height, kernel.data(), half);
  VxConvolveRowsTransposed(dst, work, height, width, kernel.data(), half);
}

void VxUpsampleRowsTransposed(float* out, const float* in, int rowLength, int rows) {
  RowsTransposed(out, rows, 2 * rowLength, [&](int y, float* to) {
    const float* row = in + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowLength);
    for (int x = 0; x + 1 < rowLength; ++x) {
      to[2 * x] = row[x];
      to[2 * x + 1] = (row[x] + row[x + 1]) / 2.0f;
    }
    to[2 * rowLength - 2] = to[2 * rowLength - 1] = row[rowLength - 1];
  });
}

void VxSubsampleImage(float* dst, const float* src, int width, int height, int step) {
  const int w = width / step, h = height / step;
  VxParallelFor(VxScaleSpaceThreads(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)), h,
                [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
                  for (std::ptrdiff_t y = begin; y < end; ++y) {
                    const float* from = src + static_cast<std::size_t>(y) * step * static_cast<std::size_t>(width);
                    float* to = dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
                    for (int x = 0; x < w; ++x) to[x] = from[static_cast<std::size_t>(x) * step];
                  }
                });
}
