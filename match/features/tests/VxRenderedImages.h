#pragma once
// Test images rendered in the tests: Gaussian blobs, a straight edge and a
// smooth random texture, as 8-bit BGRA maps (rows top-down). Positions are
// in row-down pixel coordinates with pixel centres at integers.

#include "core/base/VxRand.h"
#include "match/features/KeypointN.h"
#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vxtest {

inline VxBgra GreyPixel(double v) {
  const auto g = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
  return VxBgra{g, g, g, 255};
}

// A blob of sigma sb and the given amplitude (+ bright, - dark) on grey 128.
inline void RenderBlob(ImageMap<VxBgra>& image, int w, int h, double cx, double cy, double sb, double amplitude) {
  image.Create(w, h, false);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      image.At(x, y) = GreyPixel(128.0 + amplitude * std::exp(-r2 / (2.0 * sb * sb)));
    }
}

// A straight, slightly blurred edge through the middle.
inline void RenderEdge(ImageMap<VxBgra>& image, int w, int h) {
  image.Create(w, h, false);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.At(x, y) = GreyPixel(60.0 + 120.0 / (1.0 + std::exp(-(x - w / 2.0 + 0.3) / 1.2)));
}

// Smooth random texture: many Gaussian blobs of random size and sign,
// seeded, so every run gives the same image.
inline void RenderTexture(ImageMap<VxBgra>& image, int w, int h, unsigned seed, int blobs) {
  VxSrand(seed);
  auto uniform = [] { return VxRand() / double(VX_RAND_MAX); };
  std::vector<double> v(static_cast<std::size_t>(w) * h, 128.0);
  for (int i = 0; i < blobs; ++i) {
    const double cx = uniform() * w, cy = uniform() * h, sb = 1.5 + 5.0 * uniform();
    const double a = (uniform() < 0.5 ? -1.0 : 1.0) * (30.0 + 60.0 * uniform());
    const int r = static_cast<int>(4 * sb);
    for (int y = std::max(0, int(cy) - r); y < std::min(h, int(cy) + r + 1); ++y)
      for (int x = std::max(0, int(cx) - r); x < std::min(w, int(cx) + r + 1); ++x)
        v[static_cast<std::size_t>(y) * w + x] +=
            a * std::exp(-((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (2 * sb * sb));
  }
  image.Create(w, h, false);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.At(x, y) = GreyPixel(v[static_cast<std::size_t>(y) * w + x]);
}

// The image turned by 90 degrees: pixel (x, y) goes to (h - 1 - y, x), a
// turn of +pi/2 in the row-down frame.
inline void Rotate90(const ImageMap<VxBgra>& image, ImageMap<VxBgra>& turned) {
  const int w = image.GetWidth(), h = image.GetHeight();
  turned.Create(h, w, false);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) turned.At(h - 1 - y, x) = image.At(x, y);
}

// Records at one place count as one keypoint.
inline std::vector<const KeypointN*> DistinctPlaces(const std::vector<KeypointN>& records) {
  std::vector<const KeypointN*> places;
  for (const KeypointN& k : records) {
    bool seen = false;
    for (const KeypointN* p : places) seen = seen || (p->m_X == k.m_X && p->m_Y == k.m_Y && p->m_Scale == k.m_Scale);
    if (!seen) places.push_back(&k);
  }
  return places;
}

}  // namespace vxtest
