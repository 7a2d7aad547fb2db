#pragma once
// A segment between two points of the data model, and the crossing test of
// the polygon's inside test. Only X and Y take part in the tests.

#include "core/model/VxPoint.h"

class VxLine {
 public:
  VxPoint start;
  VxPoint end;

  VxLine() = default;
  VxLine(double x1, double y1, double z1, double x2, double y2, double z2) : start(0, x1, y1, z1), end(0, x2, y2, z2) {}
  VxLine(const VxLine& other) = default;
  VxLine& operator=(const VxLine& other) = default;

  // Exchanges the two (whole) end points when start X > end X or
  // start Y > end Y.
  void Adjust();
};

// Turn of p0 → p1 → p2 on X and Y: +1 left, −1 right. Collinear points give
// −1 when p2 lies behind p0, +1 when it lies beyond p1, 0 when it lies
// between p0 and p1 (ends included).
int VxCounterClockwise(const VxPoint& p0, const VxPoint& p1, const VxPoint& p2);

// True when the segments share a point: touching segments, shared end points
// and overlapping collinear segments count as intersecting.
bool VxIntersect(const VxLine& l1, const VxLine& l2);
