#pragma once
// Images rendered in the target tests: discs and an L-shaped corner on a
// plain ground, as 8-bit BGRA maps (rows top-down). Positions are
// continuous row-down coordinates: pixel (c, r) covers [c, c + 1) x
// [r, r + 1), so the centre of pixel (c, r) is (c + 0.5, r + 0.5).

#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vxtest {

inline VxBgra Pixel(double r, double g, double b) {
  auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
  return VxBgra{byte(b), byte(g), byte(r), 0};
}

inline VxBgra Grey(double v) { return Pixel(v, v, v); }

struct Disc {
  double cx = 0.0;  // centre, row-down
  double cy = 0.0;
  double diameter = 0.0;
  VxBgra colour = Grey(40);
};

inline void Fill(ImageMap<VxBgra>& image, int w, int h, VxBgra ground) {
  image.Create(w, h, false);
  image.Fill(ground);
}

// Blends a shape into the image by its coverage of each pixel (4 x 4 samples).
template <class Inside>
void Paint(ImageMap<VxBgra>& image, VxBgra colour, int c0, int r0, int c1, int r1, Inside inside) {
  c0 = std::max(c0, 0);
  r0 = std::max(r0, 0);
  c1 = std::min(c1, image.GetWidth() - 1);
  r1 = std::min(r1, image.GetHeight() - 1);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) hits += inside(c + (sx + 0.5) / 4.0, r + (sy + 0.5) / 4.0);
      if (hits == 0) continue;
      const double a = hits / 16.0;
      VxBgra& p = image.At(c, r);
      p = Pixel(p.r + a * (colour.r - p.r), p.g + a * (colour.g - p.g), p.b + a * (colour.b - p.b));
    }
}

inline void PaintDisc(ImageMap<VxBgra>& image, const Disc& d) {
  const double r = d.diameter / 2.0;
  Paint(image, d.colour, static_cast<int>(d.cx - r) - 1, static_cast<int>(d.cy - r) - 1, static_cast<int>(d.cx + r) + 1,
        static_cast<int>(d.cy + r) + 1,
        [&](double x, double y) { return (x - d.cx) * (x - d.cx) + (y - d.cy) * (y - d.cy) <= r * r; });
}

inline void RenderDiscs(ImageMap<VxBgra>& image, int w, int h, VxBgra ground, const std::vector<Disc>& discs) {
  Fill(image, w, h, ground);
  for (const Disc& d : discs) PaintDisc(image, d);
}

// A dark quarter plane x >= cx, y >= cy (row-down) on light ground: two
// straight edges meeting at (cx, cy).
inline void RenderCorner(ImageMap<VxBgra>& image, int w, int h, double cx, double cy) {
  Fill(image, w, h, Grey(210));
  Paint(image, Grey(50), 0, 0, w - 1, h - 1, [&](double x, double y) { return x >= cx && y >= cy; });
}

}  // namespace vxtest
