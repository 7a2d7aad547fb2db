/*
 * Averages, converts, samples, equalises and sharpens BGRA pixels. Copying, reducing and both grey
 * conversions share one template that creates the output, gets each cell from VxReducedPixel and
 * passes it through a small converter. Equalising gathers its histograms on the calling thread
 * before rows are remapped, and sharpening builds a second image before it overwrites the first.
 * Row loops may be split over threads; each row call writes only to its own output row, so the
 * loops need no lock.
 */
#include "match/maps/VxImageOps.h"

#include "core/base/VxParallelFor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// Rows per parallel task start at this many pixels per image.
int ThreadsFor(std::size_t pixels) { return pixels >= VX_PARALLEL_MAP_CELLS ? VxGetParallelCount() : 1; }

template <class Fn>
void ForEachRow(int rows, std::size_t pixels, Fn&& fn) {
  VxParallelFor(ThreadsFor(pixels), rows, [&fn](std::ptrdiff_t begin, std::ptrdiff_t end) {
    for (std::ptrdiff_t y = begin; y < end; ++y) fn(static_cast<int>(y));
  });
}

// The clamp comes before the cast, which would otherwise wrap: 260 gives 255, not 4. Halves round
// away from zero, so 127.5 gives 128.
std::uint8_t ClampByte(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Normalised Gaussian weights over -half .. half.
std::vector<float> GaussianWeights(int half, double sigma) {
  std::vector<float> w(static_cast<std::size_t>(2 * half + 1));
  double sum = 0.0;
  for (int j = -half; j <= half; ++j)
    sum += w[static_cast<std::size_t>(j + half)] = static_cast<float>(std::exp(-j * j / (2.0 * sigma * sigma)));
  // Dividing by the sum makes the weights add up to 1, so flat areas keep their level; half 1 and
  // sigma 1 give about 0.274, 0.452 and 0.274.
  for (float& v : w) v = static_cast<float>(v / sum);
  return w;
}

}  // namespace

VxBgra VxReducedPixel(const VxBgraView& view, int f, int x, int y) {
  // A block of one pixel is its own mean; VxCopyImage and VxGreyByteMap take this path for every
  // pixel.
  if (f == 1) return view.At(x, y);
  // The sums need 64 bits: a white block overflows 32 bits from f = 4105 on.
  std::uint64_t sum[4] = {0, 0, 0, 0};
  for (int dy = 0; dy < f; ++dy) {
    const std::uint8_t* p = view.Row(y * f + dy) + static_cast<std::ptrdiff_t>(x) * f * 4;
    for (int dx = 0; dx < f; ++dx, p += 4)
      for (int c = 0; c < 4; ++c) sum[c] += p[c];
  }
  const std::uint64_t n = static_cast<std::uint64_t>(f) * static_cast<std::uint64_t>(f);
  // Adding n / 2 first rounds halves up: with f = 2 a sum of 10 gives (10 + 2) / 4 = 3.
  auto mean = [n](std::uint64_t s) { return static_cast<std::uint8_t>((s + n / 2) / n); };
  return VxBgra{mean(sum[0]), mean(sum[1]), mean(sum[2]), mean(sum[3])};
}

namespace {

// out (width / f) x (height / f) with cell (x, y) = cell(reduced pixel (x, y)).
template <class T, class Cell>
void MakeReduced(const VxBgraView& view, int f, ImageMap<T>& out, Cell cell) {
  if (view.IsEmpty() || f < 1) {
    out.Create(0, 0, false);
    return;
  }
  // Integer division drops the incomplete blocks at the right and lower edge, so the blocks read
  // stay inside the view: 10 x 7 by 3 gives 3 x 2.
  const int w = view.GetWidth() / f, h = view.GetHeight() / f;
  out.Create(w, h, false);
  ForEachRow(h, out.CellCount(), [&](int y) {
    T* row = out.Row(y);
    for (int x = 0; x < w; ++x) row[x] = cell(VxReducedPixel(view, f, x, y));
  });
}

}  // namespace

void VxCopyImage(const VxBgraView& view, ImageMap<VxBgra>& out) { VxReduceImage(view, 1, out); }

void VxReduceImage(const VxBgraView& view, int f, ImageMap<VxBgra>& out) {
  MakeReduced(view, f, out, [](const VxBgra& p) { return p; });
}

void VxGreyFloatMap(const VxBgraView& view, int f, ImageMap<float>& out) {
  // The grey value is taken from the rounded mean colour as a byte and only then divided, so cells
  // hold steps of 1 / 255. The three grey weights add up to 32768, so white gives exactly 1.
  MakeReduced(view, f, out, [](const VxBgra& p) { return static_cast<float>(VxGreyValue(p)) / 255.0f; });
}

void VxGreyByteMap(const VxBgraView& view, ImageMap<unsigned char>& out) {
  MakeReduced(view, 1, out, [](const VxBgra& p) { return VxGreyValue(p); });
}

bool VxSampleBilinearRKS(const VxBgraView& view, double x, double y, VxBgra& out) {
  if (view.IsEmpty() || !std::isfinite(x) || !std::isfinite(y)) return false;
  const int w = view.GetWidth(), h = view.GetHeight();
  // Positions outside the int range are outside the view.
  if (x < -1.0 || y < -1.0 || x > w + 1.0 || y > h + 1.0) return false;
  // The cast cuts towards zero: x = -0.3 gives x0 = 0 and x1 = 0 and is still accepted, while y =
  // 0.9 gives y0 = 0, which is row h, and is refused.
  const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
  const int x1 = static_cast<int>(x + 1.0), y1 = static_cast<int>(y + 1.0);
  auto inside = [w, h](int px, int py) { return px >= 0 && px < w && h - py >= 0 && h - py < h; };
  if (!inside(x0, y0)) return false;
  const VxBgra p00 = view.At(x0, h - y0);
  // Pixel (x0, y1) needs no test of its own: its column was checked with (x0, y0) and its row with
  // (x1, y1). In a view 4 wide, x = 3.5 gives x1 = 4, so pixel (3, y0) is taken unmixed.
  if (!inside(x1, y0) || !inside(x1, y1)) {
    out.b = p00.b;
    out.g = p00.g;
    out.r = p00.r;
    return true;
  }
  const VxBgra p10 = view.At(x1, h - y0), p11 = view.At(x1, h - y1), p01 = view.At(x0, h - y1);
  const double fx = x - std::floor(x), fy = y - std::floor(y);
  // The weights add up to 1: fractions 0.25 and 0.5 give w00 = 0.375, w10 = 0.125, w11 = 0.125 and
  // w01 = 0.375.
  const double w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w11 = fx * fy, w01 = (1 - fx) * fy;
  auto mix = [&](std::uint8_t VxBgra::*c) {
    return static_cast<std::uint8_t>(w00 * p00.*c + w10 * p10.*c + w11 * p11.*c + w01 * p01.*c);
  };
  out.b = mix(&VxBgra::b);
  out.g = mix(&VxBgra::g);
  out.r = mix(&VxBgra::r);
  return true;
}

void VxEqualizeChannels(ImageMap<VxBgra>& image) {
  const std::size_t n = image.CellCount();
  if (n == 0) return;
  std::array<std::array<std::uint64_t, 256>, 3> histogram{};
  const VxBgra* cells = image.GetData();
  for (std::size_t i = 0; i < n; ++i) {
    ++histogram[0][cells[i].b];
    ++histogram[1][cells[i].g];
    ++histogram[2][cells[i].r];
  }
  // Level v goes to 255 (cdf(v) - cdf(first level)) / (n - cdf(first level)).
  std::array<std::array<std::uint8_t, 256>, 3> map{};
  for (int c = 0; c < 3; ++c) {
    std::uint64_t cdf = 0, first = 0;
    for (int v = 0; v < 256; ++v) {
      cdf += histogram[c][v];
      // The running count stays 0 below the lowest level in use, so first becomes the pixel count
      // of that level.
      if (first == 0) first = cdf;
      // Levels 10, 10, 20, 30 have first = 2 and n = 4: 10 goes to 0, 20 to 127.5, rounded to 128,
      // and 30 to 255. A channel with a single level has first == n; it keeps its level, and the
      // division by zero is avoided.
      map[c][v] =
          first == n
              ? static_cast<std::uint8_t>(v)
              : ClampByte(255.0 * static_cast<double>(cdf - std::min(cdf, first)) / static_cast<double>(n - first));
    }
  }
  ForEachRow(image.GetHeight(), n, [&](int y) {
    VxBgra* row = image.Row(y);
    for (int x = 0; x < image.GetWidth(); ++x) {
      row[x].b = map[0][row[x].b];
      row[x].g = map[1][row[x].g];
      row[x].r = map[2][row[x].r];
    }
  });
}

void VxSharpenImage(ImageMap<VxBgra>& image, double radius, double sigma) {
  if (image.IsEmpty() || !(sigma > 0.0)) return;
  // The kernel has 2 half + 1 weights: radius 0 with sigma 1.5 gives half = 5 and 11 weights.
  const int half = radius > 0.0 ? static_cast<int>(std::ceil(radius)) : static_cast<int>(std::ceil(3.0 * sigma));
  const std::vector<float> weight = GaussianWeights(half, sigma);
  const int w = image.GetWidth(), h = image.GetHeight();
  // The result needs its own image, because neighbouring rows still read the unsharpened pixels
  // for their blur.
  ImageMap<VxBgra> sharp(w, h, false);
  ForEachRow(h, image.CellCount(), [&](int y) {
    // Blur of the row: first down the columns, then along the row, with the
    // edge pixels repeated.
    std::vector<float> column(static_cast<std::size_t>(w) * 3, 0.0f), blurred(static_cast<std::size_t>(w) * 3, 0.0f);
    for (int j = -half; j <= half; ++j) {
      const VxBgra* src = image.Row(std::clamp(y + j, 0, h - 1));
      const float wj = weight[static_cast<std::size_t>(j + half)];
      for (int x = 0; x < w; ++x) {
        column[3 * x] += wj * src[x].b;
        column[3 * x + 1] += wj * src[x].g;
        column[3 * x + 2] += wj * src[x].r;
      }
    }
    for (int x = 0; x < w; ++x)
      for (int j = -half; j <= half; ++j) {
        const int xs = std::clamp(x + j, 0, w - 1);
        const float wj = weight[static_cast<std::size_t>(j + half)];
        for (int c = 0; c < 3; ++c) blurred[3 * x + c] += wj * column[3 * xs + c];
      }
    const VxBgra* src = image.Row(y);
    VxBgra* out = sharp.Row(y);
    for (int x = 0; x < w; ++x) {
      // Source plus (source - blur): 100 over a blur of 80 becomes 120, and 200 over a blur of 130
      // becomes 270, clamped to 255.
      out[x].b = ClampByte(2.0 * src[x].b - blurred[3 * x]);
      out[x].g = ClampByte(2.0 * src[x].g - blurred[3 * x + 1]);
      out[x].r = ClampByte(2.0 * src[x].r - blurred[3 * x + 2]);
      out[x].a = src[x].a;
    }
  });
  const VxBgra* from = sharp.GetData();
  VxBgra* to = image.GetData();
  // The copy back starts only after every row is sharpened.
  ForEachRow(h, image.CellCount(), [&](int y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    std::copy(from + row, from + row + w, to + row);
  });
}
