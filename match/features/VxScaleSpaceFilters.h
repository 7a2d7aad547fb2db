#pragma once
// The image filters of the scale space, on float images stored row after
// row, and the parallel loop they and the detector use. Every output value
// is computed the same way whatever the thread count.

#include "core/base/VxParallelFor.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

// Work (pixels or samples) that makes one more thread worth starting.
constexpr std::size_t VX_WORK_PER_THREAD = std::size_t{1} << 17;

// Calls fn(task) for task = 0 .. count - 1 on up to the calling thread's
// parallel count of threads, fewer for little work (work: the pixels or
// samples all tasks together handle). The threads take the tasks one after
// another from a shared counter, so a thread that the system holds up does
// not hold up the others. A task writes only its own results.
template <class Fn>
void VxForEachTask(std::ptrdiff_t count, std::size_t work, Fn&& fn) {
  const std::size_t byWork = std::max<std::size_t>(work / VX_WORK_PER_THREAD, 1);
  const std::ptrdiff_t threads = std::min<std::ptrdiff_t>(
      {static_cast<std::ptrdiff_t>(VxGetParallelCount()), static_cast<std::ptrdiff_t>(byWork), count});
  if (threads <= 1) {
    for (std::ptrdiff_t task = 0; task < count; ++task) fn(task);
    return;
  }
  std::atomic<std::ptrdiff_t> next{0};
  VxParallelFor(static_cast<int>(threads), threads, [&](std::ptrdiff_t, std::ptrdiff_t) {
    for (std::ptrdiff_t task = next.fetch_add(1, std::memory_order_relaxed); task < count;
         task = next.fetch_add(1, std::memory_order_relaxed))
      fn(task);
  });
}

// Calls fn(y) for the rows 0 .. rows - 1 of an image of so many pixels, in
// tasks of a few rows.
template <class Fn>
void VxForEachRow(int rows, std::size_t pixels, Fn&& fn) {
  constexpr int kRows = 16;
  VxForEachTask((rows + kRows - 1) / kRows, pixels, [&](std::ptrdiff_t task) {
    const int y0 = static_cast<int>(task) * kRows;
    for (int y = y0; y < std::min(rows, y0 + kRows); ++y) fn(y);
  });
}

// The normalised Gaussian g[j] = exp(-(j - W)^2 / (2 sigma^2)), j = 0..2W,
// W = ceil(4 sigma), in kernel (grown as needed); returns W.
int VxGaussianKernel(float sigma, std::vector<float>& kernel);

// Gaussian smoothing of a width x height image: each row convolved with
// the kernel into work, then each column of work into dst. Samples beyond
// the ends of a row or column repeat its first or last sample. Every output
// is g[W] c + sum over k of g[W - k] (a[-k] + a[k]), the same value a pass
// over rows written transposed and a second such pass would give. dst may
// be src; work holds width x height floats.
void VxSmoothImage(float* dst, float* work, const float* src, int width, int height, float sigma,
                   std::vector<float>& kernel);

// Doubles both sides of a width x height image into out (2 width x 2 height):
// along each row, positions 2x and 2x + 1 get in[x] and (in[x] + in[x + 1]) / 2,
// the last two both the last sample; then the same down each column of
// that. (The same values as turning each row into a column of twice the
// length twice over.)
void VxUpsampleImage(float* out, const float* in, int width, int height);

// Every step-th row from row 0, in it every step-th column from column 0:
// (width / step) x (height / step) samples.
void VxSubsampleImage(float* dst, const float* src, int width, int height, int step);
