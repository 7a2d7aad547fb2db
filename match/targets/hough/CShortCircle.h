#pragma once
// Small records of the circle and region finders: a circle in pixels and a
// region as a list of pixel positions, all 16-bit.

#include <cstdint>
#include <vector>

struct CShortCircle {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t diameter = 0;

  friend bool operator==(const CShortCircle&, const CShortCircle&) = default;
};

struct CShortPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;

  friend bool operator==(const CShortPoint&, const CShortPoint&) = default;
};

struct CShortRegion {
  std::vector<CShortPoint> points;
};
