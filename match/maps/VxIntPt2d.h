#pragma once
// Integer pixel positions, and a pair of them: the same spot in the first and
// in the second photo of a pair.

#include <cstdint>
#include <utility>

class VxIntPt2d {
 public:
  VxIntPt2d() = default;
  VxIntPt2d(std::int32_t px, std::int32_t py) : x(px), y(py) {}
  VxIntPt2d(const VxIntPt2d&) = default;
  VxIntPt2d& operator=(const VxIntPt2d&) = default;
  virtual ~VxIntPt2d() = default;

  friend bool operator==(const VxIntPt2d& a, const VxIntPt2d& b) { return a.x == b.x && a.y == b.y; }

  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct VxIntPt2dPair {
  VxIntPt2dPair() = default;
  VxIntPt2dPair(const VxIntPt2d& a, const VxIntPt2d& b) : first(a), second(b) {}

  // Exchanges the two pixels.
  void Swap() { std::swap(first, second); }

  VxIntPt2d first;
  VxIntPt2d second;
};
