#pragma once
// Grey test images rendered in the dense tests, and a capture of the log.

#include "core/base/VxLogger.h"
#include "core/base/VxRand.h"
#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"
#include "match/maps/VxLargeBuffer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace vxdense {

inline unsigned char Byte(double v) { return static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 255L)); }

inline ImageMap<unsigned char> Uniform(int w, int h, unsigned char value) {
  ImageMap<unsigned char> image(w, h, false);
  image.Fill(value);
  return image;
}

// Smooth random texture of Gaussian blobs (seeded: the same every run).
inline ImageMap<unsigned char> Texture(int w, int h, unsigned seed, int blobs) {
  VxSrand(seed);
  auto uniform = [] { return VxRand() / double(VX_RAND_MAX); };
  std::vector<double> v(static_cast<std::size_t>(w) * h, 128.0);
  for (int i = 0; i < blobs; ++i) {
    const double cx = uniform() * w, cy = uniform() * h, sb = 1.5 + 4.0 * uniform();
    const double a = (uniform() < 0.5 ? -1.0 : 1.0) * (30.0 + 60.0 * uniform());
    const int r = static_cast<int>(4 * sb);
    for (int y = std::max(0, int(cy) - r); y < std::min(h, int(cy) + r + 1); ++y)
      for (int x = std::max(0, int(cx) - r); x < std::min(w, int(cx) + r + 1); ++x)
        v[static_cast<std::size_t>(y) * w + x] += a * std::exp(-((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (2 * sb * sb));
  }
  ImageMap<unsigned char> image(w, h, false);
  for (std::size_t i = 0; i < v.size(); ++i) image[i] = Byte(v[i]);
  return image;
}

// A BGRA image of grey levels grey(x, y).
template <class Grey>
ImageMap<VxBgra> Colour(int w, int h, Grey grey) {
  ImageMap<VxBgra> image(w, h, false);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char v = Byte(grey(x, y));
      image.At(x, y) = VxBgra{v, v, v, 255};
    }
  return image;
}

// Whether pixel (x, y) lies in the disc of radius r around (cx, cy).
inline bool InDisc(int x, int y, double cx, double cy, double r) {
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// The commit limit of large blocks for one scope.
struct CommitLimit {
  explicit CommitLimit(std::size_t bytes) { VxSetLargeBufferCommitLimit(bytes); }
  ~CommitLimit() { VxSetLargeBufferCommitLimit(0); }
};

// Collects the lines logged at level 2 and below while it lives.
class LogCapture : public VxLogger {
 public:
  LogCapture() : VxLogger(2) {
    m_Master.AddLogger(this);
    VxApplicationLogger::RegisterMasterLogger(&m_Master);
  }
  ~LogCapture() override {
    VxApplicationLogger::RegisterMasterLogger(nullptr);
    m_Master.SubtractLogger(this);
  }
  int Log(int, const char* text) override {
    lines.push_back(text);
    return 1;
  }
  std::vector<std::string> lines;

 private:
  VxMasterLogger m_Master;
};

}  // namespace vxdense
