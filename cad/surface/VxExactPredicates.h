#pragma once
// Orientation and in-circle tests for points in the plane whose signs are
// exact for every input of finite doubles (barring overflow and underflow of
// the products).
//
// Each test first evaluates its determinant in floating point together with
// a bound on the rounding error; only when the value lies within the bound is
// it evaluated again exactly, as an expansion: a sum of doubles that do not
// overlap, formed with error-free sums and products. The file is compiled
// without contraction into fused multiply-adds, which would break the
// error-free steps.

// +1 when a, b, c turn counter-clockwise, -1 when clockwise, 0 when they lie
// on one line.
int VxOrient2d(double ax, double ay, double bx, double by, double cx, double cy) noexcept;

// +1 when d lies inside the circle through a, b, c (given counter-clockwise),
// -1 outside it, 0 on it. For a clockwise a, b, c the signs swap.
int VxInCircle(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) noexcept;
