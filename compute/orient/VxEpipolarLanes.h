#pragma once
// Lanes of doubles for the epipolar lines of several pixels at once: GCC's
// vector types, N = 2 (one SSE2 register, the x86-64 baseline) or N = 4 (one
// AVX2 register, in functions compiled for AVX2). Every operation works lane
// by lane with the rounding of the scalar operation, so each lane computes
// bit for bit what the scalar code would, whatever N.
//
// Comparisons give masks: all bits set in the lanes where they hold; a mask
// chooses between values with ?:, lane by lane.
//
// Internal to compute/orient. The helpers are always inlined: lanes never
// pass a call (the baseline and AVX2 would pass them differently), so the
// warning about that ABI is off here.

#include <cmath>
#include <cstdint>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace vx_epipolar_lanes {

template <int N>
struct LaneTypes {
  typedef double Values __attribute__((vector_size(8 * N)));
  typedef std::int64_t Mask __attribute__((vector_size(8 * N)));
  typedef std::int32_t Ints __attribute__((vector_size(4 * N)));
};

template <int N>
struct Lanes {
  // (Declared apart: GCC takes the vector size of a member typedef of the
  // template being defined as no vector at all.)
  using Values = typename LaneTypes<N>::Values;
  using Mask = typename LaneTypes<N>::Mask;
  using Ints = typename LaneTypes<N>::Ints;

  [[gnu::always_inline]] static Values Fill(double v) {
    Values out;
    for (int i = 0; i < N; ++i) out[i] = v;
    return out;
  }
  // v, v + 1, ..., v + N - 1.
  [[gnu::always_inline]] static Values Steps(double v) {
    Values out;
    for (int i = 0; i < N; ++i) out[i] = v + i;
    return out;
  }
  [[gnu::always_inline]] static Values Abs(Values v) {
    return reinterpret_cast<Values>(reinterpret_cast<Mask>(v) & INT64_MAX);
  }
  // One instruction where math errors set no errno (-fno-math-errno).
  [[gnu::always_inline]] static Values Sqrt(Values v) {
    Values out;
    for (int i = 0; i < N; ++i) out[i] = std::sqrt(v[i]);
    return out;
  }
  // The integer part (towards zero) of values within the int range.
  [[gnu::always_inline]] static Values Truncated(Values v) {
    return __builtin_convertvector(__builtin_convertvector(v, Ints), Values);
  }
  [[gnu::always_inline]] static bool Any(Mask m) {
    std::int64_t any = 0;
    for (int i = 0; i < N; ++i) any |= m[i];
    return any != 0;
  }
};

}  // namespace vx_epipolar_lanes

#pragma GCC diagnostic pop
