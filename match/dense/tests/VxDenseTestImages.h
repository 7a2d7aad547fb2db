#pragma once
// Grey test images rendered in the dense tests, and a capture of the log.

#include "core/base/VxLogger.h"
#include "match/features/tests/VxRenderedImages.h"
#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"
#include "match/maps/VxImageOps.h"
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

// The grey values of the smooth random texture of the detector tests
// (Gaussian blobs, seeded: the same every run).
inline ImageMap<unsigned char> Texture(int w, int h, unsigned seed, int blobs) {
  ImageMap<VxBgra> colour;
  vxtest::RenderTexture(colour, w, h, seed, blobs);
  ImageMap<unsigned char> image;
  VxGreyByteMap(VxBgraView(colour), image);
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
