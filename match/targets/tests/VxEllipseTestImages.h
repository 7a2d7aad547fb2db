#pragma once
// Anti-aliased ellipses for the ellipse detector: a dark ellipse on a light
// background, each pixel the mean of 4 x 4 samples. Coordinates are
// continuous with rows from the top: pixel x covers x ... x + 1. The width
// (minor) axis points along (cos a, -sin a), the detector's convention.

#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vxtest {

struct DrawnEllipse {
  double cx = 0.0, cy = 0.0;
  double width = 0.0, height = 0.0;  // full axes, width <= height
  double angleDeg = 0.0;
};

inline bool InsideEllipse(const DrawnEllipse& e, double x, double y) {
  const double a = e.angleDeg * 3.141592653589793 / 180.0;
  const double dx = x - e.cx, dy = y - e.cy;
  const double u = dx * std::cos(a) - dy * std::sin(a);
  const double v = dx * std::sin(a) + dy * std::cos(a);
  const double p = u / (e.width / 2.0), q = v / (e.height / 2.0);
  return p * p + q * q <= 1.0;
}

inline void DrawEllipse(ImageMap<VxBgra>& image, const DrawnEllipse& e, double dark = 40.0, double light = 210.0) {
  const double r = e.height / 2.0 + 2.0;
  const int x0 = std::max(0, static_cast<int>(e.cx - r)),
            x1 = std::min(image.GetWidth() - 1, static_cast<int>(e.cx + r));
  const int y0 = std::max(0, static_cast<int>(e.cy - r)),
            y1 = std::min(image.GetHeight() - 1, static_cast<int>(e.cy + r));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      int inside = 0;
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) inside += InsideEllipse(e, x + (i + 0.5) / 4.0, y + (j + 0.5) / 4.0);
      const double v = light + (dark - light) * inside / 16.0;
      const auto g = static_cast<std::uint8_t>(std::lround(v));
      image.At(x, y) = VxBgra{g, g, g, 255};
    }
}

inline ImageMap<VxBgra> LightImage(int width, int height, std::uint8_t light = 210) {
  ImageMap<VxBgra> image(width, height, false);
  image.Fill(VxBgra{light, light, light, 255});
  return image;
}

}  // namespace vxtest
