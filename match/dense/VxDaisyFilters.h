#pragma once
// The filters of the DAISY field on float images of C interleaved channels
// (C floats per pixel, pixel after pixel, row after row).
//
// Gaussian kernels follow the DAISY rule: n = 5 sigma truncated, plus one
// when even, at least 3 taps; taps exp(-i^2 / (2 sigma^2)) over their sum.
// Smoothing runs the kernel down the columns and then along the rows;
// samples beyond the image repeat the border pixel. Every output is computed
// the same way whatever the thread count.

#include <cstddef>
#include <vector>

// The DAISY kernel of sigma; taps forces the tap count (0: the rule).
std::vector<float> VxDaisyKernel(double sigma, int taps = 0);

// dst = src smoothed with the (odd, symmetric) kernel; dst != src. Rows run
// in parallel tasks with the calling thread's parallel count.
void VxSmoothChannels(float* dst, const float* src, int width, int height, int channels,
                      const std::vector<float>& kernel);

// The eight gradient orientation layers of a float image, interleaved into
// layers (8 floats per pixel): with dx along a row and dy down a column
// (central differences halved, one-sided differences in the first and last
// column and row), layer l is max(0, cos(l 45 deg) dx + sin(l 45 deg) dy).
void VxGradientLayers(float* layers, const float* image, int width, int height);
