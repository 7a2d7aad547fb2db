/*
 * Integer rectangle arithmetic on four edges: sizes are distances, so swapped edges still measure
 * correctly.
 */
#include "imaging/GearRect.h"

#include "core/geometry/VxIntervall.h"

#include <algorithm>
#include <cstdlib>

// Widened to 64 bits so the subtraction cannot overflow; left 10 and right 4 give 6.
int GearRect::Width() const { return static_cast<int>(std::llabs(static_cast<long long>(right) - left)); }

int GearRect::Height() const { return static_cast<int>(std::llabs(static_cast<long long>(top) - bottom)); }

void GearRect::Move(int dx, int dy) {
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
}

GearRect GearRect::GetOrdered() const {
  return GearRect(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
}

// Compares edges by name, so both rectangles should be ordered first, as by GetOrdered.
void GearRect::Union(const GearRect& other) {
  left = std::min(left, other.left);
  top = std::min(top, other.top);
  right = std::max(right, other.right);
  bottom = std::max(bottom, other.bottom);
}

bool GearRect::Clip(const GearRect& other) {
  double low = 0, high = 0;
  VxIntervall(low, high, top, bottom, other.top, other.bottom);
  // Sorting low and high stores the edges in ascending order; the cast drops any fraction.
  top = static_cast<int>(std::min(low, high));
  bottom = static_cast<int>(std::max(low, high));
  VxIntervall(low, high, left, right, other.left, other.right);
  left = static_cast<int>(std::min(low, high));
  right = static_cast<int>(std::max(low, high));
  return IsRectNull();
}
