#pragma once
// Image operations of image matching on 8-bit BGRA images, the stand-ins for
// the image library's operations that the detectors use:
//
//   grey        (9798 R + 19235 G + 3735 B) / 32768, truncated (Rec. 601)
//   equalise    histogram equalisation, each colour channel on its own
//   sharpen     unsharp mask of amount 1 with a Gaussian blur of sigma over
//               the half-width radius (0: ceil(3 sigma)), clamped to 0..255
//   reduce      by an integer factor f: a reduced pixel is the rounded mean
//               of its f x f block; the last width mod f columns and height
//               mod f rows are dropped, so that reduced pixel (x, y) has its
//               centre at source position (x f + f / 2, y f + f / 2)
//
// Opacity is left as it is by equalise and sharpen, and averaged by reduce.
// Loops over rows run in parallel (VxParallelFor.h); the results do not
// depend on the thread count.

#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"
#include "match/maps/VxBgraView.h"

#include <cstdint>

inline std::uint8_t VxGreyValue(const VxBgra& p) {
  return static_cast<std::uint8_t>((9798u * p.r + 19235u * p.g + 3735u * p.b) >> 15);
}

// Pixel (x, y) of the reduction of view by f (f >= 1; the block must lie in
// the view).
VxBgra VxReducedPixel(const VxBgraView& view, int f, int x, int y);

// A copy of the view.
void VxCopyImage(const VxBgraView& view, ImageMap<VxBgra>& out);
// The reduction by f >= 1 ((width / f) x (height / f) pixels).
void VxReduceImage(const VxBgraView& view, int f, ImageMap<VxBgra>& out);
// The grey values of the reduction by f as floats in 0..1 (grey / 255),
// made straight from the view.
void VxGreyFloatMap(const VxBgraView& view, int f, ImageMap<float>& out);
// The grey values of the view as bytes (out keeps whether it is registered).
void VxGreyByteMap(const VxBgraView& view, ImageMap<unsigned char>& out);

// The bilinear sample at (x, y) with y counted upward from the bottom edge
// (pixel row = height - y): x0 = int(x), y0 = int(y), x1 = int(x + 1),
// y1 = int(y + 1). False (out unchanged) when (x0, y0) lies outside the
// view. When (x1, y0) and (x1, y1) lie inside, blue, green and red of out
// are the truncated mixes of the four pixels with the weights
// (1 - fx)(1 - fy), fx (1 - fy), fx fy and (1 - fx) fy of (x0, y0), (x1, y0),
// (x1, y1) and (x0, y1), fx and fy the fractions of x and y; otherwise they
// are those of pixel (x0, y0). Opacity is left as it was.
bool VxSampleBilinearRKS(const VxBgraView& view, double x, double y, VxBgra& out);

void VxEqualizeChannels(ImageMap<VxBgra>& image);
// Nothing happens for sigma <= 0.
void VxSharpenImage(ImageMap<VxBgra>& image, double radius, double sigma);
