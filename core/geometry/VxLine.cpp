/*
 * Decides whether two segments meet by testing, for each, on which sides of it the other's ends
 * lie.
 */
#include "core/geometry/VxLine.h"

#include <utility>

void VxLine::Adjust() {
  if (start.X > end.X || start.Y > end.Y) std::swap(start, end);
}

int VxCounterClockwise(const VxPoint& p0, const VxPoint& p1, const VxPoint& p2) {
  const double dx1 = p1.X - p0.X, dy1 = p1.Y - p0.Y;
  const double dx2 = p2.X - p0.X, dy2 = p2.Y - p0.Y;
  if (dx1 * dy2 > dy1 * dx2) return 1;
  if (dx1 * dy2 < dy1 * dx2) return -1;
  if (dx1 * dx2 < 0.0 || dy1 * dy2 < 0.0) return -1;
  if (dx1 * dx1 + dy1 * dy1 < dx2 * dx2 + dy2 * dy2) return 1;
  return 0;
}

bool VxIntersect(const VxLine& a, const VxLine& b) {
  VxLine l1(a), l2(b);
  l1.Adjust();
  l2.Adjust();
  // Opposite turns give -1 and a touching end 0. Collinear segments over x 0 to 2 and 3 to 4 turn
  // +1 twice, so the product 1 rejects them.
  return VxCounterClockwise(l1.start, l1.end, l2.end) * VxCounterClockwise(l1.start, l1.end, l2.start) <= 0 &&
         VxCounterClockwise(l2.start, l2.end, l1.end) * VxCounterClockwise(l2.start, l2.end, l1.start) <= 0;
}
