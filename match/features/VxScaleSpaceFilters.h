#pragma once
// The image filters of the scale space, on float images stored row after
// row. Each runs one parallel loop over rows with the calling thread's
// parallel count (small images on the calling thread alone); every output
// value is computed the same way whatever the thread count.

#include <cstddef>
#include <vector>

// Threads for a loop over an image of so many pixels.
int VxScaleSpaceThreads(std::size_t pixels);

// The normalised Gaussian g[j] = exp(-(j - W)^2 / (2 sigma^2)), j = 0..2W,
// W = ceil(4 sigma), in kernel (grown as needed); returns W.
int VxGaussianKernel(float sigma, std::vector<float>& kernel);

// Convolves each of the rows rows of src (rowLength samples) with the kernel
// of half-width half, repeating the first and last sample beyond the ends,
// and writes sample x of row y to dst[x * rows + y] (transposed). dst and
// src must not overlap.
void VxConvolveRowsTransposed(float* dst, const float* src, int rowLength, int rows, const float* kernel, int half);

// Gaussian smoothing of a width x height image: rows into work, transposed,
// then the rows of work back into dst, which restores the orientation. dst
// may be src; work holds width x height floats.
void VxSmoothImage(float* dst, float* work, const float* src, int width, int height, float sigma,
                   std::vector<float>& kernel);

// Row i of in (rows rows of rowLength samples) becomes column i of out, at
// twice the length: out positions 2x and 2x + 1 get in[x] and
// (in[x] + in[x + 1]) / 2, the last two both in[rowLength - 1]. out has
// 2 rowLength rows of rows samples; two calls double both sides.
void VxUpsampleRowsTransposed(float* out, const float* in, int rowLength, int rows);

// Every step-th row from row 0, in it every step-th column from column 0:
// (width / step) x (height / step) samples.
void VxSubsampleImage(float* dst, const float* src, int width, int height, int step);
