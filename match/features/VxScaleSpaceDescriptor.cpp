// Gradients, dominant orientations and descriptors of the scale space.
#include "match/features/VxScaleSpace.h"

#include "core/base/VxParallelFor.h"
#include "match/features/VxScaleSpaceFilters.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTwoPi = 6.2831853071795864769f;
constexpr int kBins = VxScaleSpace::kOrientationBins;

// Reduces an angle into [0, 2 pi).
float ModTwoPi(float a) {
  while (a >= kTwoPi) a -= kTwoPi;
  while (a < 0.0f) a += kTwoPi;
  return a;
}

// exp(-d^2 / (2 sigma^2)) for d = -radius .. radius (index d + radius).
void GaussianWeights(float offset, int radius, float sigma, float* weights) {
  const float f = 1.0f / (2.0f * sigma * sigma);
  for (int i = -radius; i <= radius; ++i) {
    const float d = static_cast<float>(i) - offset;
    weights[i + radius] = std::exp(-d * d * f);
  }
}

}  // namespace

const float* VxScaleSpace::GradientLevel(int o, int s) const {
  return m_Work + static_cast<std::size_t>(s - m_SMin - 1) * 2 * OctavePixels(o);
}

void VxScaleSpace::PrepareGradient(int o) {
  if (m_HoldsGradients && m_GradientOctave == o) return;
  const int w = GetOctaveWidth(o), h = GetOctaveHeight(o);
  const std::size_t pixels = OctavePixels(o);
  for (int s = m_SMin + 1; s <= m_SMax - 2; ++s) {
    const float* level = Level(o, s);
    float* grad = m_Work + static_cast<std::size_t>(s - m_SMin - 1) * 2 * pixels;
    VxParallelFor(VxScaleSpaceThreads(pixels), std::max(h - 2, 0), [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
      for (std::ptrdiff_t y = begin + 1; y < end + 1; ++y) {
        const float* g = level + y * w;
        float* out = grad + static_cast<std::size_t>(y) * w * 2;
        for (int x = 1; x < w - 1; ++x) {
          const float gx = 0.5f * (g[x + 1] - g[x - 1]);
          const float gy = 0.5f * (g[x + w] - g[x - w]);
          out[2 * x] = std::sqrt(gx * gx + gy * gy);
          out[2 * x + 1] = ModTwoPi(std::atan2(gy, gx) + kTwoPi);
        }
      }
    });
  }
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

void VxScaleSpace::ComputeDescriptor(float descriptor[kDescriptorSize], const VxScaleSpaceKeypoint& k,
                                     double angle0) {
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
  const float ca = std::cos(a0), sa = std::sin(a0);
  // exp(-(nx^2 + ny^2) / 8) = exp(-(dx^2 + dy^2) / (8 B^2)): the product of
  // a row and a column factor.
  std::vector<float> wx(static_cast<std::size_t>(2 * W + 1)), wy(static_cast<std::size_t>(2 * W + 1));
  GaussianWeights(x - static_cast<float>(xi), W, 2.0f * B, wx.data());
  GaussianWeights(y - static_cast<float>(yi), W, 2.0f * B, wy.data());
  const float* grad = GradientLevel(o, si);
  for (int dyi = std::max(-W, 1 - yi); dyi <= std::min(W, h - 2 - yi); ++dyi) {
    const float dy = static_cast<float>(yi + dyi) - y;
    const float* row = grad + static_cast<std::size_t>(yi + dyi) * w * 2;
    for (int dxi = std::max(-W, 1 - xi); dxi <= std::min(W, w - 2 - xi); ++dxi) {
      const float dx = static_cast<float>(xi + dxi) - x;
      const float nx = (ca * dx + sa * dy) / B;
      const float ny = (-sa * dx + ca * dy) / B;
      const int bx = static_cast<int>(std::floor(nx - 0.5f));
      const int by = static_cast<int>(std::floor(ny - 0.5f));
      // Samples whose bins all lie outside the 4 x 4 grid add nothing.
      if (bx < -3 || bx > 1 || by < -3 || by > 1) continue;
      const float magnitude = row[2 * (xi + dxi)], angle = row[2 * (xi + dxi) + 1];
      const float theta = ModTwoPi(a0 - angle);
      const float nt = 8.0f * theta / kTwoPi;
      const int bt = static_cast<int>(std::floor(nt));
      const float rx = nx - (static_cast<float>(bx) + 0.5f);
      const float ry = ny - (static_cast<float>(by) + 0.5f);
      const float rt = nt - static_cast<float>(bt);
      const float weight = wx[static_cast<std::size_t>(dxi + W)] * wy[static_cast<std::size_t>(dyi + W)] * magnitude;
      for (int ey = 0; ey <= 1; ++ey) {
        const int ybin = by + ey;
        if (ybin < -2 || ybin > 1) continue;
        const float fy = std::fabs(1.0f - static_cast<float>(ey) - ry);
        for (int ex = 0; ex <= 1; ++ex) {
          const int xbin = bx + ex;
          if (xbin < -2 || xbin > 1) continue;
          const float fxy = fy * std::fabs(1.0f - static_cast<float>(ex) - rx);
          for (int et = 0; et <= 1; ++et) {
            const int tbin = (bt + et) % 8;
            descriptor[tbin + 8 * (xbin + 2) + 32 * (ybin + 2)] +=
                weight * fxy * std::fabs(1.0f - static_cast<float>(et) - rt);
          }
        }
      }
    }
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
