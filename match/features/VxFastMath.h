#pragma once
// Single-precision functions for the inner loops of the scale space, written
// without branches so that the compiler can vectorise the loops that call
// them.

#include <algorithm>
#include <cmath>

// Compiles a function twice, for AVX2 and for the baseline instruction set,
// and picks the version the processor runs at load time. Both give the same
// results: no fused multiply-add, no reordered sums. Left out under the
// sanitizers, whose start-up runs after the picking.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define VX_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VX_VECTOR_CLONES
#endif

// atan2(y, x) in (-pi, pi], within 2e-7 of the exact value; 0 for (0, 0).
// The argument of the arctangent is reduced to [0, tan(pi/8)], where a
// polynomial of degree 4 in its square (least-squares fit on Chebyshev
// nodes) is exact to float rounding.
inline float VxAtan2f(float y, float x) {
  constexpr float kTanPi8 = 0.414213562373095f;
  constexpr float kPi = 3.14159265358979f, kHalfPi = 1.57079632679490f, kQuarterPi = 0.785398163397448f;
  const float ax = std::fabs(x), ay = std::fabs(y);
  const float a = std::min(ax, ay) / std::max(std::max(ax, ay), 1e-30f);  // 0..1
  const bool upper = a > kTanPi8;
  const float reduced = (a - 1.0f) / (a + 1.0f);  // computed either way: no branch
  const float b = upper ? reduced : a;
  const float s = b * b;
  const float p = (((0.0798496455f * s - 0.138514787f) * s + 0.199744046f) * s - 0.333327979f) * s + 1.0f;
  float r = (upper ? kQuarterPi : 0.0f) + b * p;
  r = ay > ax ? kHalfPi - r : r;
  r = x < 0.0f ? kPi - r : r;
  return y < 0.0f ? -r : r;
}
