#pragma once
// One pixel of a colour image as it lies in memory: blue, green, red and a
// fourth byte (opacity in images, free in keypoint colours).

#include <cstdint>

struct VxBgra {
  std::uint8_t b = 0;
  std::uint8_t g = 0;
  std::uint8_t r = 0;
  std::uint8_t a = 0;

  friend bool operator==(const VxBgra&, const VxBgra&) = default;
};

static_assert(sizeof(VxBgra) == 4, "a pixel is four bytes");
