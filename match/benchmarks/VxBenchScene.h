#pragma once
// The rendered scenes of the image-matching benchmarks: the test scene and
// its projective maps, 8-bit grey images and their reading from files.

#include "core/base/VxParallelFor.h"
#include "match/features/tests/VxRenderedScene.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace vxbench {

// The scene and its projective maps are the ones the matching tests render.
using vxtest::Homography;
using vxtest::Scene;

// An 8-bit grey image.
struct Grey {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  double Megapixels() const { return width * double(height) / 1e6; }
};

template <class Fn>
inline void ForRows(int rows, Fn fn) {
  VxParallelFor(static_cast<int>(std::thread::hardware_concurrency()), rows, [&](std::ptrdiff_t b, std::ptrdiff_t e) {
    for (std::ptrdiff_t y = b; y < e; ++y) fn(static_cast<int>(y));
  });
}

// Pixel (x, y) of the image shows the scene at (x + ox, y + oy) mapped by
// the inverse of the homography.
inline Grey Render(const Scene& scene, int w, int h, const Homography& toImage, double ox, double oy) {
  Grey g;
  g.width = w;
  g.height = h;
  g.pixels.resize(static_cast<std::size_t>(w) * h);
  const Homography back = toImage.Inverse();
  ForRows(h, [&](int y) {
    for (int x = 0; x < w; ++x) {
      double u, v;
      back.Apply(x, y, u, v);
      g.pixels[static_cast<std::size_t>(y) * w + x] =
          static_cast<std::uint8_t>(std::clamp(std::lround(scene.Value(u + ox, v + oy)), 0L, 255L));
    }
  });
  return g;
}

// The 8-bit grey image of a file (OpenCV's reader); false when it cannot be read.
inline bool ReadGrey(const std::string& file, Grey& g) {
  const cv::Mat m = cv::imread(file, cv::IMREAD_GRAYSCALE);
  if (m.empty()) return false;
  g.width = m.cols;
  g.height = m.rows;
  g.pixels.resize(static_cast<std::size_t>(m.cols) * m.rows);
  for (int y = 0; y < m.rows; ++y)
    std::copy(m.ptr<std::uint8_t>(y), m.ptr<std::uint8_t>(y) + m.cols,
              g.pixels.data() + static_cast<std::size_t>(y) * m.cols);
  return true;
}

}  // namespace vxbench
