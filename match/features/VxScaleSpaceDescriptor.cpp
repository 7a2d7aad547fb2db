// Gradients, dominant orientations and descriptors of the scale space.
#include "match/features/VxScaleSpace.h"

#include "core/base/VxParallelFor.h"
#include "match/features/VxFastMath.h"
#include "match/features/VxScaleSpaceFilters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kTwoPi = 6.2831853071795864769f;
constexpr int kBins = VxScaleSpace::kOrientationBins;

// exp(-d^2 / (2 sigma^2)) for d = -radius .. radius (index d + radius).
void GaussianWeights(float offset, int radius, float sigma, float* weights) {
  const float f = 1.0f / (2.0f * sigma * sigma);
  for (int i = -radius; i <= radius; ++i) {
    const float d = static_cast<float>(i) - offset;
    weights[i + radius] = std::exp(-d * d * f);
  }
}

// Magnitude and angle in [0, 2 pi] of the gradients of one row (columns
// 1 .. w - 2), as pairs.
VX_VECTOR_CLONES void GradientRow(const float* g, int w, float* out) {
  for (int x = 1; x < w - 1; ++x) {
    const float gx = 0.5f * (g[x + 1] - g[x - 1]);
    const float gy = 0.5f * (g[x + w] - g[x - w]);
    const float angle = VxAtan2f(gy, gx);
    out[2 * x] = std::sqrt(gx * gx + gy * gy);
    out[2 * x + 1] = angle < 0.0f ? angle + kTwoPi : angle;
  }
}

// The descriptor's bins with a margin: spatial bins -3 .. 2 (the grid is
// -2 .. 1) and orientation bins 0 .. 9 (8 and 9 are 0 and 1 once more), so
// that every sample adds to its eight bins without tests; the margins are
// folded in or dropped at the end. Bin (x, y, t) is at
// (y + 3) kBinRow + (x + 3) kBinT + t.
constexpr int kBinT = 10, kBinRow = 6 * kBinT;

// What the accumulation needs of the samples of one row of a descriptor
// window: the index of each sample's first bin (-1 when all its bins lie
// outside the 4 x 4 grid), its weight and its fractions rx, ry, rt within
// the bins.
struct DescriptorRow {
  std::vector<int> index;
  std::vector<float> weight, rx, ry, rt;

  void Resize(int n) {
    const std::size_t size = static_cast<std::size_t>(n);
    index.resize(size);
    weight.resize(size);
    rx.resize(size);
    ry.resize(size);
    rt.resize(size);
  }
};

// The samples of one row of a descriptor window, n consecutive columns
// from dx0 (offsets from the keypoint) with their gradients (magnitude,
// angle pairs) and column weights.
VX_VECTOR_CLONES void DescriptorRowSamples(int n, const float* grad, const float* wx, float wy, float dx0, float dy,
                                           float cb, float sb, float a0, int* __restrict index,
                                           float* __restrict weight, float* __restrict rx, float* __restrict ry,
                                           float* __restrict rt) {
  for (int i = 0; i < n; ++i) {
    const float dx = dx0 + static_cast<float>(i);
    const float nx = cb * dx + sb * dy;
    const float ny = cb * dy - sb * dx;
    const float fbx = std::floor(nx - 0.5f), fby = std::floor(ny - 0.5f);
    float theta = a0 - grad[2 * i + 1];  // into [0, 2 pi]
    theta = theta < 0.0f ? theta + kTwoPi : theta;
    const float nt = 8.0f * theta / kTwoPi;
    const float fbt = std::floor(nt);
    const bool inside = (fbx >= -3.0f) & (fbx <= 1.0f) & (fby >= -3.0f) & (fby <= 1.0f);
    const int bin = (static_cast<int>(fby) + 3) * kBinRow + (static_cast<int>(fbx) + 3) * kBinT + static_cast<int>(fbt);
    index[i] = inside ? bin : -1;
    weight[i] = wx[i] * wy * grad[2 * i];
    rx[i] = nx - (fbx + 0.5f);
    ry[i] = ny - (fby + 0.5f);
    rt[i] = nt - fbt;
  }
}

// Narrows [x0, x1] (column offsets dxi from the keypoint's pixel) to the
// columns where |a (dxi - offset) + b| stays below 2.5 bin widths, with a
// margin of two columns; dxi - offset is the sample's offset dx.
void GridColumns(float a, float b, float offset, int& x0, int& x1) {
  if (std::fabs(a) < 1e-6f) return;  // the slab is (nearly) parallel to the rows: keep all
  double lo = (-2.5 - b) / a + offset, hi = (2.5 - b) / a + offset;
  if (lo > hi) std::swap(lo, hi);
  x0 = std::max(x0, static_cast<int>(std::max(std::floor(lo), -1e6)) - 2);
  x1 = std::min(x1, static_cast<int>(std::min(std::ceil(hi), 1e6)) + 2);
}

}  // namespace

const float* VxScaleSpace::GradientLevel(int o, int s) const {
  return m_Work + static_cast<std::size_t>(s - m_SMin - 1) * 2 * OctavePixels(o);
}

void VxScaleSpace::PrepareGradient(int o) {
  if (m_HoldsGradients && m_GradientOctave == o) return;
  const int w = GetOctaveWidth(o), h = GetOctaveHeight(o);
  const std::size_t pixels = OctavePixels(o);
  // One task per level and block of rows.
  constexpr int kRows = 16;
  const int levels = m_SMax - 2 - m_SMin, blocks = (std::max(h - 2, 0) + kRows - 1) / kRows;
  VxForEachTask(levels * blocks, pixels * static_cast<std::size_t>(levels), [&](std::ptrdiff_t task) {
    const int s = m_SMin + 1 + static_cast<int>(task / blocks);
    const int y0 = 1 + static_cast<int>(task % blocks) * kRows;
    const float* level = Level(o, s);
    float* grad = m_Work + static_cast<std::size_t>(s - m_SMin - 1) * 2 * pixels;
    for (int y = y0; y < std::min(h - 1, y0 + kRows); ++y)
      GradientRow(level + static_cast<std::size_t>(y) * w, w, grad + static_cast<std::size_t>(y) * w * 2);
  });
  m_HoldsGradients = true;
  m_GradientOctave = o;
}

int VxOrientationPeaks(const float histogram[kBins], double angles[4]) {
  float largest = 0.0f;
  for (int i = 0; i < kBins; ++i) largest = std::max(largest, histogram[i]);
  int n = 0;
  for (int i = 0; i < kBins && n < 4; ++i) {
    const float h0 = histogram[i];
    const float hm = histogram[(i + kBins - 1) % kBins];
    const float hp = histogram[(i + 1) % kBins];
    if (h0 > 0.8f * largest && h0 > hm && h0 > hp) {
      const float d = -0.5f * (hp - hm) / (hp + hm - 2.0f * h0);
      angles[n++] = 2.0 * M_PI * (i + d + 0.5) / kBins;
    }
  }
  return n;
}

int VxScaleSpace::ComputeOrientations(double angles[4], const VxScaleSpaceKeypoint& k) {
  const int o = k.o;
  if (o < m_OMin || o >= m_OMin + m_O) return 0;
  const int w = GetOctaveWidth(o), h = GetOctaveHeight(o);
  const float period = std::ldexp(1.0f, o);
  const float x = k.x / period, y = k.y / period, sigma = k.sigma / period;
  const int xi = static_cast<int>(x + 0.5f), yi = static_cast<int>(y + 0.5f), si = k.is;
  const float sigmaW = 1.5f * sigma;
  const int W = static_cast<int>(std::floor(3.0f * sigmaW));
  if (xi < 0 || xi > w - 1 || yi < 0 || yi > h - 1 || si < m_SMin + 1 || si > m_SMax - 2) return 0;
  PrepareGradient(o);

  // The Gaussian window exp(-r^2 / (2 sigma_w^2)) as the product of its
  // row and column factors.
  std::vector<float> wx(static_cast<std::size_t>(2 * W + 1)), wy(static_cast<std::size_t>(2 * W + 1));
  GaussianWeights(x - static_cast<float>(xi), W, sigmaW, wx.data());
  GaussianWeights(y - static_cast<float>(yi), W, sigmaW, wy.data());
  const float rLimit = static_cast<float>(W * W) + 0.5f;
  const float* grad = GradientLevel(o, si);
  float hist[kBins] = {};
  for (int ys = std::max(-W, 1 - yi); ys <= std::min(W, h - 2 - yi); ++ys) {
    const float dy = static_cast<float>(yi + ys) - y;
    const float* row = grad + static_cast<std::size_t>(yi + ys) * w * 2;
    for (int xs = std::max(-W, 1 - xi); xs <= std::min(W, w - 2 - xi); ++xs) {
      const float dx = static_cast<float>(xi + xs) - x;
      if (dx * dx + dy * dy >= rLimit) continue;
      const float magnitude = row[2 * (xi + xs)], angle = row[2 * (xi + xs) + 1];
      int bin = static_cast<int>(std::floor(kBins * angle / kTwoPi));
      if (bin >= kBins) bin -= kBins;  // an angle a rounding step below 2 pi
      hist[bin] += magnitude * wx[static_cast<std::size_t>(xs + W)] * wy[static_cast<std::size_t>(ys + W)];
    }
  }
  for (int pass = 0; pass < 6; ++pass) {
    float before[kBins];
    std::copy(hist, hist + kBins, before);
    for (int i = 0; i < kBins; ++i)
      hist[i] = (before[(i + kBins - 1) % kBins] + before[i] + before[(i + 1) % kBins]) / 3.0f;
  }
  return VxOrientationPeaks(hist, angles);
}

void VxScaleSpace::ComputeDescriptor(float descriptor[kDescriptorSize], const VxScaleSpaceKeypoint& k, double angle0) {
  std::fill(descriptor, descriptor + kDescriptorSize, 0.0f);
  const int o = k.o;
  if (o < m_OMin || o >= m_OMin + m_O) return;
  const int w = GetOctaveWidth(o), h = GetOctaveHeight(o);
  const float period = std::ldexp(1.0f, o);
  const float x = k.x / period, y = k.y / period, sigma = k.sigma / period;
  const int xi = static_cast<int>(x + 0.5f), yi = static_cast<int>(y + 0.5f), si = k.is;
  if (xi < 0 || xi > w - 1 || yi < 0 || yi > h - 1 || si < m_SMin + 1 || si > m_SMax - 2) return;
  const float B = 3.0f * sigma;  // bin width
  const int W = static_cast<int>(std::floor(std::sqrt(2.0f) * B * 5.0f / 2.0f + 0.5f));
  PrepareGradient(o);

  const float a0 = static_cast<float>(angle0);
  const float cb = std::cos(a0) / B, sb = std::sin(a0) / B;  // rotation into bin units
  // exp(-(nx^2 + ny^2) / 8) = exp(-(dx^2 + dy^2) / (8 B^2)): the product of
  // a row and a column factor.
  std::vector<float> wx(static_cast<std::size_t>(2 * W + 1)), wy(static_cast<std::size_t>(2 * W + 1));
  GaussianWeights(x - static_cast<float>(xi), W, 2.0f * B, wx.data());
  GaussianWeights(y - static_cast<float>(yi), W, 2.0f * B, wy.data());
  float bins[6 * kBinRow] = {};
  const float* grad = GradientLevel(o, si);
  const int xFirst = std::max(-W, 1 - xi), xLast = std::min(W, w - 2 - xi);
  thread_local DescriptorRow samples;
  samples.Resize(std::max(xLast - xFirst + 1, 0));
  for (int dyi = std::max(-W, 1 - yi); xFirst <= xLast && dyi <= std::min(W, h - 2 - yi); ++dyi) {
    const float dy = static_cast<float>(yi + dyi) - y;
    // Only the columns near the turned grid can reach its bins: a generous
    // interval, the exact test is made per sample.
    int x0 = xFirst, x1 = xLast;
    GridColumns(cb, sb * dy, x - static_cast<float>(xi), x0, x1);
    GridColumns(-sb, cb * dy, x - static_cast<float>(xi), x0, x1);
    const int n = x1 - x0 + 1;
    if (n <= 0) continue;
    const float* row = grad + (static_cast<std::size_t>(yi + dyi) * w + static_cast<std::size_t>(xi + x0)) * 2;
    DescriptorRowSamples(n, row, wx.data() + (x0 + W), wy[static_cast<std::size_t>(dyi + W)],
                         static_cast<float>(xi + x0) - x, dy, cb, sb, a0, samples.index.data(), samples.weight.data(),
                         samples.rx.data(), samples.ry.data(), samples.rt.data());
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
      if (samples.index[i] < 0) continue;
      const float weight = samples.weight[i], rx = samples.rx[i], ry = samples.ry[i], rt = samples.rt[i];
      float* bin = bins + samples.index[i];
      const float v0 = weight * (1.0f - ry), v1 = weight * ry;
      const float v00 = v0 * (1.0f - rx), v01 = v0 * rx, v10 = v1 * (1.0f - rx), v11 = v1 * rx;
      bin[0] += v00 * (1.0f - rt);
      bin[1] += v00 * rt;
      bin[kBinT] += v01 * (1.0f - rt);
      bin[kBinT + 1] += v01 * rt;
      bin[kBinRow] += v10 * (1.0f - rt);
      bin[kBinRow + 1] += v10 * rt;
      bin[kBinRow + kBinT] += v11 * (1.0f - rt);
      bin[kBinRow + kBinT + 1] += v11 * rt;
    }
  }
  for (int ybin = 0; ybin < 4; ++ybin)
    for (int xbin = 0; xbin < 4; ++xbin) {
      const float* b = bins + (ybin + 1) * kBinRow + (xbin + 1) * kBinT;
      float* d = descriptor + 8 * xbin + 32 * ybin;
      for (int t = 0; t < 8; ++t) d[t] = b[t];
      d[0] += b[8];
      d[1] += b[9];
    }

  // Unit length, elements capped at 0.2, unit length again.
  auto normalise = [descriptor] {
    float sum = 0.0f;
    for (int i = 0; i < kDescriptorSize; ++i) sum += descriptor[i] * descriptor[i];
    const float norm = std::sqrt(sum) + 1.1920929e-7f;
    for (int i = 0; i < kDescriptorSize; ++i) descriptor[i] /= norm;
  };
  normalise();
  for (int i = 0; i < kDescriptorSize; ++i) descriptor[i] = std::min(descriptor[i], 0.2f);
  normalise();
}
