#pragma once
// One pixel of the system's 8-bit images as it lies in memory: blue, green,
// red, opacity, one byte each. Opacity counts the other way round from
// alpha: 0 is fully opaque, 255 fully transparent.

#include <cstdint>

struct VxPixel {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  std::uint8_t opacity = 0;

  friend bool operator==(const VxPixel&, const VxPixel&) = default;
};

static_assert(sizeof(VxPixel) == 4, "a pixel is four bytes");
